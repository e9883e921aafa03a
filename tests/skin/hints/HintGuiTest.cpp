// The main window on a real X server: the pointer rests on the status label after a connect,
// the comic hint with the full channel name comes up after the hint pause and goes when the
// pointer leaves. Built twice: on a bare X server (no compositor: the hint is painted over a
// capture of the screen) and with a compositing manager (a faded layered window).
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "framework/Forms.h"
#include "platform/gtk/GtkPresenter.h"
#include "skin/controls/TskLabel.h"
#include "skin/hints/TskHintWindows.h"
#include "tests/app/ReceiverSession.h"
#include "tests/app/XClick.h"
#include "tests/platform/gtk/XvfbFixture.h"
#include "tests/skin/hints/XPointer.h"

extern char** environ;

namespace {

#ifndef P1_WITH_COMPOSITOR
#define P1_WITH_COMPOSITOR 0
#endif
constexpr bool kComposited = P1_WITH_COMPOSITOR != 0;

TXvfb& Server() {
  static TXvfb xvfb;
  return xvfb;
}

// The compositing manager from Debian's xcompmgr package, for the process's X server.
class TCompositor {
 public:
  TCompositor() {
    const char* argv[] = {"xcompmgr", nullptr};
    if (::posix_spawnp(&fPid, "xcompmgr", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
      fPid = 0;
  }
  ~TCompositor() {
    if (fPid > 0) {
      ::kill(fPid, SIGTERM);
      ::waitpid(fPid, nullptr, 0);
    }
  }
  bool Running() const { return fPid > 0; }

 private:
  pid_t fPid = 0;
};

class HintGuiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(Server().Running()) << "Xvfb did not start";
    if (kComposited) {
      static TCompositor compositor;
      ASSERT_TRUE(compositor.Running()) << "xcompmgr did not start (scripts/setup installs it)";
      // GTK reads once whether the screen is composited: wait until the manager owns it.
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!XCompositorRunning() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      ASSERT_TRUE(XCompositorRunning()) << "xcompmgr does not compose the screen";
    }
    const char* argv[] = {"test"};
    ASSERT_TRUE(InstallPresenter(1, argv)) << "no GTK display on " << Server().Display();
  }
  void TearDown() override { fSession.reset(); }

  std::unique_ptr<TReceiverSession> fSession;
};

TEST_F(HintGuiTest, RestingPointerOnTheStatusLabelShowsTheComicHintAndLeavingHidesIt) {
  fSession = std::make_unique<TReceiverSession>();
  TReceiverSession& s = *fSession;
  s.ClickAt = XClick;
  s.Connect(s.Address(), "dreambox");
  ASSERT_TRUE(s.PumpUntil([&] { return s.Completions().size() >= 2; }, 30000));
  ASSERT_TRUE(s.PumpUntil([&] { return s.StatusCaption().size() > 2; }, 10000));
  const std::string caption = s.StatusCaption();

  EXPECT_EQ(LayeredWindowsAvailable(), kComposited);

  TskLabelFX& label = *s.Form().skLabelFX1;
  const TPoint rest = label.ClientToScreen({60, 17});
  XMovePointer(rest);
  s.PumpUntil([] { return false; }, 100);
  XMovePointer({rest.X + 3, rest.Y + 1});  // a move inside the label gives it its hint text
  ASSERT_TRUE(s.PumpUntil(
      [] { return Application->HintWindow() && Application->HintWindow()->IsShown(); }, 5000))
      << "no hint after the pause";
  auto* hint = dynamic_cast<TskComicsHintWindow*>(Application->HintWindow());
  ASSERT_NE(hint, nullptr) << "the hint is not the comic one";
  EXPECT_EQ(hint->Caption(), caption) << "the hint shows the full channel name";
  s.PumpUntil([] { return false; }, 300);  // the X server shows the window

  // The X window lies where the hint placed itself: below and right of the pointer.
  const TRect placed = hint->PlacedRect();
  const TRect onX = XWindowRect(hint->Handle());
  EXPECT_EQ(onX, placed);
  EXPECT_GE(placed.Left, rest.X);
  EXPECT_GT(placed.Top, rest.Y);
  std::system(kComposited ? "import -window root hint_composited.png"
                          : "import -window root hint_captured.png");

  // The body's text is drawn: dark glyph pixels inside the body, over a light body.
  const TRect body = hint->GetBodyRect();
  const std::vector<std::uint8_t> grey =
      XGreyLevels({placed.Left + body.Left + 10, placed.Top + body.Top + 10,
                   placed.Left + body.Right - 10, placed.Top + body.Bottom - 10});
  ASSERT_FALSE(grey.empty());
  const auto dark = std::count_if(grey.begin(), grey.end(), [](std::uint8_t g) { return g < 60; });
  const auto light =
      std::count_if(grey.begin(), grey.end(), [](std::uint8_t g) { return g > 120; });
  EXPECT_GT(dark, 20) << "no text in the hint";
  EXPECT_GT(light, static_cast<long>(grey.size() / 2)) << "no light body";

  // Leaving the window hides the hint.
  XMovePointer({1000, 740});
  EXPECT_TRUE(s.PumpUntil([&] { return !hint->IsShown(); }, 5000)) << "the hint stayed";
}

}  // namespace
