/*
 * Checks TDib's layout and construction rules. Each row's stride is rounded up to a multiple of
 * four bytes, and bottom-up images keep row 0 at the end of the buffer. Bad formats and oversized
 * images throw, and a copy owns separate pixel memory.
 */
#include "platform/Dib.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(TDibTest, RowsArePaddedToFourBytes) {
  struct Case {
    int width, bpp, stride;
  } cases[] = {{1, 24, 4}, {2, 24, 8}, {3, 24, 12}, {5, 24, 16}, {1, 32, 4}, {7, 32, 28}};
  for (const auto& c : cases) {
    TDib dib(c.width, 3, c.bpp);
    EXPECT_EQ(dib.Stride(), c.stride) << "width " << c.width << " bpp " << c.bpp;
  }
}

TEST(TDibTest, BottomUpRowsRunBackwardsInMemory) {
  TDib up(4, 3, 24, /*topDown=*/false);
  // In a bottom-up image of height 3, the last row sits at Bits() and row 0 two strides later, so
  // RowStep is negative here.
  EXPECT_EQ(up.Row(2), up.Bits());
  EXPECT_EQ(up.Row(0), up.Bits() + 2 * up.Stride());
  EXPECT_EQ(up.Row(1) - up.Row(0), up.RowStep());
  TDib down(4, 3, 24, /*topDown=*/true);
  EXPECT_EQ(down.Row(0), down.Bits());
  EXPECT_EQ(down.Row(1) - down.Row(0), down.RowStep());
}

TEST(TDibTest, RefusesBadFormatsAndHugeSizes) {
  EXPECT_THROW(TDib(4, 4, 16), std::invalid_argument);
  EXPECT_THROW(TDib(-1, 4, 24), std::invalid_argument);
  // 2^20 by 2^20 pixels at 4 bytes each is 2^42 bytes, reported as std::length_error rather than
  // invalid_argument.
  EXPECT_THROW(TDib(1 << 20, 1 << 20, 32), std::length_error);
}

TEST(TDibTest, CopyIsDeep) {
  TDib a(2, 2, 32);
  a.Clear(7);
  TDib b(a);
  b.Row(0)[0] = 9;
  EXPECT_EQ(a.Row(0)[0], 7);
  // The copy keeps the cleared value wherever it was not written.
  EXPECT_EQ(b.Row(1)[3], 7);
}
