// The main window's frame image: a bsSingle form of 702 x 454 client pixels with close and
// minimize, skinned by its provider with the packed internal skin on the headless screen.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/skin/controls/InternalSkinScene.h"
#include "framework/Forms.h"
#include "platform/HeadlessScreen.h"
#include "platform/WindowManager.h"
#include "skin/window/TskSkinProvider.h"

namespace {

struct TFrameScene {
  TFrameScene() {
    WindowManager().Reset();
    app = new TApplication(nullptr);
    app->Initialize();
    form = app->CreateForm<TForm>();
    form->SetBorderStyle(bsSingle);
    form->SetBorderIcons(biSystemMenu | biMinimize);
    form->SetBounds(100, 80, 100, 100);
    form->SetClientSize(702, 454);
    form->SetCaption("Strobix V1.0 By QUARNELL");
    provider = new TskSkinProvider(form);
    manager = LoadInternalSkin(form);
    form->Show();
    THeadlessScreen::ProcessPending();
  }
  ~TFrameScene() {
    delete app;
    WindowManager().Reset();
  }
  TApplication* app = nullptr;
  TForm* form = nullptr;
  TskSkinProvider* provider = nullptr;
  TskSkinManager* manager = nullptr;
};

// The whole window image: FORM face with its border, caption band, icon, caption buttons and
// caption text.
void BM_ComposeWholeFrame(benchmark::State& state) {
  TFrameScene scene;
  for (auto _ : state) {
    scene.provider->SkinData().BGChanged = true;
    scene.provider->ComposeWindowImage();
  }
  state.counters["full"] = static_cast<double>(scene.provider->FullCompositions());
}
BENCHMARK(BM_ComposeWholeFrame);

// An activation change with a skin that keeps the caption band (FORM ReservedBoolean): only the
// band is recomposed over the kept background.
void BM_ComposeCaptionBandOnly(benchmark::State& state) {
  TFrameScene scene;
  const_cast<TskGeneralData&>(*scene.provider->SkinData().Section()).ReservedBoolean = true;
  scene.provider->SkinData().BGChanged = true;
  scene.provider->RebuildFrame();  // full paint: keeps the band
  THeadlessScreen::ProcessPending();
  for (auto _ : state) {
    scene.provider->SkinData().BGChanged = true;
    scene.provider->ComposeWindowImage();
  }
  state.counters["band"] = static_cast<double>(scene.provider->CaptionCompositions());
}
BENCHMARK(BM_ComposeCaptionBandOnly);

// The whole activation round as the window gets it (WM_NCACTIVATE with its client repaint,
// WM_ACTIVATE with its frame paint), deactivating and activating in turn: the caption-band skin.
void BM_ActivationMessages(benchmark::State& state) {
  TFrameScene scene;
  const_cast<TskGeneralData&>(*scene.provider->SkinData().Section()).ReservedBoolean = true;
  const HWND hwnd = scene.form->Handle();
  bool active = false;
  for (auto _ : state) {
    SendMessage(hwnd, WM_NCACTIVATE, active ? 1 : 0, 0);
    SendMessage(hwnd, WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE, 0);
    active = !active;
  }
}
BENCHMARK(BM_ActivationMessages);

// One frame paint from the cache without a change: the copy of the non-client parts.
void BM_FramePaintFromCache(benchmark::State& state) {
  TFrameScene scene;
  const HWND hwnd = scene.form->Handle();
  for (auto _ : state)
    SendMessage(hwnd, WM_NCPAINT, 0, 0);
}
BENCHMARK(BM_FramePaintFromCache);

// A caption button's hot change as the mouse moves onto it and off it: each change redraws the one
// button from ButtonsBackup into the cache and copies it to the window.
void BM_CaptionButtonHotChange(benchmark::State& state) {
  TFrameScene scene;
  bool hot = false;
  for (auto _ : state) {
    hot = !hot;
    scene.provider->MakeButtonHot(hot ? kButtonClose : kButtonNone);
  }
}
BENCHMARK(BM_CaptionButtonHotChange);

// A skin switch until every window is repainted, back and forth between the internal skin and a
// second one: the skin folder named by PROJECT1_BENCH_SKIN_DIR (a folder with Options.dat, for
// example the shipped Frost skin), or, without it, the internal skin with another hue.
void BM_SkinSwitchUntilRepainted(benchmark::State& state) {
  TFrameScene scene;
  TskSkinManager& manager = *scene.manager;
  const char* folder = std::getenv("PROJECT1_BENCH_SKIN_DIR");
  std::string second;
  if (folder != nullptr && *folder != '\0') {
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/')
      path.pop_back();
    const std::size_t slash = path.find_last_of('/');
    manager.SetSkinDirectory(path.substr(0, slash));
    second = path.substr(slash + 1);
    const TColor internalColor = manager.GlobalColor();
    manager.SetSkinName(second);
    if (!manager.SkinData().Loaded || manager.GlobalColor() == internalColor) {
      state.SkipWithError("the second skin does not load");
      return;
    }
    manager.SetSkinName("Greenline (internal)");
    state.SetLabel("internal <-> " + second);
  } else {
    state.SetLabel("internal <-> internal with hue 120");
  }
  bool other = false;
  for (auto _ : state) {
    other = !other;
    if (second.empty())
      manager.SetHueOffset(other ? 120 : 0);
    else
      manager.SetSkinName(other ? second : std::string("Greenline (internal)"));
    THeadlessScreen::ProcessPending();
  }
}
BENCHMARK(BM_SkinSwitchUntilRepainted)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
