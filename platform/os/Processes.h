// Process snapshot and termination, and Sleep, as the port provides them.
//
// The snapshot walks /proc. An entry's executable field holds the file name (no folder) of the
// program the process runs: the name of its executable, except that for a script run by an
// interpreter it is the script's name (the name the system gave the process); when the
// executable cannot be read (another user's process, a kernel thread) it is the process's
// command name. Names are cut to 259 bytes so that they end in a NUL within the 260-byte field.
//
// TerminateProcess sends SIGKILL through a descriptor of the opened process, so a process id
// reused after OpenProcess can never be hit; the exit code cannot be chosen and is ignored.
#pragma once

#include <string>
#include <vector>

#include "platform/os/OsTypes.h"

constexpr DWORD TH32CS_SNAPPROCESS = 0x00000002;
constexpr DWORD PROCESS_TERMINATE = 0x0001;

// The 8-bit process entry with the layout of the 32-bit platform (296 bytes).
struct PROCESSENTRY32 {
  DWORD dwSize;
  DWORD cntUsage;
  DWORD th32ProcessID;
  DWORD th32DefaultHeapID;
  DWORD th32ModuleID;
  DWORD cntThreads;
  DWORD th32ParentProcessID;
  LONG pcPriClassBase;
  DWORD dwFlags;
  char szExeFile[260];
};
static_assert(sizeof(PROCESSENTRY32) == 296, "the entry size callers set in dwSize");

// A snapshot of the running processes (flags must include TH32CS_SNAPPROCESS; processId is
// ignored for processes). INVALID_HANDLE_VALUE when /proc cannot be read.
HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD processId);
// Fill entry (whose dwSize must be at least sizeof(PROCESSENTRY32)) with the first or next
// process; 0 at the end of the snapshot or on a bad handle or size.
BOOL Process32First(HANDLE snapshot, PROCESSENTRY32* entry);
BOOL Process32Next(HANDLE snapshot, PROCESSENTRY32* entry);

// Opens a process for termination; null when it does not exist or we may not signal it.
HANDLE OpenProcess(DWORD desiredAccess, BOOL inheritHandle, DWORD processId);
// Ends the process with SIGKILL; nonzero when the signal was delivered.
BOOL TerminateProcess(HANDLE process, UINT exitCode);
// Closes a snapshot or process handle; 0 for an unknown handle.
BOOL CloseHandle(HANDLE handle);

// Blocks the calling thread for at least milliseconds, without processing any messages.
void Sleep(DWORD milliseconds);

namespace os {

struct TProcessInfo {
  DWORD Pid = 0;
  DWORD ParentPid = 0;
  DWORD Threads = 0;
  std::string ExeName;
};

// All processes visible in /proc, in ascending id order.
std::vector<TProcessInfo> ListProcesses();
// The executable field's name for one process as described above ("" when it has gone).
std::string ProcessExeName(DWORD pid);
// The real user id of a process; false when it has gone or its status cannot be read.
bool ProcessUserId(DWORD pid, unsigned& uid);

}  // namespace os
