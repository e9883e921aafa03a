/*
 * Tests bitmaps, canvases and pictures by reading pixels straight from scan lines, not back
 * through the canvas. They cover filling and lines, canvases that survive resizes and pixel-format
 * changes, text and shapes, copy modes, transparency with PNG alpha blending, picture selection by
 * class name, and loading from streams. PixelOf reads raw pixel bytes, and Near allows for
 * rounding in blended colours.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "framework/Picture.h"
#include "framework/Streams.h"
#include "platform/JpegCodec.h"
#include "platform/PngCodec.h"

namespace {

// Scan-line bytes are stored blue first, hence RGB(p[2], p[1], p[0]); a pixel is 4 bytes in
// pf32bit and 3 otherwise.
TColor PixelOf(const TBitmap& b, int x, int y) {
  const std::uint8_t* p = b.ScanLine(y) + x * (b.PixelFormat() == pf32bit ? 4 : 3);
  return RGB(p[2], p[1], p[0]);
}

// Each channel may differ by up to the tolerance; for example, 127 against 128 passes with the
// default of 3.
bool Near(TColor a, TColor b, int tolerance = 3) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
         std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

TEST(Canvas, DrawsOnTheSamePixelsThatScanLineReaches) {
  TBitmap b(20, 10, pf24bit);
  b.Canvas().Brush().SetColor(clRed);
  b.Canvas().FillRect({2, 3, 6, 5});
  EXPECT_EQ(PixelOf(b, 2, 3), clRed);
  EXPECT_EQ(PixelOf(b, 5, 4), clRed);
  EXPECT_EQ(PixelOf(b, 6, 4), clBlack);  // right edge is exclusive
  // Writing through ScanLine is what the canvas reads back.
  std::uint8_t* row = b.ScanLine(8);
  // Offset 3 * 10 is pixel 10 of a 24-bit row; blue comes first, so these bytes read back as
  // RGB(0x10, 0x20, 0x30).
  row[3 * 10 + 0] = 0x30;
  row[3 * 10 + 1] = 0x20;
  row[3 * 10 + 2] = 0x10;
  EXPECT_EQ(b.Canvas().Pixel(10, 8), RGB(0x10, 0x20, 0x30));
  b.Canvas().SetPixel(1, 1, clBtnFace);  // system colours resolve
  EXPECT_EQ(PixelOf(b, 1, 1), ColorToRGB(clBtnFace));
  // clBtnFace is a system colour reference, not the RGB value it resolves to.
  EXPECT_NE(ColorToRGB(clBtnFace), clBtnFace);
}

TEST(Canvas, KeepsWorkingAfterTheBitmapIsResized) {
  TBitmap b(4, 4);
  b.Canvas().Brush().SetColor(clBlue);
  b.Canvas().FillRect({0, 0, 4, 4});
  b.SetSize(30, 30);  // new storage: the canvas must not draw on the freed one
  b.Canvas().FillRect({20, 20, 30, 30});
  EXPECT_EQ(PixelOf(b, 25, 25), clBlue);
  // The new storage is not filled with the old blue, so pixels outside the second fill read black.
  EXPECT_EQ(PixelOf(b, 5, 5), clBlack);
  b.SetPixelFormat(pf32bit);
  b.Canvas().Pen().SetColor(clLime);
  b.Canvas().MoveTo(0, 10);
  b.Canvas().LineTo(10, 10);
  EXPECT_EQ(PixelOf(b, 5, 10), clLime);
  EXPECT_EQ(b.Canvas().PenPos(), (TPoint{10, 10}));
}

TEST(Canvas, TextAndShapesUseTheCurrentObjects) {
  TBitmap b(120, 40);
  TCanvas& c = b.Canvas();
  c.Brush().SetColor(clWhite);
  c.FillRect({0, 0, 120, 40});
  c.Font().SetColor(clBlack);
  c.Font().SetSize(10);
  const TSize size = c.TextExtent("Hello");
  EXPECT_GT(size.cx, 10);
  EXPECT_GT(size.cy, 8);
  EXPECT_EQ(c.TextWidth("Hello"), size.cx);
  c.Brush().SetStyle(bsClear);
  c.TextOut(2, 2, "Hello");
  int dark = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 120; ++x)
      dark += GetRValue(PixelOf(b, x, y)) < 128;
  EXPECT_GT(dark, 10);
  // A bigger font makes wider text; the change takes effect between calls.
  c.Font().SetSize(20);
  EXPECT_GT(c.TextWidth("Hello"), size.cx);
  // Ellipse with a clear pen and a solid brush: centre filled, corner untouched.
  c.Pen().SetStyle(psClear);
  c.Brush().SetColor(clRed);
  c.Ellipse({60, 0, 100, 40});
  EXPECT_EQ(PixelOf(b, 80, 20), clRed);
  // The corner of the bounding rectangle lies outside the ellipse.
  EXPECT_EQ(PixelOf(b, 60, 0), clWhite);
}

TEST(Canvas, WithoutADeviceContextDrawingIsRefused) {
  TCanvas c;
  EXPECT_THROW(c.FillRect({0, 0, 1, 1}), EInvalidOperation);
  TBitmap b(2, 2);
  c.SetHandle(b.Canvas().Handle());
  c.Brush().SetColor(clYellow);
  c.FillRect({0, 0, 1, 1});
  EXPECT_EQ(PixelOf(b, 0, 0), clYellow);
  // Detaching the handle keeps c from still referring to b's device context.
  c.SetHandle(nullptr);
}

TEST(Canvas, CopyRectHonoursTheCopyMode) {
  TBitmap src(4, 4), dst(4, 4);
  src.Canvas().Brush().SetColor(RGB(0xF0, 0x0F, 0x55));
  src.Canvas().FillRect({0, 0, 4, 4});
  dst.Canvas().Brush().SetColor(RGB(0x0F, 0x0F, 0xFF));
  dst.Canvas().FillRect({0, 0, 4, 4});
  dst.Canvas().SetCopyMode(cmSrcInvert);
  dst.Canvas().CopyRect({0, 0, 2, 2}, src.Canvas(), {0, 0, 2, 2});
  // cmSrcInvert XORs source with destination: 0xF0^0x0F = 0xFF, 0x0F^0x0F = 0x00, 0x55^0xFF =
  // 0xAA.
  EXPECT_EQ(PixelOf(dst, 1, 1), RGB(0xFF, 0x00, 0xAA));
  // Pixels outside the 2x2 destination rectangle keep their colour.
  EXPECT_EQ(PixelOf(dst, 3, 3), RGB(0x0F, 0x0F, 0xFF));
  dst.Canvas().SetCopyMode(cmSrcCopy);
  // A 2x2 source copied into a 4x4 destination is stretched, so (3, 3) takes the source colour.
  dst.Canvas().CopyRect({0, 0, 4, 4}, src.Canvas(), {0, 0, 2, 2});  // stretched
  EXPECT_EQ(PixelOf(dst, 3, 3), RGB(0xF0, 0x0F, 0x55));
}

TEST(Picture, TransparentBitmapsLeaveTheKeyColourOutAndPngAlphaBlends) {
  TBitmap target(10, 10);
  target.Canvas().Brush().SetColor(clWhite);
  target.Canvas().FillRect({0, 0, 10, 10});

  TBitmap sprite(2, 1);
  sprite.Canvas().SetPixel(0, 0, clFuchsia);
  sprite.Canvas().SetPixel(1, 0, clBlue);
  sprite.SetTransparent(true);
  sprite.SetTransparentColor(clFuchsia);
  target.Canvas().Draw(0, 0, sprite);
  EXPECT_EQ(PixelOf(target, 0, 0), clWhite);
  EXPECT_EQ(PixelOf(target, 1, 0), clBlue);

  // Half-transparent red over white.
  TDib rgba(2, 2, 32, true);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) {
      std::uint8_t* p = rgba.Row(y) + x * 4;
      p[0] = 0;
      p[1] = 0;
      p[2] = 255;
      // Column 0 is half-transparent red (alpha 128) and column 1 is fully transparent.
      p[3] = x == 0 ? 128 : 0;
    }
  const auto png = SavePngToMemory(rgba);
  TPicture picture;
  picture.LoadFromBytes(png);
  auto* image = dynamic_cast<TPngImage*>(picture.Graphic());
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(image->HasAlpha());
  target.Canvas().Draw(4, 4, *image);
  // 128/255 red over white leaves the green and blue channels near 255 * 127 / 255 = 127; Near
  // absorbs rounding.
  EXPECT_TRUE(Near(PixelOf(target, 4, 4), RGB(255, 127, 127))) << std::hex << PixelOf(target, 4, 4);
  EXPECT_EQ(PixelOf(target, 5, 5), clWhite);  // fully transparent
}

TEST(Picture, FormDataPicturesAreChosenByClassNameAndBadOnesRefused) {
  TDib rgb(3, 2, 24, true);
  rgb.Clear(0);
  const auto jpeg = SaveJpegToMemory(rgb);
  const std::string cls = "TJPEGImage";
  std::vector<std::uint8_t> data;
  data.reserve(1 + cls.size() + jpeg.size());
  // The form-data layout is one length byte, then the class name, then the image bytes.
  data.push_back(static_cast<std::uint8_t>(cls.size()));
  for (char ch : cls)
    data.push_back(static_cast<std::uint8_t>(ch));
  for (std::uint8_t b : jpeg)
    data.push_back(b);
  TPicture p;
  p.ReadData(data);
  ASSERT_NE(dynamic_cast<TJPEGImage*>(p.Graphic()), nullptr);
  EXPECT_EQ(p.Width(), 3);
  EXPECT_EQ(p.Height(), 2);

  data[1] = 'X';  // "XJPEGImage"
  EXPECT_THROW(p.ReadData(data), EReadError);
  // The length byte claims a 40-character class name, but only two bytes follow.
  const std::vector<std::uint8_t> truncated{40, 'T', 'B'};
  EXPECT_THROW(p.ReadData(truncated), EReadError);
  const std::vector<std::uint8_t> garbage{1, 2, 3, 4};
  EXPECT_ANY_THROW(p.LoadFromBytes(garbage));
}

TEST(Bitmap, LoadsFromAStreamAtThePictureFormat) {
  TDib rgba(5, 4, 32, true);
  rgba.Clear(0);
  // Row 3 is the last of the 4 rows, and byte 0 is the blue of its leftmost pixel.
  rgba.Row(3)[0] = 200;  // bottom-left pixel blue, opaque
  rgba.Row(3)[3] = 255;
  const auto png = SavePngToMemory(rgba);
  TMemoryStream stream;
  stream.Write(png.data(), static_cast<std::int64_t>(png.size()));
  stream.SetPosition(0);
  TBitmap b;
  b.LoadFromStream(stream);
  EXPECT_EQ(b.Width(), 5);
  EXPECT_EQ(b.PixelFormat(), pf32bit);
  EXPECT_EQ(PixelOf(b, 0, 3), RGB(0, 0, 200));
  // By default, the transparent colour comes from the bottom-left pixel.
  EXPECT_EQ(b.TransparentColor(), RGB(0, 0, 200));  // by default the bottom-left pixel
}

}  // namespace
