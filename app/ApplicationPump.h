// The anti-freeze's way into the program's message loop: pending messages are handled by the
// application object, so a handler that runs nested inside a waiting request is dispatched, and
// its exceptions reported, exactly as from the loop itself.
#pragma once

#include <thread>

#include "http/NetAntiFreeze.h"

class TApplicationPump : public TNetMessagePump {
 public:
  // Installs itself as the client's pump; the constructing thread is the main thread.
  TApplicationPump();
  ~TApplicationPump() override;
  TApplicationPump(const TApplicationPump&) = delete;
  TApplicationPump& operator=(const TApplicationPump&) = delete;

  void ProcessMessages() override;
  bool MessageWaiting() override;
  void HandleMessage() override;
  bool IsMainThread() override;

 private:
  std::thread::id fMainThread;
};
