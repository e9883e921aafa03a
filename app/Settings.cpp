/*
 * Maps the receiver settings to and from the ini file. Each Load or Save opens the file at Path()
 * anew, so nothing is cached between calls, and the two keys are read or written in order.
 */
#include "app/Settings.h"

#include "framework/TIniFile.h"

std::string TSettingsFile::Path() const {
  return fProgramDir + kSettingsFileName;
}

TReceiverSettings TSettingsFile::Load() const {
  const TIniFile ini(Path());
  TReceiverSettings settings;
  settings.Address = ini.ReadString(kSettingsSection, kAddressKey, "");
  settings.Password = ini.ReadString(kSettingsSection, kPasswordKey, "");
  return settings;
}

void TSettingsFile::Save(const TReceiverSettings& settings) const {
  TIniFile ini(Path());
  ini.WriteString(kSettingsSection, kAddressKey, settings.Address);
  ini.WriteString(kSettingsSection, kPasswordKey, settings.Password);
}
