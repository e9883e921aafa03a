/*
 * Tests the skin command protocol: an SM_SKINCMD message whose WParam carries a command and an
 * argument, with the answer read back from the result or from LParam. The TControl double and real
 * windows from the platform window manager stand in for framework controls. The engine reaches
 * them only through the TskFrameworkHooks that SetUp installs and TearDown restores. The tests
 * cover sending to a window, asking one control, the skinned check, recursive broadcasts to
 * children, filtering by manager, and broadcasts to the application's forms.
 */
#include "skin/store/SkinCommand.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/WindowManager.h"

// A minimal stand-in for the framework's control: windowed controls own a real window whose
// procedure forwards to WindowProc, as the framework's controls do.
class TControl {
 public:
  // One record per command received, so a test can check what was packed into WParam and LParam.
  struct TReceived {
    int command;
    int argument;
    LPARAM lParam;
  };

  std::string name;
  bool windowed = false;
  HWND handle = nullptr;
  bool destroying = false;
  bool loading = false;
  bool mdiChild = false;
  HWND mdiClient = nullptr;
  bool skinned = false;
  bool answerInResultOnly = false;  // a faulty receiver that never writes LParam
  const void* manager = nullptr;
  int skinNewCount = 0;
  std::vector<TControl*> children;
  std::vector<TReceived> received;  // every SM_SKINCMD but CMD_IS_SKINNED

  // Acts like a skinned control's procedure. It says it is skinned only when skinned is set,
  // counts CMD_SKIN_NEW only when the command concerns its manager, and answers caption height
  // with 17. Anything else falls through to DefWindowProc on the handle, or to 0 without one,
  // which is why unhandled commands come back as 0.
  void WindowProc(TskCommandMessage& m) {
    if (m.Msg != SM_SKINCMD) {
      m.Result = handle ? DefWindowProc(handle, m.Msg, m.WParam, m.LParam) : 0;
      return;
    }
    const int command = SkinCommandOf(m.WParam);
    // Commands are recorded before they are dispatched, so a test can see a command even when
    // nothing answers it.
    if (command != CMD_IS_SKINNED)
      received.push_back({command, SkinCommandArgument(m.WParam), m.LParam});
    switch (command) {
      case CMD_IS_SKINNED:
        if (skinned) {
          if (answerInResultOnly)
            m.Result = 1;
          else
            AnswerSkinCommand(m, 1);
          return;
        }
        // An unskinned control falls through to the default answer instead of saying no itself.
        break;
      case CMD_SKIN_NEW:
        if (SkinCommandConcerns(command, m.LParam, manager))
          ++skinNewCount;
        return;
      case CMD_GET_CAPTION_HEIGHT:
        AnswerSkinCommand(m, 17);
        return;
    }
    m.Result = handle ? DefWindowProc(handle, m.Msg, m.WParam, m.LParam) : 0;
  }

  std::vector<int> Commands() const {
    std::vector<int> out;
    for (const TReceived& r : received)
      out.push_back(r.command);
    return out;
  }
};

namespace {

// A window wrapper in front of a control: answers CMD_IS_SKINNED itself on the window.
bool gWrapperSkinned = false;

// Procedure of the control window class. It finds the control through GWL_USERDATA and returns the
// Result of that control's WindowProc. Until Make stores the pointer, messages sent during
// creation go to DefWindowProc.
LRESULT ControlWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* control = reinterpret_cast<TControl*>(GetWindowLong(hwnd, GWL_USERDATA));
  if (!control)
    return DefWindowProc(hwnd, msg, wParam, lParam);
  TskCommandMessage m{msg, wParam, lParam, 0};
  control->WindowProc(m);
  return m.Result;
}

// When gWrapperSkinned is set, CMD_IS_SKINNED is answered 1 on the window before the control ever
// sees it, so nothing is recorded for it.
LRESULT WrapperProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (gWrapperSkinned && msg == SM_SKINCMD && SkinCommandOf(wParam) == CMD_IS_SKINNED)
    return 1;
  return ControlWindowProc(hwnd, msg, wParam, lParam);
}

// Read by the componentCount, formAt, providerFormCount and providerFormAt hooks.
struct TFakeApplication {
  std::vector<TControl*> components;  // nullptr entries stand for non-form components
  std::vector<TControl*> providerForms;
};
// Lets the capture-free window procedure in the last test reach the fixture's application.
TFakeApplication* gApp = nullptr;

class SkinCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test starts from an empty window manager, so both classes must register anew;
    // RegisterClass returning 0 ends the test here.
    WindowManager().Reset();
    gWrapperSkinned = false;
    WNDCLASS wc;
    wc.lpfnWndProc = WrapperProc;
    wc.lpszClassName = "SkinCommandControl";
    ASSERT_NE(RegisterClass(wc), 0);
    WNDCLASS plain;
    plain.lpfnWndProc = DefWindowProc;
    plain.lpszClassName = "PlainWindow";
    ASSERT_NE(RegisterClass(plain), 0);

    // Each hook maps one engine question onto a field of the double. The hooks that capture this
    // read the fixture's app, so TearDown must put the previous hooks back.
    TskFrameworkHooks h;
    h.isWindowed = [](TControl* c) { return c->windowed; };
    h.handle = [](TControl* c) { return c->handle; };
    h.isDestroying = [](TControl* c) { return c->destroying; };
    h.callWindowProc = [](TControl* c, TskCommandMessage& m) { c->WindowProc(m); };
    h.childCount = [](TControl* c) { return static_cast<int>(c->children.size()); };
    h.child = [](TControl* c, int i) { return c->children.at(static_cast<std::size_t>(i)); };
    h.componentCount = [this] { return static_cast<int>(app.components.size()); };
    h.formAt = [this](int i) { return app.components.at(static_cast<std::size_t>(i)); };
    h.isMdiChild = [](TControl* c) { return c->mdiChild; };
    h.isLoading = [](TControl* c) { return c->loading; };
    h.mdiClient = [](TControl* c) { return c->mdiClient; };
    h.providerFormCount = [this] { return static_cast<int>(app.providerForms.size()); };
    h.providerFormAt = [this](int i) { return app.providerForms.at(static_cast<std::size_t>(i)); };
    previous = SetSkinFrameworkHooks(std::move(h));
  }
  void TearDown() override {
    SetSkinFrameworkHooks(std::move(previous));
    WindowManager().Reset();
  }

  // A control; windowed ones under a windowed parent with a handle get a real child window.
  TControl* Make(const std::string& name, bool windowed, TControl* parent = nullptr,
                 bool withHandle = true) {
    // The controls live in unique_ptrs, so their addresses stay fixed while raw pointers sit in
    // children and in GWL_USERDATA.
    controls.push_back(std::make_unique<TControl>());
    TControl* c = controls.back().get();
    c->name = name;
    c->windowed = windowed;
    if (windowed && withHandle) {
      HWND parentWindow = parent ? parent->handle : nullptr;
      // A control under a windowed parent becomes a visible child window; one without a parent is
      // a top-level overlapped window.
      DWORD style = parentWindow ? WS_CHILD | WS_VISIBLE : WS_OVERLAPPED;
      c->handle = CreateWindowEx(0, "SkinCommandControl", name.c_str(), style, 0, 0, 100, 50,
                                 parentWindow, nullptr, nullptr, nullptr);
      // The control is attached only after the window exists, so creation messages see no control.
      SetWindowLong(c->handle, GWL_USERDATA, reinterpret_cast<LONG_PTR>(c));
    }
    if (parent)
      parent->children.push_back(c);
    return c;
  }

  TFakeApplication app;
  TskFrameworkHooks previous;
  std::vector<std::unique_ptr<TControl>> controls;
};

TEST_F(SkinCommandTest, SendSkinCommandPacksTheCommandAndAnswersThroughTheResult) {
  TControl* form = Make("form", true);
  // The command is sent with argument 0, and 0x55 arrives unchanged in LParam.
  EXPECT_EQ(SendSkinCommand(form->handle, CMD_GET_CAPTION_HEIGHT, 0x55), 17);
  ASSERT_EQ(form->received.size(), 1u);
  EXPECT_EQ(form->received[0].command, CMD_GET_CAPTION_HEIGHT);
  EXPECT_EQ(form->received[0].argument, 0);
  EXPECT_EQ(form->received[0].lParam, 0x55);

  EXPECT_EQ(SM_SKINCMD, 0xA100u);
  // CMD_REPAINT (20) sits in the high word and the argument 1 in the low word; the two accessors
  // split them back apart.
  EXPECT_EQ(SkinCommandWParam(CMD_REPAINT, 1), (WPARAM{20} << 16) | 1);
  EXPECT_EQ(SkinCommandOf(SkinCommandWParam(CMD_GET_OFFSET, 1)), CMD_GET_OFFSET);
  EXPECT_EQ(SkinCommandArgument(SkinCommandWParam(CMD_GET_OFFSET, 1)), 1);
}

