/*
 * Starts children with posix_spawn: standard input from /dev/null, standard output and error on
 * one descriptor, and an environment built only from the given map. RunScript reads the shared
 * pipe until end of file, then reaps the child. StartProgram gives the child its own process group
 * so StopProgram can kill it and any descendants at once.
 */
#include "tests/install/ScriptRun.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace {

// pointers aim into the strings' own buffers and end with the null entry the spawn call needs, so
// the TArgv must outlive the spawn.
struct TArgv {
  std::vector<std::string> strings;
  std::vector<char*> pointers;
  explicit TArgv(std::vector<std::string> items) : strings(std::move(items)) {
    for (std::string& s : strings)
      pointers.push_back(s.data());
    pointers.push_back(nullptr);
  }
};

TArgv EnvironmentOf(const TEnvironment& env) {
  std::vector<std::string> items;
  for (const auto& [name, value] : env)
    items.push_back(name + "=" + value);
  return TArgv(std::move(items));
}

pid_t Spawn(const std::vector<std::string>& args, const TEnvironment& env, int outputFd,
            bool ownGroup) {
  TArgv argv(args);
  TArgv envp = EnvironmentOf(env);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, outputFd, STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (ownGroup) {
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
  }
  pid_t pid = -1;
  // posix_spawn does no PATH search, so args[0] must be a path.
  if (posix_spawn(&pid, args[0].c_str(), &actions, &attributes, argv.pointers.data(),
                  envp.pointers.data()) != 0)
    pid = -1;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

}  // namespace

TScriptResult RunScript(const std::vector<std::string>& args, const TEnvironment& env) {
  TScriptResult result;
  int pipeFds[2];
  // Close-on-exec keeps the pipe's original ends out of the child; it writes only through the dup2
  // copies, and closing the write end here lets read see end of file once every writer exits.
  if (pipe2(pipeFds, O_CLOEXEC) != 0)
    return result;
  const pid_t pid = Spawn(args, env, pipeFds[1], false);
  close(pipeFds[1]);
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n > 0) {
      result.output.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  close(pipeFds[0]);
  if (pid < 0) {
    result.output += "cannot start " + args[0];
    return result;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by a signal leaves status at -1.
  if (WIFEXITED(status))
    result.status = WEXITSTATUS(status);
  return result;
}

pid_t StartProgram(const std::vector<std::string>& args, const TEnvironment& env) {
  const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
  const pid_t pid = Spawn(args, env, devNull, true);
  close(devNull);
  return pid;
}

void StopProgram(pid_t pid) {
  if (pid <= 0)
    return;
  // A negative pid targets the whole group, whose id equals the child's pid because setpgroup 0
  // made it the leader.
  kill(-pid, SIGKILL);
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}
