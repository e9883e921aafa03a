// The painters over the program's own skin "Greenline (internal)": the paths that its pieces
// take (two-half frames with key-coloured corners, plain corner images, the alpha glaze of the
// status bar), checked against the skin's own pixels.
//
// With PROJECT1_PAINT_PREVIEW=<file.png> in the environment, the test of the sample sheet also
// writes the sheet there, for looking at the painted faces by eye.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "framework/Forms.h"
#include "platform/PngCodec.h"
#include "platform/WindowManager.h"
#include "skin/paint/BitmapFactory.h"
#include "skin/paint/PieceCopy.h"
#include "skin/paint/SectionPaint.h"
#include "skin/paint/TskCommonData.h"
#include "skin/store/TskSkinManager.h"
#include "tests/skin/paint/PaintTestSupport.h"

using namespace painttest;

namespace {

std::vector<std::uint8_t> InternalContainer() {
  std::ifstream in(PROJECT1_INTERNAL_SKIN, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class InternalSkinPaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowManager().Reset();
    fApp = std::make_unique<TApplication>(nullptr);
    fManager = std::make_unique<TskSkinManager>(nullptr);
    fManager->SetSkinDirectory("/nonexistent-skin-directory");
    TskStoredSkin* stored = fManager->InternalSkins().Add();
    stored->Name = "Greenline (internal)";
    stored->ReadData(InternalContainer());
    fManager->SetSkinName("Greenline (internal)");
    ASSERT_TRUE(fManager->SkinData().Loaded);
  }
  void TearDown() override {
    fManager.reset();
    fApp.reset();
    WindowManager().Reset();
  }
  int Section(const char* name) const { return fManager->FindSection(name); }
  const TskMaskData& Mask(const char* section, const char* key) const {
    const int index = fManager->FindMask(Section(section), section, key);
    EXPECT_GE(index, 0) << section << " " << key;
    return fManager->Tables().Masks()[static_cast<size_t>(index)];
  }
  const TBitmap& Master() const { return fManager->Tables().MasterBitmap(); }

  std::unique_ptr<TApplication> fApp;
  std::unique_ptr<TskSkinManager> fManager;
};

TEST_F(InternalSkinPaintTest, GroupBoxCornersCarryTheirImagesOverTheFrame) {
  const int box = Section("GROUPBOX");
  std::unique_ptr<TBitmap> parent = NewBitmap24(200, 120);
  FillRect24(*parent, {0, 0, 200, 120}, RGB(22, 28, 24));
  // A group box's face as its skin data paints it: corner images last, over the frame.
  TComponent owner(nullptr);
  TskCommonData data(&owner, kControlTypeGroupBox);
  data.UpdateDefaultSection();
  ASSERT_EQ(data.SkinIndex, box);
  std::unique_ptr<TBitmap> face = NewBitmap24(120, 60);
  PaintControlFace(data, {parent.get(), 0, 0, true}, false, true, face.get(), {30, 20},
                   {0, 0, 120, 60}, 0);
  struct Corner {
    const char* key;
    int x, y;
  };
  for (const Corner& c : {Corner{"IMGTOPLEFT", 0, 0}, Corner{"IMGTOPRIGHT", 115, 0},
                          Corner{"IMGBTMLEFT", 0, 55}, Corner{"IMGBTMRIGHT", 115, 55}}) {
    const TskMaskData& accent = Mask("GROUPBOX", c.key);
    ASSERT_EQ(accent.MaskType, 0) << c.key << ": a plain glyph";
    int lit = 0;
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 5; ++x) {
        const TColor piece = PixelOf(Master(), accent.R.Left + x, accent.R.Top + y);
        if (piece == clFuchsia)
          continue;  // see-through: the frame below shows
        EXPECT_EQ(PixelOf(*face, c.x + x, c.y + y), piece) << c.key << " at " << x << ", " << y;
        ++lit;
      }
    }
    EXPECT_GT(lit, 4) << c.key;
  }
  // Outside the rounded frame the parent shows through the frame's key-coloured corner pixels,
  // beneath the corner image's own see-through pixels.
  EXPECT_EQ(PixelOf(*face, 0, 0), RGB(22, 28, 24));
}

