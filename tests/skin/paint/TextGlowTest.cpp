#include "skin/paint/TextGlow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/skin/paint/PaintTestSupport.h"

namespace {

// A 32-bit text image of one row or one column whose lit pixels are given.
TBitmap TextLine(const std::vector<bool>& lit, bool vertical) {
  const int n = static_cast<int>(lit.size());
  TBitmap b = painttest::MakeBitmap(vertical ? 1 : n, vertical ? n : 1, pf32bit);
  for (int i = 0; i < n; ++i)
    painttest::SetPixelOf(b, vertical ? 0 : i, vertical ? i : 0, lit[i] ? clWhite : clBlack);
  return b;
}

std::vector<int> Weights(const std::vector<std::uint8_t>& grid, const TBitmap& b) {
  std::vector<int> out;
  const int stride = b.Width() + 2;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      out.push_back(grid[(y + 1) * stride + x + 1]);
  return out;
}

// Worked by hand from the rule: lit cells become 255 before each pass, then every cell in turn
// takes the quarter of its four neighbours, left and up already replaced in this pass.
TEST(TextGlowTest, PassesAverageInPlaceFromTheTopLeft) {
  struct Case {
    const char* name;
    std::vector<bool> lit;
    int passes;
    std::vector<int> weights;
  };
  for (bool vertical : {false, true}) {
    for (const Case& c : {
             Case{"no pass", {true, false, true}, 0, {0, 0, 0}},
             // 0; (0 + 255) / 4 = 63; (63 + 0) / 4 = 15
             Case{"one pass", {true, false, true}, 1, {0, 63, 15}},
             // lit again: 255, 63, 255 -> (0 + 63) / 4 = 15; (15 + 255) / 4 = 67; 67 / 4 = 16
             Case{"two passes", {true, false, true}, 2, {15, 67, 16}},
             // a lone lit cell: its left neighbour takes a quarter of it before it is averaged
             // away; the third pass repeats the second: 255 / 4 = 63, (63 + 3) / 4 = 16, 4
             Case{"lone pixel", {false, true, false}, 3, {63, 16, 4}},
         }) {
      const TBitmap text = TextLine(c.lit, vertical);
      std::vector<std::uint8_t> grid;
      BlurTextGrid(text, c.passes, grid);
      EXPECT_EQ(Weights(grid, text), c.weights) << c.name << (vertical ? " (column)" : " (row)");
    }
  }
}

TEST(TextGlowTest, TheGridGrowsToTwiceItsNeedAndStaleBytesNeverLeak) {
  const TBitmap text = TextLine({true, false, true}, false);  // needs 5 x 3 = 15 bytes
  std::vector<std::uint8_t> fresh;
  BlurTextGrid(text, 2, fresh);
  EXPECT_EQ(fresh.size(), 30u);

  std::vector<std::uint8_t> stale(15, 0xEE);  // big enough: kept, every needed byte rewritten
  BlurTextGrid(text, 2, stale);
  EXPECT_EQ(stale.size(), 15u);
  EXPECT_EQ(std::vector<std::uint8_t>(stale.begin(), stale.begin() + 15),
            std::vector<std::uint8_t>(fresh.begin(), fresh.begin() + 15));
}

TEST(TextGlowTest, ComposeMixesTheEffectColourByTheWeights) {
  TBitmap image = painttest::MakeBitmap(3, 1, pf32bit);
  for (int x = 0; x < 3; ++x) {
    std::uint8_t* p = image.ScanLine(0) + 4 * x;
    p[0] = 200, p[1] = 100, p[2] = 0, p[3] = 77;  // blue 200, green 100, red 0
  }
  // Weights 0, 67, 255 on a 3 x 1 image (grid 5 x 3).
  std::vector<std::uint8_t> grid(15, 0);
  grid[5 + 1] = 0, grid[5 + 2] = 67, grid[5 + 3] = 255;
  TBitmap over = image;
  ComposeGlow(over, grid, RGB(255, 0, 100), true, 0);  // effect: blue 100, green 0, red 255
  struct Expect {
    int b, g, r;
  };
  // (D * (255 - m) + E * m) div 256
  const Expect overBackground[3] = {
      {199, 99, 0}, {(200 * 188 + 100 * 67) / 256, 100 * 188 / 256, 255 * 67 / 256}, {99, 0, 254}};
  for (int x = 0; x < 3; ++x) {
    const std::uint8_t* p = over.ScanLine(0) + 4 * x;
    EXPECT_EQ(p[0], overBackground[x].b) << "x " << x;
    EXPECT_EQ(p[1], overBackground[x].g) << "x " << x;
    EXPECT_EQ(p[2], overBackground[x].r) << "x " << x;
    EXPECT_EQ(p[3], 77) << "the fourth byte changed";
  }
  // Opaque: the label's colour stands in for what was there: (E * m + (255 - m) * C) div 256.
  TBitmap opaque = image;
  ComposeGlow(opaque, grid, RGB(255, 0, 100), false, RGB(10, 20, 30));
  const std::uint8_t* mid = opaque.ScanLine(0) + 4;
  EXPECT_EQ(mid[0], (100 * 67 + 188 * 30) / 256);
  EXPECT_EQ(mid[1], (0 * 67 + 188 * 20) / 256);
  EXPECT_EQ(mid[2], (255 * 67 + 188 * 10) / 256);
  const std::uint8_t* first = opaque.ScanLine(0);
  EXPECT_EQ(first[0], 30 * 255 / 256);
}

}  // namespace
