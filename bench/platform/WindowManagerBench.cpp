// Window-manager figures: message dispatch through a subclass chain, and a full repaint of a
// main-window-sized form with 20, 100 and 400 child windows on the headless screen.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/HeadlessScreen.h"
#include "platform/Window.h"
#include "platform/WindowManager.h"
#include "platform/WindowPaint.h"

namespace {

// WM_USER is answered with wParam + 1, so each SendMessage returns a value that depends on its
// input. All other messages go to default handling.
LRESULT BaseProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_USER)
    return static_cast<LRESULT>(wParam + 1);
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// gPrev[I] holds the procedure that Subclass<I> replaced. They are filled in order 0, 1, 2, so a
// message runs Subclass<2>, then Subclass<1>, then Subclass<0>, then BaseProc.
WNDPROC gPrev[3];

// The template gives each link its own function address. Installing it three times therefore gives
// three distinct procedures, and none forwards to itself.
template <int I>
LRESULT Subclass(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return CallWindowProc(gPrev[I], hwnd, msg, wParam, lParam);
}

// Each benchmark calls this after WindowManager().Reset() and before it creates any BenchWindow.
void RegisterBase() {
  WNDCLASS wc;
  wc.lpfnWndProc = BaseProc;
  wc.lpszClassName = "BenchWindow";
  // The class brush follows the convention of a system colour index plus one.
  wc.hbrBackground = COLOR_BTNFACE + 1;
  RegisterClass(wc);
}

void BM_SendMessageThroughThreeSubclasses(benchmark::State& state) {
  WindowManager().Reset();
  RegisterBase();
  HWND h = CreateWindowEx(0, "BenchWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                          nullptr);
  // SetWindowLong returns the procedure it replaces, and the new link must forward to that. This
  // is why the three installs must run in this order.
  gPrev[0] = reinterpret_cast<WNDPROC>(
      SetWindowLong(h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&Subclass<0>)));
  gPrev[1] = reinterpret_cast<WNDPROC>(
      SetWindowLong(h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&Subclass<1>)));
  gPrev[2] = reinterpret_cast<WNDPROC>(
      SetWindowLong(h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&Subclass<2>)));
  // i increases on every pass, so every message carries a different wParam.
  WPARAM i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(SendMessage(h, WM_USER, i++, 0));
  }
  state.SetItemsProcessed(state.iterations());
  WindowManager().Reset();
}
BENCHMARK(BM_SendMessageThroughThreeSubclasses);

// The children fill a grid over the client area (4 x 5 of 160 x 75 for twenty, as in the main
// window; 10 x 10 and 20 x 20 of smaller ones), buttons, statics and edits in turn.
void BM_FullRepaintOfForm(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  // 20 children give 4 columns and 100 give 10; any other count, here 400, gives 20. Rows round
  // up, so 20 gives 5 rows, 100 gives 10 and 400 gives 20.
  const int columns = count == 20 ? 4 : count == 100 ? 10 : 20;
  const int rows = (count + columns - 1) / columns;
  WindowManager().Reset();
  RegisterBase();
  HWND form = CreateWindowEx(0, "BenchWindow", "Receiver",
                             WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 100, 80, 708,
                             479, nullptr, nullptr, nullptr, nullptr);
  // With 400 children, 680 / 20 = 34 and 425 / 20 = 21, so each child is 24 x 11 after the
  // 10-pixel gap.
  const int cellWidth = 680 / columns, cellHeight = 425 / rows;
  for (int i = 0; i < count; ++i) {
    // Children are laid out in row-major order from a 10-pixel margin.
    const int x = 10 + (i % columns) * cellWidth, y = 10 + (i / columns) * cellHeight;
    const char* cls = i % 3 == 0 ? "button" : i % 3 == 1 ? "static" : "edit";
    const std::string text = "Child " + std::to_string(i);
    // Control IDs start at 100 and rise with i, so every child gets its own ID.
    CreateWindowEx(i % 3 == 2 ? WS_EX_CLIENTEDGE : 0, cls, text.c_str(), WS_CHILD | WS_VISIBLE, x,
                   y, cellWidth - 10, cellHeight - 10, form,
                   reinterpret_cast<HMENU>(static_cast<std::intptr_t>(100 + i)), nullptr, nullptr);
  }
  // Pending work left from creating the windows is handled before timing starts, so the first pass
  // pays nothing extra.
  THeadlessScreen::ProcessPending();
  for (auto _ : state) {
    // These flags invalidate and erase the form, its frame and every child, and RDW_UPDATENOW
    // repaints them all before the call returns.
    RedrawWindow(form, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    benchmark::DoNotOptimize(WindowManager().Presenter().ScreenBuffer());  // composes the screen
  }
  WindowManager().Reset();
}
BENCHMARK(BM_FullRepaintOfForm)->Arg(20)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
