/*
 * Keeps header lines as raw strings in their original order. A lookup picks the first line that is
 * not a continuation, has a colon, and whose trimmed name before the first colon matches without
 * regard to case. Its value is the text after that colon plus every continuation line that
 * follows. SetValues and EraseAt treat such a line and its continuations as one unit, and new
 * values are folded at blanks on their way in. The file also holds the trim, compare and decimal
 * helpers used alongside the list.
 */
#include "http/NetHeaderList.h"

#include <cctype>
#include <limits>

namespace {

bool IsContinuation(const std::string& line) {
  return !line.empty() && (line[0] == ' ' || line[0] == '\t');
}

}  // namespace

std::string NetTrim(const std::string& text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  // Everything up to and including the blank is dropped, so tabs, CR, LF and other control bytes
  // go as well as spaces: "\t a \r" becomes "a".
  while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ')
    ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ')
    --end;
  return text.substr(begin, end - begin);
}

std::string NetUpperCase(const std::string& text) {
  std::string result = text;
  for (char& c : result)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return result;
}

bool NetSameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

std::string TNetHeaderList::NameOf(const std::string& line) {
  // NameOf splits at the first colon, so "Host : a:b" gives "Host". A line with no colon gives an
  // empty name.
  const std::size_t colon = line.find(':');
  if (colon == std::string::npos)
    return {};
  return NetTrim(line.substr(0, colon));
}

int TNetHeaderList::IndexOfName(const std::string& name) const {
  for (std::size_t i = 0; i < fLines.size(); ++i) {
    // The colon test keeps colon-less lines, whose NameOf is empty, from matching an empty name.
    if (!IsContinuation(fLines[i]) && fLines[i].find(':') != std::string::npos &&
        NetSameText(NameOf(fLines[i]), name)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

std::string TNetHeaderList::ValueAt(std::size_t index) const {
  const std::string& line = fLines[index];
  // The caller must pass the index of a line that has a colon. Each joined piece is trimmed and
  // glued with one blank, so "A: x" followed by "\ty " gives "x y".
  std::string value = line.substr(line.find(':') + 1);
  for (std::size_t i = index + 1; i < fLines.size() && IsContinuation(fLines[i]); ++i) {
    value = NetTrim(value) + " " + NetTrim(fLines[i]);
  }
  return NetTrim(value);
}

std::string TNetHeaderList::Values(const std::string& name) const {
  const int index = IndexOfName(name);
  return index < 0 ? std::string() : ValueAt(static_cast<std::size_t>(index));
}

std::vector<std::string> TNetHeaderList::AllValues(const std::string& name) const {
  std::vector<std::string> values;
  for (std::size_t i = 0; i < fLines.size(); ++i) {
    if (!IsContinuation(fLines[i]) && fLines[i].find(':') != std::string::npos &&
        NetSameText(NameOf(fLines[i]), name)) {
      values.push_back(ValueAt(i));
    }
  }
  return values;
}

void TNetHeaderList::EraseAt(std::size_t index) {
  // Deletion reaches past the named line through every continuation after it.
  std::size_t end = index + 1;
  while (end < fLines.size() && IsContinuation(fLines[end]))
    ++end;
  fLines.erase(fLines.begin() + static_cast<std::ptrdiff_t>(index),
               fLines.begin() + static_cast<std::ptrdiff_t>(end));
}

std::vector<std::string> TNetHeaderList::Fold(const std::string& line) const {
  std::vector<std::string> result;
  std::string rest = line;
  // Break at the last blank that keeps the piece within the fold length; a line without such
  // a blank stays whole.
  while (fFoldLength > 0 && rest.size() > fFoldLength) {
    // rfind finds the last blank at a position no greater than fFoldLength. With fold length 10,
    // "Name: abc def" splits at 9 into "Name: abc" and " def". The leading blank makes the rest a
    // continuation line. A blank at 0 would give an empty piece and loop forever, so the loop
    // stops there.
    const std::size_t blank = rest.rfind(' ', fFoldLength);
    if (blank == std::string::npos || blank == 0)
      break;
    result.push_back(rest.substr(0, blank));
    rest = rest.substr(blank);
  }
  result.push_back(rest);
  return result;
}

void TNetHeaderList::SetValues(const std::string& name, const std::string& value) {
  const int index = IndexOfName(name);
  // Only the first matching entry is erased; any later duplicates stay.
  if (value.empty()) {
    if (index >= 0)
      EraseAt(static_cast<std::size_t>(index));
    return;
  }
  const std::vector<std::string> lines = Fold(name + ": " + value);
  if (index < 0) {
    fLines.insert(fLines.end(), lines.begin(), lines.end());
    return;
  }
  // Erasing starts at index, so inserting at the same index puts the new lines where the old entry
  // was.
  EraseAt(static_cast<std::size_t>(index));
  fLines.insert(fLines.begin() + index, lines.begin(), lines.end());
}

void TNetHeaderList::AddValue(const std::string& name, const std::string& value) {
  const std::vector<std::string> lines = Fold(name + ": " + value);
  fLines.insert(fLines.end(), lines.begin(), lines.end());
}

std::string TNetHeaderList::Text() const {
  std::string text;
  // An empty list gives an empty string, and no blank line is added to end the header block.
  for (const std::string& line : fLines)
    text += line + "\r\n";
  return text;
}

bool NetParseDecimal(const std::string& text, std::int64_t& value) {
  std::size_t i = 0;
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    i = 1;
  }
  // An empty text, or a lone sign, has no digits and fails.
  if (i >= text.size())
    return false;
  std::int64_t result = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9')
      return false;
    // This test is the same as result*10 + digit <= max without overflowing. The magnitude is
    // capped at max, so results lie in [-max, max].
    if (result > (std::numeric_limits<std::int64_t>::max() - (c - '0')) / 10)
      return false;
    result = result * 10 + (c - '0');
  }
  value = negative ? -result : result;
  return true;
}
