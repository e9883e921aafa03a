/*
 * Tests the skinned status bar: panel rectangles derived from panel widths, panel texts drawn into
 * the bar's cached image, divider strips versus panel frames, the size grip, and copying the cache
 * to a headless screen. SetUp builds a fresh application and form, each test makes bars through
 * NewBar, and a skin manager owned by the form is filled either from an options text or from the
 * packed internal skin. Pixels are read from the cache after Image has refreshed the indexes and
 * rebuilt it, so a change only shows once Image (or RebuildImage) runs again. WindowManager is
 * reset on both sides of each test so every test starts from an empty window state.
 */
#include "skin/controls/TskStatusBar.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/Forms.h"
#include "platform/Gdi.h"
#include "platform/HeadlessScreen.h"
#include "platform/WindowManager.h"
#include "skin/paint/SkinnedText.h"
#include "skin/store/SkinCommand.h"
#include "skin/store/TskIniText.h"
#include "skin/store/TskSkinManager.h"
#include "tests/skin/paint/HandMadeSkin.h"
#include "tests/skin/paint/PaintTestSupport.h"

namespace {

using painttest::Hex;
using painttest::PixelOf;

class TskStatusBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowManager().Reset();
    fApp = new TApplication(nullptr);
    fApp->Initialize();
    fForm = fApp->CreateForm<TForm>();
    fForm->SetBounds(0, 0, 540, 120);
  }
  void TearDown() override {
    delete fApp;
    WindowManager().Reset();
  }

  // alNone keeps SetBounds from being overridden by alignment; widths are added in order, and the
  // last panel's width does not limit its rectangle, which always runs to the bar's right edge.
  TskStatusBar* NewBar(std::vector<int> widths) {
    auto* bar = new TskStatusBar(fForm);
    bar->SetParent(fForm);
    bar->SetAlign(alNone);
    bar->SetBounds(0, 60, 517, 19);
    for (int w : widths)
      static_cast<TStatusPanel*>(bar->Panels().Add())->SetWidth(w);
    return bar;
  }
  // Only the general data of the options text is loaded and the manager is marked loaded by hand,
  // so sections carry colours but no bitmaps; the form owns the manager.
  void SkinWith(const std::string& options) {
    auto* manager = new TskSkinManager(fForm);
    manager->Tables().LoadGeneralData(TskIniText(options));
    manager->Tables().SkinData().Loaded = true;
  }
  void InternalSkin() {
    std::ifstream in(PROJECT1_INTERNAL_SKIN, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    // An ASSERT in a void helper only leaves the helper, so the calling test goes on with whatever
    // skin was set.
    ASSERT_FALSE(bytes.empty());
    auto* manager = new TskSkinManager(fForm);
    TskStoredSkin* stored = manager->InternalSkins().Add();
    stored->Name = "Greenline (internal)";
    stored->ReadData(bytes);
    manager->SetSkinName("Greenline (internal)");
    ASSERT_TRUE(manager->SkinData().Loaded);
  }
  // The bar's rebuilt cached image.
  static const TBitmap& Image(TskStatusBar& bar) {
    // Refreshing the indexes first lets sections and masks added to the skin after an earlier
    // rebuild, as the panel-mask case does, take effect.
    bar.SkinData().UpdateIndexes();
    bar.RebuildImage();
    return *bar.SkinData().CacheBmp();
  }
  // Counts exact colour matches in the half-open rectangle r.
  static int CountIn(const TBitmap& b, TRect r, TColor c) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        n += PixelOf(b, x, y) == c ? 1 : 0;
    return n;
  }
  // Text pixels over the blue face: white text, smoothed at its edges, has some red in it.
  static int TextIn(const TBitmap& b, TRect r) {
    // In the options text, COLOR=16711680 is a pure blue face, whose red is 0, while the white
    // text has red 0xFF; anti-aliased edges land in between, and the 0x40 threshold counts them as
    // text.
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        n += GetRValue(PixelOf(b, x, y)) > 0x40 ? 1 : 0;
    return n;
  }

  TApplication* fApp = nullptr;
  TForm* fForm = nullptr;
};

