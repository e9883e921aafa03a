#include "app/SystemFolders.h"

#include "platform/os/Folders.h"

std::string GetProgramFilesFolder() {
  char path[MAX_PATH] = {};
  if (SHGetFolderPathA(nullptr, CSIDL_PROGRAM_FILES, nullptr, 0, path) != S_OK)
    return "";
  return path;
}

std::string GetTempFolder() {
  char buffer[MAX_PATH] = {};
  const DWORD length = GetTempPathA(MAX_PATH, buffer);
  // A result of MAX_PATH or more is the size the folder would need: it did not fit.
  if (length == 0 || length >= MAX_PATH)
    return "";
  return std::string(buffer, length);
}
