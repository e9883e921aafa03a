// The main window's skinned frame on a real X server: the program starts with the required player
// installed, its window shows the skin's green frame and caption with see-through corners (the
// window's shape), and dragging the caption with the real pointer moves the window.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/platform/gtk/XvfbFixture.h"
#include "tests/platform/os/TempDir.h"

// Xlib last: its macros (None, Bool, Status) would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {

constexpr const char* kCaption = "Strobix V1.0 By QUARNELL";

struct TArea {
  int x, y, width, height;
};

struct TRgb {
  int r, g, b;
};

std::string NameOf(Display* display, Window window) {
  XTextProperty property;
  std::string name;
  if (XGetWMName(display, window, &property) && property.value) {
    name.assign(reinterpret_cast<const char*>(property.value), property.nitems);
    XFree(property.value);
  }
  return name;
}

bool FindShown(Display* display, const std::string& caption, TArea& area) {
  Window root = DefaultRootWindow(display), rootReturn = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  bool found = false;
  if (!XQueryTree(display, root, &rootReturn, &parent, &children, &count))
    return false;
  for (unsigned i = 0; i < count && !found; ++i) {
    XWindowAttributes a;
    if (NameOf(display, children[i]) == caption &&
        XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable) {
      area = {a.x, a.y, a.width, a.height};
      found = true;
    }
  }
  if (children)
    XFree(children);
  return found;
}

TRgb ScreenPixel(Display* display, int x, int y) {
  XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr)
    return {-1, -1, -1};
  const unsigned long p = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
          static_cast<int>(p & 0xFF)};
}

bool SameRgb(TRgb a, TRgb b) {
  return a.r == b.r && a.g == b.g && a.b == b.b;
}

// The skin's frame and caption are green over a dark ground; the classic frame is grey.
bool Greenish(TRgb c) {
  return c.g > c.r + 10 && c.g > c.b;
}

TEST(MainFrameGuiTest, TheSkinnedFrameShowsAndTheCaptionMovesTheWindow) {
  static TXvfb server;
  ASSERT_TRUE(server.Running()) << "Xvfb did not start";
  TTempDir dir{"p1 main frame gui"};
  WriteTextFile(dir / "registry.reg",
                "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\VideoLAN\\VLC]\n\"Version\"=\"0.8.6b\"\n",
                0600);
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
  TArea window{};
  bool shown = false;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!shown && std::chrono::steady_clock::now() < deadline) {
    shown = FindShown(display, kCaption, window);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "Project1 ended early";
    if (!shown)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(shown) << "the main window did not appear";

  // The frame is painted once the window shows: wait for the skin's caption.
  const int captionY = window.y + 11;
  deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!Greenish(ScreenPixel(display, window.x + window.width / 2, captionY)) &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const TRgb caption = ScreenPixel(display, window.x + window.width / 2, captionY);
  EXPECT_TRUE(Greenish(caption)) << caption.r << "," << caption.g << "," << caption.b;
  const TRgb edge = ScreenPixel(display, window.x, window.y + window.height / 2);
  EXPECT_TRUE(Greenish(edge)) << edge.r << "," << edge.g << "," << edge.b;
  // The shape: every corner pixel shows the desktop behind the window.
  const TRgb desktop = ScreenPixel(display, window.x - 1, window.y - 1);
  const int right = window.x + window.width - 1;
  const int bottom = window.y + window.height - 1;
  for (const auto& [x, y] : {std::pair{window.x, window.y}, std::pair{right, window.y},
                             std::pair{window.x, bottom}, std::pair{right, bottom}}) {
    const TRgb corner = ScreenPixel(display, x, y);
    EXPECT_TRUE(SameRgb(corner, desktop))
        << "corner " << x - window.x << "," << y - window.y << " shows " << corner.r << ","
        << corner.g << "," << corner.b;
  }
  // Beside the corner the frame is the window's own.
  EXPECT_FALSE(SameRgb(ScreenPixel(display, window.x + 6, window.y + 1), desktop));

  // A drag by the caption with the real pointer moves the window by as much.
  const int grabX = window.x + window.width / 3;
  XTestFakeMotionEvent(display, -1, grabX, captionY, 0);
  XFlush(display);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  XTestFakeButtonEvent(display, 1, True, 0);
  XFlush(display);
  for (int step = 1; step <= 10; ++step) {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    XTestFakeMotionEvent(display, -1, grabX - 8 * step, captionY + 6 * step, 0);
    XFlush(display);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  XTestFakeButtonEvent(display, 1, False, 0);
  XFlush(display);
  TArea moved = window;
  deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    if (FindShown(display, kCaption, moved) && moved.x == window.x - 80 && moved.y == window.y + 60)
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(moved.x, window.x - 80);
  EXPECT_EQ(moved.y, window.y + 60);
  EXPECT_EQ(moved.width, window.width);
  EXPECT_EQ(moved.height, window.height);
  XCloseDisplay(display);
}

}  // namespace
