// Feeds arbitrary bytes to the Png decoder: it must either decode within the size limits
// or raise EInvalidGraphic; anything else (a crash, another exception, a sanitizer report) is a
// fault.
//
// Every chunk carries a CRC that the decoder checks before it looks at the chunk, so almost
// every mutation of a chunk's data would end there. The input's chunk CRCs are therefore made
// right first, and the mutated data reaches the decoders; a last, cut chunk stays as it is.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/PngCodec.h"

namespace {

constexpr std::size_t kSignatureSize = 8;

std::uint32_t Be32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}

void SetCrcs(std::vector<std::uint8_t>& png) {
  std::size_t at = kSignatureSize;
  while (png.size() - at >= 12) {
    const std::uint32_t length = Be32(&png[at]);
    if (length > png.size() - at - 12)
      break;
    const std::uint8_t* typed = &png[at + 4];
    const auto crc = static_cast<std::uint32_t>(crc32(0, typed, 4 + length));
    std::uint8_t* out = &png[at + 8 + length];
    out[0] = static_cast<std::uint8_t>(crc >> 24);
    out[1] = static_cast<std::uint8_t>(crc >> 16);
    out[2] = static_cast<std::uint8_t>(crc >> 8);
    out[3] = static_cast<std::uint8_t>(crc);
    at += 12 + length;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> png(data, data + size);
  if (png.size() > kSignatureSize)
    SetCrcs(png);
  try {
    const TDib dib = LoadPng({png.data(), png.size()});
    if (dib.Width() < 1 || dib.Height() < 1 || dib.Width() > kMaxPictureSide ||
        dib.Height() > kMaxPictureSide) {
      __builtin_trap();
    }
  } catch (const EInvalidGraphic&) {
  }
  return 0;
}
