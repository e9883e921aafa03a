/*
 * Connects the HTTP client's anti-freeze to the application object. Construction installs the
 * pump, and the pump forwards message work to Application whenever one exists. Main-thread checks
 * compare the calling thread with the constructing thread.
 */
#include "app/ApplicationMessagePump.h"

#include "framework/Forms.h"

TApplicationMessagePump::TApplicationMessagePump() : fMainThread(std::this_thread::get_id()) {
  SetNetMessagePump(this);
}

TApplicationMessagePump::~TApplicationMessagePump() {
  // Uninstalls only while this pump is still the installed one, so a pump installed later is left
  // in place.
  if (NetMessagePump() == this)
    SetNetMessagePump(nullptr);
}

void TApplicationMessagePump::ProcessMessages() {
  if (Application)
    Application->ProcessMessages();
}

bool TApplicationMessagePump::MessageWaiting() {
  MSG msg;
  return PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE) != 0;
}

void TApplicationMessagePump::HandleMessage() {
  // Only a waiting message is handled: the client must not block here.
  if (Application && MessageWaiting())
    Application->HandleMessage();
}

bool TApplicationMessagePump::IsMainThread() {
  return std::this_thread::get_id() == fMainThread;
}
