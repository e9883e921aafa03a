// A fixture for framework tests: a fresh headless screen and a fresh application per test, and
// helpers that drive the application's own loop.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "framework/Forms.h"
#include "platform/HeadlessScreen.h"
#include "platform/NonClient.h"

// Kept apart from the framework's headers (the window manager has its own timer record).
void ResetWindowManager();
std::vector<HWND> AllTopLevels();

class FrameworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWindowManager();
    fApp = new TApplication(nullptr);
  }
  void TearDown() override {
    delete fApp;
    ResetWindowManager();
  }

  THeadlessScreen& Screen() { return *HeadlessScreen(); }
  // Handles everything pending through the application's loop.
  void Pump() { fApp->ProcessMessages(); }
  // Pumps until the condition holds; false when it did not within the limit.
  bool PumpUntil(const std::function<bool()>& done, int limitMs = 3000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (std::chrono::steady_clock::now() < end) {
      Pump();
      if (done())
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }
  // Screen point of a client point of a control.
  static TPoint OnScreen(TControl& c, int x, int y) { return c.ClientToScreen({x, y}); }
  // Screen centre of a form's close box.
  static TPoint CloseBox(TWinControl& form) {
    TRect wr;
    GetWindowRect(form.Handle(), &wr);
    const TFrameLayout l = ComputeFrameLayout(
        static_cast<DWORD>(GetWindowLong(form.Handle(), GWL_STYLE)),
        static_cast<DWORD>(GetWindowLong(form.Handle(), GWL_EXSTYLE)), wr.Width(), wr.Height());
    return {wr.Left + (l.close.Left + l.close.Right) / 2,
            wr.Top + (l.close.Top + l.close.Bottom) / 2};
  }
  // The visible top-level windows of a class.
  static std::vector<HWND> TopLevelsOfClass(const std::string& cls) {
    std::vector<HWND> out;
    for (HWND h : AllTopLevels()) {
      if (GetClassNameOf(h) == cls && IsWindowVisible(h))
        out.push_back(h);
    }
    return out;
  }
  static std::vector<std::string> ChildTexts(HWND parent) {
    std::vector<std::string> out;
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
      out.push_back(GetWindowTextOf(c));
    return out;
  }

  TApplication* fApp = nullptr;
};
