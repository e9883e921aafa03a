// Window geometry: positions, sizes, z-order, showing and hiding, minimize and maximize, and
// the coordinate conversions.
#include <algorithm>

#include "platform/WindowManager.h"
#include "platform/WindowPaint.h"

namespace {

// Internal flags of WM_WINDOWPOSCHANGED: the client area kept its size / position.
constexpr UINT kNoClientSize = 0x0800;
// SetWindowPos sets these bits only in the flags it sends with WM_WINDOWPOSCHANGED;
// DefWindowPosChanged skips WM_SIZE and WM_MOVE when they are present.
constexpr UINT kNoClientMove = 0x1000;

// An unknown handle counts as not topmost, so it ends the topmost band when the band is searched.
bool IsTopmost(HWND h) {
  TWindow* w = WindowManager().Find(h);
  return w && (w->exStyle & WS_EX_TOPMOST);
}

// The window rectangle of a minimized window, as the classic shell parks it.
TRect IconicRect() {
  // The window is parked far off screen at 160 wide and one caption plus two frame edges high; for
  // example, a caption of 18 and a frame of 4 give 26.
  return Bounds(-32000, -32000, 160,
                GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFRAME));
}

}  // namespace

namespace wm {

// Keeps a client rectangle, in window coordinates, inside the window. Left and Top are clamped
// first, so Right and Bottom can never come before them. For a 100x50 window, {-5, 10, 120, 8}
// becomes {0, 10, 100, 10}: the inverted bottom collapses to an empty height.
TRect ClampClient(const TRect& client, const TRect& windowRect) {
  TRect c = client;
  const int w = windowRect.Width();
  const int h = windowRect.Height();
  c.Left = std::clamp(c.Left, 0, w);
  c.Top = std::clamp(c.Top, 0, h);
  c.Right = std::clamp(c.Right, c.Left, w);
  c.Bottom = std::clamp(c.Bottom, c.Top, h);
  return c;
}

// The desktop's children list is the top-level z-order, front first, with the topmost band at its
// head. The window is removed before it is placed again, so it is never listed twice. HWND_TOPMOST
// and HWND_NOTOPMOST change the style before the band is chosen.
void InsertTopLevel(HWND hwnd, HWND insertAfter) {
  auto& m = WindowManager();
  TWindow* d = m.Find(m.Desktop());
  TWindow* w = m.Find(hwnd);
  if (!d || !w)
    return;
  auto& list = d->children;
  list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
  if (insertAfter == HWND_TOPMOST)
    w->exStyle |= WS_EX_TOPMOST;
  if (insertAfter == HWND_NOTOPMOST)
    w->exStyle &= ~WS_EX_TOPMOST;
  const bool topmost = w->exStyle & WS_EX_TOPMOST;
  // The topmost band comes first; a window never leaves its band by a plain restack.
  auto bandEnd = std::find_if(list.begin(), list.end(), [](HWND h) { return !IsTopmost(h); });
  // The front of the window's own band: the list head for a topmost window, otherwise the first
  // non-topmost slot.
  if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
    list.insert(topmost ? list.begin() : bandEnd, hwnd);
  } else if (insertAfter == HWND_BOTTOM) {
    // The back of the window's own band.
    list.insert(topmost ? bandEnd : list.end(), hwnd);
  } else {
    auto it = std::find(list.begin(), list.end(), insertAfter);
    // An insertAfter that is not a top-level sibling is treated as HWND_TOP.
    if (it == list.end()) {
      list.insert(topmost ? list.begin() : bandEnd, hwnd);
    } else {
      // Example: the list is [T, A, B] and only T is topmost. A topmost window asked to go after B
      // would land at index 3, but it is clamped to index 1, just after T. A non-topmost window
      // asked to go after T lands at index 1 as well.
      auto pos = it + 1;
      // Clamp into the band.
      if (topmost && pos > bandEnd)
        pos = bandEnd;
      if (!topmost && pos < bandEnd)
        pos = bandEnd;
      list.insert(pos, hwnd);
    }
  }
}

// Tells the presenter about the window's top-level ancestor; nothing happens when there is none.
void TopLevelSetChanged(HWND hwnd) {
  if (TWindow* top = TopLevelOf(hwnd))
    WindowManager().Presenter().TopLevelChanged(top->handle);
}

}  // namespace wm

