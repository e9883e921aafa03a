// Where the update window fetches the player's installer from, and the SHA-256 that the installer
// must have before it may run. They live in "update.ini" beside the executable (section "Update",
// keys "Host" and "SHA256"), apart from "config.ini", which holds the receiver settings alone.
//
//   [Update]
//   Host=127.0.0.1:8082
//   SHA256=<64 hexadecimal digits>
#pragma once

#include <string>

inline constexpr char kUpdateSettingsFileName[] = "update.ini";
inline constexpr char kUpdateSection[] = "Update";
inline constexpr char kUpdateHostKey[] = "Host";
inline constexpr char kUpdateSha256Key[] = "SHA256";
// The player maker's download server, used when no host is set.
inline constexpr char kDefaultDownloadHost[] = "download.videolan.org";
// The installer's path on that server, and the name it is saved under in the download folder.
inline constexpr char kInstallerPath[] = "/pub/videolan/vlc/0.8.6b/win32/vlc-0.8.6b-win32.exe";
inline constexpr char kInstallerFileName[] = "vlc-0.8.6b-win32.exe";

struct TUpdateSettings {
  // "name" or "name:port"; never empty after Load.
  std::string Host = kDefaultDownloadHost;
  // The installer's SHA-256 in lower-case hexadecimal, or "" when none (or no valid one) is set:
  // then the installer is never started.
  std::string Sha256;

  // "http://" + Host + the installer path.
  std::string InstallerUrl() const;

  // Reads programDir + "update.ini" (programDir with its trailing separator). A missing file or
  // key gives the defaults; a host with characters that would change the URL's path, query or
  // credentials ("/", "?", "#", "@", "\", blanks, control characters) is ignored in favour of
  // the default, and a checksum that is not 64 hexadecimal digits counts as none.
  static TUpdateSettings Load(const std::string& programDir);
};
