/*
 * Tests the section painters against a hand-made skin. Encode fills a region with pixels that name
 * their own position through At(x, y, tag), so each expected destination pixel names the source
 * pixel it must come from. The cases cover layering of solid colour, gradient and tint by
 * percents; transparency over a parent; border masks that shrink, pick states and tile or stretch
 * the centre; key-coloured corners; pattern draw modes; corner images; full and lite painting;
 * glyph states; and corner runs. PixelsAre checks every pixel of a bitmap, where nullopt means the
 * pixel must still hold kBackground.
 */
#include "skin/paint/SectionPaint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

#include "skin/paint/BitmapBlend.h"
#include "skin/paint/Gradient.h"
#include "tests/skin/paint/HandMadeSkin.h"

using namespace painttest;

namespace {

// The background differs from the section colour, so an untouched pixel can be told apart from a
// painted one.
constexpr TColor kBackground = RGB(50, 60, 70);
constexpr TColor kColour = RGB(10, 20, 30);

// Every pixel of the bitmap against the expectation; nullopt expects the background.
::testing::AssertionResult PixelsAre(
    const TBitmap& bmp, const std::function<std::optional<TColor>(int, int)>& expected) {
  for (int y = 0; y < bmp.Height(); ++y) {
    for (int x = 0; x < bmp.Width(); ++x) {
      // Stops at the first wrong pixel and reports both colours in hex.
      const TColor want = expected(x, y).value_or(kBackground);
      if (PixelOf(bmp, x, y) != want) {
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") is " << Hex(PixelOf(bmp, x, y)) << ", expected "
               << Hex(want);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

bool In(const TRect& r, int x, int y) {
  // Half-open on the right and bottom, like the rectangles passed to the painters.
  return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

// Round half to even of d * p + c * (1 - p), the tint of one channel.
int Tinted(int d, int c, int percent) {
  const double p = percent / 100.0;
  // nearbyint uses the current rounding mode, which by default rounds half to even. For example, d
  // 255, c 10 at 40 % gives 102 + 6 = 108.
  return static_cast<int>(std::nearbyint(d * p + c * (1 - p)));
}

class SectionPaintTest : public ::testing::Test {
 protected:
  THandMadeSkin fSkin;
  // Declared after fSkin so that it is initialised after it. Each test gets a fresh skin holding
  // one section, PANEL, coloured kColour.
  int fSection = fSkin.AddSection("PANEL", kColour);
};

TEST_F(SectionPaintTest, LayersByPercentsSolidGradientAndTint) {
  const TRect r{1, 0, 7, 11};
  TskGeneralData& s = fSkin.Section(fSection);
  s.GradientData = "0;255;100;0;0";  // black to pure red over the whole height
  s.GradientArray = ParseGradient(s.GradientData);
  // The gradient is painted on its own into a bitmap of the same size, so the section painter's
  // result can be compared pixel by pixel with it.
  TBitmap gradient = SolidBitmap(8, 11, kBackground);
  PaintGradient(gradient, r, s.GradientArray);
  ASSERT_EQ(PixelOf(gradient, 1, 0), RGB(0, 0, 0));
  ASSERT_EQ(PixelOf(gradient, 1, 10), RGB(255, 0, 0));

  struct Case {
    const char* name;
    int gradientPercent;
    std::function<TColor(int, int)> inside;
  };
  const Case cases[] = {
      {"solid fill", 0, [](int, int) { return kColour; }},
      {"pure gradient", 100, [&](int x, int y) { return PixelOf(gradient, x, y); }},
      {"40 % gradient tinted 60 % towards the colour", 40,
       [&](int x, int y) {
         const TColor g = PixelOf(gradient, x, y);
         // For example, with gradient red 255 and colour red 10, red becomes round(102 + 6) = 108.
         return RGB(Tinted(GetRValue(g), GetRValue(kColour), 40),
                    Tinted(GetGValue(g), GetGValue(kColour), 40),
                    Tinted(GetBValue(g), GetBValue(kColour), 40));
       }},
  };
  for (const Case& c : cases) {
    s.GradientPercent = c.gradientPercent;
    TBitmap bmp = SolidBitmap(8, 11, kBackground);
    // clFuchsia as the custom colour means none is given, so the section's own colour and gradient
    // are used.
    PaintSection(fSection, "PANEL", {}, clFuchsia, -1, -1, &fSkin.Manager(), &bmp, {0, 0}, r, 0);
    EXPECT_TRUE(PixelsAre(bmp, [&](int x, int y) -> std::optional<TColor> {
      if (!In(r, x, y))
        return std::nullopt;
      return c.inside(x, y);
    })) << c.name;
  }
  // A custom colour turns the gradient off.
  TBitmap bmp = SolidBitmap(8, 11, kBackground);
  // Any colour other than clFuchsia is taken as custom, and the whole rectangle is expected to be
  // filled with it.
  PaintSection(fSection, "PANEL", {}, RGB(1, 2, 3), -1, -1, &fSkin.Manager(), &bmp, {0, 0}, r, 0);
  EXPECT_EQ(PixelOf(bmp, 3, 5), RGB(1, 2, 3));
}

TEST_F(SectionPaintTest, TransparencyShowsTheParentOrItsColour) {
  TBitmap parent = MakeBitmap(20, 20, pf24bit, true);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x)
      SetPixelOf(parent, x, y, At(x, y, 7));
  }
  const TParentBgRef ready{&parent, 2, 3, true};
  const TPoint offset{4, 5};
  const TRect r{1, 1, 6, 6};
  auto behind = [&](int x, int y) {
    // Destination (1, 1) reads parent (2 + 4 + 0, 3 + 5 + 0) = (6, 8): reference offset plus paint
    // offset plus position inside r.
    return PixelOf(parent, ready.X + offset.X + x - r.Left, ready.Y + offset.Y + y - r.Top);
  };
  struct Case {
    const char* name;
    int transparency;
    TParentBgRef ref;
    TColor bgFill;
    std::function<TColor(int, int)> inside;
  };
  // 50 * 255 / 100 truncates to 127. Each channel is then (parent * 127 + colour * 128 + 127) /
  // 256.
  const int a = 50 * 255 / 100;
  const Case cases[] = {
      {"100 over a ready parent: its exact pixels", 100, ready, clFuchsia, behind},
      {"100 over a parent without image: the parent's colour",
       100,
       {},
       RGB(9, 8, 7),
       [](int, int) { return RGB(9, 8, 7); }},
      {"100 without image or parent colour: the section's colour",
       100,
       {},
       clFuchsia,
       [](int, int) { return kColour; }},
      {"50: the section blended over the parent", 50, ready, clFuchsia,
       [&](int x, int y) {
         const TColor p = behind(x, y);
         auto ch = [&](int pc, int cc) { return (pc * a + cc * (255 - a) + 127) / 256; };
         return RGB(ch(GetRValue(p), GetRValue(kColour)), ch(GetGValue(p), GetGValue(kColour)),
                    ch(GetBValue(p), GetBValue(kColour)));
       }},
  };
  for (const Case& c : cases) {
    fSkin.Section(fSection).Transparency = c.transparency;
    BgFillColor = c.bgFill;
    TBitmap bmp = SolidBitmap(8, 8, kBackground);
    PaintSection(fSection, "PANEL", c.ref, clFuchsia, -1, -1, &fSkin.Manager(), &bmp, offset, r, 0);
    // Restored right after painting and before the checks, so the next case and later tests start
    // from clFuchsia.
    BgFillColor = clFuchsia;
    EXPECT_TRUE(PixelsAre(bmp, [&](int x, int y) -> std::optional<TColor> {
      if (!In(r, x, y))
        return std::nullopt;
      return c.inside(x, y);
    })) << c.name;
  }
  // Painting into the parent's own image leaves it as it is.
  fSkin.Section(fSection).Transparency = 100;
  const TBitmap before = parent;
  // Source and target are the same bitmap, and with full transparency the painter must leave its
  // pixels as they were.
  PaintSection(fSection, "PANEL", {&parent, 0, 0, true}, clFuchsia, -1, -1, &fSkin.Manager(),
               &parent, {0, 0}, {0, 0, 10, 10}, 0);
  EXPECT_TRUE(SamePixels(parent, before));
}

// Border masks: the source pixels encode their position, so each destination pixel names the
// source pixel it came from.
TEST_F(SectionPaintTest, BordersShrinkSymmetricallyWhenTheRectangleIsSmall) {
  fSkin.Encode({0, 0, 12, 12}, 1);
  const int mask = fSkin.AddMask("PANEL", "BORDERSMASK", {{0, 0, 12, 12}, 1, 0, 0, 4, 4, 4, 4});
  struct Case {
    int width, height;
    std::function<int(int)> column, row;  // destination to source
  };
  // With borders of 4 into 5 pixels, the left gets 3 and the right 2. Destination x 3 and 4 come
  // from source x 10 and 11, which is x + 7.
  const Case cases[] = {
      // WL = WR = 4 into 5 pixels: 3 and 2; the right border comes from source columns 10, 11.
      {5, 12, [](int x) { return x < 3 ? x : x + 7; }, [](int y) { return y; }},
      {12, 5, [](int x) { return x; }, [](int y) { return y < 3 ? y : y + 7; }},
      // 4 pixels: 2 and 2.
      {4, 12, [](int x) { return x < 2 ? x : x + 8; }, [](int y) { return y; }},
  };
  for (const Case& c : cases) {
    TBitmap bmp = SolidBitmap(c.width, c.height, kBackground);
    // Neither the centre is filled nor the parent used; the borders alone cover every destination
    // pixel here.
    PaintBorderMask(&bmp, {0, 0, c.width, c.height}, false, false, 0, fSkin.Mask(mask), {});
    EXPECT_TRUE(PixelsAre(
        bmp, [&](int x, int y) -> std::optional<TColor> { return At(c.column(x), c.row(y), 1); }))
        << c.width << " x " << c.height;
  }
}

TEST_F(SectionPaintTest, StatesPickTheirImageAndBitTwoSkipsStateZero) {
  for (int image = 0; image < 3; ++image)
    fSkin.Encode({4 * image, 0, 4 * image + 4, 4}, image + 1);
  // Three state images of 4 x 4 tagged 1, 2 and 3. The HOTMASK copy differs only in the fourth
  // field, set to 2.
  const int mask = fSkin.AddMask("PANEL", "BORDERSMASK", {{0, 0, 12, 4}, 3, 0, 0, 2, 2, 2, 2});
  const int hotOnly = fSkin.AddMask("PANEL", "HOTMASK", {{0, 0, 12, 4}, 3, 0, 2, 2, 2, 2, 2});
  struct Case {
    int mask, state;
    std::optional<int> tag;  // the image painted, none for no painting
  };
  // State 5 lies past the three images and paints the last one. Under HOTMASK, state 0 paints
  // nothing while state 1 still paints image 2.
  for (const Case& c : {Case{mask, 0, 1}, Case{mask, 1, 2}, Case{mask, 2, 3}, Case{mask, 5, 3},
                        Case{hotOnly, 0, std::nullopt}, Case{hotOnly, 1, 2}}) {
    TBitmap bmp = SolidBitmap(4, 4, kBackground);
    // With borders of 2 on a 4 x 4 rectangle the borders cover it all, so the whole bitmap shows
    // the chosen image.
    PaintBorderMask(&bmp, {0, 0, 4, 4}, true, false, c.state, fSkin.Mask(c.mask), {});
    EXPECT_TRUE(PixelsAre(bmp,
                          [&](int x, int y) -> std::optional<TColor> {
                            if (!c.tag)
                              return std::nullopt;
                            return At(x, y, *c.tag);
                          }))
        << "mask " << c.mask << " state " << c.state;
  }
}

TEST_F(SectionPaintTest, TheCentreIsTiledOrStretchedByDrawMode) {
  // A 4 x 3 frame of one pixel with a 2 x 1 centre: A then B.
  const TColor a = RGB(200, 0, 0), b = RGB(0, 0, 200);
  fSkin.Fill({0, 0, 4, 3}, RGB(1, 1, 1));
  fSkin.Fill({1, 1, 2, 2}, a);
  fSkin.Fill({2, 1, 3, 2}, b);
  // The two masks differ only in draw mode, 4 against 5, which this test shows tiles or stretches
  // the centre.
  const int tiled = fSkin.AddMask("PANEL", "T", {{0, 0, 4, 3}, 1, 0, 4, 1, 1, 1, 1});
  const int stretched = fSkin.AddMask("PANEL", "S", {{0, 0, 4, 3}, 1, 0, 5, 1, 1, 1, 1});
  struct Case {
    int mask, width;
    bool fillCentre;
    const char* centre;  // A, B, or . for the background
  };
  // A 2-pixel centre into 6 gives ABABAB when tiled and AAABBB when stretched. Into 5 the last
  // tile is cut to ABABA. Without fillCentre the centre keeps the background.
  for (const Case& c : {Case{tiled, 8, true, "ABABAB"}, Case{tiled, 7, true, "ABABA"},
                        Case{stretched, 8, true, "AAABBB"}, Case{tiled, 8, false, "......"}}) {
    TBitmap bmp = SolidBitmap(c.width, 3, kBackground);
    PaintBorderMask(&bmp, {0, 0, c.width, 3}, c.fillCentre, false, 0, fSkin.Mask(c.mask), {});
    std::string row;
    for (int x = 1; x < c.width - 1; ++x) {
      const TColor p = PixelOf(bmp, x, 1);
      // A '?' marks any pixel that is neither centre colour nor the background, so a blend or a
      // border pixel shows up in the string.
      row += p == a ? 'A' : p == b ? 'B' : p == kBackground ? '.' : '?';
    }
    EXPECT_EQ(row, c.centre) << "mask " << c.mask << " width " << c.width;
  }
}

TEST_F(SectionPaintTest, KeyColouredCornersShowTheParentOnlyWithTheFlag) {
  fSkin.Encode({0, 0, 4, 4}, 1);
  fSkin.Fill({0, 0, 1, 1}, clFuchsia);
  const int mask = fSkin.AddMask("PANEL", "BORDERSMASK", {{0, 0, 4, 4}, 1, 0, 0, 2, 2, 2, 2});
  TBitmap parent = MakeBitmap(10, 10);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x)
      SetPixelOf(parent, x, y, At(x, y, 9));
  }
  struct Case {
    bool useParent;
    TParentBgRef ref;
    TColor corner;
  };
  // Only the flag together with a ready reference shows the parent. Destination (0, 0) then reads
  // parent (1, 2); otherwise the key pixel keeps the background.
  for (const Case& c : {Case{true, {&parent, 1, 2, true}, At(1, 2, 9)},
                        Case{false, {&parent, 1, 2, true}, kBackground},
                        Case{true, {&parent, 1, 2, false}, kBackground}}) {
    TBitmap bmp = SolidBitmap(4, 4, kBackground);
    PaintBorderMask(&bmp, {0, 0, 4, 4}, false, c.useParent, 0, fSkin.Mask(mask), c.ref);
    EXPECT_EQ(PixelOf(bmp, 0, 0), c.corner) << c.useParent << c.ref.Ready;
    // (1, 0) is not the key colour, so it is copied in every case.
    EXPECT_EQ(PixelOf(bmp, 1, 0), At(1, 0, 1));
  }
}

TEST_F(SectionPaintTest, TwoHalfCornersTakeTheMaskFillColourWithoutAParent) {
  // Picture 4 x 4 over an alpha half of zeros (opaque), key colour in the top-left pixel.
  fSkin.Encode({0, 0, 4, 4}, 1);
  fSkin.Fill({0, 4, 4, 8}, RGB(0, 0, 0));
  fSkin.Fill({0, 0, 1, 1}, clFuchsia);
  const int mask = fSkin.AddMask("PANEL", "BORDERSMASK", {{0, 0, 4, 8}, 1, 1, 0, 2, 2, 2, 2});
  MaskFillColor = RGB(4, 5, 6);
  TBitmap bmp = SolidBitmap(4, 4, kBackground);
  // No parent reference is given, so the key corner takes MaskFillColor. The colour is reset right
  // after painting.
  PaintBorderMask(&bmp, {0, 0, 4, 4}, false, true, 0, fSkin.Mask(mask), {});
  MaskFillColor = clFuchsia;
  EXPECT_TRUE(PixelsAre(bmp, [](int x, int y) -> std::optional<TColor> {
    return x == 0 && y == 0 ? RGB(4, 5, 6) : At(x, y, 1);
  }));
}

TEST_F(SectionPaintTest, PlainPatternFillModes) {
  // A 3 x 2 tile; the rectangle is 7 x 5 (mode 2: one row of tiles, the colour below).
  fSkin.Encode({20, 0, 23, 2}, 4);
  // A plain pattern of one 3 x 2 image. Its draw mode is rewritten per case in the skin's mask
  // table.
  const int pattern = fSkin.AddMask("PANEL", "PATTERN", {{20, 0, 23, 2}, 1, 0, 0});
  fSkin.Section(fSection).ImagePercent = 100;
  using Expect = std::function<std::optional<TColor>(int, int)>;
  auto tile = [](int x, int y) { return At(x % 3, y % 2, 4); };
  struct Case {
    int mode;
    Expect expected;
  };
  // On a 7 x 5 rectangle, modes 2 and 3 place one row or column of tiles at the top or left. Modes
  // 6 and 7 place them at the bottom (y 3 and 4) or right (x 4 to 6), and the rest takes the
  // colour. Mode 10 tiles only the two whole rows.
  const Case cases[] = {
      {0, [&](int x, int y) { return tile(x, y); }},
      {2, [&](int x, int y) { return y < 2 ? tile(x, y) : kColour; }},
      {3, [&](int x, int y) { return x < 3 ? tile(x, y) : kColour; }},
      {6, [&](int x, int y) { return y >= 3 ? tile(x, y - 3) : kColour; }},
      {7, [&](int x, int y) { return x >= 4 ? tile(x - 4, y) : kColour; }},
      {10,
       [&](int x, int y) -> std::optional<TColor> {
         if (y >= 4)
           return std::nullopt;  // the strip below the whole rows keeps what it held
         return tile(x, y);
       }},
      {8, [](int, int) { return kColour; }},  // a mode no skin defines: the colour alone
  };
  for (const Case& c : cases) {
    fSkin.Tables().Masks()[static_cast<size_t>(pattern)].DrawMode =
        static_cast<std::int16_t>(c.mode);
    TBitmap bmp = SolidBitmap(7, 5, kBackground);
    PaintSection(fSection, "PANEL", {}, clFuchsia, -1, -1, &fSkin.Manager(), &bmp, {0, 0},
                 {0, 0, 7, 5}, 0);
    EXPECT_TRUE(PixelsAre(bmp, c.expected)) << "mode " << c.mode;
  }
}

TEST_F(SectionPaintTest, PatternPicturesAreTiledWhenNoMaskIsFound) {
  fSkin.Section(fSection).ImagePercent = 100;
  fSkin.Section(fSection).HotImagePercent = 100;
  auto picture = std::make_unique<TBitmap>(MakeBitmap(3, 2, pf24bit, true));
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x)
      SetPixelOf(*picture, x, y, At(x, y, 5));
  }
  // The skin has no PATTERN or HOTPATTERN mask, only a picture named HOTPATTERN in the pattern
  // table, which state 1 asks for.
  fSkin.Tables().Patterns().push_back({std::move(picture), "PANEL", "HOTPATTERN"});
  TBitmap bmp = SolidBitmap(8, 5, kBackground);
  PaintSection(fSection, "PANEL", {}, clFuchsia, -1, -1, &fSkin.Manager(), &bmp, {0, 0},
               {1, 1, 8, 5}, 1);
  EXPECT_TRUE(PixelsAre(bmp, [](int x, int y) -> std::optional<TColor> {
    if (x < 1 || y < 1)
      return std::nullopt;
    // Tiling starts at the rectangle's top-left (1, 1), not at the bitmap's origin.
    return At((x - 1) % 3, (y - 1) % 2, 5);
  }));
  // State 0 asks for PATTERN, which the skin lacks: the colour alone.
  PaintSection(fSection, "PANEL", {}, clFuchsia, -1, -1, &fSkin.Manager(), &bmp, {0, 0},
               {1, 1, 8, 5}, 0);
  EXPECT_EQ(PixelOf(bmp, 2, 2), kColour);
}

