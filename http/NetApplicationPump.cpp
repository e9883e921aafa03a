#include "http/NetApplicationPump.h"

#include <memory>
#include <thread>

#include "framework/Forms.h"
#include "http/NetAntiFreeze.h"

namespace {

// Pumps the application's loop. The thread that installs it (the one that initialises the
// application) is the main thread; the connect thread never pumps.
class TApplicationPump : public TNetMessagePump {
 public:
  explicit TApplicationPump(TApplication& application)
      : fApplication(application), fMainThread(std::this_thread::get_id()) {}

  void ProcessMessages() override { fApplication.ProcessMessages(); }
  bool MessageWaiting() override {
    MSG msg;
    return PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE) != FALSE;
  }
  // The application's HandleMessage waits when nothing is queued; the contract here is to
  // handle one waiting message, so it is only called with one waiting.
  void HandleMessage() override {
    if (MessageWaiting())
      fApplication.HandleMessage();
  }
  bool IsMainThread() override { return std::this_thread::get_id() == fMainThread; }
  bool Terminated() override { return fApplication.Terminated(); }

 private:
  TApplication& fApplication;
  std::thread::id fMainThread;
};

std::unique_ptr<TApplicationPump> gPump;
TNetMessagePump* gPrevious = nullptr;

}  // namespace

void InstallNetApplicationPump(TApplication& application) {
  UninstallNetApplicationPump();
  gPrevious = NetMessagePump();
  gPump = std::make_unique<TApplicationPump>(application);
  SetNetMessagePump(gPump.get());
}

void UninstallNetApplicationPump() {
  if (!gPump)
    return;
  // Only the pump this unit installed is taken away; one installed over it stays.
  if (NetMessagePump() == gPump.get())
    SetNetMessagePump(gPrevious);
  gPump.reset();
  gPrevious = nullptr;
}

void RegisterNetApplicationPump() {
  RegisterApplicationExtension(
      {"net-message-pump", &InstallNetApplicationPump, &UninstallNetApplicationPump});
}
