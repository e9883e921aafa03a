/*
 * Binds 24- and 32-bit bitmaps to accessors that record their size, first row and row stride for
 * direct pixel access. Also blends a rectangle of one 24-bit bitmap into another. Binding refuses
 * bitmaps smaller than 2×2 and throws on a wrong pixel format. A TvkFastSum24 must be bound, and
 * given its rectangles and Alpha, before Blend runs. Blend works row by row, or in a fixed
 * bottom-to-top, right-to-left byte order when source and destination are one bitmap.
 */
#include "skin/paint/TvkFast.h"

#include "framework/Exceptions.h"
#include "platform/Assert.h"
#include "skin/paint/PixelRows.h"
#include "skin/paint/RowKernels.h"

void RequirePixelFormat(const TBitmap& bitmap, TPixelFormat format) {
  if (bitmap.PixelFormat() != format)
    throw EAssertionFailed(kBitmapFormatNotSupported);
}

// An empty bitmap simply reports no pixels; a non-empty one of another format throws.
bool HasPixelsOfFormat(const TBitmap& bitmap, TPixelFormat format) {
  if (bitmap.Empty())
    return false;
  RequirePixelFormat(bitmap, format);
  return true;
}

namespace {

template <class Accessor>
bool BindAccessor(Accessor& accessor, const TBitmap* bitmap, TPixelFormat format) {
  // A Width of 0 marks the accessor as unbound.
  if (bitmap == nullptr || bitmap->Width() < 2 || bitmap->Height() < 2) {
    accessor.Width = 0;
    return false;
  }
  accessor.Bitmap = bitmap;
  accessor.Width = bitmap->Width();
  accessor.Height = bitmap->Height();
  RequirePixelFormat(*bitmap, format);
  // A row y is reached as Start + y * Stride, as the blends below address it.
  const TvkRows rows = RowsOf(*bitmap);
  accessor.Start = rows.Start;
  accessor.Stride = rows.Step;
  return true;
}

}  // namespace

bool TvkFast24::Bind(const TBitmap* bitmap) {
  return BindAccessor(*this, bitmap, pf24bit);
}

bool TvkFast32::Bind(const TBitmap* bitmap) {
  return BindAccessor(*this, bitmap, pf32bit);
}

bool TvkFastSum24::Bind(const TBitmap* src, TBitmap* dst) {
  if (src == nullptr || dst == nullptr || src->Width() < 2 || src->Height() < 2 ||
      dst->Width() < 2 || dst->Height() < 2) {
    return false;
  }
  RequirePixelFormat(*src, pf24bit);
  RequirePixelFormat(*dst, pf24bit);
  Src = src;
  Dst = dst;
  // Only the overlap is blendable: a 100×50 source and an 80×60 destination give 80×50.
  Width = std::min(src->Width(), dst->Width());
  Height = std::min(src->Height(), dst->Height());
  const TvkRows srcRows = RowsOf(*src);
  const TvkRows dstRows = RowsOf(*dst);
  SrcStart = srcRows.Start;
  SrcStride = srcRows.Step;
  DstStart = dstRows.Start;
  DstStride = dstRows.Step;
  return true;
}

namespace {

// The blend in its defined order (rows from the bottom, bytes from the right), byte by byte.
// Needed when source and destination are one bitmap: overlapping rectangles then read bytes
// that this same blend has already written.
void BlendInOrder(const TvkFastSum24& sum) {
  // Source rows are matched by aligning the two rectangles' bottoms, and columns by their lefts,
  // at three bytes per pixel.
  const int rowShift = sum.DstRect.Bottom - sum.SrcRect.Bottom;
  const int byteShift = 3 * (sum.DstRect.Left - sum.SrcRect.Left);
  for (int y = sum.DstRect.Bottom - 1; y >= sum.DstRect.Top; --y) {
    std::uint8_t* d = sum.DstStart + y * sum.DstStride;
    const std::uint8_t* s = sum.SrcStart + (y - rowShift) * sum.SrcStride;
    for (int b = 3 * sum.DstRect.Right - 1; b >= 3 * sum.DstRect.Left; --b) {
      // Alpha weights the destination byte. For d 200, s 100 and alpha 128: (25600 + 12700 + 127)
      // >> 8 = 150.
      d[b] = static_cast<std::uint8_t>(
          (d[b] * sum.Alpha + s[b - byteShift] * (255 - sum.Alpha) + 127) >> 8);
    }
  }
}

}  // namespace

void TvkFastSum24::Blend() const {
  if (DstRect.IsEmpty() || Src == nullptr || Dst == nullptr)
    return;
  const int rowShift = DstRect.Bottom - SrcRect.Bottom;
  const int colShift = DstRect.Left - SrcRect.Left;
  // The source rectangle is placed by shifting the destination rectangle, so only DstRect and the
  // shifts are checked against both bitmaps.
  P1_ASSERT(DstRect.Left >= 0 && DstRect.Top >= 0 && DstRect.Right <= Dst->Width() &&
                DstRect.Bottom <= Dst->Height() && DstRect.Left - colShift >= 0 &&
                DstRect.Right - colShift <= Src->Width() && DstRect.Top - rowShift >= 0 &&
                DstRect.Bottom - rowShift <= Src->Height(),
            "blend rectangles must lie inside both bitmaps");
  // When one bitmap is both source and destination, the ordered byte-by-byte path fixes which
  // bytes are read before they are overwritten.
  if (static_cast<const TBitmap*>(Dst) == Src) {
    BlendInOrder(*this);
    return;
  }
  // Example: DstRect with Left 10 and width 20 blends 60 bytes, starting at byte 30 of each
  // destination row.
  const int count = 3 * DstRect.Width();
  for (int y = DstRect.Top; y < DstRect.Bottom; ++y) {
    BlendBytes(DstStart + y * DstStride + 3 * DstRect.Left,
               SrcStart + (y - rowShift) * SrcStride + 3 * (DstRect.Left - colShift), count, Alpha);
  }
}
