// Keyboard handling of forms as a desktop user expects it: tab order, the default and cancel
// buttons, Escape in modal dialogs; and when hints come and go.
#include <string>
#include <vector>

#include "FrameworkFixture.h"
#include "framework/StdCtrls.h"

namespace {

template <typename T>
T* Make(TWinControl* parent, TComponent* owner, const std::string& name, int top) {
  auto* c = new T(owner);
  c->SetName(name);
  c->SetParent(parent);
  c->SetBounds(10, top, 100, 22);
  return c;
}

std::string FocusedName() {
  TWinControl* c = TWinControl::FindControl(GetFocus());
  return c ? c->Name() : "";
}

TEST_F(FrameworkTest, TabWalksTheTabOrderAcrossContainersSkippingWhatCannotTakeFocus) {
  TForm* form = fApp->CreateForm<TForm>();
  form->SetBounds(50, 50, 400, 360);
  auto* last = Make<TEdit>(form, form, "Last", 10);
  auto* first = Make<TEdit>(form, form, "First", 40);
  auto* box = Make<TGroupBox>(form, form, "Box", 70);
  box->SetHeight(80);
  Make<TEdit>(box, form, "Inner", 20);
  auto* off = Make<TEdit>(form, form, "Off", 160);
  off->SetEnabled(false);
  auto* hidden = Make<TEdit>(form, form, "Hidden", 190);
  hidden->SetVisible(false);
  auto* noStop = Make<TButton>(form, form, "NoStop", 220);
  noStop->SetTabStop(false);
  auto* ok = Make<TButton>(form, form, "Ok", 250);
  first->SetTabOrder(0);
  box->SetTabOrder(1);
  last->SetTabOrder(2);
  ok->SetTabOrder(3);
  EXPECT_EQ(last->TabOrder(), 2);
  EXPECT_EQ(off->TabOrder(), 4);  // the others move along behind
  form->Show();
  Pump();
  first->SetFocus();

  std::vector<std::string> forward, backward;
  for (int i = 0; i < 5; ++i) {
    Screen().KeyPress(VK_TAB);
    Pump();
    forward.push_back(FocusedName());
  }
  Screen().KeyDown(VK_SHIFT);
  for (int i = 0; i < 5; ++i) {
    Screen().KeyPress(VK_TAB);
    Pump();
    backward.push_back(FocusedName());
  }
  Screen().KeyUp(VK_SHIFT);
  Pump();
  EXPECT_EQ(forward, (std::vector<std::string>{"Inner", "Last", "Ok", "First", "Inner"}));
  EXPECT_EQ(backward, (std::vector<std::string>{"First", "Ok", "Last", "Inner", "First"}));
}

TEST_F(FrameworkTest, EnterPressesTheDefaultButtonAndEscapeTheCancelButtonOrEndsTheDialog) {
  TForm* owner = fApp->CreateForm<TForm>();
  owner->SetBounds(20, 20, 200, 100);
  owner->Show();
  Pump();

  TForm* dialog = fApp->CreateForm<TForm>();
  dialog->SetBounds(80, 80, 300, 200);
  auto* name = Make<TEdit>(dialog, dialog, "Name", 10);
  auto* ok = Make<TButton>(dialog, dialog, "Ok", 50);
  ok->SetDefault(true);
  ok->SetModalResult(mrOk);
  auto* other = Make<TButton>(dialog, dialog, "Other", 80);
  std::vector<std::string> clicks;
  ok->OnClick = [&](TObject*) { clicks.push_back("ok"); };
  other->OnClick = [&](TObject*) { clicks.push_back("other"); };
  dialog->OnShow = [&](TObject*) { name->SetFocus(); };

  struct TCase {
    std::vector<int> keys;  // pressed once the dialog is up
    TModalResult result;
    std::vector<std::string> clicks;
  };
  const TCase cases[] = {
      // Enter in an edit: the default button.
      {{VK_RETURN}, mrOk, {"ok"}},
      // Enter on a focused button presses that button, not the default one; Escape then ends
      // the dialog, as it has no cancel button.
      {{VK_TAB, VK_TAB, VK_RETURN, VK_ESCAPE}, mrCancel, {"other"}},
  };
  for (const TCase& c : cases) {
    clicks.clear();
    for (int key : c.keys)
      Screen().KeyPress(key, key == VK_RETURN ? '\r' : 0);
    EXPECT_EQ(dialog->ShowModal(), c.result);
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_FALSE(IsWindowVisible(dialog->Handle()));
  }

  // With a cancel button, Escape presses it (and its modal result ends the dialog).
  auto* cancel = Make<TButton>(dialog, dialog, "Cancel", 110);
  cancel->SetCancel(true);
  cancel->SetModalResult(mrAbort);
  cancel->OnClick = [&](TObject*) { clicks.push_back("cancel"); };
  clicks.clear();
  Screen().KeyPress(VK_ESCAPE);
  EXPECT_EQ(dialog->ShowModal(), mrAbort);
  EXPECT_EQ(clicks, (std::vector<std::string>{"cancel"}));
  // The owner works again afterwards.
  EXPECT_TRUE(IsWindowEnabled(owner->Handle()));
}

TEST_F(FrameworkTest, HintsWaitForThePauseFollowTheParentsSwitchAndHideAfterTheHidePause) {
  TForm* form = fApp->CreateForm<TForm>();
  form->SetBounds(100, 100, 320, 240);
  auto* follower = new TLabel(form);  // takes the form's ShowHint
  follower->SetParent(form);
  follower->SetAutoSize(false);
  follower->SetBounds(10, 10, 100, 30);
  follower->SetHint("Follows");
  auto* silent = new TLabel(form);
  silent->SetParent(form);
  silent->SetAutoSize(false);
  silent->SetBounds(10, 100, 100, 30);
  silent->SetHint("Never");
  silent->SetShowHint(false);
  form->SetShowHint(true);
  fApp->HintPause = 300;
  fApp->HintHidePause = 200;
  form->Show();
  Pump();
  auto shown = [&] { return fApp->HintWindow() && fApp->HintWindow()->IsShown(); };

  const TPoint p = OnScreen(*follower, 20, 10);
  Screen().MouseMove(p.X, p.Y);
  // Not before the pause (a timer cannot fire early), then shown, then gone after the hide
  // pause while the mouse rests.
  EXPECT_FALSE(PumpUntil(shown, 120));
  ASSERT_TRUE(PumpUntil(shown));
  EXPECT_EQ(fApp->HintWindow()->Caption(), "Follows");
  EXPECT_TRUE(PumpUntil([&] { return !shown(); }));

  // A control with its own ShowHint off shows none.
  const TPoint q = OnScreen(*silent, 20, 10);
  Screen().MouseMove(q.X, q.Y);
  EXPECT_FALSE(PumpUntil(shown, 600));

  // A press on the control takes the hint away at once.
  Screen().MouseMove(p.X + 5, p.Y);
  ASSERT_TRUE(PumpUntil(shown));
  Screen().ButtonDown(p.X + 5, p.Y);
  Pump();
  EXPECT_FALSE(shown());
  Screen().ButtonUp(p.X + 5, p.Y);
  Pump();
}

}  // namespace
