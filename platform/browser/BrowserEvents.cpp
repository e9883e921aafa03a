/*
 * Posted functions are queued under a shared lock, and one run message is posted to a hidden
 * window for each. Each dispatched message pops the front function and runs it. This object's
 * pointer rides on the window as a property, so the static procedure can find it. The destructor
 * empties the queue and the window under the lock, so later Posts do nothing.
 */
#include "platform/browser/BrowserEvents.h"

#include "platform/Assert.h"
#include "platform/Window.h"

namespace {

constexpr char kClassName[] = "P1BrowserEvents";
constexpr char kOwnerProp[] = "P1BrowserEvents.owner";
constexpr UINT kRunMessage = WM_APP + 0x3B0;

}  // namespace

LRESULT TBrowserEvents::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kRunMessage) {
    if (auto* self = static_cast<TBrowserEvents*>(GetProp(hwnd, kOwnerProp)))
      self->RunOne();
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

TBrowserEvents::TBrowserEvents() : fShared(std::make_shared<TShared>()) {
  WNDCLASS existing;
  // The class is registered once per process; later instances reuse it.
  if (!GetClassInfo(nullptr, kClassName, &existing)) {
    WNDCLASS wc;
    wc.lpfnWndProc = &TBrowserEvents::WindowProc;
    wc.lpszClassName = kClassName;
    RegisterClass(wc);
  }
  // A hidden pop-up: never shown, so no presenter ever sees it.
  HWND window =
      CreateWindowEx(0, kClassName, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  P1_ASSERT(window != nullptr, "the browser's event window could not be created");
  SetProp(window, kOwnerProp, this);
  std::lock_guard lock(fShared->lock);
  fShared->window = window;
}

TBrowserEvents::~TBrowserEvents() {
  HWND window;
  {
    std::lock_guard lock(fShared->lock);
    window = fShared->window;
    fShared->window = nullptr;
    fShared->calls.clear();
  }
  if (IsWindow(window)) {
    RemoveProp(window, kOwnerProp);
    DestroyWindow(window);
  }
}

void TBrowserEvents::Post(std::function<void()> call) {
  std::lock_guard lock(fShared->lock);
  if (!fShared->window)
    return;
  fShared->calls.push_back(std::move(call));
  PostMessage(fShared->window, kRunMessage, 0, 0);
}

void TBrowserEvents::RunOne() {
  std::function<void()> call;
  {
    std::lock_guard lock(fShared->lock);
    if (fShared->calls.empty())
      return;
    call = std::move(fShared->calls.front());
    fShared->calls.pop_front();
  }
  // The function runs outside the lock, so it may Post again without deadlocking.
  call();
}
