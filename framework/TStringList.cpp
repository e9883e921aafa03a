/*
 * Implements the behaviour shared by every TStrings on top of its abstract members, along with the
 * vector-backed TStringList. TStrings methods reach the lines only through Count, Get, Put,
 * Insert, Delete and Clear, so a derived list gets text splitting, name=value lookups and file and
 * stream I/O from those members alone. TStringList keeps its lines in fItems. While fSorted is
 * set, Add places each line at the position Find reports and Put and Insert raise, so the vector
 * stays in CompareStrings order.
 */
#include "framework/TStringList.h"

#include <algorithm>

#include "framework/Exceptions.h"
#include "framework/Streams.h"
#include "framework/SysUtils.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"

int TStrings::Add(const std::string& text) {
  // The line is appended through Insert at Count; TStringList replaces this with its own Add.
  const int index = Count();
  Insert(index, text);
  return index;
}

void TStrings::AddStrings(const TStrings& other) {
  // Copied first, so that adding a list to itself is well defined.
  std::vector<std::string> lines;
  for (int i = 0; i < other.Count(); ++i)
    lines.push_back(other.Get(i));
  for (const std::string& line : lines)
    Add(line);
}

void TStrings::Assign(const TStrings& other) {
  // Without this check, Clear would empty the source before it is copied.
  if (&other == this)
    return;
  Clear();
  AddStrings(other);
}

std::string TStrings::Text() const {
  std::string text;
  for (int i = 0; i < Count(); ++i) {
    // The lines "a" and "b" give "a\r\nb\r\n"; an empty list gives "".
    text += Get(i);
    text += "\r\n";
  }
  return text;
}

void TStrings::SetText(const std::string& text) {
  Clear();
  std::size_t start = 0;
  while (start < text.size()) {
    // Whichever of CR or LF comes first ends the line.
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos)
      end = text.size();
    Add(text.substr(start, end - start));
    // The text "a\r\nb\rc\n\nd" gives "a", "b", "c", "" and "d"; a CR followed by LF counts as one
    // break.
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') {
      ++end;
    }
    start = end + 1;
  }
}

int TStrings::CompareStrings(const std::string& a, const std::string& b) const {
  if (CaseSensitive)
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
  return CompareText(a, b);
}

void TStrings::CheckIndex(int index, int limit) const {
  if (index < 0 || index >= limit) {
    // The limit is Count for existing lines and Count + 1 for Insert, where an index equal to
    // Count appends.
    throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
  }
}

int TStrings::IndexOf(const std::string& text) const {
  // The search is a linear scan; a sorted TStringList overrides it with a binary search.
  for (int i = 0; i < Count(); ++i) {
    if (CompareStrings(Get(i), text) == 0)
      return i;
  }
  return -1;
}

int TStrings::IndexOfName(const std::string& name) const {
  for (int i = 0; i < Count(); ++i) {
    const std::string& line = Get(i);
    // The first separator splits the line, so "a=b=c" has the name "a" and the value "b=c"; names
    // compare by the CaseSensitive rule.
    const std::size_t sep = line.find(NameValueSeparator);
    if (sep != std::string::npos && CompareStrings(line.substr(0, sep), name) == 0)
      return i;
  }
  return -1;
}

std::string TStrings::Names(int index) const {
  const std::string& line = Get(index);
  const std::size_t sep = line.find(NameValueSeparator);
  return sep == std::string::npos ? std::string() : line.substr(0, sep);
}

std::string TStrings::ValueFromIndex(int index) const {
  const std::string& line = Get(index);
  const std::size_t sep = line.find(NameValueSeparator);
  return sep == std::string::npos ? std::string() : line.substr(sep + 1);
}

std::string TStrings::Values(const std::string& name) const {
  const int index = IndexOfName(name);
  // A missing name and an empty value both give "".
  return index < 0 ? std::string() : ValueFromIndex(index);
}

void TStrings::SetValue(const std::string& name, const std::string& value) {
  const int index = IndexOfName(name);
  if (value.empty()) {
    // Only the first line with that name is removed.
    if (index >= 0)
      Delete(index);
    return;
  }
  const std::string line = name + NameValueSeparator + value;
  if (index >= 0) {
    // On a sorted TStringList, Put raises, while Add places a missing name in order.
    Put(index, line);
  } else {
    Add(line);
  }
}

