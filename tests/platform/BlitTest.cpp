/*
 * Checks the Gdi blitting and pixel calls against references computed from the fixtures' DIB
 * bytes. Each test fills source and destination, keeps a copy of the destination, runs the call,
 * and compares every pixel with what a reference says it should be. Covered: ternary raster
 * operations across 24 and 32 bits, whole-row copies in both row orders, origins and clipping,
 * missing source pixels, overlapping copies within one bitmap, nearest and halftone stretching.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "GdiFixture.h"
#include "platform/Gdi.h"

namespace {

// Reference ternary raster operation, bit by bit from the truth table (index P*4 + S*2 + D).
std::uint8_t RefRop3(unsigned code, std::uint8_t p, std::uint8_t s, std::uint8_t d) {
  // For SRCCOPY (code 0xCC = 11001100b) the set bits are indices 2, 3, 6 and 7, exactly those with
  // S set, so the result equals the source.
  std::uint8_t out = 0;
  for (int bit = 0; bit < 8; ++bit) {
    const int index = (((p >> bit) & 1) << 2) | (((s >> bit) & 1) << 1) | ((d >> bit) & 1);
    out |= static_cast<std::uint8_t>(((code >> index) & 1) << bit);
  }
  return out;
}

TEST(TBitBltTest, RasterOperationsMatchTheirTruthTablesInEveryFormat) {
  const DWORD rops[] = {SRCCOPY,    SRCINVERT, SRCAND,     SRCPAINT,
                        PATCOPY,    DSTINVERT, BLACKNESS,  WHITENESS,
                        NOTSRCCOPY, PATINVERT, MERGEPAINT, 0x00E20746 /* generic path */};
  const COLORREF brushColor = RGB(0x5A, 0xC3, 0x0F);
  for (int srcBpp : {24, 32}) {
    for (int dstBpp : {24, 32}) {
      for (DWORD rop : rops) {
        TCanvasFixture src(7, 5, srcBpp, false), dst(7, 5, dstBpp, true);
        src.Noise(1);
        dst.Noise(2);
        const TDib before = dst.dib;
        HBRUSH brush = CreateSolidBrush(brushColor);
        HGDIOBJ old = SelectObject(dst.dc, brush);
        ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 7, 5, src.dc, 0, 0, rop));
        // Bits 16 to 23 of a ROP hold its truth-table code, e.g. 0xCC from SRCCOPY 0x00CC0020.
        const unsigned code = (rop >> 16) & 0xFF;
        // Pattern bytes in B, G, R order, matching the order of channels k = 0..2 in the pixel
        // bytes compared below.
        const std::uint8_t pat[3] = {GetBValue(static_cast<TColor>(brushColor)),
                                     GetGValue(static_cast<TColor>(brushColor)),
                                     GetRValue(static_cast<TColor>(brushColor))};
        for (int y = 0; y < 5; ++y) {
          for (int x = 0; x < 7; ++x) {
            // x * bpp / 8 gives the byte offset: 3 bytes per pixel at 24 bits, 4 at 32.
            const std::uint8_t* s = src.dib.Row(y) + x * srcBpp / 8;
            const std::uint8_t* d0 = before.Row(y) + x * dstBpp / 8;
            const std::uint8_t* d1 = dst.dib.Row(y) + x * dstBpp / 8;
            for (int k = 0; k < 3; ++k) {
              ASSERT_EQ(d1[k], RefRop3(code, pat[k], s[k], d0[k]))
                  << std::hex << "rop " << rop << std::dec << " " << srcBpp << "->" << dstBpp
                  << " at " << x << "," << y << " channel " << k;
            }
            if (dstBpp == 32) {
              // Alpha: a 24-bit source and the pattern count as alpha 0.
              ASSERT_EQ(d1[3], RefRop3(code, 0, srcBpp == 32 ? s[3] : 0, d0[3])) << std::hex << rop;
            }
          }
        }
        SelectObject(dst.dc, old);
        DeleteObject(brush);
      }
    }
  }
}

