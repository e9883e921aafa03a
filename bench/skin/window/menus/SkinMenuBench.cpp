// A ten-item popup menu under the internal skin (a title, a divider, a checked, a disabled and
// plain items with short cuts), opened at a point until it is painted, then dismissed: the
// platform's popup window and menu loop, the painter's measuring, its popup image, the frame
// copied into the window and the ten items. Beside it the same popup unskinned, and the
// painter's share alone (image and items into a bitmap of the popup's size).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "framework/Forms.h"
#include "framework/Menus.h"
#include "platform/HeadlessScreen.h"
#include "platform/WindowManager.h"
#include "skin/store/TskSkinManager.h"
#include "skin/window/menus/TskSkinableMenus.h"

namespace {

class TPopupScene {
 public:
  explicit TPopupScene(bool skinned) {
    WindowManager().Reset();
    fOldFactory = InstallSkinableMenus();
    fApp = std::make_unique<TApplication>(nullptr);
    fApp->Initialize();
    fForm = fApp->CreateForm<TForm>();
    fForm->SetBounds(50, 50, 400, 300);
    std::ifstream in(PROJECT1_INTERNAL_SKIN, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    auto* manager = new TskSkinManager(fForm);
    TskStoredSkin* stored = manager->InternalSkins().Add();
    stored->Name = "Greenline (internal)";
    stored->ReadData(bytes);
    manager->SetSkinName("Greenline (internal)");
    fPainter = SkinableMenusOf(manager);
    fMenu = new TPopupMenu(fForm);
    const char* captions[] = {"-Edit-", "Cu&t", "&Copy", "&Paste", "-",
                              "&Find", "Re&place", "&Bold", "Disabled", "&Select all"};
    for (const char* c : captions) {
      auto* item = new TMenuItem(fForm);
      item->SetCaption(c);
      fMenu->Items().Add(item);
    }
    fMenu->Items().Items(2)->SetShortCut(ShortCut('C', ssCtrl));
    fMenu->Items().Items(3)->SetShortCut(ShortCut('V', ssCtrl));
    fMenu->Items().Items(7)->SetChecked(true);
    fMenu->Items().Items(8)->SetEnabled(false);
    if (skinned)
      fPainter->SetActive(true);
    fForm->Show();
    fApp->ProcessMessages();
  }
  ~TPopupScene() {
    fApp.reset();
    SetSkinMenuPainterFactory(fOldFactory);
    WindowManager().Reset();
  }
  // Opens the popup; the step runs once the popup has painted, and ends the menu.
  void OpenUntilPainted() {
    HeadlessScreen()->Run([this] {
      fSkinnedAtLeastOnce = fSkinnedAtLeastOnce || fPainter->PopupBmp() != nullptr;
      EndMenu();
    });
    fMenu->Popup(120, 120);
  }
  TskSkinableMenus& Painter() { return *fPainter; }
  bool SkinnedAtLeastOnce() const { return fSkinnedAtLeastOnce; }
  TPopupMenu& Menu() { return *fMenu; }

 private:
  TskMenuPainterFactory fOldFactory;
  std::unique_ptr<TApplication> fApp;
  TForm* fForm = nullptr;
  TskSkinableMenus* fPainter = nullptr;
  TPopupMenu* fMenu = nullptr;
  bool fSkinnedAtLeastOnce = false;
};

void BM_OpenSkinnedPopupUntilPainted(benchmark::State& state) {
  TPopupScene scene(true);
  for (auto _ : state)
    scene.OpenUntilPainted();
  if (!scene.SkinnedAtLeastOnce())
    state.SkipWithError("the popup was never skinned");
}
BENCHMARK(BM_OpenSkinnedPopupUntilPainted)->Unit(benchmark::kMicrosecond);

void BM_OpenPlainPopupUntilPainted(benchmark::State& state) {
  TPopupScene scene(false);
  for (auto _ : state)
    scene.OpenUntilPainted();
}
BENCHMARK(BM_OpenPlainPopupUntilPainted)->Unit(benchmark::kMicrosecond);

// The painter alone: the popup image and the ten items drawn into a bitmap the size of the
// popup's client area, as a fresh popup each time.
void BM_PaintTenSkinnedItems(benchmark::State& state) {
  TPopupScene scene(true);
  TskSkinableMenus& painter = scene.Painter();
  TMenuItem& root = scene.Menu().Items();
  TBitmap target(1, 1, pf24bit);
  std::vector<TRect> rects;
  int width = 0, y = 0;
  {
    TCanvas& c = target.Canvas();
    for (int i = 0; i < root.Count(); ++i) {
      int w = 0, h = 0;
      painter.MeasurePopupItem(root.Items(i), c, w, h);
      rects.push_back({0, y, 0, y + h});
      width = std::max(width, w);
      y += h;
    }
  }
  for (TRect& r : rects)
    r.Right = width;
  target.SetSize(width, y);
  for (auto _ : state) {
    painter.FreePopupState();
    TCanvas& c = target.Canvas();
    for (int i = 0; i < root.Count(); ++i)
      painter.DrawPopupItem(root.Items(i), c, rects[static_cast<std::size_t>(i)],
                            i == 2 ? TOwnerDrawState{odSelected} : TOwnerDrawState{0});
    benchmark::DoNotOptimize(target.ScanLine(0));
  }
}
BENCHMARK(BM_PaintTenSkinnedItems)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
