// Layout rules of controls: anchors, size constraints, right-to-left reading, and the
// properties children take from their parent.
#include <string>
#include <vector>

#include "FrameworkFixture.h"
#include "framework/FormReader.h"
#include "framework/StdCtrls.h"

namespace {

TEST_F(FrameworkTest, AnchoredChildrenFollowTheParentsResizeWithoutDrift) {
  struct TCase {
    TAnchors anchors;
    TRect grown;  // bounds after the client grows from 400 x 300 to 460 x 340
  };
  // Start bounds: 100, 80, 120 x 60 (centre 160, 110).
  const TCase cases[] = {
      {akLeft | akTop, {100, 80, 220, 140}},
      {akLeft | akTop | akRight, {100, 80, 280, 140}},
      {akRight | akBottom, {160, 120, 280, 180}},
      {akLeft | akRight | akTop | akBottom, {100, 80, 280, 180}},
      {akTop, {124, 80, 244, 140}},   // centre 160 * 460 / 400 = 184
      {akLeft, {100, 94, 220, 154}},  // centre 110 * 340 / 300 = 124.67
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.anchors);
    TForm form(nullptr);
    form.SetClientSize(400, 300);
    auto* box = new TGroupBox(&form);  // a window
    box->SetParent(&form);
    box->SetBounds(100, 80, 120, 60);
    box->SetAnchors(c.anchors);
    auto* label = new TLabel(&form);  // windowless
    label->SetAutoSize(false);
    label->SetParent(&form);
    label->SetAnchors(c.anchors);
    label->SetBounds(100, 80, 120, 60);

    form.SetClientSize(460, 340);
    EXPECT_EQ(box->BoundsRect(), c.grown);
    EXPECT_EQ(label->BoundsRect(), c.grown);
    // Many small steps and back: measured from where the rule was taken, never accumulated.
    for (int w = 461; w < 480; ++w)
      form.SetClientSize(w, 300 + (w % 7));
    form.SetClientSize(400, 300);
    EXPECT_EQ(box->BoundsRect(), (TRect{100, 80, 220, 140}));
    EXPECT_EQ(label->BoundsRect(), (TRect{100, 80, 220, 140}));
  }
}

// A shown form resized through its window (as the user's sizing does) moves anchored children,
// and a move of the child by the program becomes the new base of its rule.
TEST_F(FrameworkTest, AnchorsFollowWindowSizingAndExplicitMovesResetTheRule) {
  TForm* form = fApp->CreateForm<TForm>();
  form->SetClientSize(300, 200);
  auto* ok = new TButton(form);
  ok->SetParent(form);
  ok->SetBounds(200, 160, 80, 24);
  ok->SetAnchors(akRight | akBottom);
  form->Show();
  Pump();
  TRect wr;
  GetWindowRect(form->Handle(), &wr);
  SetWindowPos(form->Handle(), nullptr, 0, 0, wr.Width() + 50, wr.Height() + 30,
               SWP_NOMOVE | SWP_NOZORDER);
  Pump();
  EXPECT_EQ(form->ClientWidth(), 350);
  EXPECT_EQ(ok->BoundsRect(), (TRect{250, 190, 330, 214}));
  TRect shown;
  GetWindowRect(ok->Handle(), &shown);
  EXPECT_EQ(form->ScreenToClient({shown.Left, shown.Top}), (TPoint{250, 190}));

  EXPECT_EQ(form->ClientHeight(), 230);
  ok->SetLeft(10);
  form->SetClientSize(300, 170);
  EXPECT_EQ(form->ClientHeight(), 170);
  EXPECT_EQ(ok->BoundsRect(), (TRect{-40, 130, 40, 154}));
}

