#include "platform/os/Shell.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/os/CommandLine.h"
#include "platform/os/Path.h"

extern char** environ;

#ifndef CLOSE_RANGE_CLOEXEC
#define CLOSE_RANGE_CLOEXEC (1U << 2)
#endif

namespace os {

namespace {

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsExecutableFile(const std::string& path) {
  return IsRegularFile(path) && access(path.c_str(), X_OK) == 0;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

bool EndsWithExe(const std::string& name) {
  if (name.size() < 4)
    return false;
  std::string tail = name.substr(name.size() - 4);
  for (char& c : tail)
    c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return tail == ".exe";
}

std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty())
    return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string FindOnce(const std::string& name, const std::string& directory, TSearchFor what) {
  const auto accept = [&](const std::string& path, bool executableOnly) {
    if (executableOnly || what == TSearchFor::kExecutable)
      return IsExecutableFile(path);
    return Exists(path);
  };
  if (name.find('/') != std::string::npos) {
    const std::string path = name.front() == '/' ? name : Join(directory, name);
    return accept(path, false) ? path : std::string();
  }
  if (!directory.empty() && accept(Join(directory, name), false))
    return Join(directory, name);
  const std::string programFolder = ExecutableFolder();
  if (!programFolder.empty() && accept(programFolder + name, false))
    return programFolder + name;
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "";
  std::size_t start = 0;
  while (start <= folders.size()) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos)
      end = folders.size();
    const std::string folder = folders.substr(start, end - start);
    if (!folder.empty() && accept(Join(folder, name), true))
      return Join(folder, name);
    start = end + 1;
  }
  return {};
}

// The two steps of a detached start run as vfork-style clones: they share our memory instead of
// copying it, and each suspends its parent until it has either executed or exited. So no page
// of a large program is ever copied, and when clone() returns in the caller the program is
// already running or its exec error is known. The calling thread is suspended all along and
// every other signal is blocked, so only raw system calls run in the steps: no lock, no heap,
// no signal handler of ours.
struct TStartRequest {
  const char* path = nullptr;
  int programFd = -1;            // when not -1, the open file that is executed (path: its name
                                 // under /proc, for kernels without execveat)
  char* const* argv = nullptr;
  const char* folder = nullptr;  // null: the inherited current folder
  int devNull = -1;
  int descriptorLimit = 0;       // one above the highest descriptor that may be open
  char* programStack = nullptr;  // top of the second step's stack
  int error = 0;                 // written by the steps, read after both have released us
};

// The kernel's signal action record (the C library's differs in layout).
struct TKernelSigaction {
  void (*handler)(int);
  unsigned long flags;
  void (*restorer)();
  unsigned long mask;
};

// Both steps run on stacks that the sanitizer does not track; they are kept free of its
// instrumentation.
#if defined(__clang__) || defined(__GNUC__)
#define P1_NO_SANITIZE_ADDRESS __attribute__((no_sanitize_address))
#else
#define P1_NO_SANITIZE_ADDRESS
#endif

// Second step: becomes the program.
P1_NO_SANITIZE_ADDRESS int ProgramStep(void* arg) {
  auto* request = static_cast<TStartRequest*>(arg);
  // Handlers of ours must never run here, and ignored signals are not passed on: every
  // signal goes back to its default before the caller's mask is lifted.
  const TKernelSigaction defaults{SIG_DFL, 0, nullptr, 0};
  for (int sig = 1; sig < NSIG; ++sig) {
    if (sig != SIGKILL && sig != SIGSTOP)
      syscall(SYS_rt_sigaction, sig, &defaults, nullptr, sizeof(unsigned long));
  }
  const sigset_t none{};
  syscall(SYS_rt_sigprocmask, SIG_SETMASK, &none, nullptr, sizeof(unsigned long));
  if (request->folder != nullptr && syscall(SYS_chdir, request->folder) != 0) {
    request->error = errno;
    syscall(SYS_exit, 127);
  }
  // Input from /dev/null, kept open across the exec (when our own input was closed, the
  // descriptor already is 0 and only loses its close-on-exec mark).
  if (request->devNull == STDIN_FILENO) {
    syscall(SYS_fcntl, STDIN_FILENO, F_SETFD, 0);
  } else {
    syscall(SYS_dup3, request->devNull, STDIN_FILENO, 0);
  }
  // No descriptor of ours leaks into the program: all are marked close-on-exec at once where
  // the kernel can, else one by one.
  long marked = -1;
#ifdef SYS_close_range
  marked = syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC);
