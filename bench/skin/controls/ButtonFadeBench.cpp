// One step of a button's cross-fade under the internal skin: a 75 x 25 TskButton in section
// BUTTON on a shown form, its mouse-enter fade running; each step blends the old image with the
// new one (two 75 x 25 24-bit bitmaps) and copies the frame to the button's window. The timer
// ticks every 10 ms, so a step has to stay far below that even on a loaded machine.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/skin/controls/InternalSkinScene.h"
#include "framework/Forms.h"
#include "platform/WindowManager.h"
#include "skin/controls/TskButton.h"
#include "skin/paint/TskFadeTimer.h"

namespace {

class TFadingButtonScene {
 public:
  TFadingButtonScene() {
    WindowManager().Reset();
    fApp = std::make_unique<TApplication>(nullptr);
    fApp->Initialize();
    TForm* form = fApp->CreateForm<TForm>();
    form->SetBounds(10, 10, 300, 120);
    LoadInternalSkin(form);
    fButton = new TskButton(form);
    fButton->SetBounds(20, 30, 75, 25);
    fButton->SetCaption("Check");
    fButton->SetParent(form);
    form->Show();
    fButton->Repaint();
    fButton->Perform(CM_MOUSEENTER, 0, reinterpret_cast<LPARAM>(fButton));
  }
  ~TFadingButtonScene() {
    fApp.reset();
    WindowManager().Reset();
  }
  TskFadeTimer* Fade() { return fButton->FadeTimer(); }

 private:
  std::unique_ptr<TApplication> fApp;
  TskButton* fButton = nullptr;
};

void BM_ButtonFadeStep75x25(benchmark::State& state) {
  TFadingButtonScene scene;
  TskFadeTimer* fade = scene.Fade();
  if (fade == nullptr || fade->Steps <= 0) {
    state.SkipWithError("the internal skin's BUTTON section does not fade");
    return;
  }
  for (auto _ : state) {
    if (fade->Level > fade->Steps)
      fade->Level = 1;
    fade->Step();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ButtonFadeStep75x25);

}  // namespace

BENCHMARK_MAIN();
