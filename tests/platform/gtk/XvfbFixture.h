// Starts a private X server (Xvfb) on a free display number for the process and points DISPLAY
// at it; stops it at exit. GTK can be initialised once per process, so one server serves all
// tests of a process. The screen is 1024 x 768 unless given ("2048x1536x24": a screen for a scale
// of 2 whose logical size is the same).
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

extern char** environ;

class TXvfb {
 public:
  explicit TXvfb(const std::string& screen = "1024x768x24") {
    for (int n = 71; n < 200; ++n) {
      const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
      const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
      struct stat st;
      if (::stat(lock.c_str(), &st) == 0 || ::stat(socket.c_str(), &st) == 0)
        continue;
      const std::string display = ":" + std::to_string(n);
      const char* argv[] = {"Xvfb",      display.c_str(), "-screen",  "0",    screen.c_str(),
                            "-nolisten", "tcp",           "-noreset", nullptr};
      if (::posix_spawnp(&fPid, "Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        return;
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (std::chrono::steady_clock::now() < deadline) {
        // The socket may be another server's that took the number just before ours: the
        // display is ours once the lock names our server.
        if (::stat(socket.c_str(), &st) == 0 && LockOwner(lock) == fPid) {
          ::setenv("DISPLAY", display.c_str(), 1);
          fDisplay = display;
          return;
        }
        int status = 0;
        if (::waitpid(fPid, &status, WNOHANG) == fPid) {
          fPid = 0;  // lost the race for this number: try the next
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      if (!fDisplay.empty())
        return;
    }
  }
  ~TXvfb() {
    if (fPid > 0) {
      ::kill(fPid, SIGTERM);
      ::waitpid(fPid, nullptr, 0);
    }
  }
  bool Running() const { return !fDisplay.empty(); }
  const std::string& Display() const { return fDisplay; }

 private:
  // The process that holds a display's lock file (its number, as text); 0 when unreadable.
  static pid_t LockOwner(const std::string& lock) {
    std::ifstream in(lock);
    long pid = 0;
    return in >> pid ? static_cast<pid_t>(pid) : 0;
  }

  pid_t fPid = 0;
  std::string fDisplay;
};
