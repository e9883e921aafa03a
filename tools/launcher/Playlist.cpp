/*
 * Reads a playlist file within a size bound and splits its text into entries; the path helpers
 * turn the launcher's arguments into an absolute path before that path is checked.
 */
#include "tools/launcher/Playlist.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace strob {

namespace {

// Strips blanks, tabs and CR at both ends: "  a\r" gives first 2, last 2 and "a"; a line of only
// blanks gives "".
std::string Trimmed(const std::string& line) {
  const std::size_t first = line.find_first_not_of(" \t\r");
  if (first == std::string::npos)
    return {};
  const std::size_t last = line.find_last_not_of(" \t\r");
  return line.substr(first, last - first + 1);
}

}  // namespace

TPlaylistCheck CheckPlaylist(const std::string& path) {
  TPlaylistCheck check;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    check.Error = std::strerror(errno);
    return check;
  }
  // fstat on the open descriptor checks the same file that is then read.
  struct stat info {};
  std::string text;
  if (::fstat(fd, &info) != 0) {
    check.Error = std::strerror(errno);
  } else if (!S_ISREG(info.st_mode)) {
    check.Error = "not a regular file";
  } else if (static_cast<std::size_t>(info.st_size) > kMaxPlaylistBytes) {
    check.Error = "larger than " + std::to_string(kMaxPlaylistBytes) + " bytes";
  } else {
    char buffer[4096];
    ssize_t got;
    // The loop also stops when the next chunk would pass the limit, so a file that grew after
    // fstat is caught: got is then still positive.
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0 &&
           text.size() + static_cast<std::size_t>(got) <= kMaxPlaylistBytes) {
      text.append(buffer, static_cast<std::size_t>(got));
    }
    if (got < 0)
      check.Error = std::strerror(errno);
    if (got > 0)
      check.Error = "larger than " + std::to_string(kMaxPlaylistBytes) + " bytes";
  }
  ::close(fd);
  if (!check.Error.empty())
    return check;

  check.Entries = PlaylistEntries(text);
  if (check.Entries.empty()) {
    check.Error = "it lists nothing to play";
    return check;
  }
  check.Ok = true;
  return check;
}

std::vector<std::string> PlaylistEntries(const std::string& text) {
  std::vector<std::string> entries;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos)
      end = text.size();
    const std::string line = Trimmed(text.substr(start, end - start));
    if (!line.empty() && line[0] != '#')
      entries.push_back(line);
    start = end + 1;
  }
  return entries;
}

// ["My", "Music.m3u"] gives "My Music.m3u"; several blanks in a row in the path come back as one.
std::string PlaylistPathFromArguments(const std::vector<std::string>& arguments) {
  std::string path;
  for (const std::string& argument : arguments) {
    if (!path.empty())
      path += ' ';
    path += argument;
  }
  return path;
}

std::string AbsolutePath(const std::string& path) {
  if (path.empty() || path[0] == '/')
    return path;
  std::string folder;
  // If getcwd fails, the "./" prefix still keeps a leading "-" from starting the path; "-a.m3u" in
  // /home/u gives "/home/u/-a.m3u".
  if (char* cwd = ::getcwd(nullptr, 0)) {
    folder = cwd;
    std::free(cwd);
  }
  if (folder.empty())
    return "./" + path;
  if (folder.back() != '/')
    folder += '/';
  return folder + path;
}

}  // namespace strob
