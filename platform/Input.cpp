// Focus, activation, capture, hit testing and the conversion of raw input into messages.
#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/WindowManager.h"
#include "platform/WindowPaint.h"

namespace {

constexpr DWORD kDoubleClickMs = 500;
constexpr int kDoubleClickDistance = 4;

// keys holds one byte per virtual key: bit 0x80 means pressed, and bit 1 is a toggle flipped on
// each press. Masking with 0xFF keeps any int inside the 256 entries.
bool Down(int vk) {
  return (WindowManager().keys[vk & 0xFF] & 0x80) != 0;
}

// Client mouse messages get their MK_ flags from the key table, so a button counts as held from
// its converted ButtonDown until its converted ButtonUp.
WPARAM MouseKeyFlags() {
  WPARAM f = 0;
  if (Down(VK_LBUTTON))
    f |= MK_LBUTTON;
  if (Down(VK_RBUTTON))
    f |= MK_RBUTTON;
  if (Down(VK_MBUTTON))
    f |= MK_MBUTTON;
  if (Down(VK_SHIFT))
    f |= MK_SHIFT;
  if (Down(VK_CONTROL))
    f |= MK_CONTROL;
  return f;
}

// True for root itself or any window below it, and false for null.
bool InTree(HWND root, HWND hwnd) {
  return hwnd && (hwnd == root || IsChild(root, hwnd));
}

// Scans parent's children in list order and returns the first visible, non-minimized one whose
// rectangle and shape contain the point. It descends into that child's client area first, so the
// deepest child wins. A window answering HTTRANSPARENT is passed over for its next sibling. hit
// receives the chosen WM_NCHITTEST code.
HWND SearchChildren(HWND parent, TPoint p, LRESULT* hit) {
  auto& m = WindowManager();
  TWindow* pw = m.Find(parent);
  if (!pw)
    return nullptr;
  const std::vector<HWND> children = pw->children;  // hit tests may restack or destroy
  for (HWND c : children) {
    TWindow* cw = m.Find(c);
    if (!cw || !(cw->style & WS_VISIBLE) || (cw->style & WS_MINIMIZE))
      continue;
    const TRect r = wm::ScreenRectOf(*cw);
    if (!r.Contains(p))
      continue;
    if (!wm::ShapeContains(*cw, {p.X - r.Left, p.Y - r.Top}))
      continue;
    // A disabled top-level window still takes the point, with HTERROR, which ConvertInput drops,
    // so the click does not reach the windows behind it.
    if (cw->style & WS_DISABLED) {
      if (wm::IsTopLevel(*cw)) {
        *hit = HTERROR;
        return c;
      }
      return nullptr;  // a disabled child leaves the point to its parent
    }
    const TRect client = cw->client.Offset(r.Left, r.Top);
    if (client.Contains(p)) {
      if (HWND d = SearchChildren(c, p, hit))
        return d;
    }
    // The handler may run any code, so the window is looked up again before its answer is used.
    const LRESULT code = wm::Send(c, WM_NCHITTEST, 0, MAKELPARAM(p.X, p.Y));
    if (!m.Find(c))
      continue;
    if (code == HTTRANSPARENT)
      continue;
    *hit = code;
    return c;
  }
  return nullptr;
}

void PostTo(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  MSG m;
  m.hwnd = hwnd;
  m.message = msg;
  m.wParam = wParam;
  m.lParam = lParam;
  WindowManager().Post(m);
}

// Ends leave tracking when the mouse reaches another window or crosses between client and
// non-client areas of the same one. For example, tracking client leave on a button and moving onto
// its border queues WM_MOUSELEAVE. Tracking is cleared first so the leave fires once, and a
// destroyed window gets nothing.
void CheckMouseLeave(HWND target, bool nonClient) {
  auto& m = WindowManager();
  if (!m.trackedLeave)
    return;
  if (target == m.trackedLeave && nonClient == m.trackedNonClient)
    return;
  const HWND left = m.trackedLeave;
  const bool wasNonClient = m.trackedNonClient;
  m.trackedLeave = nullptr;
  if (m.Find(left)) {
    MSG leave;
    leave.hwnd = left;
    leave.message = wasNonClient ? WM_NCMOUSELEAVE : WM_MOUSELEAVE;
    m.QueueInputMessage(leave);  // ahead of the move that caused it
  }
}

}  // namespace

