/*
 * Reads and writes the registry store text. Parse joins wrapped lines, checks the header, then
 * applies key and value lines in file order through CreateKey, DeleteKey, SetValue and
 * DeleteValue, so a later line overrides an earlier one. Serialize walks the same flat key list to
 * write it back in the same format. Load and Save wrap the two around the file. Keys live in one
 * vector of full paths matched without regard to ASCII case, so every lookup is a linear scan.
 */
#include "platform/os/RegistryStore.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"

namespace os {

namespace {

constexpr std::string_view kHeader = "REGEDIT4";

char Upper(char c) {
  // ASCII only: bytes outside a to z, UTF-8 bytes among them, must match exactly.
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Upper(a[i]) != Upper(b[i]))
      return false;
  }
  return true;
}

// Whether key lies strictly below parent.
bool IsBelow(std::string_view key, std::string_view parent) {
  // The size test rules out equal paths. "A\B\C" is below "A\B" (size 5 > 4, key[3] is the
  // separator, prefixes match), but "A\BC" is not, because key[3] is 'C'.
  return key.size() > parent.size() + 1 && key[parent.size()] == '\\' &&
         SameText(key.substr(0, parent.size()), parent);
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  // Stripping a trailing '\r' lets CRLF files, which Serialize writes, parse like LF files.
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// Reads a quoted string with \\ and \" escapes starting at text[pos] == '"'; pos ends after the
// closing quote.
bool ReadQuoted(std::string_view text, std::size_t& pos, std::string& out) {
  out.clear();
  // Skips the opening quote; the caller has checked that text[pos] is '"'.
  ++pos;
  while (pos < text.size()) {
    const char c = text[pos++];
    if (c == '"')
      return true;
    if (c == '\\' && pos < text.size() && (text[pos] == '\\' || text[pos] == '"')) {
      out += text[pos++];
    } else {
      out += c;
    }
  }
  // Text that ends before a closing quote fails.
  return false;
}

bool ParseHexBytes(std::string_view list, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  list = TrimBlanks(list);
  // An empty list is zero bytes, so "hex:" alone holds an empty value.
  if (list.empty())
    return true;
  std::size_t pos = 0;
  for (;;) {
    while (pos < list.size() && (list[pos] == ' ' || list[pos] == '\t'))
      ++pos;
    const std::size_t start = pos;
    int value = 0;
    while (pos < list.size() && HexDigit(list[pos]) >= 0) {
      value = value * 16 + HexDigit(list[pos]);
      // A group above 0xFF fails ("100"), while leading zeros ("0ff") pass.
      if (value > 0xFF)
        return false;
      ++pos;
    }
    // An empty item, as in "01,,02" or after a trailing comma, fails here.
    if (pos == start)
      return false;
    bytes.push_back(static_cast<std::uint8_t>(value));
    while (pos < list.size() && (list[pos] == ' ' || list[pos] == '\t'))
      ++pos;
    if (pos == list.size())
      return true;
    if (list[pos] != ',')
      return false;
    ++pos;
  }
}

std::string Quote(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '\\' || c == '"')
      out += '\\';
    out += c;
  }
  return out + "\"";
}

// A string value can be written in quotes when its data is text ending in exactly one NUL and
// holds no line break (which the line-based format cannot carry).
bool QuotableString(const TRegistryValue& value) {
  const auto& d = value.Data;
  // Only REG_SZ qualifies, so REG_EXPAND_SZ is always written as hex(2).
  if (value.Type != REG_SZ || d.empty() || d.back() != 0)
    return false;
  // The last byte is the terminator, so the scan stops one short of it.
  for (std::size_t i = 0; i + 1 < d.size(); ++i) {
    if (d[i] == 0 || d[i] == '\r' || d[i] == '\n')
      return false;
  }
  return true;
}

std::string HexList(std::string prefix, const std::vector<std::uint8_t>& data) {
  // Lines are wrapped before 80 columns the way export files are.
  std::string out = prefix;
  std::size_t column = prefix.size();
  char byte[4];
  for (std::size_t i = 0; i < data.size(); ++i) {
    std::snprintf(byte, sizeof byte, "%02x", data[i]);
    out += byte;
    column += 2;
    if (i + 1 < data.size()) {
      out += ',';
      ++column;
      // From `"Blob"=hex:` the column starts at 11 and each byte with its comma adds 3. The line
      // breaks once the column passes 75. Parse joins the "\" continuation back and trims the two
      // leading blanks.
      if (column > 75) {
        out += "\\\r\n  ";
        column = 2;
      }
    }
  }
  return out;
}

}  // namespace

