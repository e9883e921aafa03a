/*
 * Computes hint geometry and paints shapes as grey-level masks. HintBodyRect and HintTailTip give
 * the body and tip stored in a THintShape. DrawShapeMask fills body and tail, or the balloon
 * through DrawBalloonFigure, at a level from ShapeGrey. OutlineShape reads such a mask to colour
 * the edge pixels of the window image. PaintHintShadow stacks figures from light to dark, offset
 * by the shadow offset, and tints the image black through them; ShadowLevel turns the two
 * transparencies into the shadow's level.
 */
#include "skin/hints/HintShapes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/Graphics.h"
#include "skin/paint/BitmapBlend.h"
#include "skin/paint/BitmapFactory.h"
#include "skin/paint/SoftShadow.h"

namespace {

// Rounding of the figures' real values: half to even.
int RoundEven(double v) {
  // Under the default rounding mode, 2.5 gives 2 and 3.5 gives 4.
  return static_cast<int>(std::nearbyint(v));
}

TColor Grey(int level) {
  const int g = std::clamp(level, 0, 255);
  return RGB(g, g, g);
}

// Shapes are filled without an outline: the figures' right and bottom are given one further,
// as a filled figure without a pen covers one pixel less on those sides.
void PrepareFill(TCanvas& canvas, int level) {
  canvas.Pen().SetStyle(psClear);
  canvas.Brush().SetStyle(bsSolid);
  canvas.Brush().SetColor(Grey(level));
}

void Fill(TBitmap& bmp, TColor color) {
  FillSolidRect(bmp.Canvas().Handle(), {0, 0, bmp.Width(), bmp.Height()}, color);
}

// The body figure (rounded rectangle or ellipse) over r, right and bottom one further.
void BodyFigure(TCanvas& canvas, TskHintStyle style, const TRect& r, int radius) {
  const TRect f{r.Left, r.Top, r.Right + 1, r.Bottom + 1};
  if (style == hsComics)
    canvas.RoundRect(f, radius, radius);
  else
    canvas.Ellipse(f);
}

int TailMiddle(const TRect& body, bool atBottom) {
  // For example, a body from 10 to 51 gives 31 with the tail at the bottom and 30 with it at the
  // top, so an odd height rounds towards the tail's side.
  return atBottom ? body.Bottom - body.Height() / 2 : body.Top + body.Height() / 2;
}

}  // namespace

TRect HintBodyRect(TskHintStyle style, bool skinMode, int width, int height, int s, int exOffset,
                   TskMousePosition mousePos) {
  // Skinned hints and plain rectangles use the whole window less the shadow offset; other styles
  // give up exOffset rows to the tail, on the side that faces the anchor.
  if (skinMode || style == hsSimply)
    return {0, 0, width - s, height - s};
  TRect r{0, 0, width - s, height - s};
  if (TailAtBottom(mousePos))
    r.Bottom = height - s - exOffset;
  else
    r.Top = exOffset;
  // The ellipse is kept inside the window vertically; only a negative exOffset or shadow offset
  // could move it out.
  if (style == hsEllipse) {
    r.Top = std::max(0, r.Top);
    r.Bottom = std::min(height, r.Bottom);
  }
  return r;
}

TPoint HintTailTip(TskMousePosition mousePos, int width, int height) {
  switch (mousePos) {
    case mpLeftTop:
      return {3, 3};
    case mpLeftBottom:
      return {3, height - 3};
    case mpRightTop:
      return {width - 3, 3};
    case mpRightBottom:
      return {width - 3, height - 3};
  }
  // Reached only for a value outside the four positions; it falls back to the top-left tip.
  return {3, 3};
}

int ShapeGrey(int transparency, bool layered) {
  // For example, transparency 75 gives a = 191 and grey 127; anything up to 50 gives 0, so the
  // body stays black, and 100 gives 255.
  const int t = layered ? 0 : std::max(0, transparency);
  const int a = t * 255 / 100;
  return std::max(0, std::min(255, 2 * a - 255));
}

int ShadowLevel(int shadowTransparency, int transparency) {
  const int t = std::max(0, transparency);
  // For example, shadow transparency 40 and transparency 50 give 60 * 50 / 100 + 40 = 70.
  return RoundEven((100 - shadowTransparency) * t / 100.0 + shadowTransparency);
}

