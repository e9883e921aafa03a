// strob: plays the playlist it is given with an installed player, and stops the player when it
// is itself stopped. Usage: strob PLAYLIST (see README.md).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/launcher/PlayerChoice.h"
#include "tools/launcher/PlayerProcess.h"
#include "tools/launcher/Playlist.h"
#include "tools/launcher/StreamResolver.h"

namespace {

// Exit codes of the launcher itself; any other code is the player's own. They follow the
// conventions of sysexits and of the shell, away from the small codes that players use.
constexpr int kExitUsage = 64;       // no playlist given
constexpr int kExitNoInput = 66;     // the playlist cannot be read or lists nothing
constexpr int kExitCannotRun = 126;  // the player was found but could not be started
constexpr int kExitNoPlayer = 127;   // no player found

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

std::string ConfigPath() {
  std::string path = Environment("STROB_CONFIG");
  if (!path.empty())
    return path;
  char buffer[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0)
    return {};
  path.assign(buffer, static_cast<std::size_t>(n));
  const std::size_t slash = path.rfind('/');
  return path.substr(0, slash + 1) + "strob.conf";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: strob PLAYLIST\n");
    return kExitUsage;
  }
  const std::string given =
      strob::PlaylistPathFromArguments(std::vector<std::string>(argv + 1, argv + argc));
  const std::string playlist = strob::AbsolutePath(given);
  const strob::TPlaylistCheck check = strob::CheckPlaylist(playlist);
  if (!check.Ok) {
    std::fprintf(stderr, "strob: cannot play the playlist \"%s\": %s\n", given.c_str(),
                 check.Error.c_str());
    return kExitNoInput;
  }

  strob::TPlayerSettings settings;
  settings.FromEnvironment = Environment("STROB_PLAYER");
  settings.ConfigPath = ConfigPath();
  settings.SearchPath = Environment("PATH");
  const strob::TPlayerChoice player = strob::ChoosePlayer(settings);
  if (!player.Ok) {
    std::fprintf(stderr, "strob: %s\n", player.Error.c_str());
    return kExitNoPlayer;
  }

  // The client's playlist names the receiver's playlist URL. Played at once after a zap, that
  // would give a stream the receiver cannot fill yet: the launcher waits for the stream itself.
  std::string target = playlist;
  bool audioOnly = false;
  if (strob::IsReceiverUrl(check.Entries.front())) {
    const strob::TResolution resolution = strob::ResolveStream(check.Entries.front());
    if (resolution.Resolved) {
      target = resolution.StreamUrl;
      audioOnly = resolution.AudioOnly;
    } else {
      std::fprintf(stderr, "strob: %s; the player gets the playlist as it is\n",
                   resolution.Problem.c_str());
    }
  }

  const strob::TRunResult run = strob::RunPlayer(strob::PlayerArguments(player, target, audioOnly));
  if (!run.Started) {
    std::fprintf(stderr, "strob: cannot start the player \"%s\": %s\n", player.Program.c_str(),
                 run.Error.c_str());
    return kExitCannotRun;
  }
  return run.ExitCode;
}
