/*
 * Blends, tints, mixes and greys 24-bit bitmaps, and blends two of them into a 32-bit one. Each
 * routine first checks sizes and pixel formats and returns without change when they do not fit. It
 * then clips the rectangles to the bitmaps, keeping source and destination aligned. The work is
 * done by TvkFastSum24, by the row kernels applied row by row, or by plain per-byte arithmetic. A
 * colour is first laid out as a row of channel bytes, one copy per pixel, so that the kernels can
 * work byte by byte. Some routines take Right and Bottom as exclusive and others as inclusive, as
 * noted for each.
 */
#include "skin/paint/BitmapBlend.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "skin/paint/PixelMath.h"
#include "skin/paint/PixelRows.h"
#include "skin/paint/RowKernels.h"
#include "skin/paint/TvkFast.h"

namespace {

using std::uint16_t;
using std::uint8_t;

// The colour's channels in pixel byte order: blue, green, red.
struct TChannels {
  int c[3];
};
TChannels ChannelsOf(TColor color) {
  return {{GetBValue(color), GetGValue(color), GetRValue(color)}};
}

// The colour's bytes repeated in pixel order over a row of the given number of pixels.
std::vector<uint8_t> ChannelBytes(TColor color, int pixels) {
  const TChannels ch = ChannelsOf(color);
  std::vector<uint8_t> out(static_cast<std::size_t>(pixels) * 3);
  for (int i = 0; i < pixels; ++i) {
    for (int k = 0; k < 3; ++k)
      out[3 * i + k] = static_cast<uint8_t>(ch.c[k]);
  }
  return out;
}

// The same as 16-bit words, for the loops that work on 16-bit products.
std::vector<uint16_t> ChannelWords(TColor color, int pixels) {
  // Each byte widens to a word of the same value, 0..255.
  const std::vector<uint8_t> bytes = ChannelBytes(color, pixels);
  return std::vector<uint16_t>(bytes.begin(), bytes.end());
}

}  // namespace

// Both bitmaps must have the same size; the whole area is blended, and nothing happens if Bind
// fails.
void BlendBitmaps(TBitmap& dst, const TBitmap& src, BYTE alpha) {
  if (dst.Width() != src.Width() || dst.Height() != src.Height())
    return;
  TvkFastSum24 sum;
  if (!sum.Bind(&src, &dst))
    return;
  sum.Alpha = alpha;
  sum.DstRect = {0, 0, dst.Width(), dst.Height()};
  sum.SrcRect = sum.DstRect;
  sum.Blend();
}

// Right and Bottom are exclusive here.
void BlendBitmapRect(TBitmap& dst, const TBitmap& src, BYTE alpha, TPoint p, TRect r) {
  TvkFastSum24 sum;
  if (!sum.Bind(&src, &dst))
    return;
  // A negative destination point cuts the source rectangle; a negative source start moves the
  // destination point by the same amount, so that source and destination stay in register.
  if (p.X < 0) {
    // Example: p.X = -3 with r.Left = 0 gives r.Left = 3 and p.X = 0, so source column 3 lands on
    // destination column 0.
    r.Left -= p.X;
    p.X = 0;
  }
  if (p.Y < 0) {
    r.Top -= p.Y;
    p.Y = 0;
  }
  if (r.Left < 0) {
    p.X -= r.Left;
    r.Left = 0;
  }
  if (r.Top < 0) {
    p.Y -= r.Top;
    r.Top = 0;
  }
  r.Right = std::min(r.Right, src.Width());
  r.Bottom = std::min(r.Bottom, src.Height());
  if (p.X + r.Width() > dst.Width())
    r.Right = dst.Width() + r.Left - p.X;
  if (p.Y + r.Height() > dst.Height())
    r.Bottom = dst.Height() + r.Top - p.Y;
  if (r.Width() <= 0 || r.Height() <= 0)
    return;
  sum.Alpha = alpha;
  sum.DstRect = {p.X, p.Y, p.X + r.Width(), p.Y + r.Height()};
  sum.SrcRect = r;
  sum.Blend();
}