std::string RegistryStorePath() {
  // An empty variable counts as unset.
  if (const char* path = std::getenv("PROJECT1_REGISTRY"); path != nullptr && *path != '\0') {
    return path;
  }
  // A relative XDG_CONFIG_HOME is ignored.
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config == '/') {
    return std::string(config) + "/project1/registry.reg";
  }
  const char* home = std::getenv("HOME");
  // With HOME unset this yields "/.config/project1/registry.reg".
  return std::string(home != nullptr ? home : "") + "/.config/project1/registry.reg";
}

std::string NormalizeKeyPath(const std::string& path) {
  std::string out;
  std::size_t start = 0;
  // "<=" lets the part after the last separator be handled; start ends at size + 1.
  while (start <= path.size()) {
    std::size_t end = path.find('\\', start);
    if (end == std::string::npos)
      end = path.size();
    // Empty parts are dropped, so "\A\\B\" gives "A\B".
    if (end > start) {
      if (!out.empty())
        out += '\\';
      out.append(path, start, end - start);
    }
    start = end + 1;
  }
  return out;
}

bool TRegistryStore::Parse(const std::string& text, std::string& error) {
  fKeys.clear();
  // Logical lines: a value line ending in "\" continues on the next one (long hex lists are
  // wrapped so). Comments and key lines never continue.
  std::vector<std::pair<int, std::string>> lines;
  std::size_t start = 0;
  int number = 0;
  bool continued = false;
  // number counts physical lines, and a joined logical line keeps the number of its first line, so
  // errors point there.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos)
      end = text.size();
    ++number;
    std::string_view line = TrimBlanks(std::string_view(text).substr(start, end - start));
    start = end + 1;
    if (continued) {
      lines.back().second += line;
    } else {
      lines.emplace_back(number, std::string(line));
    }
    const std::string& logical = lines.back().second;
    // Only value lines continue; a comment or key line ending in "\" is complete. The "\" is
    // removed before the next line is appended.
    continued = !logical.empty() && logical.back() == '\\' && logical.front() != ';' &&
                logical.front() != '[';
    if (continued)
      lines.back().second.pop_back();
  }

  auto fail = [&](int line, const std::string& why) {
    error = "line " + std::to_string(line) + ": " + why;
    fKeys.clear();
    return false;
  };

  bool headerSeen = false;
  TRegistryKey* current = nullptr;
  for (const auto& [line, content] : lines) {
    std::string_view s = content;
    if (s.empty() || s.front() == ';')
      continue;
    // The first line that is neither blank nor a comment must be the header, optionally after a
    // UTF-8 byte order mark.
    if (!headerSeen) {
      if (s.size() >= 3 && static_cast<unsigned char>(s[0]) == 0xEF &&
          static_cast<unsigned char>(s[1]) == 0xBB && static_cast<unsigned char>(s[2]) == 0xBF) {
        s.remove_prefix(3);
      }
      if (s != kHeader)
        return fail(line, "not a registry file");
      headerSeen = true;
      continue;
    }
    if (s.front() == '[') {
      // The line is already trimmed, so "]" must be its last character.
      if (s.back() != ']')
        return fail(line, "unterminated key name");
      std::string_view name = s.substr(1, s.size() - 2);
      const bool remove = !name.empty() && name.front() == '-';
      if (remove)
        name.remove_prefix(1);
      const std::string path = NormalizeKeyPath(std::string(name));
      if (path.empty())
        return fail(line, "empty key name");
      // current becomes null after a removal, so value lines that follow fail until the next key
      // line.
      if (remove) {
        DeleteKey(path);
        current = nullptr;
      } else {
        // current stays valid because fKeys changes only on key lines, which reassign it.
        current = &CreateKey(path);
      }
      continue;
    }
    if (current == nullptr)
      return fail(line, "value outside a key");
    TRegistryValue value;
    std::size_t pos = 0;
    // "@" leaves Name empty, the key's default value.
    if (s.front() == '@') {
      pos = 1;
    } else if (s.front() == '"') {
      if (!ReadQuoted(s, pos, value.Name))
        return fail(line, "unterminated value name");
    } else {
      return fail(line, "expected a value name");
    }
    while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t'))
      ++pos;
    if (pos >= s.size() || s[pos] != '=')
      return fail(line, "expected \"=\"");
    const std::string_view data = TrimBlanks(s.substr(pos + 1));
    // Deleting a value that is absent is not an error.
    if (data == "-") {
      DeleteValue(*current, value.Name);
      continue;
    }
    if (!data.empty() && data.front() == '"') {
      std::size_t p = 0;
      std::string str;
      // Text after the closing quote makes the string malformed.
      if (!ReadQuoted(data, p, str) || p != data.size())
        return fail(line, "malformed string");
      value.Type = REG_SZ;
      value.Data.assign(str.begin(), str.end());
      value.Data.push_back(0);
    } else if (data.substr(0, 6) == "dword:") {
      const std::string_view digits = data.substr(6);
      // At most 8 digits, so the value fits 32 bits. It is stored low byte first: dword:0000002a
      // becomes 2a,00,00,00.
      if (digits.empty() || digits.size() > 8)
        return fail(line, "malformed dword");
      DWORD v = 0;
      for (char c : digits) {
        if (HexDigit(c) < 0)
          return fail(line, "malformed dword");
        v = v * 16 + static_cast<DWORD>(HexDigit(c));
      }
      value.Type = REG_DWORD;
      for (int i = 0; i < 4; ++i)
        value.Data.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    } else if (data.substr(0, 4) == "hex:" || data.substr(0, 4) == "hex(") {
      std::size_t colon = 3;
      value.Type = REG_BINARY;
      // The prefix test leaves data[3] as '(' or ':'. close == 4 rejects "hex()" and close > 12
      // allows at most 8 type digits. For "hex(2):" close is 5 and colon is 6.
      if (data[3] == '(') {
        const std::size_t close = data.find(')');
        if (close == std::string_view::npos || close == 4 || close > 12 ||
            close + 1 >= data.size() || data[close + 1] != ':') {
          return fail(line, "malformed hex type");
        }
        DWORD type = 0;
        for (char c : data.substr(4, close - 4)) {
          if (HexDigit(c) < 0)
            return fail(line, "malformed hex type");
          type = type * 16 + static_cast<DWORD>(HexDigit(c));
        }
        value.Type = type;
        colon = close + 1;
      }
      if (!ParseHexBytes(data.substr(colon + 1), value.Data))
        return fail(line, "malformed hex data");
    } else {
      return fail(line, "unknown value type");
    }
    // SetValue replaces a value of the same name in place, keeping its position and spelling.
    SetValue(*current, std::move(value));
  }
  return true;
}

