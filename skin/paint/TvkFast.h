// Direct pixel accessors for 24-bit and 32-bit bitmaps, and the two-bitmap blending accessor.
// Pixel (X, Y) of a 24-bit bitmap starts at Start + Y * Stride + 3 * X (4 * X for 32 bits).
// Stride is measured at binding as the distance from row 0 to row 1, so top-down and bottom-up
// storage both work. Pixel reads and writes do not check bounds: callers test X and Y against
// Width and Height.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/TBitmap.h"
#include "platform/Types.h"

// The text of the assertion failure raised for a bitmap of the wrong pixel format.
inline constexpr const char* kBitmapFormatNotSupported = "Bitmap format is not supported";

// Raises EAssertionFailed("Bitmap format is not supported") unless the bitmap has the format.
void RequirePixelFormat(const TBitmap& bitmap, TPixelFormat format);

class TvkFast24 {
 public:
  // False (with Width 0) for a missing bitmap or one narrower or lower than 2 pixels. Otherwise
  // stores bitmap and size, raises EAssertionFailed unless the bitmap is 24-bit, stores Start and
  // Stride and returns true. A source bound for reading must not be written through.
  bool Bind(const TBitmap* bitmap);

  TColor Pixel(int x, int y) const {
    const std::uint8_t* p = Start + y * Stride + 3 * x;
    return static_cast<TColor>(p[2] | (p[1] << 8) | (p[0] << 16));
  }
  void SetPixel(int x, int y, TColor color) const {
    std::uint8_t* p = Start + y * Stride + 3 * x;
    p[0] = GetBValue(color);
    p[1] = GetGValue(color);
    p[2] = GetRValue(color);
  }

  const TBitmap* Bitmap = nullptr;
  int Width = 0;
  int Height = 0;
  std::uint8_t* Start = nullptr;
  std::ptrdiff_t Stride = 0;
};

class TvkFast32 {
 public:
  // As TvkFast24::Bind, for 32-bit bitmaps.
  bool Bind(const TBitmap* bitmap);

  // The colour in the low three bytes and the fourth (alpha) byte on top; callers use only the
  // low three bytes.
  TColor Pixel(int x, int y) const {
    const std::uint8_t* p = Start + y * Stride + 4 * x;
    return static_cast<TColor>(static_cast<DWORD>(p[2]) | (static_cast<DWORD>(p[1]) << 8) |
                               (static_cast<DWORD>(p[0]) << 16) | (static_cast<DWORD>(p[3]) << 24));
  }
  // Stores blue, green, red and the colour's top byte as the fourth byte.
  void SetPixel(int x, int y, TColor color) const {
    std::uint8_t* p = Start + y * Stride + 4 * x;
    p[0] = GetBValue(color);
    p[1] = GetGValue(color);
    p[2] = GetRValue(color);
    p[3] = static_cast<std::uint8_t>(static_cast<DWORD>(color) >> 24);
  }

  const TBitmap* Bitmap = nullptr;
  int Width = 0;
  int Height = 0;
  std::uint8_t* Start = nullptr;
  std::ptrdiff_t Stride = 0;
};

// Blends a rectangle of one 24-bit bitmap onto another: for every byte of DstRect,
// D = (D * Alpha + S * (255 - Alpha) + 127) div 256. The source byte of destination row Y lies in
// source row Y - (DstRect.Bottom - SrcRect.Bottom), shifted by DstRect.Left - SrcRect.Left
// columns. Both rectangles must lie inside their bitmaps.
class TvkFastSum24 {
 public:
  // False when either bitmap is missing or smaller than 2x2 pixels; otherwise fills the bitmap,
  // size, start and stride fields. Raises EAssertionFailed unless both are 24-bit.
  bool Bind(const TBitmap* src, TBitmap* dst);
  void Blend() const;

  const TBitmap* Src = nullptr;
  TBitmap* Dst = nullptr;
  int Width = 0;   // the smaller of the two widths
  int Height = 0;  // the smaller of the two heights
  const std::uint8_t* SrcStart = nullptr;
  std::uint8_t* DstStart = nullptr;
  std::ptrdiff_t SrcStride = 0;
  std::ptrdiff_t DstStride = 0;
  BYTE Alpha = 0;  // the weight of the destination
  TRect DstRect;
  TRect SrcRect;
};
