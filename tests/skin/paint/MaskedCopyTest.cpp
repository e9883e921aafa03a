/*
 * Tests the masked copy routines, which copy a picture into a destination bitmap either through a
 * key colour or through an alpha half stored below the picture. Hand-built cases check several
 * things: the per-channel blend, how a key pixel is resolved from the parent image, the fill
 * colour or the destination, clipping at the alpha half, and negative starts. A randomized loop
 * then checks that each fast routine gives the same pixels as its counterpart in the reference
 * namespace, on both row orders. Tests that set the process-wide MaskFillColor hold a
 * TMaskFillGuard so that later tests see clFuchsia again.
 */
#include "skin/paint/MaskedCopy.h"

#include <gtest/gtest.h>

#include <random>

#include "skin/paint/PixelReference.h"
#include "tests/skin/paint/PaintTestSupport.h"

using namespace painttest;

namespace {

// A two-half image 3 x 2 per half: picture on top, alpha below.
struct TTwoHalf {
  // Rows 0 and 1 hold the picture and rows 2 and 3 its alpha, which is why Set writes each alpha
  // value two rows below its picture pixel.
  TBitmap bmp = MakeBitmap(3, 4);
  // The piece covers the whole bitmap as one state image of mask type 1, so the copy reads the
  // lower half as the per-channel weight M.
  TvkMaskPiece mask{{0, 0, 3, 4}, 1, 1};
  void Set(int x, int y, TColor picture, TColor alpha) {
    SetPixelOf(bmp, x, y, picture);
    SetPixelOf(bmp, x, y + 2, alpha);
  }
};

// Restores the process-wide fill colour after a test that sets it.
struct TMaskFillGuard {
  // Runs on every exit from the test body, including an ASSERT failure, so a changed MaskFillColor
  // does not leak into later tests.
  ~TMaskFillGuard() { MaskFillColor = clFuchsia; }
};

}  // namespace

TEST(MaskedCopyTest, AlphaHalfWeighsDestinationAgainstPicture) {
  TTwoHalf img;
  img.Set(0, 0, RGB(200, 100, 0), RGB(0, 0, 0));
  // With M = 255, red gives (100 * 255 + 200) div 256 = 100 and blue gives (100 * 255 + 0) div 256
  // = 99.
  img.Set(1, 0, RGB(200, 100, 0), RGB(255, 255, 255));
  img.Set(2, 0, RGB(200, 100, 0), RGB(128, 64, 0));
  TBitmap dst = SolidBitmap(3, 1, RGB(100, 100, 100));
  CopyThroughMask({0, 0, 3, 1}, {0, 0, 3, 1}, dst, img.mask, false, {}, img.bmp);
  EXPECT_EQ(PixelOf(dst, 0, 0), RGB(200, 100, 0)) << "M = 0 is the source";
  // M = 255: (D * 255 + S * 1) div 256.
  EXPECT_EQ(PixelOf(dst, 1, 0), RGB(100, 100, 99));
  // Channel by channel: red M 128, green M 64, blue M 0.
  EXPECT_EQ(PixelOf(dst, 2, 0), RGB(150, 100, 0));
}

