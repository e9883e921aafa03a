#include "skin/paint/BitmapFactory.h"

#include <algorithm>

namespace {

std::unique_ptr<TBitmap> NewBitmap(TPixelFormat format, int width, int height) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(format);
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