TEST(TBitBltTest, WholeRowCopiesWorkInEveryRowOrder) {
  // Same width and format: whole rows may be copied as one block of memory.
  for (bool srcTopDown : {true, false}) {
    for (bool dstTopDown : {true, false}) {
      for (int bpp : {24, 32}) {
        TCanvasFixture src(6, 9, bpp, srcTopDown), dst(6, 9, bpp, dstTopDown);
        src.Noise(21);
        dst.Noise(22);
        const TDib before = dst.dib;
        // Destination rows 2..6 receive source rows 3..7, so destination row y holds source row y
        // + 1; the other rows must stay as before in every combination of row orders.
        ASSERT_TRUE(BitBlt(dst.dc, 0, 2, 6, 5, src.dc, 0, 3, SRCCOPY));
        for (int y = 0; y < 9; ++y) {
          const bool copied = y >= 2 && y < 7;
          const std::uint8_t* want = copied ? src.dib.Row(y + 1) : before.Row(y);
          ASSERT_EQ(std::memcmp(dst.dib.Row(y), want, static_cast<std::size_t>(6 * bpp / 8)), 0)
              << srcTopDown << dstTopDown << bpp << " row " << y;
        }
      }
    }
  }
}

TEST(TBitBltTest, SrcInvertTwiceRestores) {
  TCanvasFixture src(9, 9), dst(9, 9, 32);
  src.Noise(3);
  dst.Noise(4);
  const TDib before = dst.dib;
  BitBlt(dst.dc, 0, 0, 9, 9, src.dc, 0, 0, SRCINVERT);
  // XOR with noise changes some byte, and a second XOR restores every byte since d ^ s ^ s = d.
  EXPECT_NE(std::memcmp(before.Bits(), dst.dib.Bits(), before.SizeInBytes()), 0);
  BitBlt(dst.dc, 0, 0, 9, 9, src.dc, 0, 0, SRCINVERT);
  EXPECT_EQ(std::memcmp(before.Bits(), dst.dib.Bits(), before.SizeInBytes()), 0);
}

TEST(TBitBltTest, HonoursOriginsOfBothDcsAndTheDestinationClip) {
  TCanvasFixture src(10, 10), dst(12, 12, 32, false, 0);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x)
      src.Put(x, y, RGB(x, y, 100));
  }
  SetWindowOrgEx(src.dc, -2, 1, nullptr);   // logical (0, 0) of the source is pixel (2, -1)
  SetViewportOrgEx(dst.dc, 3, 0, nullptr);  // logical (0, 0) of the destination is pixel (3, 0)
  IntersectClipRect(dst.dc, 0, 0, 4, 100);  // logical 0..4 = pixels 3..7
  ExcludeClipRect(dst.dc, 1, 2, 2, 3);      // one hole at pixel (4, 2)
  SaveDC(src.dc);
  IntersectClipRect(src.dc, 0, 0, 1, 1);  // the source's own clip does not limit the copy
  ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 6, 6, src.dc, 1, 2, SRCCOPY));
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 12; ++x) {
      const int lx = x - 3, ly = y;
      // Example: pixel (5, 1) gives lx = 2, source logical (3, 3), which is source pixel (5, 2),
      // so RGB(5, 2, 100).
      const bool drawn = lx >= 0 && lx < 4 && ly < 6 && !(x == 4 && y == 2);
      // Source pixel: logical (1 + lx, 2 + ly) -> pixel (3 + lx, 1 + ly).
      const COLORREF expected = drawn ? static_cast<COLORREF>(RGB(3 + lx, 1 + ly, 100)) : 0u;
      ASSERT_EQ(dst.At(x, y), expected) << x << "," << y;
    }
  }
}

TEST(TBitBltTest, PixelsWithoutSourceStayUntouched) {
  TCanvasFixture src(4, 4, 24, true, RGB(1, 1, 1)), dst(8, 8, 24, true, RGB(9, 9, 9));
  ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 8, 8, src.dc, -2, 1, SRCCOPY));
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      // Source origin (-2, 1): destination (x, y) reads source (x - 2, y + 1), so only x in 2..5
      // and y in 0..2 find a source pixel.
      const bool hasSource = x - 2 >= 0 && x - 2 < 4 && y + 1 < 4;
      ASSERT_EQ(dst.At(x, y), hasSource ? RGB(1, 1, 1) : RGB(9, 9, 9)) << x << "," << y;
    }
  }
}

