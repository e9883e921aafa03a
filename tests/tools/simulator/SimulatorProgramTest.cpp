// Runs the dreambox-sim program as scripts do: reads its port line, talks to it, stops it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/tools/simulator/RawClient.h"

namespace {

// Pid of a spawned program and the read ends of its stdout and stderr pipes; WaitExit closes both.
struct TChild {
  pid_t Pid = -1;
  int Stdout = -1;
  int Stderr = -1;
};

// Runs the program at DREAMBOX_SIM_PATH with `args` in a child whose stdout and stderr go into
// pipes. The close-on-exec pipes leave the program only the descriptors dup2 puts on 1 and 2. The
// parent closes its write ends, so reads see end of file once the program exits. A failed execv
// exits with 127.
TChild Spawn(const std::vector<std::string>& args) {
  int out[2], err[2];
  EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
  EXPECT_EQ(::pipe2(err, O_CLOEXEC), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    std::vector<char*> argv;
    std::string program = DREAMBOX_SIM_PATH;
    argv.push_back(program.data());
    // execv takes non-const char pointers, so the arguments are copied to get writable buffers.
    std::vector<std::string> copies = args;
    for (auto& arg : copies) {
      argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  return {pid, out[0], err[0]};
}

// Reads one byte at a time so nothing past the newline is taken from the pipe. It returns the line
// without the newline, or what it has so far on end of file, on an error, or when timeoutMs passes
// with no byte.
std::string ReadLine(int fd, int timeoutMs) {
  std::string line;
  char c;
  pollfd pfd{fd, POLLIN, 0};
  while (::poll(&pfd, 1, timeoutMs) > 0 && ::read(fd, &c, 1) == 1 && c != '\n') {
    line.push_back(c);
  }
  return line;
}

std::string ReadAll(int fd) {
  std::string text;
  char chunk[4096];
  ssize_t got;
  while ((got = ::read(fd, chunk, sizeof chunk)) > 0) {
    text.append(chunk, static_cast<size_t>(got));
  }
  return text;
}

int WaitExit(const TChild& child) {
  int status = 0;
  ::waitpid(child.Pid, &status, 0);
  ::close(child.Stdout);
  ::close(child.Stderr);
  // A normal exit gives its code, and a death by signal gives 128 plus the signal number; the
  // clean stop tested below must give 0.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(SimulatorProgramTest, PrintsItsPortsServesAndStopsCleanlyOnSignals) {
  char folder[] = "/tmp/simulator-program-XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const std::string passwordFile = std::string(folder) + "/password";
  std::ofstream(passwordFile) << "t0p\n";
  for (const int signal : {SIGTERM, SIGINT}) {
    const TChild child = Spawn({"--password-file", passwordFile, "--no-download"});
    const std::string line = ReadLine(child.Stdout, 10000);
    // download starts at 1 so the check below proves the program printed 0 under --no-download.
    unsigned web = 0, stream = 0, download = 1;
    ASSERT_EQ(std::sscanf(line.c_str(), "dreambox-sim web=%u stream=%u download=%u", &web, &stream,
                          &download),
              3)
        << line;
    EXPECT_NE(web, 0u);
    EXPECT_NE(stream, 0u);
    EXPECT_EQ(download, 0u);
    // root:t0p
    const std::string answer =
        simtest::Get(static_cast<uint16_t>(web), "/channels/getcurrent", "cm9vdDp0MHA=");
    EXPECT_EQ(simtest::BodyOf(answer), "Das Erste");
    ::kill(child.Pid, signal);
    EXPECT_EQ(WaitExit(child), 0) << "signal " << signal;
  }
  ::unlink(passwordFile.c_str());
  ::rmdir(folder);
}

TEST(SimulatorProgramTest, BadInputExitsWithAReason) {
  struct TCase {
    std::vector<std::string> Args;
    int Status;
    const char* Message;
  };
  const TCase cases[] = {
      {{"--channels", "/nonexistent/channels.txt"}, 1, "cannot read channel list"},
      {{"--bind", "not-an-address"}, 1, "not an IPv4 address"},
      {{"--port", "70000"}, 2, "bad value for --port"},
      {{"--download-mode", "gzip"}, 2, "unknown download mode"},
      {{"--frobnicate"}, 2, "unknown option --frobnicate"},
  };
  for (const auto& c : cases) {
    const TChild child = Spawn(c.Args);
    // Stderr is read to end of file, which comes when the child exits, before waiting for it.
    const std::string errors = ReadAll(child.Stderr);
    EXPECT_EQ(WaitExit(child), c.Status) << c.Args[0];
    EXPECT_NE(errors.find(c.Message), std::string::npos) << errors;
  }
}

}  // namespace