void DrawBalloonFigure(TCanvas& canvas, const THintShape& shape, int f, int n, int c) {
  // For example, with n = 2 and c = 100, layer 0 (the largest ellipse) is 203 and layer 2 is 100,
  // so inner layers darken towards c into a soft edge.
  const int level =
      std::clamp(RoundEven(static_cast<double>(n - f) * (255 - c) / (n + 1)) + c, 0, 255);
  PrepareFill(canvas, level);
  const TRect& b = shape.Body;
  canvas.Ellipse({b.Left + f, b.Top + f, b.Right - f + 1, b.Bottom - f + 1});

  const int bw = b.Width();
  const int bh = b.Height();
  const int cx = b.Left + bw / 2;
  // The divisor is kept at least 1 and the count at least 2, so the divisions by count - 1 and k *
  // div below cannot divide by zero.
  const int div = std::max(1, shape.BubbleDivisor);
  const int qw = bw / div;
  const int qh = bh / div;
  const int count = std::max(2, shape.BubbleCount);
  const int sp = shape.ShadowOffset;
  int dx = 0, dy = 0, x = 0, y = 0;
  // Each case sets the step (dx, dy) and a start one step beyond the first bubble, because the
  // loop subtracts a step before drawing.
  switch (shape.MousePos) {
    case mpLeftTop:
      dx = (bw / 2 - qw) / (count + 1);
      dy = (bh / 6 + b.Top - qh) / (count + 1);
      x = cx - qw;
      y = bh / 6 + b.Top - qh;
      break;
    case mpLeftBottom:
      dx = (bw / 2 - qw) / (count - 1);
      dy = (b.Bottom - shape.Height) / (count - 1);
      x = cx - dx / 2;
      y = b.Bottom + dy + dy / 2;
      break;
    case mpRightTop:
      dx = ((qw - (sp + bw) / 2) / count) * 2;
      dy = (bh / 6 + b.Top - qh) / (count + 1);
      x = cx + dx;
      y = bh / 6 + b.Top - qh;
      break;
    case mpRightBottom:
      dx = (qw / 2 - sp - (shape.Width - cx)) / (count - 1);
      dy = (qh - sp - b.Bottom - bh / 6) / (count - 1);
      x = dx / 2 + cx;
      y = b.Bottom + dy + dy / 2;
      break;
  }
  for (int k = 1; k <= count; ++k) {
    x -= dx;
    y -= dy;
    // Bubble k is the body's size divided by k * div; for example, a 120 x 60 body with div 4
    // gives 30 x 15, then 15 x 7, then 10 x 5.
    const int w = bw / (k * div);
    const int h = bh / (k * div);
    // This reduces to 2f < h and 2f < w, so inner layers drop bubbles too small for their inset.
    if (2 * f + y < y + h && 2 * f + x < x + w)
      canvas.Ellipse({x + f, y + f, x + w - f + 1, y + h - f + 1});
  }
}

void DrawShapeMask(TBitmap& mask, const THintShape& shape, int grey, int balloonLevel) {
  // Format and size are reset and the mask is whitened, whatever the bitmap held before.
  mask.SetPixelFormat(pf24bit);
  mask.SetSize(shape.Width, shape.Height);
  Fill(mask, clWhite);
  TCanvas& canvas = mask.Canvas();
  const TRect& body = shape.Body;
  switch (shape.Style) {
    case hsComics:
    case hsEllipse: {
      PrepareFill(canvas, grey);
      BodyFigure(canvas, shape.Style, body, shape.Radius);
      const int cx = body.Left + body.Width() / 2;
      const int q = std::max(0, body.Width() / 8);
      const int m = TailMiddle(body, TailAtBottom(shape.MousePos));
      canvas.Polygon({shape.Tip, {cx - q, m}, {cx + q, m}});
      break;
    }
    case hsBalloon:
      // With one layer, f = 0 and n = 0, the formula in DrawBalloonFigure gives exactly
      // balloonLevel.
      DrawBalloonFigure(canvas, shape, 0, 0, balloonLevel);
      break;
    default:
      // Any other style, hsSimply included, fills the body in black and ignores grey.
      FillSolidRect(canvas.Handle(), body, clBlack);
      break;
  }
}

