// The update window mid-download on a real X server: Project1 runs from a copy beside an
// update.ini that points at the receiver simulator's slow download server; a real click on
// "Download" starts the transfer, and the screen capture shows the skinned gauge and the status
// bar's panels changing while the bytes arrive.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/gtk/XvfbFixture.h"
#include "tests/platform/os/TempDir.h"

// Xlib last: its macros (None, Bool, Status) would clash with the headers above.
#include "tests/app/XTopLevel.h"
#include <X11/extensions/XTest.h>

namespace {

namespace fs = std::filesystem;

constexpr int kClientWidth = 517;
constexpr int kClientHeight = 207;

bool FindWindow(Display* display, const std::string& caption, TArea& area) {
  const std::optional<TFoundWindow> found = FindShownTopLevel(display, caption);
  if (found)
    area = {found->x, found->y, found->width, found->height};
  return found.has_value();
}

// A process of the test's, in a process group of its own, ended with its group.
class TChild {
 public:
  TChild(const std::vector<std::string>& args, const fs::path& out) {
    std::vector<char*> argv;
    for (const std::string& a : args)
      argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    if (!out.empty())
      posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    if (posix_spawn(&fPid, argv[0], &files, &attributes, argv.data(), environ) != 0)
      fPid = 0;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
  }
  ~TChild() {
    if (fPid > 0) {
      kill(-fPid, SIGKILL);
      waitpid(fPid, nullptr, 0);
    }
  }
  bool Started() const { return fPid > 0; }
  bool Running() const {
    int status = 0;
    return fPid > 0 && waitpid(fPid, &status, WNOHANG) == 0;
  }

