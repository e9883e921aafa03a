/*
 * Tests the BitmapBlend routines (blend, rectangle blend, tint, keyed mix, gray, mask tint and
 * mask mix) in two ways. Exhaustive tests check every pair of byte values against a closed
 * formula, covering either the whole-bitmap call or each available set of row kernels. Random
 * tests compare each fast routine with its reference:: counterpart, using bitmaps of mixed row
 * order and rectangles that often fall partly or wholly outside. Small tests with fixed pixels pin
 * down rounding, which rectangle edges are inclusive, colour keys and the no-op cases.
 */
#include "skin/paint/BitmapBlend.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "framework/Exceptions.h"
#include "skin/paint/PixelReference.h"
#include "skin/paint/RowKernels.h"
#include "tests/skin/paint/PaintTestSupport.h"

using namespace painttest;

namespace {

// Holds when r is the value num / den rounded half to even: |r - num/den| <= 1/2, and an exact
// half went to the even neighbour.
::testing::AssertionResult RoundsHalfToEven(int r, std::int64_t num, std::int64_t den) {
  // Doubling avoids fractions: |r - num/den| <= 1/2 becomes |2(r den - num)| <= den. For 250/100
  // (2.5), r = 2 gives -100, an even exact half, and passes; r = 3 gives +100 with r odd and
  // fails.
  const std::int64_t twice = 2 * (r * den - num);
  if (twice > den || twice < -den || ((twice == den || twice == -den) && r % 2 != 0)) {
    return ::testing::AssertionFailure()
           << r << " is not " << num << "/" << den << " rounded half to even";
  }
  return ::testing::AssertionSuccess();
}

// A 256 x 256 bitmap whose channels run through every pair of byte values: pixel (x, y) holds
// blue x, green 255 - x and red x ^ 0x5A in `byColumn` mode, and the same of y otherwise.
TBitmap RampBitmap(bool byColumn, bool topDown = false) {
  // Row order in memory follows topDown, while ScanLine(y) always returns row y, so the loop
  // writes the same picture either way.
  TBitmap b = MakeBitmap(256, 256, pf24bit, topDown);
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      const int v = byColumn ? x : y;
      std::uint8_t* p = b.ScanLine(y) + 3 * x;
      // Bytes are stored blue, green, red, so p[0] is the blue channel.
      p[0] = static_cast<std::uint8_t>(v);
      p[1] = static_cast<std::uint8_t>(255 - v);
      p[2] = static_cast<std::uint8_t>(v ^ 0x5A);
    }
  }
  return b;
}

}  // namespace

TEST(BitmapBlendTest, BlendMatchesTheFormulaForEveryByteAndAlpha) {
  // The source varies by row and the destination by column, so across the 256 x 256 pixels each
  // channel meets every (D, S) byte pair. The two bitmaps also differ in row order.
  const TBitmap src = RampBitmap(false);
  const TBitmap original = RampBitmap(true, true);
  for (int alpha = 0; alpha < 256; ++alpha) {
    TBitmap dst = original;
    BlendBitmaps(dst, src, static_cast<BYTE>(alpha));
    for (int y = 0; y < 256; ++y) {
      const std::uint8_t* d = dst.ScanLine(y);
      const std::uint8_t* d0 = original.ScanLine(y);
      const std::uint8_t* s = src.ScanLine(y);
      for (int i = 0; i < 3 * 256; ++i) {
        // For alpha 128, D 200 and S 100: (25600 + 12700 + 127) / 256 = 150.
        const int expected = (d0[i] * alpha + s[i] * (255 - alpha) + 127) / 256;
        ASSERT_EQ(d[i], expected) << "alpha " << alpha << " D " << int{d0[i]} << " S " << int{s[i]};
      }
    }
  }
}

