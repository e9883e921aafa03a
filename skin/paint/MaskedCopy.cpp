/*
 * Copies pieces of a skin picture whose mask rows lie alphaRows below the colour rows, each mask
 * byte telling how much of the destination to keep. ClipMaskedCopy turns destination and source
 * rectangles into one clipped span that the single-piece copies walk row by row; CopyMaskedTiles
 * repeats a source rectangle over an area. Fuchsia source pixels are holes, taken from the parent
 * image through TParentReader, from MaskFillColor, or left alone, depending on the routine and on
 * whether the reference is Ready.
 */
#include "skin/paint/MaskedCopy.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "skin/paint/KeyedCopy.h"
#include "skin/paint/PixelRows.h"
#include "skin/paint/RowKernels.h"
#include "skin/paint/TvkFast.h"

namespace {

using std::uint8_t;

bool IsFuchsia(const uint8_t* p) {
  return p[0] == 0xFF && p[1] == 0x00 && p[2] == 0xFF;
}

void Store(uint8_t* d, TColor c) {
  d[0] = GetBValue(c);
  d[1] = GetGValue(c);
  d[2] = GetRValue(c);
}

// The mask byte weighs the destination and 256 minus it the source: m = 0 copies the source
// exactly, and d = 200, s = 100, m = 128 gives (25600 + 12800) >> 8 = 150.
void BlendPixel(uint8_t* d, const uint8_t* s, const uint8_t* m) {
  for (int k = 0; k < 3; ++k) {
    d[k] = static_cast<uint8_t>((d[k] * m[k] + s[k] * (256 - m[k])) >> 8);
  }
}

// The parent's image read through the accessor of its format; positions outside it read as
// nothing.
class TParentReader {
 public:
  // False when the reference holds no image of 2x2 pixels or more.
  bool Bind(const TParentBgRef& ref) {
    fRef = ref;
    if (ref.Bmp == nullptr)
      return false;
    fIs32 = ref.Bmp->PixelFormat() == pf32bit;
    // A 32-bit parent is read with a 4-byte step and a 24-bit one with 3; callers copy only the
    // first three bytes of either.
    fBound = fIs32 ? f32.Bind(ref.Bmp) : f24.Bind(ref.Bmp);
    return fBound;
  }
  // The parent's pixel bytes behind destination (x, y), or null outside the parent image.
  const uint8_t* At(int x, int y) const {
    if (!fBound)
      return nullptr;
    const int px = fRef.X + x, py = fRef.Y + y;
    if (fIs32) {
      if (px < 0 || py < 0 || px >= f32.Width || py >= f32.Height)
        return nullptr;
      return f32.Start + py * f32.Stride + 4 * px;
    }
    if (px < 0 || py < 0 || px >= f24.Width || py >= f24.Height)
      return nullptr;
    return f24.Start + py * f24.Stride + 3 * px;
  }

 private:
  TParentBgRef fRef;
  TvkFast24 f24;
  TvkFast32 f32;
  bool fIs32 = false;
  bool fBound = false;
};

// A negative start moves the other start right by as much and shortens the run to match.
void ClipNegativeStart(int& start, int& otherStart, int& extent) {
  if (start < 0) {
    otherStart -= start;
    extent += start;
    start = 0;
  }
}

}  // namespace

TvkMaskedSpan ClipMaskedCopy(TRect dstRect, TRect srcRect, const TBitmap& dst, const TBitmap& src,
                             int alphaRows, int maxWidth, int maxHeight) {
  TvkMaskedSpan s;
  s.width = std::min({dstRect.Width(), srcRect.Width(), maxWidth});
  s.height = std::min({dstRect.Height(), srcRect.Height(), maxHeight});
  s.dstX = dstRect.Left;
  s.dstY = dstRect.Top;
  s.srcX = srcRect.Left;
  s.srcY = srcRect.Top;
  ClipNegativeStart(s.dstX, s.srcX, s.width);
  ClipNegativeStart(s.dstY, s.srcY, s.height);
  ClipNegativeStart(s.srcX, s.dstX, s.width);
  ClipNegativeStart(s.srcY, s.dstY, s.height);
  s.width = std::min({s.width, dst.Width() - s.dstX, src.Width() - s.srcX});
  // The source height leaves room for the mask rows: with alphaRows 20, a source 100 high starting
  // at row 70 allows 10 rows.
  s.height = std::min({s.height, dst.Height() - s.dstY, src.Height() - s.srcY - alphaRows});
  return s;
}

