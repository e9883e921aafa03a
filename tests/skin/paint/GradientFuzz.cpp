// Gradient strings come from skin files: whatever the parser makes of any text (all of it, or
// the entries read before a conversion error), painting it stays inside the bitmap.
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/Exceptions.h"
#include "skin/paint/Gradient.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  TskGradArray grad;
  try {
    ParseGradient(text, grad);
  } catch (const EConvertError&) {
    // The array keeps the entries read so far; paint those too.
  }
  // The rectangle comes from the first bytes, so that clipping on every side is reached.
  auto at = [&](std::size_t i) { return i < size ? static_cast<int>(data[i]) - 64 : 0; };
  TBitmap bmp(37, 29);
  PaintGradient(bmp, {at(0), at(1), at(0) + at(2) + 64, at(1) + at(3) + 64}, grad);
  return 0;
}
