// The object table, stock objects, object creation and deletion, bitmaps and region handles.
#include <cstring>

#include "platform/Assert.h"
#include "platform/Gdi.h"
#include "platform/GdiTable.h"

namespace gdi {
namespace {

// Handle layout: bits 0..3 are a fixed tag (never zero), bits 4..27 the slot index, the bits
// above the slot's generation, which changes whenever the slot is reused.
constexpr std::uintptr_t kTag = 0x9;
// With 24 index bits the table holds at most 16,777,216 slots. The generation starts at bit 28,
// above the tag and the index.
constexpr int kIndexBits = 24;

// A slot outlives its object and keeps its generation, so a handle issued for an earlier occupant
// stops matching once Remove advances the generation.
struct TSlot {
  std::uint32_t generation = 1;
  std::unique_ptr<TObject> object;
};

// freeList holds the indices of emptied slots. Insert takes from its back, so the most recently
// freed slot is reused first.
struct TTable {
  std::vector<TSlot> slots;
  std::vector<std::uint32_t> freeList;
};

TTable& Table() {
  static TTable table;
  return table;
}

// Example: index 2 with generation 1 gives (1 << 28) | (2 << 4) | 0x9 = 0x10000029.
std::uintptr_t MakeHandle(std::uint32_t index, std::uint32_t generation) {
  return (static_cast<std::uintptr_t>(generation) << (kIndexBits + 4)) |
         (static_cast<std::uintptr_t>(index) << 4) | kTag;
}

}  // namespace

// Takes ownership of the object. It reuses a freed slot when there is one and appends a new slot
// otherwise. The handle carries the slot's current generation, which Remove has already advanced
// for a reused slot.
std::uintptr_t Insert(std::unique_ptr<TObject> object) {
  TTable& t = Table();
  std::uint32_t index;
  if (!t.freeList.empty()) {
    index = t.freeList.back();
    t.freeList.pop_back();
  } else {
    // Checked before growing, so every index fits the 24 bits that MakeHandle shifts in and never
    // reaches the generation bits.
    P1_ASSERT(t.slots.size() < (std::size_t{1} << kIndexBits), "drawing object table full");
    index = static_cast<std::uint32_t>(t.slots.size());
    t.slots.emplace_back();
  }
  // The reference is taken only after emplace_back, because growing the vector would invalidate an
  // earlier one.
  TSlot& slot = t.slots[index];
  slot.object = std::move(object);
  return MakeHandle(index, slot.generation);
}

// Rejects, in this order: a wrong tag (a null handle has low bits 0, so it fails here), an index
// past the table, a generation mismatch, and an empty slot. The kind is not checked; FindAs does
// that.
TObject* Find(std::uintptr_t handle) {
  if ((handle & 0xF) != kTag)
    return nullptr;
  // Mirrors MakeHandle. 0x10000029 >> 4 is 0x1000002; masked to 24 bits that gives index 2, and
  // shifting by 28 gives generation 1.
  const std::uint32_t index = static_cast<std::uint32_t>((handle >> 4) & ((1u << kIndexBits) - 1));
  const std::uint32_t generation = static_cast<std::uint32_t>(handle >> (kIndexBits + 4));
  TTable& t = Table();
  if (index >= t.slots.size())
    return nullptr;
  TSlot& slot = t.slots[index];
  if (slot.generation != generation || !slot.object)
    return nullptr;
  return slot.object.get();
}

// Validating through Find first means a stale handle neither frees the slot's new occupant nor
// pushes the same index onto the free list twice.
void Remove(std::uintptr_t handle) {
  if (!Find(handle))
    return;
  const std::uint32_t index = static_cast<std::uint32_t>((handle >> 4) & ((1u << kIndexBits) - 1));
  TSlot& slot = Table().slots[index];
  // Destroying the object also destroys anything it owns through unique_ptr members, such as a
  // bitmap's owned TDib.
  slot.object.reset();
  // Generations fit the handle's upper bits on 64-bit systems; wrap within 32 bits and skip 0.
  slot.generation = slot.generation + 1 == 0 ? 1 : slot.generation + 1;
  Table().freeList.push_back(index);
}

namespace {

// Turns the table's integer into the opaque pointer type. Callers then static_cast it to a
// specific handle type, which is allowed because every object handle struct derives from
// HGDIOBJ__.
template <class T>
HGDIOBJ InsertObject(std::unique_ptr<T> o) {
  return reinterpret_cast<HGDIOBJ>(Insert(std::move(o)));
}

// objects is indexed by the stock constants. Indices 9..12 and 14..16 are never filled, so
// GetStockObject returns null for them.
struct TStock {
  HGDIOBJ objects[DEFAULT_GUI_FONT + 1] = {};
  HBITMAP bitmap = nullptr;
};

// The stock flag makes DeleteObject report success without freeing, so stock handles stay valid
// for the whole run.
HGDIOBJ MakeStockBrush(UINT style, COLORREF color) {
  auto b = std::make_unique<TBrushObject>();
  b->stock = true;
  b->style = style;
  b->color = color;
  return InsertObject(std::move(b));
}

HGDIOBJ MakeStockPen(int style, COLORREF color) {
  auto p = std::make_unique<TPenObject>();
  p->stock = true;
  p->style = style;
  p->color = color;
  return InsertObject(std::move(p));
}

// The function-local static runs the lambda once, on the first call, even with concurrent callers.
// The fonts go through CreateFontIndirect like any other font and are then marked stock.
const TStock& Stock() {
  static const TStock stock = [] {
    TStock s;
    s.objects[WHITE_BRUSH] = MakeStockBrush(BS_SOLID, 0xFFFFFF);
    s.objects[LTGRAY_BRUSH] = MakeStockBrush(BS_SOLID, 0xC0C0C0);
    s.objects[GRAY_BRUSH] = MakeStockBrush(BS_SOLID, 0x808080);
    s.objects[DKGRAY_BRUSH] = MakeStockBrush(BS_SOLID, 0x404040);
    s.objects[BLACK_BRUSH] = MakeStockBrush(BS_SOLID, 0x000000);
    s.objects[NULL_BRUSH] = MakeStockBrush(BS_NULL, 0);
    s.objects[WHITE_PEN] = MakeStockPen(PS_SOLID, 0xFFFFFF);
    s.objects[BLACK_PEN] = MakeStockPen(PS_SOLID, 0x000000);
    s.objects[NULL_PEN] = MakeStockPen(PS_NULL, 0);
    LOGFONT lf{};
    // A negative height asks for an 11-pixel character (em) height.
    lf.lfHeight = -11;
    lf.lfWeight = FW_NORMAL;
    std::strcpy(lf.lfFaceName, "MS Sans Serif");
    HFONT gui = CreateFontIndirect(&lf);
    FindFont(gui)->stock = true;
    s.objects[DEFAULT_GUI_FONT] = gui;
    // The same record is reused with its face name kept. A positive 16 asks for a 16-pixel cell
    // height, here in bold.
    lf.lfHeight = 16;
    lf.lfWeight = FW_BOLD;
    HFONT system = CreateFontIndirect(&lf);
    FindFont(system)->stock = true;
    s.objects[SYSTEM_FONT] = system;
    // A 1x1 32-bit placeholder bitmap that owns its pixels. CreateCompatibleBitmap ignores the
    // depth of a memory DC that still holds it.
    auto bm = std::make_unique<TBitmapObject>();
    bm->stock = true;
    bm->owned = std::make_unique<TDib>(1, 1, 32, true);
    bm->owned->Clear(0);
    bm->dib = bm->owned.get();
    s.bitmap = static_cast<HBITMAP>(InsertObject(std::move(bm)));
    return s;
  }();
  return stock;
}

}  // namespace

HBITMAP StockBitmap() {
  return Stock().bitmap;
}

// Falls back to the stock black pen when the selected handle no longer resolves; state.pen starts
// null, so an unselected pen also takes this path. The brush falls back to the white brush and the
// font to SYSTEM_FONT.
const TPenObject& CurrentPen(TDcObject& dc) {
  if (TPenObject* p = FindPen(dc.state.pen))
    return *p;
  return *FindPen(Stock().objects[BLACK_PEN]);
}

const TBrushObject& CurrentBrush(TDcObject& dc) {
  if (TBrushObject* b = FindBrush(dc.state.brush))
    return *b;
  return *FindBrush(Stock().objects[WHITE_BRUSH]);
}

TFontObject& CurrentFont(TDcObject& dc) {
  if (TFontObject* f = FindFont(dc.state.font))
    return *f;
  return *FindFont(Stock().objects[SYSTEM_FONT]);
}

// Maps a region onto the result codes that the region calls return. Emptiness is tested before
// shape.
int RegionKind(const TRegion& r) {
  if (r.IsEmpty())
    return NULLREGION;
  return r.IsRect() ? SIMPLEREGION : COMPLEXREGION;
}

HGDIOBJ InsertFontObject(std::unique_ptr<TFontObject> font) {
  return InsertObject(std::move(font));
}

}  // namespace gdi

