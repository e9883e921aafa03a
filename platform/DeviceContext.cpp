// Device contexts: creation, selected objects, origins, clipping, save and restore, modes.
#include "platform/Gdi.h"
#include "platform/GdiTable.h"

namespace gdi {

HBITMAP StockBitmap();

// A memory DC draws into the dib of whatever bitmap handle it has selected, and yields null if
// that handle no longer resolves; a surface DC draws into its own surface.
TDib* TDcObject::Target() const {
  if (memory) {
    TBitmapObject* b = FindBitmap(bitmap);
    return b ? b->dib : nullptr;
  }
  return surface;
}

// The effective clip is the target's bounds, intersected with the base clip for surface DCs only,
// then with the DC's own clip shifted by the device origin. For example, a 100x50 target with own
// clip (0,0,10,10) and origin (20,5) gives (20,5,30,15). The result is cached until clipValid is
// cleared.
const TRegion& TDcObject::Clip() {
  if (clipValid)
    return effectiveClip;
  TDib* t = Target();
  // With no target the starting rectangle is empty, so the effective clip is empty and nothing
  // counts as visible.
  TRegion clip(t ? TRect{0, 0, t->Width(), t->Height()} : TRect{});
  if (!memory && hasBaseClip)
    clip = clip.Intersect(baseClip);
  if (state.hasClip)
    clip = clip.Intersect(state.clip.Offsetted(deviceOrigin.X, deviceOrigin.Y));
  effectiveClip = std::move(clip);
  clipValid = true;
  return effectiveClip;
}

}  // namespace gdi

using namespace gdi;

