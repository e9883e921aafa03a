// Composing and showing a comic hint of about 300 x 100 pixels (gradient, texture off, soft
// shadow, bold text) on the headless screen, and one fade step of it.
#include <benchmark/benchmark.h>

#include "framework/Forms.h"
#include "platform/HeadlessScreen.h"
#include "platform/WindowManager.h"
#include "platform/WindowPaint.h"
#include "skin/hints/TskHintManager.h"
#include "skin/hints/TskHintWindows.h"
#include "skin/paint/BitmapFactory.h"

namespace {

struct THintScene {
  THintScene() {
    WindowManager().Reset();
    app = new TApplication(nullptr);
    app->Initialize();
    manager = new TskHintManager(app);
    TskHintKind& k = manager->HintKind();
    k.SetStyle(hsComics);
    k.Radius = 12;
    k.BevelWidth = 2;
    k.MarginH = 15;
    k.MarginV = 8;
    k.MaxWidth = 256;
    k.ExOffset = 32;
    k.GradientPercent = 100;
    k.GradientData = "16753188;16777215;99;0;0;16777215;16777215;0;0;0";
    k.Color = 16740776;
    k.ColorBorderTop = 8464397;
    k.ColorBorderBottom = clLime;
    k.SetShadowEnabled(true);
    k.ShadowOffset = 15;
    k.ShadowBlur = 13;
    k.ShadowTransparency = 0;
    k.Font().SetName("Segoe UI");
    k.Font().SetHeight(-12);
    k.Font().SetStyle(fsBold);
    manager->SetAnimated(false);
    window.reset(dynamic_cast<TskCustomHintWindow*>(app->HintWindowClass(nullptr)));
    size = window->CalcHintRect(0, kText, nullptr);
  }
  ~THintScene() {
    window.reset();
    delete app;
    WindowManager().Reset();
  }
  static constexpr const char* kText =
      "  Das Erste HD - Tagesschau um zwanzig Uhr, the full channel name";
  TApplication* app = nullptr;
  TskHintManager* manager = nullptr;
  std::unique_ptr<TskCustomHintWindow> window;
  TRect size;
};

// Size, placement, shape mask, body with gradient, text and outline, shadow, the premultiplied
// layered image and one presentation.
void BM_ComposeComicHint(benchmark::State& state) {
  THintScene scene;
  for (auto _ : state) {
    scene.manager->LastHintPos = {200, 200};
    scene.window->ActivateHint(scene.size.Offset(200, 200), THintScene::kText);
  }
  state.counters["width"] = scene.size.Width();
  state.counters["height"] = scene.size.Height();
}
BENCHMARK(BM_ComposeComicHint)->Unit(benchmark::kMillisecond);

// One fade step: the same layered image presented again with another constant alpha.
void BM_FadeStep(benchmark::State& state) {
  THintScene scene;
  scene.manager->LastHintPos = {200, 200};
  scene.window->ActivateHint(scene.size.Offset(200, 200), THintScene::kText);
  const int w = scene.size.Width();
  const int h = scene.size.Height();
  auto image = NewBitmap32(w, h);
  HWND hwnd = scene.window->Handle();
  HDC source = image->Canvas().Handle();
  const TSize sz{w, h};
  const TPoint origin{0, 0};
  BLENDFUNCTION blend;
  blend.AlphaFormat = AC_SRC_ALPHA;
  int alpha = 0;
  for (auto _ : state) {
    blend.SourceConstantAlpha = static_cast<BYTE>(alpha);
    alpha = (alpha + 8) % 256;
    UpdateLayeredWindow(hwnd, nullptr, nullptr, &sz, source, &origin, 0x1FFFFFFF, &blend,
                        ULW_ALPHA);
    // What the screen shows of it, as a presenter composes it.
    benchmark::DoNotOptimize(HeadlessScreen()->PixelAt(210, 210));
  }
}
BENCHMARK(BM_FadeStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
