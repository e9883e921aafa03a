// System metrics, the default frame layout and hit testing, system commands and the move and
// size loop.
#include "platform/NonClient.h"

#include <algorithm>

#include "platform/WindowManager.h"
#include "platform/WindowPaint.h"

// Answers from fixed classic-frame sizes, except the screen, work-area and max-track entries,
// which are read from the presenter on every call; any index not listed gives 0.
int GetSystemMetrics(int index) {
  auto& m = WindowManager();
  const TRect screen = m.Presenter().ScreenRect();
  const TRect work = m.Presenter().WorkArea();
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN:
      return screen.Width();
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
      return screen.Height();
    case SM_XVIRTUALSCREEN:
      return screen.Left;
    case SM_YVIRTUALSCREEN:
      return screen.Top;
    case SM_CXFULLSCREEN:
      return work.Width();
    case SM_CYFULLSCREEN:
      // The work-area height less one caption height (19, the same value SM_CYCAPTION returns).
      return work.Height() - 19;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
    case SM_CXSMICON:
    case SM_CYSMICON:
    case SM_CYSMCAPTION:
      return 16;
    case SM_CYCAPTION:
    case SM_CYMENU:
      return 19;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
      return 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
      return 2;
    case SM_CXICON:
    case SM_CYICON:
      return 32;
    case SM_CXSIZE:
    case SM_CYSIZE:
    case SM_CXMENUSIZE:
    case SM_CYMENUSIZE:
      return 18;
    case SM_CXSMSIZE:
      return 12;
    case SM_CYSMSIZE:
      return 15;
    case SM_CXMIN:
    case SM_CXMINTRACK:
      return 112;
    case SM_CYMIN:
    case SM_CYMINTRACK:
      return 27;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      return 4;
    case SM_CXMAXTRACK:
      // Twelve pixels more than the screen on each axis; a 1024 x 768 screen gives 1036 x 780.
      return screen.Width() + 12;
    case SM_CYMAXTRACK:
      return screen.Height() + 12;
    case SM_CMONITORS:
      return 1;
    default:
      return 0;
  }
}

// A null pointer returns 0 and writes nothing; otherwise the presenter's work area is copied out
// and 1 is returned.
BOOL SystemParametersInfoWorkArea(TRect* workArea) {
  if (!workArea)
    return 0;
  *workArea = WindowManager().Presenter().WorkArea();
  return 1;
}

namespace {
// The one monitor's handle: any fixed non-null value that no other handle table hands out.
HMONITOR const kMonitor = reinterpret_cast<HMONITOR>(static_cast<std::uintptr_t>(0x4D4F4E31));

// A point or rect on the screen always maps to the single monitor; off screen, only the primary
// and nearest defaults still give it, and every other flag value gives null.
HMONITOR MonitorOrDefault(bool onScreen, DWORD flags) {
  if (onScreen || flags == MONITOR_DEFAULTTOPRIMARY || flags == MONITOR_DEFAULTTONEAREST)
    return kMonitor;
  return nullptr;
}
}  // namespace

HMONITOR MonitorFromPoint(TPoint point, DWORD flags) {
  return MonitorOrDefault(WindowManager().Presenter().ScreenRect().Contains(point), flags);
}

HMONITOR MonitorFromRect(const TRect* rect, DWORD flags) {
  if (!rect)
    return nullptr;
  const TRect screen = WindowManager().Presenter().ScreenRect();
  // Right and bottom edges are exclusive, so a rect that only touches the screen's edge does not
  // count: {-100, 0, 0, 50} against {0, 0, 1024, 768} fails Right > screen.Left.
  const bool overlaps = rect->Left < screen.Right && rect->Right > screen.Left &&
                        rect->Top < screen.Bottom && rect->Bottom > screen.Top;
  return MonitorOrDefault(overlaps, flags);
}

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags) {
  TWindow* w = WindowManager().Find(hwnd);
  // The desktop handle always maps to the monitor, even when Find does not know it; other unknown
  // handles give null.
  if (!w || hwnd == WindowManager().Desktop())
    return hwnd == WindowManager().Desktop() ? kMonitor : nullptr;
  // A minimized window belongs to the monitor it is restored on.
  TRect r = wm::ScreenRectOf(*w);
  // Only a top-level minimized window uses its restored rect; a minimized child keeps its current
  // screen rect.
  if ((w->style & WS_MINIMIZE) && wm::IsTopLevel(*w))
    r = w->normalRect;
  return MonitorFromRect(&r, flags);
}