TEST_F(SectionPaintTest, AlphaPatternsOfModeTenLeaveStripsToTheParent) {
  // A 2 x 2 opaque tile over its alpha half (zeros); the rectangle is 5 x 5.
  fSkin.Encode({30, 0, 32, 2}, 6);
  fSkin.Fill({30, 2, 32, 4}, RGB(0, 0, 0));
  const int alpha = fSkin.AddMask("PANEL", "PATTERN", {{30, 0, 32, 4}, 1, 1, 10});
  TBitmap parent = MakeBitmap(10, 10);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x)
      SetPixelOf(parent, x, y, At(x, y, 8));
  }
  auto expected = [](int x, int y) -> std::optional<TColor> {
    if (x < 4 && y < 4)
      return At(x % 2, y % 2, 6);
    // On 5 x 5, whole 2 x 2 tiles cover x and y below 4. The right column and bottom row show the
    // parent: for example, (4, 0) reads parent (7, 1).
    return At(x + 3, y + 1, 8);  // reference (1, 0) plus offset (2, 1)
  };
  // As the image layer (image percent above 0) and as the state-0 overlay of a plain section.
  for (const int imagePercent : {100, 0}) {
    fSkin.Section(fSection).ImagePercent = imagePercent;
    TBitmap bmp = SolidBitmap(5, 5, kBackground);
    // The alpha mask is passed directly as an argument, so the same result is expected whether it
    // is used as the image layer or as the overlay.
    PaintSection(fSection, "PANEL", {&parent, 1, 0, true}, clFuchsia, -1, alpha, &fSkin.Manager(),
                 &bmp, {2, 1}, {0, 0, 5, 5}, 0);
    EXPECT_TRUE(PixelsAre(bmp, expected)) << "image percent " << imagePercent;
  }
}

