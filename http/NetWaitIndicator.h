// The sign of waiting. While the client blocks the main thread on a request and the anti-freeze
// keeps the program responsive, nothing else would show that the program waits: once a request
// has waited longer than kBusyDelay, the busy cursor shows over the program's windows until the
// last waiting request ends, however it ends.
#pragma once

#include <chrono>

class TNetWaitIndicator {
 public:
  static constexpr std::chrono::milliseconds kBusyDelay{500};

  // One request waits from construction to destruction. Requests made where the anti-freeze
  // does not pump (another thread, no anti-freeze) leave the cursor alone.
  TNetWaitIndicator();
  ~TNetWaitIndicator();
  TNetWaitIndicator(const TNetWaitIndicator&) = delete;
  TNetWaitIndicator& operator=(const TNetWaitIndicator&) = delete;

  // Called at every point where the anti-freeze may pump: shows the busy cursor when the
  // outermost waiting request has waited long enough.
  static void Tick();

 private:
  bool fCounted = false;
};