using namespace gdi;

// Out-of-range indices return null without building the stock set; the first in-range call builds
// it.
HGDIOBJ GetStockObject(int which) {
  if (which < 0 || which > DEFAULT_GUI_FONT)
    return nullptr;
  return Stock().objects[which];
}

// The checks run in order. An unknown handle or a DC gives FALSE. A stock object gives TRUE but is
// not freed. An object selected into any DC, or a bitmap with selectedInto set, gives FALSE. Only
// after all of these is the slot removed, which makes the handle stale.
BOOL DeleteObject(HGDIOBJ object) {
  TObject* o = Find(reinterpret_cast<std::uintptr_t>(object));
  if (!o || o->kind == TKind::DC)
    return FALSE;
  if (o->stock)
    return TRUE;
  if (o->selectCount > 0)
    return FALSE;
  if (o->kind == TKind::Bitmap && static_cast<TBitmapObject*>(o)->selectedInto)
    return FALSE;
  Remove(reinterpret_cast<std::uintptr_t>(object));
  return TRUE;
}

// Returns 0 for an unknown or stale handle. A DC is split into OBJ_MEMDC or OBJ_DC by its memory
// flag.
DWORD GetObjectType(HGDIOBJ object) {
  TObject* o = Find(reinterpret_cast<std::uintptr_t>(object));
  if (!o)
    return 0;
  switch (o->kind) {
    case TKind::Bitmap:
      return OBJ_BITMAP;
    case TKind::Font:
      return OBJ_FONT;
    case TKind::Pen:
      return OBJ_PEN;
    case TKind::Brush:
      return OBJ_BRUSH;
    case TKind::Region:
      return OBJ_REGION;
    case TKind::DC:
      return static_cast<TDcObject*>(o)->memory ? OBJ_MEMDC : OBJ_DC;
  }
  return 0;
}

