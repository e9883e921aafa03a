#include "platform/BmpCodec.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace {

// Compression codes of the info header.
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::uint32_t kBiAlphaBitfields = 6;

constexpr std::size_t kFileHeaderSize = 14;

[[noreturn]] void Fail(const std::string& message) {
  throw EInvalidGraphic("BMP: " + message);
}

std::uint16_t U16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// One colour channel of a bit-field pixel: where it sits and how to widen it to eight bits.
struct TChannel {
  std::uint32_t mask = 0;
  int shift = 0;
  int bits = 0;

  static TChannel FromMask(std::uint32_t mask, int bitsPerPixel) {
    if (bitsPerPixel < 32)
      mask &= (std::uint32_t{1} << bitsPerPixel) - 1;
    TChannel c;
    if (mask == 0)
      return c;
    c.mask = mask;
    c.shift = std::countr_zero(mask);
    c.bits = std::popcount(mask);
    if ((mask >> c.shift) !=
        (c.bits == 32 ? ~std::uint32_t{0} : (std::uint32_t{1} << c.bits) - 1)) {
      Fail("colour mask is not contiguous");
    }
    return c;
  }

  // Scales the channel's value to 0..255: the top eight bits of wide fields, an exact rounded
  // scale of narrow ones (so a five-bit 31 gives 255).
  std::uint8_t Extract(std::uint32_t pixel) const {
    if (bits == 0)
      return 0;
    const std::uint32_t v = (pixel & mask) >> shift;
    if (bits >= 8)
      return static_cast<std::uint8_t>(v >> (bits - 8));
    const std::uint32_t max = (std::uint32_t{1} << bits) - 1;
    return static_cast<std::uint8_t>((v * 255 + max / 2) / max);
  }
};

struct TBmpInfo {
  std::int64_t width = 0;
  std::int64_t height = 0;  // always positive here; topDown holds the sign
  bool topDown = false;
  int bitsPerPixel = 0;
  std::uint32_t compression = kBiRgb;
  TChannel red, green, blue, alpha;
  std::array<std::uint8_t, 256 * 3> palette{};  // B, G, R per entry; unused entries stay black
  std::size_t pixelOffset = 0;
};

