// A device-independent bitmap: 24 or 32 bits per pixel, rows of blue-green-red(-alpha) bytes,
// each row padded to a multiple of four bytes, stored top-down or bottom-up. Row addresses are
// stable for the bitmap's lifetime, so callers may keep them while they draw.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class TDib {
 public:
  // Throws std::invalid_argument for a bit depth other than 24 or 32 or a negative size, and
  // std::length_error when the pixel memory would exceed kMaxBytes.
  TDib(int width, int height, int bitsPerPixel, bool topDown = true);
  TDib(const TDib& other);
  TDib& operator=(const TDib& other);
  TDib(TDib&&) noexcept = default;
  TDib& operator=(TDib&&) noexcept = default;
  ~TDib() = default;

  static constexpr std::size_t kMaxBytes = std::size_t{1} << 30;

  int Width() const { return fWidth; }
  int Height() const { return fHeight; }
  int BitsPerPixel() const { return fBitsPerPixel; }
  int BytesPerPixel() const { return fBitsPerPixel / 8; }
  bool TopDown() const { return fTopDown; }
  // Bytes per stored row, including padding (always positive).
  int Stride() const { return fStride; }
  // Signed byte distance from the start of row y to the start of row y + 1 (negative when the
  // bitmap is stored bottom-up).
  std::ptrdiff_t RowStep() const { return fTopDown ? fStride : -static_cast<std::ptrdiff_t>(fStride); }

  // Row y counted from the top of the picture; no bounds check beyond an assertion in debug use.
  std::uint8_t* Row(int y) { return fBits.get() + RowOffset(y); }
  const std::uint8_t* Row(int y) const { return fBits.get() + RowOffset(y); }

  // The pixel memory as stored: row 0 of memory is the bottom row for bottom-up bitmaps.
  std::uint8_t* Bits() { return fBits.get(); }
  const std::uint8_t* Bits() const { return fBits.get(); }
  std::size_t SizeInBytes() const { return static_cast<std::size_t>(fStride) * fHeight; }

  // Fills every byte of every row (padding included) with the value.
  void Clear(std::uint8_t value = 0);

 private:
  std::size_t RowOffset(int y) const {
    const int stored = fTopDown ? y : fHeight - 1 - y;
    return static_cast<std::size_t>(stored) * static_cast<std::size_t>(fStride);
  }

  int fWidth;
  int fHeight;
  int fBitsPerPixel;
  bool fTopDown;
  int fStride;
  std::unique_ptr<std::uint8_t[]> fBits;
};