#endif
  if (marked != 0) {
    for (int fd = 3; fd < request->descriptorLimit; ++fd)
      syscall(SYS_fcntl, fd, F_SETFD, FD_CLOEXEC);
  }
  if (request->programFd >= 0) {
    // The file stays readable in the program, so that an interpreter can read a script.
    syscall(SYS_fcntl, request->programFd, F_SETFD, 0);
    long result = -1;
#ifdef SYS_execveat
    result = syscall(SYS_execveat, request->programFd, "", request->argv, environ, AT_EMPTY_PATH);
#endif
    if (result != 0)
      syscall(SYS_execve, request->path, request->argv, environ);
  } else {
    syscall(SYS_execve, request->path, request->argv, environ);
  }
  request->error = errno;
  syscall(SYS_exit, 127);
  return 127;
}

// First step: a new session, then the program as its child; exiting at once leaves the
// program to be reparented (and reaped by the system, never by us).
P1_NO_SANITIZE_ADDRESS int SessionStep(void* arg) {
  auto* request = static_cast<TStartRequest*>(arg);
  syscall(SYS_setsid);
  const int program =
      clone(ProgramStep, request->programStack, CLONE_VM | CLONE_VFORK | SIGCHLD, request);
  if (program < 0)
    request->error = errno;
  syscall(SYS_exit, 0);
  return 0;
}

}  // namespace

std::string FindProgram(const std::string& name, const std::string& directory, TSearchFor what) {
  if (name.empty())
    return {};
  const std::string native = NativePath(name);
  const std::string nativeDirectory = NativePath(directory);
  std::string found = FindOnce(native, nativeDirectory, what);
  if (found.empty() && EndsWithExe(native) && native.size() > 4 &&
      native[native.size() - 5] != '/') {
    found = FindOnce(native.substr(0, native.size() - 4), nativeDirectory, what);
  }
  return found;
}

namespace {

// The highest descriptor number the one-by-one marking must reach: the larger of the limits
// (a descriptor opened before the soft limit was lowered stays open), bounded by what the
// kernel ever hands out.
int DescriptorLimit() {
  constexpr rlim_t kKernelMaximum = 1 << 20;
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
    return static_cast<int>(kKernelMaximum);
  const rlim_t highest = limit.rlim_max == RLIM_INFINITY ? kKernelMaximum : limit.rlim_max;
  return static_cast<int>(std::min(highest, kKernelMaximum));
}

int StartProgram(const std::string& path, int programFd, const std::vector<std::string>& args,
                 const std::string& workingDirectory) {
  // Everything the new process needs is prepared before the steps run.
  std::vector<char*> argv;
  for (const std::string& arg : args)
    argv.push_back(const_cast<char*>(arg.c_str()));
  if (argv.empty())
    argv.push_back(const_cast<char*>(path.c_str()));
  argv.push_back(nullptr);

  TStartRequest request;
  request.path = path.c_str();
  request.programFd = programFd;
  request.descriptorLimit = DescriptorLimit();
  request.argv = argv.data();
  request.folder = workingDirectory.empty() ? nullptr : workingDirectory.c_str();
  request.devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (request.devNull < 0)
    return errno;

  // One mapping holds both steps' stacks (they grow down from the top of their half).
  constexpr std::size_t kStepStack = 64 * 1024;
  void* stacks = mmap(nullptr, 2 * kStepStack, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (stacks == MAP_FAILED) {
    const int error = errno;
    close(request.devNull);
    return error;
  }
  char* const base = static_cast<char*>(stacks);
  request.programStack = base + 2 * kStepStack;

  // Every signal blocked, the C library's internal ones too (so the raw call).
  sigset_t all;
  sigset_t callerMask;
  std::memset(&all, 0xff, sizeof all);
  syscall(SYS_rt_sigprocmask, SIG_SETMASK, &all, &callerMask, sizeof(unsigned long));
  const int session =
      clone(SessionStep, base + kStepStack, CLONE_VM | CLONE_VFORK | SIGCHLD, &request);
  const int cloneError = errno;
  syscall(SYS_rt_sigprocmask, SIG_SETMASK, &callerMask, nullptr, sizeof(unsigned long));

  int error = 0;
  if (session < 0) {
    error = cloneError;
  } else {
    // The first step has released us by exiting; collect it so no zombie is left.
    while (waitpid(session, nullptr, 0) < 0 && errno == EINTR) {
    }
    error = request.error;
  }
  munmap(stacks, 2 * kStepStack);
  close(request.devNull);
  return error;
}

}  // namespace

int StartDetached(const std::string& path, const std::vector<std::string>& args,
                  const std::string& workingDirectory) {
  return StartProgram(path, -1, args, workingDirectory);
}

int StartDetachedFile(int fd, const std::vector<std::string>& args,
                      const std::string& workingDirectory) {
  if (fd < 0)
    return EBADF;
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  std::vector<std::string> named = args;
  if (named.empty())
    named.push_back(path);
  return StartProgram(path, fd, named, workingDirectory);
}

int ShellErrorFor(int error) {
  switch (error) {
    case 0:
      return kShellExecuteSuccess;
    case ENOENT:
      return SE_ERR_FNF;
    case ENOTDIR:
      return SE_ERR_PNF;
    case EACCES:
    case EPERM:
      return SE_ERR_ACCESSDENIED;
    case ENOEXEC:
    case ELIBBAD:
      return ERROR_BAD_FORMAT;
    default:
      return SE_ERR_OOM;
  }
}

}  // namespace os