TEST_F(SectionPaintTest, CornerImagesSitInTheCornersOfAnOffsetRectangle) {
  fSkin.Encode({40, 0, 43, 2}, 2);
  fSkin.AddMask("PANEL", "IMGBTMLEFT", {{40, 0, 43, 2}, 1, 0, 0});
  fSkin.AddMask("PANEL", "IMGTOPRIGHT", {{40, 0, 43, 2}, 1, 0, 0});
  TBitmap bmp = SolidBitmap(24, 16, kBackground);
  PaintCornerImages(&bmp, {10, 4, 20, 12}, 0, fSection, "PANEL", &fSkin.Manager());
  EXPECT_TRUE(PixelsAre(bmp, [](int x, int y) -> std::optional<TColor> {
    // IMGBTMLEFT sits at x 10 to 12 and y 12 - 2 = 10 to 11. IMGTOPRIGHT sits at x 20 - 3 = 17 to
    // 19 and y 4 to 5. The corners without a mask stay background.
    if (x >= 10 && x < 13 && y >= 10 && y < 12)
      return At(x - 10, y - 10, 2);
    if (x >= 17 && x < 20 && y >= 4 && y < 6)
      return At(x - 17, y - 4, 2);
    return std::nullopt;
  }));
}

TEST_F(SectionPaintTest, FullPaintingFramesTheSectionAndRefusesRectanglesOutsideTheBitmap) {
  fSkin.Encode({0, 0, 4, 4}, 1);
  fSkin.AddMask("PANEL", "BORDERSMASK", {{0, 0, 4, 4}, 1, 0, 0, 1, 1, 1, 1});
  TBitmap bmp = SolidBitmap(8, 6, kBackground);
  // Right edge 9 exceeds the bitmap's width of 8, so nothing at all may be painted.
  PaintSectionFull(fSection, "PANEL", {}, &fSkin.Manager(), &bmp, {0, 0}, {2, 1, 9, 6}, 0, false);
  EXPECT_TRUE(PixelsAre(bmp, [](int, int) { return std::nullopt; })) << "partly outside";
  PaintSectionFull(fSection, "PANEL", {}, &fSkin.Manager(), &bmp, {0, 0}, {2, 1, 8, 6}, 0, false);
  // The 1-pixel frame maps the rectangle's corners to source (0, 0) and (3, 3); the inside gets
  // the section colour.
  EXPECT_EQ(PixelOf(bmp, 2, 1), At(0, 0, 1));
  EXPECT_EQ(PixelOf(bmp, 7, 5), At(3, 3, 1));
  EXPECT_EQ(PixelOf(bmp, 4, 3), kColour) << "the section inside the frame";
  EXPECT_EQ(PixelOf(bmp, 1, 1), kBackground);

  // Through a device context: the same pixels at the rectangle's place.
  TBitmap target = SolidBitmap(8, 6, kBackground);
  // The same rectangle painted through the target's canvas handle must give byte-equal pixels.
  PaintSectionToDC(fSection, "PANEL", {}, &fSkin.Manager(), target.Canvas().Handle(), {0, 0},
                   {2, 1, 8, 6}, 0, false);
  EXPECT_TRUE(SamePixels(target, bmp));
}

