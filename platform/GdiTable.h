// Internal to the drawing layer: the object table, the objects behind the handles, the state of
// a device context, and the clipped span primitives every drawing routine goes through.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Dib.h"
#include "platform/GdiTypes.h"
#include "platform/Region.h"
#include "platform/SurfaceDC.h"

namespace gdi {

enum class TKind : std::uint8_t { Bitmap = 1, Font, Pen, Brush, Region, DC };

struct TObject {
  explicit TObject(TKind k) : kind(k) {}
  virtual ~TObject() = default;
  TKind kind;
  bool stock = false;
  // How many DCs have the object selected right now; such an object cannot be deleted.
  int selectCount = 0;
};

struct TBitmapObject : TObject {
  TBitmapObject() : TObject(TKind::Bitmap) {}
  std::unique_ptr<TDib> owned;
  TDib* dib = nullptr;
  HDC selectedInto = nullptr;
};

struct TPenObject : TObject {
  TPenObject() : TObject(TKind::Pen) {}
  int style = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
};

struct TBrushObject : TObject {
  TBrushObject() : TObject(TKind::Brush) {}
  UINT style = BS_SOLID;
  COLORREF color = 0;
};

struct TRegionObject : TObject {
  TRegionObject() : TObject(TKind::Region) {}
  TRegion region;
};

class TFontFace;  // Font.cpp

struct TFontObject : TObject {
  TFontObject() : TObject(TKind::Font) {}
  LOGFONT logFont{};
  std::shared_ptr<TFontFace> face;
};

struct TDcState {
  TPoint windowOrg;
  TPoint viewportOrg;
  bool hasClip = false;
  TRegion clip;  // device coordinates
  HFONT font = nullptr;
  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
  COLORREF textColor = 0x000000;
  COLORREF bkColor = 0xFFFFFF;
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  int stretchMode = BLACKONWHITE;
  int polyFillMode = ALTERNATE;
  UINT textAlign = TA_LEFT | TA_TOP;
  TPoint position;
};

struct TDcObject : TObject {
  TDcObject() : TObject(TKind::DC) {}
  bool memory = true;
  HDC self = nullptr;
  HBITMAP bitmap = nullptr;  // memory DCs
  TDib* surface = nullptr;   // surface DCs
  TPoint deviceOrigin;       // surface coordinates of device (0, 0)
  bool hasBaseClip = false;
  TRegion baseClip;  // surface coordinates
  TSurfaceObserver* observer = nullptr;
  std::uintptr_t owner = 0;
  TDcState state;
  std::vector<TDcState> saved;
  // The effective clip in surface coordinates, rebuilt after any change.
  bool clipValid = false;
  TRegion effectiveClip;

  TDib* Target() const;
  const TRegion& Clip();
  void InvalidateClip() { clipValid = false; }
  // Logical to surface: add this.
  TPoint LogicalToSurface() const {
    return {state.viewportOrg.X - state.windowOrg.X + deviceOrigin.X,
            state.viewportOrg.Y - state.windowOrg.Y + deviceOrigin.Y};
  }
  TPoint LogicalToDevice() const {
    return {state.viewportOrg.X - state.windowOrg.X, state.viewportOrg.Y - state.windowOrg.Y};
  }
  void NotifyRead(const TRect& surfaceRect) {
    if (observer && !surfaceRect.IsEmpty())
      observer->WillRead(self, surfaceRect);
  }
  void NotifyWrite(const TRect& surfaceRect) {
    if (observer && !surfaceRect.IsEmpty())
      observer->DidWrite(self, surfaceRect);
  }
};

// Table access. Insert returns the new handle; Find returns null for a stale, foreign or null
// handle or one of another kind.
std::uintptr_t Insert(std::unique_ptr<TObject> object);
TObject* Find(std::uintptr_t handle);
void Remove(std::uintptr_t handle);

template <class T, TKind K>
T* FindAs(const void* handle) {
  TObject* o = Find(reinterpret_cast<std::uintptr_t>(handle));
  return o && o->kind == K ? static_cast<T*>(o) : nullptr;
}
inline TDcObject* FindDC(HDC dc) {
  return FindAs<TDcObject, TKind::DC>(dc);
}
inline TBitmapObject* FindBitmap(HGDIOBJ h) {
  return FindAs<TBitmapObject, TKind::Bitmap>(h);
}
inline TPenObject* FindPen(HGDIOBJ h) {
  return FindAs<TPenObject, TKind::Pen>(h);
}
inline TBrushObject* FindBrush(HGDIOBJ h) {
  return FindAs<TBrushObject, TKind::Brush>(h);
}
inline TRegionObject* FindRegion(HGDIOBJ h) {
  return FindAs<TRegionObject, TKind::Region>(h);
}
inline TFontObject* FindFont(HGDIOBJ h) {
  return FindAs<TFontObject, TKind::Font>(h);
}

// The DC's selected objects, falling back to the stock defaults when a selection went stale.
const TPenObject& CurrentPen(TDcObject& dc);
const TBrushObject& CurrentBrush(TDcObject& dc);
TFontObject& CurrentFont(TDcObject& dc);

int RegionKind(const TRegion& r);

// --- Pixel primitives (surface coordinates, already clipped) --------------------------------

inline std::uint8_t Rop2Byte(int rop2, std::uint8_t pen, std::uint8_t dst) {
  const unsigned table = static_cast<unsigned>(rop2 - 1) & 0xF;
  std::uint8_t r = 0;
  if (table & 1)
    r |= ~pen & ~dst;
  if (table & 2)
    r |= ~pen & dst;
  if (table & 4)
    r |= pen & ~dst;
  if (table & 8)
    r |= pen & dst;
  return r;
}

// Writes [x0, x1) of row y with the colour through the binary raster operation.
void SpanRop2(TDib& dib, int y, int x0, int x1, COLORREF color, int rop2);
// Blends [x0, x1) of row y toward the colour by coverage (0..255 per pixel, coverage[0] for x0).
void SpanBlend(TDib& dib, int y, int x0, int x1, COLORREF color, const std::uint8_t* coverage);

// Calls fn(x0, x1) for every piece of [x0, x1) on row y inside the clip.
template <class F>
void ForEachClipSpan(const TRegion& clip, int y, int x0, int x1, F&& fn) {
  if (x0 >= x1)
    return;
  const auto& rects = clip.Rects();
  for (std::size_t i = clip.BandAt(y); i < rects.size() && rects[i].Top <= y; ++i) {
    const TRect& r = rects[i];
    if (r.Bottom <= y)
      break;
    if (r.Left >= x1)
      break;
    const int a = std::max(x0, r.Left), b = std::min(x1, r.Right);
    if (a < b)
      fn(a, b);
  }
}

// Calls fn(rect) for every piece of the rectangle inside the clip.
template <class F>
void ForEachClipRect(const TRegion& clip, const TRect& rect, F&& fn) {
  if (rect.IsEmpty() || clip.Bounds().Intersect(rect).IsEmpty())
    return;
  for (const TRect& r : clip.Rects()) {
    if (r.Top >= rect.Bottom)
      break;
    const TRect piece = r.Intersect(rect);
    if (!piece.IsEmpty())
      fn(piece);
  }
}

}  // namespace gdi
