// Feeds arbitrary bytes to the hint HTML renderer. A SIZE value that is not a number raises
// EConvertError by design; anything else that escapes, or a crash, is a finding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/SysUtils.h"
#include "skin/hints/TskHtml.h"
#include "skin/paint/BitmapFactory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Kept for the whole run and never freed: the drawing layer's tables end before statics of
  // this file would.
  static TBitmap* const bitmap = NewBitmap24(64, 32).release();
  const std::string text(reinterpret_cast<const char*>(data), size);
  bitmap->Canvas().Font().SetHeight(-11);
  bitmap->Canvas().Font().SetName("Arial");
  try {
    TskHtml html;
    html.Init(*bitmap, text, {0, 0, 64, 32});
    const TRect r = html.Render();
    if (r.Right < 0 || r.Bottom < 0)
      __builtin_trap();
  } catch (const EConvertError&) {
  }
  return 0;
}
