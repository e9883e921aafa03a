// The program's start: from process start to the main window shown on the headless screen,
// with the resident memory at that point (a child process per iteration runs the program's
// start sequence and reports); and building the main window from its form data alone.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/PresenterLoader.h"
#include "app/TForm1.h"
#include "app/TForm2.h"
#include "bench/ProcessStatus.h"
#include "framework/Forms.h"
#include "platform/WindowManager.h"

extern char** environ;

namespace {

constexpr char kChildFlag[] = "--startup-child";

double MonotonicSeconds() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9;
}

// The program's main up to the point where the main window is on the screen and painted.
int RunChild(int argc, char** argv) {
  InstallProgramPresenter(argc, argv);
  TApplication application(nullptr);
  Application->Initialize();
  Application->CreateForm(Form1);
  Application->CreateForm(Form2);
  Form1->Show();
  Application->ProcessMessages();
  const bool shown = IsWindowVisible(Form1->Handle()) && Form1->Active();
  std::printf("%.9f %ld %d\n", MonotonicSeconds(), ProcStatusKiB("VmRSS:"), shown ? 1 : 0);
  std::fflush(stdout);
  return shown ? 0 : 1;
}

struct TScratch {
  std::string dir;
  TScratch() {
    char pattern[] = "/tmp/p1-startup-bench-XXXXXX";
    dir = mkdtemp(pattern);
    std::ofstream(dir + "/registry.reg")
        << "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\VideoLAN\\VLC]\n\"Version\"=\"0.8.6b\"\n";
    std::filesystem::permissions(dir + "/registry.reg", std::filesystem::perms::owner_read |
                                                            std::filesystem::perms::owner_write);
  }
  ~TScratch() { std::filesystem::remove_all(dir); }
};

void BM_StartToMainWindowShown(benchmark::State& state) {
  TScratch scratch;
  setenv("PROJECT1_REGISTRY", (scratch.dir + "/registry.reg").c_str(), 1);
  setenv("TMPDIR", (scratch.dir + "/").c_str(), 1);
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  long rss = 0;
  for (auto _ : state) {
    int out[2];
    if (pipe(out) != 0) {
      state.SkipWithError("pipe");
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const char* argv[] = {self.c_str(), kChildFlag, "--headless", nullptr};
    const double start = MonotonicSeconds();
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, self.c_str(), &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    char line[128] = {};
    const ssize_t n = spawned == 0 ? read(out[0], line, sizeof line - 1) : -1;
    close(out[0]);
    int status = 0;
    if (spawned == 0)
      waitpid(pid, &status, 0);
    double shownAt = 0;
    int shown = 0;
    if (n <= 0 || std::sscanf(line, "%lf %ld %d", &shownAt, &rss, &shown) != 3 || !shown) {
      state.SkipWithError("the child did not show the main window");
      return;
    }
    state.SetIterationTime(shownAt - start);
  }
  state.counters["rss_KiB"] = static_cast<double>(rss);
}
BENCHMARK(BM_StartToMainWindowShown)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// The main window from its form data: every component made and every property set, without
// windows and without skins.
void BM_BuildMainWindowFromFormData(benchmark::State& state) {
  WindowManager().Reset();
  TApplication application(nullptr);
  for (auto _ : state) {
    TForm1 form(nullptr);
    benchmark::DoNotOptimize(form.ComponentCount());
  }
}
BENCHMARK(BM_BuildMainWindowFromFormData)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], kChildFlag) == 0)
      return RunChild(argc, argv);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
