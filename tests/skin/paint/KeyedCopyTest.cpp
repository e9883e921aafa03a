/*
 * Tests the key-colour copies. CopyRectKeyed copies a clipped source rectangle and skips key
 * pixels. CopyBitmapKeyed does the same for the whole source. CopyRectKeyedOverParent fills key
 * pixels from a parent bitmap instead. ScanKeyRuns lists the key-coloured runs. Table cases on a
 * numbered source fix the edge rules; random cases then compare each function with its reference::
 * counterpart.
 */
#include "skin/paint/KeyedCopy.h"

#include <gtest/gtest.h>

#include <random>

#include "framework/Exceptions.h"
#include "skin/paint/PixelReference.h"
#include "tests/skin/paint/PaintTestSupport.h"

using namespace painttest;

namespace {

// A 4 x 3 source whose pixel (x, y) is RGB(10 x + y + 1, 0, 0), with a key pixel at (1, 1).
TBitmap NumberedSource() {
  // The value encodes the position, so a copied pixel shows where it came from: (2, 1) holds 22.
  TBitmap src = MakeBitmap(4, 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x)
      SetPixelOf(src, x, y, RGB(10 * x + y + 1, 0, 0));
  }
  // The key replaces the value 12 that (1, 1) would otherwise hold.
  SetPixelOf(src, 1, 1, clFuchsia);
  return src;
}

}  // namespace

// Each case copies c.r of the source to (c.x, c.y). Right and Bottom are inclusive, so {0, 0, 1,
// 1} covers 2 x 2 pixels. Clipping the rectangle to the source does not shift where it lands, so
// {-3, -1, 0, 0} puts source (0, 0) at (2, 1).
TEST(KeyedCopyTest, CopyClipsTheSourceAndSkipsKeyPixels) {
  struct Case {
    const char* name;
    int x, y;
    TColor key;
    TRect r;
    // Expected destination pixel -> source pixel, or {-1, -1} for untouched, for a 5 x 4
    // destination whose pixels start black.
    std::vector<std::pair<TPoint, TPoint>> expect;
  } cases[] = {
      {"inclusive right and bottom",
       0,
       0,
       clFuchsia,
       {0, 0, 1, 1},
       {{{0, 0}, {0, 0}},
        {{1, 0}, {1, 0}},
        {{0, 1}, {0, 1}},
        {{1, 1}, {-1, -1}},
        {{2, 0}, {-1, -1}}}},
      {"negative start does not move the destination",
       2,
       1,
       clFuchsia,
       {-3, -1, 0, 0},
       {{{2, 1}, {0, 0}}, {{3, 1}, {-1, -1}}, {{1, 1}, {-1, -1}}}},
      {"rectangle past the source",
       3,
       2,
       clFuchsia,
       {2, 1, 99, 99},
       {{{3, 2}, {2, 1}}, {{4, 2}, {3, 1}}, {{4, 3}, {3, 2}}}},
      {"destination pixels outside are skipped",
       -1,
       -1,
       clFuchsia,
       {0, 0, 3, 2},
       {{{0, 0}, {-1, -1}}, {{1, 0}, {2, 1}}, {{2, 1}, {3, 2}}}},
      {"top byte of the key is ignored",
       0,
       0,
       static_cast<TColor>(0xFFFF00FFu),
       {1, 1, 1, 1},
       {{{0, 0}, {-1, -1}}}},
      {"another key copies fuchsia", 0, 0, clBlack, {1, 1, 1, 1}, {{{0, 0}, {1, 1}}}},
  };
  const TBitmap src = NumberedSource();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The source has zero green and blue everywhere, so RGB(0, 9, 9) marks a destination pixel no
    // copy reached.
    TBitmap dst = SolidBitmap(5, 4, RGB(0, 9, 9));
    CopyRectKeyed(dst, src, c.x, c.y, c.key, c.r);
    for (const auto& [d, s] : c.expect) {
      const TColor expected = s.X < 0 ? RGB(0, 9, 9) : PixelOf(src, s.X, s.Y);
      EXPECT_EQ(PixelOf(dst, d.X, d.Y), expected) << "at (" << d.X << ", " << d.Y << ")";
    }
  }
}

TEST(KeyedCopyTest, WholeBitmapCopyKeepsTheDestinationUnderKeys) {
  const TBitmap src = NumberedSource();
  TBitmap dst = SolidBitmap(6, 6, clWhite, true);
  // Source (0, 0) lands at (2, 3) and source (3, 2), value 33, at (5, 5). The key at source (1, 1)
  // leaves white at (3, 4).
  CopyBitmapKeyed(dst, src, 2, 3, clFuchsia);
  EXPECT_EQ(PixelOf(dst, 2, 3), RGB(1, 0, 0));
  EXPECT_EQ(PixelOf(dst, 3, 4), clWhite);
  EXPECT_EQ(PixelOf(dst, 5, 5), RGB(33, 0, 0));
  EXPECT_EQ(PixelOf(dst, 1, 3), clWhite);
}