namespace {

// Moves the DC's selection count from one object to another.
void Reselect(HGDIOBJ from, HGDIOBJ to) {
  // Handles that Find does not resolve are skipped on either side, so a null slot or a null target
  // is harmless.
  if (TObject* o = Find(reinterpret_cast<std::uintptr_t>(from)))
    --o->selectCount;
  if (TObject* o = Find(reinterpret_cast<std::uintptr_t>(to)))
    ++o->selectCount;
}

// The counts are moved while the old handles are still in the slots; overwriting the slots first
// would lose the objects that need decrementing.
void SelectDefaults(TDcObject& dc) {
  Reselect(dc.state.pen, GetStockObject(BLACK_PEN));
  Reselect(dc.state.brush, GetStockObject(WHITE_BRUSH));
  Reselect(dc.state.font, GetStockObject(SYSTEM_FONT));
  dc.state.pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
  dc.state.brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  dc.state.font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

// The raw pointer is taken before the move because dc is empty afterwards; self is set before the
// stock objects are selected.
HDC InsertDC(std::unique_ptr<TDcObject> dc) {
  TDcObject* raw = dc.get();
  HDC handle = reinterpret_cast<HDC>(Insert(std::move(dc)));
  raw->self = handle;
  SelectDefaults(*raw);
  return handle;
}

// Gives back the select counts held by the pen, brush and font, and leaves the slots empty; used
// before a DC is deleted or its state is reset.
void ReleaseSelections(TDcObject& dc) {
  Reselect(dc.state.pen, nullptr);
  Reselect(dc.state.brush, nullptr);
  Reselect(dc.state.font, nullptr);
  dc.state.pen = nullptr;
  dc.state.brush = nullptr;
  dc.state.font = nullptr;
}

// Puts the corners in order, so (10,20,0,5) becomes (0,5,10,20).
TRect Normalized(int l, int t, int r, int b) {
  return {std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

// The region that the DC's own clip stands for when it has none: everything.
TRegion Everything() {
  return TRegion(TRect{-(1 << 28), -(1 << 28), 1 << 28, 1 << 28});
}

int ClipKind(TDcObject& dc) {
  return RegionKind(dc.Clip());
}

// Stays null until SetScreenDCProvider is called, and GetScreenDC returns null while it is.
TScreenDCProvider gScreenProvider = nullptr;

}  // namespace

// The argument is ignored. A new memory DC starts with the stock bitmap, so its target is whatever
// that bitmap holds.
HDC CreateCompatibleDC(HDC) {
  auto dc = std::make_unique<TDcObject>();
  dc->memory = true;
  dc->bitmap = StockBitmap();
  return InsertDC(std::move(dc));
}

HDC CreateSurfaceDC(TDib* surface, TPoint origin, const TRegion& baseClip) {
  if (!surface)
    return nullptr;
  auto dc = std::make_unique<TDcObject>();
  dc->memory = false;
  dc->surface = surface;
  dc->deviceOrigin = origin;
  dc->hasBaseClip = true;
  dc->baseClip = baseClip;
  return InsertDC(std::move(dc));
}

// Detaching the selected bitmap lets SelectObject later put it into another DC.
BOOL DeleteDC(HDC handle) {
  TDcObject* dc = FindDC(handle);
  if (!dc)
    return FALSE;
  ReleaseSelections(*dc);
  if (TBitmapObject* b = FindBitmap(dc->bitmap))
    b->selectedInto = nullptr;
  Remove(reinterpret_cast<std::uintptr_t>(handle));
  return TRUE;
}

BOOL IsDC(HDC dc) {
  return FindDC(dc) ? TRUE : FALSE;
}

TDib* GetDCSurface(HDC handle) {
  TDcObject* dc = FindDC(handle);
  return dc ? dc->Target() : nullptr;
}

// Memory DCs have no device origin of their own, so they are refused.
BOOL SetSurfaceDCOrigin(HDC handle, TPoint origin) {
  TDcObject* dc = FindDC(handle);
  if (!dc || dc->memory)
    return FALSE;
  dc->deviceOrigin = origin;
  dc->InvalidateClip();
  return TRUE;
}

BOOL SetSurfaceDCBaseClip(HDC handle, const TRegion& baseClip) {
  TDcObject* dc = FindDC(handle);
  if (!dc || dc->memory)
    return FALSE;
  dc->baseClip = baseClip;
  dc->hasBaseClip = true;
  dc->InvalidateClip();
  return TRUE;
}

BOOL SetSurfaceDCTarget(HDC handle, TDib* surface) {
  TDcObject* dc = FindDC(handle);
  if (!dc || dc->memory || !surface)
    return FALSE;
  dc->surface = surface;
  dc->InvalidateClip();
  return TRUE;
}

// Selections are released while the state still names them. After that, the state and saved stack
// are wiped and the stock pen, brush and font are counted again.
BOOL ResetDC(HDC handle) {
  TDcObject* dc = FindDC(handle);
  if (!dc)
    return FALSE;
  ReleaseSelections(*dc);
  dc->state = TDcState{};
  dc->saved.clear();
  SelectDefaults(*dc);
  dc->InvalidateClip();
  return TRUE;
}

BOOL SetSurfaceDCObserver(HDC handle, TSurfaceObserver* observer) {
  TDcObject* dc = FindDC(handle);
  if (!dc)
    return FALSE;
  dc->observer = observer;
  return TRUE;
}

BOOL SetDCOwner(HDC handle, std::uintptr_t owner) {
  TDcObject* dc = FindDC(handle);
  if (!dc)
    return FALSE;
  dc->owner = owner;
  return TRUE;
}

std::uintptr_t GetDCOwner(HDC handle) {
  TDcObject* dc = FindDC(handle);
  return dc ? dc->owner : 0;
}

void SetScreenDCProvider(TScreenDCProvider provider) {
  gScreenProvider = provider;
}

HDC GetScreenDC() {
  return gScreenProvider ? gScreenProvider() : nullptr;
}

// Pens, brushes and fonts swap slots and return the previous handle. Bitmaps apply only to memory
// DCs. Regions replace the clip. Both handles must resolve, or the result is null.
HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
  TDcObject* dc = FindDC(handle);
  TObject* o = Find(reinterpret_cast<std::uintptr_t>(object));
  if (!dc || !o)
    return nullptr;
  auto swap = [&](auto& slot) -> HGDIOBJ {
    HGDIOBJ previous = slot;
    Reselect(previous, object);
    // Casts the generic handle to the slot's own handle type.
    slot = static_cast<std::remove_reference_t<decltype(slot)>>(object);
    return previous;
  };
  switch (o->kind) {
    case TKind::Pen:
      return swap(dc->state.pen);
    case TKind::Brush:
      return swap(dc->state.brush);
    case TKind::Font:
      return swap(dc->state.font);
    case TKind::Bitmap: {
      auto* b = static_cast<TBitmapObject*>(o);
      if (!dc->memory)
        return nullptr;
      // A non-stock bitmap already in another DC is refused; reselecting into the same DC, or
      // selecting a stock bitmap, is allowed.
      if (b->selectedInto && b->selectedInto != handle && !b->stock)
        return nullptr;
      HBITMAP previous = dc->bitmap;
      if (TBitmapObject* old = FindBitmap(previous))
        old->selectedInto = nullptr;
      if (!b->stock)
        b->selectedInto = handle;
      dc->bitmap = static_cast<HBITMAP>(object);
      // The bitmap's size bounds the effective clip, so the cached clip is stale.
      dc->InvalidateClip();
      return previous;
    }
    case TKind::Region: {
      // The classic call returns the region kind in place of a previous object.
      const int kind = SelectClipRgn(handle, static_cast<HRGN>(object));
      return reinterpret_cast<HGDIOBJ>(static_cast<std::uintptr_t>(kind));
    }
    case TKind::DC:
      return nullptr;
  }
  return nullptr;
}

HGDIOBJ GetCurrentObject(HDC handle, UINT type) {
  TDcObject* dc = FindDC(handle);
  if (!dc)
    return nullptr;
  switch (type) {
    case OBJ_PEN:
      return dc->state.pen;
    case OBJ_BRUSH:
      return dc->state.brush;
    case OBJ_FONT:
      return dc->state.font;
    case OBJ_BITMAP:
      // Surface DCs report no bitmap, because they draw into a surface rather than a selected
      // bitmap.
      return dc->memory ? dc->bitmap : nullptr;
    default:
      return nullptr;
  }
}

// Without a target, width and height are 0 and the depth is 32. Logical pixels per inch are fixed
// at 96, and unknown indices give 0.
int GetDeviceCaps(HDC handle, int index) {
  TDcObject* dc = FindDC(handle);
  if (!dc)
    return 0;
  TDib* t = dc->Target();
  switch (index) {
    case HORZRES:
      return t ? t->Width() : 0;
    case VERTRES:
      return t ? t->Height() : 0;
    case BITSPIXEL:
      return t ? t->BitsPerPixel() : 32;
    case PLANES:
      return 1;
    case LOGPIXELSX:
    case LOGPIXELSY:
      return 96;
    default:
      return 0;
  }
}

// The return value is the new stack depth, so the first save gives 1. Select counts are not raised
// for the saved copy.
int SaveDC(HDC handle) {
  TDcObject* dc = FindDC(handle);
  if (!dc)
    return 0;
  dc->saved.push_back(dc->state);
  return static_cast<int>(dc->saved.size());
}

// Negative levels count back from the top. With 3 saved, -1 gives target 3 and -3 gives 1. Level 0
// or a level outside 1..count fails. The chosen entry and every entry above it are discarded.
BOOL RestoreDC(HDC handle, int level) {
  TDcObject* dc = FindDC(handle);
  if (!dc)
    return FALSE;
  const int count = static_cast<int>(dc->saved.size());
  const int target = level < 0 ? count + 1 + level : level;
  if (level == 0 || target < 1 || target > count)
    return FALSE;
  TDcState restored = std::move(dc->saved[static_cast<std::size_t>(target - 1)]);
  dc->saved.resize(static_cast<std::size_t>(target - 1));
  // Counts move from the current selections to the restored ones before the state is replaced.
  Reselect(dc->state.pen, restored.pen);
  Reselect(dc->state.brush, restored.brush);
  Reselect(dc->state.font, restored.font);
  dc->state = std::move(restored);
  dc->InvalidateClip();
  return TRUE;
}

namespace {

template <class Fn>
BOOL WithOrigin(HDC handle, TPoint* previous, TPoint TDcState::*member, Fn change) {
  TDcObject* dc = FindDC(handle);
  if (!dc)
    return FALSE;
  TPoint& origin = dc->state.*member;
  if (previous)
    *previous = origin;
  change(origin);
  return TRUE;
}

}  // namespace

BOOL SetWindowOrgEx(HDC dc, int x, int y, TPoint* previous) {
  return WithOrigin(dc, previous, &TDcState::windowOrg, [&](TPoint& o) { o = {x, y}; });
}
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, TPoint* previous) {
  return WithOrigin(dc, previous, &TDcState::windowOrg, [&](TPoint& o) {
    o = {o.X + dx, o.Y + dy};
  });
}
// The Get variants require an output pointer and apply a no-op change, so the previous-value copy
// is the result.
BOOL GetWindowOrgEx(HDC dc, TPoint* origin) {
  if (!origin)
    return FALSE;
  return WithOrigin(dc, origin, &TDcState::windowOrg, [](TPoint&) {});
}
BOOL SetViewportOrgEx(HDC dc, int x, int y, TPoint* previous) {
  return WithOrigin(dc, previous, &TDcState::viewportOrg, [&](TPoint& o) { o = {x, y}; });
}
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, TPoint* previous) {
  return WithOrigin(dc, previous, &TDcState::viewportOrg, [&](TPoint& o) {
    o = {o.X + dx, o.Y + dy};
  });
}
BOOL GetViewportOrgEx(HDC dc, TPoint* origin) {
  if (!origin)
    return FALSE;
  return WithOrigin(dc, origin, &TDcState::viewportOrg, [](TPoint&) {});
}

