// A skinned popup menu on a real X server: a right click through the server's test extension
// opens the form's popup menu, which shows the skin's frame and items; the hot item follows the
// real pointer; a click runs the item's command.
//
// The menu's modal loop runs inside the dispatch of the right click, so the steps run from a
// timer of the loop: each waits (polling, with one deadline for all) for what the screen must
// show, then moves the pointer on.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "framework/Forms.h"
#include "framework/Menus.h"
#include "platform/Window.h"
#include "platform/WindowManager.h"
#include "platform/gtk/GtkHost.h"
#include "platform/gtk/GtkPresenter.h"
#include "skin/store/TskSkinManager.h"
#include "skin/window/menus/TskSkinableMenus.h"
#include "tests/platform/gtk/XvfbFixture.h"
#include "tests/skin/window/menus/XScreen.h"

namespace {

TXvfb& Server() {
  static TXvfb xvfb;
  return xvfb;
}

using TClock = std::chrono::steady_clock;

// The steps the timer runs, one after the other.
struct TScript {
  std::vector<std::function<bool()>> steps;  // a step returns true when it is done
  std::size_t next = 0;
  TClock::time_point deadline;
  std::string failure;
};
TScript* gScript = nullptr;

void RunScript(HWND, UINT, std::uintptr_t, DWORD) {
  TScript* s = gScript;
  if (!s || s->next >= s->steps.size())
    return;
  if (TClock::now() > s->deadline) {
    s->failure = "step " + std::to_string(s->next) + " did not finish in time";
    s->next = s->steps.size();
    EndMenu();
    return;
  }
  if (s->steps[s->next]())
    ++s->next;
}

TPoint Centre(const TRect& r) {
  return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

class SkinMenuGuiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(Server().Running()) << "Xvfb did not start";
    const char* argv[] = {"test"};
    ASSERT_TRUE(InstallPresenter(1, argv)) << "no GTK display on " << Server().Display();
  }
  void SetUp() override {
    fOldFactory = InstallSkinableMenus();
    fApp = new TApplication(nullptr);
    fApp->Initialize();
    fForm = fApp->CreateForm<TForm>();
    fForm->SetBounds(120, 120, 420, 320);
    fForm->SetCaption("Skinned menu");
  }
  void TearDown() override {
    delete fApp;
    SetSkinMenuPainterFactory(fOldFactory);
    gScript = nullptr;
  }
  TskSkinableMenus& SkinWithInternalSkin() {
    std::ifstream in(PROJECT1_INTERNAL_SKIN, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    auto* manager = new TskSkinManager(fForm);
    TskStoredSkin* stored = manager->InternalSkins().Add();
    stored->Name = "Greenline (internal)";
    stored->ReadData(bytes);
    manager->SetSkinName("Greenline (internal)");
    return *SkinableMenusOf(manager);
  }
  bool PumpUntil(const std::function<bool()>& done, int limitMs) {
    const auto end = TClock::now() + std::chrono::milliseconds(limitMs);
    while (TClock::now() < end) {
      fApp->ProcessMessages();
      if (done())
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  }

  TskMenuPainterFactory fOldFactory;
  TApplication* fApp = nullptr;
  TForm* fForm = nullptr;
};

TEST_F(SkinMenuGuiTest, ARealRightClickOpensTheSkinnedPopupTheHotItemFollowsThePointerAndAClickRuns) {
  TskSkinableMenus& painter = SkinWithInternalSkin();
  auto* menu = new TPopupMenu(fForm);
  fForm->SetPopupMenu(menu);
  std::vector<std::string> ran;
  const char* captions[] = {"-Edit-", "Cu&t", "&Copy", "&Paste", "-",
                            "&Find", "Re&place", "&Bold", "Disabled", "&Select all"};
  for (const char* c : captions) {
    auto* item = new TMenuItem(fForm);
    item->SetCaption(c);
    item->OnClick = [&ran, c](TObject*) { ran.push_back(c); };
    menu->Items().Add(item);
  }
  menu->Items().Items(2)->SetShortCut(ShortCut('C', ssCtrl));
  menu->Items().Items(7)->SetChecked(true);
  menu->Items().Items(8)->SetEnabled(false);
  painter.SetActive(true);
  fForm->Show();
  ASSERT_TRUE(PumpUntil(
      [&] {
        GtkWidget* c = gtkhost::ContainerOf(fForm->Handle());
        return c && gtk_widget_get_mapped(c);
      },
      5000));
  PumpUntil([] { return false; }, 200);

  auto itemRect = [&](int position) {
    TRect r{};
    GetMenuItemRect(nullptr, menu->Handle(), static_cast<UINT>(position), &r);
    return r;
  };
  // Pixels of a rectangle a little inside an item (its rounded ends may show the frame).
  auto itemPixels = [&](int position) {
    TRect r = itemRect(position);
    return XPixels({r.Left + 4, r.Top + 2, r.Right - 4, r.Bottom - 2});
  };
  std::vector<std::uint32_t> copyPlain, pastePlain;
  int frameMatches = 0, frameChecked = 0;
  const char* demo = std::getenv("PROJECT1_DEMO_DIR");
  TScript script;
  script.deadline = TClock::now() + std::chrono::seconds(20);
  script.steps = {
      // The popup is up and the skin's frame shows on the X screen: then the items are too.
      [&] {
        const TBitmap* image = painter.PopupBmp();
        HWND window = painter.PopupWindow();
        if (!image || !window)
          return false;
        TRect wr;
        GetWindowRect(window, &wr);
        const std::vector<std::uint32_t> top = XPixels({wr.Left, wr.Top + 1, wr.Right, wr.Top + 2});
        auto& bmp = const_cast<TBitmap&>(*image);
        frameMatches = frameChecked = 0;
        for (int x = 8; x + 8 < wr.Width(); x += 4) {
          const TColor c = GetPixel(bmp.Canvas().Handle(), x, 1);
          const std::uint32_t rgb = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
          ++frameChecked;
          frameMatches += top[static_cast<std::size_t>(x)] == rgb ? 1 : 0;
        }
        if (frameMatches != frameChecked)
          return false;
        copyPlain = itemPixels(2);
        pastePlain = itemPixels(3);
        XPointerTo(Centre(itemRect(2)));
        return true;
      },
      // "Copy" turns hot under the pointer.
      [&] {
        if (itemPixels(2) == copyPlain)
          return false;
        if (demo)
          std::system(("import -window root " + std::string(demo) + "/skinned-popup-x.png")
                          .c_str());
        XPointerTo(Centre(itemRect(3)));
        return true;
      },
      // The hot look moves on to "Paste", "Copy" is plain again: a click there.
      [&] {
        if (itemPixels(2) != copyPlain || itemPixels(3) == pastePlain)
          return false;
        XButton(1, true);
        XButton(1, false);
        return true;
      },
  };
  gScript = &script;
  const std::uintptr_t timer = SetTimer(nullptr, 0, 15, &RunScript);
  const TPoint at = fForm->ClientToScreen({40, 40});
  XPointerTo(at);
  XButton(3, true);
  XButton(3, false);
  const bool done = PumpUntil([&] { return !ran.empty() || !script.failure.empty(); }, 25000);
  KillTimer(nullptr, timer);
  EXPECT_TRUE(done);
  EXPECT_EQ(script.failure, "");
  EXPECT_EQ(script.next, script.steps.size());
  EXPECT_GT(frameChecked, 10);
  EXPECT_EQ(ran, (std::vector<std::string>{"&Paste"}));
  EXPECT_TRUE(PumpUntil([&] { return painter.PopupWindow() == nullptr; }, 3000))
      << "the popup closed";
}

}  // namespace