TEST_F(InternalSkinPaintTest, TheStatusBarsGlazeIsLaidOverItsNormalState) {
  const int bar = Section("STATUSBAR");
  const int glaze = fManager->FindTexture(bar, "STATUSBAR", "PATTERN");
  ASSERT_GE(glaze, 0);
  const TskMaskData& m = fManager->Tables().Masks()[static_cast<size_t>(glaze)];
  ASSERT_GT(m.MaskType, 0);
  ASSERT_EQ(m.DrawMode, 10);
  const TColor picture = PixelOf(Master(), m.R.Left, m.R.Top);
  const TColor alpha = PixelOf(Master(), m.R.Left, m.R.Top + m.R.Height() / 2);
  std::unique_ptr<TBitmap> plain = NewBitmap24(60, 20), glazed = NewBitmap24(60, 20);
  PaintSection(bar, "STATUSBAR", {}, clFuchsia, -1, -1, fManager.get(), plain.get(), {0, 0},
               {0, 0, 60, 20}, 0);
  PaintSection(bar, "STATUSBAR", {}, clFuchsia, -1, glaze, fManager.get(), glazed.get(), {0, 0},
               {0, 0, 60, 20}, 0);
  auto blend = [](int d, int s, int a) { return (d * a + s * (256 - a)) / 256; };
  for (const TPoint p : {TPoint{0, 0}, TPoint{30, 10}, TPoint{59, 19}}) {
    const TColor d = PixelOf(*plain, p.X, p.Y);
    EXPECT_EQ(PixelOf(*glazed, p.X, p.Y),
              RGB(blend(GetRValue(d), GetRValue(picture), GetRValue(alpha)),
                  blend(GetGValue(d), GetGValue(picture), GetGValue(alpha)),
                  blend(GetBValue(d), GetBValue(picture), GetBValue(alpha))))
        << p.X << ", " << p.Y;
  }
  // The hot state has no overlay.
  std::unique_ptr<TBitmap> hot = NewBitmap24(60, 20), hotGlazed = NewBitmap24(60, 20);
  PaintSection(bar, "STATUSBAR", {}, clFuchsia, -1, -1, fManager.get(), hot.get(), {0, 0},
               {0, 0, 60, 20}, 1);
  PaintSection(bar, "STATUSBAR", {}, clFuchsia, -1, glaze, fManager.get(), hotGlazed.get(), {0, 0},
               {0, 0, 60, 20}, 1);
  EXPECT_TRUE(SamePixels(*hot, *hotGlazed));
}

// A sheet of faces over the textured window ground: buttons in their three states, an edit, a
// group box, a gauge with its bar and a status bar with a panel.
TEST_F(InternalSkinPaintTest, SampleSheetPaintsEveryFaceFromTheSkin) {
  std::unique_ptr<TBitmap> sheet = NewBitmap24(360, 230);
  TskSkinManager* m = fManager.get();
  PaintSectionFull(Section("FORM"), "FORM", {}, m, sheet.get(), {0, 0}, {0, 0, 360, 230}, 1, false);
  const TParentBgRef ground{sheet.get(), 0, 0, true};
  auto face = [&](const char* section, TRect r, int state) {
    std::unique_ptr<TBitmap> work = NewBitmap24(r.Width(), r.Height());
    PaintSectionFull(Section(section), section, ground, m, work.get(), {r.Left, r.Top},
                     {0, 0, r.Width(), r.Height()}, state, true);
    CopyPixels(*sheet, r.Left, r.Top, *work, 0, 0, r.Width(), r.Height());
    return work;
  };
  {
    TComponent owner(nullptr);
    TskCommonData box(&owner, kControlTypeGroupBox);
    box.UpdateDefaultSection();
    std::unique_ptr<TBitmap> work = NewBitmap24(340, 140);
    PaintControlFace(box, ground, false, true, work.get(), {10, 10}, {0, 0, 340, 140}, 0);
    CopyPixels(*sheet, 10, 10, *work, 0, 0, 340, 140);
  }
  for (int state = 0; state < 3; ++state)
    face("BUTTON", {20 + 85 * state, 30, 95 + 85 * state, 55}, state);
  face("EDIT", {20, 70, 200, 91}, 0);
  face("EDIT", {210, 70, 330, 91}, 1);
  face("GAUGE", {20, 105, 330, 129}, 0);
  face("PROGRESSH", {20, 105, 175, 129}, 0);
  std::unique_ptr<TBitmap> bar = face("STATUSBAR", {0, 205, 360, 230}, 0);
  // Every face differs from the ground it was painted over.
  EXPECT_NE(PixelOf(*sheet, 50, 42), PixelOf(*sheet, 5, 42));
  EXPECT_NE(PixelOf(*sheet, 50, 80), PixelOf(*sheet, 5, 80));
  EXPECT_NE(PixelOf(*sheet, 100, 117), PixelOf(*sheet, 5, 117));
  EXPECT_NE(PixelOf(*sheet, 100, 217), PixelOf(*sheet, 100, 190));
  if (const char* path = std::getenv("PROJECT1_PAINT_PREVIEW"))
    SavePng(*sheet->Dib(), path);
}

}  // namespace