// Reports the device origin set at creation, not the window or viewport origin.
BOOL GetDCOrgEx(HDC handle, TPoint* origin) {
  TDcObject* dc = FindDC(handle);
  if (!dc || !origin)
    return FALSE;
  *origin = dc->deviceOrigin;
  return TRUE;
}

// Only a translation is applied. A null array is accepted when count is 0 or less, and a negative
// count changes nothing.
BOOL LPtoDP(HDC handle, TPoint* points, int count) {
  TDcObject* dc = FindDC(handle);
  if (!dc || (!points && count > 0))
    return FALSE;
  const TPoint d = dc->LogicalToDevice();
  for (int i = 0; i < count; ++i)
    points[i] = {points[i].X + d.X, points[i].Y + d.Y};
  return TRUE;
}

BOOL DPtoLP(HDC handle, TPoint* points, int count) {
  TDcObject* dc = FindDC(handle);
  if (!dc || (!points && count > 0))
    return FALSE;
  const TPoint d = dc->LogicalToDevice();
  for (int i = 0; i < count; ++i)
    points[i] = {points[i].X - d.X, points[i].Y - d.Y};
  return TRUE;
}

// The rectangle is converted from logical units before it is stored; with d = (5,5), (0,0,10,10)
// becomes (5,5,15,15). Without an existing clip it becomes the clip.
int IntersectClipRect(HDC handle, int left, int top, int right, int bottom) {
  TDcObject* dc = FindDC(handle);
  if (!dc)
    return RGN_ERROR;
  const TPoint d = dc->LogicalToDevice();
  const TRect r = Normalized(left, top, right, bottom).Offset(d.X, d.Y);
  dc->state.clip = dc->state.hasClip ? dc->state.clip.Intersect(r) : TRegion(r);
  dc->state.hasClip = true;
  dc->InvalidateClip();
  return ClipKind(*dc);
}

