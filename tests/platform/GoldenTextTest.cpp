// Text rendering against a stored picture, with a tolerance for small differences in glyph
// rasterisation. Regenerate the picture after an intended change with
//   P1_REGENERATE_GOLDEN=1 build/release/tests/platform/drawing_tests
//   --gtest_filter='TGoldenTextTest.*'
// and look at tests/platform/golden/text.png before committing it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "GdiFixture.h"
#include "platform/Gdi.h"
#include "platform/PngCodec.h"

namespace {

// Draws six lines that each try a different face, weight, alignment or layout flag. Each font is
// created, selected, used and deleted inside the loop, so the DC ends with the font it started
// with.
void DrawSample(HDC dc) {
  struct TLine {
    const char* face;
    int height, weight, escapement;
    const char* text;
    UINT flags;
    TRect rect;
  } lines[] = {
      {"MS Sans Serif",
       -11,
       FW_NORMAL,
       0,
       "&Connect to the receiver",
       DT_SINGLELINE,
       {4, 4, 196, 20}},
      {"Arial",
       -13,
       FW_BOLD,
       0,
       "Centred caption",
       DT_SINGLELINE | DT_CENTER | DT_VCENTER,
       {4, 22, 196, 44}},
      {"Times New Roman",
       -14,
       FW_NORMAL,
       0,
       "Right aligned serif",
       DT_SINGLELINE | DT_RIGHT,
       {4, 46, 196, 64}},
      {"Tahoma",
       -11,
       FW_NORMAL,
       0,
       "Wrapped text runs over several lines at this width.",
       DT_WORDBREAK,
       {4, 66, 120, 110}},
      {"Courier New",
       -12,
       FW_NORMAL,
       0,
       "A caption too long to fit",
       DT_SINGLELINE | DT_END_ELLIPSIS,
       {4, 112, 150, 128}},
      {"Verdana", -12, FW_NORMAL, -2700, "Upward", DT_SINGLELINE | DT_NOCLIP, {200, 126, 230, 140}},
  };
  for (const TLine& l : lines) {
    LOGFONT lf{};
    lf.lfHeight = l.height;
    lf.lfWeight = l.weight;
    lf.lfEscapement = lf.lfOrientation = l.escapement;
    // Copying at most LF_FACESIZE - 1 bytes leaves the last byte of the zero-initialised name as
    // its terminator.
    std::strncpy(lf.lfFaceName, l.face, LF_FACESIZE - 1);
    HFONT f = CreateFontIndirect(&lf);
    HGDIOBJ old = SelectObject(dc, f);
    TRect r = l.rect;
    // A length of -1 makes DrawText find the end of the text itself. The rectangle is passed as a
    // copy, so the table stays unchanged.
    DrawText(dc, l.text, -1, &r, l.flags);
    SelectObject(dc, old);
    DeleteObject(f);
  }
}

TEST(TGoldenTextTest, SampleMatchesTheStoredPicture) {
  TCanvasFixture canvas(240, 140);
  SetBkMode(canvas.dc, TRANSPARENT);
  SetTextColor(canvas.dc, RGB(20, 30, 90));
  DrawSample(canvas.dc);
  const std::string path = std::string(P1_TEST_SOURCE_DIR) + "/golden/text.png";
  // With the variable set, the current drawing becomes the stored picture and the comparison is
  // skipped.
  if (std::getenv("P1_REGENERATE_GOLDEN")) {
    SavePng(canvas.dib, path);
    GTEST_SKIP() << "wrote " << path;
  }
  const TDib golden = LoadPng(path);
  ASSERT_EQ(golden.Width(), canvas.dib.Width());
  ASSERT_EQ(golden.Height(), canvas.dib.Height());
  // Tolerance: anti-aliasing may move a channel by a little anywhere, by more on a few pixels.
  int far = 0, worst = 0;
  for (int y = 0; y < golden.Height(); ++y) {
    for (int x = 0; x < golden.Width(); ++x) {
      const std::uint8_t* g = golden.Row(y) + x * golden.BytesPerPixel();
      // The canvas is 24 bpp, so its pixels are three bytes apart, while the stored picture is
      // read with its own BytesPerPixel.
      const std::uint8_t* c = canvas.dib.Row(y) + x * 3;
      int diff = 0;
      for (int k = 0; k < 3; ++k)
        diff = std::max(diff, std::abs(g[k] - c[k]));
      worst = std::max(worst, diff);
      // Counts the pixels whose largest channel difference is above 24.
      far += diff > 24;
    }
  }
  // At most one pixel in 500 may differ by more than that: for 240 by 140 pixels that is 33600 /
  // 500 = 67.
  EXPECT_LE(far, golden.Width() * golden.Height() / 500) << "worst channel difference " << worst;
}

}  // namespace
