/*
 * Finds and ends the current user's own player processes by executable name, and starts the player
 * launcher through the shell. ExecutableNameMatches compares a process snapshot field, and its
 * file-name part, with the name, ignoring case. KillTask applies that comparison to each process
 * in a snapshot and terminates each match owned by the current real user. StartPlayer passes the
 * shell's result to the run's TLauncherNotice, whose fShown flag keeps every failure after the
 * first silent; LauncherNoticeText turns the result into a cause.
 */
#include "app/PlayerControl.h"

#include <unistd.h>

#include <cstring>
#include <string_view>

#include "framework/SysUtils.h"
#include "platform/os/Processes.h"
#include "platform/os/Shell.h"

namespace {

constexpr std::string_view kExeExtension = ".exe";

std::string_view FileNamePart(std::string_view field) {
  // The last of any of the three separators wins: "C:\bin/strob" gives "strob", and a field with
  // no separator is returned whole.
  const std::size_t separator = field.find_last_of("\\/:");
  return separator == std::string_view::npos ? field : field.substr(separator + 1);
}

// The strict comparison means a name of just ".exe" does not count as having the extension, so the
// name is never stripped down to an empty bare name.
bool EndsWithExe(std::string_view name) {
  return name.size() > kExeExtension.size() &&
         SameText(name.substr(name.size() - kExeExtension.size()), kExeExtension);
}

}  // namespace

bool ExecutableNameMatches(const std::string& exeField, const std::string& name) {
  const std::string_view field = exeField;
  const std::string_view fileName = FileNamePart(field);
  // Both forms are tried, so the field "/usr/bin/strob" matches the name "strob" through its
  // file-name part, and the field "strob" matches it as a whole.
  if (SameText(fileName, name) || SameText(field, name))
    return true;
  if (!EndsWithExe(name))
    return false;
  // For example, the name "Strob.exe" gives the bare name "Strob", which then matches the field
  // "strob" regardless of case.
  const std::string_view bare =
      std::string_view(name).substr(0, name.size() - kExeExtension.size());
  return SameText(fileName, bare) || SameText(field, bare);
}

void KillTask(const std::string& name) {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE)
    return;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof(PROCESSENTRY32);
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
    // The field ends at its first NUL and holds at most 260 bytes.
    const std::string field(entry.szExeFile, strnlen(entry.szExeFile, sizeof entry.szExeFile));
    if (!ExecutableNameMatches(field, name))
      continue;
    const HANDLE process = OpenProcess(PROCESS_TERMINATE, 0, entry.th32ProcessID);
    if (process == nullptr)
      continue;
    // Only the caller's own programs. The owner is read once the process is held open: where the
    // kill goes through a process descriptor, the id cannot meanwhile have passed to another
    // user's process.
    unsigned owner = 0;
    // When the owner cannot be read, the process is left running.
    if (os::ProcessUserId(entry.th32ProcessID, owner) && owner == getuid())
      TerminateProcess(process, 0);
    // The handle is closed whether or not the process was terminated.
    CloseHandle(process);
  }
  CloseHandle(snapshot);
}

int StartPlayer(std::uintptr_t owner, const std::string& playlistPath) {
  const int result = ShellExecuteResult(ShellExecuteA(
      owner, nullptr, kPlayerLaunchName, playlistPath.c_str(), nullptr, SW_SHOWNORMAL));
  LauncherNotice().AfterStart(result);
  return result;
}

void TLauncherNotice::AfterStart(int shellResult) {
  // Results above 32 mean success. For example, 42 returns here at once, while 2 reaches the
  // message unless a message was already shown.
  if (shellResult > 32 || fShown)
    return;
  // The flag is set before fShow runs, so a start made while the message box is open returns at
  // the check above instead of showing a second box.
  fShown = true;
  fShow(LauncherNoticeText(shellResult));
}

std::string LauncherNoticeText(int shellResult) {
  std::string cause;
  switch (shellResult) {
    case SE_ERR_FNF:
    case SE_ERR_PNF:
      cause = "it is neither beside Project1 nor on PATH";
      break;
    case SE_ERR_ACCESSDENIED:
      cause = "it may not be executed";
      break;
    // Every other result, including 0, is shown by its number.
    default:
      cause = "the system refused to start it (error " + std::to_string(shellResult) + ")";
      break;
  }
  return "The player launcher \"strob\" could not be started: " + cause +
         ". Channels play only through it, so zapping shows no picture.\n\n"
         "Install the program with scripts/install, which puts strob beside it, and a player: "
         "sudo apt-get install mpv (or vlc).";
}