TBmpInfo ParseHeaders(std::span<const std::uint8_t> data) {
  if (data.size() < kFileHeaderSize + 4)
    Fail("header truncated");
  const std::uint8_t* p = data.data();
  const std::uint32_t declaredOffset = U32(p + 10);
  const std::uint32_t headerSize = U32(p + kFileHeaderSize);
  const bool core = headerSize == 12;
  if (!core && headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 &&
      headerSize != 124) {
    Fail("unsupported header size " + std::to_string(headerSize));
  }
  if (data.size() < kFileHeaderSize + headerSize)
    Fail("header truncated");
  const std::uint8_t* h = p + kFileHeaderSize;

  TBmpInfo info;
  std::uint32_t coloursUsed = 0;
  if (core) {
    info.width = U16(h + 4);
    info.height = U16(h + 6);
    info.bitsPerPixel = U16(h + 10);
  } else {
    info.width = static_cast<std::int32_t>(U32(h + 4));
    const std::int64_t height = static_cast<std::int32_t>(U32(h + 8));
    info.topDown = height < 0;
    info.height = height < 0 ? -height : height;
    info.bitsPerPixel = U16(h + 14);
    info.compression = U32(h + 16);
    coloursUsed = U32(h + 32);
  }
  const int bpp = info.bitsPerPixel;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) {
    Fail("unsupported bit depth " + std::to_string(bpp));
  }
  if ((core && (bpp == 16 || bpp == 32)))
    Fail("unsupported bit depth " + std::to_string(bpp));
  const std::uint32_t c = info.compression;
  const bool compressionFits =
      c == kBiRgb || (c == kBiRle8 && bpp == 8) || (c == kBiRle4 && bpp == 4) ||
      ((c == kBiBitfields || c == kBiAlphaBitfields) && (bpp == 16 || bpp == 32));
  if (!compressionFits) {
    Fail("unsupported compression " + std::to_string(c) + " at " + std::to_string(bpp) +
         " bits per pixel");
  }
  CheckPictureSize("BMP", info.width, info.height);

  std::size_t tableStart = kFileHeaderSize + headerSize;
  if (bpp == 16 || bpp == 32) {
    std::uint32_t masks[4] = {0, 0, 0, 0};
    if (c == kBiBitfields || c == kBiAlphaBitfields) {
      // A 40-byte header is followed by the masks; longer headers hold them (and alpha from 56).
      const std::size_t count = c == kBiAlphaBitfields ? 4 : 3;
      if (headerSize == 40) {
        if (data.size() < tableStart + 4 * count)
          Fail("colour masks truncated");
        for (std::size_t i = 0; i < count; ++i)
          masks[i] = U32(p + tableStart + 4 * i);
        tableStart += 4 * count;
      } else {
        for (std::size_t i = 0; i < 3; ++i)
          masks[i] = U32(h + 40 + 4 * i);
        if (headerSize >= 56)
          masks[3] = U32(h + 52);
      }
    } else if (bpp == 16) {
      masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    } else {
      masks[0] = 0xFF0000, masks[1] = 0x00FF00, masks[2] = 0x0000FF;
    }
    info.red = TChannel::FromMask(masks[0], bpp);
    info.green = TChannel::FromMask(masks[1], bpp);
    info.blue = TChannel::FromMask(masks[2], bpp);
    info.alpha = TChannel::FromMask(masks[3], bpp);
  }

  // The pixel data starts at the declared offset, or right after the tables when none is given.
  const std::int64_t entrySize = core ? 3 : 4;
  std::int64_t tableBytes = 0;
  if (bpp <= 8) {
    tableBytes = (coloursUsed == 0 ? std::int64_t{1} << bpp : coloursUsed) * entrySize;
  } else if (!core) {
    tableBytes = static_cast<std::int64_t>(coloursUsed) * 4;  // optional display hints, unused
  }
  if (declaredOffset != 0) {
    if (declaredOffset < tableStart || declaredOffset > data.size()) {
      Fail("pixel data offset out of range");
    }
    info.pixelOffset = declaredOffset;
  } else {
    const std::int64_t computed = static_cast<std::int64_t>(tableStart) + tableBytes;
    if (computed > static_cast<std::int64_t>(data.size())) {
      Fail(bpp <= 8 ? "palette truncated" : "pixel data truncated");
    }
    info.pixelOffset = static_cast<std::size_t>(computed);
  }

  if (bpp <= 8) {
    // Writers often store fewer entries than the depth allows without saying so; the table
    // ends where the pixel data begins, and missing entries stay black.
    const std::int64_t room = static_cast<std::int64_t>(info.pixelOffset - tableStart) / entrySize;
    const std::int64_t colours = std::min({tableBytes / entrySize, std::int64_t{1} << bpp, room});
    for (std::int64_t i = 0; i < colours; ++i) {
      std::memcpy(&info.palette[i * 3], p + tableStart + i * entrySize, 3);
    }
  }
  return info;
}

// Writes one pixel from a palette index.
inline void PutIndex(std::uint8_t* out, const TBmpInfo& info, unsigned index) {
  std::memcpy(out, &info.palette[index * 3], 3);
}

void DecodeRow(const TBmpInfo& info, const std::uint8_t* src, std::uint8_t* out, int outBytes) {
  const int width = static_cast<int>(info.width);
  switch (info.bitsPerPixel) {
    case 1:
      for (int x = 0; x < width; ++x)
        PutIndex(out + x * 3, info, (src[x >> 3] >> (7 - (x & 7))) & 1);
      break;
    case 4:
      for (int x = 0; x < width; ++x) {
        PutIndex(out + x * 3, info, (x & 1) ? (src[x >> 1] & 0x0F) : (src[x >> 1] >> 4));
      }
      break;
    case 8:
      for (int x = 0; x < width; ++x)
        PutIndex(out + x * 3, info, src[x]);
      break;
    case 24:
      std::memcpy(out, src, static_cast<std::size_t>(width) * 3);
      break;
    default: {
      const bool wide = info.bitsPerPixel == 32;
      for (int x = 0; x < width; ++x) {
        const std::uint32_t pixel = wide ? U32(src + x * 4) : U16(src + x * 2);
        std::uint8_t* o = out + x * outBytes;
        o[0] = info.blue.Extract(pixel);
        o[1] = info.green.Extract(pixel);
        o[2] = info.red.Extract(pixel);
        if (outBytes == 4)
          o[3] = info.alpha.Extract(pixel);
      }
      break;
    }
  }
}

