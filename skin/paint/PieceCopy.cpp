/*
 * Moves pixels between bitmaps through the row pointers of RowsOf, clipping each rectangle to both
 * bitmaps before any byte is touched. The parent-background copy is CopyPixels with the parent's
 * offsets added to the source start, and only stretching goes through device contexts and the
 * platform's copy.
 */
#include "skin/paint/PieceCopy.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/Gdi.h"
#include "skin/paint/PixelRows.h"

void CopyPixels(TBitmap& dst, int dx, int dy, const TBitmap& src, int sx, int sy, int w, int h) {
  if (!HasPixelsOfFormat(dst, pf24bit) || src.Empty())
    return;
  // Negative starts on either side move both starts and shorten the copy.
  const int shiftX = std::max({0, -dx, -sx}), shiftY = std::max({0, -dy, -sy});
  // Example: dx = -2 and sx = 1 give a shift of 2, so dx becomes 0, sx becomes 3 and w is two
  // pixels shorter.
  dx += shiftX, sx += shiftX, w -= shiftX;
  dy += shiftY, sy += shiftY, h -= shiftY;
  w = std::min({w, dst.Width() - dx, src.Width() - sx});
  h = std::min({h, dst.Height() - dy, src.Height() - sy});
  if (w <= 0 || h <= 0)
    return;
  const TvkRows d = RowsOf(dst), s = RowsOf(src);
  if (src.PixelFormat() == pf24bit) {
    // memmove rather than memcpy keeps rows correct when dst and src are the same bitmap and the
    // areas overlap.
    for (int y = 0; y < h; ++y)
      std::memmove(d.Row(dy + y) + 3 * dx, s.Row(sy + y) + 3 * sx, 3 * static_cast<size_t>(w));
    return;
  }
  // Any source format other than pf24bit is read as 4 bytes per pixel, and its fourth byte is
  // dropped.
  for (int y = 0; y < h; ++y) {
    std::uint8_t* out = d.Row(dy + y) + 3 * dx;
    const std::uint8_t* in = s.Row(sy + y) + 4 * sx;
    for (int x = 0; x < w; ++x, out += 3, in += 4) {
      out[0] = in[0];
      out[1] = in[1];
      out[2] = in[2];
    }
  }
}

void FillRect24(TBitmap& bmp, TRect r, TColor color) {
  if (!HasPixelsOfFormat(bmp, pf24bit))
    return;
  r.Left = std::max(r.Left, 0);
  r.Top = std::max(r.Top, 0);
  r.Right = std::min(r.Right, bmp.Width());
  r.Bottom = std::min(r.Bottom, bmp.Height());
  if (r.Left >= r.Right || r.Top >= r.Bottom)
    return;
  const std::uint8_t bgr[3] = {GetBValue(color), GetGValue(color), GetRValue(color)};
  const TvkRows rows = RowsOf(bmp);
  // Only the first row is filled pixel by pixel; each later row is a block copy of it.
  std::uint8_t* first = rows.Row(r.Top) + 3 * r.Left;
  for (int x = 0; x < r.Width(); ++x)
    std::memcpy(first + 3 * x, bgr, 3);
  for (int y = r.Top + 1; y < r.Bottom; ++y)
    std::memcpy(rows.Row(y) + 3 * r.Left, first, 3 * static_cast<size_t>(r.Width()));
}

void CopyFromParent(TBitmap& dst, TRect r, const TParentBgRef& ref, TPoint from) {
  if (ref.Bmp == nullptr || ref.Bmp->Empty())
    return;
  CopyPixels(dst, r.Left, r.Top, *ref.Bmp, ref.X + from.X, ref.Y + from.Y, r.Width(), r.Height());
}

void StretchPiece(TBitmap& dst, TRect dstRect, const TBitmap& src, TRect srcRect, int mode) {
  if (dstRect.Width() <= 0 || dstRect.Height() <= 0 || srcRect.Width() <= 0 ||
      srcRect.Height() <= 0 || dst.Empty() || src.Empty())
    return;
  // The source is only read; its canvas is the way the platform's copy reaches its pixels.
  HDC to = dst.Canvas().Handle();
  HDC from = const_cast<TBitmap&>(src).Canvas().Handle();
  // SaveDC and RestoreDC put the destination's previous stretch mode back after the copy.
  const int saved = SaveDC(to);
  SetStretchBltMode(to, mode);
  StretchBlt(to, dstRect.Left, dstRect.Top, dstRect.Width(), dstRect.Height(), from, srcRect.Left,
             srcRect.Top, srcRect.Width(), srcRect.Height(), SRCCOPY);
  RestoreDC(to, saved);
}