void TintRect(TBitmap& bmp, TRect r, int percent, TColor color) {
  if (!HasPixelsOfFormat(bmp, pf24bit))
    return;
  r.Left = std::max(r.Left, 0);
  r.Top = std::max(r.Top, 0);
  // Here Right and Bottom are inclusive, so they are limited to the last pixel and the pixel count
  // adds 1.
  r.Right = std::min(r.Right, bmp.Width() - 1);
  r.Bottom = std::min(r.Bottom, bmp.Height() - 1);
  if (r.Left > r.Right || r.Top > r.Bottom)
    return;
  const int pixels = r.Right - r.Left + 1;
  const TvkRows rows = RowsOf(bmp);
  if (percent < 0 || percent > 100) {
    // Outside 0..100 the values leave 16 bits and need clamping: the plain formula.
    const TChannels ch = ChannelsOf(color);
    for (int y = r.Top; y <= r.Bottom; ++y) {
      uint8_t* d = rows.Row(y) + 3 * r.Left;
      for (int i = 0; i < 3 * pixels; ++i) {
        // The pixel byte is weighted by percent and the colour by 100 - percent: 100 keeps the
        // bitmap and 0 gives the colour. Example: byte 200, colour 100, percent 150 gives 25000 /
        // 100 = 250.
        const std::int64_t num = std::int64_t{d[i]} * percent +
                                 std::int64_t{ch.c[i % 3]} * (100 - std::int64_t{percent});
        d[i] = static_cast<uint8_t>(ClampByte(DivRoundHalfEven(num, 100)));
      }
    }
    return;
  }
  // One copy of the colour for each pixel in the clipped width.
  const std::vector<uint8_t> channels = ChannelBytes(color, pixels);
  for (int y = r.Top; y <= r.Bottom; ++y) {
    TintBytes(rows.Row(y) + 3 * r.Left, channels.data(), 3 * pixels,
              static_cast<unsigned>(percent));
  }
}

void MixRectKeyed(TBitmap& dst, int x, int y, TColor key, double factor, TRect r,
                  const TBitmap& src) {
  if (!HasPixelsOfFormat(dst, pf24bit) || !HasPixelsOfFormat(src, pf24bit))
    return;
  // Right and Bottom are inclusive; a negative source start moves the destination point right or
  // down by the same amount.
  if (r.Left < 0) {
    x -= r.Left;
    r.Left = 0;
  }
  if (r.Top < 0) {
    y -= r.Top;
    r.Top = 0;
  }
  r.Right = std::min(r.Right, src.Width() - 1);
  r.Bottom = std::min(r.Bottom, src.Height() - 1);
  // Source columns and rows whose destination lies outside the destination are skipped.
  const int colFrom = std::max(r.Left, r.Left - x);
  const int colTo = std::min(r.Right, r.Left - x + dst.Width() - 1);
  const int rowFrom = std::max(r.Top, r.Top - y);
  const int rowTo = std::min(r.Bottom, r.Top - y + dst.Height() - 1);
  if (colFrom > colTo || rowFrom > rowTo)
    return;
  // A key whose top byte is 0xFF turns keying off; otherwise source pixels equal to the key colour
  // leave the destination unchanged.
  const bool keyed = (static_cast<DWORD>(key) >> 24) != 0xFF;
  const uint8_t kb = GetBValue(key), kg = GetGValue(key), kr = GetRValue(key);
  const TvkRows srcRows = RowsOf(src);
  const TvkRows dstRows = RowsOf(dst);
  for (int sy = rowFrom; sy <= rowTo; ++sy) {
    const uint8_t* s = srcRows.Row(sy) + 3 * colFrom;
    uint8_t* d = dstRows.Row(y + sy - r.Top) + 3 * (x + colFrom - r.Left);
    for (int sx = colFrom; sx <= colTo; ++sx, s += 3, d += 3) {
      if (keyed && s[0] == kb && s[1] == kg && s[2] == kr)
        continue;
      for (int k = 0; k < 3; ++k) {
        // Factor 0 copies the source and factor 1 keeps the destination. Example: source 200,
        // destination 100, factor 0.25 gives 175.
        d[k] = static_cast<uint8_t>(RoundToByte(s[k] - factor * (s[k] - d[k])));
      }
    }
  }
}

