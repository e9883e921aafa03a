/*
 * Reads and writes keys of an INI file through the OS profile functions, naming the file on every
 * call. Typed reads fetch text with an empty default and parse it, so a missing or unparsable
 * value gives the caller's fallback. All writes, key deletions and section erasures go through
 * Write, which throws EIniFileException when the OS call returns nonzero.
 */
#include "framework/TIniFile.h"

#include <optional>

#include "framework/Exceptions.h"
#include "framework/SysUtils.h"
#include "framework/TStringList.h"
#include "platform/os/Profile.h"

std::string TIniFile::ReadString(const std::string& section, const std::string& ident,
                                 const std::string& fallback) const {
  return os::ReadProfileString(fFileName, section, ident, fallback, kReadBufferSize);
}

void TIniFile::Write(const std::string& section, const std::string* ident,
                     const std::string* value) {
  // A null ident or value becomes an absent optional: DeleteKey omits the value, and EraseSection
  // omits both.
  std::optional<std::string> key, text;
  if (ident != nullptr)
    key = *ident;
  if (value != nullptr)
    text = *value;
  if (os::WriteProfileString(fFileName, section, key, text) != 0) {
    throw EIniFileException("Unable to write to " + fFileName);
  }
}

void TIniFile::WriteString(const std::string& section, const std::string& ident,
                           const std::string& value) {
  Write(section, &ident, &value);
}

int TIniFile::ReadInteger(const std::string& section, const std::string& ident,
                          int fallback) const {
  // Hexadecimal text is accepted too: "$1F" or "0x1F" reads as 31, while "abc" gives fallback.
  return StrToIntDef(ReadString(section, ident, ""), fallback);
}

void TIniFile::WriteInteger(const std::string& section, const std::string& ident, int value) {
  WriteString(section, ident, IntToStr(value));
}

bool TIniFile::ReadBool(const std::string& section, const std::string& ident, bool fallback) const {
  int value = 0;
  // Any nonzero integer is true ("2" reads true); text such as "yes" gives fallback.
  if (!TryStrToInt(ReadString(section, ident, ""), value))
    return fallback;
  return value != 0;
}

void TIniFile::WriteBool(const std::string& section, const std::string& ident, bool value) {
  WriteString(section, ident, value ? "1" : "0");
}

bool TIniFile::SectionExists(const std::string& section) const {
  for (const std::string& name : os::ReadProfileSectionNames(fFileName)) {
    // Only the asked name is trimmed; the file's names are compared as returned, ignoring ASCII
    // case.
    if (SameText(name, Trim(section)))
      return true;
  }
  return false;
}

bool TIniFile::ValueExists(const std::string& section, const std::string& ident) const {
  for (const std::string& name : os::ReadProfileKeyNames(fFileName, section)) {
    if (SameText(name, Trim(ident)))
      return true;
  }
  return false;
}

void TIniFile::ReadSections(TStrings& strings) const {
  // The list is cleared first, so its earlier entries are lost.
  strings.Clear();
  for (const std::string& name : os::ReadProfileSectionNames(fFileName))
    strings.Add(name);
}

void TIniFile::ReadSection(const std::string& section, TStrings& strings) const {
  strings.Clear();
  for (const std::string& name : os::ReadProfileKeyNames(fFileName, section))
    strings.Add(name);
}

void TIniFile::DeleteKey(const std::string& section, const std::string& ident) {
  Write(section, &ident, nullptr);
}

void TIniFile::EraseSection(const std::string& section) {
  Write(section, nullptr, nullptr);
}
