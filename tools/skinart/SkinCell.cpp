/*
 * Draws skin pieces into a floating-point raster. Fill tests a shape 16 times per pixel and lays
 * one paint colour over the existing pixel, with its alpha scaled by the share of hits, so later
 * fills layer on top of earlier ones. The shape tests supply Fill's inside predicates, and the
 * flips and transpose make new turned cells from a finished one.
 */
#include "tools/skinart/SkinCell.h"

#include <algorithm>
#include <cmath>

TRgba Rgba(TColor color, float alpha) {
  return {static_cast<float>(GetRValue(color)), static_cast<float>(GetGValue(color)),
          static_cast<float>(GetBValue(color)), alpha};
}

TRgba Mix(const TRgba& a, const TRgba& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

TSkinCell::TSkinCell(int width, int height)
    : fWidth(width), fHeight(height), fPixels(static_cast<std::size_t>(width) * height) {}

void TSkinCell::Fill(const std::function<bool(float, float)>& inside,
                     const std::function<TRgba(float, float)>& paint) {
  constexpr int kSamples = 4;
  for (int y = 0; y < fHeight; ++y) {
    for (int x = 0; x < fWidth; ++x) {
      int hits = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx)
          if (inside(x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples))
            ++hits;
      if (hits == 0)
        continue;
      // Paint is sampled once at the pixel centre, and only its alpha is scaled by coverage: 8
      // hits out of 16 halve it.
      const float coverage = static_cast<float>(hits) / (kSamples * kSamples);
      TRgba src = paint(x + 0.5f, y + 0.5f);
      src.a *= coverage;
      // Straight-alpha "source over" compositing.
      TRgba& dst = At(x, y);
      // Over a clear pixel, outA equals src.a and each channel keeps the source value, so colours
      // stay unpremultiplied. Skipping an outA of zero avoids dividing by it.
      const float outA = src.a + dst.a * (1 - src.a);
      if (outA <= 0)
        continue;
      auto channel = [&](float s, float d) { return (s * src.a + d * dst.a * (1 - src.a)) / outA; };
      dst = {channel(src.r, dst.r), channel(src.g, dst.g), channel(src.b, dst.b), outA};
    }
  }
}

void TSkinCell::Fill(const std::function<bool(float, float)>& inside, const TRgba& colour) {
  Fill(inside, [&](float, float) { return colour; });
}

TSkinCell TSkinCell::FlippedVertically() const {
  TSkinCell out(fWidth, fHeight);
  for (int y = 0; y < fHeight; ++y)
    for (int x = 0; x < fWidth; ++x)
      out.At(x, fHeight - 1 - y) = At(x, y);
  return out;
}

TSkinCell TSkinCell::FlippedHorizontally() const {
  TSkinCell out(fWidth, fHeight);
  for (int y = 0; y < fHeight; ++y)
    for (int x = 0; x < fWidth; ++x)
      out.At(fWidth - 1 - x, y) = At(x, y);
  return out;
}

TSkinCell TSkinCell::Transposed() const {
  // Pixel (x, y) moves to (y, x), so the top row becomes the left column.
  TSkinCell out(fHeight, fWidth);
  for (int y = 0; y < fHeight; ++y)
    for (int x = 0; x < fWidth; ++x)
      out.At(y, x) = At(x, y);
  return out;
}

bool InRoundRect(float x, float y, float x0, float y0, float x1, float y1, float r) {
  if (x < x0 || x >= x1 || y < y0 || y >= y1)
    return false;
  // The point is tested against the nearest point of the rectangle shrunk by r, and std::clamp
  // needs r to be no more than half the width and half the height. For a rectangle 0..10 with r =
  // 3, the point (0.5, 0.5) lies about 3.5 from (3, 3), so it is outside.
  const float cx = std::clamp(x, x0 + r, x1 - r);
  const float cy = std::clamp(y, y0 + r, y1 - r);
  const float dx = x - cx, dy = y - cy;
  return dx * dx + dy * dy <= r * r;
}

bool InRoundFrame(float x, float y, float x0, float y0, float x1, float y1, float r, float w) {
  return InRoundRect(x, y, x0, y0, x1, y1, r) &&
         !InRoundRect(x, y, x0 + w, y0 + w, x1 - w, y1 - w, std::max(0.0f, r - w));
}

float SegmentDistance(float x, float y, float ax, float ay, float bx, float by) {
  const float vx = bx - ax, vy = by - ay;
  const float length2 = vx * vx + vy * vy;
  // A zero-length segment gives t = 0, which is the distance to point a.
  float t = length2 > 0 ? ((x - ax) * vx + (y - ay) * vy) / length2 : 0;
  t = std::clamp(t, 0.0f, 1.0f);
  const float dx = x - (ax + t * vx), dy = y - (ay + t * vy);
  return std::sqrt(dx * dx + dy * dy);
}

bool InPolygon(float x, float y, const std::vector<std::pair<float, float>>& points) {
  bool inside = false;
  // j starts at the last point, so the closing edge is tested too. The crossing test skips
  // horizontal edges, so yj - yi is never zero where it divides, and an empty list returns false.
  for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
    const auto [xi, yi] = points[i];
    const auto [xj, yj] = points[j];
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
      inside = !inside;
  }
  return inside;
}
