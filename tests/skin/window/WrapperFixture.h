// A shown form on the headless screen under the program's own skin (Greenline, from the packed
// container the build makes), with helpers to pump messages, wait for conditions and read the
// screen, for the tests of the window wrappers and the control adapter.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "platform/HeadlessScreen.h"
#include "platform/WindowManager.h"
#include "skin/store/TskSkinManager.h"
#include "skin/store/TskStoredSkins.h"

namespace wrappertest {

inline std::vector<std::uint8_t> InternalContainer() {
  std::ifstream in(PROJECT1_INTERNAL_SKIN, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void Pump() {
  THeadlessScreen::ProcessPending();
}

// Pumps until the condition holds or the limit passes.
inline bool PumpUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    Pump();
    if (condition())
      return true;
    if (std::chrono::steady_clock::now() > end)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// The average of a screen rectangle's channels (0..255), to tell a dark skin from the light
// classic look.
inline int Brightness(const TRect& screenRect) {
  long long sum = 0, count = 0;
  for (int y = screenRect.Top; y < screenRect.Bottom; ++y) {
    for (int x = screenRect.Left; x < screenRect.Right; ++x) {
      const TColor c = HeadlessScreen()->PixelAt(x, y);
      sum += GetRValue(c) + GetGValue(c) + GetBValue(c);
      count += 3;
    }
  }
  return count ? static_cast<int>(sum / count) : 0;
}

class TSkinnedFormFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowManager().Reset();
    fApp = new TApplication(nullptr);
    fApp->Initialize();
    fManager = std::make_unique<TskSkinManager>(nullptr);
    fManager->SetSkinDirectory("/nonexistent-skin-directory");
    TskStoredSkin* stored = fManager->InternalSkins().Add();
    stored->Name = "Greenline (internal)";
    stored->ReadData(InternalContainer());
    fManager->SetSkinName("Greenline (internal)");
    ASSERT_TRUE(fManager->SkinData().Loaded);
    fForm = fApp->CreateForm<TForm>();
    fForm->SetBounds(40, 40, 500, 400);
    fForm->SetColor(RGB(0xC0, 0xC0, 0xC0));
    fForm->Show();
    Pump();
  }
  void TearDown() override {
    delete fApp;
    fManager.reset();
    WindowManager().Reset();
  }
  TskSkinManager& Manager() { return *fManager; }
  THeadlessScreen& Screen() { return *HeadlessScreen(); }
  // A window rectangle (window coordinates) on the screen.
  static TRect OnScreen(HWND hwnd, const TRect& r) {
    TRect w;
    GetWindowRect(hwnd, &w);
    return r.Offset(w.Left, w.Top);
  }
  static TPoint Centre(const TRect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }

  TApplication* fApp = nullptr;
  std::unique_ptr<TskSkinManager> fManager;
  TForm* fForm = nullptr;
};

}  // namespace wrappertest