namespace wm {

// hitCode is HTNOWHERE whenever no window is found, whatever the search left in hit.
HWND HitWindow(TPoint screen, LRESULT* hitCode) {
  LRESULT hit = HTNOWHERE;
  HWND h = SearchChildren(WindowManager().Desktop(), screen, &hit);
  if (hitCode)
    *hitCode = h ? hit : HTNOWHERE;
  return h;
}

// Works on hwnd's top-level window. The CBT hook may veto; WM_ACTIVATEAPP follows when no window
// of ours was active; then the previous window is deactivated, the new one is recorded, raised,
// and gets WM_NCACTIVATE and WM_ACTIVATE. Handlers can destroy windows or activate another, so
// after each send a check stops the sequence.
void Activate(HWND hwnd, bool byMouse, bool setFocus) {
  auto& m = WindowManager();
  TWindow* top = TopLevelOf(hwnd);
  if (!top)
    return;
  const HWND h = top->handle;
  if (m.active == h)
    return;
  const HWND prev = m.Find(m.active) ? m.active : nullptr;
  // The hook learns whether the mouse caused activation and which window loses it; a nonzero
  // answer cancels before any message.
  CBTACTIVATESTRUCT cbt{byMouse ? 1 : 0, prev};
  if (m.CallHook(HCBT_ACTIVATE, reinterpret_cast<WPARAM>(h), reinterpret_cast<LPARAM>(&cbt)))
    return;
  if (!m.Find(h))
    return;
  // Activation coming from another program (none of ours was active) first tells every
  // top-level window that the program is active again.
  if (!prev) {
    SendActivateApp(true);
    if (!m.Find(h) || m.active)
      return;
  }
  if (prev) {
    Send(prev, WM_NCACTIVATE, 0, 0);
    TWindow* pw = m.Find(prev);
    Send(prev, WM_ACTIVATE, MAKELONG(WA_INACTIVE, pw && (pw->style & WS_MINIMIZE) ? 1 : 0),
         reinterpret_cast<LPARAM>(h));
    if (!m.Find(h))
      return;
  }
  // Recorded before the raise and the activating messages, so their handlers already see this
  // window from GetActiveWindow.
  m.active = h;
  // The activated window comes to the top of its band (with the windows it owns).
  TWindow* d = m.Find(m.Desktop());
  // Restacks only when the window is not already the desktop's front child; SWP_NOACTIVATE keeps
  // SetWindowPos from starting activation again.
  if (d && !d->children.empty() && d->children.front() != h && (top = m.Find(h)) != nullptr)
    SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (m.active != h || !m.Find(h))
    return;
  Send(h, WM_NCACTIVATE, 1, 0);
  if (m.active != h || !m.Find(h))
    return;
  TWindow* w = m.Find(h);
  Send(h, WM_ACTIVATE,
       MAKELONG(byMouse ? WA_CLICKACTIVE : WA_ACTIVE, (w->style & WS_MINIMIZE) ? 1 : 0),
       reinterpret_cast<LPARAM>(prev));
  // Whatever the handlers did, the focus never stays in a window that is no longer active.
  if (m.active == h && m.focus && !InTree(h, m.focus))
    SetFocus(nullptr);
  (void)setFocus;
}

// Prefers leaving's owner, else the first suitable window in TopLevels order: visible, enabled,
// not minimized, not WS_EX_NOACTIVATE, not a child, not of class "#32768". Nothing happens unless
// leaving is still the active window.
void ActivateSomethingElse(HWND leaving) {
  auto& m = WindowManager();
  TWindow* lw = m.Find(leaving);
  auto candidate = [&](HWND t) {
    TWindow* tw = m.Find(t);
    return tw && t != leaving && (tw->style & WS_VISIBLE) &&
           !(tw->style & (WS_DISABLED | WS_MINIMIZE)) && !(tw->exStyle & WS_EX_NOACTIVATE) &&
           !(tw->style & WS_CHILD) && tw->cls->name != "#32768";
  };
  HWND next = nullptr;
  if (lw && candidate(lw->owner))
    next = lw->owner;
  if (!next) {
    for (HWND t : m.TopLevels()) {
      if (candidate(t)) {
        next = t;
        break;
      }
    }
  }
  if (m.active != leaving)
    return;
  if (next) {
    Activate(next, false);
    return;
  }
  // Nothing left to activate: activation passes to another program.
  m.active = nullptr;
  if (m.Find(leaving)) {
    Send(leaving, WM_NCACTIVATE, 0, 0);
    Send(leaving, WM_ACTIVATE, MAKELONG(WA_INACTIVE, 0), 0);
  }
  // Skipped when a deactivation handler activated one of our windows again.
  if (!m.active)
    SendActivateApp(false);
  if (m.focus && !m.active)
    SetFocus(nullptr);
}

// Every top-level window not being destroyed gets WM_ACTIVATEAPP.
void SendActivateApp(bool active) {
  auto& m = WindowManager();
  const std::vector<HWND> tops = m.TopLevels();  // handlers may create or destroy windows
  for (HWND t : tops) {
    TWindow* tw = m.Find(t);
    if (tw && !tw->destroying)
      Send(t, WM_ACTIVATEAPP, active ? 1 : 0, 0);
  }
}

// Remembers the active window and focus for ReturnFromOtherProgram and clears active before the
// deactivation messages, so handlers see no active window. Does nothing while no window is active.
void SwitchToOtherProgram() {
  auto& m = WindowManager();
  const HWND leaving = m.Find(m.active) ? m.active : nullptr;
  if (!leaving)
    return;
  m.appLastActive = leaving;
  m.appLastFocus = m.focus;
  m.active = nullptr;
  Send(leaving, WM_NCACTIVATE, 0, 0);
  if (m.Find(leaving))
    Send(leaving, WM_ACTIVATE, MAKELONG(WA_INACTIVE, 0), 0);
  if (m.active)
    return;  // a handler activated one of our windows again
  SendActivateApp(false);
  if (m.focus && !m.active)
    SetFocus(nullptr);
}

// Does nothing while one of our windows is active. It prefers the remembered window if it is still
// visible and enabled, else the first visible, enabled, activatable top-level window that is not
// of class "#32768".
void ReturnFromOtherProgram() {
  auto& m = WindowManager();
  if (m.active)
    return;
  HWND target = m.appLastActive;
  TWindow* tw = m.Find(target);
  if (!tw || !(tw->style & WS_VISIBLE) || (tw->style & WS_DISABLED)) {
    target = nullptr;
    for (HWND t : m.TopLevels()) {
      TWindow* c = m.Find(t);
      if (c && (c->style & WS_VISIBLE) && !(c->style & (WS_DISABLED | WS_CHILD)) &&
          !(c->exStyle & WS_EX_NOACTIVATE) && c->cls->name != "#32768") {
        target = t;
        break;
      }
    }
  }
  if (!target)
    return;
  const HWND focus = m.appLastFocus;
  // The remembered pair is used once: a later return without a new switch falls back to the
  // search.
  m.appLastActive = m.appLastFocus = nullptr;
  Activate(target, false);
  // The focus comes back to where it was, unless a handler placed it elsewhere than the
  // default (the window itself).
  if (m.active == target && (!m.focus || m.focus == target) && focus != m.focus && m.Find(focus) &&
      InTree(target, focus))
    SetFocus(focus);
}

// Only clears the manager's references to hwnd and sends no deactivation messages. A top-level
// window is reported to the presenter.
void WindowDestroyed(HWND hwnd) {
  auto& m = WindowManager();
  if (m.focus == hwnd)
    m.focus = nullptr;
  if (m.active == hwnd)
    m.active = nullptr;
  if (m.capture == hwnd)
    m.capture = nullptr;
  if (m.trackedLeave == hwnd)
    m.trackedLeave = nullptr;
  if (m.lastClickWindow == hwnd)
    m.lastClickWindow = nullptr;
  m.RemoveTimersOf(hwnd);
  PaintWindowDestroyed(hwnd);
  if (TWindow* w = m.Find(hwnd); w && IsTopLevel(*w))
    m.Presenter().TopLevelChanged(hwnd);
}

// Returns false when the event yields no message: a script step, a key with no target, the mouse
// over nothing or over a disabled window, or a click eaten by activation.
bool ConvertInput(const TInputEvent& event, MSG* out) {
  auto& m = WindowManager();
  using K = TInputEvent::TKind;
  *out = MSG{};
  switch (event.kind) {
    case K::Callback:
      // A script step looks at the screen as the user would: after pending paints.
      while (HWND h = FindWindowToPaint(nullptr)) {
        Send(h, WM_PAINT, 0, 0);
        ValidateAfterPaint(h);
      }
      if (event.callback)
        event.callback();
      return false;
    case K::KeyDown:
    case K::KeyUp: {
      const int vk = event.virtualKey & 0xFF;
      const bool down = event.kind == K::KeyDown;
      if (down) {
        // For example, Caps Lock at 0 becomes 0x81 on press, 0x01 on release, and 0x80 on the next
        // press.
        m.keys[vk] = static_cast<BYTE>(0x80 | ((m.keys[vk] & 1) ^ 1));
      } else {
        m.keys[vk] = static_cast<BYTE>(m.keys[vk] & 1);
      }
      const bool alt = Down(VK_MENU);
      const bool ctrl = Down(VK_CONTROL);
      HWND target = m.Find(m.focus) ? m.focus : nullptr;
      // Alt without Ctrl, F10 and Alt itself give WM_SYSKEY messages; Ctrl+Alt stays an ordinary
      // key.
      bool sys = (alt && !ctrl) || vk == VK_F10 || vk == VK_MENU;
      if (!target) {
        target = m.Find(m.active) ? m.active : nullptr;
        sys = true;  // keys without a focus window go to the active window as system keys
      }
      if (!target)
        return false;
      unsigned char ch = static_cast<unsigned char>(event.character);
      // Ctrl turns a letter into its control code: 'c' or 'C' gives 'C' - 'A' + 1 = 3.
      if (ctrl && !alt && std::isalpha(ch))
        ch = static_cast<unsigned char>(std::toupper(ch) - 'A' + 1);
      // Repeat count 1 in the low word, the typed byte from bit 16 on presses, bit 29 for Alt, and
      // bits 30 and 31 on release.
      LPARAM lp = 1 | (static_cast<LPARAM>(down ? ch : 0) << 16);
      if (alt)
        lp |= LPARAM{1} << 29;
      if (!down)
        lp |= static_cast<LPARAM>(0xC0000000u);
      out->hwnd = target;
      out->message = sys ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
      out->wParam = static_cast<WPARAM>(vk);
      out->lParam = lp;
      return true;
    }
    case K::MouseMove:
    case K::ButtonDown:
    case K::ButtonUp:
    case K::Wheel:
      break;
  }

  // The cursor follows every mouse event, even one that yields no message.
  m.cursor = event.point;
  // Any button value other than right or middle counts as the left button.
  const int vk = event.button == VK_RBUTTON   ? VK_RBUTTON
                 : event.button == VK_MBUTTON ? VK_MBUTTON
                                              : VK_LBUTTON;
  if (event.kind == K::ButtonDown)
    m.keys[vk] = static_cast<BYTE>(0x80 | ((m.keys[vk] & 1) ^ 1));
  if (event.kind == K::ButtonUp)
    m.keys[vk] = static_cast<BYTE>(m.keys[vk] & 1);

  HWND target = nullptr;
  LRESULT hit = HTCLIENT;
  // A capturing window gets every mouse message as client input (hit stays HTCLIENT), in its
  // client coordinates even outside it.
  if (m.Find(m.capture)) {
    target = m.capture;
  } else {
    target = HitWindow(event.point, &hit);
  }
  if (!target || target == m.Desktop()) {
    CheckMouseLeave(nullptr, false);
    return false;
  }
  if (hit == HTERROR || hit == HTNOWHERE) {
    CheckMouseLeave(nullptr, false);
    return false;
  }
  const bool nonClient = hit != HTCLIENT;
  CheckMouseLeave(target, nonClient);

  UINT clientMsg = WM_MOUSEMOVE;
  if (event.kind == K::ButtonDown) {
    clientMsg = vk == VK_LBUTTON   ? WM_LBUTTONDOWN
                : vk == VK_RBUTTON ? WM_RBUTTONDOWN
                                   : WM_MBUTTONDOWN;
  } else if (event.kind == K::ButtonUp) {
    clientMsg = vk == VK_LBUTTON ? WM_LBUTTONUP : vk == VK_RBUTTON ? WM_RBUTTONUP : WM_MBUTTONUP;
  } else if (event.kind == K::Wheel) {
    // The wheel goes to the focus window when there is one, with screen coordinates and the delta
    // in the high word.
    HWND wheelTarget = m.Find(m.focus) ? m.focus : target;
    out->hwnd = wheelTarget;
    out->message = WM_MOUSEWHEEL;
    out->wParam = MAKELONG(static_cast<WORD>(MouseKeyFlags()), static_cast<WORD>(event.wheelDelta));
    out->lParam = MAKELPARAM(event.point.X, event.point.Y);
    return true;
  }

  if (event.kind == K::ButtonDown) {
    TWindow* top = TopLevelOf(target);
    // A click into an inactive top-level window asks the target first, except during a modal loop
    // or for WS_EX_NOACTIVATE. MA_ACTIVATEANDEAT activates and drops the click; answers other than
    // the two activating ones pass the click on without activation.
    if (top && top->handle != m.active && !(top->exStyle & WS_EX_NOACTIVATE) && m.modalDepth == 0) {
      const LRESULT r = Send(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top->handle),
                             MAKELPARAM(static_cast<int>(hit), static_cast<int>(clientMsg)));
      if (!m.Find(target))
        return false;
      if (r == MA_ACTIVATE || r == MA_ACTIVATEANDEAT)
        Activate(top->handle, true);
      if (r == MA_ACTIVATEANDEAT || !m.Find(target))
        return false;
    }
    // Double clicks: the same button on the same window, soon and close by.
    TWindow* tw = m.Find(target);
    const DWORD now = GetTickCount();
    // Non-client clicks always may pair; client clicks only for classes with CS_DBLCLKS. The
    // unsigned tick difference stays correct across wraparound.
    const bool allowed = nonClient || (tw && (tw->cls->style & CS_DBLCLKS));
    if (allowed && m.lastClickWindow == target && m.lastClickMessage == clientMsg &&
        now - m.lastClickTime <= kDoubleClickMs &&
        std::abs(event.point.X - m.lastClickPoint.X) <= kDoubleClickDistance &&
        std::abs(event.point.Y - m.lastClickPoint.Y) <= kDoubleClickDistance) {
      clientMsg += 2;  // WM_xBUTTONDOWN + 2 = WM_xBUTTONDBLCLK
      // A third quick click then starts a new pair instead of another double click.
      m.lastClickWindow = nullptr;
    } else {
      m.lastClickWindow = target;
      m.lastClickMessage = clientMsg;
      m.lastClickTime = now;
      m.lastClickPoint = event.point;
    }
  }

