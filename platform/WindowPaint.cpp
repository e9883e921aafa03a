// Update regions, WM_PAINT, erasing, RedrawWindow, window DCs, window regions and layered
// windows.
#include "platform/WindowPaint.h"

#include <algorithm>
#include <map>

#include "platform/WindowManager.h"

namespace {

// Live DCs handed out for windows: which window each one belongs to, so that a resized or
// destroyed surface never leaves a DC pointing at freed pixels.
std::map<HDC, HWND>& LiveDCs() {
  // Built on first use. ScreenDC and MakeWindowDC add entries, ReleaseDC removes one, and
  // ResetPaintResources deletes and clears them all. SurfaceResized and PaintWindowDestroyed walk
  // this map to retarget DCs.
  static std::map<HDC, HWND> dcs;
  return dcs;
}

// A shared 1x1, 32-bit target. PaintWindowDestroyed points the DCs of a destroyed surface here and
// gives them an empty base clip, so later drawing through them never reaches the old pixels.
TDib& DeadSurface() {
  static TDib dib(1, 1, 32);
  return dib;
}

// Attached to every window DC. After each write it maps the DC's owner to its top-level window and
// reports the written rectangle, in that top-level's surface coordinates, to the presenter as
// damage.
class TWindowSurfaceObserver : public TSurfaceObserver {
 public:
  void DidWrite(HDC dc, const TRect& surfaceRect) override {
    auto& m = WindowManager();
    // The owner was stored as an integer by SetDCOwner in MakeWindowDC.
    const auto h = reinterpret_cast<HWND>(GetDCOwner(dc));
    if (TWindow* top = wm::TopLevelOf(h))
      m.Presenter().SurfaceDamaged(top->handle, surfaceRect);
  }
};

// Attached to screen DCs. Before any read it calls the presenter's ScreenBuffer; the returned
// pointer is not used here.
class TScreenObserver : public TSurfaceObserver {
 public:
  void WillRead(HDC, const TRect&) override { WindowManager().Presenter().ScreenBuffer(); }
};

// DCs keep pointers to these two observers, so they are file-level objects that outlive every DC.
TWindowSurfaceObserver gWindowObserver;
TScreenObserver gScreenObserver;

// A DC over the presenter's whole screen buffer, with origin (0,0) and clip equal to the buffer
// rectangle. It is owned by the desktop and registered in LiveDCs, so ReleaseDC deletes it like
// any window DC.
HDC ScreenDC() {
  auto& m = WindowManager();
  TDib* screen = m.Presenter().ScreenBuffer();
  HDC dc = CreateSurfaceDC(screen, {0, 0}, TRegion(TRect{0, 0, screen->Width(), screen->Height()}));
  if (!dc)
    return nullptr;
  SetDCOwner(dc, reinterpret_cast<std::uintptr_t>(m.Desktop()));
  SetSurfaceDCObserver(dc, &gScreenObserver);
  LiveDCs()[dc] = m.Desktop();
  return dc;
}

// The function that ResetPaintResources installs with SetScreenDCProvider.
HDC ScreenDCProvider() {
  return ScreenDC();
}

// Converts the window's screen rectangle into the coordinates of its top-level window's surface.
// Example: top at screen (100,50) and a child at (130,80)-(230,130) give (30,30)-(130,80).
TRect InTop(const TWindow& w, const TRect& topScreen) {
  return wm::ScreenRectOf(w).Offset(-topScreen.Left, -topScreen.Top);
}

// Half-open test, so rectangles that only share an edge do not overlap: a.Right 10 and b.Left 10
// give false.
bool Overlaps(const TRect& a, const TRect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// The window's rectangle in surface coordinates, cut to its window region. The region is kept
// relative to the window's top-left corner, so it is shifted by the rectangle's origin first.
TRegion ShapeIn(const TWindow& w, const TRect& windowInTop) {
  TRegion r(windowInTop);
  if (w.paint.shape)
    r = r.Intersect(w.paint.shape->Offsetted(windowInTop.Left, windowInTop.Top));
  return r;
}

// Walks up the parent chain until it reaches a top-level window. Each window on the way must be
// visible and have redraw enabled, and the top-level window must not be minimized. Reaching the
// desktop, starting at it, or meeting a stale parent handle yields false.
bool PaintingAllowed(const TWindow& w) {
  auto& m = WindowManager();
  const TWindow* c = &w;
  while (c && c->handle != m.Desktop()) {
    if (!(c->style & WS_VISIBLE) || !c->redrawEnabled)
      return false;
    if (wm::IsTopLevel(*c))
      return !(c->style & WS_MINIMIZE);
    c = m.Find(c->parent);
  }
  return false;
}

// Returns a DC that draws into the top-level window's surface. Its origin is the window's or
// client's top-left in surface coordinates, and its clip is VisibleRegion, optionally cut further
// by `limit`. `limit` is given in the DC's own coordinates (client or window). The desktop gets a
// screen DC instead.
HDC MakeWindowDC(HWND hwnd, bool clientOnly, const TRegion* limit) {
  auto& m = WindowManager();
  TWindow* w = m.Find(hwnd);
  if (!w)
    return nullptr;
  if (hwnd == m.Desktop())
    return ScreenDC();
  TWindow* top = wm::TopLevelOf(hwnd);
  if (!top)
    return nullptr;
  // Surfaces are created lazily; SurfaceResized makes one of the window's current size.
  if (!top->paint.surface)
    wm::SurfaceResized(top->handle);
  const TRect topScreen = wm::ScreenRectOf(*top);
  const TRect wr = InTop(*w, topScreen);
  TRegion vis = wm::VisibleRegion(hwnd, clientOnly);
  // Example: a window at (30,30) in its surface, with client offset (4,24), has its client origin
  // at (34,54).
  const TPoint origin = clientOnly ? TPoint{wr.Left + w->client.Left, wr.Top + w->client.Top}
                                   : TPoint{wr.Left, wr.Top};
  // `vis` is in surface coordinates, so the limit is shifted by the origin before intersecting.
  if (limit)
    vis = vis.Intersect(limit->Offsetted(origin.X, origin.Y));
  HDC dc = CreateSurfaceDC(top->paint.surface.get(), origin, vis);
  if (!dc)
    return nullptr;
  // The owner lets the observer and WindowFromDC find the window; the LiveDCs entry lets resizing
  // and destruction retarget the DC.
  SetDCOwner(dc, reinterpret_cast<std::uintptr_t>(hwnd));
  SetSurfaceDCObserver(dc, &gWindowObserver);
  LiveDCs()[dc] = hwnd;
  return dc;
}

// `area` is in client coordinates and is clipped to the client rectangle first. A fully clipped
// area changes nothing, not even eraseDue. Example: client 100x50 and area (90,40)-(120,60) add
// (90,40)-(100,50).
void AddUpdate(TWindow& w, const TRegion& area, bool erase) {
  const TRegion clipped = area.Intersect(TRect{0, 0, w.client.Width(), w.client.Height()});
  if (clipped.IsEmpty())
    return;
  w.paint.update = w.paint.update.Union(clipped);
  if (erase)
    w.paint.eraseDue = true;
}

// Pre-order walk over the window and its descendants. The child list is copied so changes made by
// `f` do not disturb the iteration, and stale handles are skipped by the Find in the recursive
// call.
void ForTree(HWND hwnd, const std::function<void(TWindow&)>& f) {
  auto& m = WindowManager();
  TWindow* w = m.Find(hwnd);
  if (!w)
    return;
  f(*w);
  const std::vector<HWND> children = w->children;
  for (HWND c : children)
    ForTree(c, f);
}

// Picks the area in client coordinates: a region wins over a rectangle, and an unknown region
// handle gives an empty area. With neither, the whole client area is used.
TRegion AreaOf(const TWindow& w, const TRect* rect, HRGN region) {
  if (region) {
    const TRegion* r = GetRegionData(region);
    return r ? *r : TRegion();
  }
  if (rect)
    return TRegion(*rect);
  return TRegion(TRect{0, 0, w.client.Width(), w.client.Height()});
}

// Marks state only on windows that may paint and do not show layered content, but with
// RDW_ALLCHILDREN it still descends through windows that are skipped. Each child gets the part of
// `area` over its rectangle, moved into its client coordinates and clipped to its client area.
// Example: child rect (10,10)-(110,60) with client offset (2,2) and area (0,0)-(50,50) gives
// (10,10)-(50,50), then (-2,-2)-(38,38), then (0,0)-(38,38).
void Invalidate(HWND hwnd, const TRegion& area, UINT flags) {
  auto& m = WindowManager();
  TWindow* w = m.Find(hwnd);
  if (!w)
    return;
  if (PaintingAllowed(*w) && !w->paint.layeredContent) {
    if (flags & RDW_INVALIDATE)
      AddUpdate(*w, area, flags & RDW_ERASE);
    if (flags & RDW_FRAME)
      w->paint.frameDue = true;
    if (flags & RDW_INTERNALPAINT)
      w->paint.internalPaint = true;
  }
  if (flags & RDW_ALLCHILDREN) {
    const std::vector<HWND> children = w->children;
    for (HWND c : children) {
      TWindow* cw = m.Find(c);
      if (!cw)
        continue;
      // Parent client coordinates to the child's client coordinates.
      const TRegion sub = area.Intersect(cw->rect).Offsetted(-cw->rect.Left - cw->client.Left,
                                                             -cw->rect.Top - cw->client.Top);
      // With RDW_FRAME a child outside the area is still visited with an empty region, which sets
      // only its frame flag because AddUpdate ignores empty areas.
      if (!sub.IsEmpty() || (flags & RDW_FRAME)) {
        Invalidate(
            c,
            sub.IsEmpty()
                ? TRegion()
                : TRegion(TRect{0, 0, cw->client.Width(), cw->client.Height()}).Intersect(sub),
            flags);
      }
    }
  }
}

// Subtracts `area` from the update region and clears each flag named by an RDW_NO* bit. An update
// region emptied by RDW_VALIDATE also drops the pending erase. Child areas are only shifted into
// each child's client coordinates; the subtraction makes clipping unnecessary.
void Validate(HWND hwnd, const TRegion& area, UINT flags) {
  auto& m = WindowManager();
  TWindow* w = m.Find(hwnd);
  if (!w)
    return;
  if (flags & RDW_VALIDATE)
    w->paint.update = w->paint.update.Subtract(area);
  if (flags & RDW_NOERASE)
    w->paint.eraseDue = false;
  if (flags & RDW_NOFRAME)
    w->paint.frameDue = false;
  if (flags & RDW_NOINTERNALPAINT)
    w->paint.internalPaint = false;
  if (w->paint.update.IsEmpty() && (flags & RDW_VALIDATE))
    w->paint.eraseDue = false;
  if (flags & RDW_ALLCHILDREN) {
    const std::vector<HWND> children = w->children;
    for (HWND c : children) {
      TWindow* cw = m.Find(c);
      if (!cw)
        continue;
      Validate(c, area.Offsetted(-cw->rect.Left - cw->client.Left, -cw->rect.Top - cw->client.Top),
               flags);
    }
  }
}

// A pending frame alone counts, so FindPaintIn can return a window whose update region is empty.
bool NeedsPaint(const TWindow& w) {
  return !w.paint.update.IsEmpty() || w.paint.internalPaint || w.paint.frameDue;
}

// The flag is cleared before the send, so a frame invalidated again by the WM_NCPAINT handler
// stays due.
void SendNcPaint(HWND hwnd) {
  TWindow* w = WindowManager().Find(hwnd);
  if (!w || !w->paint.frameDue)
    return;
  w->paint.frameDue = false;
  wm::Send(hwnd, WM_NCPAINT, 1, 0);
}

// Erases through a DC clipped to the current update region. The region itself is kept, so WM_PAINT
// still follows.
void EraseNow(HWND hwnd) {
  auto& m = WindowManager();
  TWindow* w = m.Find(hwnd);
  if (!w || !w->paint.eraseDue)
    return;
  w->paint.eraseDue = false;
  const TRegion area = w->paint.update;
  HDC dc = MakeWindowDC(hwnd, true, &area);
  if (!dc)
    return;
  wm::Send(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  ReleaseDC(hwnd, dc);
}

// Sends the frame, erase and paint for this window, then for its children if asked. The window is
// looked up again after each send because a handler may destroy it. ValidateAfterPaint clears the
// paint state even when the handler never called BeginPaint. Children are visited even when this
// window may not paint, and each checks PaintingAllowed itself.
void UpdateNow(HWND hwnd, bool children) {
  auto& m = WindowManager();
  TWindow* w = m.Find(hwnd);
  if (!w)
    return;
  if (PaintingAllowed(*w) && !w->paint.layeredContent) {
    SendNcPaint(hwnd);
    EraseNow(hwnd);
    w = m.Find(hwnd);
    if (w && (!w->paint.update.IsEmpty() || w->paint.internalPaint)) {
      wm::Send(hwnd, WM_PAINT, 0, 0);
      wm::ValidateAfterPaint(hwnd);
    }
  }
  if (!children || !(w = m.Find(hwnd)))
    return;
  const std::vector<HWND> list = w->children;
  // Bottom-most first, so windows on top paint last.
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    UpdateNow(*it, true);
}

// Depth-first search for a window that needs painting. The window itself is checked before its
// children, and children are scanned from the end of the topmost-first list. Hidden,
// redraw-disabled or minimized non-child windows cut off their whole subtree. A non-null filter
// limits matches to the filter and its descendants.
HWND FindPaintIn(HWND hwnd, HWND filter) {
  auto& m = WindowManager();
  TWindow* w = m.Find(hwnd);
  if (!w || !(w->style & WS_VISIBLE) || !w->redrawEnabled)
    return nullptr;
  if (!(w->style & WS_CHILD) && (w->style & WS_MINIMIZE))
    return nullptr;
  if (NeedsPaint(*w) && !w->paint.layeredContent &&
      (!filter || hwnd == filter || IsChild(filter, hwnd)))
    return hwnd;
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
    if (HWND h = FindPaintIn(*it, filter))
      return h;
  }
  return nullptr;
}

}  // namespace

namespace wm {

// DCs the callers still hold are deleted here, so a later ReleaseDC on them finds no entry and
// returns 0.
void ResetPaintResources() {
  for (auto& [dc, owner] : LiveDCs())
    DeleteDC(dc);
  LiveDCs().clear();
  SetScreenDCProvider(ScreenDCProvider);
}

// The region, in top-level surface coordinates, where the window may draw. It starts from the
// window's shape and is cut to the client area when asked. All of the window's own children are
// taken away. Then, climbing to the top-level window, it is cut by each ancestor's client area and
// shape, and the siblings stacked above each step are taken away. Other top-level windows are not
// subtracted because each has its own surface.
TRegion VisibleRegion(HWND hwnd, bool clientOnly) {
  auto& m = WindowManager();
  TWindow* w = m.Find(hwnd);
  TWindow* top = TopLevelOf(hwnd);
  if (!w || !top || !PaintingAllowed(*w))
    return {};
  const TRect topScreen = ScreenRectOf(*top);
  const TRect wr = InTop(*w, topScreen);
  TRegion vis = ShapeIn(*w, wr);
  if (clientOnly)
    vis = vis.Intersect(w->client.Offset(wr.Left, wr.Top));
  // Takes away the visible windows of a child list (up to `stop`) that overlap what is left.
  // Windows are placed from the parent's client origin with a rectangle test each; the
  // rectangles of those that overlap are joined in one sweep and taken away at once, so the
  // cost grows with the number of windows, not with its square.
  std::vector<TRect> covered;
  // `stop` ends the scan at the window being climbed out of; in the topmost-first list the windows
  // after it lie below it.
  auto subtractChildren = [&](const std::vector<HWND>& children, HWND stop, int originX,
                              int originY) {
    if (vis.IsEmpty())
      return;
    // Computed once per call; the bounds test keeps far-away windows out of the region arithmetic.
    const TRect bounds = vis.Bounds();
    covered.clear();
    for (HWND c : children) {
      if (c == stop)
        break;
      TWindow* cw = m.Find(c);
      if (!cw || !(cw->style & WS_VISIBLE))
        continue;
      const TRect cr = cw->rect.Offset(originX, originY);
      if (!Overlaps(cr, bounds))
        continue;
      // Shaped windows are subtracted one by one with their exact region; plain ones are batched.
      if (cw->paint.shape)
        vis = vis.Subtract(ShapeIn(*cw, cr));
      else
        covered.push_back(cr);
    }
    // A single rectangle skips building a region from a list.
    if (covered.size() == 1)
      vis = vis.Subtract(TRegion(covered.front()));
    else if (!covered.empty())
      vis = vis.Subtract(TRegion::FromRects(covered));
  };
  // Children are placed relative to the window's client origin in surface coordinates.
  subtractChildren(w->children, nullptr, wr.Left + w->client.Left, wr.Top + w->client.Top);
  TWindow* cur = w;
  // PaintingAllowed already walked this chain up to `top`, so the loop ends unless a handle has
  // gone stale.
  while (cur != top) {
    TWindow* p = m.Find(cur->parent);
    if (!p)
      return {};
    const TRect pr = InTop(*p, topScreen);
    vis = vis.Intersect(p->client.Offset(pr.Left, pr.Top));
    if (p->paint.shape)
      vis = vis.Intersect(p->paint.shape->Offsetted(pr.Left, pr.Top));
    subtractChildren(p->children, cur->handle, pr.Left + p->client.Left, pr.Top + p->client.Top);
    cur = p;
  }
  return vis;
}

// Gives the top-level window a surface of its current size, at least 1x1, and does nothing when
// the size already matches. The new surface starts cleared, and the overlapping top-left part of
// the old one is copied at 4 bytes per pixel. Example: old 200x100, new 150x120 copies 100 rows of
// 600 bytes each.
void SurfaceResized(HWND topLevel) {
  auto& m = WindowManager();
  TWindow* w = m.Find(topLevel);
  if (!w || !IsTopLevel(*w))
    return;
  const int width = std::max(w->rect.Width(), 1);
  const int height = std::max(w->rect.Height(), 1);
  if (w->paint.surface && w->paint.surface->Width() == width &&
      w->paint.surface->Height() == height)
    return;
  auto next = std::make_unique<TDib>(width, height, 32);
  next->Clear(0);
  if (w->paint.surface) {
    // Keep what was drawn where it still fits; the rest is repainted.
    const TDib& old = *w->paint.surface;
    const int rows = std::min(old.Height(), height);
    const int bytes = std::min(old.Width(), width) * 4;
    for (int y = 0; y < rows; ++y)
      std::copy_n(old.Row(y), bytes, next->Row(y));
  }
  // Live DCs on this surface are moved to the new surface before the assignment below frees the
  // old one.
  for (auto& [dc, owner] : LiveDCs()) {
    TWindow* top = TopLevelOf(owner);
    if (top && top->handle == topLevel)
      SetSurfaceDCTarget(dc, next.get());
  }
  w->paint.surface = std::move(next);
}

// `rectInParentClient` is area in the parent's client coordinates that needs repainting, typically
// what a child uncovered; the desktop has nothing to repaint. Every visible child of the parent
// whose rectangle intersects the area is invalidated whole, with its frame and descendants.
void InvalidateParentArea(HWND parent, const TRect& rectInParentClient) {
  auto& m = WindowManager();
  TWindow* p = m.Find(parent);
  if (!p || parent == m.Desktop())
    return;
  Invalidate(parent, TRegion(rectInParentClient), RDW_INVALIDATE | RDW_ERASE);
  // Siblings under the uncovered area own some of its pixels too.
  for (HWND s : p->children) {
    TWindow* sw = m.Find(s);
    if (!sw || !(sw->style & WS_VISIBLE) || sw->rect.Intersect(rectInParentClient).IsEmpty())
      continue;
    InvalidateTree(s, true);
  }
}

// Marks the frame and the whole client area of every window in the subtree that may paint. A
// window with an empty client area gets no update region and loses any internal paint, so only its
// frame remains due.
void InvalidateTree(HWND hwnd, bool erase) {
  ForTree(hwnd, [erase](TWindow& w) {
    if (!PaintingAllowed(w) || w.paint.layeredContent)
      return;
    w.paint.frameDue = true;
    AddUpdate(w, TRegion(TRect{0, 0, w.client.Width(), w.client.Height()}), erase);
    if (w.client.IsEmpty())
      w.paint.internalPaint = false;
  });
}

void InvalidateFrame(HWND hwnd) {
  TWindow* w = WindowManager().Find(hwnd);
  if (w && PaintingAllowed(*w))
    w->paint.frameDue = true;
}

// Frame first, then background; no WM_PAINT is sent.
void PaintFrameAndEraseNow(HWND hwnd) {
  SendNcPaint(hwnd);
  EraseNow(hwnd);
}

// Must run while the window is still in the table, since Find decides whether it is top-level. The
// DCs owned by the window, plus for a top-level window every DC on its surface, are pointed at
// DeadSurface with an empty clip.
void PaintWindowDestroyed(HWND hwnd) {
  auto& m = WindowManager();
  TWindow* w = m.Find(hwnd);
  const bool topLevel = w && IsTopLevel(*w);
  for (auto& [dc, owner] : LiveDCs()) {
    TWindow* top = TopLevelOf(owner);
    const bool onThisSurface = owner == hwnd || (topLevel && top && top->handle == hwnd);
    if (onThisSurface) {
      SetSurfaceDCTarget(dc, &DeadSurface());
      SetSurfaceDCBaseClip(dc, TRegion());
    }
  }
}

// Top-level windows are searched topmost first, and the first window found in the search order
// wins.
HWND FindWindowToPaint(HWND filter) {
  auto& m = WindowManager();
  for (HWND top : m.TopLevels()) {
    if (HWND h = FindPaintIn(top, filter))
      return h;
  }
  return nullptr;
}

// Any pending WM_NCPAINT is sent first. The window is then looked up again before the update
// region and flags are cleared.
void ValidateAfterPaint(HWND hwnd) {
  TWindow* w = WindowManager().Find(hwnd);
  if (!w)
    return;
  SendNcPaint(hwnd);
  if ((w = WindowManager().Find(hwnd)) == nullptr)
    return;
  w->paint.update = TRegion();
  w->paint.internalPaint = false;
  w->paint.eraseDue = false;
}

// `p` is in window coordinates, which for a top-level window are also its surface coordinates.
// With per-pixel alpha the fourth byte of each 4-byte pixel is the alpha, and a point outside the
// surface is a miss.
bool ShapeContains(const TWindow& w, TPoint p) {
  if (w.paint.shape && !w.paint.shape->Contains(p))
    return false;
  if (w.paint.layeredContent && w.paint.perPixelAlpha && w.paint.surface) {
    const TDib& s = *w.paint.surface;
    if (p.X < 0 || p.Y < 0 || p.X >= s.Width() || p.Y >= s.Height())
      return false;
    return s.Row(p.Y)[p.X * 4 + 3] != 0;  // fully transparent pixels let the mouse through
  }
  return true;
}

// Switching layering off restores ordinary painting: the alpha state is reset and the whole tree
// is repainted. The presenter is told in both directions.
void LayeredChanged(HWND hwnd) {
  TWindow* w = WindowManager().Find(hwnd);
  if (!w)
    return;
  if (!(w->exStyle & WS_EX_LAYERED)) {
    w->paint.layeredContent = false;
    w->paint.perPixelAlpha = false;
    w->paint.constantAlpha = 255;
    InvalidateTree(hwnd, true);
  }
  TopLevelSetChanged(hwnd);
}

// Sets *handled to false only for messages it does not know, so that its caller can fall through
// to other default handling.
LRESULT DefPaint(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool* handled) {
  auto& m = WindowManager();
  *handled = true;
  TWindow* w = m.Find(hwnd);
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // A zero wParam means no DC was supplied; the BeginPaint and EndPaint pair then validates
      // the pending update.
      if (!wParam && BeginPaint(hwnd, &ps))
        EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_NCPAINT: {
      HDC dc = GetWindowDC(hwnd);
      if (!dc)
        return 0;
      PaintDefaultFrame(hwnd, dc);
      ReleaseDC(hwnd, dc);
      return 0;
    }
    case WM_ERASEBKGND: {
      // Values 1 to 31 are read as a system colour index plus one, as a class background is
      // usually given. Example: 6 selects GetSysColorBrush(5). Returning 1 tells BeginPaint the
      // background was erased, and 0 makes it set fErase.
      const std::uintptr_t bg = w->cls->background;
      HDC dc = reinterpret_cast<HDC>(wParam);
      if (!bg || !dc)
        return 0;
      HBRUSH brush =
          bg <= 31 ? GetSysColorBrush(static_cast<int>(bg) - 1) : reinterpret_cast<HBRUSH>(bg);
      TRect r{0, 0, w->client.Width(), w->client.Height()};
      FillRect(dc, &r, brush);
      return 1;
    }
    // Only the flag changes; no repaint is queued here.
    case WM_SETREDRAW:
      w->redrawEnabled = wParam != 0;
      return 0;
    // The frame is drawn at the DC's origin. The client part is shifted by the client offset and
    // clipped to the client size, and children are printed bottom-most first at their own offsets.
    // Each child is forced to print all parts; the visibility check is dropped because hidden
    // children are already skipped.
    case WM_PRINT: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      if ((lParam & PRF_CHECKVISIBLE) && !IsWindowVisible(hwnd))
        return 0;
      if (lParam & PRF_NONCLIENT) {
        SaveDC(dc);
        PaintDefaultFrame(hwnd, dc);
        RestoreDC(dc, -1);
      }
      if (!(w = m.Find(hwnd)))
        return 0;
      const TRect client = w->client;
      if (lParam & (PRF_ERASEBKGND | PRF_CLIENT)) {
        SaveDC(dc);
        OffsetViewportOrgEx(dc, client.Left, client.Top, nullptr);
        IntersectClipRect(dc, 0, 0, client.Width(), client.Height());
        if (lParam & PRF_ERASEBKGND)
          Send(hwnd, WM_ERASEBKGND, wParam, 0);
        if (lParam & PRF_CLIENT)
          Send(hwnd, WM_PRINTCLIENT, wParam, lParam);
        RestoreDC(dc, -1);
      }
      if ((lParam & PRF_CHILDREN) && (w = m.Find(hwnd))) {
        const std::vector<HWND> children = w->children;
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
          TWindow* cw = m.Find(*it);
          if (!cw || !(cw->style & WS_VISIBLE))
            continue;
          SaveDC(dc);
          OffsetViewportOrgEx(dc, client.Left + cw->rect.Left, client.Top + cw->rect.Top, nullptr);
          IntersectClipRect(dc, 0, 0, cw->rect.Width(), cw->rect.Height());
          Send(*it, WM_PRINT, wParam,
               (lParam | PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND) & ~PRF_CHECKVISIBLE);
          RestoreDC(dc, -1);
        }
      }
      return 0;
    }
    case WM_PRINTCLIENT:
      return 0;
    // The return value is the brush for the control's background; text and background colours are
    // set on the supplied DC.
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(dc, GetSysColor(COLOR_WINDOW));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORSCROLLBAR: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    default:
      *handled = false;
      return 0;
  }
}

}  // namespace wm

