// A message pump for the client's tests: it counts how often the client lets the message loop
// run, and a "timer" that it fires from there shows that the loop stays responsive.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "http/NetAntiFreeze.h"

class TFakePump : public TNetMessagePump {
 public:
  explicit TFakePump(std::chrono::milliseconds timerInterval = std::chrono::milliseconds(20))
      : fMainThread(std::this_thread::get_id()), fInterval(timerInterval) {
    SetNetMessagePump(this);
  }
  ~TFakePump() override { SetNetMessagePump(nullptr); }

  int ProcessCalls = 0;
  int HandledMessages = 0;
  int TimerTicks = 0;
  // Runs on every timer tick, nested inside whatever the client is waiting for.
  std::function<void(int tick)> OnTimer;

  void ProcessMessages() override {
    ++ProcessCalls;
    FireTimerWhenDue();
  }
  bool MessageWaiting() override { return Clock::now() - fLastTick >= fInterval; }
  void HandleMessage() override {
    ++HandledMessages;
    FireTimerWhenDue();
  }
  bool IsMainThread() override { return std::this_thread::get_id() == fMainThread; }
  // Set to say that the program's loop has been told to end.
  bool LoopEnded = false;
  bool Terminated() override { return LoopEnded; }

 private:
  using Clock = std::chrono::steady_clock;

  void FireTimerWhenDue() {
    if (Clock::now() - fLastTick < fInterval)
      return;
    fLastTick = Clock::now();
    ++TimerTicks;
    if (OnTimer)
      OnTimer(TimerTicks);
  }

  std::thread::id fMainThread;
  std::chrono::milliseconds fInterval;
  Clock::time_point fLastTick = Clock::now();
};
