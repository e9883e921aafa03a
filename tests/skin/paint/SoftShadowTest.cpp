/*
 * Checks the soft-shadow and disabled-look painters. SoftShadowLevels gives the level of each ring
 * from the edge to the core, and RoundRectRowSpan gives a rounded rectangle's span on one row.
 * PaintSoftShadow, which mixes a colour into a bitmap ring by ring, is checked at fixed pixels and
 * against reference::PaintSoftShadow on random inputs. ApplyDisabledLook greys and/or blends an
 * image, reading the global BgFillColor, which is restored to clFuchsia afterwards.
 */
#include "skin/paint/SoftShadow.h"

#include <gtest/gtest.h>

#include <random>

#include "framework/Exceptions.h"
#include "skin/paint/PixelReference.h"
#include "tests/skin/paint/PaintTestSupport.h"

using namespace painttest;

// There are b + 1 levels, starting at 255 and stepping (255 - core) / (b + 1) toward the core. A
// core of 255 stays flat, and a blur of 0 gives only 255.
TEST(SoftShadowTest, LevelsFadeFromWhiteToTheCore) {
  struct Case {
    int core, b;
    std::vector<int> levels;
  } cases[] = {
      {0, 3, {255, 191, 128, 64}},  // 191.25, 127.5 (to even: 128), 63.75
      {0, 1, {255, 128}},           // 127.5 goes to the even 128
      {127, 1, {255, 191}},        {255, 2, {255, 255, 255}}, {40, 0, {255}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SoftShadowLevels(c.core, c.b), c.levels) << "core " << c.core << " b " << c.b;
  }
}

TEST(SoftShadowTest, RoundedRowsAreSymmetricAndCutTheCorners) {
  // Radius 10 on a 10 x 10 figure cuts the top row to 3..7, while the middle row 5 spans the full
  // 0..10.
  EXPECT_EQ(RoundRectRowSpan(0, 0, 10, 10, 10, 0).From, 3);
  EXPECT_EQ(RoundRectRowSpan(0, 0, 10, 10, 10, 0).To, 7);
  EXPECT_EQ(RoundRectRowSpan(0, 0, 10, 10, 10, 5).From, 0);
  EXPECT_EQ(RoundRectRowSpan(0, 0, 10, 10, 10, 5).To, 10);
  EXPECT_EQ(RoundRectRowSpan(2, 3, 9, 8, 0, 3).From, 2) << "square corners";
  EXPECT_EQ(RoundRectRowSpan(2, 3, 9, 8, 0, 7).To, 9);
  // Row 8 is the bottom edge, outside the figure, and gives To == 0.
  EXPECT_EQ(RoundRectRowSpan(2, 3, 9, 8, 0, 8).To, 0) << "below the figure";
  // Rows mirrored about the middle (y and 16 - y) share their span, and each span is centred
  // between 4 and 31.
  for (int y = 0; y < 17; ++y) {
    const TvkSpan top = RoundRectRowSpan(4, 0, 31, 17, 12, y);
    const TvkSpan bottom = RoundRectRowSpan(4, 0, 31, 17, 12, 16 - y);
    EXPECT_EQ(top.From, bottom.From) << y;
    EXPECT_EQ(top.From - 4, 31 - top.To) << y;
  }
}

TEST(SoftShadowTest, ShadowRingsTakeTheirLevels) {
  TBitmap b = SolidBitmap(40, 30, clWhite);
  PaintSoftShadow(b, {5, 5, 35, 25}, 0, 0, 3, clBlack);
  EXPECT_EQ(PixelOf(b, 4, 5), clWhite) << "outside the rectangle";
  // Level 255 over white gives 255 * 255 div 256 = 254. Likewise 255 * 191 div 256 = 190 and 255 *
  // 128 div 256 = 127 for the inner rings.
  EXPECT_EQ(PixelOf(b, 5, 5), RGB(254, 254, 254)) << "level 255 keeps almost all";
  EXPECT_EQ(PixelOf(b, 6, 12), RGB(190, 190, 190)) << "inset 1: level 191";
  EXPECT_EQ(PixelOf(b, 20, 7), RGB(127, 127, 127)) << "inset 2: level 128";
  EXPECT_EQ(PixelOf(b, 20, 15), clBlack) << "core: transparency 0 gives the colour";
  // A transparency of 40 leaves the core at E = 102: (0 * 154 + 102 * 255) div 256 = 101.
  TBitmap c = SolidBitmap(40, 30, clWhite, true);
  PaintSoftShadow(c, {5, 5, 35, 25}, 40, 0, 3, clBlack);
  EXPECT_EQ(PixelOf(c, 20, 15), RGB(101, 101, 101));
}

