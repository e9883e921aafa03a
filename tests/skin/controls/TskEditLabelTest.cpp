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

}  // namespace
