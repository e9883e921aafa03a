// Bitmaps for the pixel tests: random content, both row orders, and byte-exact comparison that
// names the first differing pixel.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>

#include "framework/TBitmap.h"
#include "platform/Types.h"

namespace painttest {

inline TBitmap MakeBitmap(int width, int height, TPixelFormat format = pf24bit,
                          bool topDown = false) {
  TBitmap b;
  b.SetPixelFormat(format);
  b.SetTopDown(topDown);
  b.SetSize(width, height);
  return b;
}

inline int BytesPerPixel(const TBitmap& b) {
  return b.PixelFormat() == pf32bit ? 4 : 3;
}

// Random bytes; with keyShare > 0 about that share of the pixels is set to the key colour, so
// that keyed routines meet both kinds of pixel.
inline TBitmap RandomBitmap(std::mt19937& rng, int width, int height, TPixelFormat format = pf24bit,
                            bool topDown = false, double keyShare = 0.0, TColor key = clFuchsia) {
  TBitmap b = MakeBitmap(width, height, format, topDown);
  std::uniform_int_distribution<int> byte(0, 255);
  std::bernoulli_distribution isKey(keyShare);
  const int bpp = BytesPerPixel(b);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = b.ScanLine(y);
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = row + bpp * x;
      for (int k = 0; k < bpp; ++k)
        p[k] = static_cast<std::uint8_t>(byte(rng));
      if (keyShare > 0 && isKey(rng)) {
        p[0] = GetBValue(key);
        p[1] = GetGValue(key);
        p[2] = GetRValue(key);
      }
    }
  }
  return b;
}

inline TBitmap SolidBitmap(int width, int height, TColor c, bool topDown = false) {
  TBitmap b = MakeBitmap(width, height, pf24bit, topDown);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = b.ScanLine(y) + 3 * x;
      p[0] = GetBValue(c);
      p[1] = GetGValue(c);
      p[2] = GetRValue(c);
    }
  }
  return b;
}

inline TColor PixelOf(const TBitmap& b, int x, int y) {
  const std::uint8_t* p = b.ScanLine(y) + BytesPerPixel(b) * x;
  return RGB(p[2], p[1], p[0]);
}

inline void SetPixelOf(TBitmap& b, int x, int y, TColor c) {
  std::uint8_t* p = b.ScanLine(y) + BytesPerPixel(b) * x;
  p[0] = GetBValue(c);
  p[1] = GetGValue(c);
  p[2] = GetRValue(c);
}

inline std::string Hex(TColor c) {
  std::ostringstream s;
  s << "0x" << std::hex << (static_cast<std::uint32_t>(c) & 0xFFFFFFFFu);
  return s.str();
}

// Compares the pixel bytes (not the row padding) of two bitmaps of the same size and format.
inline ::testing::AssertionResult SamePixels(const TBitmap& a, const TBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.PixelFormat() != b.PixelFormat()) {
    return ::testing::AssertionFailure() << "size or format differs";
  }
  const int bpp = BytesPerPixel(a);
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      for (int k = 0; k < bpp; ++k) {
        const int va = a.ScanLine(y)[bpp * x + k], vb = b.ScanLine(y)[bpp * x + k];
        if (va != vb) {
          return ::testing::AssertionFailure()
                 << "pixel (" << x << ", " << y << ") byte " << k << ": " << va << " vs " << vb;
        }
      }
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace painttest
