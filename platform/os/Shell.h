// Starting programs and opening files: ShellExecuteA and WinExec as the port provides them.
//
// Search: a name with a folder part (after os::NativePath) is taken as it stands, relative to
// the given directory or else the current one. A bare name is looked for in the given directory
// (ShellExecuteA only), then in the running program's folder, then in the folders of $PATH
// (there only executable files count; empty $PATH entries are skipped, the current folder is
// never searched implicitly). A name ending in ".exe" (any case) that is found nowhere is looked
// for again without ".exe".
//
// Start: an executable file is started directly, never through a shell, with the parameters
// split as os::SplitCommandLine splits them. The process is detached: it runs in a session of
// its own, is reparented away from us (no zombie is left) and has /dev/null as its input. Opening
// ("open" or no verb) a file that is not executable hands it to "xdg-open".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/os/OsTypes.h"

// ShellExecuteA results; success is any value above 32.
constexpr int SE_ERR_OOM = 0;
constexpr int SE_ERR_FNF = 2;
constexpr int SE_ERR_PNF = 3;
constexpr int SE_ERR_ACCESSDENIED = 5;
constexpr int SE_ERR_NOASSOC = 31;
constexpr int kShellExecuteSuccess = 42;
// WinExec's success value (any value above 31 means success).
constexpr UINT kWinExecSuccess = 33;

// owner is the owner window's handle value; no window is ever shown here, so it is unused.
// showCommand is accepted and has no effect on the started program.
HINSTANCE ShellExecuteA(std::uintptr_t owner, const char* verb, const char* file,
                        const char* parameters, const char* directory, int showCommand);
// Runs a command line whose first word names an executable (searched in the running program's
// folder, then on $PATH, with the ".exe" rule). Returns kWinExecSuccess, or 0 (out of resources),
// ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND or ERROR_BAD_FORMAT.
UINT WinExec(const char* commandLine, UINT showCommand);

// The result value of ShellExecuteA as an integer.
inline int ShellExecuteResult(HINSTANCE result) {
  return static_cast<int>(reinterpret_cast<std::intptr_t>(result));
}

namespace os {

enum class TSearchFor { kAnyFile, kExecutable };

// The file that name resolves to by the search above ("" when none). directory may be empty.
std::string FindProgram(const std::string& name, const std::string& directory, TSearchFor what);

// Starts path with args (args[0] is the program's own name) detached as described above, in
// workingDirectory when it is not empty. Returns 0 once the new program is running, or the
// errno value of the failure (ENOEXEC for a file the system cannot run).
int StartDetached(const std::string& path, const std::vector<std::string>& args,
                  const std::string& workingDirectory);
// The same for the program in the open file fd: exactly that file runs, whatever its name now
// leads to. The file must be open for reading and not for writing; it stays open (read-only) in
// the program, so that an interpreter can read a script.
int StartDetachedFile(int fd, const std::vector<std::string>& args,
                      const std::string& workingDirectory);

// The ShellExecuteA result for the errno value of a start (0: success).
int ShellErrorFor(int error);

}  // namespace os
