// The main window's status label as the user sees it after a connect, read back from the
// headless screen and compared with a stored picture, with a tolerance for glyph rasterisation.
// Regenerate the picture after an intended change of the look with
//   P1_REGENERATE_GOLDEN=1 build/release/tests/app/receiver_e2e_tests
//   --gtest_filter='StatusLabelLookTest.*'
// and look at tests/app/golden/status-label.png before committing it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/HeadlessScreen.h"
#include "platform/PngCodec.h"
#include "platform/WindowManager.h"
#include "skin/controls/TskLabel.h"
#include "skin/store/TskSkinManager.h"
#include "tests/app/ReceiverSession.h"

namespace {

// The label's rectangle on the screen.
TRect ScreenRectOf(TControl& control) {
  const TPoint origin = control.ClientToScreen({0, 0});
  return {origin.X, origin.Y, origin.X + control.Width(), origin.Y + control.Height()};
}

TDib Crop(const TDib& screen, const TRect& r) {
  TDib out(r.Width(), r.Height(), 24);
  const int bpp = screen.BytesPerPixel();
  for (int y = 0; y < r.Height(); ++y) {
    for (int x = 0; x < r.Width(); ++x) {
      const std::uint8_t* s = screen.Row(r.Top + y) + (r.Left + x) * bpp;
      std::uint8_t* d = out.Row(y) + x * 3;
      d[0] = s[0], d[1] = s[1], d[2] = s[2];
    }
  }
  return out;
}

TEST(StatusLabelLookTest, AfterAConnectTheChannelShowsInBlackWithAGreenGlowAndPlainWithoutSkin) {
  WindowManager().Reset();
  {
    TReceiverSession session;
    session.Connect(session.Address(), "dreambox");
    ASSERT_TRUE(session.PumpUntil([&] { return session.Completions().size() >= 2; }));
    session.PumpUntil([] { return false; }, 300);
    ASSERT_EQ(session.StatusCaption().substr(0, 2), "  ");

    TskLabelFX& label = *session.Form().skLabelFX1;
    THeadlessScreen::ProcessPending();
    const TDib shot = Crop(HeadlessScreen()->Capture(), ScreenRectOf(label));
    if (const char* dump = std::getenv("P1_SCREENSHOT"))
      HeadlessScreen()->SaveScreenPng(dump);
    const std::string path = std::string(P1_TEST_SOURCE_DIR) + "/golden/status-label.png";
    if (std::getenv("P1_REGENERATE_GOLDEN")) {
      SavePng(shot, path);
      GTEST_SKIP() << "wrote " << path;
    }

    // Black text and green glow, whatever the reference says.
    int black = 0, green = 0;
    for (int y = 0; y < shot.Height(); ++y) {
      for (int x = 0; x < shot.Width(); ++x) {
        const std::uint8_t* p = shot.Row(y) + x * 3;
        black += p[0] < 40 && p[1] < 40 && p[2] < 40;
        green += p[1] > p[0] + 30 && p[1] > p[2] + 30;
      }
    }
    EXPECT_GT(black, 50) << "no black text";
    EXPECT_GT(green, 200) << "no green glow";

    const TDib golden = LoadPng(path);
    ASSERT_EQ(golden.Width(), shot.Width());
    ASSERT_EQ(golden.Height(), shot.Height());
    int far = 0, worst = 0;
    for (int y = 0; y < golden.Height(); ++y) {
      for (int x = 0; x < golden.Width(); ++x) {
        const std::uint8_t* g = golden.Row(y) + x * golden.BytesPerPixel();
        const std::uint8_t* c = shot.Row(y) + x * 3;
        int diff = 0;
        for (int k = 0; k < 3; ++k)
          diff = std::max(diff, std::abs(g[k] - c[k]));
        worst = std::max(worst, diff);
        far += diff > 24;
      }
    }
    EXPECT_LE(far, golden.Width() * golden.Height() / 100) << "worst channel difference " << worst;

    // Without a skin the same label shows its own look: white text (the kind's colour) over a
    // black four-pass shadow one pixel down and right.
    session.Form().skSkinManager1->SetActive(false);
    label.Invalidate();
    THeadlessScreen::ProcessPending();
    const TDib plain = Crop(HeadlessScreen()->Capture(), ScreenRectOf(label));
    if (const char* dump = std::getenv("P1_SCREENSHOT_PLAIN"))
      HeadlessScreen()->SaveScreenPng(dump);
    int white = 0, dark = 0, greenish = 0;
    for (int y = 0; y < plain.Height(); ++y) {
      for (int x = 0; x < plain.Width(); ++x) {
        const std::uint8_t* p = plain.Row(y) + x * 3;
        white += p[0] == 255 && p[1] == 255 && p[2] == 255;
        dark += p[0] < 60 && p[1] < 60 && p[2] < 60;
        greenish += p[1] > p[0] + 30 && p[1] > p[2] + 30;
      }
    }
    EXPECT_GT(white, 50) << "no white text";
    EXPECT_GT(dark, 20) << "no black shadow";
    EXPECT_EQ(greenish, 0) << "the skin's glow outlived the skin";
  }
  WindowManager().Reset();
}

}  // namespace
