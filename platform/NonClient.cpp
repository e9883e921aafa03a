// System metrics, the default frame layout and hit testing, system commands and the move and
// size loop.
#include "platform/NonClient.h"

#include <algorithm>

#include "platform/WindowManager.h"
#include "platform/WindowPaint.h"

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
    case SM_CMONITORS:
      return 1;
    default:
      return 0;
  }
}

BOOL SystemParametersInfoWorkArea(TRect* workArea) {
  if (!workArea)
    return 0;
  *workArea = WindowManager().Presenter().WorkArea();
  return 1;
}

TFrameLayout ComputeFrameLayout(DWORD style, DWORD exStyle, int width, int height) {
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
  if ((style & WS_CAPTION) == WS_CAPTION) {
    const bool tool = exStyle & WS_EX_TOOLWINDOW;
    const int h = GetSystemMetrics(tool ? SM_CYSMCAPTION : SM_CYCAPTION);
    // The band's last row is the separator line drawn under the caption.
    l.caption = {r.Left, r.Top, r.Right, r.Top + h - 1};
    r.Top += h;
    if (style & WS_SYSMENU) {
      const int bh = l.caption.Height() - 4;
      const int bw = tool ? GetSystemMetrics(SM_CXSMSIZE) : GetSystemMetrics(SM_CXSIZE) - 2;
      const int top = l.caption.Top + 2;
      int right = l.caption.Right - 2;
      l.close = {right - bw, top, right, top + bh};
      right = l.close.Left - 2;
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
        const int iconTop = l.caption.Top + (l.caption.Height() - s) / 2;
        l.icon = {l.caption.Left + 2, iconTop, l.caption.Left + 2 + s, iconTop + s};
      }
    }
  }
  if (style & WS_MINIMIZE) {
    l.inner = l.client = {r.Left, r.Top, r.Left, r.Top};
    return l;
  }
  l.inner = r;
  if (exStyle & WS_EX_CLIENTEDGE) {
    l.clientEdge = GetSystemMetrics(SM_CXEDGE);
  } else if (exStyle & WS_EX_STATICEDGE) {
    l.clientEdge = GetSystemMetrics(SM_CXBORDER);
  }
  r = {r.Left + l.clientEdge, r.Top + l.clientEdge, r.Right - l.clientEdge,
       r.Bottom - l.clientEdge};
  const int sb = GetSystemMetrics(SM_CXVSCROLL);
  if ((style & WS_VSCROLL) && r.Width() >= sb) {
    if (exStyle & WS_EX_LEFTSCROLLBAR) {
      l.vscroll = {r.Left, r.Top, r.Left + sb, r.Bottom};
      r.Left += sb;
    } else {
      l.vscroll = {r.Right - sb, r.Top, r.Right, r.Bottom};
      r.Right -= sb;
    }
  }
  if ((style & WS_HSCROLL) && r.Height() >= sb) {
    l.hscroll = {r.Left, r.Bottom - sb, r.Right, r.Bottom};
    r.Bottom -= sb;
    if (!l.vscroll.IsEmpty()) {
      l.vscroll.Bottom -= sb;
      l.sizeBox = {l.vscroll.Left, l.vscroll.Bottom, l.vscroll.Right, l.vscroll.Bottom + sb};
    }
  }
  r.Right = std::max(r.Right, r.Left);
  r.Bottom = std::max(r.Bottom, r.Top);
  l.client = r;
  return l;
}

namespace wm {

TRect DefaultClientRect(DWORD style, DWORD exStyle, const TRect& windowRect, bool) {
  const TFrameLayout l =
      ComputeFrameLayout(style, exStyle, windowRect.Width(), windowRect.Height());
  return l.client.Offset(windowRect.Left, windowRect.Top);
}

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
  const TFrameLayout l = ComputeFrameLayout(w->style, w->exStyle, r.Width(), r.Height());
  const int width = r.Width();
  const int height = r.Height();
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
  if (l.vscroll.Contains(p))
    return HTVSCROLL;
  if (l.hscroll.Contains(p))
    return HTHSCROLL;
  if (l.sizeBox.Contains(p))
    return HTGROWBOX;
  return HTBORDER;
}

