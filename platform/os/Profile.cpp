/*
 * Reads and edits INI-style profile files by loading the whole file on every call and splitting it
 * into lines, each classified as a section header, a key line or other text. Readers find the
 * first matching section with FindSection, bound it with SectionEnd and scan the key lines inside
 * it. WriteProfileString copies every line's raw text, makes a single insert, replace or erase by
 * index, joins the lines with CR LF and replaces the file atomically. Nothing is cached between
 * calls. The two C entry points at the end map null pointers and caller buffers onto these
 * functions.
 */
#include "platform/os/Profile.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"

namespace os {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back()))
    s.remove_suffix(1);
  return s;
}

// Compares without regard to ASCII case by upper-casing a to z in both names; other bytes must
// match exactly, so "Key" equals "KEY" but accented letters do not fold.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z')
      x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z')
      y = static_cast<char>(y - 32);
    if (x != y)
      return false;
  }
  return true;
}

// One line of the file as the reader classifies it.
struct Line {
  enum Kind { kOther, kSection, kKey } kind = kOther;
  std::string text;  // the line without its line end
  std::string name;  // section or key name, trimmed
  std::string value;
};

// The first pass splits on LF and drops one trailing CR. A final LF adds no empty last line, and
// empty content gives no lines at all. The second pass classifies the lines; blank lines and lines
// starting with ";" after trimming stay kOther.
std::vector<Line> SplitLines(const std::string& content) {
  std::vector<Line> lines;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    if (end == std::string::npos)
      end = content.size();
    std::string text = content.substr(start, end - start);
    if (!text.empty() && text.back() == '\r')
      text.pop_back();
    lines.push_back(Line{Line::kOther, std::move(text), {}, {}});
    start = end + 1;
  }
  for (Line& line : lines) {
    const std::string_view t = Trim(line.text);
    if (t.empty() || t.front() == ';')
      continue;
    if (t.front() == '[') {
      const std::size_t close = t.find(']');
      line.kind = Line::kSection;
      // The name runs from after "[" to the first "]", or to the end of the line when there is
      // none, so "[ Main ]x" and "[Main" both name "Main".
      line.name =
          Trim(t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
      continue;
    }
    // The first "=" splits a key line, so "a = b=c" gives key "a" and value "b=c". A line with no
    // "=" stays kOther and is never found as a key.
    const std::size_t eq = t.find('=');
    if (eq == std::string_view::npos)
      continue;
    line.kind = Line::kKey;
    line.name = Trim(t.substr(0, eq));
    line.value = Trim(t.substr(eq + 1));
  }
  return lines;
}

// A missing or unreadable file reads as no lines, so readers return the fallback or an empty list.
std::vector<Line> LoadLines(const std::string& nativeFile) {
  std::string content;
  if (!ReadWholeFile(nativeFile, content))
    return {};
  return SplitLines(content);
}

// Index of the first section named section, or lines.size().
std::size_t FindSection(const std::vector<Line>& lines, std::string_view section) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].kind == Line::kSection && SameName(lines[i].name, section))
      return i;
  }
  return lines.size();
}

// One past the last line of the section that starts at header.
std::size_t SectionEnd(const std::vector<Line>& lines, std::size_t header) {
  // Lines before the first header belong to no section, because FindSection only ever returns a
  // header index.
  std::size_t i = header + 1;
  while (i < lines.size() && lines[i].kind != Line::kSection)
    ++i;
  return i;
}

bool HasLineBreak(std::string_view s) {
  return s.find_first_of("\r\n") != std::string_view::npos;
}

// Trims the section and key as the reader would and refuses any name the reader could not find
// again. A key starting with "[" or ";" would be read back as a header or a comment. A value may
// hold "=" because only the first "=" splits a line.
bool WritableNames(const std::string& section, const std::optional<std::string>& key,
                   const std::optional<std::string>& value) {
  const std::string_view s = Trim(section);
  if (s.empty() || HasLineBreak(section) || section.find(']') != std::string::npos)
    return false;
  if (key) {
    const std::string_view k = Trim(*key);
    if (k.empty() || HasLineBreak(*key) || key->find('=') != std::string::npos)
      return false;
    if (k.front() == '[' || k.front() == ';')
      return false;
  }
  return !value || !HasLineBreak(*value);
}

}  // namespace

std::string ReadProfileString(const std::string& file, const std::string& section,
                              const std::string& key, const std::string& fallback,
                              std::size_t bufferSize) {
  const std::vector<Line> lines = LoadLines(NativePath(file));
  std::string result = fallback;
  // Stored names are trimmed, so the section and key are trimmed before they are compared.
  const std::size_t header = FindSection(lines, Trim(section));
  if (header < lines.size()) {
    const std::size_t end = SectionEnd(lines, header);
    for (std::size_t i = header + 1; i < end; ++i) {
      if (lines[i].kind == Line::kKey && SameName(lines[i].name, Trim(key))) {
        result = std::string(lines[i].value);
        break;
      }
    }
  }
  // A zero size gives an empty string even when a fallback exists. Otherwise, with bufferSize 4,
  // "abcdef" becomes "abc".
  if (bufferSize == 0)
    return {};
  if (result.size() > bufferSize - 1)
    result.resize(bufferSize - 1);
  return result;
}

std::vector<std::string> ReadProfileSectionNames(const std::string& file) {
  std::vector<std::string> names;
  for (const Line& line : LoadLines(NativePath(file))) {
    if (line.kind == Line::kSection)
      names.emplace_back(line.name);
  }
  return names;
}

