// Runs the player as the launcher's child and ties its life to the launcher's.
//
// The player runs in a process group of its own and receives SIGKILL as soon as the launcher
// dies, for whatever reason: the client stops playback by killing the launcher (found by its
// executable name) with SIGKILL, which cannot be caught, so the kernel's parent-death signal is
// what carries the stop to the player. SIGTERM, SIGINT and SIGHUP sent to the launcher are
// passed on to the player's group; a player that has not ended kTermGraceMs after that is
// killed.
#pragma once

#include <string>
#include <vector>

namespace strob {

constexpr int kTermGraceMs = 3000;

struct TRunResult {
  bool Started = false;
  std::string Error;  // why the player could not be started, when not Started
  int ExitCode = 0;   // the player's exit code, or 128 + the signal that ended it
};

// Starts arguments[0] with the arguments (no shell; the environment is passed on) and waits
// until it ends. Must be called from a single-threaded process.
TRunResult RunPlayer(const std::vector<std::string>& arguments);

}  // namespace strob