TEST_F(SkinCommandTest, CommandsNobodyHandlesAreAnsweredZero) {
  TControl* form = Make("form", true);
  HWND plain = CreateWindowEx(0, "PlainWindow", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                              nullptr, nullptr);
  // These are commands with no case in the double and values out of range, plus CMD_IS_SKINNED to
  // an unskinned form. DefWindowProc answers each one with 0.
  for (int command : {CMD_GET_PROVIDER, CMD_IS_SKINNED, 18, 28, CMD_GET_OFFSET, 99, 0xFFFF}) {
    SCOPED_TRACE(command);
    EXPECT_EQ(SendSkinCommand(plain, command, 1234), 0);
    EXPECT_EQ(SendSkinCommand(form->handle, command, 1234), 0);
  }
  EXPECT_FALSE(IsSkinnedWindow(plain));
  EXPECT_FALSE(IsSkinnedWindow(nullptr));
}

// AskControl sends to a control that has a handle and calls a windowless control directly. A
// windowed control without a handle, or a control that is being destroyed, gets 0 and is never
// reached.
TEST_F(SkinCommandTest, AskControlSendsToHandlesCallsHandlelessControlsAndSkipsDyingOnes) {
  TControl* form = Make("form", true);
  TControl* label = Make("label", false, form);
  TControl* unborn = Make("unborn", true, form, /*withHandle=*/false);
  TControl* dying = Make("dying", true, form);
  dying->destroying = true;

  EXPECT_EQ(AskControl(form, CMD_GET_CAPTION_HEIGHT, 3), 17);
  EXPECT_EQ(AskControl(label, CMD_GET_CAPTION_HEIGHT, 3), 17);
  EXPECT_EQ(AskControl(unborn, CMD_GET_CAPTION_HEIGHT, 3), 0);
  EXPECT_EQ(AskControl(dying, CMD_GET_CAPTION_HEIGHT, 3), 0);
  EXPECT_EQ(form->Commands(), std::vector<int>{CMD_GET_CAPTION_HEIGHT});
  EXPECT_EQ(label->Commands(), std::vector<int>{CMD_GET_CAPTION_HEIGHT});
  EXPECT_TRUE(unborn->received.empty());
  EXPECT_TRUE(dying->received.empty());
  EXPECT_EQ(AskControl(nullptr, CMD_GET_CAPTION_HEIGHT, 3), 0);
}

TEST_F(SkinCommandTest, IsSkinnedControlReadsTheRecordThenAsksTheWindow) {
  TControl* form = Make("form", true);
  TControl* skinnedLabel = Make("skinnedLabel", false, form);
  skinnedLabel->skinned = true;
  TControl* resultOnlyLabel = Make("resultOnlyLabel", false, form);
  resultOnlyLabel->skinned = true;
  resultOnlyLabel->answerInResultOnly = true;
  TControl* plainLabel = Make("plainLabel", false, form);
  TControl* skinnedEdit = Make("skinnedEdit", true, form);
  skinnedEdit->skinned = true;
  TControl* plainEdit = Make("plainEdit", true, form);
  TControl* unbornEdit = Make("unbornEdit", true, form, false);

  struct TCase {
    TControl* control;
    bool skinned;
  };
  // A direct call is read from LParam only; the handle-less control has no second chance.
  for (const TCase& c :
       {TCase{skinnedLabel, true}, TCase{resultOnlyLabel, false}, TCase{plainLabel, false},
        TCase{skinnedEdit, true}, TCase{plainEdit, false}, TCase{unbornEdit, false}}) {
    SCOPED_TRACE(c.control->name);
    // Only the skinned label and skinned edit answer true. The result-only label fails because the
    // direct path reads LParam alone.
    EXPECT_EQ(IsSkinnedControl(c.control), c.skinned);
  }

  // A wrapper on the window answers where the control's own procedure does not.
  gWrapperSkinned = true;
  // The edit's own procedure still says no, but the wrapper on its window answers 1. The
  // windowless plainLabel has no window to ask, so it stays false.
  EXPECT_TRUE(IsSkinnedControl(plainEdit));
  EXPECT_TRUE(IsSkinnedWindow(plainEdit->handle));
  EXPECT_FALSE(IsSkinnedControl(plainLabel));
  EXPECT_FALSE(IsSkinnedControl(nullptr));
}