TEST(BitmapBlendTest, EveryFormOfTheRowLoopsMatchesTheFormulas) {
  // Every pair of byte values, in a run whose length is no multiple of any vector width.
  const int count = 65536 + 37;
  std::vector<std::uint8_t> first(count), second(count), out(count);
  for (int i = 0; i < count; ++i) {
    // For i below 65536 the low byte and i >> 8 together give every pair once; the 37 extra
    // entries wrap to second = 0.
    first[i] = static_cast<std::uint8_t>(i);
    second[i] = static_cast<std::uint8_t>(i >> 8);
  }
  // Without this check an empty kernel list would let the loop pass without testing anything.
  ASSERT_FALSE(AvailableRowKernels().empty());
  for (const TvkRowKernels& kernels : AvailableRowKernels()) {
    SCOPED_TRACE(kernels.Name);
    for (int alpha = 0; alpha < 256; ++alpha) {
      out = first;
      kernels.Blend(out.data(), second.data(), count, static_cast<unsigned>(alpha));
      for (int i = 0; i < count; ++i) {
        ASSERT_EQ(out[i], (first[i] * alpha + second[i] * (255 - alpha) + 127) / 256)
            << "alpha " << alpha << " D " << int{first[i]} << " S " << int{second[i]};
      }
    }
    for (int percent = 0; percent <= 100; ++percent) {
      out = first;
      // Tint weights the first buffer by percent and the second, used as colour bytes, by 100 -
      // percent.
      kernels.Tint(out.data(), second.data(), count, static_cast<unsigned>(percent));
      for (int i = 0; i < count; ++i) {
        ASSERT_TRUE(RoundsHalfToEven(out[i], first[i] * percent + second[i] * (100 - percent), 100))
            << "percent " << percent << " D " << int{first[i]} << " C " << int{second[i]};
      }
    }
  }
}

TEST(BitmapBlendTest, BlendWeightsAddToTwoFiftyFiveOverTwoFiftySix) {
  TBitmap dst = SolidBitmap(3, 3, RGB(10, 200, 255));
  BlendBitmaps(dst, SolidBitmap(3, 3, RGB(255, 1, 128)), 0);
  // The source, but v becomes (255 v + 127) div 256: 255 gives 254, 128 gives 127, 1 stays.
  EXPECT_EQ(PixelOf(dst, 1, 1), RGB(254, 1, 127));
  // With alpha 255 and a black source, 254 becomes (254 * 255 + 127) / 256 = 253.5, so 253: the
  // destination is not kept exactly.
  BlendBitmaps(dst, SolidBitmap(3, 3, clBlack), 255);
  EXPECT_EQ(PixelOf(dst, 2, 0), RGB(253, 1, 127));
}

TEST(BitmapBlendTest, BlendDoesNothingForUnequalOrTinyBitmaps) {
  TBitmap dst = SolidBitmap(4, 4, clWhite);
  // Sizes that differ by one row leave the destination untouched, and so does a single-row pair; a
  // 32-bit destination raises an assertion instead.
  BlendBitmaps(dst, SolidBitmap(4, 5, clBlack), 0);
  EXPECT_EQ(PixelOf(dst, 0, 0), clWhite);
  TBitmap thin = SolidBitmap(4, 1, clWhite);
  BlendBitmaps(thin, SolidBitmap(4, 1, clBlack), 0);
  EXPECT_EQ(PixelOf(thin, 3, 0), clWhite);
  TBitmap wide = MakeBitmap(4, 4, pf32bit);
  EXPECT_THROW(BlendBitmaps(wide, MakeBitmap(4, 4, pf32bit), 0), EAssertionFailed);
}