// Row 0 of the picture is the key colour over opaque alpha, so destination (1, 0) shows how a key
// pixel is resolved in each case. (0, 1) is an ordinary pixel and must be copied unchanged in
// every case.
TEST(MaskedCopyTest, CornerKeyPixelsTakeParentFillOrKey) {
  TTwoHalf img;
  for (int x = 0; x < 3; ++x)
    img.Set(x, 0, clFuchsia, clBlack);
  img.Set(0, 1, RGB(1, 2, 3), clBlack);
  // One parent is top-down and 24-bit, the other bottom-up and 32-bit, so the parent lookup is
  // checked on both row orders and both pixel sizes.
  TBitmap parent24 = MakeBitmap(5, 5, pf24bit, true), parent32 = MakeBitmap(5, 5, pf32bit);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 5; ++x) {
      // Each parent pixel stores its x and y in red and green, so the expected colour names the
      // parent pixel that was read. For example, destination (1, 0) with offset (2, 3) reads
      // parent (3, 3).
      SetPixelOf(parent24, x, y, RGB(x, y, 24));
      SetPixelOf(parent32, x, y, RGB(x, y, 32));
    }
  }
  // In the edge case, offset 4 puts destination x 1 at parent x 5, past the 5-pixel width, so the
  // white destination is kept. With isCorner false the key pixel is blended like any other pixel
  // and, being opaque, stays fuchsia.
  struct Case {
    const char* name;
    bool isCorner;
    TParentBgRef ref;
    TColor fill;
    TColor expected;  // at destination (1, 0)
  } cases[] = {
      {"24-bit parent", true, {&parent24, 2, 3, true}, clFuchsia, RGB(3, 3, 24)},
      {"32-bit parent", true, {&parent32, 1, 1, true}, clFuchsia, RGB(2, 1, 32)},
      {"parent wins over the fill colour", true, {&parent24, 0, 0, true}, clRed, RGB(1, 0, 24)},
      {"beyond the parent's right edge", true, {&parent24, 4, 0, true}, clFuchsia, clWhite},
      {"no parent: the fill colour", true, {&parent24, 0, 0, false}, clRed, clRed},
      {"no parent, no fill: the key itself", true, {}, clFuchsia, clFuchsia},
      {"not a corner: blended like any pixel", false, {&parent24, 0, 0, true}, clRed, clFuchsia},
  };
  TMaskFillGuard guard;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MaskFillColor = c.fill;
    TBitmap dst = SolidBitmap(3, 2, clWhite);
    CopyThroughMask({0, 0, 3, 2}, {0, 0, 3, 2}, dst, img.mask, c.isCorner, c.ref, img.bmp);
    EXPECT_EQ(PixelOf(dst, 1, 0), c.expected) << Hex(PixelOf(dst, 1, 0));
    EXPECT_EQ(PixelOf(dst, 0, 1), RGB(1, 2, 3));
  }
}

TEST(MaskedCopyTest, TileKeyPixelsPreferTheFillColourOverTheParent) {
  TTwoHalf img;
  img.Set(0, 0, clFuchsia, clBlack);
  img.Set(1, 0, RGB(9, 9, 9), clBlack);
  // A solid parent makes the expected key result a single colour, RGB(7, 7, 7), wherever the
  // offsets point.
  TBitmap parent = SolidBitmap(4, 4, RGB(7, 7, 7));
  struct Case {
    const char* name;
    TParentBgRef ref;
    TColor fill;
    TColor keyResult;
    TColor otherResult;
  } cases[] = {
      {"fill set", {&parent, 0, 0, true}, clRed, clRed, RGB(9, 9, 9)},
      {"fill unset, parent ready", {&parent, 0, 0, true}, clFuchsia, RGB(7, 7, 7), RGB(9, 9, 9)},
      {"neither: destination kept", {}, clFuchsia, clWhite, RGB(9, 9, 9)},
      {"ready without an image: nothing painted", {nullptr, 0, 0, true}, clRed, clWhite, clWhite},
  };
  TMaskFillGuard guard;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MaskFillColor = c.fill;
    TBitmap dst = SolidBitmap(2, 2, clWhite);
    // Only row 0 is copied. With Ready set but no image, neither the key pixel nor the plain pixel
    // is painted, unlike the empty reference, which still copies (1, 0).
    CopyMaskedTile({0, 0, 2, 1}, {0, 0, 2, 1}, dst, img.mask, c.ref, img.bmp);
    EXPECT_EQ(PixelOf(dst, 0, 0), c.keyResult);
    EXPECT_EQ(PixelOf(dst, 1, 0), c.otherResult);
  }
}