TEST_F(SkinCommandTest, BroadcastReachesNestedControlsThroughAnUnskinnedPanel) {
  TControl* form = Make("form", true);
  TControl* panel = Make("panel", true, form);
  TControl* edit = Make("edit", true, panel);
  edit->skinned = true;
  TControl* insideEdit = Make("insideEdit", true, edit);
  TControl* label = Make("label", false, panel);
  TControl* innerPanel = Make("innerPanel", true, panel);
  TControl* deepLabel = Make("deepLabel", false, innerPanel);

  int manager = 0;
  const LPARAM managerParam = reinterpret_cast<LPARAM>(&manager);
  // The manager's address rides in LParam; each reached control must see it unchanged, with
  // command 20 and argument 1.
  BroadcastToChildren(form, MakeSkinCommand(CMD_REPAINT, 1, managerParam));

  // The skinned edit is told directly. The windowless labels are reached by walking the unskinned
  // panels and are told as well.
  for (TControl* reached : {edit, label, deepLabel}) {
    SCOPED_TRACE(reached->name);
    ASSERT_EQ(reached->received.size(), 1u);
    EXPECT_EQ(reached->received[0].command, CMD_REPAINT);
    EXPECT_EQ(reached->received[0].argument, 1);
    EXPECT_EQ(reached->received[0].lParam, managerParam);
  }
  // Unskinned containers are walked, not told; a skinned one passes the message on itself.
  for (TControl* untold : {form, panel, innerPanel, insideEdit}) {
    SCOPED_TRACE(untold->name);
    EXPECT_TRUE(untold->received.empty());
  }
}

// Each child gets its own copy of the message, and the walk ends at the first child that is being
// destroyed.
TEST_F(SkinCommandTest, BroadcastGivesEachChildItsOwnRecordAndStopsAtADyingChild) {
  TControl* form = Make("form", true);
  TControl* first = Make("first", false, form);
  TControl* second = Make("second", false, form);
  TControl* dying = Make("dying", false, form);
  dying->destroying = true;
  TControl* after = Make("after", false, form);

  // The first child answers into LParam; the second must still see the sender's value.
  BroadcastToChildren(form, MakeSkinCommand(CMD_GET_CAPTION_HEIGHT, 0, 5));
  ASSERT_EQ(first->received.size(), 1u);
  ASSERT_EQ(second->received.size(), 1u);
  EXPECT_EQ(second->received[0].lParam, 5);
  // The children after the dying one are not reached either.
  EXPECT_TRUE(dying->received.empty());
  EXPECT_TRUE(after->received.empty());
}

// Unlike AskControl, which gives a windowed control without a handle 0, a broadcast over a parent
// without a handle calls each child's WindowProc directly, even a windowed child that has no
// handle.
TEST_F(SkinCommandTest, ChildrenOfAControlWithoutAHandleAreCalledDirectly) {
  TControl* form = Make("form", true, nullptr, false);
  TControl* edit = Make("edit", true, form, false);
  TControl* label = Make("label", false, form);
  BroadcastToChildren(form, MakeSkinCommand(CMD_INVALIDATE, 0, 0));
  EXPECT_EQ(edit->Commands(), std::vector<int>{CMD_INVALIDATE});
  EXPECT_EQ(label->Commands(), std::vector<int>{CMD_INVALIDATE});
}

// The skinned edit gets the message through its window and the label through a direct call. Both
// count CMD_SKIN_NEW only when LParam carries their own manager.
TEST_F(SkinCommandTest, ManagerCommandsForAnotherManagerAreIgnored) {
  int defaultManager = 0;
  int otherManager = 0;
  TControl* form = Make("form", true);
  TControl* edit = Make("edit", true, form);
  edit->skinned = true;
  edit->manager = &defaultManager;
  TControl* label = Make("label", false, form);
  label->manager = &defaultManager;

  BroadcastToChildren(form,
                      MakeSkinCommand(CMD_SKIN_NEW, 0, reinterpret_cast<LPARAM>(&otherManager)));
  EXPECT_EQ(edit->skinNewCount, 0);
  EXPECT_EQ(label->skinNewCount, 0);
  BroadcastToChildren(form,
                      MakeSkinCommand(CMD_SKIN_NEW, 0, reinterpret_cast<LPARAM>(&defaultManager)));
  EXPECT_EQ(edit->skinNewCount, 1);
  EXPECT_EQ(label->skinNewCount, 1);

  const LPARAM other = reinterpret_cast<LPARAM>(&otherManager);
  // Only the skin new, remove and refresh commands are filtered by LParam. Commands such as
  // repaint and set manager concern every receiver whatever LParam holds.
  for (int command : {CMD_SKIN_NEW, CMD_SKIN_REMOVE, CMD_SKIN_REFRESH})
    EXPECT_FALSE(SkinCommandConcerns(command, other, &defaultManager)) << command;
  EXPECT_TRUE(SkinCommandConcerns(CMD_REPAINT, other, &defaultManager));
  EXPECT_TRUE(SkinCommandConcerns(CMD_SET_MANAGER, other, &defaultManager));
}

