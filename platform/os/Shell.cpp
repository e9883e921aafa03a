#include "platform/os/Shell.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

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

int WriteErrno(int fd, int error) {
  // Only async-signal-safe calls may run between fork and exec.
  const ssize_t n = write(fd, &error, sizeof error);
  return n == sizeof error ? 0 : -1;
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

int StartDetached(const std::string& path, const std::vector<std::string>& args,
                  const std::string& workingDirectory) {
  // Everything the new process needs is prepared before fork().
  std::vector<char*> argv;
  for (const std::string& arg : args)
    argv.push_back(const_cast<char*>(arg.c_str()));
  if (argv.empty())
    argv.push_back(const_cast<char*>(path.c_str()));
  argv.push_back(nullptr);
  const char* folder = workingDirectory.empty() ? nullptr : workingDirectory.c_str();

  const int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (devNull < 0)
    return errno;
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    const int error = errno;
    close(devNull);
    return error;
  }

  const pid_t child = fork();
  if (child < 0) {
    const int error = errno;
    close(devNull);
    close(report[0]);
    close(report[1]);
    return error;
  }
  if (child == 0) {
    close(report[0]);
    setsid();
    const pid_t grandchild = fork();
    if (grandchild < 0) {
      WriteErrno(report[1], errno);
      _exit(1);
    }
    if (grandchild > 0)
      _exit(0);  // Orphans the program, which the system then reaps.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig)
      sigaction(sig, &defaults, nullptr);
    if (folder != nullptr && chdir(folder) != 0) {
      WriteErrno(report[1], errno);
      _exit(127);
    }
    dup2(devNull, STDIN_FILENO);
    // No descriptor of ours leaks into the program; the report pipe closes on exec.
#ifdef SYS_close_range
    syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC);
#endif
    execve(path.c_str(), argv.data(), environ);
    WriteErrno(report[1], errno);
    _exit(127);
  }

  close(report[1]);
  close(devNull);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // The pipe reaches end of file when exec succeeded; otherwise it carries the errno value.
  int error = 0;
  ssize_t n;
  do {
    n = read(report[0], &error, sizeof error);
  } while (n < 0 && errno == EINTR);
  close(report[0]);
  return n == sizeof error ? error : 0;
}

}  // namespace os

namespace {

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
