/*
 * Draws shapes onto small TCanvasFixture canvases and checks exact pixel colours, counts and
 * bounding boxes. The canvas starts white unless the test gives another colour, and Fill resets it
 * between steps. TPenBrush selects a pen and brush for one scope and restores the previous ones.
 * The tests cover outline and fill rules, wide and null pens, R2_NOT restoring every shape,
 * pixel-centre ellipse coverage, arc direction, polygon fill modes, line end points, brush fills
 * ignoring ROP2, and GradientFill interpolation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "GdiFixture.h"
#include "platform/Gdi.h"

namespace {

// This white is the fixture's background, so any other colour counts as ink.
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// The previous pen and brush are selected back before the new ones are deleted, so the DC never
// holds a deleted object. Tests close a brace scope around it so that the drawing is finished and
// the old objects are restored before pixels are checked.
struct TPenBrush {
  HPEN pen;
  HBRUSH brush;
  HGDIOBJ oldPen, oldBrush;
  HDC dc;
  TPenBrush(HDC d, int penStyle, int width, COLORREF penColor, COLORREF brushColor,
            bool hollow = false)
      : dc(d) {
    pen = CreatePen(penStyle, width, penColor);
    // A hollow brush uses BS_NULL, so shapes get an outline but no fill.
    LOGBRUSH lb{hollow ? BS_NULL : BS_SOLID, brushColor, 0};
    brush = CreateBrushIndirect(&lb);
    oldPen = SelectObject(dc, pen);
    oldBrush = SelectObject(dc, brush);
  }
  ~TPenBrush() {
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
  }
};

TEST(TShapesTest, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
  TCanvasFixture f(12, 12);
  {
    TPenBrush pb(f.dc, PS_SOLID, 1, kRed, kBlue);
    // The right and bottom edges are exclusive: the outline covers columns 2..7 and rows 3..8,
    // leaving a 4x4 blue interior.
    Rectangle(f.dc, 2, 3, 8, 9);
  }
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 12; ++x) {
      const bool in = x >= 2 && x < 8 && y >= 3 && y < 9;
      const bool edge = in && (x == 2 || x == 7 || y == 3 || y == 8);
      ASSERT_EQ(f.At(x, y), edge ? kRed : in ? kBlue : kWhite) << x << "," << y;
    }
  }
}

TEST(TShapesTest, WidePensGrowInwardAndNullPensShrinkTheFill) {
  TCanvasFixture f(12, 12);
  {
    TPenBrush pb(f.dc, PS_SOLID, 2, kRed, kBlue);
    // The box covers 8x8 = 64 pixels. A 2-wide pen takes the two outer rings inward (48 pixels),
    // leaving a 4x4 blue centre (16 pixels).
    Rectangle(f.dc, 1, 1, 9, 9);
  }
  EXPECT_EQ(f.Count([](COLORREF c) { return c == kRed; }), 64 - 16);
  EXPECT_EQ(f.Count([](COLORREF c) { return c == kBlue; }), 16);
  f.Fill(kWhite);
  {
    TPenBrush pb(f.dc, PS_NULL, 1, kRed, kBlue);
    Rectangle(f.dc, 1, 1, 9, 9);
  }
  // With a null pen, the fill loses the last column and row: 7x7 from (1,1).
  EXPECT_EQ(f.BoxOf([](COLORREF c) { return c == kBlue; }), (TRect{1, 1, 8, 8}));
  EXPECT_EQ(f.Count([](COLORREF c) { return c == kRed; }), 0);
}

TEST(TShapesTest, NotRasterOperationTwiceRestoresEveryShape) {
  const TPoint poly[] = {{2, 2}, {20, 4}, {6, 18}, {18, 18}, {3, 10}};
  const std::pair<const char*, std::function<void(HDC)>> shapes[] = {
      {"Rectangle", [](HDC dc) { Rectangle(dc, 2, 2, 20, 15); }},
      {"Ellipse", [](HDC dc) { Ellipse(dc, 1, 3, 22, 19); }},
      {"RoundRect", [](HDC dc) { RoundRect(dc, 1, 1, 21, 21, 8, 6); }},
      {"Pie", [](HDC dc) { Pie(dc, 1, 1, 21, 21, 21, 11, 11, 1); }},
      {"Chord", [](HDC dc) { Chord(dc, 1, 1, 21, 21, 21, 5, 1, 15); }},
      {"Arc", [](HDC dc) { Arc(dc, 1, 1, 21, 21, 1, 11, 21, 11); }},
      {"Polygon", [&](HDC dc) { Polygon(dc, poly, 5); }},
      {"Polyline", [&](HDC dc) { Polyline(dc, poly, 5); }},
      {"Lines",
       [](HDC dc) {
         MoveToEx(dc, 2, 2, nullptr);
         LineTo(dc, 19, 2);
         LineTo(dc, 19, 17);
         LineTo(dc, 2, 17);
         LineTo(dc, 2, 2);
       }},
  };
  for (int width : {1, 3}) {
    for (const auto& [name, draw] : shapes) {
      TCanvasFixture f(24, 24);
      // Noise makes inversion visible on every pixel. `before` keeps a copy to compare against.
      f.Noise(11);
      const TDib before = f.dib;
      TPenBrush pb(f.dc, PS_SOLID, width, kRed, kBlue);
      SetROP2(f.dc, R2_NOT);
      draw(f.dc);
      int changed = 0;
      for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 24; ++x) {
          const std::uint8_t* a = before.Row(y) + x * 3;
          const std::uint8_t* b = f.dib.Row(y) + x * 3;
          if (std::memcmp(a, b, 3) == 0)
            continue;
          ++changed;
          // Every touched pixel is the exact inverse.
          for (int k = 0; k < 3; ++k)
            ASSERT_EQ(b[k], static_cast<std::uint8_t>(~a[k])) << name;
        }
      }
      EXPECT_GT(changed, 0) << name;
      // R2_NOT applied a second time with the same shape must restore every byte of the canvas.
      draw(f.dc);
      EXPECT_EQ(std::memcmp(before.Bits(), f.dib.Bits(), before.SizeInBytes()), 0)
          << name << " width " << width;
    }
  }
}

TEST(TShapesTest, EllipseCoversThePixelCentresInsideItsBox) {
  TCanvasFixture f(30, 30);
  {
    TPenBrush pb(f.dc, PS_SOLID, 1, kRed, kBlue);
    Ellipse(f.dc, 3, 5, 26, 20);
  }
  // For box 3..26 by 5..20: centre (29/2, 25/2) = (14.5, 12.5), and semi-axes 23/2 = 11.5 and 15/2
  // = 7.5. Unlike the region test, there is no tolerance.
  const double cx = 14.5, cy = 12.5, a = 11.5, b = 7.5;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 30; ++x) {
      const double dx = (x + 0.5 - cx) / a, dy = (y + 0.5 - cy) / b;
      const bool inside = dx * dx + dy * dy <= 1.0;
      ASSERT_EQ(f.At(x, y) != kWhite, inside) << x << "," << y;
    }
  }
  // The outline is closed: no fill pixel touches the outside.
  for (int y = 1; y < 29; ++y) {
    for (int x = 1; x < 29; ++x) {
      if (f.At(x, y) != kBlue)
        continue;
      ASSERT_NE(f.At(x - 1, y), kWhite);
      ASSERT_NE(f.At(x + 1, y), kWhite);
      ASSERT_NE(f.At(x, y - 1), kWhite);
      ASSERT_NE(f.At(x, y + 1), kWhite);
    }
  }
}

TEST(TShapesTest, PieRunsCounterClockwiseFromStartToEnd) {
  // From 3 o'clock counter-clockwise to 12 o'clock: the upper right quarter only.
  TCanvasFixture f(40, 40);
  {
    TPenBrush pb(f.dc, PS_SOLID, 1, kRed, kBlue);
    // In the 40x40 box centred at (20,20), (40,20) is 3 o'clock and (20,0) is 12 o'clock. Because
    // y grows downward, the counter-clockwise sweep is the upper right quarter.
    Pie(f.dc, 0, 0, 40, 40, 40, 20, 20, 0);
  }
  EXPECT_EQ(f.At(30, 10), kBlue);   // upper right
  EXPECT_EQ(f.At(10, 10), kWhite);  // upper left
  EXPECT_EQ(f.At(10, 30), kWhite);  // lower left
  EXPECT_EQ(f.At(30, 30), kWhite);  // lower right
  // The other way round gives the other three quarters.
  f.Fill(kWhite);
  {
    TPenBrush pb(f.dc, PS_SOLID, 1, kRed, kBlue);
    Pie(f.dc, 0, 0, 40, 40, 20, 0, 40, 20);
  }
  EXPECT_EQ(f.At(30, 10), kWhite);
  EXPECT_EQ(f.At(10, 10), kBlue);
  EXPECT_EQ(f.At(10, 30), kBlue);
  EXPECT_EQ(f.At(30, 30), kBlue);
  // Equal radials give the whole ellipse.
  f.Fill(kWhite);
  {
    TPenBrush pb(f.dc, PS_SOLID, 1, kRed, kBlue);
    // When the start and end points coincide, the sweep is a full turn.
    Pie(f.dc, 0, 0, 40, 40, 20, 0, 20, 0);
  }
  for (TPoint p : {TPoint{30, 10}, TPoint{10, 10}, TPoint{10, 30}, TPoint{30, 30}})
    EXPECT_EQ(f.At(p.X, p.Y), kBlue);
}

TEST(TShapesTest, ArcAndChordKeepToTheirSideOfTheEllipse) {
  // From 3 o'clock counter-clockwise to 9 o'clock: the upper half.
  TCanvasFixture arc(40, 40);
  {
    TPenBrush pb(arc.dc, PS_SOLID, 1, kRed, kBlue);
    // Sweeping counter-clockwise from (40,20) to (0,20) covers the upper half, so ink stops above
    // row 20.
    Arc(arc.dc, 0, 0, 40, 40, 40, 20, 0, 20);
  }
  const TRect arcInk = arc.BoxOf([](COLORREF c) { return c != kWhite; });
  EXPECT_EQ(arcInk, (TRect{0, 0, 40, 20}));
  EXPECT_EQ(arc.Count([](COLORREF c) { return c == kBlue; }), 0) << "an arc has no fill";
  EXPECT_EQ(arc.At(20, 10), kWhite);
  // The ring hugs the ellipse: every arc pixel centre lies close to it.
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) {
      if (arc.At(x, y) == kWhite)
        continue;
      // Each pixel centre is normalised by the radius of 20; a 0.1 tolerance is about two pixels.
      const double dx = (x + 0.5 - 20) / 20, dy = (y + 0.5 - 20) / 20;
      ASSERT_NEAR(std::sqrt(dx * dx + dy * dy), 1.0, 0.1) << x << "," << y;
    }
  }
  TCanvasFixture chord(40, 40);
  {
    TPenBrush pb(chord.dc, PS_SOLID, 1, kRed, kBlue);
    Chord(chord.dc, 0, 0, 40, 40, 40, 20, 0, 20);
  }
  EXPECT_EQ(chord.At(20, 10), kBlue);
  EXPECT_EQ(chord.At(20, 30), kWhite);
  // The closing straight edge adds row 20 below the arc's lowest row, 19.
  EXPECT_EQ(chord.BoxOf([](COLORREF c) { return c != kWhite; }).Bottom, 21);
}

TEST(TShapesTest, WidePenLinesAndPatternBlits) {
  TCanvasFixture f(20, 20);
  {
    TPenBrush pb(f.dc, PS_SOLID, 3, kRed, kBlue);
    MoveToEx(f.dc, 2, 10, nullptr);
    LineTo(f.dc, 12, 10);
  }
  // A square of the pen's width centred on each pixel of the thin line (x 2..11).
  EXPECT_EQ(f.BoxOf([](COLORREF c) { return c == kRed; }), (TRect{1, 9, 13, 12}));
  EXPECT_EQ(f.Count([](COLORREF c) { return c == kRed; }), 36);
  // PatBlt: negative sizes extend left and up; DSTINVERT twice restores.
  f.Fill(kWhite);
  HBRUSH blue = CreateSolidBrush(kBlue);
  HGDIOBJ old = SelectObject(f.dc, blue);
  // Negative sizes cover x 6..9 and y 7..9.
  ASSERT_TRUE(PatBlt(f.dc, 10, 10, -4, -3, PATCOPY));
  EXPECT_EQ(f.BoxOf([](COLORREF c) { return c == kBlue; }), (TRect{6, 7, 10, 10}));
  ASSERT_TRUE(PatBlt(f.dc, 0, 0, 20, 20, DSTINVERT));
  // White inverted is 0 (black).
  EXPECT_EQ(f.At(0, 0), 0u);
  ASSERT_TRUE(PatBlt(f.dc, 0, 0, 20, 20, DSTINVERT));
  EXPECT_EQ(f.At(0, 0), kWhite);
  EXPECT_FALSE(PatBlt(f.dc, 0, 0, 5, 5, SRCCOPY)) << "a source operation needs a source";
  SelectObject(f.dc, old);
  DeleteObject(blue);
}

TEST(TShapesTest, PolygonFillModesDifferOnlyInsideSelfOverlaps) {
  // A five-pointed star: its centre is enclosed twice.
  const TPoint star[] = {{20, 2}, {31, 37}, {2, 14}, {38, 14}, {9, 37}};
  for (int mode : {ALTERNATE, WINDING}) {
    TCanvasFixture f(40, 40);
    TPenBrush pb(f.dc, PS_NULL, 1, kRed, kBlue);
    SetPolyFillMode(f.dc, mode);
    Polygon(f.dc, star, 5);
    EXPECT_EQ(f.At(20, 20) == kBlue, mode == WINDING) << mode;
    EXPECT_EQ(f.At(20, 8), kBlue) << mode;   // a tip is inside once
    EXPECT_EQ(f.At(2, 30), kWhite) << mode;  // outside
  }
}

TEST(TShapesTest, LinesExcludeTheirEndPointAndTrackThePosition) {
  TCanvasFixture f(10, 10);
  TPenBrush pb(f.dc, PS_SOLID, 1, kRed, kBlue);
  MoveToEx(f.dc, 1, 1, nullptr);
  // Pixels x 1..5 are drawn, and the end pixel is left for the next segment.
  LineTo(f.dc, 6, 1);
  EXPECT_EQ(f.Count([](COLORREF c) { return c == kRed; }), 5);
  EXPECT_EQ(f.At(6, 1), kWhite);
  TPoint pos;
  GetCurrentPositionEx(f.dc, &pos);
  EXPECT_EQ(pos, (TPoint{6, 1}));
  // The next segment starts at (6,1), so the pixel skipped earlier is now drawn.
  LineTo(f.dc, 6, 6);
  EXPECT_EQ(f.At(6, 1), kRed);
  EXPECT_EQ(f.At(6, 6), kWhite);
  // A diagonal takes one pixel per step.
  f.Fill(kWhite);
  MoveToEx(f.dc, 0, 0, nullptr);
  // Eight pixels from (0,0) to (7,7); (8,8) is excluded.
  LineTo(f.dc, 8, 8);
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(f.At(i, i), kRed);
  EXPECT_EQ(f.Count([](COLORREF c) { return c == kRed; }), 8);
  // A null pen draws nothing but still moves.
  SelectObject(f.dc, GetStockObject(NULL_PEN));
  f.Fill(kWhite);
  LineTo(f.dc, 0, 8);
  EXPECT_EQ(f.Count([](COLORREF c) { return c != kWhite; }), 0);
  GetCurrentPositionEx(f.dc, &pos);
  EXPECT_EQ(pos, (TPoint{0, 8}));
}

TEST(TShapesTest, FillAndFrameIgnoreTheRasterOperation) {
  TCanvasFixture f(10, 10);
  // FillRect writes the brush colour despite R2_NOT: 8x8 = 64 pixels. FrameRect draws the 1-pixel
  // ring: 64 - 36 = 28.
  SetROP2(f.dc, R2_NOT);
  HBRUSH red = CreateSolidBrush(kRed);
  const TRect r{1, 1, 9, 9};
  FillRect(f.dc, &r, red);
  EXPECT_EQ(f.Count([](COLORREF c) { return c == kRed; }), 64);
  f.Fill(kWhite);
  FrameRect(f.dc, &r, red);
  EXPECT_EQ(f.Count([](COLORREF c) { return c == kRed; }), 28);
  EXPECT_EQ(f.At(4, 4), kWhite);
  // A hollow brush fills nothing.
  f.Fill(kWhite);
  FillRect(f.dc, &r, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
  EXPECT_EQ(f.Count([](COLORREF c) { return c != kWhite; }), 0);
  // Regions fill in logical coordinates.
  HRGN rgn = CreateEllipticRgn(0, 0, 6, 6);
  // With a window origin of -2, logical (0,0) lands at device (2,2), so the 6x6 elliptic region
  // shows up at 2..8.
  SetWindowOrgEx(f.dc, -2, -2, nullptr);
  FillRgn(f.dc, rgn, red);
  EXPECT_EQ(f.BoxOf([](COLORREF c) { return c == kRed; }), (TRect{2, 2, 8, 8}));
  DeleteObject(rgn);
  DeleteObject(red);
}

TEST(TGradientFillTest, TrianglesInterpolateVertexColoursLinearly) {
  // A 41x41 canvas holds vertex coordinates 0..40. 0xFF00 in a 16-bit channel gives 255. At
  // (20,10), the weights are l1 = 0.5, l2 = 0.25 and l0 = 0.25, so R is about 64, G about 128 and
  // B about 64, within 1.
  TCanvasFixture f(41, 41, 32);
  TRIVERTEX v[3] = {{0, 0, 0xFF00, 0, 0, 0}, {40, 0, 0, 0xFF00, 0, 0}, {0, 40, 0, 0, 0xFF00, 0}};
  GRADIENT_TRIANGLE t{0, 1, 2};
  ASSERT_TRUE(GradientFill(f.dc, v, 3, &t, 1, GRADIENT_FILL_TRIANGLE));
  EXPECT_EQ(f.At(0, 0), static_cast<COLORREF>(RGB(255, 0, 0)));
  EXPECT_EQ(f.At(40, 0), static_cast<COLORREF>(RGB(0, 255, 0)));
  EXPECT_EQ(f.At(0, 40), static_cast<COLORREF>(RGB(0, 0, 255)));
  for (int y = 0; y <= 40; ++y) {
    for (int x = 0; x + y <= 40; ++x) {
      const double l1 = x / 40.0, l2 = y / 40.0, l0 = 1 - l1 - l2;
      const COLORREF c = f.At(x, y);
      ASSERT_NEAR(GetRValue(c), l0 * 255, 1.0) << x << "," << y;
      ASSERT_NEAR(GetGValue(c), l1 * 255, 1.0) << x << "," << y;
      ASSERT_NEAR(GetBValue(c), l2 * 255, 1.0) << x << "," << y;
    }
  }
  // Outside the triangle nothing changes.
  EXPECT_EQ(f.At(40, 40), kWhite);
  // x + y = 60 > 40, so this point lies outside the triangle.
  EXPECT_EQ(f.At(30, 30), kWhite);
}

TEST(TGradientFillTest, FourTrianglesOfARectangleLeaveNoGap) {
  TCanvasFixture f(31, 21, 24, true, RGB(1, 2, 3));
  // Four corners plus a grey centre (0x8000 gives 128), fanned into four triangles. If any pixel
  // keeps the background RGB(1,2,3), a gap has been left.
  TRIVERTEX v[5] = {{0, 0, 0xFF00, 0, 0, 0},
                    {15, 10, 0x8000, 0x8000, 0x8000, 0},
                    {30, 0, 0, 0xFF00, 0, 0},
                    {30, 20, 0, 0, 0xFF00, 0},
                    {0, 20, 0xFF00, 0xFF00, 0, 0}};
  GRADIENT_TRIANGLE t[4] = {{0, 1, 2}, {1, 2, 3}, {0, 1, 4}, {4, 1, 3}};
  ASSERT_TRUE(GradientFill(f.dc, v, 5, t, 4, GRADIENT_FILL_TRIANGLE));
  EXPECT_EQ(f.Count([](COLORREF c) { return c == static_cast<COLORREF>(RGB(1, 2, 3)); }), 0);
  EXPECT_EQ(f.At(15, 10), static_cast<COLORREF>(RGB(128, 128, 128)));
  // Bad vertex indexes are refused.
  GRADIENT_TRIANGLE bad{0, 1, 7};
  // Vertex index 7 is beyond the five given vertices.
  EXPECT_FALSE(GradientFill(f.dc, v, 5, &bad, 1, GRADIENT_FILL_TRIANGLE));
}

TEST(TGradientFillTest, RectangleModesRunBetweenTheCornerColours) {
  for (DWORD mode : {GRADIENT_FILL_RECT_H, GRADIENT_FILL_RECT_V}) {
    TCanvasFixture f(12, 12);
    // The rectangle covers x and y 1..10, with 11 exclusive. t = (pos - 1) / 9 runs from 0 at the
    // first pixel to 1 at the last, where G reaches 0x90 = 144.
    TRIVERTEX v[2] = {{1, 1, 0, 0, 0, 0}, {11, 11, 0xFF00, 0x9000, 0x1000, 0}};
    GRADIENT_RECT r{0, 1};
    ASSERT_TRUE(GradientFill(f.dc, v, 2, &r, 1, mode));
    const bool h = mode == GRADIENT_FILL_RECT_H;
    for (int y = 1; y < 11; ++y) {
      for (int x = 1; x < 11; ++x) {
        const double t = ((h ? x : y) - 1) / 9.0;
        ASSERT_NEAR(GetRValue(f.At(x, y)), t * 255, 1.0) << mode << " " << x << "," << y;
        ASSERT_NEAR(GetGValue(f.At(x, y)), t * 0x90, 1.0);
      }
    }
    // Columns 0 and 11 lie outside the rectangle and stay white.
    EXPECT_EQ(f.At(11, 5), kWhite);
    EXPECT_EQ(f.At(0, 5), kWhite);
  }
}

}  // namespace