TEST(BitmapBlendTest, BlendRectClipsInTheDefinedOrder) {
  struct Case {
    const char* name;
    TPoint p;
    TRect r;
    // For BlendBitmapRect, r's Right and Bottom are exclusive: {1, 1, 4, 3} is 3 x 2 pixels,
    // landing at {2, 1, 5, 3}.
    TRect changed;     // destination pixels that change
    TPoint srcOrigin;  // source pixel blended onto changed's top-left
  } cases[] = {
      {"inside both", {2, 1}, {1, 1, 4, 3}, {2, 1, 5, 3}, {1, 1}},
      {"negative point cuts the source", {-2, 1}, {1, 0, 6, 3}, {0, 1, 3, 4}, {3, 0}},
      {"negative source start moves the point", {2, 2}, {-1, -2, 3, 2}, {3, 4, 6, 6}, {0, 0}},
      {"both negative", {-3, -3}, {-1, -1, 5, 5}, {0, 0, 3, 3}, {2, 2}},
      {"source rectangle past the source", {0, 0}, {4, 3, 20, 20}, {0, 0, 3, 3}, {4, 3}},
      {"past the destination's right and bottom", {8, 6}, {0, 0, 7, 6}, {8, 6, 10, 8}, {0, 0}},
      {"point beyond the destination", {10, 0}, {0, 0, 7, 6}, {}, {}},
      {"cut away entirely", {-10, 0}, {1, 0, 6, 3}, {}, {}},
      {"empty source rectangle", {1, 1}, {3, 3, 3, 5}, {}, {}},
  };
  // A fixed seed makes the random bitmaps, and so any failure, reproducible.
  std::mt19937 rng(7);
  const TBitmap src = RandomBitmap(rng, 7, 6);
  const TBitmap original = RandomBitmap(rng, 10, 8);
  const int alpha = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap dst = original;
    BlendBitmapRect(dst, src, alpha, c.p, c.r);
    for (int y = 0; y < dst.Height(); ++y) {
      for (int x = 0; x < dst.Width(); ++x) {
        const std::uint8_t* d = dst.ScanLine(y) + 3 * x;
        const std::uint8_t* d0 = original.ScanLine(y) + 3 * x;
        for (int k = 0; k < 3; ++k) {
          int expected = d0[k];
          if (c.changed.Contains({x, y})) {
            // Each changed pixel reads the source at the same offset from srcOrigin as it has from
            // changed's top-left corner.
            const int sx = c.srcOrigin.X + x - c.changed.Left,
                      sy = c.srcOrigin.Y + y - c.changed.Top;
            expected = (d0[k] * alpha + src.ScanLine(sy)[3 * sx + k] * (255 - alpha) + 127) / 256;
          }
          ASSERT_EQ(d[k], expected) << "pixel (" << x << ", " << y << ")";
        }
      }
    }
  }
}

TEST(BitmapBlendTest, BlendRectEqualsReferenceOnRandomBitmaps) {
  std::mt19937 rng(11);
  // Coordinates from -12 to 26 around sizes of 1 to 23 produce negative, inverted, partly outside
  // and wholly outside rectangles.
  std::uniform_int_distribution<int> size(1, 23), coord(-12, 26), byte(0, 255);
  for (int i = 0; i < 600; ++i) {
    // Source and destination row orders vary independently (i % 2 and i % 3), so every combination
    // occurs.
    const TBitmap src = RandomBitmap(rng, size(rng), size(rng), pf24bit, i % 2 == 0);
    const TBitmap dst0 = RandomBitmap(rng, size(rng), size(rng), pf24bit, i % 3 == 0);
    const TPoint p{coord(rng), coord(rng)};
    const TRect r{coord(rng), coord(rng), coord(rng), coord(rng)};
    const BYTE alpha = static_cast<BYTE>(byte(rng));
    TBitmap fast = dst0, slow = dst0;
    BlendBitmapRect(fast, src, alpha, p, r);
    reference::BlendBitmapRect(slow, src, alpha, p, r);
    ASSERT_TRUE(SamePixels(fast, slow)) << "case " << i;
    // The whole-bitmap blend only acts on equal sizes, so it is compared only then.
    if (src.Width() == dst0.Width() && src.Height() == dst0.Height()) {
      BlendBitmaps(fast, src, alpha);
      reference::BlendBitmaps(slow, src, alpha);
      ASSERT_TRUE(SamePixels(fast, slow)) << "whole blend, case " << i;
    }
  }
}

