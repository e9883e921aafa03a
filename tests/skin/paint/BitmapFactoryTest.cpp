/*
 * Tests the bitmap factory helpers. It checks that new bitmaps get the requested format and size
 * and start black, and that FillSolidRect works in logical coordinates and leaves the DC's brush
 * and window origin as it found them. It also checks that RegionWithoutKey covers exactly the
 * pixels that are not the key colour, on a hand-made bitmap and against the reference version on
 * random ones.
 */
#include "skin/paint/BitmapFactory.h"

#include <gtest/gtest.h>

#include "skin/paint/KeyedCopy.h"
#include "skin/paint/PixelReference.h"
#include "tests/skin/paint/PaintTestSupport.h"

using namespace painttest;

TEST(BitmapFactoryTest, NewBitmapsHaveTheFormatAndSize) {
  auto a = NewBitmap24(7, 3);
  EXPECT_EQ(a->PixelFormat(), pf24bit);
  EXPECT_EQ(a->Width(), 7);
  EXPECT_EQ(a->Height(), 3);
  EXPECT_EQ(PixelOf(*a, 6, 2), clBlack);
  auto b = NewBitmap32(5, 4);
  EXPECT_EQ(b->PixelFormat(), pf32bit);
  EXPECT_EQ(b->Width(), 5);
  const TBitmap wide = MakeBitmap(9, 2, pf32bit);
  // NewBitmapLike takes the size of the 32-bit bitmap but still returns a 24-bit one.
  auto c = NewBitmapLike(wide);
  EXPECT_EQ(c->PixelFormat(), pf24bit);
  EXPECT_EQ(c->Width(), 9);
  EXPECT_EQ(c->Height(), 2);
  // A negative width yields an empty bitmap rather than an error.
  EXPECT_TRUE(NewBitmap24(-3, 4)->Empty());
}

TEST(BitmapFactoryTest, SolidFillPaintsTheRectangleAndRestoresTheContext) {
  TBitmap bmp = SolidBitmap(10, 8, clWhite);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP handle = CreateBitmapOnDib(bmp.Dib());
  HGDIOBJ oldBitmap = SelectObject(dc, handle);
  HBRUSH own = CreateSolidBrush(0x123456);
  HGDIOBJ oldBrush = SelectObject(dc, own);
  // Moving the window origin makes logical and device coordinates differ, so the fill must map
  // through it.
  SetWindowOrgEx(dc, 1, 1, nullptr);

  FillSolidRect(dc, {2, 2, 5, 4}, RGB(200, 10, 20));

  // Logical (2, 2)..(5, 4) is device (1, 1)..(4, 3).
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 10; ++x) {
      const bool inside = x >= 1 && x < 4 && y >= 1 && y < 3;
      ASSERT_EQ(PixelOf(bmp, x, y), inside ? RGB(200, 10, 20) : clWhite) << x << "," << y;
    }
  }
  // The fill must leave the caller's brush selected and the origin unchanged.
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), static_cast<HGDIOBJ>(own));
  TPoint origin;
  GetWindowOrgEx(dc, &origin);
  EXPECT_EQ(origin, (TPoint{1, 1}));

  SelectObject(dc, oldBrush);
  SelectObject(dc, oldBitmap);
  DeleteObject(own);
  DeleteObject(handle);
  DeleteDC(dc);
}

TEST(BitmapFactoryTest, RegionWithoutKeyLeavesOutEveryKeyRun) {
  TBitmap b = SolidBitmap(5, 3, clWhite);
  SetPixelOf(b, 1, 0, clFuchsia);
  SetPixelOf(b, 2, 0, clFuchsia);
  for (int x = 0; x < 5; ++x)
    SetPixelOf(b, x, 2, clFuchsia);
  HRGN region = RegionWithoutKey(b, clFuchsia);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) {
      EXPECT_EQ(PtInRegion(region, x, y) != 0, PixelOf(b, x, y) != clFuchsia) << x << "," << y;
    }
  }
  TRect box;
  GetRgnBox(region, &box);
  // Row 2 is all key colour, so the box ends at an exclusive bottom of 2.
  EXPECT_EQ(box, (TRect{0, 0, 5, 2}));
  DeleteObject(region);
}

TEST(BitmapFactoryTest, RegionWithoutKeyEqualsReference) {
  std::mt19937 rng(71);
  for (int i = 0; i < 60; ++i) {
    const TBitmap b = RandomBitmap(rng, 1 + i % 23, 1 + i % 17, pf24bit, i % 2 == 0, 0.5);
    HRGN fast = RegionWithoutKey(b, clFuchsia);
    HRGN slow = reference::RegionWithoutKey(b, clFuchsia);
    EXPECT_TRUE(EqualRgn(fast, slow)) << "case " << i;
    DeleteObject(fast);
    DeleteObject(slow);
  }
}
