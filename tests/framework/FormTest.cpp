/*
 * Tests form behaviour on a headless screen: the order of show, activation and paint, WindowProc
 * hooks alongside window subclassing, modal loops, escaped exceptions, application-window hooks,
 * windowless controls, hints, message dialogs and child window creation. Each test builds forms on
 * the fixture's fresh application, drives input through Screen(), and runs the application's loop
 * with Pump before checking results. Several tests replace a form's WindowProc with a lambda that
 * records messages and forwards them to the saved method, then put the saved method back. Globals
 * carry state between the tests and the plain WinAPI callbacks, and each test resets them before
 * installing its callback.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "FrameworkFixture.h"
#include "framework/Dialogs.h"
#include "framework/StdCtrls.h"
#include "platform/Controls/Controls.h"

namespace {

// Maps only the messages the first test tracks to log labels; every other message gives an empty
// string, which the hook takes to mean the message is not logged.
std::string MessageName(UINT msg) {
  switch (msg) {
    case CM_SHOWINGCHANGED:
      return "showing";
    case WM_NCACTIVATE:
      return "WM_NCACTIVATE";
    case WM_ACTIVATE:
      return "WM_ACTIVATE";
    case WM_NCPAINT:
      return "WM_NCPAINT";
    case WM_ERASEBKGND:
      return "WM_ERASEBKGND";
    case WM_PAINT:
      return "WM_PAINT";
    default:
      return "";
  }
}

// Keeps the first occurrence of each entry.
std::vector<std::string> FirstOccurrences(const std::vector<std::string>& log) {
  std::vector<std::string> out;
  for (const auto& s : log) {
    // A linear search keeps the first position of each label, so {a, b, a, c} becomes {a, b, c};
    // repeated paints or activations then do not change the sequence being compared.
    if (std::find(out.begin(), out.end(), s) == out.end())
      out.push_back(s);
  }
  return out;
}

TEST_F(FrameworkTest, ShowRunsOnShowWhileHiddenThenActivatesThenPaints) {
  std::vector<std::string> log;
  TForm* form = fApp->CreateForm<TForm>();
  form->SetBounds(50, 50, 300, 200);
  form->OnShow = [&](TObject*) {
    // Visibility is read inside the handler, so "OnShow hidden" shows that OnShow runs before the
    // window becomes visible.
    log.push_back(IsWindowVisible(form->Handle()) ? "OnShow visible" : "OnShow hidden");
  };
  form->OnActivate = [&](TObject*) { log.push_back("OnActivate"); };
  // The original method is kept so the hook can pass every message on; without that call the form
  // would handle nothing.
  const TWndMethod saved = form->WindowProc;
  form->WindowProc = [&](TMessage& m) {
    const std::string name = MessageName(m.Msg);
    if (!name.empty())
      log.push_back(name);
    // The label is recorded before the message is handled, so the log follows arrival order rather
    // than completion order.
    saved(m);
  };
  form->Show();
  Pump();
  // The expected order is OnShow while still hidden, then CM_SHOWINGCHANGED, then activation with
  // OnActivate inside it, then non-client, background and client painting.
  EXPECT_EQ(FirstOccurrences(log),
            (std::vector<std::string>{"OnShow hidden", "showing", "WM_NCACTIVATE", "WM_ACTIVATE",
                                      "OnActivate", "WM_NCPAINT", "WM_ERASEBKGND", "WM_PAINT"}));
  EXPECT_TRUE(form->Showing());
  EXPECT_TRUE(form->Active());
  EXPECT_EQ(fApp->ActiveForm(), form);

  // Restoring the saved method unhooks: nothing more reaches the log.
  form->WindowProc = saved;
  const std::size_t before = log.size();
  // Invalidate causes new paint messages; if the lambda were still installed, WM_PAINT would grow
  // the log.
  form->Invalidate();
  Pump();
  EXPECT_EQ(log.size(), before);
}

// These are globals because CountingSubclass is a plain WNDPROC and cannot capture test state.
LRESULT gSubclassCount = 0;
WNDPROC gPrevious = nullptr;
LRESULT CountingSubclass(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_USER + 1)
    ++gSubclassCount;
  // Passing the message to the previous procedure keeps the form's own WindowProc chain in the
  // path.
  return CallWindowProc(gPrevious, h, msg, w, l);
}

TEST_F(FrameworkTest, WindowProcHookAndWindowSubclassCoexistAndUnhookCleanly) {
  TForm* form = fApp->CreateForm<TForm>();
  int hooked = 0;
  const TWndMethod saved = form->WindowProc;
  form->WindowProc = [&](TMessage& m) {
    if (m.Msg == WM_USER + 1) {
      ++hooked;
      m.Result = 42;
      return;
    }
    saved(m);
  };
  gSubclassCount = 0;
  // SetWindowLong returns the procedure it replaces; that value is chained to by CountingSubclass
  // and put back at the end.
  gPrevious = reinterpret_cast<WNDPROC>(
      SetWindowLong(form->Handle(), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingSubclass)));
  ASSERT_NE(gPrevious, nullptr);
  // SendMessage goes through the subclass first, which counts it, and then reaches the WindowProc
  // hook, which answers 42 without calling the saved method.
  EXPECT_EQ(SendMessage(form->Handle(), WM_USER + 1, 0, 0), 42);
  EXPECT_EQ(gSubclassCount, 1);
  EXPECT_EQ(hooked, 1);
  // Perform goes straight to WindowProc, below the window's subclass.
  EXPECT_EQ(form->Perform(WM_USER + 1, 0, 0), 42);
  // The unchanged count shows that Perform skipped the subclass.
  EXPECT_EQ(gSubclassCount, 1);
  EXPECT_EQ(hooked, 2);

  // With the saved method restored, only the subclass still sees WM_USER + 1, so hooked stays at 2
  // while the subclass count rises.
  form->WindowProc = saved;
  SendMessage(form->Handle(), WM_USER + 1, 0, 0);
  EXPECT_EQ(hooked, 2);
  EXPECT_EQ(gSubclassCount, 2);
  // Putting the previous procedure back takes CountingSubclass out of the chain, so the count
  // stays at 2.
  SetWindowLong(form->Handle(), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(gPrevious));
  SendMessage(form->Handle(), WM_USER + 1, 0, 0);
  EXPECT_EQ(gSubclassCount, 2);
  // WM_SETTEXT through Perform still returns TRUE and sets the caption, so normal handling
  // survives both unhookings.
  EXPECT_EQ(form->Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Still works")), TRUE);
  EXPECT_EQ(form->Caption(), "Still works");
}

TEST_F(FrameworkTest, OnActivateRunsAgainWhenAModalWindowClosesByItsCloseBox) {
  TForm* main = fApp->CreateForm<TForm>();
  main->SetBounds(10, 10, 400, 300);
  int activations = 0;
  main->OnActivate = [&](TObject*) { ++activations; };
  main->Show();
  Pump();
  EXPECT_EQ(activations, 1);

  auto* dialog = new TForm(fApp);
  dialog->SetBounds(100, 100, 240, 160);
  dialog->SetCaption("Dialog");
  bool mainDisabledDuringModal = false;
  // The callback is expected to run while ShowModal's loop is active; that is when main must be
  // disabled. It then clicks the dialog's close box.
  Screen().Run([&] {
    mainDisabledDuringModal = !IsWindowEnabled(main->Handle());
    // CloseBox finds the screen centre of the close button from the window rectangle and the frame
    // layout of the window's styles.
    const TPoint p = CloseBox(*dialog);
    Screen().Click(p.X, p.Y);
  });
  // Closing a modal form by its close box gives mrCancel.
  EXPECT_EQ(dialog->ShowModal(), mrCancel);
  Pump();
  EXPECT_TRUE(mainDisabledDuringModal);
  EXPECT_TRUE(IsWindowEnabled(main->Handle()));
  EXPECT_FALSE(dialog->Visible());
  // OnActivate runs a second time because main receives activation back when the modal dialog
  // closes.
  EXPECT_EQ(activations, 2);
  EXPECT_EQ(fApp->ActiveForm(), main);

  // A modal window that is already visible is refused.
  dialog->Show();
  // Show makes the dialog visible, and ShowModal refuses an already visible form.
  EXPECT_THROW(dialog->ShowModal(), EInvalidOperation);
}

TEST_F(FrameworkTest, ModalResultOfAButtonEndsTheLoopAndARefusedCloseKeepsItOpen) {
  auto* dialog = fApp->CreateForm<TForm>();
  dialog->SetBounds(100, 100, 240, 160);
  auto* ok = new TButton(dialog);
  ok->SetParent(dialog);
  ok->SetBounds(10, 10, 80, 25);
  ok->SetModalResult(mrOk);
  int queries = 0;
  // The first query sets queries to 1, and 1 > 1 is false, so the close is refused; the second
  // sets it to 2 and allows the close.
  dialog->OnCloseQuery = [&](TObject*, bool& canClose) { canClose = ++queries > 1; };
  bool stillOpenAfterFirstClick = false;
  Screen().Run([&] {
    const TPoint p = OnScreen(*ok, 40, 12);
    Screen().Click(p.X, p.Y);
    // The nested Run means the second click is scheduled only after the first has been handled, so
    // the dialog's visibility can be checked between the two clicks.
    Screen().Run([&] {
      stillOpenAfterFirstClick = IsWindowVisible(dialog->Handle()) != 0;
      const TPoint q = OnScreen(*ok, 40, 12);
      Screen().Click(q.X, q.Y);
    });
  });
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  EXPECT_TRUE(stillOpenAfterFirstClick);
  EXPECT_EQ(queries, 2);
  EXPECT_FALSE(IsWindowVisible(dialog->Handle()));
}

// These are shared with the CBT hook procedure, which cannot capture locals.
int gBoxes = 0;
std::vector<std::string> gBoxTexts;

LRESULT AnswerMessageBox(int code, WPARAM wParam, LPARAM lParam) {
  const HWND h = reinterpret_cast<HWND>(wParam);
  // For HCBT_ACTIVATE, wParam is the window being activated; "#32770" is the standard dialog box
  // class used by message boxes.
  if (code == HCBT_ACTIVATE && GetClassNameOf(h) == "#32770") {
    ++gBoxes;
    for (HWND c = GetWindow(h, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      gBoxTexts.push_back(GetWindowTextOf(c));
      // The click is posted, so the box's own message loop handles it after activation returns
      // rather than inside the hook.
      if (GetDlgCtrlID(c) == IDOK)
        PostMessage(c, BM_CLICK, 0, 0);
    }
  }
  // Passing the event on lets any other hooks in the chain still see it.
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(FrameworkTest, AnEscapedExceptionIsReportedInAMessageBoxAndTheProgramGoesOn) {
  TForm* form = fApp->CreateForm<TForm>();
  form->SetBounds(20, 20, 300, 200);
  auto* button = new TButton(form);
  button->SetParent(form);
  button->SetBounds(10, 10, 80, 25);
  int clicks = 0;
  button->OnClick = [&](TObject*) {
    ++clicks;
    // The exception leaves the OnClick handler; the test expects it to be reported in one message
    // box while the application keeps running.
    throw EConvertError("'x' is not a valid integer value");
  };
  form->Show();
  Pump();

  // A second round checks that reporting still works after the first box has been dismissed.
  for (int round = 1; round <= 2; ++round) {
    std::vector<std::string> texts;
    int boxes = 0;
    const TPoint p = OnScreen(*button, 40, 12);
    // The click is only queued here; the hook is installed before Pump processes it, so the box
    // appears and is answered during Pump.
    Screen().Click(p.X, p.Y);
    // The box is answered as soon as it is activated, from inside its own loop.
    gBoxTexts.clear();
    gBoxes = 0;
    HHOOK hook = SetWindowsHookEx(WH_CBT, &AnswerMessageBox, nullptr, 0);
    Pump();
    // Unhooking right after the pump keeps later dialogs from being answered automatically.
    UnhookWindowsHookEx(hook);
    boxes = gBoxes;
    texts = gBoxTexts;
    EXPECT_EQ(boxes, 1) << round;
    EXPECT_NE(std::find(texts.begin(), texts.end(), "'x' is not a valid integer value"),
              texts.end())
        << round;
    EXPECT_EQ(clicks, round);
    // No message box may stay visible after it has been answered.
    EXPECT_TRUE(TopLevelsOfClass("#32770").empty());
  }
  EXPECT_FALSE(fApp->Terminated());
}

TEST_F(FrameworkTest, ApplicationWindowTakesPostedMessagesThroughHooks) {
  TForm* first = fApp->CreateForm<TForm>();
  TForm* second = fApp->CreateForm<TForm>();
  // The first form created becomes the main form, and the forms are listed as the application's
  // components in creation order.
  EXPECT_EQ(fApp->MainForm(), first);
  ASSERT_EQ(fApp->ComponentCount(), 2);
  EXPECT_EQ(fApp->Components(0), first);
  EXPECT_EQ(fApp->Components(1), second);
  EXPECT_EQ(GetClassNameOf(fApp->Handle()), "TApplication");
  EXPECT_FALSE(IsWindowVisible(fApp->Handle()));

  std::vector<WPARAM> seen;
  // The address of this local identifies the hook, so the same pointer later removes it.
  const int key = 0;
  fApp->HookMainWindow(
      [&](TMessage& m) {
        // Returning false lets unrelated messages continue to the application window's normal
        // handling; true marks a message as handled.
        if (m.Msg != WM_USER + 7)
          return false;
        seen.push_back(m.WParam);
        // The second posted message ends Run's loop, so the call below returns.
        if (m.WParam == 2)
          fApp->Terminate();
        return true;
      },
      &key);
  PostMessage(fApp->Handle(), WM_USER + 7, 1, 0);
  PostMessage(fApp->Handle(), WM_USER + 7, 2, 0);
  // With the main form not shown, Run only processes the two posted messages.
  fApp->SetShowMainForm(false);
  fApp->Run();  // returns once the hook has terminated the loop
  EXPECT_TRUE(fApp->Terminated());
  // Asserting the size first keeps the indexing below within range.
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen[0], 1u);
  EXPECT_EQ(seen[1], 2u);

  fApp->UnhookMainWindow(&key);
  seen.clear();
  PostMessage(fApp->Handle(), WM_USER + 7, 3, 0);
  Pump();
  EXPECT_TRUE(seen.empty());
  // Closing the main form ends the program.
  fApp->Initialize();
  first->Show();
  first->Close();
  Pump();
  EXPECT_TRUE(fApp->Terminated());
}

// A graphic control has no window of its own; its parent paints it.
class TBlock : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;

 protected:
  // Paints well beyond its bounds: the parent's clip must hold it in.
  void Paint() override {
    Canvas().Brush().SetColor(clRed);
    // The red fill runs far outside the 30x20 bounds, and the blue pixel marks the control's
    // origin, so the test can check both the moved origin and the clip.
    Canvas().FillRect({-20, -20, 200, 200});
    Canvas().Brush().SetColor(clBlue);
    Canvas().FillRect({0, 0, 1, 1});
  }
};

TEST_F(FrameworkTest, WindowlessChildrenArePaintedByTheParentWithMovedOriginAndClip) {
  TForm* form = fApp->CreateForm<TForm>();
  form->SetBounds(100, 100, 320, 240);
  form->SetColor(clWhite);
  auto* block = new TBlock(form);
  block->SetParent(form);
  block->SetBounds(50, 40, 30, 20);
  form->Show();
  Pump();
  const TPoint o = OnScreen(*form, 0, 0);
  // The block at (50, 40) with size 30x20 covers x 50..79 and y 40..59; (79, 59) is its last
  // pixel, while (80, 45), (49, 45) and (60, 60) lie just outside it and must stay the form's
  // white.
  EXPECT_EQ(Screen().PixelAt(o.X + 50, o.Y + 40), clBlue);  // the control's (0, 0)
  EXPECT_EQ(Screen().PixelAt(o.X + 79, o.Y + 59), clRed);
  EXPECT_EQ(Screen().PixelAt(o.X + 80, o.Y + 45), clWhite);
  EXPECT_EQ(Screen().PixelAt(o.X + 49, o.Y + 45), clWhite);
  EXPECT_EQ(Screen().PixelAt(o.X + 60, o.Y + 60), clWhite);

  block->SetVisible(false);
  Pump();
  // After the control is hidden, its area is repainted in the form's colour.
  EXPECT_EQ(Screen().PixelAt(o.X + 60, o.Y + 50), clWhite);
}

TEST_F(FrameworkTest, WindowlessControlsHearMouseEnterLeaveAndClicks) {
  TForm* form = fApp->CreateForm<TForm>();
  form->SetBounds(100, 100, 320, 240);
  auto* label = new TLabel(form);
  label->SetParent(form);
  label->SetLeft(20);
  label->SetTop(20);
  label->SetCaption("Hello there");
  std::vector<std::string> log;
  label->OnMouseEnter = [&](TObject*) { log.push_back("enter"); };
  label->OnMouseLeave = [&](TObject*) { log.push_back("leave"); };
  label->OnClick = [&](TObject*) { log.push_back("click"); };
  label->OnMouseDown = [&](TObject*, TMouseButton b, TShiftState, int x, int y) {
    log.push_back("down " + std::to_string(b) + " " + std::to_string(x) + "," + std::to_string(y));
  };
  int parentNotices = 0;
  const TWndMethod saved = form->WindowProc;
  form->WindowProc = [&](TMessage& m) {
    // The parent form is told about mouse entry into a windowless child through CM_MOUSEENTER,
    // with the child's pointer in LParam.
    if (m.Msg == CM_MOUSEENTER && m.LParam == reinterpret_cast<LPARAM>(label))
      ++parentNotices;
    saved(m);
  };
  form->Show();
  Pump();
  ASSERT_GT(label->Width(), 10);  // sized to its text

  // The label starts at (20, 20), so the form point (25, 22) is label point (5, 2), which is what
  // the mouse-down entry records.
  const TPoint in = OnScreen(*form, 25, 22);
  const TPoint out = OnScreen(*form, 200, 150);
  Screen().MouseMove(in.X, in.Y);
  Pump();
  Screen().MouseMove(out.X, out.Y);
  Pump();
  Screen().Click(in.X, in.Y);
  Pump();
  // Entering, leaving, then the click's move entering again, followed by a left-button press (0)
  // at (5, 2) and the click.
  EXPECT_EQ(log, (std::vector<std::string>{"enter", "leave", "enter", "down 0 5,2", "click"}));
  // One parent notice is expected for each of the two entries.
  EXPECT_EQ(parentNotices, 2);
  form->WindowProc = saved;
}

class TCountingHint : public THintWindow {
 public:
  using THintWindow::THintWindow;
  // A static counter is used because the application, not the test, creates the hint instances
  // through the factory.
  static inline int activations = 0;
  void ActivateHint(const TRect& rect, const std::string& hint) override {
    ++activations;
    THintWindow::ActivateHint(rect, hint);
  }
};

TEST_F(FrameworkTest, HintShowsBelowTheCursorAfterThePauseThroughTheReplaceableClass) {
  TForm* form = fApp->CreateForm<TForm>();
  form->SetBounds(100, 100, 320, 240);
  auto* button = new TButton(form);
  button->SetParent(form);
  button->SetBounds(10, 10, 100, 30);
  button->SetHint("Press me");
  button->SetShowHint(true);
  fApp->HintPause = 10;
  fApp->HintHidePause = 60000;
  // The application builds its hint window with this factory, so the subclass's override is what
  // gets called.
  fApp->HintWindowClass = [](TComponent* owner) { return new TCountingHint(owner); };
  TCountingHint::activations = 0;
  THintInfo seen;
  // The handler receives the hint details before display, and the text it writes replaces the
  // caption that is shown.
  fApp->OnShowHint = [&](std::string& text, bool&, THintInfo& info) {
    seen = info;
    text = "Press me now";
  };
  form->Show();
  Pump();

  const TPoint p = OnScreen(*button, 50, 15);
  Screen().MouseMove(p.X, p.Y);
  ASSERT_TRUE(PumpUntil([&] { return fApp->HintWindow() && fApp->HintWindow()->IsShown(); }));
  EXPECT_EQ(TCountingHint::activations, 1);
  EXPECT_EQ(seen.HintControl, button);
  EXPECT_EQ(seen.HintStr, "Press me");
  // The hint is expected 16 pixels below the cursor point, at the same x.
  EXPECT_EQ(seen.HintPos, (TPoint{p.X, p.Y + 16}));
  TRect r;
  GetWindowRect(fApp->HintWindow()->Handle(), &r);
  EXPECT_EQ(r.Left, p.X);
  EXPECT_EQ(r.Top, p.Y + 16);
  EXPECT_EQ(fApp->HintWindow()->Caption(), "Press me now");
  EXPECT_EQ(GetActiveWindow(), form->Handle());  // the hint never takes activation

  fApp->SetShowHint(false);
  // Turning ShowHint off on the application hides a hint that is already shown.
  EXPECT_FALSE(fApp->HintWindow()->IsShown());
  // Switched off, moving over the control again shows nothing.
  Screen().MouseMove(p.X + 200, p.Y + 100);
  Pump();
  Screen().MouseMove(p.X, p.Y);
  // A 100 ms limit is enough here because HintPause is only 10 ms.
  EXPECT_FALSE(PumpUntil([&] { return fApp->HintWindow()->IsShown(); }, 100));
}

TEST_F(FrameworkTest, MessageDialogsAreMessageFormsWithTheirCaptionsAndButtons) {
  struct TCase {
    TMsgDlgType type;
    TMsgDlgButtons buttons;
    std::string caption;
    std::vector<std::string> buttonTexts;
    int key;  // the key pressed to answer
    int expected;
  };
  // Enter gives the first button's result; Escape gives mrCancel when Cancel is present, mrOk for
  // OK alone and mrNo for Yes/No. The "&" marks the accelerator in the button text.
  const TCase cases[] = {
      {mtWarning, mbYes | mbCancel, "Warning", {"&Yes", "Cancel"}, VK_RETURN, mrYes},
      {mtWarning, mbYes | mbCancel, "Warning", {"&Yes", "Cancel"}, VK_ESCAPE, mrCancel},
      {mtError, mbOK, "Error", {"OK"}, VK_RETURN, mrOk},
      {mtInformation, mbOK, "Information", {"OK"}, VK_ESCAPE, mrOk},
      {mtConfirmation, mbYes | mbNo, "Confirm", {"&Yes", "&No"}, VK_ESCAPE, mrNo},
  };
  for (const TCase& c : cases) {
    std::string caption;
    std::vector<std::string> texts;
    Screen().Run([&] {
      // The callback acts only when exactly one message form is visible, so the captured caption
      // and texts belong to that dialog.
      const auto forms = TopLevelsOfClass("TMessageForm");
      if (forms.size() != 1)
        return;
      caption = GetWindowTextOf(forms[0]);
      texts = ChildTexts(forms[0]);
      Screen().KeyPress(c.key);
    });
    EXPECT_EQ(MessageDlg("Replace the file?", c.type, c.buttons), c.expected) << c.caption;
    EXPECT_EQ(caption, c.caption);
    for (const auto& b : c.buttonTexts) {
      EXPECT_NE(std::find(texts.begin(), texts.end(), b), texts.end()) << c.caption << " " << b;
    }
    // Each dialog must be gone before the next case starts.
    EXPECT_TRUE(TopLevelsOfClass("TMessageForm").empty());
  }
}

// A child asked for its window before its form has one: creating the form's window creates the
// children's windows, this child's included, and the child must keep that one window rather
// than make a second that stays bound to it after it is freed.
TEST_F(FrameworkTest, AChildWhoseFormHasNoWindowYetGetsExactlyOneWindow) {
  fApp->Initialize();
  TForm* form = fApp->CreateForm<TForm>();
  form->SetBounds(0, 0, 300, 200);
  auto* bar = new TStatusBar(form);
  bar->SetParent(form);
  bar->SetBounds(0, 100, 300, 30);
  // The form has no window yet, so requesting the bar's handle also has to create the form's
  // window.
  ASSERT_FALSE(form->HandleAllocated());
  const HWND own = bar->Handle();
  std::vector<HWND> children;
  for (HWND c = GetWindow(form->Handle(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    children.push_back(c);
  // The form's only child window must be the same handle the bar returned.
  EXPECT_EQ(children, std::vector<HWND>{own});
  delete bar;
  EXPECT_EQ(GetWindow(form->Handle(), GW_CHILD), nullptr) << "no window outlives the bar";
}

}  // namespace
