// The update window's skinned buttons on a real X server: Project1 starts without the required
// player version, so the update window comes up; the real pointer moved over "Check" changes the
// button's pixels on the screen (the hot look), and a real click runs its handler, which rewrites
// the status label.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/gtk/XvfbFixture.h"
#include "tests/platform/os/TempDir.h"

// Xlib last: its macros (None, Bool, Status) would clash with the headers above.
#include "tests/app/XTopLevel.h"

#include <X11/extensions/XTest.h>

namespace {

constexpr int kClientWidth = 517;
constexpr int kClientHeight = 207;

// Polls the area until its pixels differ from `before` or the deadline passes.
bool ChangesWithin(Display* display, const TArea& a, const std::vector<unsigned long>& before,
                   std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (CaptureArea(display, a) != before)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

TEST(UpdateButtonsGuiTest, ThePointerLightsCheckUpAndAClickRunsItsHandler) {
  static TXvfb server;
  ASSERT_TRUE(server.Running()) << "Xvfb did not start";
  TTempDir dir{"p1 update buttons gui"};
  // No player version recorded: the update window opens at start.
  WriteTextFile(dir / "registry.reg", "REGEDIT4\n\n", 0600);
  std::filesystem::create_directories(dir / "temp");
  TScopedEnv registry{"PROJECT1_REGISTRY", (dir / "registry.reg").c_str()};
  TScopedEnv temp{"TMPDIR", (dir / "temp/").c_str()};
  TScopedEnv headless{"PROJECT1_HEADLESS", nullptr};

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  const char* argv[] = {P1_PROJECT1_PATH, nullptr};
  pid_t pid = 0;
  ASSERT_EQ(
      posix_spawn(&pid, P1_PROJECT1_PATH, nullptr, &attributes, const_cast<char**>(argv), environ),
      0);
  posix_spawnattr_destroy(&attributes);
  struct TEnd {
    pid_t pid;
    ~TEnd() {
      kill(-pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  } end{pid};

  Display* display = XOpenDisplay(server.Display().c_str());
  ASSERT_NE(display, nullptr);
  // A window of another process (the browser's) may go between listing and asking about it:
  // pass it over instead of letting Xlib end the process.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  TArea window{};
  bool shown = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!shown && std::chrono::steady_clock::now() < deadline) {
    if (const std::optional<TFoundWindow> found = FindShownTopLevel(display, "Update Client")) {
      window = {found->x, found->y, found->width, found->height};
      shown = true;
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "Project1 ended early";
    if (!shown)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(shown) << "the update window did not appear";
  const int frame = (window.width - kClientWidth) / 2;
  const int clientX = window.x + frame;
  const int clientY = window.y + window.height - kClientHeight - frame;
  // "Check" lies at (285, 111), 178 x 25, in the group box at (4, 1); the status label at
  // (140, 65), 329 x 20.
  const TArea check{clientX + 4 + 285, clientY + 1 + 111, 178, 25};
  const TArea label{clientX + 4 + 140, clientY + 1 + 65, 329, 20};
  // Away from the buttons first; the window settles.
  XTestFakeMotionEvent(display, -1, clientX + 10, clientY + 10, 0);
  XFlush(display);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const std::vector<unsigned long> normal = CaptureArea(display, check);
  ASSERT_FALSE(normal.empty());

  XTestFakeMotionEvent(display, -1, check.x + check.width / 2, check.y + check.height / 2, 0);
  XFlush(display);
  EXPECT_TRUE(ChangesWithin(display, check, normal, std::chrono::seconds(5)))
      << "the button under the pointer looks as before";

  const std::vector<unsigned long> labelBefore = CaptureArea(display, label);
  XTestFakeButtonEvent(display, 1, True, 0);
  XTestFakeButtonEvent(display, 1, False, 0);
  XFlush(display);
  EXPECT_TRUE(ChangesWithin(display, label, labelBefore, std::chrono::seconds(10)))
      << "the click did not reach the handler (the status label is unchanged)";
  XCloseDisplay(display);
}

}  // namespace
