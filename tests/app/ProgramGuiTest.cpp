// Project1 started as a program on a private X server: the GTK presenter shows the main window
// with its caption, in the middle of the screen, at its size.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/platform/gtk/XvfbFixture.h"
#include "tests/platform/os/TempDir.h"

// Xlib last: its macros (None, Bool, Status) would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

struct TFoundWindow {
  bool found = false;
  bool viewable = false;
  int x = 0, y = 0, width = 0, height = 0;
};

std::string WindowName(Display* display, Window window) {
  XTextProperty property;
  std::string name;
  if (XGetWMName(display, window, &property) && property.value) {
    name.assign(reinterpret_cast<const char*>(property.value), property.nitems);
    XFree(property.value);
  }
  return name;
}

TFoundWindow FindTopLevel(Display* display, const std::string& caption) {
  TFoundWindow result;
  Window root = DefaultRootWindow(display), rootReturn = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, root, &rootReturn, &parent, &children, &count))
    return result;
  for (unsigned i = 0; i < count && !result.found; ++i) {
    if (WindowName(display, children[i]) != caption)
      continue;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, children[i], &attributes))
      continue;
    result = {true,
              attributes.map_state == IsViewable,
              attributes.x,
              attributes.y,
              attributes.width,
              attributes.height};
  }
  if (children)
    XFree(children);
  return result;
}

TEST(ProgramGuiTest, TheProgramShowsItsMainWindowWithItsCaptionOnARealDisplay) {
  static TXvfb server;
  ASSERT_TRUE(server.Running()) << "Xvfb did not start";
  TTempDir dir{"p1 program gui"};
  WriteTextFile(
      dir / "registry.reg",
      "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\VideoLAN\\VLC]\n\"Version\"=\"0.8.6b\"\n", 0600);
  std::filesystem::create_directories(dir / "temp");
  TScopedEnv registry{"PROJECT1_REGISTRY", (dir / "registry.reg").c_str()};
  TScopedEnv temp{"TMPDIR", (dir / "temp/").c_str()};
  TScopedEnv headless{"PROJECT1_HEADLESS", nullptr};

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Its own process group, so that the browser's helper processes end with it.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  const char* argv[] = {P1_PROJECT1_PATH, nullptr};
  pid_t pid = 0;
  ASSERT_EQ(
      posix_spawn(&pid, P1_PROJECT1_PATH, nullptr, &attributes, const_cast<char**>(argv), environ),
      0);
  posix_spawnattr_destroy(&attributes);

  Display* display = XOpenDisplay(server.Display().c_str());
  ASSERT_NE(display, nullptr);
  TFoundWindow window;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    window = FindTopLevel(display, "Strobix V1.0 By QUARNELL");
    if (window.found && window.viewable)
      break;
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "Project1 ended early";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  XCloseDisplay(display);
  kill(-pid, SIGKILL);
  waitpid(pid, nullptr, 0);

  ASSERT_TRUE(window.found);
  EXPECT_TRUE(window.viewable);
  // The client area of 702 x 454 inside the frame and caption, centred on the 1024 x 768 screen.
  EXPECT_GT(window.width, 702);
  EXPECT_LT(window.width, 702 + 20);
  EXPECT_GT(window.height, 454 + 15);
  EXPECT_LT(window.height, 454 + 50);
  EXPECT_NEAR(window.x + window.width / 2, 512, 2);
  EXPECT_NEAR(window.y + window.height / 2, 384, 2);
}

}  // namespace