// With a null buffer it returns the record size. A buffer smaller than that gets 0 and nothing is
// written. Otherwise the whole record is copied. Regions and DCs fall to the default and return 0.
int GetObject(HGDIOBJ object, int size, void* buffer) {
  TObject* o = Find(reinterpret_cast<std::uintptr_t>(object));
  if (!o)
    return 0;
  auto copyOut = [&](const auto& value) -> int {
    const int needed = static_cast<int>(sizeof(value));
    if (!buffer)
      return needed;
    if (size < needed)
      return 0;
    std::memcpy(buffer, &value, sizeof(value));
    return needed;
  };
  switch (o->kind) {
    case TKind::Bitmap: {
      // bmType stays 0 from value-initialisation. bmBits is the pointer that Bits() returns; only
      // the BITMAP struct itself is copied.
      const TDib& d = *static_cast<TBitmapObject*>(o)->dib;
      BITMAP bm{};
      bm.bmWidth = d.Width();
      bm.bmHeight = d.Height();
      bm.bmWidthBytes = d.Stride();
      bm.bmPlanes = 1;
      bm.bmBitsPixel = static_cast<WORD>(d.BitsPerPixel());
      bm.bmBits = const_cast<std::uint8_t*>(d.Bits());
      return copyOut(bm);
    }
    case TKind::Pen: {
      auto* p = static_cast<TPenObject*>(o);
      // The pen width goes into lopnWidth.X, and Y is 0.
      LOGPEN lp{static_cast<UINT>(p->style), {p->width, 0}, p->color};
      return copyOut(lp);
    }
    case TKind::Brush: {
      auto* b = static_cast<TBrushObject*>(o);
      LOGBRUSH lb{b->style, b->color, 0};
      return copyOut(lb);
    }
    case TKind::Font:
      return copyOut(static_cast<TFontObject*>(o)->logFont);
    default:
      return 0;
  }
}

