// INI text as the skin engine reads it: "[NAME]" lines open sections, "KEY=VALUE" lines follow,
// lines beginning with ";" are comments. Lines, names and values are trimmed of blanks and tabs;
// lines before the first section and lines without "=" carry no value. Sections and keys are
// found without regard to case; a section that appears twice is one section (its later keys are
// appended) and a key that appears twice keeps its first value. Sections and keys keep their file
// order and the spelling of their first appearance.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TskIniText {
 public:
  TskIniText() = default;
  explicit TskIniText(std::string_view text);

  // The engine's common sections: every line that is not empty and does not begin with ";" loses
  // all its blanks before the text is read as above.
  static TskIniText FromCommonSections(std::string_view text);

  bool Empty() const { return fSections.empty(); }
  std::vector<std::string> Sections() const;
  // Keys of a section in file order; empty for a missing section.
  std::vector<std::string> Keys(std::string_view section) const;
  bool HasSection(std::string_view section) const { return FindSection(section) != nullptr; }
  bool HasKey(std::string_view section, std::string_view key) const;

  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view fallback) const;
  // The value in a skin integer notation (SkinText.h); `fallback` when missing or not a number.
  std::int32_t ReadInteger(std::string_view section, std::string_view key,
                           std::int32_t fallback) const;

 private:
  struct TEntry {
    std::string key;
    std::string value;
  };
  struct TSection {
    std::string name;
    std::vector<TEntry> entries;
  };
  const TSection* FindSection(std::string_view name) const;
  const TEntry* FindEntry(std::string_view section, std::string_view key) const;

  std::vector<TSection> fSections;
  std::unordered_map<std::string, std::size_t> fIndex;  // upper-cased name -> section
};
