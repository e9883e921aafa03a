#include "skin/paint/FrameMarks.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <utility>

#include "tests/skin/paint/PaintTestSupport.h"

namespace {

using painttest::Hex;
using painttest::PixelOf;
using painttest::SolidBitmap;

constexpr TColor kGround = 0x808080;
using TPixels = std::map<std::pair<int, int>, TColor>;

// Every pixel that differs from the ground colour, with its colour.
TPixels Marked(const TBitmap& b) {
  TPixels out;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (PixelOf(b, x, y) != kGround)
        out[{x, y}] = PixelOf(b, x, y);
  return out;
}

TEST(FrameMarksTest, FocusDotsSitOnEveryThirdPixelWithAWhiteDotUpAndLeft) {
  TBitmap b = SolidBitmap(12, 8, kGround);
  DrawFocusDots(b.Canvas(), {2, 2, 8, 5});  // 6 x 3: columns 2, 5, 8; rows 2, 5
  TPixels expected;
  for (auto [x, y] : {std::pair{2, 2}, {5, 2}, {8, 2}, {2, 5}, {5, 5}, {8, 5}})
    expected[{x, y}] = clBlack;
  for (auto [x, y] : {std::pair{1, 1}, {4, 1}, {7, 1}, {1, 4}, {4, 4}, {7, 4}})
    expected[{x, y}] = clWhite;
  EXPECT_EQ(Marked(b), expected);

  // Sides that are no multiple of three: the row dots stop short of Right, the column dot stands
  // on it.
  TBitmap c = SolidBitmap(12, 12, kGround);
  DrawFocusDots(c.Canvas(), {1, 1, 6, 3});  // 5 x 2: columns 1, 4; rows 1
  TPixels second;
  for (auto [x, y] : {std::pair{1, 1}, {4, 1}, {1, 3}, {4, 3}, {6, 1}})
    second[{x, y}] = clBlack;
  for (auto [x, y] : {std::pair{0, 0}, {3, 0}, {0, 2}, {3, 2}, {5, 0}})
    second[{x, y}] = clWhite;
  EXPECT_EQ(Marked(c), second);
}

TEST(FrameMarksTest, Frame3DDrawsNestedFramesAndShrinksTheRectangle) {
  constexpr TColor kLight = 0x00FFFF, kDark = 0x000080;
  TBitmap b = SolidBitmap(12, 12, kGround);
  TRect r{1, 1, 11, 11};
  int width = 2;
  DrawFrame3D(b.Canvas().Handle(), r, kLight, width, kDark);
  EXPECT_EQ(r, (TRect{3, 3, 9, 9}));
  EXPECT_EQ(width, 0);
  // Ring k covers left..right = 1+k .. 10-k: top row and left column light up to the corner
  // before the far side, bottom row and right column dark including both far corners.
  TPixels expected;
  for (int k = 0; k < 2; ++k) {
    const int lo = 1 + k, hi = 10 - k;
    for (int i = lo; i < hi; ++i) {
      expected[{i, lo}] = kLight;
      expected[{lo, i}] = kLight;
    }
    for (int i = lo; i <= hi; ++i) {
      expected[{hi, i}] = kDark;
      expected[{i, hi}] = kDark;
    }
  }
  const TPixels got = Marked(b);
  EXPECT_EQ(got.size(), expected.size());
  for (const auto& [p, c] : expected) {
    auto it = got.find(p);
    EXPECT_TRUE(it != got.end() && it->second == c)
        << "(" << p.first << ", " << p.second << ") expected " << Hex(c) << " got "
        << (it == got.end() ? "ground" : Hex(it->second));
  }

  // Width 0 draws nothing and leaves the rectangle as it was.
  TBitmap none = SolidBitmap(12, 12, kGround);
  TRect same{1, 1, 11, 11};
  int zero = 0;
  DrawFrame3D(none.Canvas().Handle(), same, kLight, zero, kDark);
  EXPECT_EQ(same, (TRect{1, 1, 11, 11}));
  EXPECT_TRUE(Marked(none).empty());
}

TEST(FrameMarksTest, BorderStripsCopyTheFourBandsAndNothingElse) {
  std::mt19937 rng(7);
  TBitmap source = painttest::RandomBitmap(rng, 20, 12);
  TBitmap dest = SolidBitmap(20, 12, kGround);
  constexpr int W = 16, H = 9, b = 2;
  CopyBorderStrips(dest.Canvas().Handle(), b, source.Canvas().Handle(), H, W);
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 20; ++x) {
      const bool inArea = x < W && y < H;
      const bool inBand = inArea && (x < b || y < b || x >= W - b || y >= H - b);
      const TColor want = inBand ? PixelOf(source, x, y) : kGround;
      ASSERT_EQ(PixelOf(dest, x, y), want) << "(" << x << ", " << y << ")";
    }
  }
}

}  // namespace