BOOL GetMonitorInfo(HMONITOR monitor, MONITORINFO* info) {
  // Any handle other than the one monitor is rejected, as is a cbSize too small for MONITORINFO; a
  // larger cbSize is accepted, but only the base fields are filled.
  if (monitor != kMonitor || !info || info->cbSize < sizeof(MONITORINFO))
    return 0;
  info->rcMonitor = WindowManager().Presenter().ScreenRect();
  info->rcWork = WindowManager().Presenter().WorkArea();
  info->dwFlags = MONITORINFOF_PRIMARY;
  return 1;
}

// Peels the window rect from the outside in: frame border, caption band and its buttons, menu bar,
// client edge, then scroll bars; what remains is the client. The first matching style picks the
// border: thick frame (4, sizing unless maximized), dialog frame (3), thin border (1), otherwise
// none.
TFrameLayout ComputeFrameLayout(DWORD style, DWORD exStyle, int width, int height, int menuHeight) {
  TFrameLayout l;
  const bool child = style & WS_CHILD;
  const bool maximized = style & WS_MAXIMIZE;
  if (style & WS_THICKFRAME) {
    l.border = GetSystemMetrics(SM_CXFRAME);
    l.sizing = !maximized;
  } else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME) ||
             (style & DS_MODALFRAME && !child)) {
    l.border = GetSystemMetrics(SM_CXDLGFRAME);
  } else if (style & WS_BORDER) {
    l.border = GetSystemMetrics(SM_CXBORDER);
  }
  TRect r{0, 0, width, height};
  r = {r.Left + l.border, r.Top + l.border, r.Right - l.border, r.Bottom - l.border};
  // Every bit of WS_CAPTION must be set, not just one of them.
  if ((style & WS_CAPTION) == WS_CAPTION) {
    const bool tool = exStyle & WS_EX_TOOLWINDOW;
    const int h = GetSystemMetrics(tool ? SM_CYSMCAPTION : SM_CYCAPTION);
    // The band's last row is the separator line drawn under the caption.
    l.caption = {r.Left, r.Top, r.Right, r.Top + h - 1};
    // The client starts below the separator row, which is caption.Bottom and so lies outside the
    // caption rect itself.
    r.Top += h;
    if (style & WS_SYSMENU) {
      // Buttons are the caption height less 4 and sit 2 pixels from its top and right. For a
      // normal caption: band 18 high, buttons 14 high and SM_CXSIZE - 2 = 16 wide; close is
      // rightmost, maximize 2 pixels to its left, minimize touching maximize. Tool windows use
      // 12-wide buttons.
      const int bh = l.caption.Height() - 4;
      const int bw = tool ? GetSystemMetrics(SM_CXSMSIZE) : GetSystemMetrics(SM_CXSIZE) - 2;
      const int top = l.caption.Top + 2;
      int right = l.caption.Right - 2;
      l.close = {right - bw, top, right, top + bh};
      right = l.close.Left - 2;
      // Both minimize and maximize are placed when either box style is present; the enabled flags
      // record which of them works. A help button is placed only when neither box is present.
      if (!tool && (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX))) {
        l.maximize = {right - bw, top, right, top + bh};
        l.minimize = {l.maximize.Left - bw, top, l.maximize.Left, top + bh};
        l.maximizeEnabled = style & WS_MAXIMIZEBOX;
        l.minimizeEnabled = style & WS_MINIMIZEBOX;
      } else if (!tool && (exStyle & WS_EX_CONTEXTHELP)) {
        l.help = {right - bw, top, right, top + bh};
      }
      const bool dialogFrame = (exStyle & WS_EX_DLGMODALFRAME) || (style & DS_MODALFRAME);
      if (!tool && !dialogFrame) {
        const int s = GetSystemMetrics(SM_CXSMICON);
        // A 16-pixel icon square, 2 pixels in from the caption's left and centred vertically: with
        // an 18-high band, iconTop is caption.Top + 1. Tool windows and modal dialog frames get
        // none.
        const int iconTop = l.caption.Top + (l.caption.Height() - s) / 2;
        l.icon = {l.caption.Left + 2, iconTop, l.caption.Left + 2 + s, iconTop + s};
      }
    }
  }
  if (style & WS_MINIMIZE) {
    // Minimized, the layout stops after the caption: inner and client are zero-sized at the point
    // below the caption, and there is no menu bar, client edge or scroll bar.
    l.inner = l.client = {r.Left, r.Top, r.Left, r.Top};
    return l;
  }
  if (menuHeight > 0 && !child) {
    // The max keeps the menu bar from getting a negative width when the borders are wider than the
    // window.
    l.menuBar = {r.Left, r.Top, std::max(r.Left, r.Right), r.Top + menuHeight};
    r.Top += menuHeight;
  }
  l.inner = r;
  // WS_EX_CLIENTEDGE wins when both edge styles are set.
  if (exStyle & WS_EX_CLIENTEDGE) {
    l.clientEdge = GetSystemMetrics(SM_CXEDGE);
  } else if (exStyle & WS_EX_STATICEDGE) {
    l.clientEdge = GetSystemMetrics(SM_CXBORDER);
  }
  r = {r.Left + l.clientEdge, r.Top + l.clientEdge, r.Right - l.clientEdge,
       r.Bottom - l.clientEdge};
  const int sb = GetSystemMetrics(SM_CXVSCROLL);
  // A bar is added only if the remaining width (height for the horizontal bar) is at least one bar
  // thick (16); otherwise it stays empty and the space stays client.
  if ((style & WS_VSCROLL) && r.Width() >= sb) {
    if (exStyle & WS_EX_LEFTSCROLLBAR) {
      l.vscroll = {r.Left, r.Top, r.Left + sb, r.Bottom};
      r.Left += sb;
    } else {
      l.vscroll = {r.Right - sb, r.Top, r.Right, r.Bottom};
      r.Right -= sb;
    }
  }
  // The horizontal bar spans what the vertical bar left. When both exist, the vertical bar is
  // shortened and the square between them becomes sizeBox: in {0,0,200,100} this gives vscroll
  // {184,0,200,84}, hscroll {0,84,184,100}, sizeBox {184,84,200,100}, client {0,0,184,84}.
  if ((style & WS_HSCROLL) && r.Height() >= sb) {
    l.hscroll = {r.Left, r.Bottom - sb, r.Right, r.Bottom};
    r.Bottom -= sb;
    if (!l.vscroll.IsEmpty()) {
      l.vscroll.Bottom -= sb;
      l.sizeBox = {l.vscroll.Left, l.vscroll.Bottom, l.vscroll.Right, l.vscroll.Bottom + sb};
    }
  }
  // A window too small for its frame gets an empty client rather than a negative size.
  r.Right = std::max(r.Right, r.Left);
  r.Bottom = std::max(r.Bottom, r.Top);
  l.client = r;
  return l;
}