// Widths 220, 160, 50 give rights 221 (220+1) and 382 (221+160+1); the third panel ignores its 50
// and ends at 517.
TEST_F(TskStatusBarTest, PanelRectanglesFollowTheWidthsAndTheLastReachesTheEdge) {
  TskStatusBar* bar = NewBar({220, 160, 50});
  struct Case {
    int index;
    TRect rect;
  };
  for (const Case& c :
       {Case{0, {0, 0, 221, 19}}, Case{1, {221, 0, 382, 19}}, Case{2, {382, 0, 517, 19}}})
    EXPECT_EQ(bar->SkinPanelRect(c.index), c.rect) << "panel " << c.index;
  // The text rectangle is the panel inset by 4 left, 2 top, 6 right and 3 bottom: {221,0,382,19}
  // becomes {225,2,376,16}.
  EXPECT_EQ(TskStatusBar::PanelTextRect({221, 0, 382, 19}), (TRect{225, 2, 376, 16}));
  bar->SetSimplePanel(true);
  // In the simple mode one panel spans the bar, one pixel in from the top, bottom and right.
  EXPECT_EQ(bar->SkinPanelRect(0), (TRect{0, 1, 516, 18}));
}

TEST_F(TskStatusBarTest, PanelTextsInTheSkinColourShortenedWithoutFramesOrDividers) {
  SkinWith("[STATUSBAR]\nCOLOR=16711680\nFONTCOLOR=16777215\n");
  TskStatusBar* bar = NewBar({220, 160, 50});
  bar->Panel(0)->SetText("Download Progress: 12 ko / 100 ko.");
  bar->Panel(2)->SetText("Progress: 123456789");
  const TBitmap full = Image(*bar);
  // Text only inside the text rectangles, and in the section's font colour.
  for (int i = 0; i < 3; ++i) {
    const TRect text = TskStatusBar::PanelTextRect(bar->SkinPanelRect(i));
    const TRect panel = bar->SkinPanelRect(i);
    const int white = TextIn(full, panel);
    // Equal counts over the whole panel and over its text rectangle mean no text pixel falls
    // outside the text rectangle.
    EXPECT_EQ(white, TextIn(full, text)) << "panel " << i;
    // Panel 1 has no text, so only a zero count is possible there.
    if (i != 1) {
      EXPECT_GT(white, 0) << "panel " << i;
    }
  }
  // No frames or dividers: the edges between the panels are the bar's colour.
  for (int x : {220, 221, 381, 382})
    for (int y = 0; y < 19; ++y)
      ASSERT_EQ(PixelOf(full, x, y), clBlue) << x << "," << y;

  // A last panel 50 pixels wide: its long text is drawn as the shortened one would be.
  TskStatusBar* narrow = NewBar({220, 160, 50});
  // At 432 wide, the last panel spans 382..432, 50 pixels, leaving a 40-pixel text rectangle, too
  // narrow for the text.
  narrow->SetWidth(432);
  narrow->Panel(2)->SetText("Progress: 123456789");
  std::string shortened;
  {
    // The probe bitmap only supplies a canvas with the bar's font, so the text is measured as the
    // bar would measure it.
    TBitmap probe(10, 10);
    probe.Canvas().Font().Assign(narrow->Font());
    ShortenText(probe.Canvas(), "Progress: 123456789",
                TskStatusBar::PanelTextRect(narrow->SkinPanelRect(2)).Width(), shortened);
  }
  ASSERT_NE(shortened, "Progress: 123456789");
  ASSERT_EQ(shortened.substr(shortened.size() - 3), "...");
  TskStatusBar* given = NewBar({220, 160, 50});
  given->SetWidth(432);
  given->Panel(2)->SetText(shortened);
  // Identical images show that the bar shortens the long text itself with the same result as
  // ShortenText.
  EXPECT_TRUE(painttest::SamePixels(Image(*narrow), Image(*given)));
}