// --- public calls ------------------------------------------------------------------------------

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  // The frame is painted first. The update region and flags are taken and cleared before the DC is
  // made, so invalidations made while painting survive for the next WM_PAINT. rcPaint is the
  // bounds of the taken region in client coordinates. If no DC can be made, the state is already
  // cleared and nullptr is returned.
  auto& m = WindowManager();
  TWindow* w = m.Find(hwnd);
  if (!w || !ps)
    return nullptr;
  SendNcPaint(hwnd);
  if ((w = m.Find(hwnd)) == nullptr)
    return nullptr;
  const TRegion area = w->paint.update;
  const bool erase = w->paint.eraseDue;
  w->paint.update = TRegion();
  w->paint.eraseDue = false;
  w->paint.internalPaint = false;
  *ps = PAINTSTRUCT{};
  HDC dc = MakeWindowDC(hwnd, true, &area);
  if (!dc)
    return nullptr;
  ps->hdc = dc;
  ps->rcPaint = area.Bounds();
  // fErase tells the painter that nobody erased a background that was due for erasing.
  ps->fErase = 0;
  if (erase)
    ps->fErase = wm::Send(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? 0 : 1;
  return dc;
}

// Only releases the DC; the update state was cleared in BeginPaint.
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (!ps)
    return 0;
  ReleaseDC(hwnd, ps->hdc);
  return 1;
}