 private:
  pid_t fPid = 0;
};

// Polls until `done` holds or the deadline passes.
template <class Condition>
bool WaitUntil(Condition done, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (done())
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

// Pixels that differ between two captures of the same area.
int Changed(const std::vector<unsigned long>& a, const std::vector<unsigned long>& b) {
  if (a.size() != b.size())
    return static_cast<int>(std::max(a.size(), b.size()));
  int n = 0;
  for (size_t i = 0; i < a.size(); ++i)
    n += a[i] != b[i] ? 1 : 0;
  return n;
}

TEST(UpdateProgressGuiTest, GaugeAndStatusPanelsChangeOnScreenWhileTheInstallerArrives) {
  static TXvfb server;
  ASSERT_TRUE(server.Running()) << "Xvfb did not start";
  TTempDir dir{"p1 update progress gui"};

  // The download server: 2 MB of generated content at 150 kB/s, about 13 s.
  const fs::path simOut = dir / "sim.out";
  TChild sim({P1_SIMULATOR_PATH, "--password", "dreambox", "--download-size", "2000000",
              "--download-rate", "150000", "--download-chunk", "4096"},
             simOut);
  ASSERT_TRUE(sim.Started());
  std::string port;
  ASSERT_TRUE(WaitUntil(
      [&] {
        std::ifstream in(simOut);
        std::string line;
        std::smatch m;
        static const std::regex kPort(" download=([0-9]+)");
        if (std::getline(in, line) && std::regex_search(line, m, kPort))
          port = m[1];
        return !port.empty();
      },
      std::chrono::seconds(20)))
      << "the simulator did not report its download port";

  // The program runs from a copy, so that its update.ini (read beside the executable) is ours.
  const fs::path program = dir / "program";
  fs::create_directories(program);
  const fs::path built = fs::path(P1_PROJECT1_PATH).parent_path();
  for (const char* name : {"Project1", "libproject1_gtk_module.so", "main.htm", "banner.png",
                           "check.png", "cone.png", "cross.png"}) {
    if (fs::exists(built / name))
      fs::copy_file(built / name, program / name);
  }
  // A well-formed digest that the download will not match: the installer is never run.
  WriteTextFile(
      program / "update.ini",
      "[Update]\r\nHost=127.0.0.1:" + port + "\r\nSHA256=" + std::string(64, '0') + "\r\n", 0600);
  WriteTextFile(dir / "registry.reg", "REGEDIT4\n\n", 0600);
  fs::create_directories(dir / "temp");
  fs::create_directories(dir / "programs");
  TScopedEnv registry{"PROJECT1_REGISTRY", (dir / "registry.reg").c_str()};
  TScopedEnv temp{"TMPDIR", (dir / "temp/").c_str()};
  TScopedEnv programFiles{"PROJECT1_PROGRAM_FILES", (dir / "programs").c_str()};
  TScopedEnv headless{"PROJECT1_HEADLESS", nullptr};
  TChild project1({(program / "Project1").string()}, {});
  ASSERT_TRUE(project1.Started());

  Display* display = XOpenDisplay(server.Display().c_str());
  ASSERT_NE(display, nullptr);
  TArea window{};
  ASSERT_TRUE(
      WaitUntil([&] { return FindWindow(display, "Update Client", window) || !project1.Running(); },
                std::chrono::seconds(60)));
  ASSERT_TRUE(project1.Running()) << "Project1 ended early";
  const int frame = (window.width - kClientWidth) / 2;
  const int clientX = window.x + frame;
  const int clientY = window.y + window.height - kClientHeight - frame;
  // The gauge at (8, 152), 493 x 19, in the group box at (4, 1); the status bar at (0, 188),
  // 517 x 19, with panels 220, 160 and 50 wide; "Download" at (70, 111), 192 x 25.
  const TArea gauge{clientX + 4 + 8, clientY + 1 + 152, 493, 19};
  const TArea panels{clientX, clientY + 188, 517, 19};
  const TArea firstPanel{clientX, clientY + 188, 220, 19};
  const TArea secondPanel{clientX + 221, clientY + 188, 160, 19};
  // Settled: the window paints once, and then stays as it is.
  std::vector<unsigned long> idleGauge = CaptureArea(display, gauge);
  ASSERT_TRUE(WaitUntil(
      [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        std::vector<unsigned long> now = CaptureArea(display, gauge);
        const bool still = now == idleGauge;
        idleGauge = std::move(now);
        return still;
      },
      std::chrono::seconds(20)));
  const std::vector<unsigned long> idlePanels = CaptureArea(display, panels);

  XTestFakeMotionEvent(display, -1, clientX + 4 + 70 + 96, clientY + 1 + 111 + 12, 0);
  XTestFakeButtonEvent(display, 1, True, 0);
  XTestFakeButtonEvent(display, 1, False, 0);
  XFlush(display);

  // The transfer is under way: the gauge has moved off its idle look and the panels show it.
  ASSERT_TRUE(WaitUntil([&] { return Changed(CaptureArea(display, gauge), idleGauge) > 20; },
                        std::chrono::seconds(20)))
      << "the gauge did not move after the click";
  ASSERT_TRUE(WaitUntil([&] { return Changed(CaptureArea(display, panels), idlePanels) > 20; },
                        std::chrono::seconds(10)))
      << "the status bar did not show the download";
  // Mid-download, twice more: the gauge fills further and the first two panels (bytes so far,
  // rate) are rewritten, while the program goes on running.
  for (int round = 0; round < 2; ++round) {
    const std::vector<unsigned long> gaugeBefore = CaptureArea(display, gauge);
    const std::vector<unsigned long> firstBefore = CaptureArea(display, firstPanel);
    const std::vector<unsigned long> secondBefore = CaptureArea(display, secondPanel);
    EXPECT_TRUE(
        WaitUntil([&] { return CaptureArea(display, gauge) != gaugeBefore; }, std::chrono::seconds(10)))
        << "round " << round << ": the gauge stood still";
    EXPECT_TRUE(WaitUntil([&] { return CaptureArea(display, firstPanel) != firstBefore; },
                          std::chrono::seconds(10)))
        << "round " << round << ": the byte count stood still";
    EXPECT_TRUE(WaitUntil([&] { return CaptureArea(display, secondPanel) != secondBefore; },
                          std::chrono::seconds(10)))
        << "round " << round << ": the rate stood still";
    EXPECT_TRUE(project1.Running());
  }
  XCloseDisplay(display);
}

}  // namespace
