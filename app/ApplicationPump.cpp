/*
 * Lets the HTTP client's anti-freeze run the application's message loop while a request waits. The
 * pump is installed on construction and removed on destruction if it is still current; the
 * constructing thread counts as the main thread.
 */
#include "app/ApplicationPump.h"

#include "framework/Forms.h"
#include "platform/Window.h"

TApplicationPump::TApplicationPump() : fMainThread(std::this_thread::get_id()) {
  SetNetMessagePump(this);
}

TApplicationPump::~TApplicationPump() {
  if (NetMessagePump() == this)
    SetNetMessagePump(nullptr);
}

void TApplicationPump::ProcessMessages() {
  if (Application)
    Application->ProcessMessages();
}

bool TApplicationPump::MessageWaiting() {
  MSG msg;
  // PM_NOREMOVE only peeks, so the message stays queued for Application->HandleMessage to take.
  return PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
}

void TApplicationPump::HandleMessage() {
  // Only called with a message waiting, so this never blocks in the idle wait.
  if (Application && MessageWaiting())
    Application->HandleMessage();
}

bool TApplicationPump::IsMainThread() {
  return std::this_thread::get_id() == fMainThread;
}
