// A small PNG writer for tests: any colour type and bit depth, optional palette, tRNS chunk and
// Adam7 interlacing, so decoders can be fed every variant with known samples.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace png_fixture {

// Big-endian, as PNG stores lengths, sizes and CRCs.
inline void PutBe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 24));
  out.push_back(static_cast<std::uint8_t>(v >> 16));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

// The length counts only the body, while the CRC covers type and body; that is why the type is
// copied in front of the body before hashing.
inline void PutChunk(std::vector<std::uint8_t>& out, const char* type,
                     const std::vector<std::uint8_t>& body) {
  PutBe32(out, static_cast<std::uint32_t>(body.size()));
  std::vector<std::uint8_t> typed(type, type + 4);
  typed.insert(typed.end(), body.begin(), body.end());
  out.insert(out.end(), typed.begin(), typed.end());
  PutBe32(out, static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

struct TPngLayout {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int bitDepth = 8;
  int colourType = 2;  // 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
  bool interlaced = false;
  // Samples per pixel in the colour type's channel order, each 0..2^bitDepth-1, row-major.
  std::vector<std::uint32_t> samples;
  std::vector<std::uint8_t> palette;  // RGB triples
  std::vector<std::uint8_t> trns;     // raw tRNS body
};

// Samples per pixel. A palette image stores one index per pixel, and any value not listed, such as
// 6, counts as four channels.
inline int Channels(int colourType) {
  switch (colourType) {
    case 0:
      return 1;
    case 2:
      return 3;
    case 3:
      return 1;
    case 4:
      return 2;
    default:
      return 4;
  }
}

// Packs the given pixels (x positions in `xs` of row y) into one filter-0 scanline.
inline void PutScanline(std::vector<std::uint8_t>& raw, const TPngLayout& layout, std::uint32_t y,
                        const std::vector<std::uint32_t>& xs) {
  // Filter type 0 (None) starts every scanline, so the bytes after it are the samples as they are.
  raw.push_back(0);
  const int channels = Channels(layout.colourType);
  std::uint32_t acc = 0;
  int bits = 0;
  for (std::uint32_t x : xs) {
    for (int c = 0; c < channels; ++c) {
      // xs holds real column numbers, so an Adam7 pass reads its pixels from the full image's
      // sample grid.
      const std::uint32_t s =
          layout.samples[(static_cast<std::size_t>(y) * layout.width + x) * channels + c];
      if (layout.bitDepth == 16) {
        raw.push_back(static_cast<std::uint8_t>(s >> 8));
        raw.push_back(static_cast<std::uint8_t>(s));
      } else if (layout.bitDepth == 8) {
        raw.push_back(static_cast<std::uint8_t>(s));
      } else {
        // Depths below 8 pack samples from the high bit down, so 2-bit 0, 1, 2, 3 make 0b00011011.
        // This relies on the depth dividing 8, so that a byte fills at exactly 8 bits.
        acc = (acc << layout.bitDepth) | s;
        bits += layout.bitDepth;
        if (bits == 8) {
          raw.push_back(static_cast<std::uint8_t>(acc));
          acc = 0;
          bits = 0;
        }
      }
    }
  }
  // A part-filled last byte is shifted into its top bits, leaving zero padding at the end of the
  // row: 1-bit 0, 1, 1, 0 becomes 0x60.
  if (bits > 0)
    raw.push_back(static_cast<std::uint8_t>(acc << (8 - bits)));
}

inline std::vector<std::uint8_t> Compress(const std::vector<std::uint8_t>& raw) {
  // compressBound gives the worst-case output size; compress sets size to the bytes written, and
  // the buffer is cut to that.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> out(size);
  compress(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
  out.resize(size);
  return out;
}

inline std::vector<std::uint8_t> Encode(const TPngLayout& layout) {
  std::vector<std::uint8_t> raw;
  if (!layout.interlaced) {
    std::vector<std::uint32_t> xs(layout.width);
    for (std::uint32_t x = 0; x < layout.width; ++x)
      xs[x] = x;
    for (std::uint32_t y = 0; y < layout.height; ++y)
      PutScanline(raw, layout, y, xs);
  } else {
    // For each of the seven Adam7 passes, the start column and row, then the column and row step.
    static const int kStart[7][2] = {{0, 0}, {4, 0}, {0, 4}, {2, 0}, {0, 2}, {1, 0}, {0, 1}};
    static const int kStep[7][2] = {{8, 8}, {8, 8}, {4, 8}, {4, 4}, {2, 4}, {2, 2}, {1, 2}};
    for (int pass = 0; pass < 7; ++pass) {
      std::vector<std::uint32_t> xs;
      for (std::uint32_t x = kStart[pass][0]; x < layout.width; x += kStep[pass][0])
        xs.push_back(x);
      // A pass with no columns is left out. One with columns but no rows writes nothing because
      // its row loop is empty. For width 9, pass 1 takes only column 4, in rows 0 and 8.
      if (xs.empty())
        continue;
      for (std::uint32_t y = kStart[pass][1]; y < layout.height; y += kStep[pass][1]) {
        PutScanline(raw, layout, y, xs);
      }
    }
  }
  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> ihdr;
  PutBe32(ihdr, layout.width);
  PutBe32(ihdr, layout.height);
  ihdr.push_back(static_cast<std::uint8_t>(layout.bitDepth));
  ihdr.push_back(static_cast<std::uint8_t>(layout.colourType));
  // Compression method 0 and filter method 0, then the interlace flag.
  ihdr.push_back(0);
  ihdr.push_back(0);
  ihdr.push_back(layout.interlaced ? 1 : 0);
  PutChunk(out, "IHDR", ihdr);
  // PLTE is written ahead of tRNS, as PNG requires when both are present.
  if (!layout.palette.empty())
    PutChunk(out, "PLTE", layout.palette);
  if (!layout.trns.empty())
    PutChunk(out, "tRNS", layout.trns);
  // All image data goes into a single IDAT chunk.
  PutChunk(out, "IDAT", Compress(raw));
  PutChunk(out, "IEND", {});
  return out;
}

}  // namespace png_fixture