int ExcludeClipRect(HDC handle, int left, int top, int right, int bottom) {
  TDcObject* dc = FindDC(handle);
  if (!dc)
    return RGN_ERROR;
  const TPoint d = dc->LogicalToDevice();
  const TRect r = Normalized(left, top, right, bottom).Offset(d.X, d.Y);
  // With no clip of its own, the DC starts from Everything(), so excluding leaves every other
  // point.
  dc->state.clip = (dc->state.hasClip ? dc->state.clip : Everything()).Subtract(TRegion(r));
  dc->state.hasClip = true;
  dc->InvalidateClip();
  return ClipKind(*dc);
}

// The offset is applied to the stored clip without logical conversion; a DC without a clip only
// reports its kind.
int OffsetClipRgn(HDC handle, int dx, int dy) {
  TDcObject* dc = FindDC(handle);
  if (!dc)
    return RGN_ERROR;
  if (dc->state.hasClip) {
    dc->state.clip.Offset(dx, dy);
    dc->InvalidateClip();
  }
  return ClipKind(*dc);
}

int SelectClipRgn(HDC dc, HRGN region) {
  return ExtSelectClipRgn(dc, region, RGN_COPY);
}

// A null region with RGN_COPY removes the DC's clip, and a null region with any other mode is an
// error. An unknown mode returns RGN_ERROR before the clip is touched.
int ExtSelectClipRgn(HDC handle, HRGN region, int mode) {
  TDcObject* dc = FindDC(handle);
  if (!dc)
    return RGN_ERROR;
  if (!region) {
    if (mode != RGN_COPY)
      return RGN_ERROR;
    dc->state.hasClip = false;
    dc->state.clip = TRegion();
    dc->InvalidateClip();
    return ClipKind(*dc);
  }
  TRegionObject* r = FindRegion(region);
  if (!r)
    return RGN_ERROR;
  // Combining modes treat a missing clip as Everything(), so RGN_AND with no clip yields the
  // region itself.
  const TRegion current = dc->state.hasClip ? dc->state.clip : Everything();
  switch (mode) {
    case RGN_COPY:
      dc->state.clip = r->region;
      break;
    case RGN_AND:
      dc->state.clip = current.Intersect(r->region);
      break;
    case RGN_OR:
      dc->state.clip = TRegion::Combine(current, r->region, TRegion::TOp::Or);
      break;
    case RGN_XOR:
      dc->state.clip = TRegion::Combine(current, r->region, TRegion::TOp::Xor);
      break;
    case RGN_DIFF:
      dc->state.clip = current.Subtract(r->region);
      break;
    default:
      return RGN_ERROR;
  }
  dc->state.hasClip = true;
  dc->InvalidateClip();
  return ClipKind(*dc);
}

