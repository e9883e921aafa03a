// Browser host figures: time from Navigate to the page's completion for a local page with two
// frames, for the headless view and the WebKit view on a private X server; resident memory of
// this process and of WebKit's helper processes, as counters. And the connect as the program
// makes it, in a fresh process each time (the first connect of a process is the one that used to
// start WebKit's processes): first and later connects, and the proportional memory (PSS) of the
// whole process tree, beside a minimal WebKitGTK program showing the same page.
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Window.h"
#include "platform/WindowManager.h"
#include "platform/browser/BrowserView.h"
#include "platform/browser/HeadlessBrowserView.h"
#include "platform/gtk/GtkPresenter.h"
#include "tests/platform/browser/LoopbackServer.h"
#include "tests/platform/gtk/XvfbFixture.h"

#include <webkit2/webkit2.h>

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

using TClock = std::chrono::steady_clock;

double MsSince(TClock::time_point start) {
  return std::chrono::duration<double, std::milli>(TClock::now() - start).count();
}

// PSS in KiB of a process and every process below it.
long TreePssKb(int pid) {
  long total = 0;
  {
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("Pss:", 0) == 0)
        total += std::atol(line.c_str() + 4);
    }
  }
  std::vector<int> children;
  DIR* proc = opendir("/proc");
  while (dirent* e = proc ? readdir(proc) : nullptr) {
    if (e->d_name[0] < '0' || e->d_name[0] > '9')
      continue;
    int parent = 0;
    RssKb(std::string("/proc/") + e->d_name + "/status", nullptr, &parent);
    if (parent == pid)
      children.push_back(std::atoi(e->d_name));
  }
  if (proc)
    closedir(proc);
  for (int child : children)
    total += TreePssKb(child);
  return total;
}

bool PumpUntil(const std::function<bool()>& done, int milliseconds) {
  const auto deadline = TClock::now() + std::chrono::milliseconds(milliseconds);
  const std::uintptr_t timer = SetTimer(nullptr, 0, 5, nullptr);
  MSG msg;
  while (!done() && TClock::now() < deadline && GetMessage(&msg, nullptr, 0, 0) > 0)
    DispatchMessage(&msg);
  KillTimer(nullptr, timer);
  return done();
}

// One start of the program's browser side, in this process: the start page's view and the
// receiver's view made at start-up, the start page loaded, then (once start-up has settled) the
// connect: the receiver's page with credentials, to its completion; then three more connects.
// Prints "first later pss_kb settle_ms".
int ConnectRun(const std::string& base) {
  const char* argv[] = {"bench"};
  if (!InstallPresenter(1, argv))
    return 2;
  const auto started = TClock::now();
  HWND window = Window();
  std::unique_ptr<TBrowserView> start = CreateBrowserView();
  std::unique_ptr<TBrowserView> receiver = CreateBrowserView();
  int pages = 0;
  start->OnDocumentComplete = [&](const std::string&, bool isPage) { pages += isPage; };
  receiver->OnDocumentComplete = [&](const std::string&, bool isPage) { pages += isPage; };
  start->SetBounds(window, {0, 0, 600, 100});
  receiver->SetBounds(window, {0, 100, 600, 400});
  start->Navigate("http://" + base + "/b.htm");
  if (!PumpUntil([&] { return pages == 1; }, 30000))
    return 3;
  // The user looks at the window before clicking: start-up's idle work is done by then.
  PumpUntil([] { return false; }, 2500);
  const double settleMs = MsSince(started);
  const std::string url = "http://root:dream@" + base + "/page.htm";
  std::vector<double> times;
  for (int i = 0; i < 4; ++i) {
    const int before = pages;
    const auto click = TClock::now();
    receiver->Navigate(url);
    if (!PumpUntil([&] { return pages > before; }, 60000))
      return 4;
    times.push_back(MsSince(click));
  }
  PumpUntil([] { return false; }, 1000);
  std::sort(times.begin() + 1, times.end());
  std::printf("%.1f %.1f %ld %.0f\n", times[0], times[2], TreePssKb(getpid()), settleMs);
  return 0;
}

// The least a WebKitGTK program does to show the page: a window, a view, the page. Prints
// "pss_kb" once the page has completed and a second has passed.
int MinimalRun(const std::string& base) {
  int argc = 1;
  char name[] = "bench";
  char* args[] = {name, nullptr};
  char** argv = args;
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 600, 400);
  GtkWidget* view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  bool finished = false;
  g_signal_connect(view, "load-changed",
                   G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer done) {
                     if (event == WEBKIT_LOAD_FINISHED)
                       *static_cast<bool*>(done) = true;
                   }),
                   &finished);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), ("http://" + base + "/page.htm").c_str());
  gtk_widget_show_all(window);
  const auto deadline = TClock::now() + std::chrono::seconds(60);
  while (!finished && TClock::now() < deadline)
    g_main_context_iteration(nullptr, TRUE);
  const auto settle = TClock::now() + std::chrono::seconds(1);
  while (TClock::now() < settle)
    g_main_context_iteration(nullptr, FALSE), usleep(10000);
  std::printf("%ld\n", TreePssKb(getpid()));
  return finished ? 0 : 4;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty()      ? 0
         : v.size() % 2 ? v[v.size() / 2]
                        : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double LoadAverage() {
  double load = -1;
  if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf", &load) != 1)
      load = -1;
    std::fclose(f);
  }
  return load;
}

// Each iteration starts the program's browser side and the minimal program once each, in fresh
// processes on the same X server, one after the other.
void BM_WebKitConnectInFreshProcess(benchmark::State& state) {
  static TXvfb xvfb;
  if (!xvfb.Running()) {
    state.SkipWithError("no X server for WebKit");
    return;
  }
  const std::string self = "/proc/" + std::to_string(getpid()) + "/exe";
  const std::string base = Pages().Base();
  std::vector<double> first, later, pss, minimalPss, loads;
  for (auto _ : state) {
    loads.push_back(LoadAverage());
    double f = 0, l = 0, settle = 0;
    long kb = 0, minimalKb = 0;
    std::FILE* run = ::popen((self + " --connect-run " + base).c_str(), "r");
    const bool ok = run && std::fscanf(run, "%lf %lf %ld %lf", &f, &l, &kb, &settle) == 4;
    if (run)
      ::pclose(run);
    std::FILE* minimal = ::popen((self + " --minimal-run " + base).c_str(), "r");
    const bool minimalOk = minimal && std::fscanf(minimal, "%ld", &minimalKb) == 1;
    if (minimal)
      ::pclose(minimal);
    if (!ok || !minimalOk) {
      state.SkipWithError("a run failed");
      return;
    }
    first.push_back(f);
    later.push_back(l);
    pss.push_back(static_cast<double>(kb) / 1024);
    minimalPss.push_back(static_cast<double>(minimalKb) / 1024);
  }
  state.counters["first_connect_ms"] = Median(first);
  state.counters["later_connect_ms"] = Median(later);
  state.counters["tree_pss_mib"] = Median(pss);
  state.counters["minimal_tree_pss_mib"] = Median(minimalPss);
  state.counters["pss_ratio"] = Median(pss) / Median(minimalPss);
  state.counters["load"] = Median(loads);
}

}  // namespace

BENCHMARK(BM_HeadlessNavigateToPageComplete)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WebKitNavigateToPageComplete)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WebKitConnectInFreshProcess)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--connect-run") == 0)
    return ConnectRun(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "--minimal-run") == 0)
    return MinimalRun(argv[2]);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
