#include "skin/store/GradientData.h"

#include <algorithm>
#include <string>

#include "skin/store/SkinText.h"

void ParseGradient(std::string_view text, TskGradArray& out) {
  out.clear();
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ';') {
      ++i;
      continue;
    }
    const std::size_t end = std::min(text.find(';', i), text.size());
    words.push_back(text.substr(i, end - i));
    i = end;
  }
  // The array takes its full length before any word is converted, so that a conversion error
  // leaves it at that length with the entries filled so far (the rest stay zero).
  out.resize(words.size() / 5);
  for (std::size_t k = 0; k < out.size(); ++k) {
    TskGradEntry& entry = out[k];
    entry.Color1 = ParseSkinInteger(words[5 * k]);
    entry.Color2 = ParseSkinInteger(words[5 * k + 1]);
    // Limited to at most 100 and then kept in a byte: a negative value is not raised to 0, its
    // low eight bits are stored ("-5" becomes 251). The painter limits every band to the
    // rectangle, so such a value only lets the band run to the end.
    entry.Percent = static_cast<std::uint8_t>(
        static_cast<std::uint32_t>(std::min(ParseSkinInteger(words[5 * k + 2]), 100)) & 0xFFu);
    entry.Mode = ParseSkinInteger(words[5 * k + 3]);
  }
}

TskGradArray ParseGradient(std::string_view text) {
  TskGradArray out;
  ParseGradient(text, out);
  return out;
}
