// The main window's skinned controls (its group boxes and edits) under the internal skin,
// headless: recomposing every cached image after a skin change (the new skin announced, then
// each control's face painted into its cache, parents first), and a repaint that only copies
// the caches to the window.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/TForm1.h"
#include "framework/Forms.h"
#include "platform/WindowManager.h"
#include "skin/paint/TskCommonData.h"
#include "skin/store/SkinCommand.h"
#include "skin/store/TskSkinManager.h"

namespace {

// The skinned controls of a container, each before its children.
void CollectSkinned(TWinControl* container, std::vector<TControl*>& out) {
  for (int i = 0; i < container->ControlCount(); ++i) {
    TControl* child = container->Controls(i);
    if (SkinDataOf(child) != nullptr)
      out.push_back(child);
    if (auto* w = dynamic_cast<TWinControl*>(child))
      CollectSkinned(w, out);
  }
}

struct TMainWindow {
  TMainWindow() {
    char pattern[] = "/tmp/p1-recompose-bench-XXXXXX";
    dir = mkdtemp(pattern);
    std::ofstream(dir + "/registry.reg")
        << "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\VideoLAN\\VLC]\n\"Version\"=\"0.8.6b\"\n";
    setenv("PROJECT1_REGISTRY", (dir + "/registry.reg").c_str(), 1);
    setenv("PROJECT1_HEADLESS", "1", 1);
    WindowManager().Reset();
    app = new TApplication(nullptr);
    Application->Initialize();
    Application->CreateForm(Form1);
    Form1->Show();
    Application->ProcessMessages();
    CollectSkinned(Form1, controls);
  }
  ~TMainWindow() {
    delete app;
    WindowManager().Reset();
    std::filesystem::remove_all(dir);
  }
  // Composes every cache; with `rebuild` from the skin, else only copies them. Returns how many
  // caches were composed.
  int Paint(bool rebuild) {
    int composed = 0;
    for (TControl* control : controls) {
      TskCommonData* data = SkinDataOf(control);
      auto* window = dynamic_cast<TWinControl*>(control);
      if (window == nullptr || !window->HandleAllocated())
        continue;
      HDC dc = GetDC(window->Handle());
      data->Updating = false;
      composed += data->PaintThroughCache(dc, 0, nullptr, rebuild) ? 1 : 0;
      ReleaseDC(window->Handle(), dc);
    }
    return composed;
  }
  std::string dir;
  TApplication* app = nullptr;
  std::vector<TControl*> controls;
};

void BM_RecomposeMainWindowAfterSkinChange(benchmark::State& state) {
  TMainWindow scene;
  TskSkinManager* manager = Form1->skSkinManager1;
  int composed = 0;
  for (auto _ : state) {
    BroadcastToForms(CMD_SKIN_NEW, 0, reinterpret_cast<LPARAM>(manager));
    composed = scene.Paint(true);
  }
  state.counters["controls"] = static_cast<double>(scene.controls.size());
  state.counters["composed"] = composed;
}
BENCHMARK(BM_RecomposeMainWindowAfterSkinChange)->Unit(benchmark::kMicrosecond);

void BM_RepaintMainWindowFromCaches(benchmark::State& state) {
  TMainWindow scene;
  scene.Paint(true);
  int composed = 0;
  for (auto _ : state)
    composed = scene.Paint(false);
  state.counters["controls"] = static_cast<double>(scene.controls.size());
  state.counters["composed"] = composed;
}
BENCHMARK(BM_RepaintMainWindowFromCaches)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