  out->hwnd = target;
  if (nonClient) {
    // Non-client messages lie at a fixed offset from their client ones, so one subtraction maps
    // move, down, up and double click. They carry the hit code and screen coordinates.
    out->message = clientMsg - (WM_MOUSEMOVE - WM_NCMOUSEMOVE);
    out->wParam = static_cast<WPARAM>(hit);
    out->lParam = MAKELPARAM(event.point.X, event.point.Y);
  } else {
    TWindow* tw = m.Find(target);
    const TPoint o = ClientOriginOnScreen(*tw);
    out->message = clientMsg;
    out->wParam = MouseKeyFlags();
    // For example, a click at screen (300,200) on a client area whose origin is (250,180) gives
    // (50,20).
    out->lParam = MAKELPARAM(event.point.X - o.X, event.point.Y - o.Y);
  }
  return true;
}

}  // namespace wm

// Never null: outside every window the desktop is returned.
HWND WindowFromPoint(TPoint point) {
  HWND h = wm::HitWindow(point, nullptr);
  return h ? h : WindowManager().Desktop();
}

// Looks one level deep only, testing child rectangles without visibility or shape. It returns null
// outside the client area and the parent when no child contains the point.
HWND ChildWindowFromPoint(HWND parent, TPoint clientPoint) {
  auto& m = WindowManager();
  TWindow* p = m.Find(parent);
  if (!p)
    return nullptr;
  if (!TRect{0, 0, p->client.Width(), p->client.Height()}.Contains(clientPoint))
    return nullptr;
  for (HWND c : p->children) {
    TWindow* cw = m.Find(c);
    if (cw && cw->rect.Contains(clientPoint))
      return c;
  }
  return parent;
}

