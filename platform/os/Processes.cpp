#include "platform/os/Processes.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <variant>

#include "platform/os/AtomicFile.h"

namespace os {

namespace {

std::string_view BaseName(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The system sets the command name from the name of the file it executed, cut to 15 bytes.
bool MatchesCommand(std::string_view name, std::string_view command) {
  if (command.empty() || name.empty())
    return false;
  return command.size() >= 15 ? name.substr(0, command.size()) == command : name == command;
}

constexpr unsigned long kKernelThreadFlag = 0x00200000;  // PF_KTHREAD in the flags field

// What one /proc/PID/stat line tells.
struct TStatLine {
  std::string_view command;  // inside the line's buffer
  char state = 0;
  unsigned long parent = 0;
  unsigned long flags = 0;
  unsigned long threads = 0;
};

// Splits a stat line; false when it is cut short. The command name is in parentheses and may
// itself hold ")" or blanks, so the fields start after the last ")".
bool ParseStat(std::string_view line, TStatLine& out) {
  const std::size_t open = line.find('(');
  const std::size_t close = line.rfind(')');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open)
    return false;
  out.command = line.substr(open + 1, close - open - 1);
  // Fields from the state on, separated by blanks: 0 state, 1 parent, 6 flags, 17 threads.
  std::size_t pos = close + 1;
  for (int field = 0; field <= 17; ++field) {
    while (pos < line.size() && line[pos] == ' ')
      ++pos;
    if (pos >= line.size())
      return false;
    const std::size_t begin = pos;
    unsigned long value = 0;
    while (pos < line.size() && line[pos] != ' ') {
      if (line[pos] >= '0' && line[pos] <= '9')
        value = value * 10 + static_cast<unsigned long>(line[pos] - '0');
      ++pos;
    }
    switch (field) {
      case 0:
        out.state = line[begin];
        break;
      case 1:
        out.parent = value;
        break;
      case 6:
        out.flags = value;
        break;
      case 17:
        out.threads = value;
        break;
      default:
        break;
    }
  }
  return true;
}

// Reads a /proc file that the system produces in one piece (stat) with a single read.
ssize_t ReadSmallFile(int folder, const char* name, char* buffer, std::size_t size) {
  const int fd = openat(folder, name, O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return -1;
  ssize_t n;
  do {
    n = read(fd, buffer, size);
  } while (n < 0 && errno == EINTR);
  close(fd);
  return n;
}

// The executable field's name of the process whose /proc entry is pidName under folder
// (a descriptor of /proc), given its command name from the stat line.
std::string NameFor(int folder, const char* pidName, std::string_view command, bool kernelThread) {
  // A kernel thread has neither an executable nor arguments.
  if (kernelThread)
    return std::string(command);
  char path[64];
  std::snprintf(path, sizeof path, "%s/exe", pidName);
  char target[4096];
  const ssize_t n = readlinkat(folder, path, target, sizeof target);
  std::string_view exe;
  if (n > 0) {
    exe = std::string_view(target, static_cast<std::size_t>(n));
    // The executable of a process whose file was replaced or removed.
    constexpr std::string_view kDeleted = " (deleted)";
    if (exe.size() > kDeleted.size() && exe.ends_with(kDeleted))
      exe.remove_suffix(kDeleted.size());
    exe = BaseName(exe);
  }
  if (!exe.empty() && MatchesCommand(exe, command))
    return std::string(exe);
  // A script runs under its interpreter's executable; its own name is among the arguments.
  std::snprintf(path, sizeof path, "/proc/%s/cmdline", pidName);
  std::string cmdline;
  if (ReadWholeFile(path, cmdline)) {
    std::size_t start = 0;
    while (start < cmdline.size()) {
      std::size_t end = cmdline.find('\0', start);
      if (end == std::string::npos)
        end = cmdline.size();
      const std::string_view name = BaseName(std::string_view(cmdline).substr(start, end - start));
      if (MatchesCommand(name, command))
        return std::string(name);
      start = end + 1;
    }
  }
  return std::string(!exe.empty() ? exe : command);
}

// One entry of /proc; false when the process has gone or is a zombie.
bool ReadProcess(int folder, const char* pidName, TProcessInfo& info) {
  char path[64];
  std::snprintf(path, sizeof path, "%s/stat", pidName);
  char line[2048];
  const ssize_t n = ReadSmallFile(folder, path, line, sizeof line);
  TStatLine stat;
  if (n <= 0 || !ParseStat(std::string_view(line, static_cast<std::size_t>(n)), stat))
    return false;
  if (stat.state == 'Z')
    return false;  // Ended, waiting for its parent; nothing left to terminate.
  info.ParentPid = static_cast<DWORD>(stat.parent);
  info.Threads = static_cast<DWORD>(stat.threads);
  info.ExeName = NameFor(folder, pidName, stat.command, (stat.flags & kKernelThreadFlag) != 0);
  return !info.ExeName.empty();
}

// A descriptor of /proc, closed on scope exit.
struct TProcFolder {
  TProcFolder() : fd(open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
  ~TProcFolder() {
    if (fd >= 0)
      close(fd);
  }
  TProcFolder(const TProcFolder&) = delete;
  TProcFolder& operator=(const TProcFolder&) = delete;
  int fd;
};

}  // namespace

std::string ProcessExeName(DWORD pid) {
  const TProcFolder proc;
  if (proc.fd < 0)
    return {};
  char pidName[16];
  std::snprintf(pidName, sizeof pidName, "%u", static_cast<unsigned>(pid));
  char path[64];
  std::snprintf(path, sizeof path, "%s/stat", pidName);
  char line[2048];
  const ssize_t n = ReadSmallFile(proc.fd, path, line, sizeof line);
  TStatLine stat;
  if (n <= 0 || !ParseStat(std::string_view(line, static_cast<std::size_t>(n)), stat))
    return {};
  return NameFor(proc.fd, pidName, stat.command, (stat.flags & kKernelThreadFlag) != 0);
}

bool ProcessUserId(DWORD pid, unsigned& uid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%u/status", static_cast<unsigned>(pid));
  std::string status;
  if (!ReadWholeFile(path, status))
    return false;
  // "Uid:" then the real, effective, saved and file-system ids.
  const std::size_t line = status.find("\nUid:");
  if (line == std::string::npos)
    return false;
  const char* digits = status.c_str() + line + 5;
  char* end = nullptr;
  const unsigned long value = std::strtoul(digits, &end, 10);
  if (end == digits || value > 0xffffffffUL)
    return false;
  uid = static_cast<unsigned>(value);
  return true;
}

std::vector<TProcessInfo> ListProcesses() {
  std::vector<TProcessInfo> processes;
  const TProcFolder proc;
  if (proc.fd < 0)
    return processes;
  DIR* entries = fdopendir(dup(proc.fd));
  if (entries == nullptr)
    return processes;
  while (const dirent* entry = readdir(entries)) {
    char* end = nullptr;
    const unsigned long pid = std::strtoul(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0' || pid == 0 || pid > 0xffffffffUL)
      continue;
    TProcessInfo info;
    info.Pid = static_cast<DWORD>(pid);
    if (ReadProcess(proc.fd, entry->d_name, info))
      processes.push_back(std::move(info));
  }
  closedir(entries);
  std::sort(processes.begin(), processes.end(),
            [](const TProcessInfo& a, const TProcessInfo& b) { return a.Pid < b.Pid; });
  return processes;
}

}  // namespace os

namespace {

struct Snapshot {
  std::vector<os::TProcessInfo> processes;
  std::size_t next = 0;
};

struct Process {
  DWORD pid = 0;
  int pidFd = -1;  // -1 where the system has no process descriptors
};

using HandleObject = std::variant<Snapshot, Process>;

std::mutex gMutex;
std::map<std::uintptr_t, HandleObject> gHandles;
// Handle values are multiples of 4 starting high, so they never look like small integers.
std::uintptr_t gNextHandle = 0x1000;

HANDLE AddHandle(HandleObject object) {
  std::lock_guard lock(gMutex);
  const std::uintptr_t id = gNextHandle;
  gNextHandle += 4;
  gHandles.emplace(id, std::move(object));
  return reinterpret_cast<HANDLE>(id);
}

BOOL NextEntry(HANDLE snapshot, PROCESSENTRY32* entry, bool first) {
  if (entry == nullptr || entry->dwSize < sizeof(PROCESSENTRY32))
    return 0;
  std::lock_guard lock(gMutex);
  const auto it = gHandles.find(reinterpret_cast<std::uintptr_t>(snapshot));
  if (it == gHandles.end())
    return 0;
  auto* shot = std::get_if<Snapshot>(&it->second);
  if (shot == nullptr)
    return 0;
  if (first)
    shot->next = 0;
  if (shot->next >= shot->processes.size())
    return 0;
  const os::TProcessInfo& info = shot->processes[shot->next++];
  const DWORD size = entry->dwSize;
  std::memset(entry, 0, sizeof(PROCESSENTRY32));
  entry->dwSize = size;
  entry->th32ProcessID = info.Pid;
  entry->th32ParentProcessID = info.ParentPid;
  entry->cntThreads = info.Threads;
  const std::size_t n = std::min(info.ExeName.size(), sizeof entry->szExeFile - 1);
  std::memcpy(entry->szExeFile, info.ExeName.data(), n);
  return 1;
}

}  // namespace

HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD processId) {
  Snapshot shot;
  if ((flags & TH32CS_SNAPPROCESS) != 0) {
    if (access("/proc/self", F_OK) != 0)
      return INVALID_HANDLE_VALUE;
    shot.processes = os::ListProcesses();
  }
  return AddHandle(std::move(shot));
}

BOOL Process32First(HANDLE snapshot, PROCESSENTRY32* entry) {
  return NextEntry(snapshot, entry, true);
}
BOOL Process32Next(HANDLE snapshot, PROCESSENTRY32* entry) {
  return NextEntry(snapshot, entry, false);
}

HANDLE OpenProcess(DWORD desiredAccess, BOOL inheritHandle, DWORD processId) {
  if (processId == 0 || (desiredAccess & PROCESS_TERMINATE) == 0)
    return nullptr;
  Process process{processId, -1};
#ifdef SYS_pidfd_open
  const long fd = syscall(SYS_pidfd_open, static_cast<pid_t>(processId), 0U);
  if (fd >= 0) {
    process.pidFd = static_cast<int>(fd);
  } else if (errno == ESRCH) {
    return nullptr;
  }
#endif
  // The descriptor names the process; whether we may signal it is a separate question.
  if (kill(static_cast<pid_t>(processId), 0) != 0) {
    if (process.pidFd >= 0)
      close(process.pidFd);
    return nullptr;
  }
  return AddHandle(process);
}

BOOL TerminateProcess(HANDLE process, UINT exitCode) {
  Process target;
  {
    std::lock_guard lock(gMutex);
    const auto it = gHandles.find(reinterpret_cast<std::uintptr_t>(process));
    if (it == gHandles.end())
      return 0;
    const auto* p = std::get_if<Process>(&it->second);
    if (p == nullptr)
      return 0;
    target = *p;
  }
#ifdef SYS_pidfd_send_signal
  if (target.pidFd >= 0) {
    return syscall(SYS_pidfd_send_signal, target.pidFd, SIGKILL, nullptr, 0U) == 0 ? 1 : 0;
  }
#endif
  return kill(static_cast<pid_t>(target.pid), SIGKILL) == 0 ? 1 : 0;
}

BOOL CloseHandle(HANDLE handle) {
  HandleObject object;
  {
    std::lock_guard lock(gMutex);
    const auto it = gHandles.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == gHandles.end())
      return 0;
    object = std::move(it->second);
    gHandles.erase(it);
  }
  if (const auto* p = std::get_if<Process>(&object); p != nullptr && p->pidFd >= 0)
    close(p->pidFd);
  return 1;
}

void Sleep(DWORD milliseconds) {
  timespec remaining{static_cast<time_t>(milliseconds / 1000),
                     static_cast<long>(milliseconds % 1000) * 1000000L};
  while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
  }
}
