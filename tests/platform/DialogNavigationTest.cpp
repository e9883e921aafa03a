// The dialog manager's keyboard over a real "#32770" dialog: Tab order, groups, the default
// button, Escape and mnemonics.
#include <gtest/gtest.h>

#include "WmFixture.h"
#include "platform/Controls/Controls.h"

namespace {

WNDPROC gDialogProc = nullptr;
std::vector<int> gCommands;

LRESULT RecordCommands(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED)
    gCommands.push_back(LOWORD(wParam));
  return CallWindowProc(gDialogProc, hwnd, msg, wParam, lParam);
}

class DialogNavigationTest : public WmTest {
 protected:
  void SetUp() override {
    WmTest::SetUp();
    gCommands.clear();
    dialog = CreateWindowEx(WS_EX_DLGMODALFRAME, "#32770", "Options",
                            WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 100, 100, 320, 240,
                            nullptr, nullptr, nullptr, nullptr);
    gDialogProc = reinterpret_cast<WNDPROC>(
        SetWindowLong(dialog, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(RecordCommands)));
    auto add = [&](const char* cls, const char* text, DWORD style, int id, int y) {
      return CreateWindowEx(0, cls, text, WS_CHILD | WS_VISIBLE | style, 10, y, 120, 20, dialog,
                            reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr,
                            nullptr);
    };
    add("static", "&Name:", 0, 90, 5);
    add("edit", "", WS_TABSTOP | WS_GROUP, 10, 25);
    add("button", "Red", BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 20, 50);
    add("button", "Green", BS_AUTORADIOBUTTON, 21, 70);
    HWND blue = add("button", "Blue", BS_AUTORADIOBUTTON, 22, 90);
    EnableWindow(blue, FALSE);
    add("button", "&Remember", BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 30, 110);
    HWND hidden = add("button", "Hidden", WS_TABSTOP | WS_GROUP, 40, 130);
    ShowWindow(hidden, SW_HIDE);
    add("button", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, IDOK, 150);
    add("button", "Cancel", BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL, 170);
    HWND off = add("button", "Off", BS_PUSHBUTTON | WS_TABSTOP, 50, 190);
    EnableWindow(off, FALSE);
    SetActiveWindow(dialog);
  }
  // The loop of a modeless dialog: everything goes through IsDialogMessage first.
  void Feed() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (!IsDialogMessage(dialog, &msg)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
    }
  }
  int FocusId() const { return GetFocus() ? GetDlgCtrlID(GetFocus()) : -1; }
  void Keys(std::initializer_list<int> keys) {
    for (int k : keys) {
      if (k == -VK_TAB) {  // Shift+Tab
        Screen().KeyDown(VK_SHIFT);
        Screen().KeyPress(VK_TAB, '\t');
        Screen().KeyUp(VK_SHIFT);
      } else {
        Screen().KeyPress(k, k == VK_TAB ? '\t' : k == VK_RETURN ? '\r' : 0);
      }
    }
    Feed();
  }
  HWND dialog = nullptr;
};

TEST_F(DialogNavigationTest, TabVisitsTheStopsInOrderAndSkipsHiddenAndDisabledOnes) {
  SetFocus(GetDlgItem(dialog, 10));
  const int forward[] = {20, 30, IDOK, IDCANCEL, 10};
  for (int id : forward) {
    Keys({VK_TAB});
    EXPECT_EQ(FocusId(), id);
  }
  Keys({-VK_TAB});
  EXPECT_EQ(FocusId(), IDCANCEL);
  // The functions agree, and start at the first stop from a control that is none.
  EXPECT_EQ(GetNextDlgTabItem(dialog, GetDlgItem(dialog, 90), FALSE), GetDlgItem(dialog, 10));
  EXPECT_EQ(GetNextDlgTabItem(dialog, GetDlgItem(dialog, 21), TRUE), GetDlgItem(dialog, 20));
  EXPECT_EQ(GetNextDlgTabItem(dialog, GetDlgItem(dialog, 21), FALSE), GetDlgItem(dialog, 30));
  EXPECT_EQ(GetNextDlgTabItem(dialog, nullptr, FALSE), GetDlgItem(dialog, 10));
  // Keys from outside the dialog are not its business.
  HWND other = Top({600, 100, 700, 200});
  MSG foreign{other, WM_KEYDOWN, VK_TAB, 0, 0, {}};
  EXPECT_FALSE(IsDialogMessage(dialog, &foreign));
}