// Returns the previous focus, or null when refused: unknown, desktop, disabled, vetoed by the
// hook, or destroyed during activation. A null hwnd just clears the focus.
HWND SetFocus(HWND hwnd) {
  auto& m = WindowManager();
  const HWND old = m.Find(m.focus) ? m.focus : nullptr;
  if (!hwnd) {
    m.focus = nullptr;
    if (old)
      wm::Send(old, WM_KILLFOCUS, 0, 0);
    return old;
  }
  TWindow* w = m.Find(hwnd);
  if (!w || hwnd == m.Desktop() || (w->style & WS_DISABLED))
    return nullptr;
  if (hwnd == old)
    return old;
  if (m.CallHook(HCBT_SETFOCUS, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(old)))
    return nullptr;
  TWindow* top = wm::TopLevelOf(hwnd);
  if (top && top->handle != m.active) {
    // Focusing a window of an inactive top-level window activates it first.
    wm::Activate(top->handle, false);
    if (!m.Find(hwnd))
      return nullptr;
  }
  // Activation may already have moved the focus, so the losing window is read again and no message
  // is sent twice.
  const HWND before = m.Find(m.focus) ? m.focus : nullptr;
  if (before == hwnd)
    return old;
  // Set before WM_KILLFOCUS so that handler sees the new focus; WM_SETFOCUS follows only if the
  // handler left the focus here.
  m.focus = hwnd;
  if (before)
    wm::Send(before, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  if (m.focus == hwnd && m.Find(hwnd))
    wm::Send(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(before), 0);
  return old;
}

HWND GetFocus() {
  auto& m = WindowManager();
  return m.Find(m.focus) ? m.focus : nullptr;
}

HWND SetActiveWindow(HWND hwnd) {
  auto& m = WindowManager();
  const HWND old = m.Find(m.active) ? m.active : nullptr;
  TWindow* w = m.Find(hwnd);
  if (!w || !wm::IsTopLevel(*w))
    return nullptr;
  wm::Activate(hwnd, false);
  return old;
}

HWND GetActiveWindow() {
  auto& m = WindowManager();
  return m.Find(m.active) ? m.active : nullptr;
}

HWND GetForegroundWindow() {
  return GetActiveWindow();
}

// Also succeeds when nothing was active before but hwnd ends up active.
BOOL SetForegroundWindow(HWND hwnd) {
  return SetActiveWindow(hwnd) || GetActiveWindow() == hwnd;
}

// An unknown window or the current holder leaves the capture unchanged; otherwise the old holder
// hears of the change.
HWND SetCapture(HWND hwnd) {
  auto& m = WindowManager();
  const HWND old = m.Find(m.capture) ? m.capture : nullptr;
  if (!m.Find(hwnd) || hwnd == old)
    return old;
  m.capture = hwnd;
  if (old)
    wm::Send(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return old;
}

// Reports success even when nothing held the capture.
BOOL ReleaseCapture() {
  auto& m = WindowManager();
  const HWND old = m.Find(m.capture) ? m.capture : nullptr;
  m.capture = nullptr;
  if (old)
    wm::Send(old, WM_CAPTURECHANGED, 0, 0);
  return 1;
}

HWND GetCapture() {
  auto& m = WindowManager();
  return m.Find(m.capture) ? m.capture : nullptr;
}

BOOL GetCursorPos(TPoint* point) {
  if (!point)
    return 0;
  *point = WindowManager().cursor;
  return 1;
}

// The cursor moves at once; the queued move gives the windows their messages when a loop fetches
// it.
BOOL SetCursorPos(int x, int y) {
  TInputEvent e;
  e.kind = TInputEvent::TKind::MouseMove;
  e.point = {x, y};
  WindowManager().cursor = e.point;
  WindowManager().QueueInput(std::move(e));
  return 1;
}

short GetKeyState(int virtualKey) {
  const BYTE k = WindowManager().keys[virtualKey & 0xFF];
  return static_cast<short>(((k & 0x80) ? 0x8000 : 0) | (k & 1));
}

// Only the pressed state of the same table, so it reflects converted events.
short GetAsyncKeyState(int virtualKey) {
  return static_cast<short>((WindowManager().keys[virtualKey & 0xFF] & 0x80) ? 0x8000 : 0);
}

// TME_CANCEL stops tracking only for that window, and flags without TME_LEAVE do nothing. When the
// cursor is outside the tracked area (the whole window for TME_NONCLIENT), the leave is posted at
// once. Otherwise this window takes over the tracking.
BOOL TrackMouseEvent(TRACKMOUSEEVENT* track) {
  auto& m = WindowManager();
  if (!track)
    return 0;
  if (track->dwFlags & TME_CANCEL) {
    if (m.trackedLeave == track->hwndTrack)
      m.trackedLeave = nullptr;
    return 1;
  }
  TWindow* w = m.Find(track->hwndTrack);
  if (!w)
    return 0;
  if (!(track->dwFlags & TME_LEAVE))
    return 1;
  const bool nonClient = track->dwFlags & TME_NONCLIENT;
  const TRect r = wm::ScreenRectOf(*w);
  const TRect area = nonClient ? r : w->client.Offset(r.Left, r.Top);
  const bool inside =
      area.Contains(m.cursor) && wm::ShapeContains(*w, {m.cursor.X - r.Left, m.cursor.Y - r.Top});
  if (!inside) {
    // The cursor is already elsewhere: the leave comes at once.
    PostTo(track->hwndTrack, nonClient ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
    return 1;
  }
  // The previously tracked window gets its own leave before the tracking is handed over.
  if (m.trackedLeave && m.trackedLeave != track->hwndTrack) {
    CheckMouseLeave(track->hwndTrack, nonClient);
  }
  m.trackedLeave = track->hwndTrack;
  m.trackedNonClient = nonClient;
  return 1;
}
