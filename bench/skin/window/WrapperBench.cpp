// A wrapped multi-line memo of 300 x 200 with a vertical scroll bar under the internal skin
// (section EDIT, 100 lines, the form shown on the headless screen): one repaint of the whole
// window (frame, bar and text) as the skin repaints it, with the wrapper's image rebuilt; the
// frame alone from the kept image; and one arrow step of the bar (scroll, text and bar redrawn).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/skin/controls/InternalSkinScene.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "platform/HeadlessScreen.h"
#include "platform/WindowManager.h"
#include "platform/WindowPaint.h"
#include "skin/paint/TskCommonData.h"
#include "skin/window/TvkEditWnd.h"

namespace {

class TMemoScene {
 public:
  TMemoScene() {
    WindowManager().Reset();
    fApp = std::make_unique<TApplication>(nullptr);
    fApp->Initialize();
    TForm* form = fApp->CreateForm<TForm>();
    form->SetBounds(0, 0, 400, 300);
    LoadInternalSkin(form);
    Memo = new TMemo(form);
    Memo->SetBounds(20, 20, 300, 200);
    Memo->SetScrollBars(ssVertical);
    Memo->SetParent(form);
    std::string text;
    for (int i = 0; i < 100; ++i)
      text += "line " + std::to_string(i) + "\r\n";
    Memo->SetText(text);
    form->Show();
    fData = std::make_unique<TskCommonData>(Memo, 227);
    fData->SetSkinSection("EDIT");
    Wrapper = MakeWrapper<TvkEditWnd>(true, Memo->Handle(), "EDIT", nullptr, fData.get());
    THeadlessScreen::ProcessPending();
  }
  ~TMemoScene() {
    Wrapper.reset();
    fData.reset();
    fApp.reset();
    WindowManager().Reset();
  }
  TMemo* Memo = nullptr;
  std::unique_ptr<TvkEditWnd> Wrapper;

 private:
  std::unique_ptr<TApplication> fApp;
  std::unique_ptr<TskCommonData> fData;
};

void BM_WrappedMemoRepaint(benchmark::State& state) {
  TMemoScene scene;
  HWND hwnd = scene.Memo->Handle();
  for (auto _ : state) {
    scene.Wrapper->SkinData().BGChanged = true;
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
  }
}
BENCHMARK(BM_WrappedMemoRepaint)->Unit(benchmark::kMicrosecond);

void BM_WrappedMemoFrameFromImage(benchmark::State& state) {
  TMemoScene scene;
  HWND hwnd = scene.Memo->Handle();
  for (auto _ : state)
    SendMessage(hwnd, WM_NCPAINT, 1, 0);
}
BENCHMARK(BM_WrappedMemoFrameFromImage)->Unit(benchmark::kMicrosecond);

void BM_WrappedMemoArrowStep(benchmark::State& state) {
  TMemoScene scene;
  HWND hwnd = scene.Memo->Handle();
  int step = 0;
  for (auto _ : state) {
    // Down to the end and back up, one line per iteration, as the bar's arrows send it.
    const WORD code = (step++ / 60) % 2 == 0 ? SB_LINEDOWN : SB_LINEUP;
    SendMessage(hwnd, WM_VSCROLL, code, 0);
  }
}
BENCHMARK(BM_WrappedMemoArrowStep)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
