#include "platform/os/Processes.h"

#include <dirent.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <variant>

#include "platform/os/AtomicFile.h"

namespace os {

namespace {

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ReadLink(const std::string& path) {
  char buffer[4096];
  const ssize_t n = readlink(path.c_str(), buffer, sizeof buffer);
  if (n <= 0)
    return {};
  std::string target(buffer, static_cast<std::size_t>(n));
  // The executable of a process whose file was replaced or removed.
  constexpr std::string_view kDeleted = " (deleted)";
  if (target.size() > kDeleted.size() && target.ends_with(kDeleted)) {
    target.resize(target.size() - kDeleted.size());
  }
  return target;
}

// The system sets the command name from the name of the file it executed, cut to 15 bytes.
bool MatchesCommand(const std::string& name, const std::string& command) {
  if (command.empty() || name.empty())
    return false;
  return command.size() >= 15 ? name.compare(0, command.size(), command) == 0 : name == command;
}

}  // namespace

std::string ProcessExeName(DWORD pid) {
  const std::string dir = "/proc/" + std::to_string(pid);
  std::string command;
  if (!ReadWholeFile(dir + "/comm", command))
    return {};
  if (!command.empty() && command.back() == '\n')
    command.pop_back();
  const std::string exe = BaseName(ReadLink(dir + "/exe"));
  if (!exe.empty() && MatchesCommand(exe, command))
    return exe;
  // A script runs under its interpreter's executable; its own name is among the arguments.
  std::string cmdline;
  if (ReadWholeFile(dir + "/cmdline", cmdline)) {
    std::size_t start = 0;
    while (start < cmdline.size()) {
      std::size_t end = cmdline.find('\0', start);
      if (end == std::string::npos)
        end = cmdline.size();
      const std::string name = BaseName(cmdline.substr(start, end - start));
      if (MatchesCommand(name, command))
        return name;
      start = end + 1;
    }
  }
  return !exe.empty() ? exe : command;
}

std::vector<TProcessInfo> ListProcesses() {
  std::vector<TProcessInfo> processes;
  DIR* proc = opendir("/proc");
  if (proc == nullptr)
    return processes;
  while (const dirent* entry = readdir(proc)) {
    char* end = nullptr;
    const unsigned long pid = std::strtoul(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0' || pid == 0)
      continue;
    TProcessInfo info;
    info.Pid = static_cast<DWORD>(pid);
    std::string stat;
    if (!ReadWholeFile("/proc/" + std::string(entry->d_name) + "/stat", stat))
      continue;
    // Fields after the command name, which is in parentheses and may itself hold ")".
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos)
      continue;
    // Fields from the state on, separated by blanks: 0 state, 1 parent, 17 thread count.
    std::vector<std::string> fields;
    std::size_t pos = close + 1;
    while (pos < stat.size() && fields.size() < 18) {
      while (pos < stat.size() && stat[pos] == ' ')
        ++pos;
      const std::size_t end = std::min(stat.find(' ', pos), stat.size());
      if (end > pos)
        fields.push_back(stat.substr(pos, end - pos));
      pos = end;
    }
    if (fields.size() < 18 || fields[0].empty())
      continue;
    const char state = fields[0][0];
    const long parent = std::strtol(fields[1].c_str(), nullptr, 10);
    const long threads = std::strtol(fields[17].c_str(), nullptr, 10);
    if (state == 'Z')
      continue;  // Ended, waiting for its parent; nothing left to terminate.
    info.ParentPid = static_cast<DWORD>(parent);
    info.Threads = static_cast<DWORD>(threads);
    info.ExeName = ProcessExeName(info.Pid);
    if (info.ExeName.empty())
      continue;
    processes.push_back(std::move(info));
  }
  closedir(proc);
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
