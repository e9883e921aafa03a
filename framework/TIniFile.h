// An INI file read and written through the profile services (platform/os/Profile.h): every
// write goes to the file at once and replaces it atomically with mode 0600, never through a
// symbolic link, so the file may hold a password.
#pragma once

#include <string>

class TStrings;

class TIniFile {
 public:
  explicit TIniFile(std::string fileName) : fFileName(std::move(fileName)) {}

  const std::string& FileName() const { return fFileName; }

  // Values are read into a 2048-byte buffer: longer values come back cut to 2047 bytes.
  static constexpr std::size_t kReadBufferSize = 2048;

  // The value, or fallback when the file, the section or the key is missing.
  std::string ReadString(const std::string& section, const std::string& ident,
                         const std::string& fallback) const;
  // Creates the section and key when missing; an empty value is stored, not removed. A write
  // that fails raises EIniFileException "Unable to write to " + FileName().
  void WriteString(const std::string& section, const std::string& ident, const std::string& value);

  // Integers in the forms StrToInt reads; text that is not one gives fallback.
  int ReadInteger(const std::string& section, const std::string& ident, int fallback) const;
  void WriteInteger(const std::string& section, const std::string& ident, int value);
  // "0" is false, any other integer true; anything else gives fallback. Written as "0" or "1".
  bool ReadBool(const std::string& section, const std::string& ident, bool fallback) const;
  void WriteBool(const std::string& section, const std::string& ident, bool value);

  bool SectionExists(const std::string& section) const;
  bool ValueExists(const std::string& section, const std::string& ident) const;
  // Fill strings with the section names, or the key names of one section, in file order.
  void ReadSections(TStrings& strings) const;
  void ReadSection(const std::string& section, TStrings& strings) const;

  void DeleteKey(const std::string& section, const std::string& ident);
  void EraseSection(const std::string& section);
  // Writes are not buffered; nothing is left to flush.
  void UpdateFile() {}

 private:
  void Write(const std::string& section, const std::string* ident, const std::string* value);

  std::string fFileName;
};
