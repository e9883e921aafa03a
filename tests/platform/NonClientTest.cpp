/*
 * Exercises the emulated window manager's non-client behaviour: the frame layout that
 * ComputeFrameLayout derives from style and extended style, default WM_NCHITTEST answers, the
 * modal move and size loops driven by mouse or keyboard, system commands, frame painting,
 * WM_GETMINMAXINFO limits, monitor queries and scroll-arrow auto-repeat. Each test builds windows
 * with the WmTest fixture's Top and Child, feeds input through Screen(), and lets Pump deliver it.
 * gHandler sees messages first: returning std::nullopt leaves a message to the default handling,
 * while a returned value is used in its place. gLog is cleared just before the step under test, so
 * Received checks only what that step sent.
 */
#include <gtest/gtest.h>

#include <functional>

#include "WmFixture.h"
#include "platform/NonClient.h"

namespace {

// The expected rects follow from the metrics checked further down. A dialog frame of 3 and a
// caption of 19 put the client top at 3 + 19 = 22, and a sizeable frame of 4 gives 4 + 19 = 23.
// The tool window's top of 19 leaves a 16-pixel caption. Each scroll bar takes 16, so both bars
// leave 300 - 16 = 284 by 200 - 16 = 184.
TEST_F(WmTest, ClientAreaFollowsStyleAndMetricsAlone) {
  struct TCase {
    const char* name;
    DWORD style;
    DWORD exStyle;
    TRect client;  // window coordinates for a 300 x 200 window
  };
  const TCase cases[] = {
      {"popup", WS_POPUP, 0, {0, 0, 300, 200}},
      {"single border + caption", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 0, {3, 22, 297, 197}},
      {"sizeable", WS_OVERLAPPEDWINDOW, 0, {4, 23, 296, 196}},
      {"tool window", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW, {3, 19, 297, 197}},
      {"thin border", WS_POPUP | WS_BORDER, 0, {1, 1, 299, 199}},
      {"client edge", WS_CHILD, WS_EX_CLIENTEDGE, {2, 2, 298, 198}},
      {"static edge", WS_CHILD, WS_EX_STATICEDGE, {1, 1, 299, 199}},
      {"both scroll bars", WS_CHILD | WS_HSCROLL | WS_VSCROLL, 0, {0, 0, 284, 184}},
      {"left scroll bar", WS_CHILD | WS_VSCROLL, WS_EX_LEFTSCROLLBAR, {16, 0, 300, 200}},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(ComputeFrameLayout(c.style, c.exStyle, 300, 200).client, c.client) << c.name;
  }
  // The real window agrees: window rect minus client rect is frames plus caption.
  HWND h =
      Top({0, 0, 708, 479}, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE);
  // The 708 x 479 window loses 3 on each side, 3 at the bottom and 22 (frame plus caption) at the
  // top. That leaves 708 - 6 = 702 by 479 - 25 = 454, with the client origin at screen (3, 22).
  TRect c;
  GetClientRect(h, &c);
  EXPECT_EQ(c, (TRect{0, 0, 702, 454}));
  TPoint origin{0, 0};
  ClientToScreen(h, &origin);
  EXPECT_EQ(origin, (TPoint{3, 22}));
  EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 19);
  EXPECT_EQ(GetSystemMetrics(SM_CXFRAME), 4);
  EXPECT_EQ(GetSystemMetrics(SM_CXDLGFRAME), 3);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  NONCLIENTMETRICS ncm;
  ASSERT_TRUE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, 0, &ncm, 0));
  EXPECT_EQ(ncm.lfCaptionFont.lfHeight, -11);
  EXPECT_EQ(ncm.lfCaptionFont.lfWeight, FW_BOLD);
  EXPECT_EQ(ncm.lfMessageFont.lfWeight, FW_NORMAL);
  // Setting cbSize to 500, which is not the structure's size, makes the same query fail.
  ncm.cbSize = 500;
  EXPECT_FALSE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, 0, &ncm, 0));
}

