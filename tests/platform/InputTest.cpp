#include <gtest/gtest.h>

#include "WmFixture.h"

namespace {

struct TClick {
  HWND hwnd;
  UINT msg;
  TPoint point;
};

std::vector<TClick> Clicks() {
  std::vector<TClick> out;
  for (const TLogged& l : gLog) {
    if (l.msg == WM_LBUTTONDOWN || l.msg == WM_LBUTTONUP || l.msg == WM_NCLBUTTONDOWN ||
        l.msg == WM_LBUTTONDBLCLK)
      out.push_back({l.hwnd, l.msg, {GET_X_LPARAM(l.lParam), GET_Y_LPARAM(l.lParam)}});
  }
  return out;
}

TEST_F(WmTest, ClickGoesToTheDeepestChildInClientCoordinates) {
  HWND top = Top({100, 100, 400, 300}, WS_POPUP | WS_VISIBLE);
  HWND panel = Child(top, {10, 10, 210, 110});
  HWND button = Child(panel, {20, 20, 70, 45});
  Pump();
  gLog.clear();
  Screen().Click(100 + 10 + 20 + 5, 100 + 10 + 20 + 6);
  Pump();
  const auto clicks = Clicks();
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_EQ(clicks[0].hwnd, button);
  EXPECT_EQ(clicks[0].msg, WM_LBUTTONDOWN);
  EXPECT_EQ(clicks[0].point, (TPoint{5, 6}));
  EXPECT_EQ(clicks[1].msg, WM_LBUTTONUP);
  TPoint cursor;
  GetCursorPos(&cursor);
  EXPECT_EQ(cursor, (TPoint{135, 136}));
}

TEST_F(WmTest, RegionHoleAndTransparentHitPassTheClickBelow) {
  HWND lower = Top({0, 0, 300, 300}, WS_POPUP | WS_VISIBLE);
  HWND upper = Top({0, 0, 300, 300}, WS_POPUP | WS_VISIBLE);
  HWND button = Child(upper, {50, 50, 150, 100});
  // A round button: its corners are holes that belong to its parent.
  SetWindowRgn(button, CreateEllipticRgn(0, 0, 100, 50), TRUE);
  struct TCase {
    const char* name;
    TPoint at;
    HWND expected;
  };
  const TCase cases[] = {{"inside the ellipse", {100, 75}, button},
                         {"corner hole of the child", {51, 51}, upper},
                         {"plain parent area", {10, 10}, upper}};
  for (const TCase& c : cases) {
    gLog.clear();
    Screen().Click(c.at.X, c.at.Y);
    Pump();
    const auto clicks = Clicks();
    ASSERT_FALSE(clicks.empty()) << c.name;
    EXPECT_EQ(clicks[0].hwnd, c.expected) << c.name;
  }
  // A top-level window whose hit test answers HTTRANSPARENT lets the click through.
  gHandler = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (h == upper && m == WM_NCHITTEST)
      return HTTRANSPARENT;
    return std::nullopt;
  };
  gLog.clear();
  Screen().Click(10, 10);
  Pump();
  auto clicks = Clicks();
  ASSERT_FALSE(clicks.empty());
  EXPECT_EQ(clicks[0].hwnd, lower);
  EXPECT_EQ(WindowFromPoint({10, 10}), lower);
  SetActiveWindow(upper);  // the click brought `lower` forward
  // And a region hole in a top-level window does the same.
  gHandler = nullptr;
  SetWindowRgn(upper, CreateRectRgn(0, 0, 100, 100), TRUE);
  gLog.clear();
  Screen().Click(200, 200);
  Pump();
  clicks = Clicks();
  ASSERT_FALSE(clicks.empty());
  EXPECT_EQ(clicks[0].hwnd, lower);
  SetActiveWindow(upper);
  // A null region gives the whole rectangle back.
  SetWindowRgn(upper, nullptr, TRUE);
  EXPECT_EQ(WindowFromPoint({200, 200}), upper);
}