TEST_F(SectionPaintTest, TheLiteVariantFillsWhenThePercentsPassOneHundred) {
  TskGeneralData& s = fSkin.Section(fSection);
  s.GradientPercent = 60;
  s.ImagePercent = 50;  // no pattern given: the image layer fills with the colour
  s.GradientData = "0;0;100;0;0";
  s.GradientArray = ParseGradient(s.GradientData);
  TBitmap lite = SolidBitmap(4, 4, kBackground), full = SolidBitmap(4, 4, kBackground);
  // Gradient 60 plus image 50 gives 110, which the lite painter answers with the section colour
  // alone.
  PaintSectionLite(fSection, -1, -1, &fSkin.Manager(), &lite, {0, 0}, {0, 0, 4, 4}, 0, {}, "PANEL",
                   -1, false);
  PaintSection(fSection, "PANEL", {}, clFuchsia, -1, -1, &fSkin.Manager(), &full, {0, 0},
               {0, 0, 4, 4}, 0);
  EXPECT_EQ(PixelOf(lite, 1, 1), kColour) << "sum 110 fills with the colour";
  // No pattern was found, so the gradient went straight into the rectangle, and above 100 the
  // full painter adds no colour: the black gradient stays.
  EXPECT_EQ(PixelOf(full, 1, 1), RGB(0, 0, 0));
}