TEST(BitmapBlendTest, BlendRectOntoItselfFollowsTheDefinedOrder) {
  // Source and destination are one bitmap: overlapping rectangles read bytes that the same blend
  // has already written, so only the defined order (bottom row first, right byte first) counts.
  std::mt19937 rng(5);
  for (int i = 0; i < 50; ++i) {
    TBitmap fast = RandomBitmap(rng, 17, 13, pf24bit, i % 2 == 0);
    TBitmap slow = fast;
    const TPoint p{i % 5, (i / 5) % 4};
    const TRect r{(i / 3) % 4, i % 3, 15, 12};
    BlendBitmapRect(fast, fast, static_cast<BYTE>(i * 5), p, r);
    reference::BlendBitmapRect(slow, slow, static_cast<BYTE>(i * 5), p, r);
    ASSERT_TRUE(SamePixels(fast, slow)) << "case " << i;
  }
}

TEST(BitmapBlendTest, TintRoundsTheExactValueHalfToEven) {
  // Every percent, every colour byte and every pixel byte: the fast tint equals the reference,
  // and the reference is the exact value of D * p + C * q rounded half to even.
  const TBitmap ramp = RampBitmap(true);
  // Row 0 holds every byte value in each channel and row 1 the same values in reverse; only row 0
  // is checked against the formula.
  TBitmap rows = MakeBitmap(256, 2);
  for (int x = 0; x < 256; ++x) {
    std::memcpy(rows.ScanLine(0) + 3 * x, ramp.ScanLine(0) + 3 * x, 3);
    std::memcpy(rows.ScanLine(1) + 3 * x, ramp.ScanLine(0) + 3 * (255 - x), 3);
  }
  for (int percent = 0; percent <= 100; ++percent) {
    for (int c = 0; c < 256; ++c) {
      const TColor color = RGB(c, 255 - c, (c * 7 + 3) & 0xFF);
      TBitmap fast = rows, slow = rows;
      // {0, 0, 255, 1} is inclusive for TintRect, covering both rows and all 256 columns.
      TintRect(fast, {0, 0, 255, 1}, percent, color);
      reference::TintRect(slow, {0, 0, 255, 1}, percent, color);
      ASSERT_TRUE(SamePixels(fast, slow)) << "percent " << percent << " colour " << Hex(color);
      for (int x = 0; x < 256; ++x) {
        const std::uint8_t* before = rows.ScanLine(0) + 3 * x;
        const std::uint8_t* after = slow.ScanLine(0) + 3 * x;
        // Listed blue, green, red to match the byte order in the scan line.
        const int channel[3] = {GetBValue(color), GetGValue(color), GetRValue(color)};
        for (int k = 0; k < 3; ++k) {
          ASSERT_TRUE(
              RoundsHalfToEven(after[k], before[k] * percent + channel[k] * (100 - percent), 100))
              << "percent " << percent << " D " << int{before[k]} << " C " << channel[k];
        }
      }
    }
  }
}

TEST(BitmapBlendTest, TintWorkedFigures) {
  TBitmap b = SolidBitmap(20, 20, RGB(5, 7, 200));
  TintRect(b, {0, 0, 19, 19}, 100, clWhite);
  EXPECT_EQ(PixelOf(b, 19, 19), RGB(5, 7, 200)) << "percent 100 keeps the pixels";
  TintRect(b, {0, 0, 19, 19}, 50, clBlack);
  EXPECT_EQ(PixelOf(b, 0, 0), RGB(2, 4, 100)) << "2.5 gives 2 and 3.5 gives 4";
  // A rectangle reaching past every edge is clipped to the bitmap rather than refused.
  TintRect(b, {-5, -5, 40, 40}, 0, RGB(1, 2, 3));
  EXPECT_EQ(PixelOf(b, 10, 10), RGB(1, 2, 3)) << "percent 0 paints the colour";

  // Right and Bottom are inclusive: (0, 0, 10, 10) changes 11 x 11 pixels.
  TBitmap c = SolidBitmap(20, 20, clBlack, true);
  TintRect(c, {0, 0, 10, 10}, 0, clWhite);
  int changed = 0;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x)
      changed += PixelOf(c, x, y) == clWhite;
  }
  EXPECT_EQ(changed, 121);
  EXPECT_EQ(PixelOf(c, 10, 10), clWhite);
  EXPECT_EQ(PixelOf(c, 11, 10), clBlack);
}

