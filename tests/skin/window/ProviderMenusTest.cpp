// The skin manager's menu painter draws the menus of forms with a provider: the window menu
// opened from the keyboard, a main menu's line inside the skinned frame, and the platform's
// menus again once the skin is removed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Gdi.h"
#include "skin/window/ProviderCompanions.h"
#include "skin/window/ProviderMenus.h"
#include "skin/window/TskSystemMenu.h"
#include "skin/window/menus/TskSkinableMenus.h"
#include "tests/skin/window/ProviderFixture.h"

namespace {

TColor Px(TBitmap& b, int x, int y) {
  return static_cast<TColor>(GetPixel(b.Canvas().Handle(), x, y));
}

class ProviderMenusTest : public TskSkinProviderTest {
 protected:
  void SetUp() override {
    fOldCompanions = ProviderCompanionFactories();
    fOldPainter = InstallProviderMenus();
    TskSkinProviderTest::SetUp();
  }
  void TearDown() override {
    TskSkinProviderTest::TearDown();
    SetSkinMenuPainterFactory(fOldPainter);
    ProviderCompanionFactories() = fOldCompanions;
  }
  THeadlessScreen& Screen() { return *HeadlessScreen(); }

  static HWND VisibleMenu() {
    for (HWND h : WindowManager().TopLevels())
      if (GetClassNameOf(h) == "#32768" && IsWindowVisible(h))
        return h;
    return nullptr;
  }

  // Opens the window menu with Alt+Space and runs `look` while it is shown, then closes it.
  void WithWindowMenu(const std::function<void(HWND)>& look) {
    bool shown = false;
    Screen().KeyDown(VK_MENU);
    Screen().KeyPress(VK_SPACE, ' ');
    Screen().KeyUp(VK_MENU);
    Screen().Run([&] {
      HWND menu = VisibleMenu();
      shown = menu != nullptr;
      if (menu)
        look(menu);
      Screen().KeyPress(VK_ESCAPE);
    });
    THeadlessScreen::ProcessPending();
    EXPECT_TRUE(shown) << "Alt+Space shows a menu";
  }

  // Pixels of the menu window's top and bottom frame rows, left to right.
  std::vector<TColor> FrameRows(HWND menu) {
    TRect w;
    GetWindowRect(menu, &w);
    std::vector<TColor> out;
    for (int x = 6; x < w.Width() - 6; x += 3)
      for (int y : {1, w.Height() - 2})
        out.push_back(Screen().PixelAt(w.Left + x, w.Top + y));
    return out;
  }

