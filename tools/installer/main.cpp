// player-installer: a stand-in for the player's installer. It records the player as installed the
// way the real installer would on the classic platform: the string value "Version" = "0.8.6b"
// under HKEY_LOCAL_MACHINE\SOFTWARE\VideoLAN\VLC in the registry store ($PROJECT1_REGISTRY, else
// the default store path), creating the key when it is missing.
//
// The update window downloads it, checks its SHA-256 and starts it without parameters; it takes
// none. Exit status 0 when the value was written, 1 otherwise (with the reason on stderr).
#include <cstdio>
#include <cstring>

#include "platform/os/Registry.h"

namespace {

constexpr char kPlayerKey[] = "SOFTWARE\\VideoLAN\\VLC";
constexpr char kVersionValue[] = "Version";
constexpr char kInstalledVersion[] = "0.8.6b";

}  // namespace

int main() {
  HKEY key = nullptr;
  if (const LONG r =
          RegCreateKeyExA(HKEY_LOCAL_MACHINE, kPlayerKey, KEY_ALL_ACCESS, &key, nullptr)) {
    std::fprintf(stderr, "player-installer: cannot create HKLM\\%s (error %ld)\n", kPlayerKey,
                 static_cast<long>(r));
    return 1;
  }
  // The stored size of a string value includes its terminating NUL.
  const LONG r = RegSetValueExA(key, kVersionValue, 0, REG_SZ,
                                reinterpret_cast<const BYTE*>(kInstalledVersion),
                                static_cast<DWORD>(std::strlen(kInstalledVersion) + 1));
  RegCloseKey(key);
  if (r != ERROR_SUCCESS) {
    std::fprintf(stderr, "player-installer: cannot set %s (error %ld)\n", kVersionValue,
                 static_cast<long>(r));
    return 1;
  }
  std::printf("player-installer: player %s installed\n", kInstalledVersion);
  return 0;
}
