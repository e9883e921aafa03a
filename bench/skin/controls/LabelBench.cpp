// The main window's status label as it is drawn after a connect: a TskLabelFX of 252 x 35 in
// bold 13-pixel Arial with a 40-character caption, under the internal skin (black text in a
// ten-pass green glow), painted over what its group box left on the surface. Beside it the same
// label without its effect, and the text alone, so the glow's share can be read off.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/skin/controls/InternalSkinScene.h"
#include "framework/Forms.h"
#include "platform/WindowManager.h"
#include "skin/controls/TskLabel.h"

namespace {

// "  " + a channel name, as the receiver connection shows it: 40 characters.
constexpr char kCaption[] = "  Das Erste HD (ARD) - Tagesschau 20:00h";
static_assert(sizeof kCaption - 1 == 40);

class TStatusLabelScene {
 public:
  explicit TStatusLabelScene(TskShadowMode mode) {
    WindowManager().Reset();
    fApp = std::make_unique<TApplication>(nullptr);
    fApp->Initialize();
    TForm* form = fApp->CreateForm<TForm>();
    LoadInternalSkin(form);
    fLabel = new TskLabelFX(form);
    fLabel->SetAutoSize(false);
    fLabel->SetParent(form);
    fLabel->SetBounds(6, 45, 252, 35);
    fLabel->Font().SetName("Arial");
    fLabel->Font().SetHeight(-13);
    fLabel->Font().SetStyle(fsBold);
    fLabel->SetCaption(kCaption);
    fLabel->Shadow().SetMode(mode);
    fSurface.SetSize(252, 35);
  }
  ~TStatusLabelScene() {
    fApp.reset();
    WindowManager().Reset();
  }
  void Paint() {
    fLabel->Perform(WM_PAINT, reinterpret_cast<WPARAM>(fSurface.Canvas().Handle()), 0);
  }

 private:
  std::unique_ptr<TApplication> fApp;
  TskLabelFX* fLabel = nullptr;
  TBitmap fSurface;
};

void BM_StatusLabelTenPassGlow(benchmark::State& state) {
  TStatusLabelScene scene(smSkin1);
  for (auto _ : state) {
    scene.Paint();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_StatusLabelTenPassGlow);

void BM_StatusLabelWithoutEffect(benchmark::State& state) {
  TStatusLabelScene scene(smNone);
  for (auto _ : state) {
    scene.Paint();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_StatusLabelWithoutEffect);

}  // namespace

BENCHMARK_MAIN();
