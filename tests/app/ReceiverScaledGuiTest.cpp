// The receiver connection on a desktop of scale 2 (GDK_SCALE): the main window shows at twice its
// size, the connect button takes a real click at its doubled position, and WebKit draws the zap
// page at the device's resolution, not enlarged from 96 DPI.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "framework/TWebBrowser.h"
#include "platform/Window.h"
#include "platform/WindowManager.h"
#include "platform/gtk/GtkPresenter.h"
#include "tests/app/ReceiverSession.h"
#include "tests/app/XClick.h"
#include "tests/platform/gtk/XvfbFixture.h"

namespace {

constexpr int kScale = 2;

TXvfb& Server() {
  static TXvfb xvfb("2048x1536x24");
  return xvfb;
}

// Steps between neighbouring device pixels of a grey picture that a surface enlarged from
// logical pixels cannot have: a bilinear enlargement by 2 changes by at most half a logical step
// from one device pixel to the next, and repeated pixels step only at odd-to-even boundaries.
// Counted by the parity of the first pixel's coordinate, across and down.
struct TSharpSteps {
  int even = 0, odd = 0;
};
TSharpSteps SharpSteps(const std::vector<std::uint8_t>& grey, int width, int height) {
  constexpr int kStep = 170;
  TSharpSteps steps;
  auto count = [&](int a, int b, int coordinate) {
    if (std::abs(grey[a] - grey[b]) >= kStep)
      ++(coordinate % 2 ? steps.odd : steps.even);
  };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int i = y * width + x;
      if (x + 1 < width)
        count(i, i + 1, x);
      if (y + 1 < height)
        count(i, i + width, y);
    }
  return steps;
}

class ReceiverScaledGuiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(Server().Running()) << "Xvfb did not start";
    ::setenv("GDK_SCALE", "2", 1);
    const char* argv[] = {"test"};
    ASSERT_TRUE(InstallPresenter(1, argv)) << "no GTK display on " << Server().Display();
  }
  void TearDown() override { fSession.reset(); }

  std::unique_ptr<TReceiverSession> fSession;
};

TEST_F(ReceiverScaledGuiTest, ConnectByAClickAtTheDoubledPositionAndTheZapPageIsSharp) {
  fSession = std::make_unique<TReceiverSession>();
  TReceiverSession& s = *fSession;
  const HWND main = s.Form().Handle();
  ASSERT_TRUE(s.PumpUntil([&] { return !XWindowRect(main).IsEmpty(); }, 5000));
  TRect logical;
  GetWindowRect(main, &logical);
  EXPECT_EQ(XWindowRect(main), (TRect{logical.Left * kScale, logical.Top * kScale,
                                      logical.Right * kScale, logical.Bottom * kScale}));

  // Our window system's points are logical: the click lands on the device pixel at twice them.
  s.ClickAt = [](TPoint p) { XClick({p.X * kScale + 1, p.Y * kScale + 1}); };
  s.Connect(s.Address(), "dreambox");
  ASSERT_TRUE(s.PumpUntil([&] { return s.Completions().size() >= 2; }, 30000))
      << s.Completions().size() << " completions: the click did not reach the connect button";
  EXPECT_EQ(s.StatusCaption(), "  " + s.Simulator().State().Current()->Name);

  // The page's text, in device pixels, once WebKit has drawn it (the page's scripts fill its
  // lists after it loaded).
  TRect page;
  GetWindowRect(s.Form().web1->Handle(), &page);
  const TRect device{page.Left * kScale, page.Top * kScale, page.Right * kScale,
                     page.Bottom * kScale};
  TSharpSteps steps;
  auto lastLook = std::chrono::steady_clock::now() - std::chrono::seconds(1);
  s.PumpUntil(
      [&] {
        if (std::chrono::steady_clock::now() - lastLook < std::chrono::milliseconds(250))
          return false;
        lastLook = std::chrono::steady_clock::now();
        const std::vector<std::uint8_t> grey = XGreyLevels(device);
        if (grey.size() != static_cast<size_t>(device.Width()) * device.Height())
          return false;
        steps = SharpSteps(grey, device.Width(), device.Height());
        return steps.even >= 20 && steps.odd >= 20;
      },
      20000);
  std::system("import -window root receiver_scale2.png");
  EXPECT_GE(steps.even, 20) << "odd " << steps.odd;
  EXPECT_GE(steps.odd, 20) << "even " << steps.even;
}

}  // namespace