// A null handle gives the screen. The desktop handle is also turned into a screen DC inside
// MakeWindowDC.
HDC GetDC(HWND hwnd) {
  if (!hwnd)
    return ScreenDC();
  return MakeWindowDC(hwnd, hwnd != WindowManager().Desktop(), nullptr);
}

HDC GetWindowDC(HWND hwnd) {
  if (!hwnd)
    return ScreenDC();
  return MakeWindowDC(hwnd, false, nullptr);
}

// The window argument is ignored. Only DCs recorded in LiveDCs are deleted, so releasing one twice
// returns 0 the second time.
int ReleaseDC(HWND, HDC dc) {
  auto& live = LiveDCs();
  auto it = live.find(dc);
  if (it == live.end())
    return 0;
  live.erase(it);
  DeleteDC(dc);
  return 1;
}

// Returns nullptr once the owning window is destroyed, even while the DC is still live.
HWND WindowFromDC(HDC dc) {
  auto& live = LiveDCs();
  auto it = live.find(dc);
  if (it == live.end())
    return nullptr;
  return WindowManager().Find(it->second) ? it->second : nullptr;
}

// A null handle or the desktop repaints every top-level tree, ignoring the rectangle and region.
// Invalidation runs without RDW_VALIDATE. Validation runs unless the call only invalidates; a call
// that combines RDW_INVALIDATE with RDW_NOERASE just cancels the erase, unless RDW_ERASE is also
// given.
BOOL RedrawWindow(HWND hwnd, const TRect* rect, HRGN region, UINT flags) {
  auto& m = WindowManager();
  if (!hwnd)
    hwnd = m.Desktop();
  TWindow* w = m.Find(hwnd);
  if (!w)
    return 0;
  if (hwnd == m.Desktop()) {
    // The whole screen: every top-level window and its children.
    const std::vector<HWND> tops = m.TopLevels();
    for (HWND t : tops)
      RedrawWindow(t, nullptr, nullptr, flags | RDW_ALLCHILDREN);
    return 1;
  }
  const TRegion area = AreaOf(*w, rect, region);
  if (flags & (RDW_INVALIDATE | RDW_INTERNALPAINT | RDW_FRAME))
    Invalidate(hwnd, area, flags & ~RDW_VALIDATE);
  if (flags & (RDW_VALIDATE | RDW_NOERASE | RDW_NOFRAME | RDW_NOINTERNALPAINT)) {
    if (!(flags & RDW_INVALIDATE) || (flags & RDW_VALIDATE))
      Validate(hwnd, area, flags);
    else if (flags & RDW_NOERASE) {
      // Invalidate without erasing: the area is repainted over what is there.
      w = m.Find(hwnd);
      if (w && !(flags & RDW_ERASE))
        w->paint.eraseDue = false;
    }
  }
  if (flags & RDW_UPDATENOW) {
    UpdateNow(hwnd, flags & RDW_ALLCHILDREN);
  } else if (flags & RDW_ERASENOW) {
    SendNcPaint(hwnd);
    EraseNow(hwnd);
  }
  return 1;
}

