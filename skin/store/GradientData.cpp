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
  const std::size_t count = words.size() / 5;
  out.reserve(count);
  for (std::size_t k = 0; k < count; ++k) {
    TskGradEntry entry;
    entry.Color1 = ParseSkinInteger(words[5 * k]);
    entry.Color2 = ParseSkinInteger(words[5 * k + 1]);
    entry.Percent =
        static_cast<std::uint8_t>(std::clamp(ParseSkinInteger(words[5 * k + 2]), 0, 100));
    entry.Mode = ParseSkinInteger(words[5 * k + 3]);
    out.push_back(entry);
  }
}

TskGradArray ParseGradient(std::string_view text) {
  TskGradArray out;
  ParseGradient(text, out);
  return out;
}
