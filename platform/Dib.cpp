/*
 * Builds, copies and clears TDib pixel memory. The constructor checks the depth and size, works
 * out the padded row stride and allocates one block. Copying duplicates that block, and copy
 * assignment builds the copy first and then moves it in.
 */
#include "platform/Dib.h"

#include <cstring>
#include <stdexcept>

TDib::TDib(int width, int height, int bitsPerPixel, bool topDown)
    : fWidth(width), fHeight(height), fBitsPerPixel(bitsPerPixel), fTopDown(topDown), fStride(0) {
  if (bitsPerPixel != 24 && bitsPerPixel != 32) {
    throw std::invalid_argument("bitmap depth must be 24 or 32 bits per pixel");
  }
  if (width < 0 || height < 0) {
    throw std::invalid_argument("bitmap size must not be negative");
  }
  const std::size_t rowBytes =
      (static_cast<std::size_t>(width) * (bitsPerPixel / 8) + 3) & ~std::size_t{3};
  if (height != 0 && rowBytes > kMaxBytes / static_cast<std::size_t>(height)) {
    throw std::length_error("bitmap too large");
  }
  fStride = static_cast<int>(rowBytes);
  const std::size_t total = rowBytes * static_cast<std::size_t>(height);
  // A zero-sized bitmap still gets one byte, so Bits() is never null even when SizeInBytes() is 0.
  fBits = std::make_unique<std::uint8_t[]>(total == 0 ? 1 : total);
}

TDib::TDib(const TDib& other)
    : fWidth(other.fWidth),
      fHeight(other.fHeight),
      fBitsPerPixel(other.fBitsPerPixel),
      fTopDown(other.fTopDown),
      fStride(other.fStride) {
  const std::size_t total = other.SizeInBytes();
  fBits = std::make_unique<std::uint8_t[]>(total == 0 ? 1 : total);
  std::memcpy(fBits.get(), other.fBits.get(), total);
}

TDib& TDib::operator=(const TDib& other) {
  if (this != &other) {
    // Building the copy before touching *this means a failed allocation leaves the target
    // unchanged.
    TDib copy(other);
    *this = std::move(copy);
  }
  return *this;
}

void TDib::Clear(std::uint8_t value) {
  std::memset(fBits.get(), value, SizeInBytes());
}
