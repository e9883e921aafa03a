// The update window's installer download: a 25 MB installer from the simulator's download server
// on loopback, through the window's handler with every work event and the anti-freeze on, saved
// beside the program; beside curl fetching and saving the same file in the same run.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/UpdateWindowLogic.h"
#include "app/UpdateWindowView.h"
#include "bench/ProcessStatus.h"
#include "http/NetAntiFreeze.h"
#include "http/NetHTTP.h"
#include "platform/Window.h"
#include "tools/simulator/Simulator.h"

namespace {

// The installer size in decimal bytes (25,000,000); it is used to check the saved file, to
// subtract one copy from the peak memory and to count bytes processed.
constexpr std::size_t kInstallerSize = 25 * 1000 * 1000;

// The program's message loop as the anti-freeze sees it: the platform's queue of this thread.
class TQueuePump : public TNetMessagePump {
 public:
  // Registers itself as the net message pump for its lifetime, so the anti-freeze's processing
  // lands here; the destructor unregisters it before the stack object goes away.
  TQueuePump() { SetNetMessagePump(this); }
  ~TQueuePump() override { SetNetMessagePump(nullptr); }
  std::int64_t Calls = 0;
  // Drains every queued message; Calls counts how often the anti-freeze pumped, reported per
  // iteration.
  void ProcessMessages() override {
    ++Calls;
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  bool MessageWaiting() override {
    MSG msg;
    return PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE) != 0;
  }
  void HandleMessage() override {
    MSG msg;
    if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
      DispatchMessage(&msg);
  }
  bool IsMainThread() override { return true; }
};

// Keeps what the window would show: the label, the gauge and the three panels.
class TQuietView : public TUpdateWindowView {
 public:
  std::string caption, panels[3];
  std::int32_t gaugeMax = 100, gaugeProgress = 0;
  std::int64_t panelWrites = 0, antiFreezeCalls = 0;

  std::string StatusCaption() const override { return caption; }
  void SetStatusCaption(const std::string& text) override { caption = text; }
  void RepaintStatusLabel() override {}
  void ShowDownloadPicture() override {}
  void ShowInstalledPicture() override {}
  std::int32_t GaugeMaxValue() const override { return gaugeMax; }
  void SetGaugeMaxValue(std::int32_t value) override { gaugeMax = value; }
  std::int32_t GaugeProgress() const override { return gaugeProgress; }
  void SetGaugeProgress(std::int32_t value) override {
    // Clamps as the interface requires: with gaugeMax 100, a value of 130 is stored as 100 and -5
    // as 0.
    gaugeProgress = value < 0 ? 0 : value > gaugeMax ? gaugeMax : value;
  }
  void SetPanelText(int index, const std::string& text) override {
    panels[index] = text;
    ++panelWrites;
  }
  // The install question is answered with Cancel, so InstallDownloaded never runs and nothing is
  // started.
  bool AskYesCancel(const std::string&) override { return false; }
  void ShowMessageBox(const std::string&) override {}
  void RepaintWindow() override {}
  // Counts each request and forwards it to the current anti-freeze, if one exists.
  void ProcessAntiFreeze() override {
    ++antiFreezeCalls;
    if (TNetAntiFreezeBase* antiFreeze = TNetAntiFreezeBase::Current())
      antiFreeze->Process();
  }
  void TerminateApplication() override {}
};

struct TFixture {
  std::string folder;
  sim::TSimulator simulator;