TEST(TBitBltTest, OverlappingCopiesWithinOneBitmapReadTheOriginal) {
  struct TCase {
    int dx, dy;
  } cases[] = {{2, 1}, {-2, -1}, {0, 3}, {3, 0}, {-1, 2}};
  for (const TCase& c : cases) {
    TCanvasFixture f(12, 10, 24);
    f.Noise(7);
    const TDib before = f.dib;
    // A complex clip splits the copy into pieces, which must still read the original.
    ExcludeClipRect(f.dc, 5, 0, 6, 10);
    // Copies a 6x5 block to itself shifted by (dx, dy); column 5 is excluded, and expectations
    // come from the untouched copy, so reading already-overwritten pixels would show.
    ASSERT_TRUE(BitBlt(f.dc, 3 + c.dx, 3 + c.dy, 6, 5, f.dc, 3, 3, SRCCOPY));
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 12; ++x) {
        const bool inside =
            x >= 3 + c.dx && x < 9 + c.dx && y >= 3 + c.dy && y < 8 + c.dy && x != 5;
        // Inside the target, pixel (x, y) must hold what was at (x - dx, y - dy) before.
        const std::uint8_t* want =
            inside ? before.Row(y - c.dy) + (x - c.dx) * 3 : before.Row(y) + x * 3;
        const std::uint8_t* got = f.dib.Row(y) + x * 3;
        ASSERT_EQ(std::memcmp(want, got, 3), 0) << c.dx << "," << c.dy << " at " << x << "," << y;
      }
    }
  }
}

TEST(TPixelTest, SetPixelAndGetPixelHonourClipAndOrigin) {
  TCanvasFixture f(5, 5, 32);
  // Logical (1, 1) becomes pixel (2, 2), and the clip of logical 0..2 covers pixels 1..2.
  SetViewportOrgEx(f.dc, 1, 1, nullptr);
  IntersectClipRect(f.dc, 0, 0, 2, 2);
  EXPECT_EQ(SetPixel(f.dc, 1, 1, RGB(1, 2, 3)), static_cast<COLORREF>(RGB(1, 2, 3)));
  EXPECT_EQ(f.At(2, 2), static_cast<COLORREF>(RGB(1, 2, 3)));
  EXPECT_EQ(GetPixel(f.dc, 1, 1), static_cast<COLORREF>(RGB(1, 2, 3)));
  EXPECT_EQ(SetPixel(f.dc, 3, 3, 0), CLR_INVALID);  // clipped
  EXPECT_EQ(GetPixel(f.dc, 3, 3), CLR_INVALID);
  // Logical (3, 3) is pixel (4, 4), outside the clip, so it keeps its white.
  EXPECT_EQ(f.At(4, 4), 0xFFFFFFu);
  // Far outside the bitmap, reading also fails.
  EXPECT_EQ(GetPixel(f.dc, -10, 0), CLR_INVALID);
}

TEST(TStretchBltTest, NearestModeRepeatsAndMirrorsPixels) {
  TCanvasFixture src(3, 2), dst(6, 4);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x)
      src.Put(x, y, RGB(x * 50, y * 50, 7));
  }
  SetStretchBltMode(dst.dc, COLORONCOLOR);
  // An exact factor of two, so each source pixel fills a 2x2 block: destination (x, y) shows
  // source (x / 2, y / 2).
  ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 6, 4, src.dc, 0, 0, 3, 2, SRCCOPY));
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x)
      ASSERT_EQ(dst.At(x, y), src.At(x / 2, y / 2)) << x << "," << y;
  }
  // A negative destination width mirrors left to right.
  ASSERT_TRUE(StretchBlt(dst.dc, 6, 0, -6, 4, src.dc, 0, 0, 3, 2, SRCCOPY));
  // Origin 6 with width -6 maps destination x to source 2 - x / 2.
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x)
      ASSERT_EQ(dst.At(x, y), src.At(2 - x / 2, y / 2)) << x << "," << y;
  }
  // A negative source height mirrors top to bottom.
  ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 6, 4, src.dc, 0, 2, 3, -2, SRCCOPY));
  // Source origin y 2 with height -2 maps destination y to source 1 - y / 2.
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x)
      ASSERT_EQ(dst.At(x, y), src.At(x / 2, 1 - y / 2)) << x << "," << y;
  }
}

