/*
 * Builds caller-owned bitmaps of a fixed pixel format, and fills rectangles with a solid colour
 * through a device context.
 */
#include "skin/paint/BitmapFactory.h"

#include <algorithm>

namespace {

std::unique_ptr<TBitmap> NewBitmap(TPixelFormat format, int width, int height) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(format);
  // Negative sizes become 0, so a bitmap is still returned, just empty.
  bitmap->SetSize(std::max(width, 0), std::max(height, 0));
  return bitmap;
}

}  // namespace

std::unique_ptr<TBitmap> NewBitmap24(int width, int height) {
  return NewBitmap(pf24bit, width, height);
}

std::unique_ptr<TBitmap> NewBitmap32(int width, int height) {
  return NewBitmap(pf32bit, width, height);
}

std::unique_ptr<TBitmap> NewBitmapLike(const TBitmap& other) {
  return NewBitmap(pf24bit, other.Width(), other.Height());
}

void FillSolidRect(HDC dc, const TRect& rect, TColor color) {
  const int saved = SaveDC(dc);
  if (saved == 0)
    return;  // not a device context
  // Only the RGB bytes reach the brush; the top byte is dropped.
  HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(color) & 0x00FFFFFFu);
  FillRect(dc, &rect, brush);
  RestoreDC(dc, saved);
  DeleteObject(brush);
}