void SystemCommand(HWND hwnd, WPARAM command, LPARAM lParam) {
  auto& m = WindowManager();
  TWindow* w = m.Find(hwnd);
  if (!w)
    return;
  if (m.CallHook(HCBT_SYSCOMMAND, command, lParam))
    return;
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
      if (!(w->style & (WS_MAXIMIZE | WS_MINIMIZE)))
        MoveSizeLoop(hwnd, command, m.cursor);
      break;
    case SC_KEYMENU:
      if (LOWORD(static_cast<std::uintptr_t>(lParam)) == ' ' && (w->style & WS_SYSMENU)) {
        const TRect r = ScreenRectOf(*w);
        ShowSystemMenu(hwnd, {r.Left + w->client.Left, r.Top + w->client.Top});
      }
      break;
    case SC_MOUSEMENU:
      if (w->style & WS_SYSMENU) {
        const TRect r = ScreenRectOf(*w);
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

void MoveSizeLoop(HWND hwnd, WPARAM command, TPoint start) {
  auto& m = WindowManager();
  TWindow* w = m.Find(hwnd);
  if (!w)
    return;
  const bool moving = (command & 0xFFF0) == SC_MOVE;
  const int n = static_cast<int>(command & 0x0F);
  const TEdges edges = EdgesOf(n);
  if (m.CallHook(HCBT_MOVESIZE, reinterpret_cast<WPARAM>(hwnd), 0))
    return;
  // Positions are in the parent's client coordinates, as SetWindowPos takes them.
  const TRect original = w->rect;
  const int minW = GetSystemMetrics(SM_CXMINTRACK);
  const int minH = GetSystemMetrics(SM_CYMINTRACK);

  Send(hwnd, WM_ENTERSIZEMOVE, 0, 0);
  if (!m.Find(hwnd))
    return;
  SetCapture(hwnd);
  ++m.modalDepth;
  bool cancelled = false;
  MSG msg;
  while (m.Find(hwnd) && m.capture == hwnd) {
    if (!GetMessage(&msg, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (msg.hwnd == hwnd && (msg.message == WM_LBUTTONUP || msg.message == WM_LBUTTONDOWN))
      break;
    if (msg.hwnd == hwnd && (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN)) {
      if (msg.wParam == VK_ESCAPE) {
        cancelled = true;
        break;
      }
      if (msg.wParam == VK_RETURN)
        break;
      continue;
    }
    if (msg.hwnd == hwnd && msg.message == WM_MOUSEMOVE) {
      const int dx = m.cursor.X - start.X;
      const int dy = m.cursor.Y - start.Y;
      TRect r = original;
      if (moving) {
        r = original.Offset(dx, dy);
        Send(hwnd, WM_MOVING, 0, reinterpret_cast<LPARAM>(&r));
      } else {
        if (edges.left)
          r.Left = std::min(original.Left + dx, original.Right - minW);
        if (edges.right)
          r.Right = std::max(original.Right + dx, original.Left + minW);
        if (edges.top)
          r.Top = std::min(original.Top + dy, original.Bottom - minH);
        if (edges.bottom)
          r.Bottom = std::max(original.Bottom + dy, original.Top + minH);
        Send(hwnd, WM_SIZING, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(&r));
      }
      if (!m.Find(hwnd))
        break;
      SetWindowPos(hwnd, nullptr, r.Left, r.Top, r.Width(), r.Height(),
                   SWP_NOZORDER | SWP_NOACTIVATE | (moving ? SWP_NOSIZE : 0));
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  --m.modalDepth;
  if (m.capture == hwnd)
    ReleaseCapture();
  if (cancelled && m.Find(hwnd)) {
    SetWindowPos(hwnd, nullptr, original.Left, original.Top, original.Width(), original.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (m.Find(hwnd))
    Send(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

// Presses a caption button: the button shows pressed while the cursor stays on it; releasing
// on it carries out its command.
void TrackCaptionButton(HWND hwnd, LRESULT button) {
  auto& m = WindowManager();
  if (!m.Find(hwnd))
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
      const bool now = DefaultHitTest(hwnd, m.cursor) == button;
      if (now != onButton) {
        onButton = now;
        SetPressedCaptionButton(hwnd, onButton ? button : 0);
      }
      continue;
    }
    if (msg.hwnd == hwnd && msg.message == WM_LBUTTONUP) {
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
      cmd = (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE;
      break;
    case HTHELP:
      cmd = SC_CONTEXTHELP;
      break;
    default:
      return;
  }
  Send(hwnd, WM_SYSCOMMAND, cmd, MAKELPARAM(m.cursor.X, m.cursor.Y));
}

}  // namespace wm