TEST(BitmapBlendTest, TintOutsideZeroToHundredClampsLikeTheReference) {
  std::mt19937 rng(3);
  const TBitmap b0 = RandomBitmap(rng, 9, 5);
  // Only agreement with the reference is required here; the extremes include INT_MIN and INT_MAX.
  for (int percent : {INT_MIN, -300, -20, 101, 150, 1000, INT_MAX}) {
    TBitmap fast = b0, slow = b0;
    TintRect(fast, {1, 1, 7, 3}, percent, RGB(30, 200, 90));
    reference::TintRect(slow, {1, 1, 7, 3}, percent, RGB(30, 200, 90));
    EXPECT_TRUE(SamePixels(fast, slow)) << "percent " << percent;
  }
}

TEST(BitmapBlendTest, MixWithFactorPointFourIsThreeFifthsSourceTwoFifthsDestination) {
  const TBitmap src = RampBitmap(false);
  TBitmap dst = RampBitmap(true);
  const TBitmap before = dst;
  // The top byte 0xFF turns the key off, and the inclusive rectangle covers all 256 x 256 pixels.
  // Factor 0.4 weights the destination, so the result is (2 D + 3 S) / 5.
  MixRectKeyed(dst, 0, 0, static_cast<TColor>(0xFF000000u), 0.4, {0, 0, 255, 255}, src);
  for (int y = 0; y < 256; ++y) {
    for (int i = 0; i < 3 * 256; ++i) {
      const int s = src.ScanLine(y)[i], d = before.ScanLine(y)[i];
      ASSERT_TRUE(RoundsHalfToEven(dst.ScanLine(y)[i], 3 * s + 2 * d, 5))
          << "S " << s << " D " << d;
    }
  }
}