std::vector<std::string> ReadProfileKeyNames(const std::string& file, const std::string& section) {
  const std::vector<Line> lines = LoadLines(NativePath(file));
  std::vector<std::string> names;
  const std::size_t header = FindSection(lines, Trim(section));
  if (header == lines.size())
    return names;
  const std::size_t end = SectionEnd(lines, header);
  for (std::size_t i = header + 1; i < end; ++i) {
    if (lines[i].kind == Line::kKey)
      names.emplace_back(lines[i].name);
  }
  return names;
}

int WriteProfileString(const std::string& file, const std::string& section,
                       const std::optional<std::string>& key,
                       const std::optional<std::string>& value) {
  if (!WritableNames(section, key, value))
    return EINVAL;
  const std::string nativeFile = NativePath(file);
  std::string content;
  // A missing file counts as empty, so the first write creates it; any other read error is
  // returned unchanged.
  if (!ReadWholeFile(nativeFile, content) && errno != ENOENT)
    return errno;
  const std::vector<Line> lines = SplitLines(content);
  const std::string_view sectionName = Trim(section);
  std::vector<std::string> out;
  out.reserve(lines.size() + 3);
  // Raw texts are kept so that untouched lines are written back byte for byte; only their line
  // ends become CR LF.
  for (const Line& line : lines)
    out.push_back(line.text);

  const std::size_t header = FindSection(lines, sectionName);
  if (header == lines.size()) {
    if (!key || !value)
      return 0;  // Nothing to delete.
    // A new section goes at the end of the file, after one blank line when the last line is not
    // blank.
    if (!out.empty() && !Trim(out.back()).empty())
      out.emplace_back();
    out.push_back("[" + std::string(sectionName) + "]");
    out.push_back(std::string(Trim(*key)) + "=" + *value);
  } else if (!key) {
    // Removes only the first matching section, from its header to the next header, including its
    // comments and blank lines.
    out.erase(out.begin() + static_cast<std::ptrdiff_t>(header),
              out.begin() + static_cast<std::ptrdiff_t>(SectionEnd(lines, header)));
  } else {
    const std::size_t end = SectionEnd(lines, header);
    std::size_t found = end;
    // New keys go after the section's last non-blank line, ahead of the blank lines before the
    // next header. With a header at 3, keys at 4 and 5, a blank at 6 and the next header at 7, the
    // key is inserted at 6. An empty section inserts right after its header.
    std::size_t lastContent = header;
    for (std::size_t i = header + 1; i < end; ++i) {
      if (!Trim(lines[i].text).empty())
        lastContent = i;
      if (found == end && lines[i].kind == Line::kKey && SameName(lines[i].name, Trim(*key))) {
        found = i;
      }
    }
    // The key is written trimmed and the value as given; on reading, the value's surrounding
    // blanks are trimmed away.
    const std::string keyLine = std::string(Trim(*key)) + "=" + (value ? *value : "");
    if (found != end) {
      if (value) {
        out[found] = keyLine;
      } else {
        // Only the first matching key is erased, so a later duplicate of the same key becomes the
        // one that is read.
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(found));
      }
    } else if (value) {
      out.insert(out.begin() + static_cast<std::ptrdiff_t>(lastContent + 1), keyLine);
    } else {
      return 0;
    }
  }

  std::string text;
  for (const std::string& line : out)
    text += line + "\r\n";
  return ReplaceFileAtomically(nativeFile, text, 0600);
}

}  // namespace os

namespace {

DWORD CopyList(const std::vector<std::string>& names, char* buffer, DWORD size) {
  // The list ends with two NULs; when it does not fit, it is cut and still ends with two.
  if (size < 2) {
    if (size == 1)
      buffer[0] = '\0';
    return 0;
  }
  // used counts the bytes written, and a byte is stored only while two bytes stay free for the
  // end. With size 6 and names "ab" and "cd", the buffer holds "ab", NUL, "c", NUL, NUL, and the
  // function returns 4.
  DWORD used = 0;
  for (const std::string& name : names) {
    for (char c : name) {
      if (used + 2 >= size)
        break;
      buffer[used++] = c;
    }
    if (used + 2 >= size)
      break;
    buffer[used++] = '\0';
  }
  buffer[used] = '\0';
  buffer[used + 1] = '\0';
  return used;
}

}  // namespace

DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* fallback,
                               char* buffer, DWORD size, const char* file) {
  if (buffer == nullptr || file == nullptr)
    return 0;
  if (section == nullptr)
    return CopyList(os::ReadProfileSectionNames(file), buffer, size);
  if (key == nullptr)
    return CopyList(os::ReadProfileKeyNames(file, section), buffer, size);
  // Without this return, the NUL at buffer[value.size()] would land in a buffer of size zero.
  // Passing size as the limit cuts the value to size - 1 bytes, which leaves room for that NUL.
  if (size == 0)
    return 0;
  const std::string value =
      os::ReadProfileString(file, section, key, fallback != nullptr ? fallback : "", size);
  std::memcpy(buffer, value.data(), value.size());
  buffer[value.size()] = '\0';
  return static_cast<DWORD>(value.size());
}

BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                                const char* file) {
  if (section == nullptr || file == nullptr) {
    errno = EINVAL;
    return 0;
  }
  // A null key becomes an empty optional and deletes the whole section; a null value deletes the
  // key.
  std::optional<std::string> k, v;
  if (key != nullptr)
    k = key;
  if (value != nullptr)
    v = value;
  const int error = os::WriteProfileString(file, section, k, v);
  if (error != 0)
    errno = error;
  return error == 0 ? 1 : 0;
}