TEST_F(SectionPaintTest, GlyphStatesCopyKeyedOrHalfMixed) {
  fSkin.Encode({0, 0, 6, 2}, 3);
  fSkin.Fill({3, 0, 4, 1}, clFuchsia);  // top-left pixel of the second image
  const int glyph = fSkin.AddMask("PANEL", "GLYPHMASK", {{0, 0, 6, 2}, 2, 0, 0});
  TBitmap normal = SolidBitmap(5, 4, kBackground), disabled = SolidBitmap(5, 4, kBackground);
  // State 1 at (1, 1) reads the second image, source x 3 to 5. Its top-left key pixel keeps the
  // background at (1, 1).
  PaintGlyphState(&normal, {1, 1}, 1, fSkin.Mask(glyph), 1);
  // State 7 reads the same second image, as the source offset of 3 below shows. Starting at x -1,
  // only destination x 0 and 1 fall inside the bitmap.
  PaintGlyphState(&disabled, {-1, 1}, 7, fSkin.Mask(glyph), 0);
  EXPECT_TRUE(PixelsAre(normal, [](int x, int y) -> std::optional<TColor> {
    if (x < 1 || x > 3 || y < 1 || y > 2 || (x == 1 && y == 1))
      return std::nullopt;
    return At(x - 1 + 3, y - 1, 3);
  }));
  // Half mixed: Round(S - 0.5 (S - D)); the glyph's left column lies outside the bitmap.
  auto half = [](int s, int d) { return static_cast<int>(std::nearbyint(s - 0.5 * (s - d))); };
  EXPECT_TRUE(PixelsAre(disabled, [&](int x, int y) -> std::optional<TColor> {
    if (x > 1 || y < 1 || y > 2)
      return std::nullopt;
    const TColor s = At(x + 1 + 3, y - 1, 3);
    return RGB(half(GetRValue(s), GetRValue(kBackground)),
               half(GetGValue(s), GetGValue(kBackground)),
               half(GetBValue(s), GetBValue(kBackground)));
  }));
}