// An empty clip gives a zeroed rectangle and NULLREGION; otherwise the bounds are shifted back by
// LogicalToSurface.
int GetClipBox(HDC handle, TRect* rect) {
  TDcObject* dc = FindDC(handle);
  if (!dc || !rect)
    return RGN_ERROR;
  const TRegion& clip = dc->Clip();
  if (clip.IsEmpty()) {
    *rect = {};
    return NULLREGION;
  }
  const TPoint s = dc->LogicalToSurface();
  *rect = clip.Bounds().Offset(-s.X, -s.Y);
  return RegionKind(clip);
}

// Returns -1 for a bad handle and 0 when the DC has no clip, leaving the region untouched;
// otherwise it copies the clip into the region and returns 1.
int GetClipRgn(HDC handle, HRGN region) {
  TDcObject* dc = FindDC(handle);
  TRegionObject* r = FindRegion(region);
  if (!dc || !r)
    return -1;
  if (!dc->state.hasClip)
    return 0;
  r->region = dc->state.clip;
  return 1;
}

BOOL PtVisible(HDC handle, int x, int y) {
  TDcObject* dc = FindDC(handle);
  if (!dc)
    return FALSE;
  const TPoint s = dc->LogicalToSurface();
  // The logical point is moved into surface coordinates before it is tested against the effective
  // clip.
  return dc->Clip().Contains({x + s.X, y + s.Y}) ? TRUE : FALSE;
}