TEST_F(WmTest, CaptureRoutesMouseMessagesOutsideAsClientMessages) {
  HWND a = Top({0, 0, 100, 100}, WS_POPUP | WS_VISIBLE);
  HWND b = Top({200, 0, 300, 100}, WS_POPUP | WS_VISIBLE);
  gHandler = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (h == a && m == WM_NCLBUTTONDOWN) {
      SetCapture(a);  // a drag started in the frame, handled by the window itself
      return 0;
    }
    if (h == a && m == WM_NCHITTEST)
      return HTCAPTION;
    return std::nullopt;
  };
  gLog.clear();
  Screen().ButtonDown(50, 50);
  Screen().MouseMove(250, 50);
  Screen().ButtonUp(250, 50);
  Pump();
  const auto clicks = Clicks();
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_EQ(clicks[0].msg, WM_NCLBUTTONDOWN);
  EXPECT_EQ(clicks[1].hwnd, a);  // over b, yet to a
  EXPECT_EQ(clicks[1].msg, WM_LBUTTONUP);
  EXPECT_EQ(clicks[1].point, (TPoint{250, 50}));
  EXPECT_FALSE(Received(b, WM_MOUSEMOVE));
  // Taking the capture away tells the old owner.
  gLog.clear();
  SetCapture(b);
  EXPECT_TRUE(Received(a, WM_CAPTURECHANGED));
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WmTest, MouseLeaveIsReportedWhenTheCursorGoesElsewhere) {
  HWND top = Top({0, 0, 300, 200}, WS_POPUP | WS_VISIBLE);
  HWND left = Child(top, {0, 0, 100, 100});
  HWND right = Child(top, {150, 0, 250, 100});
  gHandler = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_MOUSEMOVE) {
      TRACKMOUSEEVENT t;
      t.dwFlags = TME_LEAVE;
      t.hwndTrack = h;
      TrackMouseEvent(&t);
    }
    return std::nullopt;
  };
  Screen().MouseMove(10, 10);
  Pump();
  gLog.clear();
  Screen().MouseMove(20, 20);  // still inside
  Pump();
  EXPECT_FALSE(Received(left, WM_MOUSELEAVE));
  Screen().MouseMove(200, 50);
  Pump();
  EXPECT_TRUE(Received(left, WM_MOUSELEAVE));
  EXPECT_FALSE(Received(right, WM_MOUSELEAVE));
  // The leave comes before the move in the new window.
  const auto msgs = MessagesOf();
  const auto leave = std::find(msgs.begin(), msgs.end(), static_cast<UINT>(WM_MOUSELEAVE));
  EXPECT_EQ(std::count(leave, msgs.end(), static_cast<UINT>(WM_MOUSEMOVE)),
            1);  // the one in `right`
  // Asking while the cursor is elsewhere answers at once.
  gLog.clear();
  TRACKMOUSEEVENT t;
  t.dwFlags = TME_LEAVE;
  t.hwndTrack = left;
  TrackMouseEvent(&t);
  Pump();
  EXPECT_TRUE(Received(left, WM_MOUSELEAVE));
}

TEST_F(WmTest, KeysGoToTheFocusAndTranslateToCharacters) {
  HWND top = Top({0, 0, 100, 100});
  HWND child = Child(top, {0, 0, 50, 50});
  SetFocus(child);
  gLog.clear();
  Screen().TypeText("aB");
  Pump();
  std::string typed;
  bool shiftSeen = false;
  for (const TLogged& l : gLog) {
    if (l.msg == WM_CHAR) {
      EXPECT_EQ(l.hwnd, child);
      typed += static_cast<char>(l.wParam);
    }
    if (l.msg == WM_KEYDOWN && l.wParam == static_cast<WPARAM>(VK_SHIFT))
      shiftSeen = true;
  }
  EXPECT_EQ(typed, "aB");
  EXPECT_TRUE(shiftSeen);
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);  // released again
  // Characters that an input step posts (an input method's committed text, here the two bytes
  // of a UTF-8 character) keep their place before a key typed after them.
  gLog.clear();
  Screen().Run([child] {
    PostMessage(child, WM_CHAR, 0xC3, 1);
    PostMessage(child, WM_CHAR, 0xA4, 1);
  });
  Screen().KeyPress('X', 'x');
  Pump();
  typed.clear();
  for (const TLogged& l : gLog)
    if (l.msg == WM_CHAR)
      typed += static_cast<char>(l.wParam);
  EXPECT_EQ(typed, "\xC3\xA4x");
  // Alt+Space reaches the top-level window as SC_KEYMENU with a space, also without WS_SYSMENU.
  SetWindowLong(top, GWL_STYLE, GetWindowLong(top, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_SYSMENU));
  gLog.clear();
  Screen().KeyDown(VK_MENU);
  Screen().KeyPress(VK_SPACE, ' ');
  Screen().KeyUp(VK_MENU);
  Pump();
  bool keyMenu = false;
  for (const TLogged& l : gLog) {
    if (l.hwnd == top && l.msg == WM_SYSCOMMAND && (l.wParam & 0xFFF0) == SC_KEYMENU &&
        LOWORD(l.lParam) == ' ')
      keyMenu = true;
  }
  EXPECT_TRUE(keyMenu);
}