namespace {

// Top-level windows follow the banded order. Child windows have no bands: TOPMOST and NOTOPMOST
// only mean the front, and an unknown insertAfter also means the front.
void Restack(TWindow& w, HWND insertAfter, bool withOwned) {
  auto& m = WindowManager();
  if (wm::IsTopLevel(w)) {
    wm::InsertTopLevel(w.handle, insertAfter);
    if (withOwned && (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST)) {
      // Owned windows stay above their owner.
      std::vector<HWND> owned;
      // Owned windows are collected front to back and then put on top in reverse order. For owned
      // [O1, O2], the result is O1, O2, then the owner, which keeps their relative order.
      for (HWND t : m.TopLevels()) {
        TWindow* tw = m.Find(t);
        if (tw && tw->owner == w.handle)
          owned.push_back(t);
      }
      for (auto it = owned.rbegin(); it != owned.rend(); ++it)
        wm::InsertTopLevel(*it, HWND_TOP);
    }
    return;
  }
  TWindow* p = m.Find(w.parent);
  if (!p)
    return;
  auto& list = p->children;
  list.erase(std::remove(list.begin(), list.end(), w.handle), list.end());
  if (insertAfter == HWND_BOTTOM) {
    list.push_back(w.handle);
  } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST ||
             insertAfter == HWND_NOTOPMOST) {
    list.insert(list.begin(), w.handle);
  } else {
    auto it = std::find(list.begin(), list.end(), insertAfter);
    list.insert(it == list.end() ? list.begin() : it + 1, w.handle);
  }
}

}  // namespace

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  auto& m = WindowManager();
  TWindow* w = m.Find(hwnd);
  // The desktop can never be moved or restacked.
  if (!w || hwnd == m.Desktop())
    return 0;
  // Placing a window after itself is treated as no z-order change.
  if (insertAfter == hwnd)
    flags |= SWP_NOZORDER;
  // An explicit sibling must exist and share the parent; otherwise the whole call fails before any
  // message is sent.
  if (!(flags & SWP_NOZORDER) && insertAfter != HWND_TOP && insertAfter != HWND_BOTTOM &&
      insertAfter != HWND_TOPMOST && insertAfter != HWND_NOTOPMOST) {
    TWindow* a = m.Find(insertAfter);
    if (!a || a->parent != w->parent)
      return 0;
  }
  // A show or hide that would change nothing is dropped, so shownNow and hiddenNow below mean real
  // changes.
  if ((flags & SWP_SHOWWINDOW) && (w->style & WS_VISIBLE))
    flags &= ~SWP_SHOWWINDOW;
  if ((flags & SWP_HIDEWINDOW) && !(w->style & WS_VISIBLE))
    flags &= ~SWP_HIDEWINDOW;

  WINDOWPOS wp{hwnd, insertAfter, x, y, cx, cy, flags};
  // With NOMOVE or NOSIZE, the current geometry is filled in, so WM_WINDOWPOSCHANGING handlers see
  // real values.
  if (flags & SWP_NOMOVE) {
    wp.x = w->rect.Left;
    wp.y = w->rect.Top;
  }
  if (flags & SWP_NOSIZE) {
    wp.cx = w->rect.Width();
    wp.cy = w->rect.Height();
  }
  // The handler may change the position, the size and the flags. It may also destroy the window,
  // so the window is looked up again.
  if (!(flags & SWP_NOSENDCHANGING)) {
    wm::Send(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if ((w = m.Find(hwnd)) == nullptr)
      return 0;
    flags = wp.flags;
  }
  const TRect oldRect = w->rect;
  const TRect oldClient = w->client;
  TRect newRect = oldRect;
  if (!(flags & SWP_NOMOVE))
    newRect = Bounds(wp.x, wp.y, oldRect.Width(), oldRect.Height());
  if (!(flags & SWP_NOSIZE))
    newRect = Bounds(newRect.Left, newRect.Top, std::max(wp.cx, 0), std::max(wp.cy, 0));
  const bool moved = newRect.Left != oldRect.Left || newRect.Top != oldRect.Top;
  const bool sized = newRect.Width() != oldRect.Width() || newRect.Height() != oldRect.Height();

  TRect newClient = oldClient;
  // The WM_NCCALCSIZE rectangles are in parent coordinates: [0] is the new window, [1] is the old
  // window and [2] is the old client area. The answer in [0] is turned back into window
  // coordinates and clamped. For a new rect at (10,20), an answer of {14,44,106,96} gives a client
  // of {4,24,96,76}.
  if (sized || (flags & SWP_FRAMECHANGED)) {
    NCCALCSIZE_PARAMS p;
    p.rgrc[0] = newRect;
    p.rgrc[1] = oldRect;
    p.rgrc[2] = oldClient.Offset(oldRect.Left, oldRect.Top);
    p.lppos = &wp;
    wm::Send(hwnd, WM_NCCALCSIZE, 1, reinterpret_cast<LPARAM>(&p));
    if ((w = m.Find(hwnd)) == nullptr)
      return 0;
    newClient = wm::ClampClient(p.rgrc[0].Offset(-newRect.Left, -newRect.Top), newRect);
  }

  const bool topLevel = wm::IsTopLevel(*w);
  const bool wasShown = wm::IsShown(*w);
  // Area of the parent uncovered by a change of a child (parent client coordinates).
  const TRect oldInParent = oldRect;

  // The new geometry and z-order are stored before any repaint or notification, so the code those
  // steps run sees the final state.
  w->rect = newRect;
  w->client = newClient;
  const bool zChanged = !(flags & SWP_NOZORDER);
  if (zChanged)
    Restack(*w, insertAfter, !(flags & SWP_NOOWNERZORDER));
  bool shownNow = false;
  bool hiddenNow = false;
  if (flags & SWP_SHOWWINDOW) {
    w->style |= WS_VISIBLE;
    shownNow = true;
  }
  if (flags & SWP_HIDEWINDOW) {
    w->style &= ~WS_VISIBLE;
    hiddenNow = true;
  }
  const bool isShown = wm::IsShown(*w);
  if (topLevel)
    wm::SurfaceResized(hwnd);

  // Repaint consequences.
  if (!(flags & SWP_NOREDRAW) || shownNow) {
    if (!topLevel && (wasShown || isShown) &&
        (moved || sized || shownNow || hiddenNow || zChanged)) {
      if (wasShown && (moved || sized || hiddenNow))
        wm::InvalidateParentArea(w->parent, oldInParent);
    }
    if (isShown && (sized || shownNow || (!topLevel && (moved || zChanged)))) {
      wm::InvalidateTree(hwnd, true);
    } else if (isShown && (flags & SWP_FRAMECHANGED)) {
      wm::InvalidateFrame(hwnd);
    }
  } else if (flags & SWP_FRAMECHANGED) {
    wm::InvalidateFrame(hwnd);
  }
  if (topLevel)
    m.Presenter().TopLevelChanged(hwnd);

  // Hiding a window releases the mouse capture when the window or a descendant held it. Hiding a
  // child also moves the focus from inside it to its top-level ancestor.
  if (hiddenNow) {
    if (m.capture && (m.capture == hwnd || IsChild(hwnd, m.capture)))
      ReleaseCapture();
    if (!topLevel && m.focus && (m.focus == hwnd || IsChild(hwnd, m.focus))) {
      TWindow* top = wm::TopLevelOf(hwnd);
      SetFocus(top ? top->handle : nullptr);
    }
  }
  // The change has already been applied, so a destroyed window still counts as success.
  if ((w = m.Find(hwnd)) == nullptr)
    return 1;

  // Only a visible top-level window that was just shown or restacked is activated, and only when
  // neither SWP_NOACTIVATE nor WS_EX_NOACTIVATE forbids it.
  if (topLevel && isShown && !(flags & SWP_NOACTIVATE) && !(w->exStyle & WS_EX_NOACTIVATE) &&
      (shownNow || zChanged)) {
    wm::Activate(hwnd, false);
    if ((w = m.Find(hwnd)) == nullptr)
      return 1;
  }
  if (shownNow && isShown) {
    // A window that comes up gets its frame and background at once; WM_PAINT follows from
    // the queue.
    wm::PaintFrameAndEraseNow(hwnd);
    if ((w = m.Find(hwnd)) == nullptr)
      return 1;
  }

  // NOMOVE and NOSIZE here report what actually happened, not what was asked. A move of the window
  // counts as a client move, because the client's place in the parent changes with it.
  WINDOWPOS changed{hwnd, insertAfter, newRect.Left, newRect.Top, newRect.Width(), newRect.Height(),
                    flags};
  if (!moved)
    changed.flags |= SWP_NOMOVE;
  if (!sized)
    changed.flags |= SWP_NOSIZE;
  const bool clientSized =
      newClient.Width() != oldClient.Width() || newClient.Height() != oldClient.Height();
  const bool clientMoved =
      moved || newClient.Left != oldClient.Left || newClient.Top != oldClient.Top;
  if (!clientSized)
    changed.flags |= kNoClientSize;
  if (!clientMoved)
    changed.flags |= kNoClientMove;
  wm::Send(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&changed));
  return 1;
}