namespace wm {

TRect DefaultClientRect(DWORD style, DWORD exStyle, const TRect& windowRect, bool, int menuHeight) {
  const TFrameLayout l =
      ComputeFrameLayout(style, exStyle, windowRect.Width(), windowRect.Height(), menuHeight);
  // Offsetting by the window's top-left puts the client rect in the same coordinates as
  // windowRect.
  return l.client.Offset(windowRect.Left, windowRect.Top);
}

TFrameLayout FrameLayoutOf(const TWindow& w) {
  // Uses the window's current styles and size plus the height MenuBarHeight reports for it.
  return ComputeFrameLayout(w.style, w.exStyle, w.rect.Width(), w.rect.Height(),
                            MenuBarHeight(w.handle));
}

// The tests run in a fixed order: window bounds, minimized (all caption), the stored client rect,
// menu bar, frame ring, caption band, scroll bars; whatever remains is HTBORDER.
LRESULT DefaultHitTest(HWND hwnd, TPoint screen) {
  TWindow* w = WindowManager().Find(hwnd);
  if (!w)
    return HTNOWHERE;
  const TRect r = ScreenRectOf(*w);
  if (!r.Contains(screen))
    return HTNOWHERE;
  if (w->style & WS_MINIMIZE)
    return HTCAPTION;
  const TPoint p{screen.X - r.Left, screen.Y - r.Top};
  if (w->client.Contains(p))
    return HTCLIENT;
  const TFrameLayout l = FrameLayoutOf(*w);
  if (l.menuBar.Contains(p))
    return HTMENU;
  const int width = r.Width();
  const int height = r.Height();
  // The frame ring is every point outside both the inner rect and the caption. A fixed frame
  // answers HTBORDER, or HTNOWHERE when the window has no border at all.
  if (!l.inner.Contains(p) && !l.caption.Contains(p)) {
    if (!l.sizing)
      return l.border > 0 ? HTBORDER : HTNOWHERE;
    // Corners reach along the edges as far as a caption is high, as the classic frame does.
    const int corner = GetSystemMetrics(SM_CYCAPTION) + l.border;
    const bool left = p.X < l.border, right = p.X >= width - l.border;
    const bool top = p.Y < l.border, bottom = p.Y >= height - l.border;
    const bool nearLeft = p.X < corner, nearRight = p.X >= width - corner;
    const bool nearTop = p.Y < corner, nearBottom = p.Y >= height - corner;
    if ((top && nearLeft) || (left && nearTop))
      return HTTOPLEFT;
    if ((top && nearRight) || (right && nearTop))
      return HTTOPRIGHT;
    if ((bottom && nearLeft) || (left && nearBottom))
      return HTBOTTOMLEFT;
    if ((bottom && nearRight) || (right && nearBottom))
      return HTBOTTOMRIGHT;
    if (left)
      return HTLEFT;
    if (right)
      return HTRIGHT;
    if (top)
      return HTTOP;
    if (bottom)
      return HTBOTTOM;
    // The separator row under the caption.
    return HTCAPTION;
  }
  if (l.caption.Contains(p) || (p.Y == l.caption.Bottom && !l.caption.IsEmpty())) {
    // Any point in the band that misses the icon and every button is HTCAPTION.
    if (l.icon.Contains(p))
      return HTSYSMENU;
    if (l.close.Contains(p))
      return HTCLOSE;
    if (l.maximize.Contains(p))
      return HTMAXBUTTON;
    if (l.minimize.Contains(p))
      return HTMINBUTTON;
    if (l.help.Contains(p))
      return HTHELP;
    return HTCAPTION;
  }
  // Inside inner but outside the client, this leaves the scroll bars, the box between them and,
  // for anything else such as the client edge, HTBORDER.
  if (l.vscroll.Contains(p))
    return HTVSCROLL;
  if (l.hscroll.Contains(p))
    return HTHSCROLL;
  if (l.sizeBox.Contains(p))
    return HTGROWBOX;
  return HTBORDER;
}

// Builds the defaults, lets WM_GETMINMAXINFO change them, then clamps. The border is measured by
// laying out a 1000 x 1000 probe and taking the narrower of its left and right client insets: a
// thick frame with a client edge gives 6, so a 1024 x 738 work area yields max size 1036 x 750 at
// (-6, -6).
MINMAXINFO MinMaxInfo(HWND hwnd) {
  auto& m = WindowManager();
  MINMAXINFO info;
  TWindow* w = m.Find(hwnd);
  if (!w)
    return info;
  // Maximized, the frame hangs outside the area (work area or parent client) so that the client
  // fills it.
  TRect area = m.Presenter().WorkArea();
  if (!IsTopLevel(*w)) {
    TWindow* p = m.Find(w->parent);
    // A child maximizes into its parent's client area in the parent's client coordinates; with no
    // parent found the area is empty.
    area = p ? TRect{0, 0, p->client.Width(), p->client.Height()} : TRect{};
  }
  const TRect probe = DefaultClientRect(w->style, w->exStyle, {0, 0, 1000, 1000}, IsTopLevel(*w));
  const int border = std::min(probe.Left, 1000 - probe.Right);
  info.ptMaxSize = {area.Width() + 2 * border, area.Height() + 2 * border};
  info.ptMaxPosition = {area.Left - border, area.Top - border};
  info.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  info.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
  // The handler gets the filled defaults and may overwrite any field through the pointer.
  Send(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  // A handler may ask for anything; a minimum above the maximum gives way to the minimum.
  info.ptMinTrackSize.X = std::max(0, info.ptMinTrackSize.X);
  info.ptMinTrackSize.Y = std::max(0, info.ptMinTrackSize.Y);
  info.ptMaxTrackSize.X = std::max(info.ptMaxTrackSize.X, info.ptMinTrackSize.X);
  info.ptMaxTrackSize.Y = std::max(info.ptMaxTrackSize.Y, info.ptMinTrackSize.Y);
  return info;
}

void SystemCommand(HWND hwnd, WPARAM command, LPARAM lParam) {
  auto& m = WindowManager();
  TWindow* w = m.Find(hwnd);
  if (!w)
    return;
  // A CBT hook returning nonzero vetoes the command before anything happens.
  if (m.CallHook(HCBT_SYSCOMMAND, command, lParam))
    return;
  // The low four bits are masked off to choose the command; SC_MOUSEMENU reads them below as a hit
  // code.
  switch (command & 0xFFF0) {
    case SC_CLOSE:
      Send(hwnd, WM_CLOSE, 0, 0);
      break;
    case SC_MINIMIZE:
      ShowWindow(hwnd, SW_MINIMIZE);
      break;
    case SC_MAXIMIZE:
      ShowWindow(hwnd, SW_SHOWMAXIMIZED);
      break;
    case SC_RESTORE:
      ShowWindow(hwnd, SW_RESTORE);
      break;
    case SC_MOVE:
    case SC_SIZE:
      // Move and size are refused for minimized or maximized windows and start from the current
      // cursor.
      if (!(w->style & (WS_MAXIMIZE | WS_MINIMIZE)))
        MoveSizeLoop(hwnd, command, m.cursor);
      break;
    case SC_KEYMENU: {
      // The key is the character in lParam's low word: a space opens the system menu at the
      // client's top-left in screen coordinates; any other key goes to the menu bar, if the window
      // has one.
      const auto key = static_cast<char>(LOWORD(static_cast<std::uintptr_t>(lParam)));
      if (key == ' ' && (w->style & WS_SYSMENU)) {
        const TRect r = ScreenRectOf(*w);
        ShowSystemMenu(hwnd, {r.Left + w->client.Left, r.Top + w->client.Top});
      } else if (key != ' ' && MenuBarHeight(hwnd) > 0) {
        TrackMenuBarByKey(hwnd, key);
      }
      break;
    }
    case SC_MOUSEMENU:
      // HTMENU in the low bits tracks the menu bar at the point in lParam; otherwise the system
      // menu opens at the caption's left, just below its separator row.
      if ((command & 0x0F) == static_cast<WPARAM>(HTMENU)) {
        TrackMenuBarAt(hwnd, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      } else if (w->style & WS_SYSMENU) {
        const TRect r = ScreenRectOf(*w);
        // No menu height is passed; only the caption's position is used, and the caption lies
        // above the menu bar.
        const TFrameLayout l = ComputeFrameLayout(w->style, w->exStyle, r.Width(), r.Height());
        ShowSystemMenu(hwnd, {r.Left + l.caption.Left, r.Top + l.caption.Bottom + 1});
      }
      break;
    default:
      break;
  }
}

namespace {

// Sizing edges of SC_SIZE + n (n = hit code - HTLEFT + 1).
struct TEdges {
  bool left = false, right = false, top = false, bottom = false;
};

// n from 1 to 8 gives left, right, top, top-left, top-right, bottom, bottom-left and bottom-right;
// any other n, including 0, gives bottom-right.
TEdges EdgesOf(int n) {
  TEdges e;
  switch (n) {
    case 1:
      e.left = true;
      break;
    case 2:
      e.right = true;
      break;
    case 3:
      e.top = true;
      break;
    case 4:
      e.top = e.left = true;
      break;
    case 5:
      e.top = e.right = true;
      break;
    case 6:
      e.bottom = true;
      break;
    case 7:
      e.bottom = e.left = true;
      break;
    case 8:
      e.bottom = e.right = true;
      break;
    default:
      e.bottom = e.right = true;
      break;
  }
  return e;
}

}  // namespace

// Runs its own message loop while holding the mouse capture and a raised modalDepth. Each step
// places the window from the original rect plus the gathered offsets, so steps never accumulate
// error. It ends on button up or down, Enter, Escape, loss of capture or the window's destruction.
void MoveSizeLoop(HWND hwnd, WPARAM command, TPoint start) {
  auto& m = WindowManager();
  TWindow* w = m.Find(hwnd);
  if (!w)
    return;
  const bool moving = (command & 0xFFF0) == SC_MOVE;
  const int n = static_cast<int>(command & 0x0F);
  // A loop with a hit code follows the held button. Without one it was asked for from the
  // keyboard (the system menu, Alt+Space): arrow keys move the window, or the chosen edges,
  // in steps of kKeyStep; the mouse may take over; Enter or a click accepts, Escape cancels.
  const bool keyboard = n == 0;
  TEdges edges = keyboard ? TEdges{} : EdgesOf(n);
  // A mouse-started loop needs the left button still held (a negative key state); if it is already
  // up, there is nothing to follow.
  if (!keyboard && GetKeyState(VK_LBUTTON) >= 0)
    return;
  if (m.CallHook(HCBT_MOVESIZE, reinterpret_cast<WPARAM>(hwnd), 0))
    return;
  constexpr int kKeyStep = 8;
  // Positions are in the parent's client coordinates, as SetWindowPos takes them.
  const TRect original = w->rect;
  const MINMAXINFO limits = MinMaxInfo(hwnd);
  // MinMaxInfo sends a message, so the window may be gone afterwards; each Find after a Send
  // guards against that.
  if (!m.Find(hwnd))
    return;

  Send(hwnd, WM_ENTERSIZEMOVE, 0, 0);
  if (!m.Find(hwnd))
    return;
  SetCapture(hwnd);
  // Every way out of the loop below reaches the matching decrement; the early returns above all
  // come before this increment.
  ++m.modalDepth;
  bool cancelled = false;
  TPoint keyOffset{};
  TPoint mouseOffset{};
  // Places the window for the offsets gathered so far.
  auto track = [&]() {
    const int dx = keyOffset.X + mouseOffset.X;
    const int dy = keyOffset.Y + mouseOffset.Y;
    TRect r = original;
    if (moving) {
      r = original.Offset(dx, dy);
      Send(hwnd, WM_MOVING, 0, reinterpret_cast<LPARAM>(&r));
    } else {
      const TEdges e = keyboard && !edges.left && !edges.right && !edges.top && !edges.bottom
                           ? EdgesOf(8)  // the mouse alone sizes at the bottom-right corner
                           : edges;
      // Each sizing edge is clamped so the size stays within the track limits while the opposite
      // edge stays put. Example: original {100,100,400,300}, min width 112, left edge dragged by
      // 250 gives Left = clamp(350, 400 - maxW, 288) = 288, width 112.
      const int minW = limits.ptMinTrackSize.X, maxW = limits.ptMaxTrackSize.X;
      const int minH = limits.ptMinTrackSize.Y, maxH = limits.ptMaxTrackSize.Y;
      if (e.left)
        r.Left = std::clamp(original.Left + dx, original.Right - maxW, original.Right - minW);
      if (e.right)
        r.Right = std::clamp(original.Right + dx, original.Left + minW, original.Left + maxW);
      if (e.top)
        r.Top = std::clamp(original.Top + dy, original.Bottom - maxH, original.Bottom - minH);
      if (e.bottom)
        r.Bottom = std::clamp(original.Bottom + dy, original.Top + minH, original.Top + maxH);
      // The WM_MOVING and WM_SIZING handlers may change r through the pointer before it is
      // applied.
      Send(hwnd, WM_SIZING, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(&r));
    }
    if (m.Find(hwnd)) {
      SetWindowPos(hwnd, nullptr, r.Left, r.Top, r.Width(), r.Height(),
                   SWP_NOZORDER | SWP_NOACTIVATE | (moving ? SWP_NOSIZE : 0));
    }
  };
  MSG msg;
  // The loop also ends if a dispatched message takes or releases the capture.
  while (m.Find(hwnd) && m.capture == hwnd) {
    if (!GetMessage(&msg, nullptr, 0, 0)) {
      // WM_QUIT is posted again so the caller's own message loop still receives it.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    // A button-up ends a mouse drag; a button-down is the click that accepts a keyboard-started
    // loop.
    if (msg.hwnd == hwnd && (msg.message == WM_LBUTTONUP || msg.message == WM_LBUTTONDOWN))
      break;
    // Keys belong to the loop whichever window has the focus.
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
      if (msg.wParam == VK_ESCAPE) {
        cancelled = true;
        break;
      }
      if (msg.wParam == VK_RETURN)
        break;
      int kx = 0, ky = 0;
      switch (msg.wParam) {
        case VK_LEFT:
          kx = -1;
          break;
        case VK_RIGHT:
          kx = 1;
          break;
        case VK_UP:
          ky = -1;
          break;
        case VK_DOWN:
          ky = 1;
          break;
        default:
          // Other keys are swallowed, neither translated nor dispatched.
          continue;
      }
      // When sizing from the keyboard, the first Left arrow picks the left edge; later Right
      // arrows move that same left edge back, not the right one.
      if (!moving && keyboard) {
        // The first arrow of an axis picks the edge that moves: left or right, top or bottom.
        if (kx && !edges.left && !edges.right)
          (kx < 0 ? edges.left : edges.right) = true;
        if (ky && !edges.top && !edges.bottom)
          (ky < 0 ? edges.top : edges.bottom) = true;
      }
      // Three Right presses give keyOffset.X = 24.
      keyOffset.X += kx * kKeyStep;
      keyOffset.Y += ky * kKeyStep;
      track();
      continue;
    }
    // Key-ups and characters are swallowed as well, so no typing reaches the focused window during
    // the loop.
    if (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP || msg.message == WM_CHAR ||
        msg.message == WM_SYSCHAR)
      continue;
    if (msg.hwnd == hwnd && msg.message == WM_MOUSEMOVE) {
      // The mouse offset is measured from the start point each time, not accumulated, and track
      // adds it to the key offset.
      mouseOffset = {m.cursor.X - start.X, m.cursor.Y - start.Y};
      track();
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  --m.modalDepth;
  if (m.capture == hwnd)
    ReleaseCapture();
  // Escape restores the original rect; any other ending keeps the last tracked position.
  if (cancelled && m.Find(hwnd)) {
    SetWindowPos(hwnd, nullptr, original.Left, original.Top, original.Width(), original.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // WM_EXITSIZEMOVE pairs with WM_ENTERSIZEMOVE whenever the window still exists.
  if (m.Find(hwnd))
    Send(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

// Presses a caption button: the button shows pressed while the cursor stays on it; releasing
// on it carries out its command.
void TrackCaptionButton(HWND hwnd, LRESULT button) {
  auto& m = WindowManager();
  // Only a press still held starts tracking.
  if (!m.Find(hwnd) || GetKeyState(VK_LBUTTON) >= 0)
    return;
  SetCapture(hwnd);
  SetPressedCaptionButton(hwnd, button);
  ++m.modalDepth;
  bool onButton = true;
  MSG msg;
  while (m.Find(hwnd) && m.capture == hwnd) {
    if (!GetMessage(&msg, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (msg.hwnd == hwnd && msg.message == WM_MOUSEMOVE) {
      // The pressed look follows the cursor as it leaves and re-enters the button, with a fresh
      // hit test on each move.
      const bool now = DefaultHitTest(hwnd, m.cursor) == button;
      if (now != onButton) {
        onButton = now;
        SetPressedCaptionButton(hwnd, onButton ? button : 0);
      }
      continue;
    }
    if (msg.hwnd == hwnd && msg.message == WM_LBUTTONUP) {
      // Only where the button is released counts: releasing off the button cancels even after it
      // showed pressed.
      onButton = DefaultHitTest(hwnd, m.cursor) == button;
      break;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  --m.modalDepth;
  if (m.capture == hwnd)
    ReleaseCapture();
  if (!m.Find(hwnd))
    return;
  // The button is drawn released before its command runs.
  SetPressedCaptionButton(hwnd, 0);
  if (!onButton)
    return;
  TWindow* w = m.Find(hwnd);
  WPARAM cmd = 0;
  switch (button) {
    case HTCLOSE:
      cmd = SC_CLOSE;
      break;
    case HTMINBUTTON:
      cmd = SC_MINIMIZE;
      break;
    case HTMAXBUTTON:
      // The maximize button restores a window that is already maximized.
      cmd = (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE;
      break;
    case HTHELP:
      cmd = SC_CONTEXTHELP;
      break;
    default:
      // Other hit codes, such as HTSYSMENU, carry out nothing.
      return;
  }
  // Sent as WM_SYSCOMMAND with the cursor's screen position packed into lParam.
  Send(hwnd, WM_SYSCOMMAND, cmd, MAKELPARAM(m.cursor.X, m.cursor.Y));
}

}  // namespace wm