TEST_F(WmTest, DefaultHitTestGivesCaptionBordersAndButtonsWithOrWithoutSystemMenu) {
  HWND h = Top({100, 100, 400, 300}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  // l holds the frame parts in window coordinates for the same 300 x 200 sizeable window, so the
  // button cases follow whatever positions the layout computes.
  const TFrameLayout l = ComputeFrameLayout(WS_OVERLAPPEDWINDOW, 0, 300, 200);
  // WM_NCHITTEST takes screen coordinates, so hit adds the window origin (100, 100) to a point
  // given relative to the window.
  auto hit = [&](int x, int y) {
    return SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(100 + x, 100 + y));
  };
  struct TCase {
    const char* name;
    TPoint at;
    LRESULT code;
  };
  // With a 4-pixel sizeable frame, x = 1 and x = 298 fall on the left and right borders of the
  // 300-pixel window. y = 12 lies in the caption band from 4 to 23, points in the border near two
  // edges give the corner codes, and (-5, 50) is outside the window.
  const TCase cases[] = {
      {"client", {150, 100}, HTCLIENT},
      {"caption", {150, 12}, HTCAPTION},
      {"icon", {l.icon.Left + 3, l.icon.Top + 3}, HTSYSMENU},
      {"close", {l.close.Left + 3, l.close.Top + 3}, HTCLOSE},
      {"maximize", {l.maximize.Left + 3, l.maximize.Top + 3}, HTMAXBUTTON},
      {"minimize", {l.minimize.Left + 3, l.minimize.Top + 3}, HTMINBUTTON},
      {"left", {1, 100}, HTLEFT},
      {"right", {298, 100}, HTRIGHT},
      {"top", {150, 1}, HTTOP},
      {"bottom", {150, 198}, HTBOTTOM},
      {"top-left", {1, 1}, HTTOPLEFT},
      {"top-right", {298, 2}, HTTOPRIGHT},
      {"bottom-left", {2, 198}, HTBOTTOMLEFT},
      {"bottom-right", {298, 198}, HTBOTTOMRIGHT},
      {"outside", {-5, 50}, HTNOWHERE},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(hit(c.at.X, c.at.Y), c.code) << c.name;
  // Without WS_SYSMENU the buttons go, the caption and the borders stay.
  SetWindowLong(h, GWL_STYLE, GetWindowLong(h, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_SYSMENU));
  EXPECT_EQ(hit(l.close.Left + 3, l.close.Top + 3), HTCAPTION);
  EXPECT_EQ(hit(l.icon.Left + 3, l.icon.Top + 3), HTCAPTION);
  EXPECT_EQ(hit(1, 100), HTLEFT);
}

TEST_F(WmTest, DraggingTheCaptionRunsAMoveLoopThatAsksBeforeEveryMove) {
  HWND h = Top({100, 100, 400, 300}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  // The handler reads the work area back through SystemParametersInfoWorkArea, so it sees the rect
  // set here.
  const TRect work{0, 0, 1024, 740};
  Screen().SetWorkArea(work);
  int changing = 0;
  // Counts each position change that moves the window, and snaps any left edge within 10 pixels of
  // the work area onto it. Writing into the WINDOWPOS before returning std::nullopt changes where
  // the window goes.
  gHandler = [&](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    if (m == WM_WINDOWPOSCHANGING) {
      auto* wp = reinterpret_cast<WINDOWPOS*>(l);
      if (!(wp->flags & SWP_NOMOVE)) {
        ++changing;
        TRect area;
        SystemParametersInfoWorkArea(&area);
        if (wp->x < area.Left + 10)
          wp->x = area.Left;  // snap to the work area's edge
      }
    }
    return std::nullopt;
  };
  gLog.clear();
  // The press at (250, 110) is 10 pixels into the window, inside the caption. Moving by (-92,
  // +100) in 4 steps would put the window at (8, 200); since 8 < 0 + 10, the handler snaps it to
  // 0. One WM_WINDOWPOSCHANGING per step gives the count of 4.
  Screen().Drag({250, 110}, {158, 210}, 4);
  Pump();
  TRect r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r, (TRect{0, 200, 300, 400}));  // 8 would have been the left edge: snapped to 0
  EXPECT_EQ(changing, 4);
  EXPECT_TRUE(Received(h, WM_ENTERSIZEMOVE));
  EXPECT_TRUE(Received(h, WM_EXITSIZEMOVE));
  // The loop gives up mouse capture when it ends.
  EXPECT_EQ(GetCapture(), nullptr);

  // Sizing from the bottom-right corner, with the minimum track size respected.
  Screen().Drag({298, 398}, {398, 448}, 2);
  Pump();
  GetWindowRect(h, &r);
  // (298, 398) is in the bottom-right corner of the window, which now spans (0, 200)-(300, 400).
  // Dragging it by (+100, +50) grows the window to 400 x 250 with the top-left corner fixed.
  EXPECT_EQ(r, (TRect{0, 200, 400, 450}));
  // Dragging the corner to (0, 0) would give a negative size, so the loop stops at the minimum
  // track size.
  Screen().Drag({398, 448}, {0, 0}, 2);
  Pump();
  GetWindowRect(h, &r);
  EXPECT_EQ(r.Width(), GetSystemMetrics(SM_CXMINTRACK));
  EXPECT_EQ(r.Height(), GetSystemMetrics(SM_CYMINTRACK));
}

TEST_F(WmTest, SystemCommandsMinimizeMaximizeRestoreAndClose) {
  HWND h = Top({100, 100, 400, 300}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  SendMessage(h, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(h));
  SendMessage(h, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsIconic(h));
  TRect r;
  GetWindowRect(h, &r);
  // Restore brings back the rect the window had before it was minimized.
  EXPECT_EQ(r, (TRect{100, 100, 400, 300}));
  SendMessage(h, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_TRUE(IsZoomed(h));
  TRect c;
  GetClientRect(h, &c);
  TPoint o{0, 0};
  ClientToScreen(h, &o);
  // The frame hangs outside the work area; the client and caption fill it.
  GetWindowRect(h, &r);
  // The 4-pixel frame hangs past both sides of the 1024-pixel width: -4 and 1024 + 4 = 1028.
  EXPECT_EQ(r.Left, -4);
  EXPECT_EQ(r.Right, 1028);
  // A press on the caption of a maximized window does not move it.
  Screen().Drag({500, 10}, {600, 100}, 2);
  Pump();
  TRect after;
  GetWindowRect(h, &after);
  EXPECT_EQ(after, r);
  SendMessage(h, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsZoomed(h));
  // SC_CLOSE becomes WM_CLOSE; a window that refuses stays.
  gHandler = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_CLOSE)
      return 0;
    return std::nullopt;
  };
  SendMessage(h, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_TRUE(IsWindow(h));
  EXPECT_TRUE(Received(h, WM_CLOSE));
  gHandler = nullptr;
  SendMessage(h, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(IsWindow(h));
}

TEST_F(WmTest, CaptionCloseButtonActsOnReleaseOverIt) {
  HWND h = Top({100, 100, 400, 300}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  const TFrameLayout l = ComputeFrameLayout(WS_OVERLAPPEDWINDOW, 0, 300, 200);
  // A point five pixels inside the close button, in screen coordinates.
  const TPoint close{100 + l.close.Left + 5, 100 + l.close.Top + 5};
  // Pressed, then released elsewhere: nothing happens.
  Screen().ButtonDown(close.X, close.Y);
  // Moving 60 pixels left takes the cursor off the button before the release, so the press does
  // nothing.
  Screen().MouseMove(close.X - 60, close.Y);
  Screen().ButtonUp(close.X - 60, close.Y);
  Pump();
  EXPECT_TRUE(IsWindow(h));
  // A press and a release both over the button close the window.
  Screen().Click(close.X, close.Y);
  Pump();
  EXPECT_FALSE(IsWindow(h));
}

TEST_F(WmTest, ActivationChangeAndFrameChangePaintTheFrame) {
  HWND a = Top({0, 0, 200, 100});
  HWND b = Top({300, 0, 500, 100});
  Pump();
  gLog.clear();
  // Activating a sends WM_NCACTIVATE to a and also to b, the window losing activation, so both
  // captions get redrawn.
  SetActiveWindow(a);
  EXPECT_TRUE(Received(a, WM_NCACTIVATE));
  EXPECT_TRUE(Received(b, WM_NCACTIVATE));
  // The default WM_NCACTIVATE draws the caption at once, in the active colour.
  const TFrameLayout l = ComputeFrameLayout(WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 0, 200, 100);
  // Pixel reads screen coordinates. a sits at the screen origin, so its window coordinates serve
  // as they are, while b's caption starts 300 pixels to the right.
  EXPECT_EQ(Pixel(l.caption.Left, l.caption.Top + 1),
            static_cast<TColor>(GetSysColor(COLOR_ACTIVECAPTION)));
  EXPECT_EQ(Pixel(300 + l.caption.Left, l.caption.Top + 1),
            static_cast<TColor>(GetSysColor(COLOR_INACTIVECAPTION)));
  gLog.clear();
  // SWP_FRAMECHANGED with every other change suppressed still makes the frame repaint.
  SetWindowPos(a, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  Pump();
  EXPECT_TRUE(Received(a, WM_NCPAINT));
  // A provider that never calls the default leaves no native frame at all.
  gHandler = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // Returning 1 in place of the default for a's WM_NCPAINT and WM_NCACTIVATE means nothing draws
    // a's frame.
    if (h == a && (m == WM_NCPAINT || m == WM_NCACTIVATE))
      return 1;
    return std::nullopt;
  };
  // Blackens the whole window, frame included, through the window DC, so any later frame drawing
  // would show on the caption.
  HDC dc = GetWindowDC(a);
  HBRUSH black = CreateSolidBrush(0);
  TRect all{0, 0, 200, 100};
  FillRect(dc, &all, black);
  DeleteObject(black);
  ReleaseDC(a, dc);
  // Deactivating a and forcing a frame repaint both pass through the handler, so the caption pixel
  // stays 0 (black).
  SetActiveWindow(b);
  RedrawWindow(a, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_EQ(Pixel(l.caption.Left + 1, l.caption.Top + 1), 0);
}

}  // namespace

namespace {

// Returns the window rect in screen coordinates.
TRect RectOf(HWND h) {
  TRect r;
  GetWindowRect(h, &r);
  return r;
}

}  // namespace

TEST_F(WmTest, KeyboardMoveAndSizeFollowTheArrowsUntilEnterOrEscape) {
  HWND h = Top({100, 100, 400, 300}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND child = Child(h, {0, 0, 50, 20});
  SetActiveWindow(h);
  SetFocus(child);  // keys reach the loop whichever window has the focus
  struct TCase {
    const char* name;
    WPARAM command;
    std::vector<int> keys;
    TRect expected;
  };
  // Each arrow moves by 8 pixels. Right, Right, Down shifts the window by (16, 8). When sizing,
  // Left, Left takes the left edge from 100 to 84 and Up takes the top edge to 92. Down takes the
  // bottom edge to 308, and two Ups bring it back to 292.
  const TCase cases[] = {
      {"move right, right, down",
       SC_MOVE,
       {VK_RIGHT, VK_RIGHT, VK_DOWN, VK_RETURN},
       {116, 108, 416, 308}},
      {"move cancelled", SC_MOVE, {VK_LEFT, VK_UP, VK_ESCAPE}, {100, 100, 400, 300}},
      // The first horizontal arrow picks the left edge, the first vertical one the top edge.
      {"size left and top edges",
       SC_SIZE,
       {VK_LEFT, VK_LEFT, VK_UP, VK_RETURN},
       {84, 92, 400, 300}},
      // Down picks the bottom edge; Up then moves that same edge back up.
      {"size bottom edge", SC_SIZE, {VK_DOWN, VK_UP, VK_UP, VK_RETURN}, {100, 100, 400, 292}},
      {"size cancelled", SC_SIZE, {VK_RIGHT, VK_DOWN, VK_ESCAPE}, {100, 100, 400, 300}},
  };
  for (const TCase& c : cases) {
    // Each case starts from the same 300 x 200 window at (100, 100).
    SetWindowPos(h, nullptr, 100, 100, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    // The keys are queued first because SendMessage below does not return until the loop ends, and
    // the loop takes its keys from that queue. Enter keeps the result; Escape restores the
    // starting rect.
    for (int k : c.keys)
      Screen().KeyPress(k);
    // Cleared after queuing and before the command, so Received checks only what the loop and the
    // later Pump deliver.
    gLog.clear();
    SendMessage(h, WM_SYSCOMMAND, c.command, 0);
    EXPECT_EQ(RectOf(h), c.expected) << c.name;
    EXPECT_TRUE(Received(h, WM_EXITSIZEMOVE)) << c.name;
    EXPECT_EQ(GetCapture(), nullptr) << c.name;
    Pump();
    // The loop consumed the keys: none reached the focused child.
    EXPECT_FALSE(Received(child, WM_KEYDOWN)) << c.name;
  }
}

TEST_F(WmTest, MinMaxInfoLimitsTheSizeLoopAndPlacesTheMaximizedWindow) {
  HWND h = Top({100, 100, 400, 300}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  Screen().SetWorkArea({0, 0, 1024, 740});
  // Without a handler: the work area with the frame hanging outside it.
  SendMessage(h, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  // The 1024 x 740 work area with a 4-pixel frame outside each edge gives (-4, -4)-(1028, 744).
  EXPECT_EQ(RectOf(h), (TRect{-4, -4, 1028, 744}));
  SendMessage(h, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_EQ(RectOf(h), (TRect{100, 100, 400, 300}));

  // seen is overwritten on every WM_GETMINMAXINFO, but it is copied before the handler changes
  // anything, so it holds the values the default computed.
  MINMAXINFO seen{};
  gHandler = [&](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    if (m == WM_GETMINMAXINFO) {
      auto* info = reinterpret_cast<MINMAXINFO*>(l);
      seen = *info;
      info->ptMinTrackSize = {200, 150};
      info->ptMaxTrackSize = {500, 400};
      info->ptMaxPosition = {10, 20};
      info->ptMaxSize = {600, 500};
      return 0;
    }
    return std::nullopt;
  };
  // Corner drags beyond both limits stop at them.
  Screen().Drag({398, 298}, {900, 700}, 2);
  Pump();
  // From (100, 100)-(400, 300), dragging the corner by (+502, +402) would give 802 x 602; the 500
  // x 400 maximum track size stops it at (600, 500).
  EXPECT_EQ(RectOf(h), (TRect{100, 100, 600, 500}));
  Screen().Drag({598, 498}, {110, 110}, 2);
  Pump();
  // Dragging back to (110, 110) would leave 12 x 12, so the 200 x 150 minimum gives (300, 250).
  EXPECT_EQ(RectOf(h), (TRect{100, 100, 300, 250}));
  // The top-left corner keeps the opposite corner in place.
  Screen().Drag({101, 101}, {1, 1}, 2);
  Pump();
  // Moving the top-left corner by (-100, -100) gives 300 x 250, which is within both limits. The
  // bottom-right corner stays at (300, 250).
  EXPECT_EQ(RectOf(h), (TRect{0, 0, 300, 250}));
  // The handler saw the defaults.
  EXPECT_EQ(seen.ptMinTrackSize,
            (TPoint{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)}));
  // The default maximized size is the 1024 x 740 work area plus 4 pixels of frame on each side:
  // 1032 x 748, placed at (-4, -4).
  EXPECT_EQ(seen.ptMaxSize, (TPoint{1032, 748}));
  EXPECT_EQ(seen.ptMaxPosition, (TPoint{-4, -4}));
  SendMessage(h, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_TRUE(IsZoomed(h));
  // Maximizing uses the handler's ptMaxPosition (10, 20) and ptMaxSize 600 x 500, even though that
  // exceeds the 500 x 400 maximum track size.
  EXPECT_EQ(RectOf(h), (TRect{10, 20, 610, 520}));
}

TEST_F(WmTest, OneMonitorCoversTheScreenWithItsWorkArea) {
  Screen().SetWorkArea({0, 0, 1024, 738});
  const HMONITOR mon = MonitorFromPoint({0, 0}, MONITOR_DEFAULTTONULL);
  ASSERT_NE(mon, nullptr);
  struct TCase {
    TPoint at;
    DWORD flags;
    bool found;
  };
  // Monitor rects exclude their right and bottom edges: (1023, 767) is the last pixel of the 1024
  // x 768 monitor and (1024, 0) lies off it. DEFAULTTONEAREST and DEFAULTTOPRIMARY still return
  // the one monitor for points outside it.
  const TCase points[] = {
      {{1023, 767}, MONITOR_DEFAULTTONULL, true},  {{1024, 0}, MONITOR_DEFAULTTONULL, false},
      {{-1, 5}, MONITOR_DEFAULTTONULL, false},     {{-1, 5}, MONITOR_DEFAULTTONEAREST, true},
      {{5000, 5}, MONITOR_DEFAULTTOPRIMARY, true},
  };
  for (const TCase& c : points) {
    EXPECT_EQ(MonitorFromPoint(c.at, c.flags), c.found ? mon : nullptr)
        << c.at.X << "," << c.at.Y << " flags " << c.flags;
  }
  MONITORINFO mi;
  ASSERT_TRUE(GetMonitorInfo(mon, &mi));
  EXPECT_EQ(mi.rcMonitor, (TRect{0, 0, 1024, 768}));
  EXPECT_EQ(mi.rcWork, (TRect{0, 0, 1024, 738}));
  EXPECT_EQ(mi.dwFlags, MONITORINFOF_PRIMARY);
  mi.cbSize = 8;
  EXPECT_FALSE(GetMonitorInfo(mon, &mi));
  MONITORINFO other;
  // A handle other than the monitor's own is refused, even though it points at real memory.
  EXPECT_FALSE(GetMonitorInfo(reinterpret_cast<HMONITOR>(&other), &other));

  HWND onScreen = Top({-50, -10, 100, 100});
  HWND offScreen = Top({2000, 2000, 2100, 2100});
  EXPECT_EQ(MonitorFromWindow(onScreen, MONITOR_DEFAULTTONULL), mon);  // partly on it is enough
  EXPECT_EQ(MonitorFromWindow(offScreen, MONITOR_DEFAULTTONULL), nullptr);
  EXPECT_EQ(MonitorFromWindow(offScreen, MONITOR_DEFAULTTONEAREST), mon);
  // A minimized window belongs where it is restored.
  HWND iconic = Top({200, 200, 400, 300}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  ShowWindow(iconic, SW_MINIMIZE);
  EXPECT_EQ(MonitorFromWindow(iconic, MONITOR_DEFAULTTONULL), mon);
  DestroyWindow(onScreen);
  // A destroyed window gets no monitor, even with MONITOR_DEFAULTTONEAREST.
  EXPECT_EQ(MonitorFromWindow(onScreen, MONITOR_DEFAULTTONEAREST), nullptr);
}

TEST_F(WmTest, AHeldScrollArrowRepeatsWhileTheCursorStaysOnIt) {
  HWND h = Top({100, 100, 400, 300}, WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_VISIBLE);
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMax = 100;
  si.nPage = 10;
  SetScrollInfo(h, SB_VERT, &si, TRUE);
  const TPoint arrow{388, 288};  // the bottom arrow of the bar inside the 4-pixel frame
  // Timer id for the guard; the handler tells the guard's WM_TIMER apart from any other by this
  // id.
  constexpr std::uintptr_t kGuard = 77;
  int lines = 0;
  int releaseAfter = 0;  // lines after which the test acts; 0 = never
  std::function<void()> act;
  gHandler = [&](HWND hwnd, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
    // Each line-down step raises the position by one and counts it. On the releaseAfter-th step,
    // act runs from inside the handler while the press is still being tracked.
    if (m == WM_VSCROLL && LOWORD(w) == SB_LINEDOWN) {
      SetScrollPos(hwnd, SB_VERT, GetScrollPos(hwnd, SB_VERT) + 1, TRUE);
      if (++lines == releaseAfter)
        act();
      return 0;
    }
    if (m == WM_TIMER && w == kGuard) {
      // The guard ends a press that nothing else ended.
      KillTimer(hwnd, kGuard);
      Screen().ButtonUp(arrow.X, arrow.Y);
      return 0;
    }
    return std::nullopt;
  };
  // Held on the arrow: the press scrolls once, then repeats until released.
  releaseAfter = 4;
  act = [&] { Screen().ButtonUp(arrow.X, arrow.Y); };
  // The 3-second guard ends the press if the release in act never arrives, so Pump does not wait
  // on a button that stays down.
  SetTimer(h, kGuard, 3000, nullptr);
  Screen().ButtonDown(arrow.X, arrow.Y);
  Pump();
  // Killed here so this guard cannot release a later press.
  KillTimer(h, kGuard);
  // The press gave the first line and repeats gave the next three; the release came inside the
  // fourth, so the position went from 0 to 4.
  EXPECT_EQ(lines, 4);
  EXPECT_EQ(GetScrollPos(h, SB_VERT), 4);
  EXPECT_EQ(GetCapture(), nullptr);
  // Moving off the arrow while holding stops the repeat; the guard releases later.
  lines = 0;
  releaseAfter = 2;
  // Moving to (200, 200) leaves the arrow, so the count stops at 2 while the button stays down
  // until the 400 ms guard releases it.
  act = [&] { Screen().MouseMove(200, 200); };
  SetTimer(h, kGuard, 400, nullptr);
  Screen().ButtonDown(arrow.X, arrow.Y);
  Pump();
  EXPECT_EQ(lines, 2);
  EXPECT_EQ(GetCapture(), nullptr);
}
