/*
 * Drives the edit, button, message box and menu controls through a simulated screen, then checks
 * text, selection, pixels and logged messages. Each test starts from a top-level form holding a
 * focused single-line edit. Screen() feeds key and mouse input, and Run queues code; both take
 * effect when messages are pumped, or inside the loop of a modal call made afterwards, such as
 * MessageBox or TrackPopupMenu. Code queued with Run can therefore inspect a box or menu while it
 * is open, and keys queued before a modal call are what close it. gHandler lets a test answer
 * messages sent to the form, and gLog holds logged messages that tests filter by window and
 * message.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "WmFixture.h"
#include "platform/Controls/Controls.h"
#include "platform/Menu.h"

namespace {

class ControlsTest : public WmTest {
 protected:
  // The form spans 100,100 to 500,400 and holds an edit with id 5. Pumping after SetFocus lets
  // every test begin with focus settled in the edit.
  void SetUp() override {
    WmTest::SetUp();
    form = Top({100, 100, 500, 400});
    edit = CreateWindowEx(WS_EX_CLIENTEDGE, "edit", "",
                          WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 10, 10, 200, 21,
                          form, reinterpret_cast<HMENU>(5), nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    SetFocus(edit);
    Pump();
  }
  std::string Text() const { return GetWindowTextOf(edit); }
  // EM_GETSEL writes the start and end of the selection through the two pointers.
  std::pair<DWORD, DWORD> Selection() const {
    DWORD a = 0, b = 0;
    SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    return {a, b};
  }
  // Counts the change notices the edit sent to the form: WM_COMMAND messages with EN_CHANGE in the
  // high word.
  int ChangeNotices() const {
    int n = 0;
    for (const TLogged& l : gLog) {
      if (l.hwnd == form && l.msg == WM_COMMAND && HIWORD(l.wParam) == EN_CHANGE)
        ++n;
    }
    return n;
  }
  HWND form = nullptr;
  HWND edit = nullptr;
};

TEST_F(ControlsTest, EditTypesNavigatesAndDeletes) {
  gLog.clear();
  Screen().TypeText("hello world");
  Pump();
  EXPECT_EQ(Text(), "hello world");
  // One change notice per typed character: 11 for "hello world".
  EXPECT_EQ(ChangeNotices(), 11);
  struct TStep {
    const char* name;
    std::function<void()> keys;
    std::string text;
    std::pair<DWORD, DWORD> selection;
  };
  // The steps share one caret. Ctrl+Right from 0 stops at 6, the start of "world"; Backspace there
  // removes the space and leaves the caret at 5; Delete then removes the "w", and " W" is inserted
  // at 5.
  const TStep steps[] = {
      {"home", [] { Screen().KeyPress(VK_HOME); }, "hello world", {0, 0}},
      {"shift+end selects all",
       [] {
         Screen().KeyDown(VK_SHIFT);
         Screen().KeyPress(VK_END);
         Screen().KeyUp(VK_SHIFT);
       },
       "hello world",
       {0, 11}},
      {"left collapses to the start", [] { Screen().KeyPress(VK_LEFT); }, "hello world", {0, 0}},
      {"ctrl+right jumps a word",
       [] {
         Screen().KeyDown(VK_CONTROL);
         Screen().KeyPress(VK_RIGHT);
         Screen().KeyUp(VK_CONTROL);
       },
       "hello world",
       {6, 6}},
      {"backspace", [] { Screen().KeyPress(VK_BACK, 8); }, "helloworld", {5, 5}},
      {"delete", [] { Screen().KeyPress(VK_DELETE); }, "helloorld", {5, 5}},
      {"typing inserts", [] { Screen().TypeText(" W"); }, "hello World", {7, 7}},
  };
  for (const TStep& s : steps) {
    // Pumping after each step processes the keys before the text and selection are read.
    s.keys();
    Pump();
    EXPECT_EQ(Text(), s.text) << s.name;
    EXPECT_EQ(Selection(), s.selection) << s.name;
  }
}

TEST_F(ControlsTest, EditClipboardUndoAndMultiByteCharacters) {
  SetWindowText(edit, "grüße");
  SendMessage(edit, EM_SETSEL, 0, -1);
  Screen().KeyDown(VK_CONTROL);
  Screen().KeyPress('C', 'c');
  Screen().KeyUp(VK_CONTROL);
  Pump();
  EXPECT_EQ(GetClipboardText(), "grüße");
  // Backspace removes a whole character, never half of one.
  Screen().KeyPress(VK_END);
  Screen().KeyPress(VK_BACK, 8);
  // "grü" remains only if each Backspace removes a whole character, however many bytes it takes.
  Screen().KeyPress(VK_BACK, 8);
  Pump();
  EXPECT_EQ(Text(), "grü");
  Screen().KeyDown(VK_CONTROL);
  Screen().KeyPress('V', 'v');
  // Ctrl+V pastes the copied text at the caret, and Ctrl+Z undoes just that paste.
  Screen().KeyPress('Z', 'z');
  Screen().KeyUp(VK_CONTROL);
  Pump();
  EXPECT_EQ(Text(), "grü");  // paste, then undone
  SendMessage(edit, EM_SETSEL, 0, -1);
  // Only the text before the line break is kept.
  SendMessage(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("one\r\ntwo"));
  EXPECT_EQ(Text(), "one");  // a single line keeps one line
  // The limit counts bytes and keeps characters whole.
  SetWindowText(edit, "");
  SendMessage(edit, EM_LIMITTEXT, 4, 0);
  // With a limit of 4 bytes, ü needs more room than the one byte left after "abc", so it is
  // dropped whole.
  SendMessage(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("abcü"));
  EXPECT_EQ(Text(), "abc");
}

TEST_F(ControlsTest, PasswordAndReadOnlyProtectTheText) {
  SendMessage(edit, EM_SETPASSWORDCHAR, '*', 0);
  SetWindowText(edit, "secret");
  SetClipboardText("before");
  SendMessage(edit, EM_SETSEL, 0, -1);
  SendMessage(edit, WM_COPY, 0, 0);
  // Cut is refused too, so neither the clipboard nor the text changes.
  SendMessage(edit, WM_CUT, 0, 0);
  EXPECT_EQ(GetClipboardText(), "before");  // a password never reaches the clipboard
  EXPECT_EQ(Text(), "secret");
  EXPECT_EQ(SendMessage(edit, EM_GETPASSWORDCHAR, 0, 0), '*');
  // A read-only edit ignores both typing and Backspace.
  SendMessage(edit, EM_SETREADONLY, TRUE, 0);
  Screen().TypeText("x");
  Screen().KeyPress(VK_BACK, 8);
  Pump();
  EXPECT_EQ(Text(), "secret");
  SendMessage(edit, EM_SETREADONLY, FALSE, 0);
  // Position 6 is the end of "secret", so the typed character is appended.
  SendMessage(edit, EM_SETSEL, 6, 6);
  Screen().TypeText("!");
  Pump();
  EXPECT_EQ(Text(), "secret!");
}

TEST_F(ControlsTest, EditColoursComeFromTheParent) {
  SetWindowText(edit, "");
  // The form answers WM_CTLCOLOREDIT with a black brush and yellow text. The brush is static, so
  // it is created once however often the edit asks.
  gHandler = [&](HWND h, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
    if (h == form && m == WM_CTLCOLOREDIT) {
      static HBRUSH brush = CreateSolidBrush(RGB(0, 0, 0));
      SetTextColor(reinterpret_cast<HDC>(w), RGB(255, 255, 0));
      return reinterpret_cast<LRESULT>(brush);
    }
    return std::nullopt;
  };
  // RDW_UPDATENOW paints before returning, so the pixels can be read without pumping.
  RedrawWindow(edit, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  TPoint p{0, 0};
  ClientToScreen(edit, &p);
  // Client starts inside the 2-pixel edge; the edge itself is the sunken frame.
  EXPECT_EQ(Pixel(p.X + 150, p.Y + 10), RGB(0, 0, 0));
  TRect wr;
  GetWindowRect(edit, &wr);
  // The window's top-left pixel belongs to the sunken frame, drawn in the button-shadow colour.
  EXPECT_EQ(Pixel(wr.Left, wr.Top), static_cast<TColor>(GetSysColor(COLOR_BTNSHADOW)));
  // Typed text shows in the parent's text colour.
  Screen().TypeText("WWWW");
  Pump();
  bool yellow = false;
  // Any yellow pixel in the top-left 60 x 15 of the client shows that the typed text used the
  // parent's colour.
  for (int x = 0; x < 60 && !yellow; ++x)
    for (int y = 0; y < 15 && !yellow; ++y)
      yellow = Pixel(p.X + x, p.Y + y) == RGB(255, 255, 0);
  EXPECT_TRUE(yellow);
}

TEST_F(ControlsTest, PushButtonReportsPressedStateAndClicks) {
  HWND button = CreateWindowEx(0, "button", "OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 50, 75,
                               23, form, reinterpret_cast<HMENU>(IDOK), nullptr, nullptr);
  TRect r;
  GetWindowRect(button, &r);
  LRESULT whilePressed = 0, afterLeaving = 0;
  Screen().ButtonDown(r.Left + 10, r.Top + 10);
  // Queued actions run in order, so each Run reads the state between pressing, leaving and
  // releasing.
  Screen().Run([&] { whilePressed = SendMessage(button, BM_GETSTATE, 0, 0); });
  Screen().MouseMove(r.Left - 20, r.Top + 10);
  Screen().Run([&] { afterLeaving = SendMessage(button, BM_GETSTATE, 0, 0); });
  Screen().ButtonUp(r.Left - 20, r.Top + 10);
  gLog.clear();
  Pump();
  EXPECT_TRUE(whilePressed & BST_PUSHED);
  EXPECT_TRUE(whilePressed & BST_FOCUS);
  EXPECT_FALSE(afterLeaving & BST_PUSHED);
  auto clicked = [&] {
    int n = 0;
    for (const TLogged& l : gLog)
      n += l.hwnd == form && l.msg == WM_COMMAND && LOWORD(l.wParam) == IDOK;
    return n;
  };
  EXPECT_EQ(clicked(), 0);  // released outside: no click
  Screen().Click(r.Left + 10, r.Top + 10);
  // A click inside the button and a space key each count as one click, two in all.
  Screen().KeyPress(VK_SPACE, ' ');
  Pump();
  EXPECT_EQ(clicked(), 2);
  // Owner-drawn: the parent draws it.
  SetWindowLong(button, GWL_STYLE, (GetWindowLong(button, GWL_STYLE) & ~0xF) | BS_OWNERDRAW);
  gLog.clear();
  RedrawWindow(button, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_TRUE(Received(form, WM_DRAWITEM));
}

TEST_F(ControlsTest, MessageBoxIsAModalDialogOfStandardChildren) {
  std::string className, iconClass;
  std::vector<std::string> buttons;
  bool ownerEnabled = true;
  HWND box = nullptr;
  TColor iconPixel = 0;
  // Runs while the box is open, reading its class, its buttons, its icon and whether the owner
  // form is disabled.
  Screen().Run([&] {
    box = GetActiveWindow();
    className = GetClassNameOf(box);
    ownerEnabled = IsWindowEnabled(form);
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      if (GetClassNameOf(c) == "button")
        buttons.push_back(GetWindowTextOf(c));
      if (GetClassNameOf(c) == "static" && (GetWindowLong(c, GWL_STYLE) & 0x1F) == SS_ICON) {
        iconClass = "icon";
        TRect r;
        GetWindowRect(c, &r);
        // Takes a pixel inside the icon, which must differ from the button face colour.
        iconPixel = Pixel(r.Left + 16, r.Top + 28);
      }
    }
  });
  Screen().KeyPress(VK_TAB);     // focus moves to "Cancel"
  Screen().KeyPress(VK_RETURN);  // and Enter presses it
  const int result = MessageBox(form, "Really?", "Warning", MB_OKCANCEL | MB_ICONWARNING);
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(className, "#32770");
  EXPECT_EQ(buttons, (std::vector<std::string>{"OK", "Cancel"}));
  EXPECT_EQ(iconClass, "icon");
  EXPECT_NE(iconPixel, static_cast<TColor>(GetSysColor(COLOR_BTNFACE)));
  // While the box was open its owner was disabled; afterwards the box is gone and the owner is
  // enabled and active again.
  EXPECT_FALSE(ownerEnabled);
  EXPECT_FALSE(IsWindow(box));
  EXPECT_TRUE(IsWindowEnabled(form));
  EXPECT_EQ(GetActiveWindow(), form);

  // Yes / No has nothing that cancels: the close box is grayed and does nothing.
  bool closeStayed = false;
  // Queued before the Yes/No box opens. The close command is sent from inside and must leave the
  // box open; Tab and Enter then choose No.
  Screen().Run([&] {
    HWND yesNo = GetActiveWindow();
    SendMessage(yesNo, WM_SYSCOMMAND, SC_CLOSE, 0);
    closeStayed = IsWindow(yesNo) != 0;
    EXPECT_TRUE(
        GetMenuState(GetSystemMenu(yesNo, FALSE), static_cast<UINT>(SC_CLOSE), MF_BYCOMMAND) &
        MF_GRAYED);
    Screen().KeyPress(VK_TAB);
    Screen().KeyPress(VK_RETURN);
  });
  EXPECT_EQ(MessageBox(form, "Install?", "Confirm", MB_YESNO), IDNO);
  EXPECT_TRUE(closeStayed);

  // A nested modal loop: a second box opened from inside the first.
  int inner = 0;
  // Both keys are queued before the inner box opens, so its loop takes Enter first and returns
  // IDOK. The leftover Escape then reaches the outer box, which has Cancel and so returns
  // IDCANCEL.
  Screen().Run([&] {
    Screen().KeyPress(VK_RETURN);  // answers the inner box
    Screen().KeyPress(VK_ESCAPE);  // then the outer one
    inner = MessageBox(GetActiveWindow(), "Inner", "Information", MB_OK);
  });
  EXPECT_EQ(MessageBox(form, "Outer", "Error", MB_YESNOCANCEL), IDCANCEL);
  EXPECT_EQ(inner, IDOK);
}

TEST_F(ControlsTest, PopupMenuMeasuresDrawsOwnerItemsAndReportsItemRects) {
  HMENU menu = CreatePopupMenu();
  AppendMenu(menu, MF_STRING, 101, "&First");
  // The owner-drawn item carries 77 as item data instead of text; the handler checks that this
  // value arrives in WM_MEASUREITEM.
  AppendMenu(menu, MF_OWNERDRAW, 102, reinterpret_cast<const char*>(std::uintptr_t{77}));
  AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenu(menu, MF_STRING | MF_GRAYED, 103, "Disabled");
  AppendMenu(menu, MF_STRING, 104, "Last\tAlt+F4");
  std::string windowClass;
  TRect item1{}, item4{};
  bool drawnOnMenuDC = false;
  // Sizes the owner-drawn item at 120 x 30 and records whether it was drawn on a DC of the menu
  // window.
  gHandler = [&](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    if (m == WM_MEASUREITEM) {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
      EXPECT_EQ(mis->CtlType, ODT_MENU);
      EXPECT_EQ(mis->itemData, 77u);
      mis->itemWidth = 120;
      mis->itemHeight = 30;
      return 1;
    }
    if (m == WM_DRAWITEM) {
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(l);
      drawnOnMenuDC = GetClassNameOf(WindowFromDC(dis->hDC)) == "#32768" && dis->itemID == 102;
      return 1;
    }
    return std::nullopt;
  };
  Screen().Run([&] {
    // (205, 205) lies just inside the menu opened at (200, 200).
    HWND w = WindowFromPoint({205, 205});
    windowClass = GetClassNameOf(w);
    // Item positions count the separator: 1 is the owner-drawn item, 3 the disabled one and 4
    // "Last".
    GetMenuItemRect(nullptr, menu, 1, &item1);
    GetMenuItemRect(nullptr, menu, 4, &item4);
  });
  // Clicking the disabled item does nothing; the last item ends the menu.
  Screen().Run([&] {
    TRect disabled;
    GetMenuItemRect(nullptr, menu, 3, &disabled);
    Screen().Click(disabled.Left + 5, disabled.Top + 5);
    Screen().Click(item4.Left + 5, item4.Top + 5);
  });
  // TPM_RETURNCMD makes the chosen command id the return value.
  const BOOL chosen = TrackPopupMenu(menu, TPM_RETURNCMD, 200, 200, 0, form, nullptr);
  EXPECT_EQ(chosen, 104);
  EXPECT_EQ(windowClass, "#32768");
  // The measured width is a minimum, but the height must be exactly 30.
  EXPECT_GE(item1.Width(), 120);
  EXPECT_EQ(item1.Height(), 30);
  EXPECT_TRUE(drawnOnMenuDC);
  EXPECT_FALSE(GetMenuItemRect(nullptr, menu, 1, &item1));  // closed menus have no rectangles
  // Escape dismisses; a posted message reaches its window while the menu is open.
  bool posted = false;
  gHandler = [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == 48307)
      posted = true;
    return std::nullopt;
  };
  Screen().Run([&] { PostMessage(form, 48307, 0, 0); });
  Screen().Run([&] { Screen().KeyPress(VK_ESCAPE); });
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 200, 200, 0, form, nullptr), 0);
  EXPECT_TRUE(posted);
  DestroyMenu(menu);
  EXPECT_FALSE(IsMenu(menu));
}

TEST_F(ControlsTest, MultiLineEditKeepsCrLfLinesAndAnswersTheLineMessages) {
  HWND memo = CreateWindowEx(WS_EX_CLIENTEDGE, "edit", "",
                             WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE, 10, 40,
                             200, 64, form, reinterpret_cast<HMENU>(6), nullptr, nullptr);
  ASSERT_NE(memo, nullptr);
  // Every kind of line break is stored as CR LF.
  SetWindowText(memo, "one\ntwo\r\nthree\rfour");
  EXPECT_EQ(GetWindowTextOf(memo), "one\r\ntwo\r\nthree\r\nfour");
  EXPECT_EQ(SendMessage(memo, EM_GETLINECOUNT, 0, 0), 4);
  struct TCase {
    UINT msg;
    WPARAM wParam;
    LRESULT result;
  };
  const TCase cases[] = {
      {EM_LINEINDEX, 0, 0},     {EM_LINEINDEX, 1, 5},     {EM_LINEINDEX, 3, 17},
      {EM_LINEINDEX, 4, -1},    {EM_LINEFROMCHAR, 11, 2}, {EM_LINEFROMCHAR, 15, 2},
      {EM_LINEFROMCHAR, 17, 3}, {EM_LINELENGTH, 10, 5},   {EM_LINELENGTH, 21, 4},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(SendMessage(memo, c.msg, c.wParam, 0), c.result)
        << std::hex << c.msg << " " << c.wParam;
  }
  char line[16] = {};
  const WORD room = 4;  // the buffer says how much it takes: the line is cut there
  // EM_GETLINE reads the buffer's capacity from its first word, copies 4 bytes of "three" and
  // returns that count.
  std::memcpy(line, &room, sizeof room);
  EXPECT_EQ(SendMessage(memo, EM_GETLINE, 2, reinterpret_cast<LPARAM>(line)), 4);
  EXPECT_EQ(std::string(line, 4), "thre");
  // The second line is drawn under the first.
  Pump();
  TPoint origin{0, 0};
  ClientToScreen(memo, &origin);
  const int lh = 13;  // at least this much: the 8-point font's line is taller
  int ink = 0;
  // Scans the band of the second text line, below the first line's 13 pixels plus a margin,
  // counting non-white pixels.
  for (int y = origin.Y + lh + 3; y < origin.Y + 2 * lh; ++y) {
    for (int x = origin.X + 2; x < origin.X + 30; ++x)
      ink += Pixel(x, y) != RGB(255, 255, 255);
  }
  EXPECT_GT(ink, 5);

  // Typing: Enter starts a line; Backspace at a line start joins two lines.
  SetFocus(memo);
  // Position 21 is the end of the text, so Enter adds a CR LF and "five" follows it.
  SendMessage(memo, EM_SETSEL, 21, 21);
  Screen().KeyPress(VK_RETURN, '\r');
  Screen().TypeText("five");
  Pump();
  EXPECT_EQ(GetWindowTextOf(memo), "one\r\ntwo\r\nthree\r\nfour\r\nfive");
  // Position 5 is the start of "two", and Backspace removes the whole CR LF before it.
  SendMessage(memo, EM_SETSEL, 5, 5);
  Screen().KeyPress(VK_BACK, 8);
  Pump();
  EXPECT_EQ(GetWindowTextOf(memo), "onetwo\r\nthree\r\nfour\r\nfive");
  // Left at a line start steps over the whole break.
  SendMessage(memo, EM_SETSEL, 8, 8);
  Screen().KeyPress(VK_LEFT);
  Pump();
  DWORD a = 0, b = 0;
  SendMessage(memo, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  EXPECT_EQ(a, 6u);

  // Up and Down keep the column across a shorter line.
  SetWindowText(memo, "abcdef\r\nab\r\nabcdef");
  SendMessage(memo, EM_SETSEL, 5, 5);
  // Lines start at 0, 8 and 12. From column 5, Down clamps to the end of "ab" at 10, and the next
  // Down returns to column 5 at 17; Up mirrors this. End from 5 gives 6, Down from column 6 again
  // clamps to 10, and Home goes to 8.
  const std::pair<int, DWORD> moves[] = {{VK_DOWN, 10}, {VK_DOWN, 17}, {VK_UP, 10}, {VK_UP, 5},
                                         {VK_END, 6},   {VK_DOWN, 10}, {VK_HOME, 8}};
  for (const auto& [key, caret] : moves) {
    Screen().KeyPress(key);
    Pump();
    SendMessage(memo, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    EXPECT_EQ(b, caret) << key;
  }

  // Scrolling follows the caret and the scroll bar follows the first visible line.
  std::string many;
  for (int i = 0; i < 20; ++i)
    many += "line " + std::to_string(i) + "\r\n";
  many += "last";
  SetWindowText(memo, many.c_str());
  const int visible = 64 / 13 - 1;  // at most this many whole lines fit; fewer with the edges
  Screen().KeyDown(VK_CONTROL);
  Screen().KeyPress(VK_END);
  Screen().KeyUp(VK_CONTROL);
  Pump();
  const auto first = SendMessage(memo, EM_GETFIRSTVISIBLELINE, 0, 0);
  // After Ctrl+End the last line, index 20, must be visible, so the first visible line lies
  // between 20 - 3 = 17 and 20.
  EXPECT_GE(first, 20 - visible);
  EXPECT_LE(first, 20);
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(memo, SB_VERT, &si));
  EXPECT_EQ(si.nPos, first);
  // nMax is the index of the last line, 20.
  EXPECT_EQ(si.nMax, 20);
  SendMessage(memo, WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(SendMessage(memo, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  SendMessage(memo, WM_VSCROLL, SB_PAGEDOWN, 0);
  // Page Down from the top moves exactly one page of nPage lines.
  EXPECT_EQ(SendMessage(memo, EM_GETFIRSTVISIBLELINE, 0, 0), static_cast<LRESULT>(si.nPage));
  // EM_SCROLL answers with the lines moved, -1, in the low word and 1 in the high word.
  EXPECT_EQ(SendMessage(memo, EM_SCROLL, SB_LINEUP, 0), MAKELONG(static_cast<WORD>(-1), 1));

  // In a dialog, Enter belongs to the default button unless the edit wants it.
  MSG enter{memo, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
  // Without ES_WANTRETURN the edit does not claim Enter, which leaves Enter to the dialog's
  // default button.
  EXPECT_FALSE(SendMessage(memo, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(&enter)) &
               DLGC_WANTALLKEYS);
  SetWindowLong(memo, GWL_STYLE, GetWindowLong(memo, GWL_STYLE) | ES_WANTRETURN);
  EXPECT_TRUE(SendMessage(memo, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(&enter)) &
              DLGC_WANTALLKEYS);
  // A single-line edit still keeps one line.
  SendMessage(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("a\r\nb"));
  EXPECT_EQ(Text(), "a");
}

TEST_F(ControlsTest, SystemMenuOpensWithAltSpaceAndCarriesOutTheCommand) {
  TRect before;
  GetWindowRect(form, &before);
  bool sawWindowMenu = false;
  gHandler = [&](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    // A non-zero high word marks the popup as the window menu.
    if (m == WM_INITMENUPOPUP && HIWORD(l))
      sawWindowMenu = true;
    return std::nullopt;
  };
  Screen().KeyDown(VK_MENU);
  Screen().KeyPress(VK_SPACE, ' ');
  Screen().KeyUp(VK_MENU);
  // Minimize is the fourth item (Restore is grayed but still an item).
  Screen().Run([&] {
    HMENU sys = GetSystemMenu(form, FALSE);
    TRect r;
    ASSERT_TRUE(GetMenuItemRect(form, sys, 3, &r));
    Screen().Click(r.Left + 5, r.Top + 5);
    Screen().KeyPress(VK_ESCAPE);  // the grayed item left the menu open
  });
  Pump();
  EXPECT_TRUE(sawWindowMenu);
  EXPECT_FALSE(IsIconic(form));  // the form has no minimize box: the item is grayed
  // Close is always there.
  Screen().KeyDown(VK_MENU);
  Screen().KeyPress(VK_SPACE, ' ');
  Screen().KeyUp(VK_MENU);
  Screen().Run([&] {
    HMENU sys = GetSystemMenu(form, FALSE);
    TRect r;
    // Item 6 is Close; choosing it destroys the form.
    ASSERT_TRUE(GetMenuItemRect(form, sys, 6, &r));
    Screen().Click(r.Left + 5, r.Top + 5);
  });
  Pump();
  EXPECT_FALSE(IsWindow(form));
}

}  // namespace

namespace {

// These are globals because the hook procedure is a plain function that needs the hook handle to
// pass calls on.
std::vector<std::string> gCreatedClasses;
HHOOK gCreationHook;
// For HCBT_CREATEWND, wParam is the window being created. Its class is recorded before the call is
// passed down the chain.
LRESULT RecordCreation(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND)
    gCreatedClasses.push_back(GetClassNameOf(reinterpret_cast<HWND>(wParam)));
  return CallNextHookEx(gCreationHook, code, wParam, lParam);
}

// The system's own windows are created through the thread's hook, so a hook can attach to
// them before they show: the message box and its children, and the popup menu window.
TEST_F(ControlsTest, SystemWindowsAreCreatedThroughTheHook) {
  gCreatedClasses.clear();
  gCreationHook = SetWindowsHookEx(WH_CBT, RecordCreation, nullptr, 0);
  // Enter is queued so the box closes at once through its OK button.
  Screen().KeyPress(VK_RETURN);
  MessageBox(form, "Done", "Information", MB_OK | MB_ICONINFORMATION);
  // The dialog window comes first, then its two static children and the button.
  EXPECT_EQ(gCreatedClasses, (std::vector<std::string>{"#32770", "static", "static", "button"}));
  gCreatedClasses.clear();
  HMENU menu = CreatePopupMenu();
  AppendMenu(menu, MF_STRING, 1, "Item");
  // Escape closes the menu so that TrackPopupMenu returns.
  Screen().Run([] { Screen().KeyPress(VK_ESCAPE); });
  TrackPopupMenu(menu, TPM_RETURNCMD, 10, 10, 0, form, nullptr);
  EXPECT_EQ(gCreatedClasses, (std::vector<std::string>{"#32768"}));
  // The hook is removed before the test ends so later windows are not recorded.
  UnhookWindowsHookEx(gCreationHook);
  DestroyMenu(menu);
}

}  // namespace
