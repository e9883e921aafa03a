/*
 * Reads update.ini and keeps a value only when it passes its check. A bad host or checksum
 * silently falls back to the default.
 */
#include "app/UpdateSettings.h"

#include <cctype>

#include "app/Sha256.h"
#include "framework/TIniFile.h"

namespace {

bool IsPlainHost(const std::string& host) {
  if (host.empty())
    return false;
  for (const char c : host) {
    const auto byte = static_cast<unsigned char>(c);
    // Rejects spaces, control bytes, DEL and the URL delimiters. ':' passes so "host:8082" keeps
    // its port, and bytes above 0x7F pass unchanged.
    if (byte <= ' ' || byte == 0x7F || c == '/' || c == '\\' || c == '?' || c == '#' || c == '@')
      return false;
  }
  return true;
}

}  // namespace

std::string TUpdateSettings::InstallerUrl() const {
  return "http://" + Host + kInstallerPath;
}

TUpdateSettings TUpdateSettings::Load(const std::string& programDir) {
  const TIniFile ini(programDir + kUpdateSettingsFileName);
  TUpdateSettings settings;
  const std::string host = ini.ReadString(kUpdateSection, kUpdateHostKey, "");
  if (IsPlainHost(host))
    settings.Host = host;
  std::string sha = ini.ReadString(kUpdateSection, kUpdateSha256Key, "");
  if (IsSha256Hex(sha)) {
    // Lowering "AB12..." to "ab12..." matches the output of TSha256::Hex, which is later compared
    // with this value as it stands.
    for (char& c : sha)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    settings.Sha256 = sha;
  }
  return settings;
}