void OutlineShape(TBitmap& bmp, const TBitmap& mask, TColor top, TColor bottom) {
  const int w = std::min(bmp.Width(), mask.Width());
  const int h = std::min(bmp.Height(), mask.Height());
  if (w <= 0 || h <= 0)
    return;
  // A pixel counts as inside when its three bytes are not all 255, so anything but pure white
  // belongs to the shape.
  std::vector<std::uint8_t> inside(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* row = mask.ScanLine(y);
    const int step = mask.PixelFormat() == pf32bit ? 4 : 3;
    for (int x = 0; x < w; ++x) {
      const std::uint8_t* p = row + x * step;
      inside[static_cast<std::size_t>(y) * w + x] = p[0] + p[1] + p[2] < 765 ? 1 : 0;
    }
  }
  auto in = [&](int x, int y) { return inside[static_cast<std::size_t>(y) * w + x] != 0; };
  const TColor topRgb = ColorToRGB(top);
  const TColor bottomRgb = ColorToRGB(bottom);
  const int step = bmp.PixelFormat() == pf32bit ? 4 : 3;
  for (int y = 0; y < h; ++y) {
    std::uint8_t* row = bmp.ScanLine(y);
    for (int x = 0; x < w; ++x) {
      if (!in(x, y))
        continue;
      TColor c;
      // Top and left edges take precedence, so a pixel on both sides, such as one in a
      // one-pixel-wide part, gets top; the bitmap's own edges count as shape edges.
      if (x == 0 || y == 0 || !in(x - 1, y) || !in(x, y - 1))
        c = topRgb;
      else if (x == w - 1 || y == h - 1 || !in(x + 1, y) || !in(x, y + 1))
        c = bottomRgb;
      else
        continue;
      // Bytes are written blue, green, red, the scan-line order; in a 32-bit image the fourth byte
      // is left as it was.
      std::uint8_t* p = row + x * step;
      p[0] = GetBValue(c);
      p[1] = GetGValue(c);
      p[2] = GetRValue(c);
    }
  }
}

void PaintHintShadow(TBitmap& bmp, const THintShape& shape, int level, int blur) {
  const int s = shape.ShadowOffset;
  switch (shape.Style) {
    case hsComics:
    case hsEllipse: {
      auto mask = NewBitmapLike(bmp);
      Fill(*mask, clWhite);
      TCanvas& canvas = mask->Canvas();
      const TRect moved = shape.Body.Offset(s, s);
      // Percent becomes 0..255; for example, 40 gives 102.
      const int v = level * 255 / 100;
      const int b = std::max(0, blur);
      const bool atBottom = TailAtBottom(shape.MousePos);
      double k = 0;
      // For example, b = 2 and v = 102 give layer levels 204, 153 and 102, each inset one pixel
      // more.
      for (int e = 0; e <= b; ++e) {
        const int l =
            std::clamp(RoundEven(static_cast<double>(b - e) * (255 - v) / (b + 1)) + v, 0, 255);
        PrepareFill(canvas, l);
        const TRect r{moved.Left + e, moved.Top + e, moved.Right - e, moved.Bottom - e};
        BodyFigure(canvas, shape.Style, r, shape.Radius);
        const int cx = r.Left + r.Width() / 2 + b;
        // k comes from the previous layer and starts at 0, so the first layer keeps the full
        // eighth of the width.
        const int q = std::max(0, r.Width() / 8 - RoundEven(2.0 * e * k));
        const int m = TailMiddle(r, atBottom);
        canvas.Polygon({shape.Tip, {cx - q, m}, {cx + q, m}});
        // How far the next layer's tail narrows: the layer's middle over its distance from the
        // edge the tail leaves from.
        const double den = atBottom ? shape.Height - r.Bottom + 1.0 : r.Top + 1.0;
        const double num =
            atBottom ? shape.Height - (r.Bottom - r.Height() / 2.0) : r.Height() / 2.0 + r.Top;
        // A layer that touches the window's edge gives no narrowing rather than a division by 0.
        k = den > 0 ? std::min(num / den, 1e6) : 0;
      }
      TintThroughMask(bmp, *mask, clBlack);
      break;
    }
    case hsBalloon: {
      auto mask = NewBitmapLike(bmp);
      Fill(*mask, clWhite);
      // Here the level scales by 256, so 50 gives 128 where the other shapes give 127.
      const int c = level * 256 / 100;
      const int n = std::max(0, blur);
      for (int f = 0; f <= n; ++f)
        DrawBalloonFigure(mask->Canvas(), shape, f, n, c);
      auto moved = NewBitmapLike(bmp);
      Fill(*moved, clWhite);
      // The balloon is drawn unshifted, then copied s pixels right and down onto white.
      BitBlt(moved->Canvas().Handle(), s, s, bmp.Width(), bmp.Height(), mask->Canvas().Handle(), 0,
             0, SRCCOPY);
      TintThroughMask(bmp, *moved, clBlack);
      break;
    }
    default:
      // Other styles get the generic soft shadow over the area from (s, s) to the window's far
      // corner.
      PaintSoftShadow(bmp, {s, s, shape.Width, shape.Height}, level, 0, blur, clBlack);
      break;
  }
}
