// Internal to the drawing layer: a font resolved to an installed face at a pixel size, with its
// metrics and a cache of rendered glyphs. Faces are shared by every font handle with the same
// request, so the glyph cache stays warm across handles.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/GdiTypes.h"

namespace gdi {

struct TGlyph {
  int advance = 0;  // pixels to the next pen position
  int left = 0;     // bitmap's left edge relative to the pen position
  int top = 0;      // bitmap's top row relative to the baseline (positive = above)
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> coverage;  // width x height, 0..255
};

class TFontFace {
 public:
  // The shared face for a request; never null (falls back to any installed sans face).
  static std::shared_ptr<TFontFace> Get(const LOGFONT& request);
  ~TFontFace();

  const TEXTMETRIC& Metrics() const { return fMetrics; }
  const TGlyph& Glyph(char32_t c);
  int Advance(char32_t c) { return Glyph(c).advance; }
  // Rows below the baseline where the underline starts, and its thickness.
  int UnderlineOffset() const { return fUnderlineOffset; }
  int UnderlineThickness() const { return fUnderlineThickness; }
  // Rows above the baseline where the strike-out line ends, and its thickness.
  int StrikeOffset() const { return fStrikeOffset; }
  int StrikeThickness() const { return fStrikeThickness; }
  const std::string& File() const { return fFile; }

  struct TImpl;

 private:
  TFontFace() = default;
  TGlyph Render(char32_t c);

  std::unique_ptr<TImpl> fImpl;
  std::string fFile;
  TEXTMETRIC fMetrics{};
  int fUnderlineOffset = 1;
  int fUnderlineThickness = 1;
  int fStrikeOffset = 3;
  int fStrikeThickness = 1;
  std::array<std::unique_ptr<TGlyph>, 128> fAscii;
  std::unordered_map<char32_t, std::unique_ptr<TGlyph>> fOther;
};

// Decodes UTF-8; malformed bytes become U+FFFD one byte at a time.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace gdi
