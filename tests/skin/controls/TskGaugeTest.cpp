/*
 * Tests the gauge in two fixtures. The base fixture resets the window manager and builds an
 * application, a form and an unskinned gauge parented to that form. The derived fixture loads a
 * skin manager from ini text, marks it loaded and refreshes the gauge's section indexes. It then
 * paints the gauge by sending WM_PAINT with a bitmap's canvas handle, so the gauge draws into that
 * bitmap. The tests cover defaults and percentage arithmetic, clamping and change events, refused
 * bounds, reading form data, and the pixels of bars, text, pie and needle, both classic and
 * skinned.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/FormReader.h"
#include "framework/Forms.h"
#include "platform/HeadlessScreen.h"
#include "platform/WindowManager.h"
#include "skin/controls/SkinControls.h"
#include "skin/controls/TskGauge.h"
#include "skin/store/TskIniText.h"
#include "skin/store/TskSkinManager.h"
#include "tests/skin/paint/PaintTestSupport.h"

namespace {

class TskGaugeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowManager().Reset();
    fApp = new TApplication(nullptr);
    fForm = fApp->CreateForm<TForm>();
    fForm->SetBounds(10, 10, 300, 120);
    fGauge = new TskGauge(fForm);
    fGauge->SetParent(fForm);
  }
  // Deletes the application, then resets the window manager so that no window is left for the next
  // test.
  void TearDown() override {
    delete fApp;
    WindowManager().Reset();
  }
  TApplication* fApp = nullptr;
  TForm* fForm = nullptr;
  TskGauge* fGauge = nullptr;
};

TEST_F(TskGaugeTest, DefaultsAndThePercentage) {
  EXPECT_EQ(fGauge->Width(), 120);
  EXPECT_EQ(fGauge->Height(), 30);
  EXPECT_EQ(fGauge->Progress(), 47);
  EXPECT_EQ(fGauge->PercentDone(), 47);
  EXPECT_EQ(fGauge->Suffix(), "%");
  struct Case {
    int min, max, progress, percent;
  };
  // The cases expect truncation: 1 in 0..3 gives 33 and 2 gives 66. A percentage is measured from
  // the minimum, so 0 in -50..50 gives 50, and the widest int range must still give 100 at its
  // top.
  for (const Case& c :
       {Case{0, 0, 0, 0}, Case{0, 3, 1, 33}, Case{0, 3, 2, 66}, Case{-50, 50, 0, 50},
        Case{10, 20, 20, 100}, Case{0, 2147483647, 2147483647, 100}}) {
    // The bounds are set so that they never cross: the minimum first drops to the lower of the old
    // and new minimum, then the maximum is set, then the real minimum. For example, going from
    // -50..50 to 10..20 keeps the minimum at -50, sets the maximum to 20 and only then raises the
    // minimum to 10.
    fGauge->SetMinValue(std::min(c.min, fGauge->MinValue()));
    fGauge->SetMaxValue(c.max);
    fGauge->SetMinValue(c.min);
    fGauge->SetProgress(c.progress);
    EXPECT_EQ(fGauge->PercentDone(), c.percent) << c.min << ".." << c.max << " at " << c.progress;
  }
  // Half of 493 is 246.5, which is truncated to 246.
  EXPECT_EQ(TskGauge::PartOf(50, 493), 246);
  EXPECT_EQ(TskGauge::PartOf(100, 493), 493);
}

TEST_F(TskGaugeTest, ProgressIsClampedAndEveryChangeIsAnnounced) {
  std::vector<int> changes;
  // The handler records the progress at each event, so the vector shows both how many events fired
  // and the clamped values.
  fGauge->OnChange = [&](TObject*) { changes.push_back(fGauge->Progress()); };
  fGauge->SetMaxValue(1000);
  fGauge->SetProgress(150);
  fGauge->SetProgress(151);  // the same percentage: still a change
  fGauge->SetProgress(151);  // no change: no event
  // With a maximum of 1000, 5000 is clamped to 1000, and -3 is clamped to the minimum of 0. Both
  // are recorded as changes.
  fGauge->SetProgress(5000);
  fGauge->SetProgress(-3);
  EXPECT_EQ(changes, (std::vector<int>{150, 151, 1000, 0}));
  fGauge->SetMaxValue(100);
  fGauge->SetProgress(150);
  EXPECT_EQ(fGauge->Progress(), 100);
  // A lower maximum pulls the progress down, a higher minimum pushes it up.
  fGauge->SetMaxValue(40);
  EXPECT_EQ(fGauge->Progress(), 40);
  fGauge->SetProgress(0);
  fGauge->SetMinValue(10);
  EXPECT_EQ(fGauge->Progress(), 10);
}

// The messages give the allowed range. With a maximum of 100, a minimum may run from -2147483647
// up to 99. With a minimum of 10, a maximum must be at least 11. After each refusal both bounds
// are left as they were.
TEST_F(TskGaugeTest, BoundsThatCrossAreRefusedWithTheRangeInTheMessage) {
  try {
    fGauge->SetMinValue(200);
    FAIL() << "a minimum above the maximum was taken";
  } catch (const EInvalidOperation& e) {
    EXPECT_EQ(e.Message(), "Value must be between -2147483647 and 99");
  }
  fGauge->SetMinValue(10);
  try {
    fGauge->SetMaxValue(5);
    FAIL() << "a maximum below the minimum was taken";
  } catch (const EInvalidOperation& e) {
    EXPECT_EQ(e.Message(), "Value must be between 11 and 2147483647");
  }
  EXPECT_EQ(fGauge->MinValue(), 10);
  EXPECT_EQ(fGauge->MaxValue(), 100);
}

TEST_F(TskGaugeTest, FormDataMayGiveTheBoundsInAnyOrder) {
  // Registers the skin control classes, so the reader can create an object by the name TskGauge.
  RegisterSkinControlClasses();
  auto* root = new TForm(fApp);
  // MinValue 200 is read before MaxValue, while the maximum still has its default of 100. The test
  // expects all three values to arrive anyway. The section given in lower case is expected back
  // upper-cased.
  ReadComponentFromText(*root,
                        "object F: TForm\n"
                        "  object g: TskGauge\n"
                        "    MinValue = 200\n"
                        "    MaxValue = 300\n"
                        "    Progress = 250\n"
                        "    Kind = gkVerticalBar\n"
                        "    SkinData.SkinSection = 'gauge'\n"
                        "  end\n"
                        "end\n");
  auto* g = dynamic_cast<TskGauge*>(root->FindComponent("g"));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->MinValue(), 200);
  EXPECT_EQ(g->MaxValue(), 300);
  EXPECT_EQ(g->Progress(), 250);
  EXPECT_EQ(g->Kind(), gkVerticalBar);
  EXPECT_EQ(g->SkinData().SkinSection(), "GAUGE");
}

TEST_F(TskGaugeTest, TheUnskinnedBarFillsItsShareInTheForeColour) {
  // Foreground and background colours are set and the text is turned off, so the middle row holds
  // only frame, bar and background pixels.
  fGauge->SetBounds(10, 10, 202, 20);  // a 200-pixel drawing area inside the frame
  fGauge->SetForeColor(clBlue);
  fGauge->SetBackColor(clWhite);
  fGauge->SetShowText(false);
  fGauge->SetProgress(25);
  fForm->Show();
  // Processing messages lets the shown form paint onto the headless screen before pixels are read.
  fApp->ProcessMessages();
  const TPoint origin = fGauge->ClientToScreen({0, 0});
  THeadlessScreen& screen = *HeadlessScreen();
  // The frame takes x = 0, so the blue fill runs from x = 1 through x = filled and white starts
  // right after it. A quarter of 201 is 50.25, so filled is 50 if PartOf truncates as it does for
  // 493.
  const int filled = TskGauge::PartOf(25, 201);
  EXPECT_EQ(screen.PixelAt(origin.X, origin.Y + 10), clBlack);  // the frame
  EXPECT_EQ(screen.PixelAt(origin.X + 1, origin.Y + 10), clBlue);
  EXPECT_EQ(screen.PixelAt(origin.X + filled, origin.Y + 10), clBlue);
  EXPECT_EQ(screen.PixelAt(origin.X + filled + 1, origin.Y + 10), clWhite);
  EXPECT_EQ(screen.PixelAt(origin.X + 200, origin.Y + 10), clWhite);
}

// A skin of sections with plain colours: GAUGE blue with white text, PROGRESSH red, PROGRESSV
// green, FILL (a ProgressSkin of its own) cyan.
constexpr const char* kPlainGaugeSkin =
    "[GAUGE]\nCOLOR=16711680\nFONTCOLOR=16777215\n"
    "[PROGRESSH]\nCOLOR=255\n[PROGRESSV]\nCOLOR=65280\n[FILL]\nCOLOR=16776960\n";

class TskSkinnedGaugeTest : public TskGaugeTest {
 protected:
  // The new manager is owned by the form. UpdateIndexes must come after the tables are loaded and
  // marked, so that the gauge looks up its sections in them.
  void SkinWith(const std::string& options) {
    auto* manager = new TskSkinManager(fForm);
    manager->Tables().LoadGeneralData(TskIniText(options));
    manager->Tables().SkinData().Loaded = true;
    fGauge->SkinData().UpdateIndexes();
  }
  // The gauge painted by itself into a bitmap of its size that holds the ground colour.
  TBitmap Paint(TColor ground = clBlack) {
    TBitmap b = painttest::SolidBitmap(fGauge->Width(), fGauge->Height(), ground);
    fGauge->Perform(WM_PAINT, reinterpret_cast<WPARAM>(b.Canvas().Handle()), 0);
    return b;
  }
  static int CountRow(const TBitmap& b, int y, TColor c) {
    int n = 0;
    for (int x = 0; x < b.Width(); ++x)
      n += painttest::PixelOf(b, x, y) == c ? 1 : 0;
    return n;
  }
  static int CountColumn(const TBitmap& b, int x, TColor c) {
    int n = 0;
    for (int y = 0; y < b.Height(); ++y)
      n += painttest::PixelOf(b, x, y) == c ? 1 : 0;
    return n;
  }
  // Pixels whose red channel is above or below the middle: smoothed text over a face without red
  // (or with full red) is counted by them.
  static int CountRed(const TBitmap& b, bool high) {
    int n = 0;
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x)
        n += (GetRValue(painttest::PixelOf(b, x, y)) > 0x80) == high ? 1 : 0;
    return n;
  }
  static int CountAll(const TBitmap& b, TColor c) {
    int n = 0;
    for (int y = 0; y < b.Height(); ++y)
      n += CountRow(b, y, c);
    return n;
  }
};

TEST_F(TskSkinnedGaugeTest, BarsFillTheirShareWithTheProgressSection) {
  SkinWith(kPlainGaugeSkin);
  ASSERT_TRUE(fGauge->SkinData().Skinned());
  fGauge->SetShowText(false);
  struct Case {
    TskGaugeKind kind;
    const char* progressSkin;
    int width, height, percent;
    TColor fill;
    int filled;  // pixels of fill along the bar's length
  };
  // Horizontal fills count along the middle row from the left. For example, 50 % of 493 fills 246
  // pixels. Vertical fills count up the middle column from the bottom, so 50 % of 101 fills 50
  // pixels. A ProgressSkin naming FILL fills 50 of 200 pixels in that section's colour. A name
  // with no section expects no pixels of that colour.
  for (const Case& c : {Case{gkHorizontalBar, "", 493, 19, 0, clRed, 0},
                        Case{gkHorizontalBar, "", 493, 19, 50, clRed, 246},
                        Case{gkHorizontalBar, "", 493, 19, 100, clRed, 493},
                        Case{gkVerticalBar, "", 20, 101, 0, clLime, 0},
                        Case{gkVerticalBar, "", 20, 101, 50, clLime, 50},
                        Case{gkVerticalBar, "", 20, 101, 100, clLime, 101},
                        Case{gkHorizontalBar, "FILL", 200, 10, 25, TColor{0xFFFF00}, 50},
                        Case{gkHorizontalBar, "NOSUCHSECTION", 200, 10, 25, TColor{0xFFFF00}, 0}}) {
    const std::string name =
        std::to_string(c.kind) + " " + c.progressSkin + " at " + std::to_string(c.percent);
    fGauge->SetKind(c.kind);
    fGauge->SetProgressSkin(c.progressSkin);
    fGauge->SetBounds(4, 4, c.width, c.height);
    fGauge->SetProgress(c.percent);
    const TBitmap b = Paint();
    if (c.kind == gkHorizontalBar) {
      EXPECT_EQ(CountRow(b, c.height / 2, c.fill), c.filled) << name;
      if (c.filled > 0) {
        EXPECT_EQ(painttest::PixelOf(b, 0, c.height / 2), c.fill) << name << ": from the left";
      }
    } else {
      EXPECT_EQ(CountColumn(b, c.width / 2, c.fill), c.filled) << name;
      if (c.filled > 0) {
        EXPECT_EQ(painttest::PixelOf(b, c.width / 2, c.height - 1), c.fill)
            << name << ": from the bottom";
      }
    }
    // When the bar is not full, the top-right pixel must still show the GAUGE face.
    if (c.filled < (c.kind == gkHorizontalBar ? c.width : c.height)) {
      EXPECT_EQ(painttest::PixelOf(b, c.width - 1, 0), clBlue) << name << ": the GAUGE face";
    }
  }
}

TEST_F(TskSkinnedGaugeTest, TextIsThePercentageWithTheSuffixInTheSkinsColour) {
  SkinWith(kPlainGaugeSkin);
  fGauge->SetBounds(4, 4, 120, 30);
  fGauge->SetKind(gkText);
  // The default progress of 47 is followed by the default "%" suffix.
  EXPECT_EQ(fGauge->SkinnedText(), "47%");
  fGauge->Font().SetName("Arial");
  fGauge->Font().SetHeight(-13);
  const int withSuffix = CountRed(Paint(), true);
  EXPECT_GT(withSuffix, 20) << "the section's white font colour over the blue face";
  fGauge->SetSuffix("");
  EXPECT_EQ(fGauge->SkinnedText(), "47");
  EXPECT_LT(CountRed(Paint(), true), withSuffix) << "the suffix is drawn";
  fGauge->SetShowText(false);
  EXPECT_EQ(CountAll(Paint(), clBlue), 120 * 30) << "only the face without text";
  // A custom colour replaces the section's.
  fGauge->SetColor(clYellow);
  fGauge->SkinData().SetCustomColor(true);
  EXPECT_EQ(CountAll(Paint(), clYellow), 120 * 30);
}

TEST_F(TskSkinnedGaugeTest, PieAndNeedleGrowInTheForeColour) {
  // The first pass paints the classic gauge. The second pass adds the skin to the same gauge and
  // repeats the same checks.
  for (bool skinned : {false, true}) {
    if (skinned)
      SkinWith(kPlainGaugeSkin);
    fGauge->SetBounds(4, 4, 61, 41);
    fGauge->SetShowText(false);
    fGauge->SetForeColor(clYellow);
    fGauge->SetBackColor(clWhite);
    const std::string look = skinned ? "skinned " : "classic ";
    fGauge->SetKind(gkPie);
    fGauge->SetProgress(0);
    const int none = CountAll(Paint(), clYellow);
    fGauge->SetProgress(50);
    const TBitmap half = Paint();
    fGauge->SetProgress(100);
    const TBitmap full = Paint();
    // The sector grows clockwise from 12 o'clock: at 50 % the right half is filled.
    EXPECT_EQ(painttest::PixelOf(half, 45, 20), clYellow) << look << "pie at 50";
    EXPECT_NE(painttest::PixelOf(half, 15, 20), clYellow) << look << "pie at 50";
    EXPECT_EQ(painttest::PixelOf(full, 15, 20), clYellow) << look << "pie at 100";
    EXPECT_LT(none, CountAll(half, clYellow)) << look;
    EXPECT_LT(CountAll(half, clYellow), CountAll(full, clYellow)) << look;

    fGauge->SetKind(gkNeedle);
    struct Needle {
      int percent;
      TPoint tip;  // a pixel near the needle's end
    };
    // The needle sweeps from lower left at 0 %, to the top at 50 %, to lower right at 100 %. Each
    // tip is checked within a 3 x 3 neighbourhood, so the exact pixels of the drawn line do not
    // matter.
    for (const Needle& n : {Needle{0, {10, 39}}, Needle{50, {30, 8}}, Needle{100, {50, 39}}}) {
      fGauge->SetProgress(n.percent);
      const TBitmap b = Paint();
      bool near = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          near = near || painttest::PixelOf(b, n.tip.X + dx, n.tip.Y + dy) == clYellow;
      EXPECT_TRUE(near) << look << "needle at " << n.percent;
    }
  }
}

TEST_F(TskSkinnedGaugeTest, ClassicTextIsInvertedOverTheBar) {
  // No skin is loaded here, so this is the classic look. The red ground shows any pixel the gauge
  // leaves unpainted.
  fGauge->SetBounds(4, 4, 120, 30);
  fGauge->SetForeColor(clBlue);
  fGauge->SetBackColor(clWhite);
  fGauge->SetSuffix(" done");  // the classic text ignores the suffix
  fGauge->Font().SetName("Arial");
  fGauge->Font().SetHeight(-13);
  fGauge->SetProgress(100);
  const TBitmap full = Paint(clRed);
  EXPECT_EQ(painttest::PixelOf(full, 0, 0), clBlack) << "the frame";
  EXPECT_GT(CountRed(full, true), 20) << "white text merged over the blue bar turns yellowish";
  // At 100 % the bar covers the inside, so no pixel stays white.
  EXPECT_EQ(CountAll(full, clWhite), 0);
  fGauge->SetProgress(0);
  const TBitmap empty = Paint(clRed);
  // Over the white background the white text turns dark; the frame is 2 * 120 + 2 * 28 pixels.
  EXPECT_GT(CountRed(empty, false), 2 * 120 + 2 * 28 + 20) << "text inverted over the background";
  // With no bar drawn, nothing turns yellow.
  EXPECT_EQ(CountAll(empty, clYellow), 0);
}

TEST_F(TskSkinnedGaugeTest, WhileUpdatingOnlyTheKeepMarkIsSet) {
  SkinWith(kPlainGaugeSkin);
  // While Updating is set, painting only sets the fuchsia mark at the top-left pixel and leaves
  // every other pixel of the green ground as it was.
  fGauge->SkinData().Updating = true;
  const TBitmap b = Paint(clGreen);
  EXPECT_EQ(painttest::PixelOf(b, 0, 0), clFuchsia);
  EXPECT_EQ(CountAll(b, clGreen), fGauge->Width() * fGauge->Height() - 1);
}

}  // namespace
