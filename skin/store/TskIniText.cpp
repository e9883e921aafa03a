/*
 * Parses the INI text once into a vector of sections in file order and an index from upper-cased
 * name to position in that vector. A lookup goes from the name through the index to a linear
 * SameText scan of the section's entries. FromCommonSections strips blanks and then reuses the
 * constructor. The readers never change the parsed data, so the pointers FindSection and FindEntry
 * return stay valid while the object is alive and unchanged.
 */
#include "skin/store/TskIniText.h"

#include "framework/SysUtils.h"
#include "skin/store/SkinText.h"

namespace {

std::string_view TrimBlanks(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && blank(text.back()))
    text.remove_suffix(1);
  return text;
}

}  // namespace

TskIniText::TskIniText(std::string_view text) {
  TSection* current = nullptr;
  while (!text.empty()) {
    // A last line without "\n" gives npos; substr then takes the rest and remove_prefix empties
    // the text, which ends the loop.
    const std::size_t end = text.find('\n');
    const std::string_view line = TrimBlanks(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == ';')
      continue;
    // The name between the brackets is trimmed as well: "[ Button ]" opens "Button".
    if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
      const std::string_view name = TrimBlanks(line.substr(1, line.size() - 2));
      // emplace keeps an existing index, so a repeated header reopens the first section. The index
      // holds positions, and `current` is taken again after each push_back, because growing
      // fSections can move its elements.
      const auto [at, added] = fIndex.emplace(SkinUpperCase(name), fSections.size());
      if (added)
        fSections.push_back({std::string(name), {}});
      current = &fSections[at->second];
      continue;
    }
    const std::size_t equals = line.find('=');
    // Key lines before the first header, and lines without "=", are dropped.
    if (current == nullptr || equals == std::string_view::npos)
      continue;
    const std::string_view key = TrimBlanks(line.substr(0, equals));
    bool known = false;
    // A linear scan with SameText, so a repeated key, in any case, keeps its first value.
    for (const TEntry& e : current->entries)
      known = known || SameText(e.key, key);
    if (!known)
      current->entries.push_back(
          {std::string(key), std::string(TrimBlanks(line.substr(equals + 1)))});
  }
}

TskIniText TskIniText::FromCommonSections(std::string_view text) {
  std::string packed;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Only spaces are removed, inside values too: "Color = 1 2" becomes "Color=12". Tabs stay and
    // are trimmed later at the ends only.
    if (!line.empty() && line.front() != ';') {
      for (char c : line) {
        if (c != ' ')
          packed += c;
      }
    } else {
      // Empty lines and comment lines are kept unchanged.
      packed += line;
    }
    packed += '\n';
  }
  return TskIniText(packed);
}

const TskIniText::TSection* TskIniText::FindSection(std::string_view name) const {
  const auto at = fIndex.find(SkinUpperCase(name));
  return at == fIndex.end() ? nullptr : &fSections[at->second];
}

const TskIniText::TEntry* TskIniText::FindEntry(std::string_view section,
                                                std::string_view key) const {
  const TSection* s = FindSection(section);
  if (s == nullptr)
    return nullptr;
  for (const TEntry& e : s->entries) {
    if (SameText(e.key, key))
      return &e;
  }
  return nullptr;
}

std::vector<std::string> TskIniText::Sections() const {
  std::vector<std::string> names;
  for (const TSection& s : fSections)
    names.push_back(s.name);
  return names;
}

std::vector<std::string> TskIniText::Keys(std::string_view section) const {
  std::vector<std::string> keys;
  if (const TSection* s = FindSection(section)) {
    for (const TEntry& e : s->entries)
      keys.push_back(e.key);
  }
  return keys;
}

bool TskIniText::HasKey(std::string_view section, std::string_view key) const {
  return FindEntry(section, key) != nullptr;
}

std::string TskIniText::ReadString(std::string_view section, std::string_view key,
                                   std::string_view fallback) const {
  const TEntry* e = FindEntry(section, key);
  // The fallback is returned only for a missing key; a present but empty value is returned as
  // empty text.
  return std::string(e ? std::string_view(e->value) : fallback);
}

std::int32_t TskIniText::ReadInteger(std::string_view section, std::string_view key,
                                     std::int32_t fallback) const {
  const TEntry* e = FindEntry(section, key);
  if (e == nullptr)
    return fallback;
  // A value that is present but not a number, such as "abc", also gives the fallback.
  return TryParseSkinInteger(e->value).value_or(fallback);
}
