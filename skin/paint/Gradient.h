// Multi-stop gradients: the gradient data string, its parsed form and the painter.
//
// The string is a list of integers separated by ";", read in groups of five: first colour,
// second colour (decimal 0x00BBGGRR values), extent in percent of the rectangle along the
// gradient's direction, kind (only the first group's counts: 0 vertical bands, 1 horizontal
// bands, 2 four-corner triangles) and a reserved word that is not read. Example:
// "16753188;16777215;99;0;0;16777215;16777215;0;0;0" runs from colour 16753188 to white over
// 99 % of the height, then white to white.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/TBitmap.h"
#include "platform/Types.h"

struct TskGradItem {
  TColor Color1 = 0;
  TColor Color2 = 0;
  std::uint8_t Percent = 0;  // 0..100
  std::int32_t Mode = 0;
  friend bool operator==(const TskGradItem&, const TskGradItem&) = default;
};
using TskGradArray = std::vector<TskGradItem>;

// Sets grad to (number of words) div 5 entries and fills them; words are the maximal runs of
// characters other than ";", so adjacent separators count as one and an incomplete last group is
// dropped. Percents are limited to 0..100. A word that is not an integer raises
// EConvertError("'<word>' is not a valid integer value"); grad then keeps its new length with the
// entries filled so far.
void ParseGradient(const std::string& text, TskGradArray& grad);

// Paints the gradient into r (clipped to the bitmap) of a 24-bit bitmap. An empty array, or a
// kind other than 0, 1 or 2, paints nothing.
void PaintGradient(TBitmap& bmp, TRect r, const TskGradArray& grad);

// The integer value of one word: optional leading blanks, an optional sign, then decimal digits,
// "$" and hex digits, or "0x" and hex digits; 32 bits (hex may use all 32). Raises EConvertError
// otherwise.
std::int32_t GradientWordToInt(const std::string& word);
