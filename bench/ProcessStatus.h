// Reading the own process's memory figures for the benchmarks' counters.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

// A "Key:" line of /proc/self/status (for example "VmRSS:" or "VmHWM:") in KiB; -1 when the
// line is missing.
inline long ProcStatusKiB(const char* key) {
  std::ifstream status("/proc/self/status");
  const std::string prefix = key;
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(prefix, 0) == 0)
      return std::atol(line.c_str() + prefix.size());
  }
  return -1;
}
