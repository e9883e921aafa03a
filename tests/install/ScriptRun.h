// Runs a program of the install (a script or the installed program) as a child with an
// environment of the test's choosing, and collects what it printed.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

struct TScriptResult {
  int status = -1;     // exit status; -1 when it did not exit normally
  std::string output;  // standard output and standard error, interleaved
};

// The environment of a child: exactly these variables.
using TEnvironment = std::map<std::string, std::string>;

// Runs args[0] (a path) with args and env, waits for it and returns its status and output.
TScriptResult RunScript(const std::vector<std::string>& args, const TEnvironment& env);

// Starts args[0] in a process group of its own with output to /dev/null; returns its pid.
pid_t StartProgram(const std::vector<std::string>& args, const TEnvironment& env);
// Kills the process group that StartProgram made and reaps its leader.
void StopProgram(pid_t pid);
