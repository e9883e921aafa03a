// The shell's special folders and the temporary folder, as the port maps them.
//
// - Program Files (CSIDL_PROGRAM_FILES): $PROJECT1_PROGRAM_FILES when set, else "/opt".
// - Temporary folder: $TMPDIR when set, else the private per-user folder "/tmp/project1-<uid>"
//   (mode 0700, created when missing, used only when it is a real folder owned by the user with
//   no access for others; otherwise a fresh private folder "/tmp/project1-<uid>-XXXXXX" is made
//   for this process). Always returned with a trailing "/".
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/os/OsTypes.h"

constexpr int CSIDL_PROGRAM_FILES = 38;
constexpr int MAX_PATH = 260;
constexpr LONG S_OK = 0;
constexpr LONG E_FAIL = static_cast<LONG>(0x80004005);
constexpr LONG E_INVALIDARG = static_cast<LONG>(0x80070057);

// Copies the folder, without a trailing separator, into path (MAX_PATH bytes). Returns S_OK, or
// E_INVALIDARG for a folder the port does not provide (path is then empty).
LONG SHGetFolderPathA(void* owner, int folder, HANDLE token, DWORD flags, char* path);

// Copies the temporary folder into buffer when it fits (length + NUL <= bufferLength) and
// returns its length; when it does not fit, returns the size needed including the NUL and leaves
// the buffer alone. 0 when no temporary folder could be provided.
DWORD GetTempPathA(DWORD bufferLength, char* buffer);

namespace os {

std::string ProgramFilesFolder();
std::string TempFolder();

// The private folder for uid under base ("/tmp" normally): base + "/project1-<uid>/", created
// with mode 0700 when missing. An existing entry of that name is used only when it is a folder
// (not a link to one) owned by uid without group or other access; otherwise a new folder
// base + "/project1-<uid>-XXXXXX" is created. "" when neither works.
std::string PrivateTempFolder(const std::string& base, uid_t uid);

}  // namespace os
