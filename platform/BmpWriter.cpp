/*
 * Turns a TDib into a complete uncompressed 24-bit BMP file in memory and then writes it out.
 * EncodeBmp24 sizes a single zero-filled buffer for both headers and the padded pixel rows, and
 * fills the header fields with little-endian helpers. It then copies the picture's rows in reverse
 * order, so the file's first row is the picture's bottom row. SaveBmp24 only passes the encoded
 * bytes to WritePictureFile.
 */
#include "platform/BmpWriter.h"

#include <cstring>

#include "platform/PictureError.h"

namespace {

// Stores the low 16 bits little-endian; any higher bits of value are dropped.
void Put16(std::uint8_t* at, std::uint32_t value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

void Put32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i)
    at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kPixelsPerMetre = 2835;

}  // namespace

std::vector<std::uint8_t> EncodeBmp24(const TDib& dib) {
  const int width = dib.Width();
  const int height = dib.Height();
  // Each file row is padded to a multiple of four bytes: width 5 needs 15 bytes and rounds up to
  // 16, while width 4 needs exactly 12.
  const std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
  const std::size_t pixelBytes = rowBytes * static_cast<std::size_t>(height);
  const std::size_t offset = kFileHeaderSize + kInfoHeaderSize;
  // The buffer starts zero-filled, so row padding and the header fields not set below (reserved
  // words, colours used, important colours) stay zero.
  std::vector<std::uint8_t> out(offset + pixelBytes, 0);

  std::uint8_t* h = out.data();
  h[0] = 'B';
  h[1] = 'M';
  // Total file size and the offset of the pixels. Bytes 6 to 9 are reserved and stay zero.
  Put32(h + 2, static_cast<std::uint32_t>(out.size()));
  Put32(h + 10, static_cast<std::uint32_t>(offset));
  std::uint8_t* info = h + kFileHeaderSize;
  Put32(info + 0, kInfoHeaderSize);
  Put32(info + 4, static_cast<std::uint32_t>(width));
  Put32(info + 8, static_cast<std::uint32_t>(height));  // positive: bottom-up rows
  Put16(info + 12, 1);                                  // planes
  Put16(info + 14, 24);                                 // bits per pixel
  Put32(info + 16, 0);                                  // BI_RGB
  Put32(info + 20, static_cast<std::uint32_t>(pixelBytes));
  Put32(info + 24, kPixelsPerMetre);
  Put32(info + 28, kPixelsPerMetre);

  // Only the first three bytes of each source pixel are copied, so a 4-byte source loses its
  // fourth byte. A 3-byte source is copied one whole row at a time.
  const int step = dib.BytesPerPixel();
  for (int y = 0; y < height; ++y) {
    // The file's first row is the picture's bottom row.
    std::uint8_t* target =
        out.data() + offset + rowBytes * static_cast<std::size_t>(height - 1 - y);
    const std::uint8_t* source = dib.Row(y);
    if (step == 3) {
      std::memcpy(target, source, static_cast<std::size_t>(width) * 3);
    } else {
      for (int x = 0; x < width; ++x) {
        target[3 * x + 0] = source[step * x + 0];
        target[3 * x + 1] = source[step * x + 1];
        target[3 * x + 2] = source[step * x + 2];
      }
    }
  }
  return out;
}

void SaveBmp24(const TDib& dib, const std::string& path) {
  const std::vector<std::uint8_t> bytes = EncodeBmp24(dib);
  WritePictureFile(path, bytes);
}
