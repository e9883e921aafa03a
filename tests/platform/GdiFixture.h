// Small helpers for drawing tests: a memory DC over a bitmap of a chosen format, and pixel reads
// straight from the bitmap's memory (so that they do not depend on the code under test).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "platform/Gdi.h"

struct TCanvasFixture {
  TDib dib;
  HBITMAP bitmap = nullptr;
  HDC dc = nullptr;
  HGDIOBJ oldBitmap = nullptr;

  TCanvasFixture(int w, int h, int bpp = 24, bool topDown = true, COLORREF fill = 0xFFFFFF)
      : dib(w, h, bpp, topDown) {
    bitmap = CreateBitmapOnDib(&dib);
    dc = CreateCompatibleDC(nullptr);
    oldBitmap = SelectObject(dc, bitmap);
    Fill(fill);
  }
  ~TCanvasFixture() {
    SelectObject(dc, oldBitmap);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  TCanvasFixture(const TCanvasFixture&) = delete;
  TCanvasFixture& operator=(const TCanvasFixture&) = delete;

  void Fill(COLORREF c) {
    for (int y = 0; y < dib.Height(); ++y) {
      for (int x = 0; x < dib.Width(); ++x)
        Put(x, y, c);
    }
  }
  void Put(int x, int y, COLORREF c) {
    std::uint8_t* p = dib.Row(y) + x * dib.BytesPerPixel();
    p[0] = GetBValue(static_cast<TColor>(c));
    p[1] = GetGValue(static_cast<TColor>(c));
    p[2] = GetRValue(static_cast<TColor>(c));
    if (dib.BytesPerPixel() == 4)
      p[3] = 0;
  }
  COLORREF At(int x, int y) const {
    const std::uint8_t* p = dib.Row(y) + x * dib.BytesPerPixel();
    return static_cast<COLORREF>(RGB(p[2], p[1], p[0]));
  }
  // Fills with reproducible noise.
  void Noise(unsigned seed) {
    std::mt19937 rng(seed);
    for (int y = 0; y < dib.Height(); ++y) {
      std::uint8_t* p = dib.Row(y);
      for (int i = 0; i < dib.Width() * dib.BytesPerPixel(); ++i)
        p[i] = static_cast<std::uint8_t>(rng());
    }
  }
  // Bounding box of the pixels for which pred is true; empty when none.
  TRect BoxOf(const std::function<bool(COLORREF)>& pred) const {
    TRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int y = 0; y < dib.Height(); ++y) {
      for (int x = 0; x < dib.Width(); ++x) {
        if (!pred(At(x, y)))
          continue;
        box.Left = std::min(box.Left, x);
        box.Top = std::min(box.Top, y);
        box.Right = std::max(box.Right, x + 1);
        box.Bottom = std::max(box.Bottom, y + 1);
      }
    }
    return box.Left == INT32_MAX ? TRect{} : box;
  }
  int Count(const std::function<bool(COLORREF)>& pred) const {
    int n = 0;
    for (int y = 0; y < dib.Height(); ++y) {
      for (int x = 0; x < dib.Width(); ++x)
        n += pred(At(x, y)) ? 1 : 0;
    }
    return n;
  }
};

inline std::string RectText(const TRect& r) {
  return "(" + std::to_string(r.Left) + "," + std::to_string(r.Top) + "," +
         std::to_string(r.Right) + "," + std::to_string(r.Bottom) + ")";
}
