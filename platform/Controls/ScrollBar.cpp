// Scroll bars: the standard bars in a window's non-client area (WS_HSCROLL / WS_VSCROLL) and
// the "scrollbar" control, sharing one painter and one hit test.
#include <algorithm>

#include "platform/Controls/Controls.h"
#include "platform/NonClient.h"
#include "platform/WindowManager.h"

namespace {

constexpr UINT SBM_SETPOS = 0x00E0;
constexpr UINT SBM_GETPOS = 0x00E1;
constexpr UINT SBM_SETRANGE = 0x00E2;
constexpr UINT SBM_GETRANGE = 0x00E3;
constexpr UINT SBM_SETSCROLLINFO = 0x00E9;
constexpr UINT SBM_GETSCROLLINFO = 0x00EA;
constexpr DWORD SBS_VERT = 0x0001;
constexpr int kMinThumb = 8;

enum class TPart { None, LineUp, PageUp, Thumb, PageDown, LineDown };

struct TBarGeometry {
  TRect up, down, track, thumb;
};

// Count of positions from nMin to nMax inclusive, e.g. 0..99 gives 100.
int Range(const SCROLLINFO& si) {
  return si.nMax - si.nMin + 1;
}

// The largest position a bar can take: the page stays inside the range.
int MaxPos(const SCROLLINFO& si) {
  // Example: nMin 0, nMax 99, nPage 10 gives 99 - 9 = 90; with nPage 0 the page term is 0 and the
  // result is 99.
  return std::max(si.nMin, si.nMax - std::max(static_cast<int>(si.nPage) - 1, 0));
}

// Splits the bar into two arrow boxes and the track between them, then places the thumb by the
// position. Example: a vertical bar 16 wide and 200 high gets arrows of 16 and a track of 168;
// with range 0..99, page 10 and position 45 the thumb is max(8, 168*10/100) = 16 long and sits
// (168-16)*45/90 = 76 pixels into the track.
TBarGeometry Geometry(const TRect& r, bool vertical, const SCROLLINFO& si) {
  TBarGeometry g;
  // Each arrow is square but never longer than half the bar, so a short bar is all arrows and its
  // track is empty.
  const int arrow =
      vertical ? std::min(r.Width(), r.Height() / 2) : std::min(r.Height(), r.Width() / 2);
  if (vertical) {
    g.up = {r.Left, r.Top, r.Right, r.Top + arrow};
    g.down = {r.Left, r.Bottom - arrow, r.Right, r.Bottom};
    g.track = {r.Left, g.up.Bottom, r.Right, g.down.Top};
  } else {
    g.up = {r.Left, r.Top, r.Left + arrow, r.Bottom};
    g.down = {r.Right - arrow, r.Top, r.Right, r.Bottom};
    g.track = {g.up.Right, r.Top, g.down.Left, r.Bottom};
  }
  const int trackLen = vertical ? g.track.Height() : g.track.Width();
  const int range = Range(si);
  // No thumb when the range is empty, the page covers the whole range, or the track cannot hold
  // the smallest thumb; an empty thumb is what marks the bar as disabled.
  const bool scrollable =
      range > 0 && (si.nPage == 0 || static_cast<int>(si.nPage) < range) && trackLen >= kMinThumb;
  if (!scrollable)
    return g;
  // With no page set the thumb has a fixed length of 16 pixels; either way it is cut to the track
  // length below.
  int thumb = si.nPage ? std::max(kMinThumb, trackLen * static_cast<int>(si.nPage) / range) : 16;
  thumb = std::min(thumb, trackLen);
  const int span = MaxPos(si) - si.nMin;
  // The position is clamped before scaling so an out-of-range nPos still keeps the thumb inside
  // the track; a span of 0 pins it at the start.
  const int offset =
      span > 0 ? (trackLen - thumb) * (std::clamp(si.nPos, si.nMin, MaxPos(si)) - si.nMin) / span
               : 0;
  g.thumb = vertical ? TRect{r.Left, g.track.Top + offset, r.Right, g.track.Top + offset + thumb}
                     : TRect{g.track.Left + offset, r.Top, g.track.Left + offset + thumb, r.Bottom};
  return g;
}

// Arrows are tested before the thumb, so an arrow wins where they overlap; a point on the track
// splits into page up or page down by its side of the thumb, and a bar without a thumb has no page
// parts.
TPart PartAt(const TBarGeometry& g, bool vertical, TPoint p) {
  if (g.up.Contains(p))
    return TPart::LineUp;
  if (g.down.Contains(p))
    return TPart::LineDown;
  if (g.thumb.Contains(p))
    return TPart::Thumb;
  if (!g.track.Contains(p) || g.thumb.IsEmpty())
    return TPart::None;
  const bool before = vertical ? p.Y < g.thumb.Top : p.X < g.thumb.Left;
  return before ? TPart::PageUp : TPart::PageDown;
}

// Draws four rows around the box centre, each one pixel longer on both sides than the last,
// pointing up or left when up is set.
void Arrow(HDC dc, const TRect& box, bool vertical, bool up, bool enabled) {
  const COLORREF ink = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  const int cx = box.Left + box.Width() / 2, cy = box.Top + box.Height() / 2;
  for (int i = 0; i < 4; ++i) {
    const int half = i;
    TRect line;
    if (vertical) {
      const int y = up ? cy - 2 + i : cy + 1 - i;
      line = {cx - half, y, cx + half + 1, y + 1};
    } else {
      const int x = up ? cx - 2 + i : cx + 1 - i;
      line = {x, cy - half, x + 1, cy + half + 1};
    }
    FillRect(dc, &line, GetSysColorBrush(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  }
  (void)ink;
}

// The arrow boxes and the track tile the whole rectangle, so the bar needs no background erase;
// the thumb is drawn over the track only when there is one.
void PaintBar(HDC dc, const TRect& r, bool vertical, const SCROLLINFO& si) {
  if (r.IsEmpty())
    return;
  const TBarGeometry g = Geometry(r, vertical, si);
  const bool enabled = !g.thumb.IsEmpty();
  // Created on the first paint and kept for the rest of the process.
  static HBRUSH track = CreateSolidBrush(RGB(234, 232, 228));
  FillRect(dc, &g.track, track);
  for (const TRect* box : {&g.up, &g.down}) {
    TRect b = *box;
    FillRect(dc, &b, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &b, EDGE_RAISED, BF_RECT);
    // box == &g.up picks the direction, since the loop visits the up box first and the down box
    // second.
    Arrow(dc, *box, vertical, box == &g.up, enabled);
  }
  if (enabled) {
    TRect t = g.thumb;
    FillRect(dc, &t, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &t, EDGE_RAISED, BF_RECT);
  }
}

// The thumb and None have no step code; the thumb reports through SB_THUMBTRACK and
// SB_THUMBPOSITION in TrackBar.
WORD CodeOf(TPart part) {
  switch (part) {
    case TPart::LineUp:
      return SB_LINEUP;
    case TPart::LineDown:
      return SB_LINEDOWN;
    case TPart::PageUp:
      return SB_PAGEUP;
    case TPart::PageDown:
      return SB_PAGEDOWN;
    default:
      return SB_ENDSCROLL;
  }
}

// Repeat of a held arrow or page press: the first repeat after kRepeatDelayMs, then one every
// kRepeatMs, while the cursor stays on the pressed part. Timer ids of the layer's own, on the
// window that holds the capture during the press.
constexpr UINT kRepeatDelayMs = 300;
constexpr UINT kRepeatMs = 55;
constexpr std::uintptr_t kRepeatDelayTimer = 0xFFEE;
constexpr std::uintptr_t kRepeatTimer = 0xFFEF;

// Tracks a press on a bar until the button comes up. `barOnScreen` gives the bar's current
// screen rectangle; `info` its scroll information; `notify` sends a scroll code and position.
template <typename TRectFn, typename TInfoFn, typename TNotify>
void TrackBar(HWND captureWindow, bool vertical, TPoint start, TRectFn barOnScreen, TInfoFn info,
              TNotify notify) {
  auto& m = WindowManager();
  TRect bar = barOnScreen();
  TBarGeometry g = Geometry(bar, vertical, info());
  // The press point and the bar rectangle are both in screen coordinates; a press that misses
  // every part does nothing.
  const TPart part = PartAt(g, vertical, start);
  if (part == TPart::None)
    return;
  if (part != TPart::Thumb) {
    // An arrow or page press acts at once, before any repeat; a thumb press only reports when the
    // thumb moves.
    notify(CodeOf(part), 0);
  }
  // A press that is not really held (a message sent by a program) acts once and ends.
  if (GetKeyState(VK_LBUTTON) >= 0) {
    notify(SB_ENDSCROLL, 0);
    return;
  }
  // Capture keeps mouse messages coming to captureWindow after the cursor leaves the bar;
  // modalDepth counts this nested loop and is lowered after it.
  SetCapture(captureWindow);
  ++m.modalDepth;
  if (part != TPart::Thumb)
    SetTimer(captureWindow, kRepeatDelayTimer, kRepeatDelayMs, nullptr);
  // Distance from the thumb's leading edge to the press point, kept so the same spot of the thumb
  // stays under the cursor.
  const int grab = vertical ? start.Y - g.thumb.Top : start.X - g.thumb.Left;
  int trackPos = info().nPos;
  MSG msg;
  // Runs its own message loop until the button comes up, the window is destroyed or it loses the
  // capture; other messages are dispatched as usual.
  while (m.Find(captureWindow) && m.capture == captureWindow) {
    if (!GetMessage(&msg, nullptr, 0, 0)) {
      // A WM_QUIT taken here is posted again so the outer loop also sees it and ends.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (msg.hwnd == captureWindow && msg.message == WM_LBUTTONUP)
      break;
    if (msg.hwnd == captureWindow && msg.message == WM_TIMER &&
        (msg.wParam == kRepeatDelayTimer || msg.wParam == kRepeatTimer)) {
      // The delay timer fires once and is swapped for the faster repeat timer.
      if (msg.wParam == kRepeatDelayTimer) {
        KillTimer(captureWindow, kRepeatDelayTimer);
        SetTimer(captureWindow, kRepeatTimer, kRepeatMs, nullptr);
      }
      // Only while the cursor is on the pressed part: a page press stops when the thumb
      // reaches the cursor.
      g = Geometry(barOnScreen(), vertical, info());
      if (PartAt(g, vertical, m.cursor) == part)
        notify(CodeOf(part), 0);
      continue;
    }
    // Mouse moves on the capture window are consumed here, not dispatched; they only move a thumb
    // drag.
    if (msg.hwnd == captureWindow && msg.message == WM_MOUSEMOVE) {
      if (part == TPart::Thumb) {
        bar = barOnScreen();
        const SCROLLINFO si = info();
        g = Geometry(bar, vertical, si);
        const int trackLen = vertical ? g.track.Height() : g.track.Width();
        const int thumbLen = vertical ? g.thumb.Height() : g.thumb.Width();
        // Example with track 168, thumb 16 and range 0..99 page 10: free is 152, and a cursor 76
        // pixels along after the grab offset gives 0 + 90*76/152 = 45.
        const int along = (vertical ? m.cursor.Y - g.track.Top : m.cursor.X - g.track.Left) - grab;
        // At least 1 so the division stays defined when the thumb fills the track.
        const int free = std::max(trackLen - thumbLen, 1);
        const int pos = si.nMin + (MaxPos(si) - si.nMin) * std::clamp(along, 0, free) / free;
        if (pos != trackPos) {
          trackPos = pos;
          notify(SB_THUMBTRACK, pos);
        }
      }
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  --m.modalDepth;
  // Timers are killed only while the window still exists, and capture is released only if this
  // window still holds it.
  if (m.Find(captureWindow)) {
    KillTimer(captureWindow, kRepeatDelayTimer);
    KillTimer(captureWindow, kRepeatTimer);
  }
  if (m.capture == captureWindow)
    ReleaseCapture();
  // A drag ends by reporting its last tracked position, and each tracked press ends with
  // SB_ENDSCROLL.
  if (part == TPart::Thumb)
    notify(SB_THUMBPOSITION, trackPos);
  notify(SB_ENDSCROLL, 0);
}

// --- the scroll-bar control ----------------------------------------------------------------------

struct TScrollBarState : TControlState {
  SCROLLINFO info;
};

// Creates the control's state on first use; the window must exist, as the callers check
// beforehand.
TScrollBarState& State(HWND hwnd) {
  TWindow* w = WindowManager().Find(hwnd);
  if (!w->control)
    w->control = std::make_unique<TScrollBarState>();
  return static_cast<TScrollBarState&>(*w->control);
}

// Takes the fields named in in.fMask, raises nMax to at least nMin, limits the page to the range
// and then clamps the position even when only the range or page changed. Example: range 0..9 with
// page 20 stores page 10 and pulls any position to 0. Returns the stored position.
int ApplyInfo(SCROLLINFO& target, const SCROLLINFO& in) {
  if (in.fMask & SIF_RANGE) {
    target.nMin = in.nMin;
    target.nMax = std::max(in.nMax, in.nMin);
  }
  if (in.fMask & SIF_PAGE)
    target.nPage = std::min<UINT>(in.nPage, static_cast<UINT>(Range(target)));
  if (in.fMask & SIF_POS)
    target.nPos = in.nPos;
  target.nPos = std::clamp(target.nPos, target.nMin, MaxPos(target));
  return target.nPos;
}

// Fills only the fields out->fMask asks for and leaves the rest of the caller's struct as it was.
void CopyInfo(const SCROLLINFO& from, SCROLLINFO* out) {
  if (out->fMask & SIF_RANGE) {
    out->nMin = from.nMin;
    out->nMax = from.nMax;
  }
  if (out->fMask & SIF_PAGE)
    out->nPage = from.nPage;
  if (out->fMask & SIF_POS)
    out->nPos = from.nPos;
  if (out->fMask & SIF_TRACKPOS)
    out->nTrackPos = from.nTrackPos;
}

void PaintScrollBarControl(HWND hwnd, HDC dc) {
  TWindow* w = WindowManager().Find(hwnd);
  if (!w)
    return;
  PaintBar(dc, {0, 0, w->client.Width(), w->client.Height()}, w->style & SBS_VERT,
           State(hwnd).info);
}

}  // namespace

LRESULT ScrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TWindow* w = WindowManager().Find(hwnd);
  if (!w)
    return 0;
  const bool vertical = w->style & SBS_VERT;
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
      wm::PaintControl(hwnd, wParam, PaintScrollBarControl);
      return 0;
    case WM_LBUTTONDOWN: {
      // Converted to screen coordinates to match GetWindowRect, which gives the tracker its bar
      // rectangle.
      TPoint start{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ClientToScreen(hwnd, &start);
      const HWND parent = w->parent;
      TrackBar(
          hwnd, vertical, start,
          [hwnd] {
            TRect r;
            GetWindowRect(hwnd, &r);
            return r;
          },
          [hwnd] { return IsWindow(hwnd) ? State(hwnd).info : SCROLLINFO{}; },
          [hwnd, parent, vertical](WORD code, int pos) {
            // The track position is stored so SIF_TRACKPOS can read it; the message carries the
            // position as 16 bits in the high word and the control's handle in lParam.
            if (IsWindow(hwnd) && code == SB_THUMBTRACK)
              State(hwnd).info.nTrackPos = pos;
            SendMessage(parent, vertical ? WM_VSCROLL : WM_HSCROLL,
                        MAKELONG(code, static_cast<WORD>(pos)), reinterpret_cast<LPARAM>(hwnd));
          });
      return 0;
    }
    case SBM_SETPOS: {
      TScrollBarState& s = State(hwnd);
      // Returns the position before the change; lParam nonzero asks for a redraw.
      const int old = s.info.nPos;
      SCROLLINFO in;
      in.fMask = SIF_POS;
      in.nPos = static_cast<int>(wParam);
      ApplyInfo(s.info, in);
      if (lParam)
        InvalidateRect(hwnd, nullptr, FALSE);
      return old;
    }
    case SBM_GETPOS:
      return State(hwnd).info.nPos;
    case SBM_SETRANGE: {
      SCROLLINFO in;
      in.fMask = SIF_RANGE;
      in.nMin = static_cast<int>(wParam);
      in.nMax = static_cast<int>(lParam);
      // A range change always repaints; ApplyInfo also clamps the position into the new range.
      ApplyInfo(State(hwnd).info, in);
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    }
    case SBM_GETRANGE:
      // Either pointer may be null, and then that end is not written.
      if (wParam)
        *reinterpret_cast<int*>(wParam) = State(hwnd).info.nMin;
      if (lParam)
        *reinterpret_cast<int*>(lParam) = State(hwnd).info.nMax;
      return 0;
    case SBM_SETSCROLLINFO: {
      const auto* in = reinterpret_cast<const SCROLLINFO*>(lParam);
      if (!in)
        return 0;
      // wParam asks for a redraw; the result is the position after clamping.
      const int pos = ApplyInfo(State(hwnd).info, *in);
      if (wParam)
        InvalidateRect(hwnd, nullptr, FALSE);
      return pos;
    }
    case SBM_GETSCROLLINFO: {
      auto* out = reinterpret_cast<SCROLLINFO*>(lParam);
      if (!out)
        return 0;
      CopyInfo(State(hwnd).info, out);
      return 1;
    }
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

// --- the standard bars ---------------------------------------------------------------------------

namespace wm {

// Bars paint at their frame-layout rectangles in window-DC coordinates; the box where both bars
// meet is filled plain.
void PaintStandardScrollBars(HWND hwnd, HDC windowDC, const TFrameLayout& l) {
  TWindow* w = WindowManager().Find(hwnd);
  if (!w)
    return;
  PaintBar(windowDC, l.vscroll, true, w->scroll[SB_VERT]);
  PaintBar(windowDC, l.hscroll, false, w->scroll[SB_HORZ]);
  if (!l.sizeBox.IsEmpty())
    FillRect(windowDC, &l.sizeBox, GetSysColorBrush(COLOR_BTNFACE));
}

// Default handling of a press on a standard scroll bar (WM_NCLBUTTONDOWN with HTHSCROLL or
// HTVSCROLL): scroll codes go to the window as WM_HSCROLL / WM_VSCROLL with lParam 0.
void TrackStandardScrollBar(HWND hwnd, bool vertical, TPoint start) {
  // Recomputed from the window's current frame on each call, so the bar follows a window that
  // moves or resizes during the press.
  auto barRect = [hwnd, vertical] {
    TWindow* w = WindowManager().Find(hwnd);
    if (!w)
      return TRect{};
    const TRect r = ScreenRectOf(*w);
    const TFrameLayout l = ComputeFrameLayout(w->style, w->exStyle, r.Width(), r.Height());
    return (vertical ? l.vscroll : l.hscroll).Offset(r.Left, r.Top);
  };
  const int bar = vertical ? SB_VERT : SB_HORZ;
  TrackBar(
      hwnd, vertical, start, barRect,
      [hwnd, bar] {
        TWindow* w = WindowManager().Find(hwnd);
        return w ? w->scroll[bar] : SCROLLINFO{};
      },
      [hwnd, bar, vertical](WORD code, int pos) {
        // lParam 0 in the scroll message tells the window the codes come from its own standard
        // bar.
        if (TWindow* w = WindowManager().Find(hwnd); w && code == SB_THUMBTRACK)
          w->scroll[bar].nTrackPos = pos;
        SendMessage(hwnd, vertical ? WM_VSCROLL : WM_HSCROLL,
                    MAKELONG(code, static_cast<WORD>(pos)), 0);
      });
}

}  // namespace wm

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw) {
  TWindow* w = WindowManager().Find(hwnd);
  if (!w || !info)
    return 0;
  // SB_CTL means hwnd is itself a scroll-bar control, so the call goes through its messages.
  if (bar == SB_CTL)
    return static_cast<int>(
        SendMessage(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
  if (bar != SB_HORZ && bar != SB_VERT)
    return 0;
  const int pos = ApplyInfo(w->scroll[bar], *info);
  // RDW_FRAME with RDW_INVALIDATE repaints the non-client area where the standard bars are drawn.
  if (redraw)
    RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
  return pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info) {
  TWindow* w = WindowManager().Find(hwnd);
  if (!w || !info)
    return 0;
  if (bar == SB_CTL)
    return static_cast<BOOL>(
        SendMessage(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
  if (bar != SB_HORZ && bar != SB_VERT)
    return 0;
  CopyInfo(w->scroll[bar], info);
  return 1;
}

// Reads the old position first and returns it; a failed read returns 0, the same as a real
// position of 0.
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  SCROLLINFO old;
  old.fMask = SIF_POS;
  if (!GetScrollInfo(hwnd, bar, &old))
    return 0;
  SCROLLINFO in;
  in.fMask = SIF_POS;
  in.nPos = pos;
  SetScrollInfo(hwnd, bar, &in, redraw);
  return old.nPos;
}

int GetScrollPos(HWND hwnd, int bar) {
  SCROLLINFO si;
  si.fMask = SIF_POS;
  return GetScrollInfo(hwnd, bar, &si) ? si.nPos : 0;
}

// Returns 1 for any live window, without looking at what SetScrollInfo returned.
BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
  SCROLLINFO in;
  in.fMask = SIF_RANGE;
  in.nMin = minPos;
  in.nMax = maxPos;
  if (!IsWindow(hwnd))
    return 0;
  SetScrollInfo(hwnd, bar, &in, redraw);
  return 1;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  TWindow* w = WindowManager().Find(hwnd);
  if (!w)
    return 0;
  DWORD bits = 0;
  // A bar value of 3 sets both style bits.
  if (bar == SB_HORZ || bar == 3)
    bits |= WS_HSCROLL;
  if (bar == SB_VERT || bar == 3)
    bits |= WS_VSCROLL;
  const DWORD next = show ? (w->style | bits) : (w->style & ~bits);
  if (next == w->style)
    return 1;
  SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG_PTR>(next));
  // SWP_FRAMECHANGED makes the frame be recomputed, so the client area shrinks or grows for the
  // bar.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return 1;
}