TEST(SoftShadowTest, FastShadowEqualsReference) {
  // The fixed seed makes a failing case reproducible through its trace number.
  std::mt19937 rng(51);
  std::uniform_int_distribution<int> coord(-20, 60), byte(0, 255);
  // The radii, blurs and transparencies include negative values and values past their range.
  // Coordinates from -20 to 60 place rectangles partly or wholly off bitmaps 41 to 53 wide, and
  // the modulo sizes can be zero.
  const int radii[] = {-4, 0, 3, 13, 40};
  const int blurs[] = {-2, 0, 1, 5, 13, 50};
  const int transparencies[] = {-5, 0, 37, 100, 130};
  for (int i = 0; i < 150; ++i) {
    SCOPED_TRACE(i);
    const TBitmap b0 = RandomBitmap(rng, 41 + i % 7 * 2, 33 + i % 5 * 2, pf24bit, i % 2 == 0);
    const int l = coord(rng), t = coord(rng);
    const TRect r{l, t, l + byte(rng) % 50, t + byte(rng) % 40};
    const int radius = radii[i % 5], blur = blurs[i % 6], transparency = transparencies[i % 5];
    const TColor color = RGB(byte(rng), byte(rng), byte(rng));
    TBitmap fast = b0, slow = b0;
    PaintSoftShadow(fast, r, transparency, radius, blur, color);
    reference::PaintSoftShadow(slow, r, transparency, radius, blur, color);
    // ASSERT stops at the first mismatch, and SCOPED_TRACE reports which iteration it was.
    ASSERT_TRUE(SamePixels(fast, slow));
  }
}

namespace {
// Restores the global fill colour when the test ends, so later tests start from clFuchsia.
struct TBgFillGuard {
  ~TBgFillGuard() { BgFillColor = clFuchsia; }
};
}  // namespace

TEST(SoftShadowTest, DisabledLookGreysAndBlends) {
  TBitmap parent = SolidBitmap(10, 10, RGB(200, 200, 200));
  // The blend reads the parent at ref offset (1, 0) plus {2, 2} plus the pixel (1, 1), which is
  // (4, 3). Worked red for "blended over the parent": (3 * 0 + 2 * 30) / 5 = 12.
  SetPixelOf(parent, 4, 3, RGB(0, 100, 255));
  struct Case {
    const char* name;
    TskDisabledKinds kind;
    TParentBgRef ref;
    TColor bgFill;
    TColor expected;  // at (1, 1) of a 3 x 3 image of RGB(30, 60, 91)
  } cases[] = {
      {"greyed", dkGrayed, {}, clFuchsia, RGB(60, 60, 60)},
      // 60 % parent, 40 % control: (3 P + 2 C) / 5.
      {"blended over the parent", dkBlended, {&parent, 1, 0, true}, clFuchsia, RGB(12, 84, 189)},
      {"greyed, then blended",
       dkGrayed | dkBlended,
       {&parent, 1, 0, true},
       clFuchsia,
       RGB(24, 84, 177)},
      {"halfway to the fill colour", dkBlended, {}, RGB(0, 0, 255), RGB(15, 30, 173)},
      {"halfway to the control's colour", dkBlended, {}, clFuchsia, RGB(20, 30, 46)},
      {"nothing", 0, {&parent, 1, 0, true}, clFuchsia, RGB(30, 60, 91)},
  };
  // Fill colours "halfway to the fill colour": (30 + 0) / 2 = 15 red, (91 + 255) / 2 = 173 blue.
  // With the fill left at clFuchsia, RGB(10, 0, 0) is the target: (30 + 10) / 2 = 20 red.
  TBgFillGuard guard;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BgFillColor = c.bgFill;
    TBitmap bmp = SolidBitmap(3, 3, RGB(30, 60, 91));
    ApplyDisabledLook(bmp, c.kind, RGB(10, 0, 0), {2, 2}, c.ref);
    EXPECT_EQ(PixelOf(bmp, 1, 1), c.expected) << Hex(PixelOf(bmp, 1, 1));
  }
}