TEST(KeyedCopyTest, KeyPixelsShowTheParentUpToItsEdges) {
  // The source is all key except its first column; the parent is 6 x 5 and numbered.
  TBitmap src = SolidBitmap(4, 4, clFuchsia);
  for (int y = 0; y < 4; ++y)
    SetPixelOf(src, 0, y, clWhite);
  TBitmap parent = MakeBitmap(6, 5, pf24bit, true);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 6; ++x)
      SetPixelOf(parent, x, y, RGB(x, y, 200));
  }
  // A key pixel at destination (px, py) takes parent pixel (px + refX, py + refY): probe (2, 2)
  // with ref (2, 1) reads parent (4, 3).
  struct Case {
    const char* name;
    bool useParent, ready;
    int refX, refY;
    TPoint probe;
    TColor expected;
  } cases[] = {
      {"key shows the parent", true, true, 2, 1, {2, 2}, RGB(4, 3, 200)},
      {"other pixels are copied", true, true, 2, 1, {0, 2}, clWhite},
      {"flag clear keeps the destination", false, true, 2, 1, {2, 2}, clBlack},
      {"reference not ready keeps the destination", true, false, 2, 1, {2, 2}, clBlack},
      {"columns beyond the parent's right edge are not copied", true, true, 3, 0, {3, 1}, clBlack},
      {"last column inside the parent", true, true, 3, 0, {2, 1}, RGB(5, 1, 200)},
      {"rows beyond the parent's bottom edge are not copied", true, true, 0, 2, {0, 3}, clBlack},
      {"row inside the parent", true, true, 0, 2, {0, 2}, clWhite},
      {"key left of the parent keeps the destination", true, true, -2, 0, {1, 1}, clBlack},
      {"key inside after a negative offset", true, true, -2, 0, {3, 1}, RGB(1, 1, 200)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap dst = SolidBitmap(4, 4, clBlack);
    const TParentBgRef ref{&parent, c.refX, c.refY, c.ready};
    // The inclusive rectangle {0, 0, 3, 3} covers the whole 4 x 4 source. The destination position
    // is (0, 0).
    CopyRectKeyedOverParent(dst, src, 0, c.useParent, ref, clFuchsia, {0, 0, 3, 3}, 0);
    EXPECT_EQ(PixelOf(dst, c.probe.X, c.probe.Y), c.expected)
        << Hex(PixelOf(dst, c.probe.X, c.probe.Y));
  }
}

TEST(KeyedCopyTest, ParentOfAnotherFormatIsAnAssertionFailure) {
  // Either a parent or a destination in 32-bit format raises EAssertionFailed.
  TBitmap parent = MakeBitmap(4, 4, pf32bit), dst = MakeBitmap(4, 4);
  const TBitmap src = NumberedSource();
  EXPECT_THROW(
      CopyRectKeyedOverParent(dst, src, 0, true, {&parent, 0, 0, true}, clFuchsia, {0, 0, 3, 2}, 0),
      EAssertionFailed);
  TBitmap wide = MakeBitmap(4, 4, pf32bit);
  EXPECT_THROW(CopyRectKeyed(wide, src, 0, 0, clFuchsia, {0, 0, 3, 2}), EAssertionFailed);
}

TEST(KeyedCopyTest, KeyRunsAreMaximalAndOrdered) {
  TBitmap b = SolidBitmap(6, 3, clWhite);
  for (int x : {0, 1, 3})
    SetPixelOf(b, x, 0, clFuchsia);
  for (int x = 0; x < 6; ++x)
    SetPixelOf(b, x, 2, static_cast<TColor>(clFuchsia));
  SetPixelOf(b, 5, 1, clFuchsia);
  // Runs are half-open rectangles, ordered by row and then by x. Row 0's keys at 0, 1 and 3 split
  // into two runs, and the all-key row 2 is one.
  const std::vector<TRect> expected = {{0, 0, 2, 1}, {3, 0, 4, 1}, {5, 1, 6, 2}, {0, 2, 6, 3}};
  EXPECT_EQ(ScanKeyRuns(b, clFuchsia), expected);
  // Only the low three bytes of the key are compared.
  EXPECT_EQ(ScanKeyRuns(b, static_cast<TColor>(0x7FFF00FFu)), expected) << "top byte ignored";
  EXPECT_TRUE(ScanKeyRuns(b, clBlack).empty());
}

TEST(KeyedCopyTest, FastCopiesEqualReferenceOnRandomBitmaps) {
  std::mt19937 rng(31);
  std::uniform_int_distribution<int> size(1, 15), coord(-9, 22);
  for (int i = 0; i < 500; ++i) {
    SCOPED_TRACE(i);
    // The source and parent share one row order and the destination has the other, so copies
    // between mixed orders are covered.
    const bool topDown = i % 2 == 0;
    const TBitmap src =
        RandomBitmap(rng, 2 * size(rng) + 1, 2 * size(rng) + 1, pf24bit, topDown, 0.4);
    const TBitmap dst0 = RandomBitmap(rng, 2 * size(rng) + 1, 2 * size(rng) + 1, pf24bit, !topDown);
    TBitmap parent = RandomBitmap(rng, size(rng), size(rng), pf24bit, topDown);
    const TRect r{coord(rng), coord(rng), coord(rng), coord(rng)};
    const int x = coord(rng), y = coord(rng);
    const TParentBgRef ref{&parent, coord(rng), coord(rng), i % 5 != 0};
    TBitmap fast = dst0, slow = dst0;
    CopyRectKeyed(fast, src, x, y, clFuchsia, r);
    reference::CopyRectKeyed(slow, src, x, y, clFuchsia, r);
    ASSERT_TRUE(SamePixels(fast, slow)) << "CopyRectKeyed";
    fast = dst0;
    slow = dst0;
    CopyRectKeyedOverParent(fast, src, x, i % 7 != 0, ref, clFuchsia, r, y);
    reference::CopyRectKeyedOverParent(slow, src, x, i % 7 != 0, ref, clFuchsia, r, y);
    ASSERT_TRUE(SamePixels(fast, slow)) << "CopyRectKeyedOverParent";
    ASSERT_EQ(ScanKeyRuns(src, clFuchsia), reference::ScanKeyRuns(src, clFuchsia));
  }
}
