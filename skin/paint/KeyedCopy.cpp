/*
 * Copies between 24-bit bitmaps with the key colour's pixels treated as holes, and scans the key's
 * runs into rectangles or a region. The copies first turn the inclusive source rectangle and the
 * destination point into a TKeyedSpan with ClipKeyed, so their inner loops need no bounds tests;
 * every routine compares pixel bytes through TKeyBytes.
 */
#include "skin/paint/KeyedCopy.h"

#include <algorithm>
#include <cstdint>

#include "skin/paint/PixelRows.h"
#include "skin/paint/TvkFast.h"

namespace {

using std::uint8_t;

struct TKeyBytes {
  uint8_t b, g, r;
  bool Matches(const uint8_t* p) const { return p[0] == b && p[1] == g && p[2] == r; }
};
TKeyBytes KeyBytesOf(TColor key) {
  return {GetBValue(key), GetGValue(key), GetRValue(key)};
}

// The source rectangle of a keyed copy after clipping, and the destination point of its
// top-left pixel. Columns and rows count in source coordinates; Right and Bottom inclusive.
struct TKeyedSpan {
  int colFrom, colTo, rowFrom, rowTo;
  int dx, dy;  // destination minus source coordinates
  bool Empty() const { return colFrom > colTo || rowFrom > rowTo; }
};

// colFrom and rowFrom skip source pixels that would land left of or above the destination, colTo
// and rowTo those past its right or bottom. Example: x = -3 with r.Left = 0 gives dx = -3 and
// colFrom = 3.
TKeyedSpan ClipKeyed(const TBitmap& dst, const TBitmap& src, int x, int y, TRect r) {
  r.Left = std::max(r.Left, 0);
  r.Top = std::max(r.Top, 0);
  r.Right = std::min(r.Right, src.Width() - 1);
  r.Bottom = std::min(r.Bottom, src.Height() - 1);
  const int dx = x - r.Left;
  const int dy = y - r.Top;
  return {std::max(r.Left, -dx),
          std::min(r.Right, dst.Width() - 1 - dx),
          std::max(r.Top, -dy),
          std::min(r.Bottom, dst.Height() - 1 - dy),
          dx,
          dy};
}

}  // namespace

void CopyRectKeyed(TBitmap& dst, const TBitmap& src, int x, int y, TColor key, TRect r) {
  if (!HasPixelsOfFormat(dst, pf24bit) || !HasPixelsOfFormat(src, pf24bit))
    return;
  const TKeyedSpan span = ClipKeyed(dst, src, x, y, r);
  if (span.Empty())
    return;
  const TKeyBytes k = KeyBytesOf(key);
  const TvkRows srcRows = RowsOf(src), dstRows = RowsOf(dst);
  for (int sy = span.rowFrom; sy <= span.rowTo; ++sy) {
    const uint8_t* s = srcRows.Row(sy) + 3 * span.colFrom;
    uint8_t* d = dstRows.Row(sy + span.dy) + 3 * (span.colFrom + span.dx);
    for (int sx = span.colFrom; sx <= span.colTo; ++sx, s += 3, d += 3) {
      if (k.Matches(s))
        continue;
      d[0] = s[0];
      d[1] = s[1];
      d[2] = s[2];
    }
  }
}

void CopyBitmapKeyed(TBitmap& dst, const TBitmap& src, int x, int y, TColor key) {
  // Right and Bottom are the last pixel indices, as the keyed copies take inclusive rectangles.
  CopyRectKeyed(dst, src, x, y, key, {0, 0, src.Width() - 1, src.Height() - 1});
}

void CopyRectKeyedOverParent(TBitmap& dst, const TBitmap& src, int x, bool useParent,
                             const TParentBgRef& ref, TColor key, TRect r, int y) {
  TvkFast24 parent;
  // When binding fails the call acts as CopyRectKeyed: no parent clip, and key pixels keep the
  // destination.
  const bool fromParent = useParent && ref.Ready && parent.Bind(ref.Bmp);
  if (!HasPixelsOfFormat(dst, pf24bit) || !HasPixelsOfFormat(src, pf24bit))
    return;
  TKeyedSpan span = ClipKeyed(dst, src, x, y, r);
  if (fromParent) {
    // The copy stops at the parent image's right and bottom edges.
    span.colTo = std::min(span.colTo, parent.Width - 1 - ref.X - span.dx);
    span.rowTo = std::min(span.rowTo, parent.Height - 1 - ref.Y - span.dy);
  }
  if (span.Empty())
    return;
  const TKeyBytes k = KeyBytesOf(key);
  const TvkRows srcRows = RowsOf(src), dstRows = RowsOf(dst);
  for (int sy = span.rowFrom; sy <= span.rowTo; ++sy) {
    const int destY = sy + span.dy;
    const int parentY = ref.Y + destY;
    const uint8_t* s = srcRows.Row(sy) + 3 * span.colFrom;
    uint8_t* d = dstRows.Row(destY) + 3 * (span.colFrom + span.dx);
    // A row above the parent image gets no parent row, so its key pixels keep the destination; the
    // left edge is tested per pixel, as only right and bottom were clipped.
    const uint8_t* parentRow =
        fromParent && parentY >= 0 ? parent.Start + parentY * parent.Stride : nullptr;
    for (int sx = span.colFrom; sx <= span.colTo; ++sx, s += 3, d += 3) {
      const uint8_t* from = s;
      if (k.Matches(s)) {
        const int parentX = ref.X + sx + span.dx;
        if (parentRow == nullptr || parentX < 0)
          continue;
        from = parentRow + 3 * parentX;
      }
      d[0] = from[0];
      d[1] = from[1];
      d[2] = from[2];
    }
  }
}

std::vector<TRect> ScanKeyRuns(const TBitmap& bmp, TColor key) {
  std::vector<TRect> runs;
  if (!HasPixelsOfFormat(bmp, pf24bit))
    return runs;
  const TKeyBytes k = KeyBytesOf(key);
  const TvkRows rows = RowsOf(bmp);
  const int width = bmp.Width();
  for (int y = 0; y < bmp.Height(); ++y) {
    const uint8_t* row = rows.Row(y);
    int x = 0;
    while (x < width) {
      // A match starts a run that the inner loop extends while the key holds: key at columns 2, 3
      // and 4 gives (2, y, 5, y + 1).
      if (!k.Matches(row + 3 * x)) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < width && k.Matches(row + 3 * x))
        ++x;
      runs.push_back({start, y, x, y + 1});
    }
  }
  return runs;
}

HRGN RegionWithoutKey(const TBitmap& bmp, TColor key) {
  if (!HasPixelsOfFormat(bmp, pf24bit))
    return CreateRectRgn(0, 0, 0, 0);
  // Row by row, the spans between the key runs; the builder merges equal neighbouring rows.
  const TKeyBytes k = KeyBytesOf(key);
  const TvkRows rows = RowsOf(bmp);
  const int width = bmp.Width();
  TRegionBuilder builder;
  std::vector<std::pair<int, int>> spans;
  for (int y = 0; y < bmp.Height(); ++y) {
    spans.clear();
    const uint8_t* row = rows.Row(y);
    int x = 0;
    // Each pass takes one span of non-key pixels and then skips the key run after it, so a row of
    // key pixels adds an empty list.
    while (x < width) {
      const int start = x;
      while (x < width && !k.Matches(row + 3 * x))
        ++x;
      if (x > start)
        spans.emplace_back(start, x);
      while (x < width && k.Matches(row + 3 * x))
        ++x;
    }
    builder.AddBand(y, y + 1, spans);
  }
  return CreateRgnFromRegion(builder.Finish());
}
