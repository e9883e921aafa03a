#include "platform/os/Folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace os {

std::string ProgramFilesFolder() {
  const char* folder = std::getenv("PROJECT1_PROGRAM_FILES");
  std::string result = folder != nullptr && *folder != '\0' ? folder : "/opt";
  while (result.size() > 1 && result.back() == '/')
    result.pop_back();
  return result;
}

namespace {

bool IsPrivateFolder(const std::string& path, uid_t uid) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid &&
         (st.st_mode & 077) == 0;
}

}  // namespace

std::string PrivateTempFolder(const std::string& base, uid_t uid) {
  const std::string folder = base + "/project1-" + std::to_string(uid);
  if (mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) {
    // mkdir honours the umask, which only takes bits away; the check below sees the result.
    if (IsPrivateFolder(folder, uid))
      return folder + "/";
  }
  // Someone else holds the name (or it is not private): use a fresh folder of our own instead.
  std::string pattern = folder + "-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr)
    return {};
  return std::string(name.data()) + "/";
}

std::string TempFolder() {
  if (const char* tmp = std::getenv("TMPDIR"); tmp != nullptr && *tmp != '\0') {
    std::string folder = tmp;
    if (folder.back() != '/')
      folder += '/';
    return folder;
  }
  // Kept for the run, so that a fallback folder stays the same, and checked again on every call:
  // a folder removed meanwhile (by a cleaner of /tmp) is made anew.
  static std::mutex mutex;
  static std::string privateFolder;
  std::lock_guard lock(mutex);
  const uid_t uid = getuid();
  if (privateFolder.empty() ||
      !IsPrivateFolder(privateFolder.substr(0, privateFolder.size() - 1), uid)) {
    privateFolder = PrivateTempFolder("/tmp", uid);
  }
  return privateFolder;
}

}  // namespace os

LONG SHGetFolderPathA(void* owner, int folder, HANDLE token, DWORD flags, char* path) {
  if (path == nullptr)
    return E_INVALIDARG;
  path[0] = '\0';
  if ((folder & 0xFF) != CSIDL_PROGRAM_FILES)
    return E_INVALIDARG;
  const std::string result = os::ProgramFilesFolder();
  if (result.size() >= static_cast<std::size_t>(MAX_PATH))
    return E_FAIL;
  std::memcpy(path, result.c_str(), result.size() + 1);
  return S_OK;
}

DWORD GetTempPathA(DWORD bufferLength, char* buffer) {
  const std::string folder = os::TempFolder();
  if (folder.empty())
    return 0;
  if (buffer == nullptr || folder.size() + 1 > bufferLength) {
    return static_cast<DWORD>(folder.size() + 1);
  }
  std::memcpy(buffer, folder.c_str(), folder.size() + 1);
  return static_cast<DWORD>(folder.size());
}