TEST_F(TskStatusBarTest, TheInternalSkinsGripSitsInTheBottomRightCorner) {
  InternalSkin();
  TskStatusBar* bar = NewBar({220, 160, 50});
  bar->SetSizeGrip(false);
  const TBitmap without = Image(*bar);
  bar->SetSizeGrip(true);
  const TBitmap with = Image(*bar);
  // Inverted start box, as in BoxOf: Right stays negative when no pixel differs.
  TRect changed{517, 19, -1, -1};
  for (int y = 0; y < 19; ++y)
    for (int x = 0; x < 517; ++x)
      if (PixelOf(with, x, y) != PixelOf(without, x, y))
        changed = {std::min(changed.Left, x), std::min(changed.Top, y),
                   std::max(changed.Right, x + 1), std::max(changed.Bottom, y + 1)};
  ASSERT_GE(changed.Right, 0) << "no grip drawn";
  // The grip keeps within the bottom-right 13x13 corner and reaches both the right and bottom
  // edges.
  EXPECT_GE(changed.Left, 517 - 13);
  EXPECT_GE(changed.Top, 19 - 13);
  EXPECT_EQ(changed.Right, 517);
  EXPECT_EQ(changed.Bottom, 19);
}

TEST_F(TskStatusBarTest, ChangingAPanelTextRebuildsTheImage) {
  SkinWith("[STATUSBAR]\nCOLOR=16711680\nFONTCOLOR=16777215\n");
  TskStatusBar* bar = NewBar({220, 160, 50});
  const TBitmap before = Image(*bar);
  EXPECT_EQ(TextIn(before, {0, 0, 517, 19}), 0);
  bar->Panel(1)->SetText("Download @ 0 ko/s");
  // SetText only marks the background as changed; the text shows after the next rebuild.
  EXPECT_TRUE(bar->SkinData().BGChanged);
  bar->RebuildImage();
  EXPECT_GT(TextIn(*bar->SkinData().CacheBmp(), bar->SkinPanelRect(1)), 0);
}

// Without STATUSPANELMASK the DIVIDER section separates the panels: its face and border mask
// fill a strip (mask width - 1) wide at the right end of every panel but the last, one pixel in
// from the top and the bottom. With a STATUSPANELMASK the panels are framed and no divider shows.
TEST_F(TskStatusBarTest, DividersSeparateThePanelsWhenTheBarHasNoPanelMask) {
  constexpr TColor kBar = RGB(0, 0, 0xC0), kDividerFace = RGB(0, 0xC0, 0);
  constexpr TColor kDividerEdge = RGB(0xC0, 0, 0), kPanelFrame = RGB(0xC0, 0xC0, 0);
  painttest::THandMadeSkin skin;
  skin.AddSection("STATUSBAR", kBar);
  skin.AddSection("DIVIDER", kDividerFace);
  skin.Fill({0, 0, 4, 4}, kDividerEdge);
  skin.AddMask("DIVIDER", "BORDERSMASK", {{0, 0, 4, 4}, 1, 0, 0, 1, 1, 1, 1});
  TskStatusBar* bar = NewBar({220, 160, 50});
  const TBitmap image = Image(*bar);
  ASSERT_EQ(image.Width(), 517);
  // Mask width 4 gives a 3-pixel strip: for panel 0 it starts at 221-3 = 218 and covers 218..220,
  // for panel 1 it covers 379..381.
  const int w = 4 - 1;
  std::vector<int> stripStarts;
  for (int i = 0; i < 2; ++i)
    stripStarts.push_back(bar->SkinPanelRect(i).Right - w);
  for (int start : stripStarts) {
    for (int y = 1; y < 18; ++y) {
      EXPECT_EQ(Hex(PixelOf(image, start, y)), Hex(kDividerEdge)) << start << "," << y;
      EXPECT_EQ(Hex(PixelOf(image, start + w - 1, y)), Hex(kDividerEdge)) << start << "," << y;
      // Columns just outside the strip show the bar colour, so the strip is exactly w wide.
      EXPECT_EQ(Hex(PixelOf(image, start - 1, y)), Hex(kBar)) << "left of the strip, " << y;
      EXPECT_EQ(Hex(PixelOf(image, start + w, y)), Hex(kBar)) << "right of the strip, " << y;
    }
    EXPECT_EQ(Hex(PixelOf(image, start, 0)), Hex(kBar)) << "the top row stays the bar's";
    EXPECT_EQ(Hex(PixelOf(image, start, 18)), Hex(kBar)) << "the bottom row stays the bar's";
  }
  // Nothing after the last panel, and nothing in the simple mode.
  EXPECT_EQ(CountIn(image, {stripStarts[1] + w, 0, 517, 19}, kDividerEdge), 0);
  bar->SetSimplePanel(true);
  EXPECT_EQ(CountIn(Image(*bar), {0, 0, 517, 19}, kDividerEdge), 0);
  // Back to separate panels, so the framed check below sees three panels.
  bar->SetSimplePanel(false);

  // A panel mask frames the panels instead.
  skin.Fill({4, 0, 10, 6}, kPanelFrame);
  // Added after the first rebuild; Image picks the new mask up through UpdateIndexes.
  skin.AddMask("STATUSBAR", "STATUSPANELMASK", {{4, 0, 10, 6}, 1, 0, 0, 2, 2, 2, 2});
  const TBitmap framed = Image(*bar);
  EXPECT_EQ(CountIn(framed, {0, 0, 517, 19}, kDividerEdge), 0);
  for (int i = 0; i < 3; ++i) {
    const TRect r = bar->SkinPanelRect(i);
    // Row 9 lies midway down the 19-pixel bar, so the frame's left and right columns are checked
    // away from its corners.
    EXPECT_EQ(Hex(PixelOf(framed, r.Left, 9)), Hex(kPanelFrame)) << "panel " << i;
    EXPECT_EQ(Hex(PixelOf(framed, r.Right - 1, 9)), Hex(kPanelFrame)) << "panel " << i;
  }
}