  TskMenuPainterFactory fOldPainter;
  TskProviderCompanionFactories fOldCompanions;
};

// The window menu is owner-drawn by the manager's painter while the skin is loaded: its window
// shows the painter's popup image as frame and the items on it; after the skin is removed Alt+Space
// shows the platform's own window menu and the painter's handlers are gone.
TEST_F(ProviderMenusTest, TheWindowMenuIsSkinnedWithTheSkinAndPlainWithoutIt) {
  NewSkinnedForm(bsSingle);
  ShowAndSettle();
  TskSkinableMenus* painter = SkinableMenusOf(fManager);
  ASSERT_NE(painter, nullptr) << "the manager owns a menu painter";
  EXPECT_TRUE(painter->Active()) << "active with a loaded skin";

  std::vector<TColor> skinnedFrame, expectedFrame;
  TBitmap image;
  TRect itemRect;
  HWND skinnedWindow = nullptr;
  WithWindowMenu([&](HWND menu) {
    skinnedWindow = menu;
    skinnedFrame = FrameRows(menu);
    ASSERT_EQ(painter->PopupWindow(), menu) << "the painter drew this popup";
    ASSERT_NE(painter->PopupBmp(), nullptr);
    image = *painter->PopupBmp();
    TRect w;
    GetWindowRect(menu, &w);
    for (int x = 6; x < w.Width() - 6; x += 3)
      for (int y : {1, w.Height() - 2})
        expectedFrame.push_back(Px(image, x, y));
    GetMenuItemRect(nullptr, fProvider->SystemMenu()->Handle(), 1, &itemRect);
    if (const char* dir = std::getenv("PROJECT1_DEMO_DIR"))
      Screen().SaveScreenPng(std::string(dir) + "/provider-window-menu.png");
  });
  ASSERT_NE(skinnedWindow, nullptr);
  EXPECT_EQ(skinnedFrame, expectedFrame) << "the frame on the screen is the skin's popup image";
  TskSystemMenu* menu = fProvider->SystemMenu();
  EXPECT_TRUE(menu->OwnerDraw());
  EXPECT_TRUE(painter->HasPopupHandlers(*menu->ItemMove));
  EXPECT_TRUE(painter->HasPopupHandlers(*menu->ItemClose));
  // The MAINMENU face is not the platform's menu colour: the comparison below can fail.
  const TColor face = Px(image, image.Width() / 2, 1);
  EXPECT_NE(face, ColorToRGB(clMenu));

  fManager->SetActive(false);
  THeadlessScreen::ProcessPending();
  EXPECT_FALSE(painter->Active());
  EXPECT_FALSE(menu->OwnerDraw()) << "the window menu is given back";
  EXPECT_FALSE(painter->HasPopupHandlers(*menu->ItemMove));
  std::vector<TColor> plainFrame;
  WithWindowMenu([&](HWND shown) {
    plainFrame = FrameRows(shown);
    EXPECT_EQ(painter->PopupBmp(), nullptr) << "nothing skinned was composed";
  });
  ASSERT_FALSE(plainFrame.empty());
  int skinPixels = 0;
  for (std::size_t i = 0; i < plainFrame.size() && i < expectedFrame.size(); ++i)
    skinPixels += plainFrame[i] == expectedFrame[i] ? 1 : 0;
  EXPECT_LT(skinPixels, static_cast<int>(plainFrame.size()) / 2) << "the plain menu has no skin frame";

  // Loading the skin again skins the window menu again.
  fManager->SetActive(true);
  THeadlessScreen::ProcessPending();
  EXPECT_TRUE(painter->Active());
  std::vector<TColor> again;
  WithWindowMenu([&](HWND shown) { again = FrameRows(shown); });
  EXPECT_EQ(again, expectedFrame);
}

// A form with a main menu gets the menu line inside the skinned frame from the painter: the
// cache's band and the screen show what the painter draws for that band, item texts included.
TEST_F(ProviderMenusTest, AMainMenuLineIsPaintedByTheSkinInsideTheFrame) {
  fForm = fApp->CreateForm<TForm>();
  fForm->SetBorderStyle(bsSizeable);
  fForm->SetBounds(100, 80, 100, 100);
  fForm->SetClientSize(320, 160);
  fForm->SetCaption("Menu line");
  auto* bar = new TMainMenu(fForm);
  for (const char* caption : {"&File", "&View", "&Help"}) {
    auto* top = new TMenuItem(fForm);
    top->SetCaption(caption);
    auto* sub = new TMenuItem(fForm);
    sub->SetCaption("&Open");
    top->Add(sub);
    bar->Items().Add(top);
  }
  fForm->SetMenu(bar);
  fProvider = new TskSkinProvider(fForm);
  LoadInternalSkin();
  ShowAndSettle();
  TskSkinableMenus* painter = SkinableMenusOf(fManager);
  ASSERT_NE(painter, nullptr);
  ASSERT_TRUE(fProvider->MenuLineShown());
  EXPECT_TRUE(painter->HasLineHandlers(*bar->Items().Items(0)));

  const TBitmap& cache = *fProvider->SkinData().CacheBmp();
  const int top = fProvider->CaptionBandHeight() + fProvider->FrameThickY();
  const TRect band{0, top, cache.Width(), top + fProvider->MenuLineHeight()};
  TBitmap expected(cache.Width(), cache.Height(), pf24bit);
  const std::vector<TRect> items = painter->DrawMenuLine(*bar, expected.Canvas().Handle(), band);
  ASSERT_EQ(items.size(), 3u);
  TBitmap copy(cache);
  const TRect w = WindowRect();
  int mismatches = 0, screenMismatches = 0;
  for (int y = band.Top; y < band.Bottom; ++y) {
    for (int x = fProvider->FrameThickX(); x < band.Right - fProvider->FrameThickX(); ++x) {
      const TColor want = Px(expected, x, y);
      mismatches += Px(copy, x, y) != want ? 1 : 0;
      screenMismatches += Screen().PixelAt(w.Left + x, w.Top + y) != want ? 1 : 0;
    }
  }
  EXPECT_EQ(mismatches, 0) << "the cache's menu line is the painter's";
  EXPECT_EQ(screenMismatches, 0) << "the screen shows it";
  // The items are drawn: the first item's text differs from the bare line behind it.
  TBitmap bare(cache.Width(), cache.Height(), pf24bit);
  TMainMenu empty(nullptr);
  painter->DrawMenuLine(empty, bare.Canvas().Handle(), band);
  int text = 0;
  for (int y = items[0].Top; y < items[0].Bottom; ++y)
    for (int x = items[0].Left; x < items[0].Right; ++x)
      text += Px(expected, x, y) != Px(bare, x, y) ? 1 : 0;
  EXPECT_GT(text, 0);
  if (const char* dir = std::getenv("PROJECT1_DEMO_DIR"))
    Screen().SaveScreenPng(std::string(dir) + "/provider-menu-line.png");
}

}  // namespace
