// Which installed player plays the playlist, and with which arguments.
//
// The player is chosen, first match wins:
//   1. the environment variable STROB_PLAYER;
//   2. the key "player" of the configuration file: the file named by STROB_CONFIG, else
//      "strob.conf" beside the launcher's executable ("key = value" lines, "#" comments);
//   3. the first of mpv, vlc, cvlc found on PATH.
// A setting is a program name, searched on PATH, or a path containing "/". The program's file
// name tells how to call it: mpv and the VLC family get their own options, any other program
// gets the playlist path as its only argument.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace strob {

enum class TPlayerKind { Mpv, Vlc, Other };

struct TPlayerSettings {
  std::string FromEnvironment;  // STROB_PLAYER, empty when unset
  std::string ConfigPath;       // the configuration file to read, empty for none
  std::string SearchPath;       // the PATH to search program names on
};

struct TPlayerChoice {
  bool Ok = false;
  std::string Error;    // why no player can be used, when not Ok
  std::string Program;  // the executable to run
  TPlayerKind Kind = TPlayerKind::Other;
  std::string ChosenBy;  // "STROB_PLAYER", the configuration file's path, or "PATH"
};

// The value of key in a configuration file's text; nullopt when the key is absent.
std::optional<std::string> ConfigValue(const std::string& text, const std::string& key);

// The executable that name means: name itself when it contains "/", else the first executable
// regular file of that name in the folders of searchPath. Empty when there is none.
std::string FindProgram(const std::string& name, const std::string& searchPath);

TPlayerKind KindOf(const std::string& program);

TPlayerChoice ChoosePlayer(const TPlayerSettings& settings);

// The argument vector (program first) that plays `target`: an absolute playlist path or a
// stream URL. With `audioOnly` the player is asked for no video (mpv and the VLC family).
std::vector<std::string> PlayerArguments(const TPlayerChoice& player, const std::string& target,
                                         bool audioOnly = false);

}  // namespace strob
