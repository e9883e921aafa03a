// The skin manager with the program's internal skin: unpacking the stored container, loading it
// into the tables and announcing it to a form with a few controls; and a hue change of the loaded
// skin (a reload with every colour and pixel recoloured, then the repaint broadcast).
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "platform/WindowManager.h"
#include "skin/store/TskSkinManager.h"

namespace {

std::vector<std::uint8_t> InternalContainer() {
  std::ifstream in(PROJECT1_INTERNAL_SKIN, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An application with one form of a dozen controls, and a manager holding the internal skin.
struct TScene {
  TScene() {
    WindowManager().Reset();
    app = new TApplication(nullptr);
    app->Initialize();
    form = new TForm(app);
    for (int i = 0; i < 4; ++i) {
      auto* box = new TGroupBox(form);
      box->SetParent(form);
      for (int j = 0; j < 2; ++j) {
        auto* edit = new TEdit(form);
        edit->SetParent(box);
      }
    }
    form->Handle();
    manager = new TskSkinManager(nullptr);
    manager->SetSkinDirectory("/nonexistent-skin-directory");
    TskStoredSkin* stored = manager->InternalSkins().Add();
    stored->Name = "Greenline (internal)";
    stored->ReadData(InternalContainer());
  }
  ~TScene() {
    delete manager;
    delete app;
    WindowManager().Reset();
  }
  TApplication* app;
  TForm* form;
  TskSkinManager* manager;
};

void BM_LoadAndAnnounceInternalSkin(benchmark::State& state) {
  TScene scene;
  for (auto _ : state) {
    scene.manager->SetSkinName("Greenline (internal)");
    benchmark::DoNotOptimize(scene.manager->CachedIndexes().GlobalInfo);
  }
}
BENCHMARK(BM_LoadAndAnnounceInternalSkin)->Unit(benchmark::kMillisecond);

void BM_HueChangeOfTheLoadedSkin(benchmark::State& state) {
  TScene scene;
  scene.manager->SetSkinName("Greenline (internal)");
  int hue = 0;
  for (auto _ : state) {
    hue = hue == 0 ? 120 : 0;
    scene.manager->SetHueOffset(hue);
    benchmark::DoNotOptimize(scene.manager->Tables().MasterBitmap().Width());
  }
}
BENCHMARK(BM_HueChangeOfTheLoadedSkin)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
