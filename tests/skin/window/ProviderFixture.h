// A form with a frame provider on the headless screen, skinned with the program's own skin.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/Forms.h"
#include "platform/HeadlessScreen.h"
#include "platform/WindowManager.h"
#include "skin/store/TskSkinManager.h"
#include "skin/window/TskSkinProvider.h"

inline TColor ScreenPixel(int x, int y) {
  return HeadlessScreen()->PixelAt(x, y);
}

class TskSkinProviderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowManager().Reset();
    fApp = new TApplication(nullptr);
    fApp->Initialize();
  }
  void TearDown() override {
    delete fApp;
    WindowManager().Reset();
  }

  // A form with the given border style and its provider; the skin is the program's own, held by
  // a manager of the form, loaded after the provider exists (the main window's order).
  TCustomForm* NewSkinnedForm(TBorderStyle style, TBorderIcons icons = biSystemMenu | biMinimize,
                              int clientWidth = 300, int clientHeight = 160) {
    fForm = fApp->CreateForm<TForm>();
    fForm->SetBorderStyle(style);
    fForm->SetBorderIcons(icons);
    fForm->SetBounds(100, 80, 100, 100);
    fForm->SetClientSize(clientWidth, clientHeight);
    fForm->SetCaption("Frame test");
    fProvider = new TskSkinProvider(fForm);
    LoadInternalSkin();
    return fForm;
  }

  void LoadInternalSkin() {
    std::ifstream in(PROJECT1_INTERNAL_SKIN, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    ASSERT_FALSE(bytes.empty()) << "the build packs " << PROJECT1_INTERNAL_SKIN;
    fManager = new TskSkinManager(fForm);
    TskStoredSkin* stored = fManager->InternalSkins().Add();
    stored->Name = "Greenline (internal)";
    stored->ReadData(bytes);
    fManager->SetSkinName("Greenline (internal)");
    ASSERT_TRUE(fManager->SkinData().Loaded);
  }

  void ShowAndSettle() {
    fForm->Show();
    THeadlessScreen::ProcessPending();
  }

  HWND Hwnd() { return fForm->Handle(); }

  // A point of the window, in screen coordinates.
  TPoint OnScreen(int x, int y) {
    const TRect r = WindowRect();
    return {r.Left + x, r.Top + y};
  }
  TPoint CentreOf(const TRect& windowRect) {
    return OnScreen((windowRect.Left + windowRect.Right) / 2,
                    (windowRect.Top + windowRect.Bottom) / 2);
  }

  TRect WindowRect() {
    TRect r;
    GetWindowRect(Hwnd(), &r);
    return r;
  }

  TApplication* fApp = nullptr;
  TCustomForm* fForm = nullptr;
  TskSkinProvider* fProvider = nullptr;
  TskSkinManager* fManager = nullptr;
};