std::string TRegistryStore::Serialize() const {
  // CRLF endings and a blank line before each key, as in export files.
  std::string out = std::string(kHeader) + "\r\n";
  for (const TRegistryKey& key : fKeys) {
    out += "\r\n[" + key.Path + "]\r\n";
    for (const TRegistryValue& value : key.Values) {
      std::string line = value.Name.empty() ? "@=" : Quote(value.Name) + "=";
      if (QuotableString(value)) {
        // The terminating NUL is dropped here and added back by Parse.
        line += Quote(std::string(value.Data.begin(), value.Data.end() - 1));
      } else if (value.Type == REG_DWORD && value.Data.size() == 4) {
        char digits[16];
        // Byte 3 is widened to DWORD before the 24-bit shift, so bytes of 0x80 and up do not
        // overflow int.
        const DWORD v = value.Data[0] | (value.Data[1] << 8) | (value.Data[2] << 16) |
                        (static_cast<DWORD>(value.Data[3]) << 24);
        std::snprintf(digits, sizeof digits, "dword:%08x", v);
        line += digits;
      } else if (value.Type == REG_BINARY) {
        line = HexList(line + "hex:", value.Data);
      } else {
        char prefix[24];
        // REG_EXPAND_SZ, for example, gives "hex(2):".
        std::snprintf(prefix, sizeof prefix, "hex(%x):", value.Type);
        line = HexList(line + prefix, value.Data);
      }
      out += line + "\r\n";
    }
  }
  return out;
}