TEST(MaskedCopyTest, GlyphModesAndPlainGlyphs) {
  // Two state images of 2 x 1 with alpha 0 (picture fully), key at (1, 0).
  TBitmap bmp = MakeBitmap(4, 2);
  for (int x = 0; x < 4; ++x)
    SetPixelOf(bmp, x, 0, RGB(0, 0, 0));
  SetPixelOf(bmp, 1, 0, clFuchsia);
  // Two state images of 2 x 1 side by side, mask type 1, with picture in row 0 and alpha in row 1.
  const TvkMaskPiece alphaGlyph{{0, 0, 4, 2}, 2, 1};
  TBitmap dst = SolidBitmap(3, 1, clWhite);
  // The source rectangle is 4 wide, but the copy stops after one state image's width of 2, so
  // destination x 2 stays white.
  CopyGlyphThroughMask({0, 0, 3, 1}, {0, 0, 4, 1}, dst, alphaGlyph, 1, bmp);
  EXPECT_EQ(PixelOf(dst, 0, 0), clBlack);
  EXPECT_EQ(PixelOf(dst, 1, 0), clWhite) << "key pixel kept";
  EXPECT_EQ(PixelOf(dst, 2, 0), clWhite) << "limited to one state image";
  TBitmap faint = SolidBitmap(1, 1, clWhite);
  CopyGlyphThroughMask({0, 0, 1, 1}, {0, 0, 1, 1}, faint, alphaGlyph, 0, bmp);
  // Disabled: M = min(0 + 100, 255): (255 * 100 + 0 * 156) div 256 = 99.
  EXPECT_EQ(PixelOf(faint, 0, 0), RGB(99, 99, 99));

  // Mask type 0: a keyed copy of one state image (2 x 2 here).
  TBitmap plain = SolidBitmap(4, 2, RGB(50, 60, 70));
  SetPixelOf(plain, 0, 1, clFuchsia);
  const TvkMaskPiece plainGlyph{{0, 0, 4, 2}, 2, 0};
  TBitmap out = SolidBitmap(4, 3, clWhite);
  // The destination starts at (1, 1), so source (x, y) lands on (x + 1, y + 1); the key at source
  // (0, 1) maps to (1, 2).
  CopyGlyphThroughMask({1, 1, 4, 3}, {0, 0, 4, 2}, out, plainGlyph, 1, plain);
  EXPECT_EQ(PixelOf(out, 1, 1), RGB(50, 60, 70));
  EXPECT_EQ(PixelOf(out, 2, 2), RGB(50, 60, 70));
  EXPECT_EQ(PixelOf(out, 1, 2), clWhite) << "key";
  EXPECT_EQ(PixelOf(out, 3, 1), clWhite) << "one state image wide";
}

TEST(MaskedCopyTest, CopyNeverReadsBelowTheAlphaHalf) {
  // The piece claims 6 rows (3 picture, 3 alpha) but the bitmap has only 5: the last picture
  // row has no alpha row and must not be copied.
  TBitmap bmp = SolidBitmap(2, 5, RGB(10, 10, 10));
  // The 6 claimed rows put the alpha half at rows 3 to 5. Picture row 2 would need alpha row 5,
  // which lies past the bitmap's last row, 4.
  const TvkMaskPiece mask{{0, 0, 2, 6}, 1, 1};
  TBitmap dst = SolidBitmap(2, 3, clWhite);
  CopyThroughMask({0, 0, 2, 3}, {0, 0, 2, 3}, dst, mask, false, {}, bmp);
  // The alpha rows also hold 10s, so row 1 is a blend rather than the plain source, and the check
  // only asks that it changed.
  EXPECT_NE(PixelOf(dst, 0, 1), clWhite);
  EXPECT_EQ(PixelOf(dst, 0, 2), clWhite);
}

TEST(MaskedCopyTest, NegativeStartsShiftBothRectangles) {
  TTwoHalf img;
  img.Set(2, 1, RGB(5, 5, 5), clBlack);
  img.Set(0, 0, RGB(8, 8, 8), clBlack);
  TBitmap dst = SolidBitmap(3, 2, clWhite);
  // Destination starts at (-2, -1): source (2, 1) lands on (0, 0).
  CopyThroughMask({-2, -1, 1, 1}, {0, 0, 3, 2}, dst, img.mask, false, {}, img.bmp);
  EXPECT_EQ(PixelOf(dst, 0, 0), RGB(5, 5, 5));
  EXPECT_EQ(PixelOf(dst, 1, 0), clWhite);
  // Source starts at (-1, 0): destination moves right by one.
  TBitmap dst2 = SolidBitmap(3, 2, clWhite);
  CopyThroughMask({0, 0, 3, 2}, {-1, 0, 2, 2}, dst2, img.mask, false, {}, img.bmp);
  EXPECT_EQ(PixelOf(dst2, 0, 0), clWhite);
  EXPECT_EQ(PixelOf(dst2, 1, 0), RGB(8, 8, 8));
  // Destination (2, 1) comes from source (1, 1), which Set never wrote, and is expected to be
  // black.
  EXPECT_EQ(PixelOf(dst2, 2, 1), clBlack);
}

