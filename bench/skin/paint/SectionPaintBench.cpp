// Painting skin sections of the program's internal skin into memory bitmaps: the push button's
// face (a gradient under a three-state two-half frame) and the group box's (a see-through
// section over its parent's image, framed).
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "framework/Forms.h"
#include "platform/WindowManager.h"
#include "skin/paint/BitmapFactory.h"
#include "skin/paint/SectionPaint.h"
#include "skin/store/TskSkinManager.h"

namespace {

// Reads the whole file. If the file cannot be opened, the vector comes back empty.
std::vector<std::uint8_t> InternalContainer() {
  std::ifstream in(PROJECT1_INTERNAL_SKIN, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct TInternalSkin {
  TInternalSkin() {
    WindowManager().Reset();
    app = std::make_unique<TApplication>(nullptr);
    manager = std::make_unique<TskSkinManager>(nullptr);
    // The skin directory is set before the internal skin is added, and the skin is then selected
    // by its stored name.
    manager->SetSkinDirectory("/nonexistent-skin-directory");
    TskStoredSkin* stored = manager->InternalSkins().Add();
    stored->Name = "Greenline (internal)";
    stored->ReadData(InternalContainer());
    manager->SetSkinName("Greenline (internal)");
  }
  // Teardown runs in reverse order of creation: the manager, then the application, then the window
  // manager.
  ~TInternalSkin() {
    manager.reset();
    app.reset();
    WindowManager().Reset();
  }
  std::unique_ptr<TApplication> app;
  std::unique_ptr<TskSkinManager> manager;
};

void PaintFull(benchmark::State& state, const char* section, int width, int height, int paintState,
               bool overParent) {
  TInternalSkin skin;
  // A negative index means the skin has no such section, so the benchmark is reported as skipped
  // instead of painting nothing.
  const int index = skin.manager->FindSection(section);
  if (index < 0) {
    state.SkipWithError("the internal skin lacks the section");
    return;
  }
  // The parent is 40 pixels larger each way, which leaves room around the {20, 20} position passed
  // to PaintSectionFull below.
  std::unique_ptr<TBitmap> parent = NewBitmap24(width + 40, height + 40);
  const TParentBgRef ref{parent.get(), 0, 0, overParent};
  std::unique_ptr<TBitmap> bmp = NewBitmap24(width, height);
  for (auto _ : state) {
    PaintSectionFull(index, section, ref, skin.manager.get(), bmp.get(), {20, 20},
                     {0, 0, width, height}, paintState, true);
    // ScanLine(0) is kept observable so that the painting cannot be optimised away.
    benchmark::DoNotOptimize(bmp->ScanLine(0));
  }
}

void BM_PaintSectionFull_Button75x25(benchmark::State& state) {
  // Arguments 0 and 1 are passed as the paint state, so two of the button's states are timed.
  PaintFull(state, "BUTTON", 75, 25, static_cast<int>(state.range(0)), true);
}
BENCHMARK(BM_PaintSectionFull_Button75x25)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_PaintSectionFull_GroupBox345x200(benchmark::State& state) {
  // Argument 1 paints over the parent's image and argument 0 paints without it, so the see-through
  // cost can be read off.
  PaintFull(state, "GROUPBOX", 345, 200, 0, state.range(0) != 0);
}
BENCHMARK(BM_PaintSectionFull_GroupBox345x200)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
