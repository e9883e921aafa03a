// An ordered list of header lines "Name: value". Names compare without regard to case; a line
// that begins with a blank or a tab continues the value of the line before it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TNetHeaderList {
 public:
  // Lines longer than this are folded into continuation lines when a value is set.
  explicit TNetHeaderList(std::size_t foldLength = 78) : fFoldLength(foldLength) {}

  // The value of the first line of that name, continuation lines joined with one blank, trimmed.
  std::string Values(const std::string& name) const;
  // Replaces the line of that name in place or appends one; an empty value deletes the line.
  void SetValues(const std::string& name, const std::string& value);
  // Every value of that name, in order.
  std::vector<std::string> AllValues(const std::string& name) const;
  bool Has(const std::string& name) const { return IndexOfName(name) >= 0; }

  void Add(const std::string& line) { fLines.push_back(line); }
  // Appends name + ": " + value without looking for an existing line.
  void AddValue(const std::string& name, const std::string& value);
  void Clear() { fLines.clear(); }
  std::size_t Count() const { return fLines.size(); }
  const std::string& operator[](std::size_t index) const { return fLines[index]; }
  const std::vector<std::string>& Lines() const { return fLines; }
  // Every line followed by CR LF.
  std::string Text() const;

  static std::string NameOf(const std::string& line);

 private:
  int IndexOfName(const std::string& name) const;
  std::string ValueAt(std::size_t index) const;
  void EraseAt(std::size_t index);
  std::vector<std::string> Fold(const std::string& line) const;

  std::size_t fFoldLength;
  std::vector<std::string> fLines;
};

// Text helpers shared by the client.
std::string NetTrim(const std::string& text);
std::string NetUpperCase(const std::string& text);
bool NetSameText(const std::string& a, const std::string& b);
// An optionally signed decimal integer with nothing else around it; false on anything else or
// on overflow, leaving value untouched.
bool NetParseDecimal(const std::string& text, std::int64_t& value);
