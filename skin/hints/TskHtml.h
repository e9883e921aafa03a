// The small HTML dialect of hint texts: B and I (with their closing tags) for bold and italic,
// BR and P for line breaks, FONT with SIZE, COLOR and FACE (and /FONT) for font changes, and
// "<<" for a literal "<". Tags are found in an upper-cased copy, so any letter case works; other
// tags are dropped. Lines end only at BR and P: the text is never wrapped.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/Graphics.h"
#include "platform/Types.h"

class TBitmap;

class TskHtml {
 public:
  TskHtml() = default;
  TskHtml(const TskHtml&) = delete;
  TskHtml& operator=(const TskHtml&) = delete;
  // Fonts still saved are released; the canvas keeps the font it has.
  ~TskHtml();

  // Binds the target bitmap's canvas, the text and its bounds (only Left and Top are used).
  void Init(TBitmap& bitmap, const std::string& text, const TRect& bounds);
  // Draws the text with the canvas's current font from (Left, Top) and returns its extent
  // (0, 0, widest line end, total height); line ends and heights are absolute, so the extent
  // includes the bounds' left and top. A SIZE value that is not a number raises EConvertError.
  TRect Render();

  // The colour of a FONT tag's COLOR value (upper case): "#" and hex digits, a colour name, or
  // bare hex digits, read most significant digit first (so "#0000FF" is red); -1 when a
  // character is not a hex digit.
  static TColor ParseColor(const std::string& value);

 private:
  void EmitText(std::size_t from, std::size_t to);
  void NewLine();
  void ProcessTag(const std::string& tag);
  void PushFont(const std::string& tag);
  void PopFont();
  void ApplyFontAttributes(const std::string& tag);

  TCanvas* fCanvas = nullptr;
  std::string fText;
  std::string fUpper;
  TRect fBounds;
  int fX = 0;
  int fY = 0;
  int fLineEnd = 0;
  int fLineHeight = 0;
  int fWidest = 0;
  int fTotalHeight = 0;
  std::vector<std::unique_ptr<TFont>> fFontStack;
};
