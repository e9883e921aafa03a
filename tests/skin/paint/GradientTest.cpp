/*
 * Tests PaintGradient on vertical (Mode 0) and horizontal (Mode 1) bands, each entry spanning
 * Percent of the rectangle from Color1 to Color2. It also covers the vertex-colour kind (Mode 2),
 * the inputs that paint nothing, the assertion on a 32-bit bitmap, and agreement with
 * reference::PaintGradient on random input. Describe prints an array for failure messages.
 */
#include "skin/paint/Gradient.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "framework/Exceptions.h"
#include "skin/paint/PixelReference.h"
#include "tests/skin/paint/PaintTestSupport.h"

using namespace painttest;

namespace {

std::string Describe(const TskGradArray& g) {
  std::string s;
  for (const TskGradEntry& i : g) {
    s += "{" + std::to_string(i.Color1) + "," + std::to_string(i.Color2) + "," +
         std::to_string(int{i.Percent}) + "," + std::to_string(i.Mode) + "}";
  }
  return s;
}

}  // namespace

TEST(GradientTest, VerticalBandStepsEvenlyAndRoundsHalvesToEven) {
  TBitmap b = SolidBitmap(3, 11, clWhite);
  // Row y gets 255 * y / 10 rounded half to even: row 1 is 25.5 and gives 26, row 3 is 76.5 and
  // gives 76, row 5 is 127.5 and gives 128.
  PaintGradient(b, {0, 0, 3, 11}, {{0, 255, 100, 0}});
  const int red[11] = {0, 26, 51, 76, 102, 128, 153, 178, 204, 230, 255};
  for (int y = 0; y < 11; ++y) {
    EXPECT_EQ(PixelOf(b, 0, y), RGB(red[y], 0, 0)) << "row " << y;
    EXPECT_EQ(PixelOf(b, 2, y), RGB(red[y], 0, 0)) << "row " << y;
  }
}

TEST(GradientTest, BandsHandOverAtTheSharedRow) {
  TBitmap b = SolidBitmap(2, 100, clWhite, true);
  // Two 50% bands over 100 rows: the first owns rows 0..49, and its end colour would fall on row
  // 50, which the second band takes.
  PaintGradient(b, {0, 0, 2, 100}, {{clRed, clBlack, 50, 0}, {clBlue, clLime, 50, 0}});
  EXPECT_EQ(PixelOf(b, 0, 0), clRed);
  EXPECT_EQ(PixelOf(b, 0, 50), clBlue) << "row 50 starts the second band";
  EXPECT_EQ(PixelOf(b, 1, 99), clLime);
  EXPECT_EQ(PixelOf(b, 0, 49), RGB(5, 0, 0));  // 255 - 49 * 5.1 = 5.1

  TBitmap c = SolidBitmap(2, 10, clWhite);
  PaintGradient(c, {0, 0, 2, 10}, {{clRed, clRed, 0, 0}, {clBlue, clBlue, 100, 0}});
  EXPECT_EQ(PixelOf(c, 0, 0), clBlue) << "an empty first band leaves the start at Top";
  EXPECT_EQ(PixelOf(c, 1, 9), clBlue);
}

TEST(GradientTest, HorizontalBandsAndCorners) {
  TBitmap b = SolidBitmap(11, 3, clWhite);
  // The same steps as the vertical test, but across columns, so x = 1 gives 26 on every row.
  PaintGradient(b, {0, 0, 11, 3}, {{0, 255, 100, 1}});
  EXPECT_EQ(PixelOf(b, 0, 2), clBlack);
  EXPECT_EQ(PixelOf(b, 1, 1), RGB(26, 0, 0));
  EXPECT_EQ(PixelOf(b, 10, 0), RGB(255, 0, 0));

  TBitmap flat = SolidBitmap(9, 7, clWhite);
  // A single Mode 2 entry fills the whole rectangle with its Color1.
  PaintGradient(flat, {0, 0, 9, 7}, {{RGB(10, 20, 30), 0, 0, 2}});
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 9; ++x)
      ASSERT_EQ(PixelOf(flat, x, y), RGB(10, 20, 30)) << x << "," << y;
  }

  // Five vertex colours: pixels near each vertex come close to its colour.
  TBitmap corners = SolidBitmap(100, 100, clWhite);
  const TColor colours[5] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0),
                             RGB(0, 255, 255)};
  TskGradArray grad;
  for (TColor c : colours)
    grad.push_back({c, 0, 0, 2});
  PaintGradient(corners, {0, 0, 100, 100}, grad);
  // Entry i is expected near point i: the first at the top-left, the second at the centre, then
  // the top-right, bottom-right and bottom-left. Each channel may differ by up to 4.
  const TPoint near[5] = {{0, 0}, {50, 50}, {99, 0}, {99, 99}, {0, 99}};
  for (int i = 0; i < 5; ++i) {
    const TColor got = PixelOf(corners, near[i].X, near[i].Y);
    for (int shift : {0, 8, 16}) {
      EXPECT_LE(std::abs(((got >> shift) & 0xFF) - ((colours[i] >> shift) & 0xFF)), 4)
          << "vertex " << i << " " << Hex(got);
    }
  }
}

TEST(GradientTest, NothingForUnknownKindsEmptyArraysOrRectanglesOutside) {
  const TBitmap white = SolidBitmap(5, 5, clWhite);
  TBitmap b = white;
  // In order: Mode 3, an empty array, a rectangle right of the 5-wide bitmap, and a rectangle
  // whose Bottom is 0.
  PaintGradient(b, {0, 0, 5, 5}, {{0, 0, 100, 3}});
  PaintGradient(b, {0, 0, 5, 5}, {});
  PaintGradient(b, {6, 0, 9, 5}, {{0, 0, 100, 0}});
  PaintGradient(b, {0, -4, 5, 0}, {{0, 0, 100, 1}});
  EXPECT_TRUE(SamePixels(b, white));
  TBitmap wide = MakeBitmap(5, 5, pf32bit);
  // A 32-bit bitmap is refused by assertion rather than painted.
  EXPECT_THROW(PaintGradient(wide, {0, 0, 5, 5}, {{0, 0, 100, 0}}), EAssertionFailed);
}

TEST(GradientTest, FastPaintingEqualsReference) {
  std::mt19937 rng(61);
  // Coordinates from -15 to 45 give rectangles that are inverted, partly outside or wholly outside
  // the bitmap.
  std::uniform_int_distribution<int> coord(-15, 45), pct(0, 100), count(1, 6), byte(0, 0xFFFFFF);
  for (int i = 0; i < 600; ++i) {
    SCOPED_TRACE(i);
    TskGradArray grad(count(rng));
    for (TskGradEntry& item : grad) {
      item = {byte(rng), byte(rng), static_cast<std::uint8_t>(pct(rng)), 0};
    }
    // The kind is set on the first entry only, cycling 0, 1 and 2 with i.
    grad[0].Mode = i % 3;
    // Sizes and row order vary with i, so odd and even widths are both hit.
    const TBitmap b0 = RandomBitmap(rng, 31 + 2 * (i % 5), 27 + 2 * (i % 4), pf24bit, i % 2 == 0);
    const TRect r{coord(rng), coord(rng), coord(rng), coord(rng)};
    TBitmap fast = b0, slow = b0;
    PaintGradient(fast, r, grad);
    reference::PaintGradient(slow, r, grad);
    ASSERT_TRUE(SamePixels(fast, slow)) << "kind " << i % 3 << " " << Describe(grad);
  }
}