void CopyThroughMask(TRect dstRect, TRect srcRect, TBitmap& dst, const TvkMaskPiece& mask,
                     bool isCorner, const TParentBgRef& ref, const TBitmap& src) {
  if (!HasPixelsOfFormat(dst, pf24bit) || !HasPixelsOfFormat(src, pf24bit))
    return;
  // Half the mask rectangle's height is the distance from each colour row to its mask row.
  const int alphaRows = std::max(0, mask.R.Height() / 2);
  const TvkMaskedSpan span =
      ClipMaskedCopy(dstRect, srcRect, dst, src, alphaRows, INT_MAX, INT_MAX);
  if (span.Empty())
    return;
  TParentReader parent;
  const bool parentReady = ref.Ready && parent.Bind(ref);
  const TColor fill = MaskFillColor;
  const TvkRows srcRows = RowsOf(src), dstRows = RowsOf(dst);
  for (int y = 0; y < span.height; ++y) {
    uint8_t* d = dstRows.Row(span.dstY + y) + 3 * span.dstX;
    const uint8_t* s = srcRows.Row(span.srcY + y) + 3 * span.srcX;
    const uint8_t* m = srcRows.Row(span.srcY + y + alphaRows) + 3 * span.srcX;
    // Pieces that are not corners hand whole rows to MixBytesInPlace, with no fuchsia test in this
    // routine.
    if (!isCorner) {
      MixBytesInPlace(d, s, m, 3 * span.width);
      continue;
    }
    for (int x = 0; x < span.width; ++x, d += 3, s += 3, m += 3) {
      if (!IsFuchsia(s)) {
        BlendPixel(d, s, m);
      } else if (ref.Ready) {
        if (!parentReady)
          continue;
        const uint8_t* p = parent.At(span.dstX + x, span.dstY + y);
        if (p == nullptr)
          continue;
        d[0] = p[0];
        d[1] = p[1];
        d[2] = p[2];
      } else {
        Store(d, SameRgb(fill, clFuchsia) ? clFuchsia : fill);
      }
    }
  }
}

void CopyMaskedTile(TRect dstRect, TRect srcRect, TBitmap& dst, const TvkMaskPiece& mask,
                    const TParentBgRef& ref, const TBitmap& master) {
  // A Ready reference without a parent image skips the whole tile, non-fuchsia pixels too.
  if (ref.Ready && (ref.Bmp == nullptr || ref.Bmp->Empty()))
    return;
  if (!HasPixelsOfFormat(dst, pf24bit) || !HasPixelsOfFormat(master, pf24bit))
    return;
  const int alphaRows = std::max(0, mask.R.Height() / 2);
  const TvkMaskedSpan span =
      ClipMaskedCopy(dstRect, srcRect, dst, master, alphaRows, INT_MAX, INT_MAX);
  if (span.Empty())
    return;
  const TColor fill = MaskFillColor;
  const bool fillSet = !SameRgb(fill, clFuchsia);
  TParentReader parent;
  // A set fill colour wins over a Ready parent; with neither, fuchsia pixels keep the destination.
  const bool fromParent = !fillSet && ref.Ready && parent.Bind(ref);
  const TvkRows srcRows = RowsOf(master), dstRows = RowsOf(dst);
  for (int y = 0; y < span.height; ++y) {
    uint8_t* d = dstRows.Row(span.dstY + y) + 3 * span.dstX;
    const uint8_t* s = srcRows.Row(span.srcY + y) + 3 * span.srcX;
    const uint8_t* m = srcRows.Row(span.srcY + y + alphaRows) + 3 * span.srcX;
    for (int x = 0; x < span.width; ++x, d += 3, s += 3, m += 3) {
      if (!IsFuchsia(s)) {
        BlendPixel(d, s, m);
      } else if (fromParent) {
        const uint8_t* p = parent.At(span.dstX + x, span.dstY + y);
        if (p == nullptr)
          continue;
        d[0] = p[0];
        d[1] = p[1];
        d[2] = p[2];
      } else if (fillSet) {
        Store(d, fill);
      }
    }
  }
}