namespace wm {

// The default reaction to WM_WINDOWPOSCHANGED: WM_SIZE and WM_MOVE when the client changed.
void DefWindowPosChanged(HWND hwnd, const WINDOWPOS& wp) {
  // WS_MAXIMIZE wins when both state bits are set. WM_SIZE carries the client width and height.
  auto& m = WindowManager();
  TWindow* w = m.Find(hwnd);
  if (!w)
    return;
  if (!(wp.flags & kNoClientSize)) {
    WPARAM kind = SIZE_RESTORED;
    if (w->style & WS_MINIMIZE)
      kind = SIZE_MINIMIZED;
    if (w->style & WS_MAXIMIZE)
      kind = SIZE_MAXIMIZED;
    Send(hwnd, WM_SIZE, kind, MAKELPARAM(w->client.Width(), w->client.Height()));
    if ((w = m.Find(hwnd)) == nullptr)
      return;
  }
  // WM_MOVE carries the client origin in parent coordinates, that is, the window origin plus the
  // client offset.
  if (!(wp.flags & kNoClientMove)) {
    Send(hwnd, WM_MOVE, 0, MAKELPARAM(w->rect.Left + w->client.Left, w->rect.Top + w->client.Top));
  }
}

}  // namespace wm

// Never restacks or activates; repaint FALSE maps to SWP_NOREDRAW.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Returns whether the window was visible before the call. WM_SHOWWINDOW is sent only on a real
// change from hidden to shown, and before the geometry changes.
BOOL ShowWindow(HWND hwnd, int cmd) {
  auto& m = WindowManager();
  TWindow* w = m.Find(hwnd);
  if (!w || hwnd == m.Desktop())
    return 0;
  const BOOL wasVisible = (w->style & WS_VISIBLE) ? 1 : 0;
  const bool topLevel = wm::IsTopLevel(*w);
  const bool iconic = w->style & WS_MINIMIZE;
  const bool zoomed = w->style & WS_MAXIMIZE;

  auto showWith = [&](UINT extra) {
    if (!wasVisible) {
      wm::Send(hwnd, WM_SHOWWINDOW, 1, 0);
      if (!m.Find(hwnd))
        return;
    }
    // Showing a child keeps its place in the z-order (the tab order).
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | extra | (topLevel ? 0 : SWP_NOZORDER));
  };
  // normalRect is saved only from the normal state, so going from maximized to minimized keeps the
  // earlier normal rectangle. The state bits are set before SetWindowPos, so WM_NCCALCSIZE already
  // sees the new state. SWP_SHOWWINDOW on a visible window is dropped by SetWindowPos.
  auto place = [&](DWORD setBits, const TRect& r, UINT extra) {
    if ((w = m.Find(hwnd)) == nullptr)
      return;
    if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE)))
      w->normalRect = w->rect;
    w->style = (w->style & ~(WS_MINIMIZE | WS_MAXIMIZE)) | setBits;
    if (!wasVisible) {
      wm::Send(hwnd, WM_SHOWWINDOW, 1, 0);
      if (!m.Find(hwnd))
        return;
    }
    SetWindowPos(hwnd, HWND_TOP, r.Left, r.Top, r.Width(), r.Height(),
                 SWP_SHOWWINDOW | SWP_FRAMECHANGED | extra);
  };

  switch (cmd) {
    case SW_HIDE: {
      if (!wasVisible)
        return 0;
      wm::Send(hwnd, WM_SHOWWINDOW, 0, 0);
      if (!m.Find(hwnd))
        return wasVisible;
      // Whether the window was active is read before hiding, because hiding can move activation.
      const bool wasActive = m.active == hwnd;
      SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      if (topLevel && wasActive)
        wm::ActivateSomethingElse(hwnd);
      break;
    }
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE: {
      if (!iconic) {
        // A nonzero answer from the CBT hook vetoes the change and leaves the window as it was.
        if (m.CallHook(HCBT_MINMAX, reinterpret_cast<WPARAM>(hwnd), cmd))
          return wasVisible;
        place(WS_MINIMIZE, IconicRect(), SWP_NOACTIVATE);
      } else if (!wasVisible) {
        showWith(SWP_NOACTIVATE);
      }
      // SW_SHOWMINIMIZED leaves a minimized window active; the other minimize commands pass
      // activation on.
      if (topLevel && m.active == hwnd && cmd != SW_SHOWMINIMIZED)
        wm::ActivateSomethingElse(hwnd);
      break;
    }
    case SW_SHOWMAXIMIZED: {
      if (!zoomed) {
        if (m.CallHook(HCBT_MINMAX, reinterpret_cast<WPARAM>(hwnd), cmd))
          return wasVisible;
        // MinMaxInfo can send messages, so the window is looked up again afterwards.
        const MINMAXINFO info = wm::MinMaxInfo(hwnd);
        if ((w = m.Find(hwnd)) == nullptr)
          return wasVisible;
        const TRect area{info.ptMaxPosition.X, info.ptMaxPosition.Y,
                         info.ptMaxPosition.X + info.ptMaxSize.X,
                         info.ptMaxPosition.Y + info.ptMaxSize.Y};
        place(WS_MAXIMIZE, area, 0);
      } else {
        showWith(0);
      }
      break;
    }
    case SW_SHOWNORMAL:
    case SW_RESTORE: {
      if (iconic || zoomed) {
        if (m.CallHook(HCBT_MINMAX, reinterpret_cast<WPARAM>(hwnd), cmd))
          return wasVisible;
        // The style bits are cleared before SetWindowPos, so the frame is recalculated for the
        // normal state.
        const TRect r = w->normalRect;
        w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
        if (!wasVisible) {
          wm::Send(hwnd, WM_SHOWWINDOW, 1, 0);
          if (!m.Find(hwnd))
            return wasVisible;
        }
        SetWindowPos(hwnd, HWND_TOP, r.Left, r.Top, r.Width(), r.Height(),
                     SWP_SHOWWINDOW | SWP_FRAMECHANGED);
      } else {
        showWith(0);
      }
      break;
    }
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA:
      // SW_SHOWNA also keeps the z-order.
      showWith(SWP_NOACTIVATE | (cmd == SW_SHOWNA ? SWP_NOZORDER : 0));
      break;
    case SW_SHOW:
    // Unknown commands behave like SW_SHOW.
    default:
      showWith(0);
      break;
  }
  return wasVisible;
}