TEST_F(FrameworkTest, ConstraintsLimitEverySizeChangeAndReadFromFormData) {
  TForm* form = fApp->CreateForm<TForm>();
  ReadComponentFromText(*form, R"(
object Sized: TForm
  Width = 400
  Height = 300
  Constraints.MinWidth = 250
  Constraints.MinHeight = 200
  object Stretch: TGroupBox
    Left = 10
    Top = 10
    Width = 100
    Height = 50
    Anchors = [akLeft, akTop, akRight]
    Constraints.MaxWidth = 130
    Constraints.MinWidth = 60
  end
end)");
  auto* stretch = dynamic_cast<TGroupBox*>(form->FindComponent("Stretch"));
  ASSERT_NE(stretch, nullptr);
  EXPECT_EQ(stretch->Constraints().MaxWidth(), 130);

  // Direct sets, both sides of the range.
  stretch->SetWidth(20);
  EXPECT_EQ(stretch->Width(), 60);
  stretch->SetWidth(500);
  EXPECT_EQ(stretch->Width(), 130);
  stretch->SetWidth(100);

  // Anchored stretching stops at the maximum, and shrinking back restores the width.
  form->SetWidth(480);
  EXPECT_EQ(stretch->Width(), 130);
  form->SetWidth(400);
  EXPECT_EQ(stretch->Width(), 100);

  // A window sized below the form's minimum (the user's drag) is held at the minimum; a
  // constraint raised later grows the control at once.
  form->Show();
  Pump();
  SetWindowPos(form->Handle(), nullptr, 0, 0, 100, 90, SWP_NOMOVE | SWP_NOZORDER);
  Pump();
  TRect wr;
  GetWindowRect(form->Handle(), &wr);
  EXPECT_EQ(wr.Width(), 250);
  EXPECT_EQ(wr.Height(), 200);
  EXPECT_EQ(form->Width(), 250);
  stretch->Constraints().SetMinWidth(150);
  EXPECT_EQ(stretch->Width(), 150);
}

TEST_F(FrameworkTest, ChildrenFollowTheParentsHintSwitchAndReadingOrderUntilTheyHaveTheirOwn) {
  TForm form(nullptr);
  auto* box = new TGroupBox(&form);
  box->SetParent(&form);
  auto* follower = new TLabel(&form);
  follower->SetParent(box);
  auto* own = new TLabel(&form);
  own->SetParent(box);
  own->SetShowHint(false);

  form.SetShowHint(true);
  EXPECT_TRUE(box->ShowHint());
  EXPECT_TRUE(follower->ShowHint());
  EXPECT_FALSE(own->ShowHint());
  auto* late = new TLabel(&form);  // parented after the switch: takes it on insertion
  late->SetParent(box);
  EXPECT_TRUE(late->ShowHint());
  form.SetShowHint(false);
  EXPECT_FALSE(follower->ShowHint());
  own->SetParentShowHint(true);
  form.SetShowHint(true);
  EXPECT_TRUE(own->ShowHint());

  form.SetBiDiMode(bdRightToLeft);
  EXPECT_EQ(follower->BiDiMode(), bdRightToLeft);
  EXPECT_TRUE(follower->ParentBiDiMode());
  own->SetBiDiMode(bdRightToLeftReadingOnly);
  form.SetBiDiMode(bdLeftToRight);
  EXPECT_EQ(follower->BiDiMode(), bdLeftToRight);
  EXPECT_EQ(own->BiDiMode(), bdRightToLeftReadingOnly);

  // The flags a text painter adds: alignment mirrors only in the full mode.
  struct TCase {
    TBiDiMode mode;
    UINT in;
    UINT out;
  };
  const TCase cases[] = {
      {bdLeftToRight, DT_LEFT, DT_LEFT},
      {bdLeftToRight, DT_RIGHT, DT_RIGHT},
      {bdRightToLeft, DT_LEFT, DT_RIGHT | DT_RTLREADING},
      {bdRightToLeft, DT_RIGHT, DT_LEFT | DT_RTLREADING},
      {bdRightToLeft, DT_CENTER, DT_CENTER | DT_RTLREADING},
      {bdRightToLeftNoAlign, DT_LEFT, DT_LEFT | DT_RTLREADING},
      {bdRightToLeftReadingOnly, DT_RIGHT, DT_RIGHT | DT_RTLREADING},
  };
  for (const TCase& c : cases) {
    own->SetBiDiMode(c.mode);
    EXPECT_EQ(own->DrawTextBiDiModeFlags(c.in), c.out) << c.mode << " " << c.in;
  }
}

}  // namespace
