/*
 * Maps classic names to native ones by rewriting the string alone; only ExecutablePath consults
 * the system, by reading the /proc/self/exe link.
 */
#include "platform/os/Path.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <vector>

namespace os {

bool IsPathSeparator(char c) {
  return c == '/' || c == '\\';
}

std::string DriveRoot() {
  const char* root = std::getenv("PROJECT1_DRIVE_ROOT");
  std::string folder = root != nullptr ? root : "";
  while (!folder.empty() && folder.back() == '/')
    folder.pop_back();
  return folder;
}

std::string NativePath(const std::string& name) {
  std::string rest = name;
  std::string prefix;
  // A drive is recognised only by a letter and a colon in the first two places. With DriveRoot()
  // empty, "c:\a" becomes "/a".
  if (rest.size() >= 2 && std::isalpha(static_cast<unsigned char>(rest[0])) && rest[1] == ':') {
    // "c:" and "c:\" both mean the root of the drive; there is no per-drive current folder.
    prefix = DriveRoot() + "/";
    rest.erase(0, 2);
    while (!rest.empty() && IsPathSeparator(rest.front()))
      rest.erase(0, 1);
  }
  for (char& c : rest) {
    if (c == '\\')
      c = '/';
  }
  return prefix + rest;
}

std::string ExecutablePath() {
  std::vector<char> buffer(4096);
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0)
      return {};
    // readlink adds no terminator and cuts long targets, so a result that fills the whole buffer
    // may be cut; the buffer then doubles and the read repeats.
    if (static_cast<std::size_t>(n) < buffer.size())
      return std::string(buffer.data(), n);
    buffer.resize(buffer.size() * 2);
  }
}

std::string ExecutableFolder() {
  return FolderOf(ExecutablePath());
}

std::string FolderOf(const std::string& name) {
  for (std::size_t i = name.size(); i > 0; --i) {
    if (IsPathSeparator(name[i - 1]))
      return name.substr(0, i);
  }
  return {};
}

std::string FileNameOf(const std::string& name) {
  return name.substr(FolderOf(name).size());
}

}  // namespace os