namespace {

using os::ShellErrorFor;

HINSTANCE AsInstance(int value) {
  return reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(value));
}

// SE_ERR_PNF when the name has a folder part whose folder is missing, else SE_ERR_FNF.
int NotFoundError(const std::string& file, const std::string& directory) {
  const std::string native = os::NativePath(file);
  const std::string folder = os::FolderOf(native);
  if (folder.empty())
    return SE_ERR_FNF;
  std::string base = folder.front() == '/' || directory.empty()
                         ? folder
                         : os::NativePath(directory) + "/" + folder;
  struct stat st {};
  return stat(base.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? SE_ERR_FNF : SE_ERR_PNF;
}

}  // namespace

HINSTANCE ShellExecuteA(std::uintptr_t owner, const char* verb, const char* file,
                        const char* parameters, const char* directory, int showCommand) {
  if (file == nullptr || *file == '\0')
    return AsInstance(SE_ERR_FNF);
  const std::string action = verb != nullptr ? verb : "";
  if (!action.empty() && action != "open")
    return AsInstance(SE_ERR_NOASSOC);
  const std::string folder = directory != nullptr ? directory : "";
  const std::string found = os::FindProgram(file, folder, os::TSearchFor::kAnyFile);
  if (found.empty())
    return AsInstance(NotFoundError(file, folder));
  const std::string workingDirectory = os::NativePath(folder);

  if (os::IsExecutableFile(found)) {
    std::vector<std::string> args{found};
    for (std::string& arg : os::SplitCommandLine(parameters != nullptr ? parameters : "")) {
      args.push_back(std::move(arg));
    }
    return AsInstance(ShellErrorFor(os::StartDetached(found, args, workingDirectory)));
  }
  // A document or folder: the desktop's opener decides what shows it.
  const std::string opener = os::FindProgram("xdg-open", "", os::TSearchFor::kExecutable);
  if (opener.empty())
    return AsInstance(SE_ERR_NOASSOC);
  return AsInstance(ShellErrorFor(os::StartDetached(opener, {opener, found}, workingDirectory)));
}

UINT WinExec(const char* commandLine, UINT showCommand) {
  if (commandLine == nullptr)
    return 0;
  std::vector<std::string> args = os::SplitProgramCommandLine(commandLine);
  if (args.empty() || args[0].empty())
    return ERROR_FILE_NOT_FOUND;
  const std::string found = os::FindProgram(args[0], "", os::TSearchFor::kExecutable);
  if (found.empty()) {
    return NotFoundError(args[0], "") == SE_ERR_PNF ? ERROR_PATH_NOT_FOUND : ERROR_FILE_NOT_FOUND;
  }
  args[0] = found;
  switch (os::StartDetached(found, args, "")) {
    case 0:
      return kWinExecSuccess;
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case ENOEXEC:
    case EACCES:
    case ELIBBAD:
      return ERROR_BAD_FORMAT;
    default:
      return 0;
  }
}
