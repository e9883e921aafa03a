// What a window's device context may touch: its own area less every visible sibling above it
// (shaped ones by their shape), less its own visible children. Checked pixel by pixel against a
// plain reference on a crowded form, where the visible region is built from many windows at once.
#include <gtest/gtest.h>

#include <vector>

#include "WmFixture.h"

namespace {

struct TPlaced {
  TRect rect;    // in the form's client coordinates (a popup form: the same as the screen)
  bool ellipse;  // shaped by an ellipse over its rectangle
  bool visible;
  HRGN shape = nullptr;  // the window's own region, relative to its top-left corner
};

bool Covers(const TPlaced& p, int x, int y) {
  if (!p.visible || !p.rect.Contains({x, y}))
    return false;
  return p.shape == nullptr || PtInRegion(p.shape, x - p.rect.Left, y - p.rect.Top);
}

TEST_F(WmTest, DCsOfCrowdedSiblingsTouchOnlyWhatNoWindowAboveThemCovers) {
  HWND form = Top({0, 0, 240, 200}, WS_POPUP | WS_VISIBLE);
  // Children are stacked in creation order, the first on top. A grid of small windows, some
  // overlapping their neighbours, some hidden, two shaped; then a large window below them all
  // with two children of its own, one hidden.
  std::vector<TPlaced> above;
  std::vector<HWND> handles;
  for (int i = 0; i < 48; ++i) {
    const int x = 8 + (i % 8) * 28, y = 8 + (i / 8) * 30;
    const int w = i % 5 == 0 ? 40 : 22, h = i % 7 == 0 ? 44 : 24;
    TPlaced p{{x, y, x + w, y + h}, i == 9 || i == 30, i % 11 != 3};
    handles.push_back(Child(form, p.rect, p.visible ? WS_VISIBLE : 0));
    if (p.ellipse) {
      SetWindowRgn(handles.back(), CreateEllipticRgn(0, 0, w, h), FALSE);
      p.shape = CreateRectRgn(0, 0, 0, 0);
      EXPECT_EQ(GetWindowRgn(handles.back(), p.shape), COMPLEXREGION);
    }
    above.push_back(p);
  }
  // Below the grid and across window 21, which it must not cut into.
  above.push_back({{150, 70, 175, 100}, false, true});
  handles.push_back(Child(form, above.back().rect));
  const TRect bottomRect{4, 4, 236, 196};
  HWND bottom = Child(form, bottomRect);
  const TRect ownVisible{100, 100, 150, 140}, ownHidden{20, 150, 60, 190};
  Child(bottom, ownVisible.Offset(-bottomRect.Left, -bottomRect.Top));
  Child(bottom, ownHidden.Offset(-bottomRect.Left, -bottomRect.Top), 0);
  Pump();

  const TColor red = RGB(250, 10, 10), blue = RGB(10, 10, 250);
  auto fill = [](HWND hwnd, TColor color) {
    HDC dc = GetDC(hwnd);
    TRect everything{-500, -500, 500, 500};
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(color));
    FillRect(dc, &everything, brush);
    DeleteObject(brush);
    ReleaseDC(hwnd, dc);
  };
  fill(bottom, red);
  fill(handles[21], blue);  // a grid window: window 20 above it cuts into it, 48 below does not
  Pump();

  int reds = 0, blues = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 240; ++x) {
      bool coveredAbove = false;
      for (const TPlaced& p : above)
        coveredAbove = coveredAbove || Covers(p, x, y);
      const bool ownChild = ownVisible.Contains({x, y});
      const bool expectRed = bottomRect.Contains({x, y}) && !coveredAbove && !ownChild;
      bool expectBlue = Covers(above[21], x, y);
      for (std::size_t i = 0; i < 21 && expectBlue; ++i)
        expectBlue = !Covers(above[i], x, y);
      const TColor pixel = Pixel(x, y);
      ASSERT_EQ(pixel == red, expectRed) << "at " << x << "," << y;
      ASSERT_EQ(pixel == blue, expectBlue) << "at " << x << "," << y;
      reds += expectRed;
      blues += expectBlue;
    }
  }
  EXPECT_GT(reds, 1000);
  EXPECT_GT(blues, 100);
  for (const TPlaced& p : above) {
    if (p.shape != nullptr)
      DeleteObject(p.shape);
  }
}

}  // namespace
