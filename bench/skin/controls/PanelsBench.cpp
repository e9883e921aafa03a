// The update window's progress display under the internal skin: the gauge (493 x 19, section
// GAUGE with its own colour, yellow fore colour, "%" suffix) repainted once per progress step of
// a 100-step download, and the three-panel status bar (220, 160, 50 on 517 x 19) rebuilding its
// image, and repainting its window, after its panel texts changed.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/skin/controls/InternalSkinScene.h"
#include "framework/Forms.h"
#include "platform/WindowManager.h"
#include "skin/controls/TskGauge.h"
#include "skin/controls/TskStatusBar.h"

namespace {

class TPanelsScene {
 public:
  TPanelsScene() {
    WindowManager().Reset();
    fApp = std::make_unique<TApplication>(nullptr);
    fApp->Initialize();
    TForm* form = fApp->CreateForm<TForm>();
    form->SetBounds(0, 0, 517, 207);
    LoadInternalSkin(form);
    Gauge = new TskGauge(form);
    Gauge->SetParent(form);
    Gauge->SetBounds(8, 152, 493, 19);
    Gauge->SetForeColor(clYellow);
    Gauge->SkinData().SetCustomColor(true);
    Gauge->SkinData().SetSkinSection("GAUGE");
    Gauge->SetProgress(0);
    Bar = new TskStatusBar(form);
    Bar->SetParent(form);
    Bar->SetAlign(alNone);
    Bar->SetBounds(0, 188, 517, 19);
    for (int w : {220, 160, 50})
      static_cast<TStatusPanel*>(Bar->Panels().Add())->SetWidth(w);
    Bar->SkinData().UpdateIndexes();
    Gauge->SkinData().UpdateIndexes();
    Surface.SetSize(517, 19);
  }
  ~TPanelsScene() {
    fApp.reset();
    WindowManager().Reset();
  }
  TskGauge* Gauge = nullptr;
  TskStatusBar* Bar = nullptr;
  TBitmap Surface;

 private:
  std::unique_ptr<TApplication> fApp;
};

void BM_GaugeRepaintPerStep(benchmark::State& state) {
  TPanelsScene scene;
  int step = 0;
  for (auto _ : state) {
    scene.Gauge->SetProgress(step);
    scene.Gauge->Perform(WM_PAINT, reinterpret_cast<WPARAM>(scene.Surface.Canvas().Handle()), 0);
    step = (step + 1) % 101;
  }
}
BENCHMARK(BM_GaugeRepaintPerStep)->MeasureProcessCPUTime()->UseRealTime();

void BM_StatusBarRebuildThreePanels(benchmark::State& state) {
  TPanelsScene scene;
  int n = 0;
  for (auto _ : state) {
    scene.Bar->Panel(0)->SetText("Download Progress: " + std::to_string(n++) + " ko / 25000 ko.");
    scene.Bar->Panel(1)->SetText("Download rate @ 812Kb/s");
    scene.Bar->Panel(2)->SetText("Progress: 123456");
    scene.Bar->RebuildImage();
  }
}
BENCHMARK(BM_StatusBarRebuildThreePanels)->MeasureProcessCPUTime()->UseRealTime();

// The whole repaint of the bar's window after its texts changed: the image rebuilt and copied.
void BM_StatusBarRepaintThreePanels(benchmark::State& state) {
  TPanelsScene scene;
  scene.Bar->HandleNeeded();
  HDC dc = scene.Surface.Canvas().Handle();
  int n = 0;
  for (auto _ : state) {
    scene.Bar->Panel(0)->SetText("Download Progress: " + std::to_string(n++) + " ko / 25000 ko.");
    scene.Bar->Panel(1)->SetText("Download rate @ 812Kb/s");
    scene.Bar->Panel(2)->SetText("Progress: 123456");
    scene.Bar->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
  }
  if (scene.Bar->SkinData().BGChanged)
    state.SkipWithError("the paint did not rebuild the bar's image");
}
BENCHMARK(BM_StatusBarRepaintThreePanels)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
BENCHMARK_MAIN();
