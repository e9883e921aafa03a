// The receiver's address and password, kept between runs in "config.ini" beside the executable
// (section "Settings", keys "IP" and "Pass"). The login field is never stored.
#pragma once

#include <string>

inline constexpr char kSettingsFileName[] = "config.ini";
inline constexpr char kSettingsSection[] = "Settings";
inline constexpr char kAddressKey[] = "IP";
inline constexpr char kPasswordKey[] = "Pass";

struct TReceiverSettings {
  std::string Address;   // the address field's text
  std::string Password;  // the password field's text
};

class TSettingsFile {
 public:
  // programDir is the executable's folder with its trailing separator (ProgramDir of the main
  // window); tests pass a scratch folder.
  explicit TSettingsFile(std::string programDir) : fProgramDir(std::move(programDir)) {}

  // programDir + "config.ini", computed on every use; the current folder plays no part.
  std::string Path() const;

  // Never fails: a missing or unreadable file, section or key gives an empty value, so the
  // form's initial field texts never survive. Values longer than 2047 bytes come back cut.
  TReceiverSettings Load() const;

  // Writes "IP", then "Pass", each straight to the file (mode 0600, atomic, never through a
  // link); empty values are written as empty values. A rejected write raises
  // EIniFileException "Unable to write to " + Path() and the key after it is not written; the
  // close handler lets it escape, so the framework reports it and the window stays open.
  void Save(const TReceiverSettings& settings) const;

 private:
  std::string fProgramDir;
};