TEST(BitmapBlendTest, MixSkipsKeyPixelsUnlessTheKeyIsOff) {
  struct Case {
    const char* name;
    TColor key;
    bool keyPixelMixed;
  } cases[] = {
      {"fuchsia key", clFuchsia, false},
      {"top byte other than 0xFF is ignored", static_cast<TColor>(0x01FF00FFu), false},
      {"top byte 0xFF means no key", static_cast<TColor>(0xFFFF00FFu), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap src = SolidBitmap(2, 2, RGB(100, 100, 100));
    SetPixelOf(src, 1, 0, clFuchsia);
    TBitmap dst = SolidBitmap(3, 3, clBlack);
    // The inclusive 2 x 2 source lands on (1..2, 1..2). At factor 0.5 on black, 100 gives 50, and
    // a mixed fuchsia byte gives 127.5, rounded to the even 128.
    MixRectKeyed(dst, 1, 1, c.key, 0.5, {0, 0, 1, 1}, src);
    EXPECT_EQ(PixelOf(dst, 1, 1), RGB(50, 50, 50));
    EXPECT_EQ(PixelOf(dst, 2, 1), c.keyPixelMixed ? RGB(128, 0, 128) : clBlack);
    EXPECT_EQ(PixelOf(dst, 0, 0), clBlack);
  }
}

TEST(BitmapBlendTest, MixClipsTheSourceAndMovesTheDestinationForNegativeStarts) {
  TBitmap src = SolidBitmap(4, 4, clWhite);
  SetPixelOf(src, 0, 0, RGB(10, 10, 10));
  TBitmap dst = SolidBitmap(4, 4, clBlack);
  // Source (-1, -1) .. (9, 1) inclusive: starts at (0, 0), lands at (3, 2), and ends at the
  // source's last column; destination pixels beyond x = 3 are skipped.
  MixRectKeyed(dst, 2, 1, clFuchsia, 0.0, {-1, -1, 9, 1}, src);
  EXPECT_EQ(PixelOf(dst, 3, 2), RGB(10, 10, 10));
  EXPECT_EQ(PixelOf(dst, 3, 3), clWhite);
  EXPECT_EQ(PixelOf(dst, 2, 2), clBlack);
  EXPECT_EQ(PixelOf(dst, 3, 1), clBlack);
}

TEST(BitmapBlendTest, FastRoutinesEqualReferenceOnRandomBitmaps) {
  std::mt19937 rng(23);
  std::uniform_int_distribution<int> size(1, 19), coord(-8, 24), byte(0, 255), pct(0, 100);
  std::uniform_real_distribution<double> factor(-0.2, 1.2);
  for (int i = 0; i < 400; ++i) {
    SCOPED_TRACE(i);
    const bool topDown = i % 2 == 1;
    // Odd sizes from 3 to 39 keep widths away from even multiples.
    const int w = 2 * size(rng) + 1, h = 2 * size(rng) + 1;
    const TBitmap a = RandomBitmap(rng, w, h, pf24bit, topDown, 0.2);
    const TBitmap b = RandomBitmap(rng, w, h, pf24bit, !topDown, 0.2);
    const TBitmap m = RandomBitmap(rng, w, h, pf24bit, topDown);
    const TRect r{coord(rng), coord(rng), coord(rng), coord(rng)};
    const TColor color = RGB(byte(rng), byte(rng), byte(rng));
    {
      const int percent = pct(rng);
      TBitmap fast = a, slow = a;
      TintRect(fast, r, percent, color);
      reference::TintRect(slow, r, percent, color);
      ASSERT_TRUE(SamePixels(fast, slow)) << "TintRect";
    }
    {
      // Every third case turns the key off through the 0xFF top byte.
      const TColor key = i % 3 == 0 ? static_cast<TColor>(0xFFFF00FFu) : clFuchsia;
      // Factors from -0.2 to 1.2 include values outside 0..1.
      const double f = factor(rng);
      const int x = coord(rng), y = coord(rng);
      TBitmap fast = b, slow = b;
      MixRectKeyed(fast, x, y, key, f, r, a);
      reference::MixRectKeyed(slow, x, y, key, f, r, a);
      ASSERT_TRUE(SamePixels(fast, slow)) << "MixRectKeyed";
    }
    {
      TBitmap fast = a, slow = a;
      MakeGray(fast);
      reference::MakeGray(slow);
      ASSERT_TRUE(SamePixels(fast, slow)) << "MakeGray";
    }
    {
      TBitmap fast = a, slow = a;
      TintThroughMask(fast, m, color);
      reference::TintThroughMask(slow, m, color);
      ASSERT_TRUE(SamePixels(fast, slow)) << "TintThroughMask";
    }
    {
      // q is sometimes narrower or shorter than a, so the size-mismatch path is compared as well.
      const TBitmap q = RandomBitmap(rng, w - (i % 3), h - (i % 4 == 0), pf24bit, topDown);
      TBitmap fast = a, slow = a;
      MixThroughMaskBitmap(fast, q, m, r);
      reference::MixThroughMaskBitmap(slow, q, m, r);
      ASSERT_TRUE(SamePixels(fast, slow)) << "MixThroughMaskBitmap";
    }
    {
      // The 32-bit target's width is one less, equal or one more than the sources', and a null
      // mask is used in odd cases.
      TBitmap target = RandomBitmap(rng, w + (i % 3) - 1, h, pf32bit, topDown);
      TBitmap fast = target, slow = target;
      const TBitmap* mask = i % 2 == 0 ? &m : nullptr;
      const int weight = byte(rng);
      BlendTo32(fast, a, b, weight, mask);
      reference::BlendTo32(slow, a, b, weight, mask);
      ASSERT_TRUE(SamePixels(fast, slow)) << "BlendTo32";
    }
  }
}

TEST(BitmapBlendTest, TintThroughMaskEndsAtTheColourOrTheBitmap) {
  TBitmap bmp = SolidBitmap(3, 2, RGB(200, 100, 0));
  TBitmap mask = SolidBitmap(3, 2, clWhite);
  SetPixelOf(mask, 0, 0, clBlack);
  // A mask byte of 128 gives half of each: red (0 + 128 * 200) / 256 = 100 and blue (65280 - 128 *
  // 255) / 256 = 127.5, so 127.
  SetPixelOf(mask, 1, 0, RGB(128, 128, 128));
  TintThroughMask(bmp, mask, RGB(0, 50, 255));
  EXPECT_EQ(PixelOf(bmp, 0, 0), RGB(0, 50, 255)) << "mask 0 gives the colour";
  // (C * 256 + 128 * (D - C)) div 256 per channel.
  EXPECT_EQ(PixelOf(bmp, 1, 0), RGB(100, 75, 127));
  // 255 keeps almost all of the bitmap: (C * 256 + 255 * (D - C)) div 256.
  EXPECT_EQ(PixelOf(bmp, 2, 1), RGB(199, 99, 0));
  TBitmap other = SolidBitmap(3, 3, clWhite);
  TintThroughMask(other, mask, clBlack);
  EXPECT_EQ(PixelOf(other, 1, 1), clWhite) << "sizes differ: nothing";
}

TEST(BitmapBlendTest, MixThroughMaskNeedsTheRectangleInsideP) {
  TBitmap p = SolidBitmap(4, 4, clWhite);
  const TBitmap q = SolidBitmap(4, 4, clBlack);
  const TBitmap mask = SolidBitmap(4, 4, RGB(0, 128, 255));
  // The rectangle reaches x = 5 in a 4-wide bitmap, so nothing changes.
  MixThroughMaskBitmap(p, q, mask, {0, 0, 5, 2});
  EXPECT_EQ(PixelOf(p, 0, 0), clWhite);
  // Here Right and Bottom are exclusive: (3, 1) and (1, 2) stay white. At (1, 1), green is 255 *
  // 128 / 256 = 127.5, so 127, and blue is 255 * 255 / 256, so 254.
  MixThroughMaskBitmap(p, q, mask, {1, 1, 3, 2});
  // Per channel (P * M + Q * (256 - M)) div 256 with M the mask's same channel.
  EXPECT_EQ(PixelOf(p, 1, 1), RGB(0, 127, 254));
  EXPECT_EQ(PixelOf(p, 3, 1), clWhite);
  EXPECT_EQ(PixelOf(p, 1, 2), clWhite);
}

TEST(BitmapBlendTest, BlendTo32LeavesTheFourthByteAndNeedsEqualSources) {
  TBitmap target = MakeBitmap(2, 2, pf32bit);
  target.ScanLine(0)[3] = 0x77;
  const TBitmap a = SolidBitmap(2, 2, RGB(200, 0, 100)), b = SolidBitmap(2, 2, RGB(0, 200, 100));
  // The weight is a's share out of 256: red 200 * 64 / 256 = 50 and green 200 * 192 / 256 = 150,
  // while blue is 100 in both.
  BlendTo32(target, a, b, 64, nullptr);
  EXPECT_EQ(PixelOf(target, 0, 0), RGB(50, 150, 100));
  EXPECT_EQ(target.ScanLine(0)[3], 0x77);
  BlendTo32(target, a, SolidBitmap(3, 2, clWhite), 64, nullptr);
  EXPECT_EQ(PixelOf(target, 1, 1), RGB(50, 150, 100)) << "sizes differ: nothing";
  TBitmap target24 = MakeBitmap(2, 2);
  EXPECT_THROW(BlendTo32(target24, a, b, 64, nullptr), EAssertionFailed);
}