// --- Bitmaps ------------------------------------------------------------------------------

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, void*, DWORD) {
  // Cleared first, so the caller sees null on every failure return.
  if (bits)
    *bits = nullptr;
  if (!info || usage != DIB_RGB_COLORS)
    return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  // Accepts only uncompressed 24- or 32-bit images with a positive width and a non-zero height.
  // INT32_MIN is rejected because negating it overflows. Example: biHeight -100 gives 100 rows
  // with the last TDib argument true (top-down).
  if ((h.biBitCount != 24 && h.biBitCount != 32) || h.biCompression != BI_RGB || h.biWidth <= 0 ||
      h.biHeight == 0 || h.biHeight == INT32_MIN) {
    return nullptr;
  }
  auto bm = std::make_unique<TBitmapObject>();
  // A failing TDib construction turns into a null return instead of an exception.
  try {
    bm->owned = std::make_unique<TDib>(h.biWidth, h.biHeight < 0 ? -h.biHeight : h.biHeight,
                                       h.biBitCount, h.biHeight < 0);
  } catch (const std::exception&) {
    return nullptr;
  }
  bm->owned->Clear(0);
  bm->dib = bm->owned.get();
  if (bits)
    *bits = bm->dib->Bits();
  return static_cast<HBITMAP>(InsertObject(std::move(bm)));
}

// The depth follows the DC's target and otherwise defaults to 32. A memory DC still holding the
// 1x1 stock placeholder counts as having no target, so it also gives 32. A null or invalid DC
// gives 32.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  if (width <= 0 || height <= 0)
    return nullptr;
  int bpp = 32;
  if (TDcObject* d = FindDC(dc)) {
    if (TDib* target = d->Target(); target && !(d->memory && d->bitmap == StockBitmap())) {
      bpp = target->BitsPerPixel();
    }
  }
  auto bm = std::make_unique<TBitmapObject>();
  try {
    bm->owned = std::make_unique<TDib>(width, height, bpp, true);
  } catch (const std::exception&) {
    return nullptr;
  }
  bm->owned->Clear(0);
  bm->dib = bm->owned.get();
  return static_cast<HBITMAP>(InsertObject(std::move(bm)));
}

// Wraps the caller's DIB without taking ownership; owned stays null. Deleting the handle does not
// free the DIB, so the DIB must outlive the handle.
HBITMAP CreateBitmapOnDib(TDib* dib) {
  if (!dib)
    return nullptr;
  auto bm = std::make_unique<TBitmapObject>();
  bm->dib = dib;
  return static_cast<HBITMAP>(InsertObject(std::move(bm)));
}

TDib* GetBitmapDib(HBITMAP bitmap) {
  TBitmapObject* b = FindBitmap(bitmap);
  return b ? b->dib : nullptr;
}

BOOL GetBitmapDimensionEx(HBITMAP bitmap, TSize* size) {
  TBitmapObject* b = FindBitmap(bitmap);
  if (!b || !size)
    return FALSE;
  *size = {b->dib->Width(), b->dib->Height()};
  return TRUE;
}

// --- Pens and brushes -----------------------------------------------------------------------

HPEN CreatePen(int style, int width, COLORREF color) {
  // Only styles 0..6 are accepted. A width of 0 or less becomes 1. The colour keeps its low 24
  // bits, so 0x01FF0000 becomes 0xFF0000.
  if (style < PS_SOLID || style > PS_INSIDEFRAME)
    return nullptr;
  auto p = std::make_unique<TPenObject>();
  p->style = style;
  p->width = width < 1 ? 1 : width;
  p->color = color & 0xFFFFFF;
  return static_cast<HPEN>(InsertObject(std::move(p)));
}

// Only lopnWidth.X is used as the width.
HPEN CreatePenIndirect(const LOGPEN* pen) {
  if (!pen)
    return nullptr;
  return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.X, pen->lopnColor);
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto b = std::make_unique<TBrushObject>();
  b->color = color & 0xFFFFFF;
  return static_cast<HBRUSH>(InsertObject(std::move(b)));
}

// Only solid and null styles are accepted; lbHatch is ignored.
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  if (!brush || (brush->lbStyle != BS_SOLID && brush->lbStyle != BS_NULL))
    return nullptr;
  auto b = std::make_unique<TBrushObject>();
  b->style = brush->lbStyle;
  b->color = brush->lbColor & 0xFFFFFF;
  return static_cast<HBRUSH>(InsertObject(std::move(b)));
}

// --- Regions -------------------------------------------------------------------------------