// A null handle is allowed and reaches the desktop branch of RedrawWindow; a stale handle fails.
BOOL InvalidateRect(HWND hwnd, const TRect* rect, BOOL erase) {
  auto& m = WindowManager();
  if (hwnd && !m.Find(hwnd))
    return 0;
  return RedrawWindow(hwnd, rect, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
  if (!IsWindow(hwnd))
    return 0;
  // A region handle with no region data is rejected before anything is marked.
  if (region && !GetRegionData(region))
    return 0;
  return RedrawWindow(hwnd, nullptr, region, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL ValidateRect(HWND hwnd, const TRect* rect) {
  if (!IsWindow(hwnd))
    return 0;
  // Validating the whole window also drops a pending internal paint.
  return RedrawWindow(hwnd, rect, nullptr, RDW_VALIDATE | (rect ? 0 : RDW_NOINTERNALPAINT));
}

BOOL ValidateRgn(HWND hwnd, HRGN region) {
  if (!IsWindow(hwnd))
    return 0;
  return RedrawWindow(hwnd, nullptr, region, RDW_VALIDATE);
}

// Paints this window only; its children are left for the message loop.
BOOL UpdateWindow(HWND hwnd) {
  if (!IsWindow(hwnd))
    return 0;
  UpdateNow(hwnd, false);
  return 1;
}

// The bounds are in client coordinates. Erasing happens only when something is pending.
BOOL GetUpdateRect(HWND hwnd, TRect* rect, BOOL erase) {
  TWindow* w = WindowManager().Find(hwnd);
  if (!w)
    return 0;
  if (rect)
    *rect = w->paint.update.Bounds();
  const bool any = !w->paint.update.IsEmpty();
  if (any && erase)
    EraseNow(hwnd);
  return any ? 1 : 0;
}

// The region is copied before erasing, so the result reflects the state at the call.
int GetUpdateRgn(HWND hwnd, HRGN region, BOOL erase) {
  TWindow* w = WindowManager().Find(hwnd);
  if (!w || !region)
    return RGN_ERROR;
  const TRegion copy = w->paint.update;
  if (!SetRegionData(region, copy))
    return RGN_ERROR;
  if (!copy.IsEmpty() && erase)
    EraseNow(hwnd);
  return copy.IsEmpty() ? NULLREGION : copy.IsRect() ? SIMPLEREGION : COMPLEXREGION;
}

// After a successful copy the window owns the region and the handle is deleted; an unknown handle
// returns 0 and is left alone. The shape is relative to the window's top-left corner. With redraw,
// a child window's parent area under its rectangle is repainted before the window's own tree.
int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw) {
  auto& m = WindowManager();
  TWindow* w = m.Find(hwnd);
  if (!w)
    return 0;
  if (region) {
    const TRegion* data = GetRegionData(region);
    if (!data)
      return 0;
    w->paint.shape = *data;
    DeleteObject(region);  // the window owns the region from now on
  } else {
    w->paint.shape.reset();
  }
  if (wm::IsTopLevel(*w))
    m.Presenter().TopLevelChanged(hwnd);
  if (redraw) {
    if (!wm::IsTopLevel(*w))
      wm::InvalidateParentArea(w->parent, w->rect);
    wm::InvalidateTree(hwnd, true);
  }
  return 1;
}

// A window without a shape reports RGN_ERROR, not a full region.
int GetWindowRgn(HWND hwnd, HRGN region) {
  TWindow* w = WindowManager().Find(hwnd);
  if (!w || !w->paint.shape || !region)
    return RGN_ERROR;
  if (!SetRegionData(region, *w->paint.shape))
    return RGN_ERROR;
  const TRegion& s = *w->paint.shape;
  return s.IsEmpty() ? NULLREGION : s.IsRect() ? SIMPLEREGION : COMPLEXREGION;
}

BOOL IsThemeActive() {
  return 0;
}

// These optional entry points report themselves absent by returning nullptr.
TSetWindowThemeProc LookupSetWindowTheme() {
  return nullptr;
}

TInitializeFlatSBProc LookupInitializeFlatSB() {
  return nullptr;
}

TUninitializeFlatSBProc LookupUninitializeFlatSB() {
  return nullptr;
}

// Offered only when the presenter reports that it can show layered windows.
TUpdateLayeredWindowProc LookupUpdateLayeredWindow() {
  return WindowManager().Presenter().LayeredWindowsAvailable() ? &UpdateLayeredWindow : nullptr;
}

// Accepts only layered top-level windows. Position and size are applied first without redraw. The
// window then shows only the supplied content, so pending paint state is dropped. Each destination
// pixel reads the source at DC origin plus sourcePoint plus its own offset, and pixels outside the
// source become transparent black. Example: org (0,0) and sourcePoint (10,5) make destination
// (0,0) read source (10,5).
BOOL UpdateLayeredWindow(HWND hwnd, HDC, const TPoint* position, const TSize* size, HDC source,
                         const TPoint* sourcePoint, COLORREF, const BLENDFUNCTION* blend,
                         DWORD flags) {
  auto& m = WindowManager();
  TWindow* w = m.Find(hwnd);
  if (!w || !(w->exStyle & WS_EX_LAYERED) || !wm::IsTopLevel(*w))
    return 0;
  if (position || size) {
    const TRect r = w->rect;
    SetWindowPos(hwnd, nullptr, position ? position->X : r.Left, position ? position->Y : r.Top,
                 size ? size->cx : r.Width(), size ? size->cy : r.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    if ((w = m.Find(hwnd)) == nullptr)
      return 0;
  }
  if (!w->paint.surface)
    wm::SurfaceResized(hwnd);
  w->paint.layeredContent = true;
  w->paint.update = TRegion();
  w->paint.eraseDue = w->paint.frameDue = w->paint.internalPaint = false;
  // Per-pixel alpha needs both AC_SRC_ALPHA in the blend and ULW_ALPHA in the flags. The constant
  // alpha comes from the blend only with ULW_ALPHA, otherwise 255.
  w->paint.perPixelAlpha = blend && (blend->AlphaFormat & AC_SRC_ALPHA) && (flags & ULW_ALPHA);
  w->paint.constantAlpha = (blend && (flags & ULW_ALPHA)) ? blend->SourceConstantAlpha : 255;
  if (source) {
    TDib* src = GetDCSurface(source);
    if (!src)
      return 0;
    TPoint org{};
    GetDCOrgEx(source, &org);
    const TPoint sp = sourcePoint ? *sourcePoint : TPoint{};
    TDib& dst = *w->paint.surface;
    for (int y = 0; y < dst.Height(); ++y) {
      const int sy = org.Y + sp.Y + y;
      std::uint8_t* out = dst.Row(y);
      for (int x = 0; x < dst.Width(); ++x) {
        const int sx = org.X + sp.X + x;
        std::uint8_t* o = out + x * 4;
        if (sx < 0 || sy < 0 || sx >= src->Width() || sy >= src->Height()) {
          o[0] = o[1] = o[2] = o[3] = 0;
          continue;
        }
        const std::uint8_t* s = src->Row(sy) + sx * src->BytesPerPixel();
        o[0] = s[0];
        o[1] = s[1];
        o[2] = s[2];
        // Alpha comes from the source only for a 32-bit source with per-pixel alpha; anything else
        // is opaque.
        o[3] = (src->BitsPerPixel() == 32 && w->paint.perPixelAlpha) ? s[3] : 255;
      }
    }
  }
  // The whole surface is reported damaged even when no source was given and its pixels were kept.
  m.Presenter().SurfaceDamaged(hwnd, {0, 0, w->rect.Width(), w->rect.Height()});
  m.Presenter().TopLevelChanged(hwnd);
  return 1;
}

// Only the constant alpha is applied; the colour key is not used. Unlike UpdateLayeredWindow, a
// child window is accepted too.
BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF, BYTE alpha, DWORD flags) {
  auto& m = WindowManager();
  TWindow* w = m.Find(hwnd);
  if (!w || !(w->exStyle & WS_EX_LAYERED))
    return 0;
  if (flags & LWA_ALPHA)
    w->paint.constantAlpha = alpha;
  m.Presenter().TopLevelChanged(hwnd);
  return 1;
}