// Area average of the source under each destination pixel, in doubles.
double RefHalftone(const TCanvasFixture& src, int sw, int sh, int dw, int dh, int x, int y,
                   int channel) {
  // The destination pixel covers source columns x*sw/dw to (x+1)*sw/dw; e.g. sw 7, dw 3, x 1 gives
  // 2.33 to 4.67, so columns 2, 3 and 4 weigh 0.67, 1 and 0.67.
  const double x0 = static_cast<double>(x) * sw / dw, x1 = static_cast<double>(x + 1) * sw / dw;
  const double y0 = static_cast<double>(y) * sh / dh, y1 = static_cast<double>(y + 1) * sh / dh;
  double sum = 0, area = 0;
  for (int sy = static_cast<int>(y0); sy < y1; ++sy) {
    for (int sx = static_cast<int>(x0); sx < x1; ++sx) {
      const double w = (std::min<double>(sx + 1, x1) - std::max<double>(sx, x0)) *
                       (std::min<double>(sy + 1, y1) - std::max<double>(sy, y0));
      if (w <= 0)
        continue;
      const COLORREF c = src.At(sx, sy);
      // Channel 0 is red, 1 green, 2 blue, as in the channels array of the test.
      sum += w * (channel == 0 ? GetRValue(c) : channel == 1 ? GetGValue(c) : GetBValue(c));
      area += w;
    }
  }
  // area sums the weights of the footprint, (sw/dw) * (sh/dh) pixels, so the result is a weighted
  // mean.
  return sum / area;
}

TEST(TStretchBltTest, HalftoneAveragesTheSourceArea) {
  struct TCase {
    int sw, sh, dw, dh;
  } cases[] = {{8, 8, 4, 4}, {7, 5, 3, 2},   {10, 3, 4, 3},
               {5, 4, 8, 7}, {13, 11, 5, 9}, {3, 3, 3, 1}};
  for (const TCase& c : cases) {
    for (int dstBpp : {24, 32}) {
      TCanvasFixture src(c.sw, c.sh, 32), dst(c.dw, c.dh, dstBpp);
      // Each case gets its own seed from its sizes.
      src.Noise(static_cast<unsigned>(c.sw * 31 + c.dw));
      SetStretchBltMode(dst.dc, HALFTONE);
      ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, c.dw, c.dh, src.dc, 0, 0, c.sw, c.sh, SRCCOPY));
      for (int y = 0; y < c.dh; ++y) {
        for (int x = 0; x < c.dw; ++x) {
          const COLORREF got = dst.At(x, y);
          const int channels[3] = {GetRValue(got), GetGValue(got), GetBValue(got)};
          for (int k = 0; k < 3; ++k) {
            // A tolerance of one allows rounding in the implementation's integer arithmetic.
            ASSERT_NEAR(channels[k], RefHalftone(src, c.sw, c.sh, c.dw, c.dh, x, y, k), 1.0)
                << c.sw << "x" << c.sh << "->" << c.dw << "x" << c.dh << " at " << x << "," << y;
          }
        }
      }
    }
  }
}

TEST(TStretchBltTest, HalftoneKeepsUniformColoursExact) {
  TCanvasFixture src(17, 9, 24, true, RGB(201, 13, 77)), dst(5, 4, 32, true, 0);
  SetStretchBltMode(dst.dc, HALFTONE);
  StretchBlt(dst.dc, 0, 0, 5, 4, src.dc, 0, 0, 17, 9, SRCCOPY);
  // All 5 * 4 = 20 pixels must match exactly: averaging equal colours may not drift through
  // rounding.
  EXPECT_EQ(dst.Count([](COLORREF c) { return c == static_cast<COLORREF>(RGB(201, 13, 77)); }), 20);
}

}  // namespace