std::size_t StoredStride(const TBmpInfo& info) {
  return ((static_cast<std::size_t>(info.width) * info.bitsPerPixel + 31) / 32) * 4;
}

// Uncompressed pixels must all be there; checked before the bitmap is allocated, so that the
// allocation never exceeds what the data can fill. The last row's padding may be missing.
void CheckUncompressedSize(const TBmpInfo& info, std::span<const std::uint8_t> pixels) {
  const std::size_t lastRow = (static_cast<std::size_t>(info.width) * info.bitsPerPixel + 7) / 8;
  if (pixels.size() < StoredStride(info) * static_cast<std::size_t>(info.height - 1) + lastRow) {
    Fail("pixel data truncated");
  }
}

void DecodeUncompressed(const TBmpInfo& info, std::span<const std::uint8_t> pixels, TDib& dib) {
  const std::size_t stride = StoredStride(info);
  const int height = static_cast<int>(info.height);
  for (int line = 0; line < height; ++line) {
    const int y = info.topDown ? line : height - 1 - line;
    DecodeRow(info, pixels.data() + stride * line, dib.Row(y), dib.BytesPerPixel());
  }
}

// RLE8 and RLE4. Lines count from the first stored line; pixels past the right edge are dropped.
void DecodeRle(const TBmpInfo& info, std::span<const std::uint8_t> data, TDib& dib) {
  const bool four = info.compression == kBiRle4;
  const std::int64_t width = info.width;
  const std::int64_t height = info.height;
  std::int64_t x = 0;
  std::int64_t line = 0;
  std::size_t pos = 0;
  const auto put = [&](unsigned index) {
    if (x < width) {
      const int y = static_cast<int>(info.topDown ? line : height - 1 - line);
      PutIndex(dib.Row(y) + x * 3, info, index);
    }
    ++x;
  };
  while (line < height) {
    if (data.size() - pos < 2)
      Fail("RLE data truncated");
    const unsigned count = data[pos];
    const unsigned value = data[pos + 1];
    pos += 2;
    if (count > 0) {
      // An encoded run: one index repeated, or for RLE4 two indices alternating.
      for (unsigned i = 0; i < count && x < width; ++i) {
        put(four ? ((i & 1) ? (value & 0x0F) : (value >> 4)) : value);
      }
      continue;
    }
    switch (value) {
      case 0:  // end of line
        x = 0;
        ++line;
        break;
      case 1:  // end of bitmap
        return;
      case 2:  // delta: move right and down
        if (data.size() - pos < 2)
          Fail("RLE data truncated");
        x += data[pos];
        line += data[pos + 1];
        pos += 2;
        break;
      default: {  // an absolute run of `value` indices, padded to a 16-bit boundary
        const std::size_t bytes = four ? (value + 1) / 2 : value;
        const std::size_t padded = (bytes + 1) & ~std::size_t{1};
        if (data.size() - pos < bytes)
          Fail("RLE data truncated");
        for (unsigned i = 0; i < value && x < width; ++i) {
          put(four ? ((i & 1) ? (data[pos + i / 2] & 0x0F) : (data[pos + i / 2] >> 4))
                   : data[pos + i]);
        }
        pos += std::min(padded, data.size() - pos);
        break;
      }
    }
  }
}

}  // namespace

bool IsBmp(std::span<const std::uint8_t> data) {
  return data.size() >= 2 && data[0] == 'B' && data[1] == 'M';
}

TDib LoadBmp(std::span<const std::uint8_t> data) {
  if (data.empty())
    Fail("no data");
  if (!IsBmp(data))
    Fail(data.size() < 2 && data[0] == 'B' ? "header truncated" : "not a BMP stream");
  const TBmpInfo info = ParseHeaders(data);
  const bool alpha = info.alpha.bits > 0;
  const bool rle = info.compression == kBiRle8 || info.compression == kBiRle4;
  const std::span<const std::uint8_t> pixels = data.subspan(info.pixelOffset);
  if (!rle)
    CheckUncompressedSize(info, pixels);
  TDib dib(static_cast<int>(info.width), static_cast<int>(info.height), alpha ? 32 : 24, true);
  if (rle) {
    dib.Clear(0);
    DecodeRle(info, pixels, dib);
  } else {
    DecodeUncompressed(info, pixels, dib);
  }
  return dib;
}

TDib LoadBmp(const std::string& path) {
  return LoadBmp(ReadPictureFile(path));
}