bool TRegistryStore::Load(const std::string& path, std::string& error) {
  std::string text;
  if (!ReadWholeFile(path, text)) {
    // A failed read with errno ENOENT is an empty store and succeeds; any other errno is reported
    // with its text.
    if (errno == ENOENT) {
      fKeys.clear();
      return true;
    }
    error = path + ": " + std::strerror(errno);
    return false;
  }
  // On failure Parse has already cleared fKeys, so the store is left empty.
  if (!Parse(text, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

int TRegistryStore::Save(const std::string& path) const {
  const std::string folder = FolderOf(path);
  if (!folder.empty()) {
    // Creates missing folders one level at a time, private to the user like the store.
    for (std::size_t i = 1; i <= folder.size(); ++i) {
      if (i == folder.size() || folder[i] == '/') {
        const std::string part = folder.substr(0, i);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
          return errno;
      }
    }
  }
  // Either the failing mkdir's errno or the result of the atomic replace.
  return ReplaceFileAtomically(path, Serialize(), 0600);
}

bool TRegistryStore::KeyExists(const std::string& path) const {
  const std::string normal = NormalizeKeyPath(path);
  for (const TRegistryKey& key : fKeys) {
    // Listed descendants are enough: "A" exists when only "A\B" is listed.
    if (SameText(key.Path, normal) || IsBelow(key.Path, normal))
      return true;
  }
  return false;
}

const TRegistryKey* TRegistryStore::FindKey(const std::string& path) const {
  const std::string normal = NormalizeKeyPath(path);
  for (const TRegistryKey& key : fKeys) {
    // Only an exact match; a key that exists only through its descendants gives null.
    if (SameText(key.Path, normal))
      return &key;
  }
  return nullptr;
}

TRegistryKey* TRegistryStore::FindKeyMutable(const std::string& path) {
  // The cast only removes the const that as_const added, since this object is not const.
  return const_cast<TRegistryKey*>(std::as_const(*this).FindKey(path));
}

TRegistryKey& TRegistryStore::CreateKey(const std::string& path) {
  // An existing key keeps its spelling. Parent entries are not added, because KeyExists infers
  // them.
  if (TRegistryKey* key = FindKeyMutable(path))
    return *key;
  fKeys.push_back(TRegistryKey{NormalizeKeyPath(path), {}});
  return fKeys.back();
}

bool TRegistryStore::DeleteKey(const std::string& path) {
  const std::string normal = NormalizeKeyPath(path);
  const std::size_t before = fKeys.size();
  // Takes the key and every key below it in one pass.
  std::erase_if(fKeys, [&](const TRegistryKey& key) {
    return SameText(key.Path, normal) || IsBelow(key.Path, normal);
  });
  return fKeys.size() != before;
}

const TRegistryValue* TRegistryStore::FindValue(const TRegistryKey& key, const std::string& name) {
  for (const TRegistryValue& value : key.Values) {
    // The first match wins; SetValue never adds a second value with the same name.
    if (SameText(value.Name, name))
      return &value;
  }
  return nullptr;
}

void TRegistryStore::SetValue(TRegistryKey& key, TRegistryValue value) {
  for (TRegistryValue& existing : key.Values) {
    if (SameText(existing.Name, value.Name)) {
      // The stored name keeps its first spelling and only type and data change.
      existing.Type = value.Type;
      existing.Data = std::move(value.Data);
      return;
    }
  }
  key.Values.push_back(std::move(value));
}

bool TRegistryStore::DeleteValue(TRegistryKey& key, const std::string& name) {
  // True when at least one value was removed.
  return std::erase_if(key.Values,
                       [&](const TRegistryValue& v) { return SameText(v.Name, name); }) > 0;
}

bool RegistryStoreWritable(const std::string& path) {
  struct stat st {};
  // lstat does not follow a symbolic link, so a link fails the S_ISREG test and counts as
  // read-only.
  if (lstat(path.c_str(), &st) == 0) {
    // The mode bit is checked besides access(), because access() grants the superuser write access
    // regardless of mode.
    return S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) != 0 && access(path.c_str(), W_OK) == 0;
  }
  // Any failure other than a missing file counts as read-only.
  if (errno != ENOENT)
    return false;
  // A store not yet created: writable when the nearest existing folder above it is.
  std::string folder = FolderOf(path);
  while (!folder.empty()) {
    // Trailing slashes are cut, but "/" itself is kept.
    while (folder.size() > 1 && folder.back() == '/')
      folder.pop_back();
    if (access(folder.c_str(), F_OK) == 0)
      return access(folder.c_str(), W_OK) == 0;
    // Climbs one level until an existing folder is found.
    folder = FolderOf(folder);
  }
  // When the walk runs out of folders, as for a relative path, the current folder decides.
  return access(".", W_OK) == 0;
}

}  // namespace os
