// The anti-freeze: keeps the program's message loop running while the client blocks the main
// thread on the network. The message loop itself belongs to the framework, which installs a
// `TNetMessagePump`; without one the client never pumps.
#pragma once

#include "framework/Classes.h"

class TNetMessagePump {
 public:
  virtual ~TNetMessagePump() = default;
  // Handles every message that is waiting, then returns.
  virtual void ProcessMessages() = 0;
  // True when a message is waiting (it is not removed).
  virtual bool MessageWaiting() = 0;
  // Handles exactly one waiting message.
  virtual void HandleMessage() = 0;
  // True on the thread that runs the message loop.
  virtual bool IsMainThread() = 0;
  // True once the message loop has been told to end (the program is closing): a request that
  // waits is then given up.
  virtual bool Terminated() { return false; }
};

// Installs the pump (nullptr removes it). Not owned.
void SetNetMessagePump(TNetMessagePump* pump);
TNetMessagePump* NetMessagePump();

class TNetAntiFreezeBase : public TComponent {
 public:
  // Each new anti-freeze becomes the program's current one; destroying any clears it.
  TNetAntiFreezeBase();
  ~TNetAntiFreezeBase() override;
  TNetAntiFreezeBase(const TNetAntiFreezeBase&) = delete;
  TNetAntiFreezeBase& operator=(const TNetAntiFreezeBase&) = delete;

  bool Active = true;
  bool ApplicationHasPriority = true;
  // Longest wait in milliseconds between two message-processing points while the client waits.
  int IdleTimeOut = 250;
  bool OnlyWhenIdle = true;

  virtual void Process() = 0;

  static TNetAntiFreezeBase* Current();
  // A current anti-freeze exists, it is active, and the caller runs on the main thread.
  static bool ShouldUse();
  // Runs the current anti-freeze's Process when it applies and (idle, or not OnlyWhenIdle, or
  // override). When it applies and the message loop has been told to end, raises
  // ENetRequestAbandoned: the client calls it only from its waits, and nothing waits for their
  // results any more.
  static void DoProcess(bool idle = true, bool override = false);
};

class TNetAntiFreeze : public TNetAntiFreezeBase {
  P1_DECLARE_CLASS()

 public:
  // With ApplicationHasPriority every pending message is processed, otherwise at most one.
  void Process() override;
};
