// Delivers a browser host's notifications on the user-interface thread's message loop. Any
// thread may Post; the function runs when the loop dispatches a message to a hidden window of
// this object, so an exception it throws leaves DispatchMessage like one of any window
// procedure, and no notification runs nested inside the call that caused it.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/WindowDefs.h"

class TBrowserEvents {
 public:
  TBrowserEvents();
  ~TBrowserEvents();
  TBrowserEvents(const TBrowserEvents&) = delete;
  TBrowserEvents& operator=(const TBrowserEvents&) = delete;

  // Thread-safe. Functions run in the order posted; after destruction nothing runs.
  void Post(std::function<void()> call);

 private:
  static LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void RunOne();

  struct TShared {
    std::mutex lock;
    HWND window = nullptr;
    std::deque<std::function<void()>> calls;
  };
  std::shared_ptr<TShared> fShared;
};
