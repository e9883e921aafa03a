/*
 * Starts the player with fork and execve, then waits for it with SIGCHLD and the forwarded signals
 * blocked, collecting them with sigwaitinfo instead of handlers. A close-on-exec pipe tells the
 * parent whether execve failed: the parent reads end of file on success and the child's errno
 * otherwise. Forwarded signals go to the player's whole process group, and the first one arms a
 * kTermGraceMs deadline after which the group gets SIGKILL. The old signal mask is restored on
 * every return.
 */
#include "tools/launcher/PlayerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

// The player inherits the launcher's environment through execve.
extern char** environ;

namespace strob {

namespace {

constexpr int kForwarded[] = {SIGTERM, SIGINT, SIGHUP};

// Maps a waitpid status to a shell-style code: exit 3 gives 3, death by SIGKILL (9) gives 137, and
// any other status gives 1.
int StatusCode(int status) {
  if (WIFEXITED(status))
    return WEXITSTATUS(status);
  if (WIFSIGNALED(status))
    return 128 + WTERMSIG(status);
  return 1;
}

// In the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void ExecPlayer(char* const* argv, pid_t launcher, const sigset_t& oldMask,
                             int errorPipe) {
  ::setpgid(0, 0);
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The launcher may have died before the parent-death signal was armed.
  if (::getppid() != launcher)
    ::_exit(127);
  ::sigprocmask(SIG_SETMASK, &oldMask, nullptr);
  ::execve(argv[0], argv, environ);
  // Reached only when execve failed; errno is saved before write can change it, and the parent
  // reads exactly these bytes.
  const int error = errno;
  ssize_t ignored = ::write(errorPipe, &error, sizeof error);
  (void)ignored;
  ::_exit(127);
}

}  // namespace

TRunResult RunPlayer(const std::vector<std::string>& arguments) {
  TRunResult result;
  std::vector<char*> argv;
  for (const std::string& argument : arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  // A launcher started with SIGCHLD ignored would have its child reaped behind its back.
  ::signal(SIGCHLD, SIG_DFL);
  // These are blocked before fork so that a signal or the child's exit arriving before the wait
  // loop stays pending instead of being lost or taking its default action; the child restores the
  // old mask before execve.
  sigset_t waited, oldMask;
  sigemptyset(&waited);
  sigaddset(&waited, SIGCHLD);
  for (int sig : kForwarded)
    sigaddset(&waited, sig);
  ::sigprocmask(SIG_BLOCK, &waited, &oldMask);

  int errorPipe[2];
  if (::pipe2(errorPipe, O_CLOEXEC) != 0) {
    result.Error = std::strerror(errno);
    ::sigprocmask(SIG_SETMASK, &oldMask, nullptr);
    return result;
  }
  const pid_t launcher = ::getpid();
  const pid_t child = ::fork();
  if (child < 0) {
    result.Error = std::strerror(errno);
    ::close(errorPipe[0]);
    ::close(errorPipe[1]);
    ::sigprocmask(SIG_SETMASK, &oldMask, nullptr);
    return result;
  }
  if (child == 0) {
    ::close(errorPipe[0]);
    ExecPlayer(argv.data(), launcher, oldMask, errorPipe[1]);
  }
  // Also set here, so that the group exists before any signal is forwarded to it.
  ::setpgid(child, child);
  ::close(errorPipe[1]);
  // A read of 0 bytes means the pipe closed because execve succeeded or the child ended without
  // writing.
  int execError = 0;
  ssize_t got;
  do {
    got = ::read(errorPipe[0], &execError, sizeof execError);
  } while (got < 0 && errno == EINTR);
  ::close(errorPipe[0]);
  // The failed child is reaped before returning so that it does not stay a zombie.
  if (got == static_cast<ssize_t>(sizeof execError)) {
    ::waitpid(child, nullptr, 0);
    result.Error = std::strerror(execError);
    ::sigprocmask(SIG_SETMASK, &oldMask, nullptr);
    return result;
  }
  result.Started = true;

  bool stopping = false;
  timespec deadline{};
  for (;;) {
    int status = 0;
    // Polled before each wait so that an exit whose SIGCHLD was already consumed, or merged with
    // another, is not missed.
    const pid_t ended = ::waitpid(child, &status, WNOHANG);
    if (ended == child) {
      result.ExitCode = StatusCode(status);
      break;
    }
    siginfo_t info{};
    int sig;
    if (stopping) {
      timespec now{};
      ::clock_gettime(CLOCK_MONOTONIC, &now);
      // Example: deadline 10.2 s and now 9.9 s give 1e9 + (-0.7e9) = 300000000 ns, passed on as
      // {0, 300000000}.
      long long leftNs =
          (deadline.tv_sec - now.tv_sec) * 1000000000LL + (deadline.tv_nsec - now.tv_nsec);
      if (leftNs <= 0) {
        ::kill(-child, SIGKILL);
        stopping = false;  // SIGKILL cannot be refused; wait for the child without a deadline
        continue;
      }
      const timespec left{static_cast<time_t>(leftNs / 1000000000LL),
                          static_cast<long>(leftNs % 1000000000LL)};
      sig = ::sigtimedwait(&waited, &info, &left);
    } else {
      sig = ::sigwaitinfo(&waited, &info);
    }
    // An interrupted or timed-out wait, and SIGCHLD, only lead back to the waitpid check.
    if (sig < 0 || sig == SIGCHLD)
      continue;
    ::kill(-child, sig);
    // Later signals are still forwarded, but they do not move the deadline that the first one set.
    if (!stopping) {
      stopping = true;
      ::clock_gettime(CLOCK_MONOTONIC, &deadline);
      // With kTermGraceMs at 3000 this adds 3 s and 0 ns; the carry below applies only when the
      // grace has a part below a second.
      deadline.tv_sec += kTermGraceMs / 1000;
      deadline.tv_nsec += (kTermGraceMs % 1000) * 1000000L;
      if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
      }
    }
  }
  ::sigprocmask(SIG_SETMASK, &oldMask, nullptr);
  return result;
}

}  // namespace strob