void MakeGray(TBitmap& bmp) {
  if (!HasPixelsOfFormat(bmp, pf24bit))
    return;
  const TvkRows rows = RowsOf(bmp);
  const int width = bmp.Width();
  for (int y = 0; y < bmp.Height(); ++y) {
    uint8_t* p = rows.Row(y);
    for (int x = 0; x < width; ++x, p += 3) {
      // The mean is truncated: (10 + 20 + 31) / 3 gives 20.
      const uint8_t g = static_cast<uint8_t>((p[0] + p[1] + p[2]) / 3);
      p[0] = g;
      p[1] = g;
      p[2] = g;
    }
  }
}

void TintThroughMask(TBitmap& bmp, const TBitmap& mask, TColor color) {
  if (bmp.Width() != mask.Width() || bmp.Height() != mask.Height())
    return;
  if (!HasPixelsOfFormat(bmp, pf24bit) || !HasPixelsOfFormat(mask, pf24bit))
    return;
  // One copy of the colour for each pixel of the full width, since every row is processed whole.
  const std::vector<uint16_t> pattern = ChannelWords(color, bmp.Width());
  const TvkRows rows = RowsOf(bmp);
  const TvkRows maskRows = RowsOf(mask);
  for (int y = 0; y < bmp.Height(); ++y) {
    TintMaskedBytes(rows.Row(y), maskRows.Row(y), pattern.data(), 3 * bmp.Width());
  }
}

void MixThroughMaskBitmap(TBitmap& p, const TBitmap& q, const TBitmap& mask, TRect r) {
  // The unclipped rectangle must fit inside p, otherwise nothing happens; Right and Bottom are
  // exclusive.
  if (p.Width() < r.Right || p.Height() < r.Bottom)
    return;
  if (!HasPixelsOfFormat(p, pf24bit) || !HasPixelsOfFormat(q, pf24bit) ||
      !HasPixelsOfFormat(mask, pf24bit)) {
    return;
  }
  r.Left = std::max(r.Left, 0);
  r.Top = std::max(r.Top, 0);
  r.Right = std::min({r.Right, q.Width(), mask.Width()});
  r.Bottom = std::min({r.Bottom, q.Height(), mask.Height()});
  if (r.IsEmpty())
    return;
  const TvkRows pRows = RowsOf(p), qRows = RowsOf(q), mRows = RowsOf(mask);
  for (int y = r.Top; y < r.Bottom; ++y) {
    uint8_t* row = pRows.Row(y) + 3 * r.Left;
    MixBytesInPlace(row, qRows.Row(y) + 3 * r.Left, mRows.Row(y) + 3 * r.Left, 3 * r.Width());
  }
}

void BlendTo32(TBitmap& target, const TBitmap& a, const TBitmap& b, int weight,
               const TBitmap* mask) {
  if (a.Width() != b.Width() || a.Height() != b.Height())
    return;
  if (!HasPixelsOfFormat(target, pf32bit) || !HasPixelsOfFormat(a, pf24bit) ||
      !HasPixelsOfFormat(b, pf24bit)) {
    return;
  }
  int width = std::min(target.Width(), a.Width());
  int height = std::min(target.Height(), a.Height());
  if (mask != nullptr) {
    if (!HasPixelsOfFormat(*mask, pf24bit))
      return;
    width = std::min(width, mask->Width());
    height = std::min(height, mask->Height());
  }
  // Example: a weight of 300 becomes 255.
  const uint8_t w = static_cast<uint8_t>(std::clamp(weight, 0, 255));
  const TvkRows tRows = RowsOf(target), aRows = RowsOf(a), bRows = RowsOf(b);
  std::vector<uint8_t> mixed(static_cast<std::size_t>(width) * 3);
  // Without a mask, a row filled with the weight serves as the mask, so one MixBytes call handles
  // both cases.
  std::vector<uint8_t> flat(mask == nullptr ? mixed.size() : 0, w);
  const TvkRows mRows = mask != nullptr ? RowsOf(*mask) : TvkRows{};
  for (int y = 0; y < height; ++y) {
    const uint8_t* m = mask != nullptr ? mRows.Row(y) : flat.data();
    MixBytes(mixed.data(), aRows.Row(y), bRows.Row(y), m, 3 * width);
    uint8_t* t = tRows.Row(y);
    const uint8_t* s = mixed.data();
    // Only the first three bytes of each 4-byte target pixel are written; the fourth keeps its
    // value.
    for (int x = 0; x < width; ++x, t += 4, s += 3) {
      t[0] = s[0];
      t[1] = s[1];
      t[2] = s[2];
    }
  }
}