TEST(MaskedCopyTest, FastCopiesEqualReferenceOnRandomBitmaps) {
  // A fixed seed makes any failing iteration reproducible from its SCOPED_TRACE index.
  std::mt19937 rng(41);
  std::uniform_int_distribution<int> size(1, 13), coord(-7, 20), mode(0, 2);
  TMaskFillGuard guard;
  for (int i = 0; i < 500; ++i) {
    SCOPED_TRACE(i);
    const bool topDown = i % 2 == 1;
    // Sizes are odd, from 3 to 27. Source and destination use opposite row orders, so the fast
    // code cannot assume both share one.
    const int w = 2 * size(rng) + 1, h = 2 * size(rng) + 1;
    const TBitmap src = RandomBitmap(rng, w, h, pf24bit, topDown, 0.3);
    const TBitmap dst0 = RandomBitmap(rng, 2 * size(rng) + 1, 2 * size(rng) + 1, pf24bit, !topDown);
    TBitmap parent =
        RandomBitmap(rng, size(rng) + 1, size(rng) + 1, i % 3 == 0 ? pf32bit : pf24bit, topDown);
    // coord / 3 runs from -2 to 6, so the claimed mask height is sometimes shorter and sometimes
    // taller than the bitmap. Counts of 1 to 3 and mask type 0 on every fourth iteration vary the
    // layout further.
    const TvkMaskPiece mask{{0, 0, w, h + coord(rng) / 3}, 1 + i % 3, i % 4 == 0 ? 0 : 1};
    // Coordinates from -7 to 20 yield negative starts, empty or inverted rectangles, and
    // rectangles beyond either bitmap.
    const TRect dr{coord(rng), coord(rng), coord(rng), coord(rng)};
    const TRect sr{coord(rng), coord(rng), coord(rng), coord(rng)};
    // Every fifth reference is not ready and every seventh iteration sets a fill colour, so each
    // way of resolving key pixels is reached.
    const TParentBgRef ref{&parent, coord(rng), coord(rng), i % 5 != 0};
    MaskFillColor = i % 7 == 0 ? RGB(1, 2, 3) : clFuchsia;
    TBitmap fast = dst0, slow = dst0;
    CopyThroughMask(dr, sr, fast, mask, i % 2 == 0, ref, src);
    reference::CopyThroughMask(dr, sr, slow, mask, i % 2 == 0, ref, src);
    ASSERT_TRUE(SamePixels(fast, slow)) << "CopyThroughMask";
    fast = dst0;
    slow = dst0;
    CopyMaskedTile(dr, sr, fast, mask, ref, src);
    reference::CopyMaskedTile(dr, sr, slow, mask, ref, src);
    ASSERT_TRUE(SamePixels(fast, slow)) << "CopyMaskedTile";
    // A pattern tiled over the destination rectangle in one pass, against one reference copy
    // per tile (tiles of 1 to 4 pixels, so that rows and columns wrap many times).
    fast = dst0;
    slow = dst0;
    // Tiles are 1 to 4 pixels in each direction from the source start, and the reference loop
    // clips the last tile of each row and column to dr.
    const TRect tile{sr.Left, sr.Top, sr.Left + 1 + i % 4, sr.Top + 1 + (i / 4) % 4};
    CopyMaskedTiles(dr, tile, fast, mask, ref, src);
    // When dr is empty or inverted neither loop runs, so the fast routine must then leave the
    // destination as it was.
    for (int y = dr.Top; y < dr.Bottom; y += tile.Height())
      for (int x = dr.Left; x < dr.Right; x += tile.Width())
        reference::CopyMaskedTile(
            {x, y, std::min(x + tile.Width(), dr.Right), std::min(y + tile.Height(), dr.Bottom)},
            tile, slow, mask, ref, src);
    ASSERT_TRUE(SamePixels(fast, slow)) << "CopyMaskedTiles";
    fast = dst0;
    slow = dst0;
    const int m = mode(rng);
    CopyGlyphThroughMask(dr, sr, fast, mask, m, src);
    reference::CopyGlyphThroughMask(dr, sr, slow, mask, m, src);
    ASSERT_TRUE(SamePixels(fast, slow)) << "CopyGlyphThroughMask";
  }
}
