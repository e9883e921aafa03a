// Browser host figures: time from Navigate to the page's completion for a local page with two
// frames, for the headless view and the WebKit view on a private X server; resident memory of
// this process and of WebKit's helper processes, as counters.
#include <benchmark/benchmark.h>

#include <dirent.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/Window.h"
#include "platform/WindowManager.h"
#include "platform/browser/BrowserView.h"
#include "platform/browser/HeadlessBrowserView.h"
#include "platform/gtk/GtkPresenter.h"
#include "tests/platform/browser/LoopbackServer.h"
#include "tests/platform/gtk/XvfbFixture.h"

namespace {

long RssKb(const std::string& statusPath, std::string* name = nullptr, int* parent = nullptr) {
  std::ifstream in(statusPath);
  std::string line;
  long rss = 0;
  while (std::getline(in, line)) {
    if (line.rfind("VmRSS:", 0) == 0)
      rss = std::atol(line.c_str() + 6);
    if (name && line.rfind("Name:", 0) == 0)
      *name = line.substr(line.find_first_not_of(" \t", 5));
    if (parent && line.rfind("PPid:", 0) == 0)
      *parent = std::atoi(line.c_str() + 5);
  }
  return rss;
}

// Resident memory of WebKit's helper processes started by this process.
long HelperRssKb() {
  long total = 0;
  DIR* proc = opendir("/proc");
  while (dirent* e = proc ? readdir(proc) : nullptr) {
    if (e->d_name[0] < '0' || e->d_name[0] > '9')
      continue;
    std::string name;
    int parent = 0;
    const long rss = RssKb(std::string("/proc/") + e->d_name + "/status", &name, &parent);
    if (parent == getpid() && name.rfind("WebKit", 0) == 0)
      total += rss;
  }
  if (proc)
    closedir(proc);
  return total;
}

TLoopbackServer& Pages() {
  static TLoopbackServer server;
  static bool answered = false;
  if (!answered) {
    server.Answer("/page.htm", {200,
                                "<html><body><iframe src='a.htm'></iframe>"
                                "<iframe src='b.htm'></iframe>page</body></html>"});
    server.Answer("/a.htm", {200, "<html><body>a</body></html>"});
    server.Answer("/b.htm", {200, "<html><body>b</body></html>"});
    answered = true;
  }
  return server;
}

LRESULT PlainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

void NavigateLoop(benchmark::State& state, TBrowserView& view, HWND parent) {
  view.SetBounds(parent, {0, 0, 600, 400});
  bool done = false;
  view.OnDocumentComplete = [&](const std::string&, bool isPage) { done = done || isPage; };
  const std::string url = "http://" + Pages().Base() + "/page.htm";
  for (auto _ : state) {
    done = false;
    view.Navigate(url);
    const std::uintptr_t timer = SetTimer(nullptr, 0, 5, nullptr);
    MSG msg;
    while (!done && GetMessage(&msg, nullptr, 0, 0) > 0)
      DispatchMessage(&msg);
    KillTimer(nullptr, timer);
  }
  state.counters["process_rss_kb"] = static_cast<double>(RssKb("/proc/self/status"));
  state.counters["webkit_helpers_rss_kb"] = static_cast<double>(HelperRssKb());
}

HWND Window() {
  static HWND window = [] {
    WNDCLASS wc;
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = "BenchWindow";
    RegisterClass(wc);
    return CreateWindowEx(0, "BenchWindow", "bench", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 10,
                          10, 640, 480, nullptr, nullptr, nullptr, nullptr);
  }();
  return window;
}

void BM_HeadlessNavigateToPageComplete(benchmark::State& state) {
  THeadlessBrowserView view;
  NavigateLoop(state, view, Window());
}

void BM_WebKitNavigateToPageComplete(benchmark::State& state) {
  static TXvfb xvfb;
  static const bool gtk = [] {
    const char* argv[] = {"bench"};
    return xvfb.Running() && InstallPresenter(1, argv);
  }();
  if (!gtk) {
    state.SkipWithError("no X server for WebKit");
    return;
  }
  // The first navigation of a view also starts WebKit's web and network processes: reported
  // apart, as cold_start_ms; the timed loop measures warm navigations.
  std::unique_ptr<TBrowserView> view = CreateBrowserView();
  view->SetBounds(Window(), {0, 0, 600, 400});
  bool done = false;
  view->OnDocumentComplete = [&](const std::string&, bool isPage) { done = done || isPage; };
  const auto start = std::chrono::steady_clock::now();
  view->Navigate("http://" + Pages().Base() + "/a.htm");
  const std::uintptr_t timer = SetTimer(nullptr, 0, 5, nullptr);
  MSG msg;
  while (!done && GetMessage(&msg, nullptr, 0, 0) > 0)
    DispatchMessage(&msg);
  KillTimer(nullptr, timer);
  const double coldMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  NavigateLoop(state, *view, Window());
  state.counters["cold_start_ms"] = coldMs;
}

}  // namespace

BENCHMARK(BM_HeadlessNavigateToPageComplete)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WebKitNavigateToPageComplete)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
