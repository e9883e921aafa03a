// The default window procedure.
#include <algorithm>
#include <cstring>

#include "platform/NonClient.h"
#include "platform/WindowManager.h"
#include "platform/WindowPaint.h"

namespace {

// Caption buttons that the style or class turns off take no press; other hit codes count as
// enabled.
bool ButtonEnabled(const TWindow& w, LRESULT hit) {
  if (hit == HTMINBUTTON)
    return (w.style & WS_MINIMIZEBOX) != 0;
  if (hit == HTMAXBUTTON)
    return (w.style & WS_MAXIMIZEBOX) != 0;
  if (hit == HTCLOSE)
    return !(w.cls->style & CS_NOCLOSE) && !wm::SystemCloseDisabled(w.handle);
  return true;
}

LRESULT NcButtonDown(HWND hwnd, WPARAM hit, LPARAM lParam) {
  auto& m = WindowManager();
  TWindow* w = m.Find(hwnd);
  if (!w)
    return 0;
  // Through intptr_t so negative hit codes keep their sign.
  const auto code = static_cast<LRESULT>(static_cast<std::intptr_t>(hit));
  switch (code) {
    case HTCAPTION: {
      // The top-level window is activated first; activation may destroy this window, so it is
      // looked up again before moving.
      TWindow* top = wm::TopLevelOf(hwnd);
      if (top && top->handle != m.active)
        wm::Activate(top->handle, true);
      if (!(w = m.Find(hwnd)))
        return 0;
      // A maximized window only comes forward; it does not move.
      if (!(w->style & WS_MAXIMIZE))
        wm::Send(hwnd, WM_SYSCOMMAND, SC_MOVE + HTCAPTION, lParam);
      return 0;
    }
    case HTLEFT:
    case HTRIGHT:
    case HTTOP:
    case HTTOPLEFT:
    case HTTOPRIGHT:
    case HTBOTTOM:
    case HTBOTTOMLEFT:
    case HTBOTTOMRIGHT:
      if (!(w->style & WS_MAXIMIZE) && (w->style & WS_THICKFRAME))
        wm::Send(hwnd, WM_SYSCOMMAND, SC_SIZE + static_cast<WPARAM>(code - HTLEFT + 1), lParam);
      return 0;
    case HTCLOSE:
    case HTMINBUTTON:
    case HTMAXBUTTON:
    case HTHELP:
      if (ButtonEnabled(*w, code))
        wm::TrackCaptionButton(hwnd, code);
      return 0;
    case HTSYSMENU:
      wm::Send(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU + HTSYSMENU, lParam);
      return 0;
    case HTMENU: {
      TWindow* top = wm::TopLevelOf(hwnd);
      if (top && top->handle != m.active)
        wm::Activate(top->handle, true);
      if (m.Find(hwnd))
        wm::Send(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU + HTMENU, lParam);
      return 0;
    }
    case HTVSCROLL:
    case HTHSCROLL:
      // lParam holds the press in screen coordinates, as the scroll-bar tracker expects.
      wm::TrackStandardScrollBar(hwnd, code == HTVSCROLL,
                                 {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    default:
      return 0;
  }
}

}  // namespace

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto& m = WindowManager();
  TWindow* w = m.Find(hwnd);
  if (!w)
    return 0;
  bool handled = false;
  // The painting handler answers first; only messages it leaves reach the switch.
  const LRESULT painted = wm::DefPaint(hwnd, msg, wParam, lParam, &handled);
  if (handled)
    return painted;

  switch (msg) {
    case WM_NCCREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
      if (cs && cs->lpszName)
        w->text = cs->lpszName;
      // Returning 1 lets creation continue.
      return 1;
    }
    case WM_NCCALCSIZE: {
      if (!lParam)
        return 0;
      // With wParam set, lParam is an NCCALCSIZE_PARAMS whose first rectangle is rewritten;
      // otherwise it is a single rectangle. Either way the window rectangle becomes the client
      // rectangle.
      TRect* r = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                        : reinterpret_cast<TRect*>(lParam);
      *r = wm::DefaultClientRect(w->style, w->exStyle, *r, wm::IsTopLevel(*w),
                                 wm::MenuBarHeight(hwnd));
      return 0;
    }
    case WM_NCHITTEST:
      return wm::DefaultHitTest(hwnd, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCACTIVATE:
      w->ncActive = wParam != 0;
      wm::PaintDefaultFrameNow(hwnd);
      return 1;
    case WM_ACTIVATE:
      // A nonzero high word marks a minimized window, which does not take focus.
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam))
        SetFocus(hwnd);
      return 0;
    case WM_MOUSEACTIVATE:
      // A child lets its parent decide first; a nonzero parent answer is returned as it is.
      if ((w->style & WS_CHILD) && w->parent) {
        const LRESULT r = wm::Send(w->parent, WM_MOUSEACTIVATE, wParam, lParam);
        if (r)
          return r;
      }
      return MA_ACTIVATE;
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lParam);
      w->text = text ? text : "";
      if ((w->style & WS_CAPTION) == WS_CAPTION)
        wm::PaintDefaultFrameNow(hwnd);
      return 1;
    }
    case WM_GETTEXT: {
      char* buffer = reinterpret_cast<char*>(lParam);
      if (!buffer || wParam == 0)
        return 0;
      // wParam is the buffer size including the terminator. Example: size 5 with text "Hello
      // world" copies 4 characters, ends with 0 and returns 4.
      const std::size_t n = std::min<std::size_t>(w->text.size(), wParam - 1);
      std::memcpy(buffer, w->text.data(), n);
      buffer[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->text.size());
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SYSCOMMAND:
      wm::SystemCommand(hwnd, wParam, lParam);
      return 0;
    case WM_NCLBUTTONDOWN:
      return NcButtonDown(hwnd, wParam, lParam);
    case WM_NCLBUTTONDBLCLK: {
      const auto hit = static_cast<LRESULT>(static_cast<std::intptr_t>(wParam));
      if (hit == HTCAPTION) {
        if ((w->style & WS_MAXIMIZEBOX) && !(w->style & WS_CHILD))
          wm::Send(hwnd, WM_SYSCOMMAND,
                   (w->style & (WS_MAXIMIZE | WS_MINIMIZE)) ? SC_RESTORE : SC_MAXIMIZE, lParam);
        return 0;
      }
      if (hit == HTSYSMENU) {
        wm::Send(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
        return 0;
      }
      // Elsewhere (caption buttons, borders) the second press counts as a press.
      return NcButtonDown(hwnd, wParam, lParam);
    }
    case WM_NCRBUTTONUP:
      if ((static_cast<LRESULT>(wParam) == HTCAPTION ||
           static_cast<LRESULT>(wParam) == HTSYSMENU) &&
          (w->style & WS_SYSMENU)) {
        wm::ShowSystemMenu(hwnd, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      }
      return 0;
    case WM_SYSKEYDOWN:
      // Bit 29 of lParam is the context code, set while Alt is held; Alt+F4 closes the top-level
      // window and F10 opens its menu.
      if (wParam == static_cast<WPARAM>(VK_F4) && (lParam & (LPARAM{1} << 29))) {
        if (TWindow* top = wm::TopLevelOf(hwnd))
          wm::Send(top->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
      } else if (wParam == static_cast<WPARAM>(VK_F10)) {
        if (TWindow* top = wm::TopLevelOf(hwnd))
          wm::Send(top->handle, WM_SYSCOMMAND, SC_KEYMENU, 0);
      }
      return 0;
    case WM_SYSCHAR:
      // Alt+Space opens the window menu, Alt+letter the menu-bar item with that mnemonic.
      if (lParam & (LPARAM{1} << 29)) {
        if (TWindow* top = wm::TopLevelOf(hwnd))
          wm::Send(top->handle, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam & 0xFF));
      }
      return 0;
    case WM_WINDOWPOSCHANGED:
      if (lParam)
        wm::DefWindowPosChanged(hwnd, *reinterpret_cast<const WINDOWPOS*>(lParam));
      return 0;
    case WM_CANCELMODE:
      // Drops capture only when this window holds it.
      if (m.capture == hwnd)
        ReleaseCapture();
      return 0;
    case WM_GETICON:
      // The class icon answers every WM_GETICON request, whatever size wParam asks for.
      return reinterpret_cast<LRESULT>(w->cls->icon);
    case WM_PARENTNOTIFY:
    case WM_SETCURSOR:
    default:
      return 0;
  }
}
