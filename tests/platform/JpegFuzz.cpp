// Feeds arbitrary bytes to the JPEG decoder: it must either decode within the size limits
// or raise EInvalidGraphic; anything else (a crash, another exception, a sanitizer report) is a
// fault.
#include <cstddef>
#include <cstdint>

#include "platform/JpegCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const TDib dib = LoadJpeg({data, size});
    if (dib.Width() < 1 || dib.Height() < 1 || dib.Width() > kMaxPictureSide ||
        dib.Height() > kMaxPictureSide) {
      __builtin_trap();
    }
  } catch (const EInvalidGraphic&) {
  }
  return 0;
}