TEST_F(DialogNavigationTest, ArrowsMoveWithinAGroupAndCheckRadioButtons) {
  SetFocus(GetDlgItem(dialog, 20));
  auto checked = [&](int id) { return SendMessage(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0); };
  Keys({VK_DOWN});
  EXPECT_EQ(FocusId(), 21);
  EXPECT_EQ(checked(21), BST_CHECKED);
  Keys({VK_DOWN});  // "Blue" is disabled: the group wraps back to "Red"
  EXPECT_EQ(FocusId(), 20);
  EXPECT_EQ(checked(20), BST_CHECKED);
  EXPECT_EQ(checked(21), 0);
  Keys({VK_UP});
  EXPECT_EQ(FocusId(), 21);
  // The edit wants its arrows: they move its caret, not the focus.
  SetFocus(GetDlgItem(dialog, 10));
  Keys({VK_DOWN, VK_RIGHT});
  EXPECT_EQ(FocusId(), 10);
}

TEST_F(DialogNavigationTest, EnterPressesTheDefaultOrFocusedButtonAndEscapeCancels) {
  struct TCase {
    const char* name;
    int focus;
    int key;
    WPARAM defaultId;
    std::vector<int> commands;
  };
  const TCase cases[] = {
      {"enter in the edit", 10, VK_RETURN, IDOK, {IDOK}},
      {"enter on a push button", IDCANCEL, VK_RETURN, IDOK, {IDCANCEL}},
      {"enter with another default", 10, VK_RETURN, IDCANCEL, {IDCANCEL}},
      {"enter for a disabled default", 10, VK_RETURN, 50, {}},
      {"escape", 10, VK_ESCAPE, IDOK, {IDCANCEL}},
  };
  for (const TCase& c : cases) {
    SendMessage(dialog, DM_SETDEFID, c.defaultId, 0);
    SetFocus(GetDlgItem(dialog, c.focus));
    gCommands.clear();
    Keys({c.key});
    EXPECT_EQ(gCommands, c.commands) << c.name;
  }
  // A multi-line edit keeps Enter when it asks for it.
  HWND memo = CreateWindowEx(0, "edit", "",
                             WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN, 150,
                             10, 100, 60, dialog, reinterpret_cast<HMENU>(60), nullptr, nullptr);
  SendMessage(dialog, DM_SETDEFID, IDOK, 0);
  SetFocus(memo);
  gCommands.clear();
  Keys({'A', VK_RETURN, 'B'});
  EXPECT_TRUE(gCommands.empty());
  EXPECT_EQ(GetWindowTextOf(memo).find("\r\n") != std::string::npos, true);
}

TEST_F(DialogNavigationTest, MnemonicsFocusTheLabelledControlOrClickTheButton) {
  SetFocus(GetDlgItem(dialog, IDOK));
  // A letter the focused button does not want: "&Remember" is focused and checked.
  Screen().KeyPress('R', 'r');
  Feed();
  EXPECT_EQ(FocusId(), 30);
  EXPECT_EQ(SendMessage(GetDlgItem(dialog, 30), BM_GETCHECK, 0, 0), BST_CHECKED);
  // Alt+N: the label passes the focus to the edit after it.
  Screen().KeyDown(VK_MENU);
  Screen().KeyPress('N', 'n');
  Screen().KeyUp(VK_MENU);
  Feed();
  EXPECT_EQ(FocusId(), 10);
  // In the edit, plain letters are text, not mnemonics.
  Screen().TypeText("rn");
  Feed();
  EXPECT_EQ(FocusId(), 10);
  EXPECT_EQ(GetWindowTextOf(GetDlgItem(dialog, 10)), "rn");
  EXPECT_EQ(SendMessage(GetDlgItem(dialog, 30), BM_GETCHECK, 0, 0), BST_CHECKED);
}

}  // namespace