BOOL RectVisible(HDC handle, const TRect* rect) {
  TDcObject* dc = FindDC(handle);
  if (!dc || !rect)
    return FALSE;
  const TPoint s = dc->LogicalToSurface();
  return dc->Clip().Intersects(rect->Offset(s.X, s.Y)) ? TRUE : FALSE;
}

namespace {

template <class T, class V>
V Exchange(HDC handle, T TDcState::*member, V value, V failure) {
  TDcObject* dc = FindDC(handle);
  if (!dc)
    return failure;
  V previous = static_cast<V>(dc->state.*member);
  dc->state.*member = static_cast<T>(value);
  return previous;
}

template <class T, class V>
V Read(HDC handle, T TDcState::*member, V failure) {
  TDcObject* dc = FindDC(handle);
  return dc ? static_cast<V>(dc->state.*member) : failure;
}

}  // namespace

COLORREF SetTextColor(HDC dc, COLORREF c) {
  // The top byte is masked off, so 0x01FF0000 is stored as 0x00FF0000.
  return Exchange(dc, &TDcState::textColor, c & 0xFFFFFF, CLR_INVALID);
}
COLORREF GetTextColor(HDC dc) {
  return Read(dc, &TDcState::textColor, CLR_INVALID);
}
COLORREF SetBkColor(HDC dc, COLORREF c) {
  return Exchange(dc, &TDcState::bkColor, c & 0xFFFFFF, CLR_INVALID);
}
COLORREF GetBkColor(HDC dc) {
  return Read(dc, &TDcState::bkColor, CLR_INVALID);
}
int SetBkMode(HDC dc, int mode) {
  // An invalid mode returns 0 without touching the DC.
  if (mode != TRANSPARENT && mode != OPAQUE)
    return 0;
  return Exchange(dc, &TDcState::bkMode, mode, 0);
}
int GetBkMode(HDC dc) {
  return Read(dc, &TDcState::bkMode, 0);
}
int SetROP2(HDC dc, int mode) {
  if (mode < R2_BLACK || mode > R2_WHITE)
    return 0;
  return Exchange(dc, &TDcState::rop2, mode, 0);
}
int GetROP2(HDC dc) {
  return Read(dc, &TDcState::rop2, 0);
}
int SetStretchBltMode(HDC dc, int mode) {
  if (mode < BLACKONWHITE || mode > HALFTONE)
    return 0;
  return Exchange(dc, &TDcState::stretchMode, mode, 0);
}
int GetStretchBltMode(HDC dc) {
  return Read(dc, &TDcState::stretchMode, 0);
}
int SetPolyFillMode(HDC dc, int mode) {
  if (mode != ALTERNATE && mode != WINDING)
    return 0;
  return Exchange(dc, &TDcState::polyFillMode, mode, 0);
}
int GetPolyFillMode(HDC dc) {
  return Read(dc, &TDcState::polyFillMode, 0);
}
UINT SetTextAlign(HDC dc, UINT align) {
  // Any value is accepted; 0xFFFFFFFF marks an unknown DC.
  return Exchange(dc, &TDcState::textAlign, align, 0xFFFFFFFFu);
}
UINT GetTextAlign(HDC dc) {
  return Read(dc, &TDcState::textAlign, 0xFFFFFFFFu);
}

// Records the new position only. The old one goes to previous when that pointer is given.
BOOL MoveToEx(HDC handle, int x, int y, TPoint* previous) {
  TDcObject* dc = FindDC(handle);
  if (!dc)
    return FALSE;
  if (previous)
    *previous = dc->state.position;
  dc->state.position = {x, y};
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC handle, TPoint* position) {
  TDcObject* dc = FindDC(handle);
  if (!dc || !position)
    return FALSE;
  *position = dc->state.position;
  return TRUE;
}