void CopyMaskedTiles(TRect area, TRect srcRect, TBitmap& dst, const TvkMaskPiece& mask,
                     const TParentBgRef& ref, const TBitmap& master) {
  const int tw = srcRect.Width(), th = srcRect.Height();
  if (tw <= 0 || th <= 0 || area.Width() <= 0 || area.Height() <= 0)
    return;
  if (srcRect.Left < 0 || srcRect.Top < 0) {
    // A source start left of or above the picture shifts each tile's copy: tile by tile.
    for (int y = area.Top; y < area.Bottom; y += th)
      for (int x = area.Left; x < area.Right; x += tw)
        CopyMaskedTile({x, y, std::min(x + tw, area.Right), std::min(y + th, area.Bottom)}, srcRect,
                       dst, mask, ref, master);
    return;
  }
  if (ref.Ready && (ref.Bmp == nullptr || ref.Bmp->Empty()))
    return;
  if (!HasPixelsOfFormat(dst, pf24bit) || !HasPixelsOfFormat(master, pf24bit))
    return;
  const int alphaRows = std::max(0, mask.R.Height() / 2);
  // The part of a tile that the picture holds; tile pixels beyond it are not copied.
  const int usableW = std::min(tw, master.Width() - srcRect.Left);
  const int usableH = std::min(th, master.Height() - srcRect.Top - alphaRows);
  const int x0 = std::max(area.Left, 0), x1 = std::min(area.Right, dst.Width());
  const int y0 = std::max(area.Top, 0), y1 = std::min(area.Bottom, dst.Height());
  if (usableW <= 0 || usableH <= 0 || x0 >= x1 || y0 >= y1)
    return;
  const TColor fill = MaskFillColor;
  const bool fillSet = !SameRgb(fill, clFuchsia);
  TParentReader parent;
  const bool fromParent = !fillSet && ref.Ready && parent.Bind(ref);
  const TvkRows srcRows = RowsOf(master), dstRows = RowsOf(dst);
  // x0 is never left of area.Left, so the remainder is not negative: area.Left = -5, tw = 4 and x0
  // = 0 give firstColumn 1.
  const int firstColumn = (x0 - area.Left) % tw;
  for (int y = y0; y < y1; ++y) {
    const int row = (y - area.Top) % th;
    // Tile rows and columns beyond the picture leave the destination alone, while the column count
    // still advances so later tiles line up.
    if (row >= usableH)
      continue;
    const uint8_t* sRow = srcRows.Row(srcRect.Top + row) + 3 * srcRect.Left;
    const uint8_t* mRow = srcRows.Row(srcRect.Top + row + alphaRows) + 3 * srcRect.Left;
    uint8_t* d = dstRows.Row(y) + 3 * x0;
    int column = firstColumn;
    for (int x = x0; x < x1; ++x, d += 3) {
      if (column < usableW) {
        const uint8_t* s = sRow + 3 * column;
        if (!IsFuchsia(s)) {
          BlendPixel(d, s, mRow + 3 * column);
        } else if (fromParent) {
          if (const uint8_t* p = parent.At(x, y)) {
            d[0] = p[0];
            d[1] = p[1];
            d[2] = p[2];
          }
        } else if (fillSet) {
          Store(d, fill);
        }
      }
      if (++column == tw)
        column = 0;
    }
  }
}

void CopyGlyphThroughMask(TRect dstRect, TRect srcRect, TBitmap& dst, const TvkMaskPiece& mask,
                          int mode, const TBitmap& src) {
  // The mask rectangle holds ImageCount frames side by side and MaskType + 1 layers stacked; one
  // frame's size caps the copy, and MaskType 0 or less makes it a keyed copy with fuchsia as key.
  const int imageWidth = mask.R.Width() / std::max(1, mask.ImageCount);
  const int imageHeight = mask.R.Height() / (std::max(0, mask.MaskType) + 1);
  if (mask.MaskType <= 0) {
    const int w = std::min({dstRect.Width(), srcRect.Width(), imageWidth});
    const int h = std::min({dstRect.Height(), srcRect.Height(), imageHeight});
    if (w <= 0 || h <= 0)
      return;
    // The keyed copy takes inclusive corners: Left 16 with w = 16 gives Right 31.
    CopyRectKeyed(dst, src, dstRect.Left, dstRect.Top, clFuchsia,
                  {srcRect.Left, srcRect.Top, srcRect.Left + w - 1, srcRect.Top + h - 1});
    return;
  }
  if (!HasPixelsOfFormat(dst, pf24bit) || !HasPixelsOfFormat(src, pf24bit))
    return;
  const int alphaRows = std::max(0, mask.R.Height() / 2);
  const TvkMaskedSpan span =
      ClipMaskedCopy(dstRect, srcRect, dst, src, alphaRows, imageWidth, imageHeight);
  if (span.Empty())
    return;
  const TvkRows srcRows = RowsOf(src), dstRows = RowsOf(dst);
  for (int y = 0; y < span.height; ++y) {
    uint8_t* d = dstRows.Row(span.dstY + y) + 3 * span.dstX;
    const uint8_t* s = srcRows.Row(span.srcY + y) + 3 * span.srcX;
    const uint8_t* m = srcRows.Row(span.srcY + y + alphaRows) + 3 * span.srcX;
    for (int x = 0; x < span.width; ++x, d += 3, s += 3, m += 3) {
      if (IsFuchsia(s))
        continue;
      if (mode == 1) {
        BlendPixel(d, s, m);
      } else {
        // Outside mode 1 each mask byte is raised by 100, capped at 255, so the destination weighs
        // more: m = 0 becomes 100, keeping 100/256 of the destination.
        const uint8_t faint[3] = {static_cast<uint8_t>(std::min(m[0] + 100, 255)),
                                  static_cast<uint8_t>(std::min(m[1] + 100, 255)),
                                  static_cast<uint8_t>(std::min(m[2] + 100, 255))};
        BlendPixel(d, s, faint);
      }
    }
  }
}
