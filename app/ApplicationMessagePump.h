// The message pump through which the HTTP client's anti-freeze keeps the application's loop
// running while a request blocks the main thread.
#pragma once

#include <thread>

#include "http/NetAntiFreeze.h"

class TApplicationMessagePump : public TNetMessagePump {
 public:
  // The calling thread is the one that runs the message loop. Installs itself as the client's
  // pump; destroying it removes it.
  TApplicationMessagePump();
  ~TApplicationMessagePump() override;
  TApplicationMessagePump(const TApplicationMessagePump&) = delete;
  TApplicationMessagePump& operator=(const TApplicationMessagePump&) = delete;

  void ProcessMessages() override;
  bool MessageWaiting() override;
  void HandleMessage() override;
  bool IsMainThread() override;

 private:
  std::thread::id fMainThread;
};