void TStrings::LoadFromFile(const std::string& fileName) {
  TFileStream file(fileName, fmOpenRead);
  LoadFromStream(file);
}

void TStrings::SaveToFile(const std::string& fileName) const {
  TFileStream file(fileName, fmCreate);
  SaveToStream(file);
}

void TStrings::SaveToPrivateFile(const std::string& fileName) const {
  // A nonzero error code leaves the file unchanged and goes into the exception text.
  if (const int error = os::ReplaceFileAtomically(os::NativePath(fileName), Text(), 0600)) {
    throw EFCreateError(CannotCreateFileText(fileName, error));
  }
}

void TStrings::LoadFromStream(TStream& stream) {
  std::string text;
  // The stream is read in 64 KiB stack chunks until Read returns zero or less.
  char chunk[65536];
  for (;;) {
    const std::int64_t n = stream.Read(chunk, sizeof chunk);
    if (n <= 0)
      break;
    text.append(chunk, static_cast<std::size_t>(n));
  }
  // The text is split only after the whole stream has been read, so a CR LF that straddles two
  // chunks still counts as one break.
  SetText(text);
}

void TStrings::SaveToStream(TStream& stream) const {
  const std::string text = Text();
  stream.WriteBuffer(text.data(), static_cast<std::int64_t>(text.size()));
}

const std::string& TStringList::Get(int index) const {
  CheckIndex(index, Count());
  return fItems[static_cast<std::size_t>(index)];
}

void TStringList::Put(int index, const std::string& text) {
  if (fSorted)
    throw EStringListError("Operation not allowed on sorted list");
  CheckIndex(index, Count());
  fItems[static_cast<std::size_t>(index)] = text;
}

void TStringList::Insert(int index, const std::string& text) {
  if (fSorted)
    throw EStringListError("Operation not allowed on sorted list");
  // An index equal to Count is allowed here, which appends.
  CheckIndex(index, Count() + 1);
  fItems.insert(fItems.begin() + index, text);
}

void TStringList::Delete(int index) {
  CheckIndex(index, Count());
  fItems.erase(fItems.begin() + index);
}

int TStringList::Add(const std::string& text) {
  // An unsorted list appends without checking Duplicates.
  if (!fSorted) {
    fItems.push_back(text);
    return Count() - 1;
  }
  int index = 0;
  // Find reports the first entry not less than text.
  if (Find(text, index)) {
    if (Duplicates == dupIgnore)
      return index;
    if (Duplicates == dupError)
      throw EStringListError("String list does not allow duplicates");
    // Equal entries keep the order in which they were added.
    while (index < Count() && CompareStrings(fItems[static_cast<std::size_t>(index)], text) == 0) {
      // In the case-insensitive list "a", "b", "b", "c", adding "B" finds index 1, moves past to
      // 3, and returns 3.
      ++index;
    }
  }
  fItems.insert(fItems.begin() + index, text);
  return index;
}

int TStringList::IndexOf(const std::string& text) const {
  if (!fSorted)
    return TStrings::IndexOf(text);
  int index = 0;
  // Find's lower bound makes this the first of the equal entries.
  return Find(text, index) ? index : -1;
}

void TStringList::Sort() {
  // A stable sort keeps entries that compare equal, such as "a" and "A" without CaseSensitive, in
  // their earlier order.
  std::stable_sort(
      fItems.begin(), fItems.end(),
      [this](const std::string& a, const std::string& b) { return CompareStrings(a, b) < 0; });
}

void TStringList::SetSorted(bool sorted) {
  // Only turning Sorted on sorts; turning it off keeps the current order.
  if (sorted && !fSorted)
    Sort();
  fSorted = sorted;
}

bool TStringList::Find(const std::string& text, int& index) const {
  // Lower bound: the first entry not less than text.
  int low = 0, high = Count();
  while (low < high) {
    const int mid = (low + high) / 2;
    if (CompareStrings(fItems[static_cast<std::size_t>(mid)], text) < 0) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  index = low;
  // In the list "a", "c", searching for "b" ends with low 1, so the result is false with index 1.
  return low < Count() && CompareStrings(fItems[static_cast<std::size_t>(low)], text) == 0;
}