// nullptr components, MDI children, loading forms and forms being destroyed are skipped. An MDI
// parent also sends to its client window. providerForm is in both lists yet must receive exactly
// one command.
TEST_F(SkinCommandTest, BroadcastToFormsReachesEveryFormOnce) {
  HWND client = CreateWindowEx(0, "SkinCommandControl", "client", WS_OVERLAPPED, 0, 0, 10, 10,
                               nullptr, nullptr, nullptr, nullptr);
  TControl clientControl;
  // The client window uses the same class, so this double records what arrives there.
  SetWindowLong(client, GWL_USERDATA, reinterpret_cast<LONG_PTR>(&clientControl));

  TControl* plainForm = Make("plainForm", true);
  TControl* plainFormLabel = Make("plainFormLabel", false, plainForm);
  TControl* mdiParent = Make("mdiParent", true);
  mdiParent->mdiClient = client;
  TControl* mdiChild = Make("mdiChild", true);
  mdiChild->mdiChild = true;
  TControl* loading = Make("loading", true);
  loading->loading = true;
  TControl* dying = Make("dying", true);
  dying->destroying = true;
  TControl* providerForm = Make("providerForm", true);
  providerForm->skinned = true;
  TControl* providerFormLabel = Make("providerFormLabel", false, providerForm);

  app.components = {plainForm, nullptr, mdiParent, mdiChild, loading, dying, providerForm};
  app.providerForms = {providerForm, nullptr};

  BroadcastToForms(CMD_SKIN_REFRESH, 0, 77);

  for (TControl* reached :
       {plainForm, plainFormLabel, mdiParent, &clientControl, providerForm, providerFormLabel}) {
    SCOPED_TRACE(reached->name);
    // Each reached control has exactly one CMD_SKIN_REFRESH, carrying 77 in LParam.
    ASSERT_EQ(reached->Commands(), std::vector<int>{CMD_SKIN_REFRESH});
    EXPECT_EQ(reached->received[0].lParam, 77);
  }
  for (TControl* skipped : {mdiChild, loading, dying}) {
    SCOPED_TRACE(skipped->name);
    EXPECT_TRUE(skipped->received.empty());
  }
}

TEST_F(SkinCommandTest, BroadcastToFormsStopsWhenAFormFreesTheComponentsBelowIt) {
  TControl* first = Make("first", true);
  TControl* middle = Make("middle", true);
  TControl* last = Make("last", true);
  app.components = {first, middle, last};
  // The last form is reached first; while it handles the command the application frees the
  // other two, so the walk must end instead of reading past the shortened list.
  gApp = &app;
  // The last form's procedure is replaced so that, on any command other than CMD_IS_SKINNED, it
  // cuts the list to one entry. The unary plus turns the capture-free lambda into a function
  // pointer.
  SetWindowLong(last->handle, GWL_WNDPROC,
                reinterpret_cast<LONG_PTR>(+[](HWND, UINT msg, WPARAM wParam, LPARAM) -> LRESULT {
                  if (msg == SM_SKINCMD && SkinCommandOf(wParam) != CMD_IS_SKINNED)
                    gApp->components.resize(1);
                  return 0;
                }));
  BroadcastToForms(CMD_INVALIDATE, 0, 0);
  gApp = nullptr;
  // The list was cut and nothing past the cut was told, so first and middle record nothing.
  EXPECT_EQ(app.components.size(), 1u);
  EXPECT_TRUE(middle->received.empty());
  EXPECT_TRUE(first->received.empty());
}

}  // namespace
