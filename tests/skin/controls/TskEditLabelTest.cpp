// The label an edit's bound label creates, and how the two let go of each other.
#include <gtest/gtest.h>

#include "framework/Forms.h"
#include "platform/WindowManager.h"
#include "skin/controls/TskEdit.h"
#include "skin/controls/TskLabel.h"

namespace {

TEST(TskEditLabelTest, BoundLabelCreatesAnEditLabelThatDeactivatesItWhenFreed) {
  WindowManager().Reset();
  TApplication app(nullptr);
  TForm* form = app.CreateForm<TForm>();
  auto* edit = new TskEdit(form);
  edit->SetName("root");
  edit->SetParent(form);
  edit->SetBounds(100, 40, 121, 21);
  TskBoundLabel& bound = edit->BoundLabel();
  bound.SetActive(true);
  ASSERT_TRUE(bound.Active());
  TskEditLabel* label = bound.TheLabel();
  EXPECT_EQ(label->Name(), "rootLabel");
  EXPECT_EQ(label->Caption(), "root");
  EXPECT_EQ(bound.Caption(), "root");
  EXPECT_EQ(label->Parent(), form);
  EXPECT_EQ(label->FocusControl(), edit);
  EXPECT_EQ(label->Alignment(), taRightJustify);
  EXPECT_TRUE(label->Visible());
  delete label;
  EXPECT_FALSE(bound.Active());
  EXPECT_EQ(bound.TheLabel(), nullptr);
  // Again, and freed through the bound label this time.
  bound.SetActive(true);
  bound.SetActive(false);
  EXPECT_FALSE(bound.Active());
}

TEST(TskEditLabelTest, TheLabelIsPlacedByLayoutAndFollowsTheEdit) {
  WindowManager().Reset();
  TApplication app(nullptr);
  TForm* form = app.CreateForm<TForm>();
  form->SetBounds(0, 0, 400, 200);
  auto* edit = new TskEdit(form);
  edit->SetName("FtpServerEdit");
  edit->SetParent(form);
  edit->SetBounds(100, 60, 121, 21);
  form->Show();
  TskBoundLabel& bound = edit->BoundLabel();
  bound.SetCaption("IP:");
  bound.SetActive(true);
  TskEditLabel* label = bound.TheLabel();

  // Auto-sized to its text, right-aligned, four pixels and the indent left of the edit.
  EXPECT_EQ(label->Left() + label->Width() + 4, 100);
  EXPECT_GT(label->Width(), 5);
  EXPECT_LT(label->Width(), 40);

  // A fixed width of 40 (MaxWidth): the height is at least the edit's.
  bound.SetMaxWidth(40);
  bound.SetIndent(3);
  struct Case {
    TskCaptionLayout layout;
    int left, top;
    TAlignment alignment;
  };
  for (const Case& c : {Case{sclLeft, 100 - 40 - 3 - 4, 60 + (21 - 21) / 2 - 1, taRightJustify},
                        Case{sclTopLeft, 100, 60 - 21 - 3, taLeftJustify},
                        Case{sclTopCenter, 100 + (121 - 40) / 2, 60 - 21 - 3, taCenter},
                        Case{sclTopRight, 100 + 121 - 40, 60 - 21 - 3, taRightJustify}}) {
    bound.SetLayout(c.layout);
    EXPECT_EQ(label->BoundsRect(), (TRect{c.left, c.top, c.left + 40, c.top + 21}))
        << "layout " << c.layout;
    EXPECT_EQ(label->Alignment(), c.alignment) << "layout " << c.layout;
    EXPECT_TRUE(label->WordWrap());
  }
  // Indent 0 at x = 100: a 40-pixel label at x = 56.
  bound.SetLayout(sclLeft);
  bound.SetIndent(0);
  EXPECT_EQ(label->Left(), 56);

  // The label follows the edit.
  edit->SetBounds(200, 100, 121, 21);
  EXPECT_EQ(label->Left(), 156);
  EXPECT_EQ(label->Top(), 99);
  edit->SetEnabled(false);
  EXPECT_FALSE(label->Enabled());
  edit->Hide();
  EXPECT_FALSE(label->Visible());
  edit->Show();
  EXPECT_TRUE(label->Visible());
  edit->SetBiDiMode(bdRightToLeft);
  EXPECT_EQ(label->BiDiMode(), bdRightToLeft);

  // UseSkinColor reaches the label; without a label it reads True.
  bound.SetUseSkinColor(false);
  EXPECT_FALSE(label->UseSkinColor());
  bound.SetActive(false);
  EXPECT_TRUE(bound.UseSkinColor());
}

}  // namespace