namespace {

// Orders the corners. Example: (10, 5, 2, 8) becomes {2, 5, 10, 8}.
TRect Normalized(int l, int t, int r, int b) {
  return {std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

}  // namespace

HRGN CreateRgnFromRegion(const TRegion& region) {
  auto r = std::make_unique<TRegionObject>();
  r->region = region;
  return static_cast<HRGN>(InsertObject(std::move(r)));
}

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  return CreateRgnFromRegion(TRegion(Normalized(left, top, right, bottom)));
}

HRGN CreateRectRgnIndirect(const TRect* rect) {
  if (!rect)
    return nullptr;
  return CreateRectRgn(rect->Left, rect->Top, rect->Right, rect->Bottom);
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
  return CreateRgnFromRegion(TRegion::Ellipse(Normalized(left, top, right, bottom)));
}

HRGN CreateEllipticRgnIndirect(const TRect* rect) {
  if (!rect)
    return nullptr;
  return CreateEllipticRgn(rect->Left, rect->Top, rect->Right, rect->Bottom);
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int cornerWidth,
                        int cornerHeight) {
  return CreateRgnFromRegion(
      TRegion::RoundRect(Normalized(left, top, right, bottom), cornerWidth, cornerHeight));
}

// The pointer refers into the region object and becomes invalid once the region is deleted.
const TRegion* GetRegionData(HRGN region) {
  TRegionObject* r = FindRegion(region);
  return r ? &r->region : nullptr;
}

BOOL SetRegionData(HRGN region, const TRegion& value) {
  TRegionObject* r = FindRegion(region);
  if (!r)
    return FALSE;
  r->region = value;
  return TRUE;
}

// The key is masked to its low 24 bits before it reaches TRegion.
HRGN CreateRgnFromBitmapKey(HBITMAP bitmap, COLORREF key) {
  TBitmapObject* b = FindBitmap(bitmap);
  if (!b)
    return nullptr;
  return CreateRgnFromRegion(
      TRegion::FromBitmapWithoutKey(*b->dib, static_cast<TColor>(key & 0xFFFFFF)));
}

// RGN_COPY reads only source1, so source2 may be null for it. For the other modes Combine builds a
// temporary before assigning to d, so the destination may be one of the sources.
int CombineRgn(HRGN destination, HRGN source1, HRGN source2, int mode) {
  TRegionObject* d = FindRegion(destination);
  TRegionObject* a = FindRegion(source1);
  if (!d || !a)
    return RGN_ERROR;
  if (mode == RGN_COPY) {
    d->region = a->region;
    return RegionKind(d->region);
  }
  TRegionObject* b = FindRegion(source2);
  if (!b)
    return RGN_ERROR;
  TRegion::TOp op;
  switch (mode) {
    case RGN_AND:
      op = TRegion::TOp::And;
      break;
    case RGN_OR:
      op = TRegion::TOp::Or;
      break;
    case RGN_XOR:
      op = TRegion::TOp::Xor;
      break;
    case RGN_DIFF:
      op = TRegion::TOp::Diff;
      break;
    // An unknown mode is rejected only after source2 has resolved.
    default:
      return RGN_ERROR;
  }
  d->region = TRegion::Combine(a->region, b->region, op);
  return RegionKind(d->region);
}

int OffsetRgn(HRGN region, int dx, int dy) {
  TRegionObject* r = FindRegion(region);
  if (!r)
    return RGN_ERROR;
  r->region.Offset(dx, dy);
  return RegionKind(r->region);
}

// Unlike the other region calls, this returns BOOL rather than a region kind.
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
  TRegionObject* r = FindRegion(region);
  if (!r)
    return FALSE;
  r->region = TRegion(Normalized(left, top, right, bottom));
  return TRUE;
}

BOOL PtInRegion(HRGN region, int x, int y) {
  TRegionObject* r = FindRegion(region);
  return r && r->region.Contains({x, y}) ? TRUE : FALSE;
}

// The rectangle is normalised first, so reversed corners still test the same area.
BOOL RectInRegion(HRGN region, const TRect* rect) {
  TRegionObject* r = FindRegion(region);
  if (!r || !rect)
    return FALSE;
  return r->region.Intersects(Normalized(rect->Left, rect->Top, rect->Right, rect->Bottom)) ? TRUE
                                                                                            : FALSE;
}

// box is written only when both the region and box are valid.
int GetRgnBox(HRGN region, TRect* box) {
  TRegionObject* r = FindRegion(region);
  if (!r || !box)
    return RGN_ERROR;
  *box = r->region.Bounds();
  return RegionKind(r->region);
}

// Two invalid handles compare as unequal (FALSE).
BOOL EqualRgn(HRGN a, HRGN b) {
  TRegionObject* ra = FindRegion(a);
  TRegionObject* rb = FindRegion(b);
  if (!ra || !rb)
    return FALSE;
  return ra->region == rb->region ? TRUE : FALSE;
}
