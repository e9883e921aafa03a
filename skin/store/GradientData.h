// The gradient data string of skins and hints: integers separated by ";", read in groups of five
// (first colour, second colour, percent, kind, reserved), and its parsed form.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/Types.h"

struct TskGradEntry {
  TColor Color1 = 0;
  TColor Color2 = 0;
  std::uint8_t Percent = 0;  // at most 100 from a valid percent
  std::int32_t Mode = 0;     // only the first entry's is used: 0 rows, 1 columns, 2 triangles
  friend bool operator==(const TskGradEntry&, const TskGradEntry&) = default;
};
using TskGradArray = std::vector<TskGradEntry>;

// Words are the maximal runs of characters other than ";" (so separators never make empty
// words); the result has (words div 5) entries, an incomplete last group being dropped. Percent
// is limited to at most 100 and kept in a byte (a negative value keeps its low eight bits). A word
// that is not an integer (a blank included) raises EConvertError "'<word>' is not a valid integer
// value"; `out` then keeps its full length, with the entries filled so far.
void ParseGradient(std::string_view text, TskGradArray& out);
TskGradArray ParseGradient(std::string_view text);
