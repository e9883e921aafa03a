#include "http/NetAntiFreeze.h"

#include "http/NetApplicationPump.h"
#include "http/NetWaitIndicator.h"
#include "http/NetExceptions.h"

namespace {

// Process-wide and touched only from the main thread (the connect thread never pumps).
TNetMessagePump* gPump = nullptr;
TNetAntiFreezeBase* gCurrent = nullptr;

// Every program that links the anti-freeze gets the framework's loop as its pump once its
// application initialises.
[[maybe_unused]] const bool gPumpRegistered = (RegisterNetApplicationPump(), true);

}  // namespace

void SetNetMessagePump(TNetMessagePump* pump) {
  gPump = pump;
}

TNetMessagePump* NetMessagePump() {
  return gPump;
}

TNetAntiFreezeBase::TNetAntiFreezeBase() : TComponent(nullptr) {
  gCurrent = this;
}

TNetAntiFreezeBase::~TNetAntiFreezeBase() {
  gCurrent = nullptr;
}

TNetAntiFreezeBase* TNetAntiFreezeBase::Current() {
  return gCurrent;
}

bool TNetAntiFreezeBase::ShouldUse() {
  return gCurrent != nullptr && gPump != nullptr && gPump->IsMainThread() && gCurrent->Active;
}

void TNetAntiFreezeBase::DoProcess(bool idle, bool override) {
  if (!ShouldUse())
    return;
  TNetWaitIndicator::Tick();
  if (idle || !gCurrent->OnlyWhenIdle || override)
    gCurrent->Process();
  // A handler that ran in Process may have taken the pump away.
  if (gPump != nullptr && gPump->Terminated())
    throw ENetRequestAbandoned(kTextRequestAbandoned);
}

void TNetAntiFreeze::Process() {
  if (gPump == nullptr)
    return;
  if (ApplicationHasPriority) {
    gPump->ProcessMessages();
  } else if (gPump->MessageWaiting()) {
    gPump->HandleMessage();
  }
}