// The bar's window on screen shows its image, also for sizes too small for its panels, masks and
// grip; a freed bar's image is not handed to the next control that asks its parent for one.
TEST_F(TskStatusBarTest, ShownBarsOfEverySizeCopyTheirImageToTheScreen) {
  InternalSkin();
  fForm->Show();
  // The 0x0 bar yields an empty cache, so its size is only checked for positive widths.
  for (TSize size : {TSize{0, 0}, TSize{1, 1}, TSize{5, 3}, TSize{14, 2}, TSize{517, 19}}) {
    TskStatusBar* bar = NewBar({220, 160, 50});
    bar->SetBounds(0, 60, size.cx, size.cy);
    bar->Panel(0)->SetText("Download Progress: 12 ko / 100 ko.");
    bar->SkinData().UpdateIndexes();
    bar->Repaint();
    // Delivers the pending paint, so the headless screen holds what the bar drew.
    THeadlessScreen::ProcessPending();
    const TBitmap& image = *bar->SkinData().CacheBmp();
    const std::string name = std::to_string(size.cx) + "x" + std::to_string(size.cy);
    if (size.cx > 0) {
      ASSERT_EQ(image.Width(), size.cx) << name;
      ASSERT_EQ(image.Height(), size.cy) << name;
    }
    const TPoint origin = bar->ClientToScreen({0, 0});
    for (int y = 0; y < size.cy; ++y)
      for (int x = 0; x < size.cx; x += 7)
        ASSERT_EQ(Hex(HeadlessScreen()->PixelAt(origin.X + x, origin.Y + y)),
                  Hex(PixelOf(image, x, y)))
            << name << " at " << x << "," << y;
    // CMD_GET_CACHE publishes the bar's cache in SharedBgRef.Bmp, or null when the cache is empty;
    // deleting the bar must clear it.
    SendSkinCommand(bar->Handle(), CMD_GET_CACHE, 0);
    EXPECT_EQ(SharedBgRef.Bmp, image.Empty() ? nullptr : &image) << name;
    delete bar;
    EXPECT_EQ(SharedBgRef.Bmp, nullptr) << name;
  }
}

}  // namespace
