#include "framework/TBitmap.h"

#include <algorithm>
#include "platform/Assert.h"
#include <cstring>

TBitmap::TBitmap(int width, int height, TPixelFormat format) : fFormat(format) {
  Reallocate(width, height);
}

TBitmap::TBitmap(const TBitmap& other) { Assign(other); }

TBitmap& TBitmap::operator=(const TBitmap& other) {
  if (this != &other) Assign(other);
  return *this;
}

TBitmap::~TBitmap() = default;

void TBitmap::SetPixelFormat(TPixelFormat format) {
  if (format == fFormat) return;
  fFormat = format;
  if (fDib) Reallocate(fDib->Width(), fDib->Height());
}

void TBitmap::SetTopDown(bool topDown) {
  if (topDown == fTopDown) return;
  fTopDown = topDown;
  if (fDib) Reallocate(fDib->Width(), fDib->Height());
}

void TBitmap::SetSize(int width, int height) {
  if (width == Width() && height == Height() && (fDib || width == 0 || height == 0)) return;
  Reallocate(width, height);
}

void TBitmap::Reallocate(int width, int height) {
  if (width <= 0 || height <= 0) {
    fDib.reset();
    return;
  }
  // Bitmaps are kept bottom-up like the classic device-independent sections unless asked
  // otherwise, so that code that measures the row distance instead of assuming it keeps working.
  auto dib = std::make_unique<TDib>(width, height, fFormat == pf32bit ? 32 : 24, fTopDown);
  dib->Clear(0);
  fDib = std::move(dib);
}

std::uint8_t* TBitmap::ScanLine(int y) {
  P1_ASSERT(fDib && y >= 0 && y < fDib->Height(), "scan line out of range");
  return fDib->Row(y);
}

const std::uint8_t* TBitmap::ScanLine(int y) const {
  P1_ASSERT(fDib && y >= 0 && y < fDib->Height(), "scan line out of range");
  return fDib->Row(y);
}

void TBitmap::Assign(const TBitmap& source) {
  if (&source == this) return;
  fFormat = source.fFormat;
  fTopDown = source.fTopDown;
  fDib = source.fDib ? std::make_unique<TDib>(*source.fDib) : nullptr;
}
