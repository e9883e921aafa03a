// A headless screen, an application with one form and a skin manager with the internal skin
// whose menu painter is a TskSkinableMenus.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "framework/Forms.h"
#include "framework/Menus.h"
#include "platform/HeadlessScreen.h"
#include "platform/WindowManager.h"
#include "skin/store/TskSkinManager.h"
#include "skin/window/menus/TskSkinableMenus.h"

// Base for the headless menu tests: each test starts from a reset window manager, with the
// skinable menu painter factory installed and an application that owns one form.
class SkinMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowManager().Reset();
    // The previous factory is kept so that TearDown can put it back once the test is over.
    fOldFactory = InstallSkinableMenus();
    fApp = new TApplication(nullptr);
    fForm = fApp->CreateForm<TForm>();
    fForm->SetBounds(100, 100, 400, 300);
  }
  void TearDown() override {
    // The application goes before the factory is restored and the window manager is reset.
    delete fApp;
    SetSkinMenuPainterFactory(fOldFactory);
    WindowManager().Reset();
  }

  // A manager with the internal skin; its painter made active.
  TskSkinableMenus& SkinWithInternalSkin() {
    std::ifstream in(PROJECT1_INTERNAL_SKIN, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    // EXPECT, not ASSERT: gtest's ASSERT macros can only be used in functions that return void,
    // and this helper returns a reference.
    EXPECT_FALSE(bytes.empty()) << "the build packs " << PROJECT1_INTERNAL_SKIN;
    fManager = new TskSkinManager(fForm);
    TskStoredSkin* stored = fManager->InternalSkins().Add();
    stored->Name = "Greenline (internal)";
    stored->ReadData(bytes);
    // The skin is chosen by the name given to the stored entry above, so the two strings must
    // match.
    fManager->SetSkinName("Greenline (internal)");
    EXPECT_TRUE(fManager->SkinData().Loaded);
    TskSkinableMenus* painter = SkinableMenusOf(fManager);
    EXPECT_NE(painter, nullptr);
    return *painter;
  }

  TMenuItem* NewItem(const std::string& caption, TShortCut keys = scNone) {
    auto* item = new TMenuItem(fForm);
    item->SetCaption(caption);
    item->SetShortCut(keys);
    return item;
  }

  THeadlessScreen& Screen() { return *HeadlessScreen(); }
  void Pump() { fApp->ProcessMessages(); }
  // Pumps messages until done() holds or limitMs passes, sleeping 2 ms between rounds. The final
  // check catches a state reached during the last sleep.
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

  TApplication* fApp = nullptr;
  TForm* fForm = nullptr;
  TskSkinManager* fManager = nullptr;
  // Holds the factory that was installed before SetUp.
  TskMenuPainterFactory fOldFactory;
};