TEST_F(SectionPaintTest, CornerRunsOfABorderMask) {
  // A 6 x 4 plain mask, corners 2 wide and 1 high.
  fSkin.Encode({0, 0, 6, 4}, 1);
  // Corners are 2 wide and 1 high, so the key pixels at (0, 0), (1, 0), (5, 0), (0, 3) and (4, 3)
  // lie in corners, while (3, 0) lies between them.
  for (const TPoint p : {TPoint{0, 0}, TPoint{1, 0}, TPoint{5, 0}, TPoint{0, 3}, TPoint{4, 3}})
    fSkin.Fill({p.X, p.Y, p.X + 1, p.Y + 1}, clFuchsia);
  fSkin.Fill({3, 0, 4, 1}, clFuchsia);  // in the middle: no corner
  const int mask = fSkin.AddMask("PANEL", "BORDERSMASK", {{0, 0, 6, 4}, 1, 0, 0, 2, 1, 2, 1});
  std::vector<TRect> top, bottom;
  MaskCornerRuns(top, 20, fSkin.Mask(mask), false, 0);
  // The bottom runs are placed at row 30, as passed; the top runs at row 0.
  MaskCornerRuns(bottom, 20, fSkin.Mask(mask), true, 30);
  // On width 20, the source's right corner (columns 4 and 5) starts at x 18, so key (5, 0) becomes
  // {19, 0, 20, 1} and key (4, 3) becomes {18, 30, 19, 31}. The adjacent keys (0, 0) and (1, 0)
  // form one run.
  EXPECT_EQ(top, (std::vector<TRect>{{0, 0, 2, 1}, {19, 0, 20, 1}}));
  EXPECT_EQ(bottom, (std::vector<TRect>{{0, 30, 1, 31}, {18, 30, 19, 31}}));
}

}  // namespace
