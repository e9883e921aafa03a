// Project1 started as a program on a private X server: the GTK presenter shows the main window
// with its caption, in the middle of the screen, at its size (twice it on a desktop of scale 2),
// and the window carries the program's window class and icon as a window manager reads them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/PngCodec.h"
#include "tests/platform/gtk/XvfbFixture.h"
#include "tests/platform/os/TempDir.h"

// Xlib last: its macros (None, Bool, Status) would clash with the headers above.
#include <X11/Xatom.h>

#include "tests/app/XTopLevel.h"

namespace {

// What a command prints on its standard output.
std::string Output(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
      out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

// Starts Project1 on the server (its environment plus the given variables), waits until its
// main window is viewable, calls look(display, window) and ends the program.
void RunProgram(const TXvfb& server, const std::vector<std::pair<std::string, std::string>>& env,
                const std::function<void(Display*, const TFoundWindow&)>& look) {
  TTempDir dir{"p1 program gui"};
  WriteTextFile(
      dir / "registry.reg",
      "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\VideoLAN\\VLC]\n\"Version\"=\"0.8.6b\"\n", 0600);
  std::filesystem::create_directories(dir / "temp");
  TScopedEnv registry{"PROJECT1_REGISTRY", (dir / "registry.reg").c_str()};
  TScopedEnv temp{"TMPDIR", (dir / "temp/").c_str()};
  TScopedEnv headless{"PROJECT1_HEADLESS", nullptr};
  TScopedEnv display{"DISPLAY", server.Display().c_str()};
  std::vector<std::unique_ptr<TScopedEnv>> extra;
  for (const auto& [name, value] : env)
    extra.push_back(std::make_unique<TScopedEnv>(name.c_str(), value.c_str()));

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

  Display* x = XOpenDisplay(server.Display().c_str());
  ASSERT_NE(x, nullptr);
  std::optional<TFoundWindow> window;
  bool ended = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    window = FindShownTopLevel(x, "Strobix V1.0 By QUARNELL");
    if (window)
      break;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) != 0) {
      ended = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_FALSE(ended) << "Project1 ended early";
  if (window)
    look(x, *window);
  else
    ADD_FAILURE() << "the main window was not shown";
  XCloseDisplay(x);
  kill(-pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// The icon pictures of _NET_WM_ICON: width, height, then ARGB pixels, one after another.
struct TWmIcon {
  int width = 0, height = 0;
  std::vector<unsigned long> argb;
};
std::vector<TWmIcon> WmIcons(Display* x, Window window) {
  std::vector<TWmIcon> icons;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(x, window, XInternAtom(x, "_NET_WM_ICON", False), 0, 1 << 22, False,
                         XA_CARDINAL, &type, &format, &count, &after, &data) != Success ||
      !data)
    return icons;
  // Format 32 comes as longs.
  const auto* values = reinterpret_cast<const unsigned long*>(data);
  for (unsigned long i = 0; i + 2 <= count;) {
    TWmIcon icon;
    icon.width = static_cast<int>(values[i]);
    icon.height = static_cast<int>(values[i + 1]);
    i += 2;
    const unsigned long n = static_cast<unsigned long>(icon.width) * icon.height;
    if (i + n > count)
      break;
    icon.argb.assign(values + i, values + i + n);
    i += n;
    icons.push_back(std::move(icon));
  }
  XFree(data);
  return icons;
}

TEST(ProgramGuiTest, TheProgramShowsItsMainWindowWithItsCaptionClassAndIconOnARealDisplay) {
  static TXvfb server;
  ASSERT_TRUE(server.Running()) << "Xvfb did not start";
  RunProgram(server, {}, [&](Display* x, const TFoundWindow& window) {
    // The client area of 702 x 454 inside the frame and caption, centred on the 1024 x 768
    // screen.
    EXPECT_GT(window.width, 702);
    EXPECT_LT(window.width, 702 + 20);
    EXPECT_GT(window.height, 454 + 15);
    EXPECT_LT(window.height, 454 + 50);
    EXPECT_NEAR(window.x + window.width / 2, 512, 2);
    EXPECT_NEAR(window.y + window.height / 2, 384, 2);

    // As a window manager reads them: the class the desktop entry names, and the icon at the
    // sizes desktops ask for up to the program's picture.
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", window.id);
    const std::string props =
        Output("xprop -display " + server.Display() + " -id " + id + " WM_CLASS _NET_WM_ICON 2>&1");
    EXPECT_NE(props.find("WM_CLASS(STRING) = \"Project1\", \"Project1\""), std::string::npos)
        << props.substr(0, 400);
    std::vector<std::string> sizes;
    const std::regex size(R"(Icon \((\d+) x (\d+)\))");
    for (auto it = std::sregex_iterator(props.begin(), props.end(), size);
         it != std::sregex_iterator(); ++it)
      sizes.push_back((*it)[1].str() + "x" + (*it)[2].str());
    EXPECT_EQ(sizes,
              (std::vector<std::string>{"16x16", "24x24", "32x32", "48x48", "64x64", "128x128"}));

    // The largest is the program's picture itself.
    const TDib picture = LoadPng(std::string(P1_PROGRAM_PICTURE));
    const std::vector<TWmIcon> icons = WmIcons(x, window.id);
    ASSERT_FALSE(icons.empty());
    const TWmIcon& largest = icons.back();
    ASSERT_EQ(largest.width, picture.Width());
    ASSERT_EQ(largest.height, picture.Height());
    int differing = 0;
    for (int py = 0; py < picture.Height(); ++py)
      for (int px = 0; px < picture.Width(); ++px) {
        const std::uint8_t* p = picture.Row(py) + px * 4;
        const unsigned long want =
            (static_cast<unsigned long>(p[3]) << 24) | (p[2] << 16) | (p[1] << 8) | p[0];
        const unsigned long got = largest.argb[py * largest.width + px] & 0xFFFFFFFFul;
        differing += p[3] != 0 && got != want;
      }
    EXPECT_EQ(differing, 0);
    // Each smaller one is the picture reduced: its alpha-weighted mean colour is the picture's.
    auto meanGreen = [](auto alphaAndGreen, int count) {
      double weighted = 0, alpha = 0;
      for (int i = 0; i < count; ++i) {
        const auto [a, g] = alphaAndGreen(i);
        weighted += a * g;
        alpha += a;
      }
      return alpha > 0 ? weighted / alpha : -1.0;
    };
    const double pictureGreen = meanGreen(
        [&](int i) {
          const std::uint8_t* p = picture.Row(i / picture.Width()) + (i % picture.Width()) * 4;
          return std::pair<double, double>(p[3], p[1]);
        },
        picture.Width() * picture.Height());
    for (const TWmIcon& icon : icons) {
      const double green = meanGreen(
          [&](int i) {
            return std::pair<double, double>((icon.argb[i] >> 24) & 0xFF,
                                             (icon.argb[i] >> 8) & 0xFF);
          },
          icon.width * icon.height);
      EXPECT_NEAR(green, pictureGreen, 12) << icon.width;
    }
  });
}

TEST(ProgramGuiTest, OnADesktopOfScaleTwoTheMainWindowShowsAtTwiceItsSize) {
  // The same logical screen of 1024 x 768, in 2048 x 1536 device pixels.
  static TXvfb server("2048x1536x24");
  ASSERT_TRUE(server.Running()) << "Xvfb did not start";
  RunProgram(server, {{"GDK_SCALE", "2"}}, [&](Display* x, const TFoundWindow& window) {
    EXPECT_GT(window.width, 2 * 702);
    EXPECT_LT(window.width, 2 * (702 + 20));
    EXPECT_EQ(window.width % 2, 0);
    EXPECT_GT(window.height, 2 * (454 + 15));
    EXPECT_LT(window.height, 2 * (454 + 50));
    EXPECT_NEAR(window.x + window.width / 2, 1024, 4);
    EXPECT_NEAR(window.y + window.height / 2, 768, 4);
    // Painted: its middle, its last device row and its first device column.
    auto painted = [&] {
      XImage* image =
          XGetImage(x, window.id, 0, 0, window.width, window.height, AllPlanes, ZPixmap);
      if (!image)
        return false;
      const bool all = XGetPixel(image, window.width / 2, window.height / 2) != 0 &&
                       XGetPixel(image, window.width / 2, window.height - 1) != 0 &&
                       XGetPixel(image, 0, window.height / 2) != 0;
      XDestroyImage(image);
      return all;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!painted() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(painted());
    std::system(
        ("import -display " + server.Display() + " -window root program_scale2.png").c_str());
  });
}

}  // namespace