// --- coordinates
// ----------------------------------------------------------------------------------

BOOL GetWindowRect(HWND hwnd, TRect* rect) {
  TWindow* w = WindowManager().Find(hwnd);
  if (!w || !rect)
    return 0;
  *rect = wm::ScreenRectOf(*w);
  return 1;
}

// The client rectangle always starts at (0, 0).
BOOL GetClientRect(HWND hwnd, TRect* rect) {
  TWindow* w = WindowManager().Find(hwnd);
  if (!w || !rect)
    return 0;
  *rect = {0, 0, w->client.Width(), w->client.Height()};
  return 1;
}

BOOL ClientToScreen(HWND hwnd, TPoint* point) {
  TWindow* w = WindowManager().Find(hwnd);
  if (!w || !point)
    return 0;
  const TPoint o = wm::ClientOriginOnScreen(*w);
  point->X += o.X;
  point->Y += o.Y;
  return 1;
}

BOOL ScreenToClient(HWND hwnd, TPoint* point) {
  TWindow* w = WindowManager().Find(hwnd);
  if (!w || !point)
    return 0;
  const TPoint o = wm::ClientOriginOnScreen(*w);
  point->X -= o.X;
  point->Y -= o.Y;
  return 1;
}

// A null window stands for the screen, with its origin at (0, 0). The return value packs the
// offset into two 16-bit halves. From a client origin of (100,50) to one of (30,20), the offset is
// dx=70 and dy=30. A negative delta, such as -5, is stored as 0xFFFB in its half.
int MapWindowPoints(HWND from, HWND to, TPoint* points, UINT count) {
  auto& m = WindowManager();
  TPoint a{}, b{};
  if (from) {
    TWindow* w = m.Find(from);
    if (!w)
      return 0;
    a = wm::ClientOriginOnScreen(*w);
  }
  if (to) {
    TWindow* w = m.Find(to);
    if (!w)
      return 0;
    b = wm::ClientOriginOnScreen(*w);
  }
  const int dx = a.X - b.X;
  const int dy = a.Y - b.Y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].X += dx;
    points[i].Y += dy;
  }
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}
