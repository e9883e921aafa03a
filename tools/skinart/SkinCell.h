// One state image of a skin piece while it is drawn: a small raster of straight-alpha colours
// in floating point, so that shapes can be anti-aliased and layered before the piece is cut
// into the skin's picture (and, for two-half pieces, its alpha) form.
#pragma once

#include <functional>
#include <vector>

#include "platform/Types.h"

struct TRgba {
  float r = 0, g = 0, b = 0, a = 0;  // channels 0..255, coverage a 0..1
};

TRgba Rgba(TColor color, float alpha = 1.0f);
TRgba Mix(const TRgba& a, const TRgba& b, float t);  // t = 0 gives a

class TSkinCell {
 public:
  TSkinCell(int width, int height);

  int Width() const { return fWidth; }
  int Height() const { return fHeight; }
  TRgba& At(int x, int y) { return fPixels[static_cast<std::size_t>(y) * fWidth + x]; }
  const TRgba& At(int x, int y) const { return fPixels[static_cast<std::size_t>(y) * fWidth + x]; }

  // Paints `paint` over the area where `inside` holds, anti-aliased by 4 x 4 samples per pixel.
  // Coordinates are continuous: pixel (x, y) covers [x, x + 1) x [y, y + 1).
  void Fill(const std::function<bool(float, float)>& inside,
            const std::function<TRgba(float, float)>& paint);
  void Fill(const std::function<bool(float, float)>& inside, const TRgba& colour);

  // Mirror and rotation, for pieces that are drawn once and reused in other directions.
  TSkinCell FlippedVertically() const;
  TSkinCell FlippedHorizontally() const;
  TSkinCell Transposed() const;

 private:
  int fWidth;
  int fHeight;
  std::vector<TRgba> fPixels;
};

// Shape tests for Fill.
// A rectangle with rounded corners of radius r, edges [x0, x1) x [y0, y1).
bool InRoundRect(float x, float y, float x0, float y0, float x1, float y1, float r);
// The band of width w just inside that rounded rectangle's outline.
bool InRoundFrame(float x, float y, float x0, float y0, float x1, float y1, float r, float w);
// Distance from (x, y) to the segment (ax, ay)-(bx, by).
float SegmentDistance(float x, float y, float ax, float ay, float bx, float by);
// A convex or concave polygon (even-odd rule).
bool InPolygon(float x, float y, const std::vector<std::pair<float, float>>& points);
