#include "tools/launcher/PlayerChoice.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace strob {

namespace {

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos)
    return {};
  const std::size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

std::string LowerBaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  return name;
}

TPlayerChoice Chosen(const std::string& setting, const std::string& searchPath,
                     const std::string& chosenBy) {
  TPlayerChoice choice;
  choice.ChosenBy = chosenBy;
  choice.Program = FindProgram(setting, searchPath);
  if (choice.Program.empty()) {
    choice.Error =
        "the player \"" + setting + "\" named by " + chosenBy + " is not an executable program";
    return choice;
  }
  choice.Kind = KindOf(choice.Program);
  choice.Ok = true;
  return choice;
}

}  // namespace

std::optional<std::string> ConfigValue(const std::string& text, const std::string& key) {
  std::istringstream lines(text);
  std::string line;
  std::optional<std::string> value;
  while (std::getline(lines, line)) {
    line = Trimmed(line);
    if (line.empty() || line[0] == '#')
      continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos)
      continue;
    if (Trimmed(line.substr(0, equals)) == key)
      value = Trimmed(line.substr(equals + 1));
  }
  return value;  // the last assignment wins, as in most configuration files
}

std::string FindProgram(const std::string& name, const std::string& searchPath) {
  if (name.empty())
    return {};
  if (name.find('/') != std::string::npos)
    return IsExecutableFile(name) ? name : std::string();
  std::size_t start = 0;
  while (start <= searchPath.size()) {
    std::size_t end = searchPath.find(':', start);
    if (end == std::string::npos)
      end = searchPath.size();
    // An empty PATH element means the current folder; a launcher should not run what happens
    // to lie there, so such elements are skipped.
    const std::string folder = searchPath.substr(start, end - start);
    if (!folder.empty()) {
      const std::string candidate = folder + (folder.back() == '/' ? "" : "/") + name;
      if (IsExecutableFile(candidate))
        return candidate;
    }
    start = end + 1;
  }
  return {};
}

TPlayerKind KindOf(const std::string& program) {
  const std::string name = LowerBaseName(program);
  if (name == "mpv")
    return TPlayerKind::Mpv;
  if (name == "vlc" || name == "cvlc" || name == "nvlc" || name == "qvlc")
    return TPlayerKind::Vlc;
  return TPlayerKind::Other;
}

TPlayerChoice ChoosePlayer(const TPlayerSettings& settings) {
  if (!settings.FromEnvironment.empty()) {
    return Chosen(settings.FromEnvironment, settings.SearchPath, "STROB_PLAYER");
  }
  if (!settings.ConfigPath.empty()) {
    std::ifstream file(settings.ConfigPath);
    if (file) {
      std::stringstream text;
      text << file.rdbuf();
      const std::optional<std::string> player = ConfigValue(text.str(), "player");
      if (player && !player->empty()) {
        return Chosen(*player, settings.SearchPath, settings.ConfigPath);
      }
    }
  }
  for (const char* name : {"mpv", "vlc", "cvlc"}) {
    const std::string program = FindProgram(name, settings.SearchPath);
    if (!program.empty()) {
      TPlayerChoice choice;
      choice.Ok = true;
      choice.Program = program;
      choice.Kind = KindOf(program);
      choice.ChosenBy = "PATH";
      return choice;
    }
  }
  TPlayerChoice none;
  none.Error =
      "no player found: install mpv or VLC, or name a player in STROB_PLAYER or in the "
      "configuration file (" +
      (settings.ConfigPath.empty() ? std::string("strob.conf") : settings.ConfigPath) + ")";
  return none;
}

std::vector<std::string> PlayerArguments(const TPlayerChoice& player, const std::string& target,
                                         bool audioOnly) {
  std::vector<std::string> arguments{player.Program};
  switch (player.Kind) {
    case TPlayerKind::Mpv:
      // A window at once, so the user sees the player while the stream connects; no terminal
      // control, since the launcher runs without one; no web-video helper for a plain stream.
      // A playlist goes in as a file to open, which keeps mpv's checks on what a playlist may
      // refer to; "--" ends the options.
      arguments.insert(arguments.end(),
                       {"--no-terminal", "--force-window=immediate", "--ytdl=no"});
      if (audioOnly)
        arguments.push_back("--no-video");
      arguments.insert(arguments.end(), {"--", target});
      break;
    case TPlayerKind::Vlc:
      // The target is an absolute path or an "http://" URL, so it cannot be taken for an option.
      arguments.push_back("--no-video-title-show");
      if (audioOnly)
        arguments.push_back("--no-video");
      arguments.push_back(target);
      break;
    case TPlayerKind::Other:
      arguments.push_back(target);
      break;
  }
  return arguments;
}

}  // namespace strob