  // The folder keeps its trailing separator because the logic appends file names to it directly;
  // update.ini names only the host, so the download reads that port.
  TFixture() {
    char pattern[] = "/tmp/p1-update-bench-XXXXXX";
    folder = std::string(mkdtemp(pattern)) + "/";
    setenv("PROJECT1_REGISTRY", (folder + "registry.reg").c_str(), 1);
    sim::TDownloadConfig download;
    download.Content = sim::GeneratedInstaller(kInstallerSize);
    // The content is served in 256 KiB chunks.
    download.ChunkSize = 256 * 1024;
    simulator.SetDownload(download);
    simulator.Start();
    std::ofstream(folder + "update.ini")
        << "[Update]\r\nHost=127.0.0.1:" << simulator.DownloadPort() << "\r\n";
  }
  ~TFixture() {
    simulator.Stop();
    std::error_code ignored;
    // The error code keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(folder, ignored);
  }
};

// One fixture, so one simulator, serves both benchmarks for the whole run.
TFixture& Fixture() {
  static TFixture fixture;
  return fixture;
}

void UpdateWindowDownload(benchmark::State& state) {
  TFixture& fixture = Fixture();
  TQueuePump pump;
  TNetAntiFreeze antiFreeze;
  double peakOverFileMiB = 0;
  std::int64_t workEvents = 0;
  TQuietView lastView;
  for (auto _ : state) {
    // Peak resident memory is measured per download: the kernel resets it on request.
    { std::ofstream("/proc/self/clear_refs") << "5"; }
    const long baseKiB = ProcStatusKiB("VmRSS:");
    TQuietView view;
    TNetHTTP http;
    // Sleep does nothing, so the recheck pause is not timed; the installer start reports 42 (above
    // 32, a success) and the restart reports 0, so no program is started.
    TUpdateWindowLogic logic(view, http, fixture.folder,
                             TUpdateOperations{[] { return Now(); }, [](std::uint32_t) {},
                                               [](int, const std::string&) { return 42; },
                                               [](const std::string&) { return 0; }});
    // Routes the client's work events to the logic, as the window does.
    http.OnWorkBegin = [&](TNetComponent*, TWorkMode mode, std::int32_t max) {
      logic.WorkBegin(mode, max);
    };
    http.OnWork = [&](TNetComponent*, TWorkMode mode, std::int32_t count) {
      ++workEvents;
      logic.Work(mode, count);
    };
    http.OnWorkEnd = [&](TNetComponent*, TWorkMode mode) { logic.WorkEnd(mode); };
    // Runs the whole sequence: download, save, question, message and recheck.
    logic.DownloadClick();
    const long peakKiB = ProcStatusKiB("VmHWM:");
    // For example, base 100,000 KiB and peak 150,000 KiB give (51,200,000 - 25,000,000) /
    // 1,048,576 ≈ 24.99 MiB above one copy of the file; only the last iteration's figure is
    // reported.
    peakOverFileMiB =
        (static_cast<double>(peakKiB - baseKiB) * 1024.0 - kInstallerSize) / (1 << 20);
    if (std::filesystem::file_size(logic.InstallerPath()) != kInstallerSize ||
        view.panels[0] != "Download Complete!") {
      state.SkipWithError("the download did not complete");
    }
    // Keeps the last view, so the anti-freeze counter is that of one download.
    lastView = view;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kInstallerSize);
  state.counters["work_events"] = static_cast<double>(workEvents) / state.iterations();
  state.counters["anti_freeze_calls"] = static_cast<double>(lastView.antiFreezeCalls);
  state.counters["pump_calls"] = static_cast<double>(pump.Calls) / state.iterations();
  state.counters["peak_over_file_MiB"] = peakOverFileMiB;
}
BENCHMARK(UpdateWindowDownload)->Unit(benchmark::kMillisecond)->UseRealTime();

void CurlDownload(benchmark::State& state) {
  TFixture& fixture = Fixture();
  const std::string url = "http://127.0.0.1:" + std::to_string(fixture.simulator.DownloadPort()) +
                          "/pub/videolan/vlc/0.8.6b/win32/vlc-0.8.6b-win32.exe";
  // curl saves into the same folder; the path is quoted for the shell.
  const std::string command = "curl -s -o '" + fixture.folder + "curl.bin' " + url;
  for (auto _ : state) {
    // Any non-zero status from the shell marks the run as failed.
    if (std::system(command.c_str()) != 0)
      state.SkipWithError("curl failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kInstallerSize);
}
BENCHMARK(CurlDownload)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