TEST_F(WmTest, DoubleClicksNeedTheClassStyleAndStayInPlace) {
  HWND top = Top({0, 0, 200, 200}, WS_POPUP | WS_VISIBLE);
  gLog.clear();
  Screen().DoubleClick(20, 20);
  Pump();
  auto clicks = Clicks();
  ASSERT_EQ(clicks.size(), 4u);
  EXPECT_EQ(clicks[2].msg, WM_LBUTTONDBLCLK);
  // Far apart: two single clicks.
  gLog.clear();
  Screen().Click(20, 20);
  Screen().Click(80, 80);
  Pump();
  clicks = Clicks();
  ASSERT_EQ(clicks.size(), 4u);
  EXPECT_EQ(clicks[2].msg, WM_LBUTTONDOWN);
  (void)top;
}

TEST_F(WmTest, ClickOnAnInactiveWindowActivatesItAndDisabledWindowsGetNothing) {
  HWND a = Top({0, 0, 100, 100});
  HWND b = Top({200, 0, 300, 100});
  ASSERT_EQ(GetActiveWindow(), b);
  gLog.clear();
  Screen().Click(50, 50);
  Pump();
  EXPECT_EQ(GetActiveWindow(), a);
  bool clickActive = false;
  for (const TLogged& l : gLog) {
    if (l.hwnd == a && l.msg == WM_ACTIVATE && LOWORD(l.wParam) == WA_CLICKACTIVE)
      clickActive = true;
  }
  EXPECT_TRUE(clickActive);
  EnableWindow(b, FALSE);
  gLog.clear();
  Screen().Click(250, 50);
  Pump();
  EXPECT_TRUE(Clicks().empty());
  EXPECT_EQ(GetActiveWindow(), a);
}

TEST_F(WmTest, SwitchingToAnotherProgramAndBackTellsEveryWindowAndRestoresActivation) {
  HWND a = Top({0, 0, 100, 100});
  HWND edit = Child(a, {0, 0, 50, 20});
  HWND b = Top({200, 0, 300, 100});
  SetActiveWindow(a);
  SetFocus(edit);
  // Activation between two windows of the program is no program switch.
  gLog.clear();
  SetActiveWindow(b);
  SetActiveWindow(a);
  SetFocus(edit);
  EXPECT_FALSE(Received(a, WM_ACTIVATEAPP));
  EXPECT_FALSE(Received(b, WM_ACTIVATEAPP));

  auto activateApp = [](HWND h) {
    std::vector<WPARAM> flags;
    for (const TLogged& l : gLog) {
      if (l.hwnd == h && l.msg == WM_ACTIVATEAPP)
        flags.push_back(l.wParam);
    }
    return flags;
  };
  gLog.clear();
  Screen().SwitchToOtherProgram();
  Pump();
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(activateApp(a), std::vector<WPARAM>{0});
  EXPECT_EQ(activateApp(b), std::vector<WPARAM>{0});  // inactive windows hear it too
  EXPECT_EQ(Only(MessagesOf(a), {WM_ACTIVATE, WM_ACTIVATEAPP}),
            (std::vector<UINT>{WM_ACTIVATE, WM_ACTIVATEAPP}));
  EXPECT_TRUE(Received(edit, WM_KILLFOCUS));

  gLog.clear();
  Screen().ReturnFromOtherProgram();
  Pump();
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_EQ(activateApp(a), std::vector<WPARAM>{1});
  EXPECT_EQ(activateApp(b), std::vector<WPARAM>{1});
  // The program hears it is active before its window hears it is activated.
  EXPECT_EQ(Only(MessagesOf(a), {WM_ACTIVATE, WM_ACTIVATEAPP, WM_NCACTIVATE}),
            (std::vector<UINT>{WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE}));

  // Away again, the user comes back by clicking the other window.
  Screen().SwitchToOtherProgram();
  Pump();
  gLog.clear();
  Screen().Click(250, 50);
  Pump();
  EXPECT_EQ(GetActiveWindow(), b);
  EXPECT_EQ(activateApp(a), std::vector<WPARAM>{1});
  // Closing the last window hands activation to another program.
  DestroyWindow(a);
  gLog.clear();
  DestroyWindow(b);
  EXPECT_EQ(GetActiveWindow(), nullptr);
  Screen().ReturnFromOtherProgram();  // nothing left to return to
  Pump();
  EXPECT_EQ(GetActiveWindow(), nullptr);
}

}  // namespace
