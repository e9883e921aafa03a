/*
 * Tests the 24-bit, 32-bit and two-bitmap sum pixel accessors. Bind first checks size: a bitmap
 * with a side of one or less, or a null bitmap, is refused and leaves Width at 0. A bitmap that is
 * large enough but in the wrong format raises EAssertionFailed. Once bound, Pixel and SetPixel
 * must reach the same bytes that ScanLine returns, whether the rows run bottom-up or top-down.
 */
#include "skin/paint/TvkFast.h"

#include <gtest/gtest.h>

#include "framework/Exceptions.h"
#include "tests/skin/paint/PaintTestSupport.h"

using painttest::MakeBitmap;

// The order of checks shows in the table: a 7x1 32-bit bitmap on the 24-bit accessor is only
// refused, while a 2x2 one of that format asserts.
TEST(TvkFastTest, BindFollowsSizeThenFormat) {
  enum Outcome { kRefused, kBound, kAsserts };
  struct Case {
    const char* name;
    int w, h;
    TPixelFormat format;
    bool accessor32;
    Outcome outcome;
  } cases[] = {
      {"24 on 24", 2, 2, pf24bit, false, kBound},
      {"32 on 32", 5, 3, pf32bit, true, kBound},
      {"one row, wrong format, no assertion", 7, 1, pf32bit, false, kRefused},
      {"one column", 1, 7, pf24bit, false, kRefused},
      {"one row on the 32-bit accessor", 4, 1, pf24bit, true, kRefused},
      {"empty", 0, 0, pf24bit, false, kRefused},
      {"32-bit bitmap on the 24-bit accessor", 2, 2, pf32bit, false, kAsserts},
      {"24-bit bitmap on the 32-bit accessor", 3, 3, pf24bit, true, kAsserts},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap b = MakeBitmap(c.w, c.h, c.format);
    TvkFast24 f24;
    TvkFast32 f32;
    // Both accessors are built fresh for each case, so the Width of whichever was not bound stays
    // at its initial value.
    auto bind = [&] { return c.accessor32 ? f32.Bind(&b) : f24.Bind(&b); };
    if (c.outcome == kAsserts) {
      try {
        bind();
        ADD_FAILURE() << "no assertion failure";
      } catch (const EAssertionFailed& e) {
        EXPECT_EQ(e.Message(), "Bitmap format is not supported");
      }
      continue;
    }
    EXPECT_EQ(bind(), c.outcome == kBound);
    const int width = c.accessor32 ? f32.Width : f24.Width;
    // A refused bind must report Width 0, not the bitmap's width: the 1x7 case expects 0, not 1.
    EXPECT_EQ(width, c.outcome == kBound ? c.w : 0);
  }
}

// A refusal must not leave the 4x4 geometry from the earlier bind in place.
TEST(TvkFastTest, RefusedBindClearsWidthOfEarlierBinding) {
  TBitmap big = MakeBitmap(4, 4), thin = MakeBitmap(4, 1);
  TvkFast24 f;
  ASSERT_TRUE(f.Bind(&big));
  EXPECT_FALSE(f.Bind(&thin));
  EXPECT_EQ(f.Width, 0);
  EXPECT_FALSE(f.Bind(nullptr));
}

TEST(TvkFastTest, PixelsAddressTheSameBytesInBothRowOrders) {
  for (bool topDown : {false, true}) {
    SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
    TBitmap b = MakeBitmap(5, 3, pf24bit, topDown);
    TvkFast24 f;
    ASSERT_TRUE(f.Bind(&b));
    // Bottom-up bitmaps bind with a negative Stride, top-down ones with a positive Stride.
    EXPECT_EQ(f.Stride < 0, !topDown);
    f.SetPixel(4, 2, RGB(0x11, 0x22, 0x33));
    // Pixel 4 of a 24-bit row starts at byte 4 * 3 = 12.
    const std::uint8_t* p = b.ScanLine(2) + 12;
    EXPECT_EQ(p[0], 0x33);  // blue first in memory
    EXPECT_EQ(p[1], 0x22);
    EXPECT_EQ(p[2], 0x11);
    b.ScanLine(1)[3] = 0xAB;  // blue of pixel (1, 1)
    EXPECT_EQ(f.Pixel(1, 1), RGB(0, 0, 0xAB));
    EXPECT_EQ(f.Pixel(4, 2), RGB(0x11, 0x22, 0x33));
  }
}

TEST(TvkFastTest, ThirtyTwoBitPixelsCarryTheTopByte) {
  for (bool topDown : {false, true}) {
    TBitmap b = MakeBitmap(3, 2, pf32bit, topDown);
    TvkFast32 f;
    ASSERT_TRUE(f.Bind(&b));
    f.SetPixel(2, 1, static_cast<TColor>(0x80102030u));
    // Pixel 2 of a 32-bit row starts at byte 2 * 4 = 8. 0x80102030 goes out as blue, green and
    // red, then 0x80 in the fourth byte, which Pixel returns in the top byte.
    const std::uint8_t* p = b.ScanLine(1) + 8;
    EXPECT_EQ(p[0], 0x10);
    EXPECT_EQ(p[1], 0x20);
    EXPECT_EQ(p[2], 0x30);
    EXPECT_EQ(p[3], 0x80);
    EXPECT_EQ(f.Pixel(2, 1) & 0xFFFFFF, 0x102030);
    EXPECT_EQ(static_cast<std::uint32_t>(f.Pixel(2, 1)) >> 24, 0x80u);
  }
}

// The bound size is the smaller of each side: 5x9 and 7x3 give 5x3. Each stride follows its own
// bitmap's row order. A tiny bitmap is refused on either side.
TEST(TvkFastTest, SumAccessorTakesTheSmallerSizeAndRefusesTinyBitmaps) {
  TBitmap a = MakeBitmap(5, 9), b = MakeBitmap(7, 3, pf24bit, true), tiny = MakeBitmap(1, 9);
  TvkFastSum24 s;
  ASSERT_TRUE(s.Bind(&a, &b));
  EXPECT_EQ(s.Width, 5);
  EXPECT_EQ(s.Height, 3);
  EXPECT_LT(s.SrcStride, 0);
  EXPECT_GT(s.DstStride, 0);
  EXPECT_FALSE(s.Bind(&tiny, &b));
  EXPECT_FALSE(s.Bind(&a, &tiny));
  TBitmap wide32 = MakeBitmap(4, 4, pf32bit);
  EXPECT_THROW(s.Bind(&wide32, &b), EAssertionFailed);
}
