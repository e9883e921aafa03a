// A small BMP writer for tests: any header size, bit depth and compression, with the palette,
// masks and pixel bytes given by the test, so each variant of the format can be produced.
#pragma once

#include <cstdint>
#include <vector>

namespace bmp_fixture {

inline void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

struct TBmpLayout {
  int headerSize = 40;  // 12, 40, 52, 56, 108 or 124
  std::int32_t width = 0;
  std::int32_t height = 0;  // negative: top-down
  int bitsPerPixel = 24;
  std::uint32_t compression = 0;
  std::vector<std::uint32_t> palette;  // 0x00RRGGBB entries
  std::uint32_t coloursUsed = 0;
  std::vector<std::uint32_t> masks;  // R, G, B[, A]: after a 40-byte header, else inside it
  std::vector<std::uint8_t> pixels;  // the stored pixel data, rows padded by the test
  bool zeroOffset = false;           // leave bfOffBits 0 so the reader must compute it
};

inline std::vector<std::uint8_t> Encode(const TBmpLayout& layout) {
  std::vector<std::uint8_t> header;
  Put32(header, static_cast<std::uint32_t>(layout.headerSize));
  if (layout.headerSize == 12) {
    Put16(header, static_cast<std::uint32_t>(layout.width));
    Put16(header, static_cast<std::uint32_t>(layout.height));
    Put16(header, 1);
    Put16(header, static_cast<std::uint32_t>(layout.bitsPerPixel));
  } else {
    Put32(header, static_cast<std::uint32_t>(layout.width));
    Put32(header, static_cast<std::uint32_t>(layout.height));
    Put16(header, 1);
    Put16(header, static_cast<std::uint32_t>(layout.bitsPerPixel));
    Put32(header, layout.compression);
    Put32(header, static_cast<std::uint32_t>(layout.pixels.size()));
    Put32(header, 2835);
    Put32(header, 2835);
    Put32(header, layout.coloursUsed);
    Put32(header, 0);
    if (layout.headerSize > 40) {
      for (std::size_t i = 0; i < 4; ++i) {
        if (layout.headerSize == 52 && i == 3)
          break;
        Put32(header, i < layout.masks.size() ? layout.masks[i] : 0);
      }
    }
    header.resize(static_cast<std::size_t>(layout.headerSize), 0);  // colour space fields: zero
  }
  std::vector<std::uint8_t> tables;
  if (layout.headerSize == 40) {
    for (std::uint32_t m : layout.masks)
      Put32(tables, m);
  }
  for (std::uint32_t c : layout.palette) {
    tables.push_back(static_cast<std::uint8_t>(c));
    tables.push_back(static_cast<std::uint8_t>(c >> 8));
    tables.push_back(static_cast<std::uint8_t>(c >> 16));
    if (layout.headerSize != 12)
      tables.push_back(0);
  }
  const std::uint32_t offset = static_cast<std::uint32_t>(14 + header.size() + tables.size());
  std::vector<std::uint8_t> out = {'B', 'M'};
  Put32(out, static_cast<std::uint32_t>(offset + layout.pixels.size()));
  Put32(out, 0);
  Put32(out, layout.zeroOffset ? 0 : offset);
  out.insert(out.end(), header.begin(), header.end());
  out.insert(out.end(), tables.begin(), tables.end());
  out.insert(out.end(), layout.pixels.begin(), layout.pixels.end());
  return out;
}

}  // namespace bmp_fixture
