// A set of pixels stored as y-x banded rectangles: rectangles are sorted by top, grouped in
// bands that share top and bottom, sorted by left inside a band, never overlap or touch inside
// a band, and vertically adjacent bands with equal spans are merged. The representation is
// canonical, so two regions hold the same pixels exactly when their rectangle lists are equal.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Dib.h"
#include "platform/Types.h"

class TRegion {
 public:
  enum class TOp { And, Or, Xor, Diff };

  TRegion() = default;
  explicit TRegion(const TRect& rect);

  static TRegion FromRects(const std::vector<TRect>& rects);
  // The pixels of an ellipse inscribed in the rectangle (pixel centres inside).
  static TRegion Ellipse(const TRect& bounds);
  // A rectangle with corners rounded by ellipses of the given width and height.
  static TRegion RoundRect(const TRect& bounds, int cornerWidth, int cornerHeight);
  // Every pixel of the bitmap's area (0, 0, width, height) whose colour differs from the key,
  // offset by (dx, dy); the key is 0x00BBGGRR and the alpha byte of 32-bit pixels is ignored.
  static TRegion FromBitmapWithoutKey(const TDib& dib, TColor key, int dx = 0, int dy = 0);

  bool IsEmpty() const { return fRects.empty(); }
  // Empty, one rectangle, or more.
  bool IsRect() const { return fRects.size() == 1; }
  const std::vector<TRect>& Rects() const { return fRects; }
  TRect Bounds() const { return fBounds; }

  bool Contains(TPoint p) const;
  bool Intersects(const TRect& r) const;

  void Offset(int dx, int dy);
  TRegion Offsetted(int dx, int dy) const;
  static TRegion Combine(const TRegion& a, const TRegion& b, TOp op);
  TRegion Intersect(const TRegion& o) const { return Combine(*this, o, TOp::And); }
  TRegion Union(const TRegion& o) const { return Combine(*this, o, TOp::Or); }
  TRegion Subtract(const TRegion& o) const { return Combine(*this, o, TOp::Diff); }
  TRegion Intersect(const TRect& r) const { return Combine(*this, TRegion(r), TOp::And); }

  // Index of the first rectangle of the band containing row y, or Rects().size() when no band
  // contains it; the band runs while rectangles share that top.
  std::size_t BandAt(int y) const;

  friend bool operator==(const TRegion& a, const TRegion& b) { return a.fRects == b.fRects; }

 private:
  friend class TRegionBuilder;
  void UpdateBounds();

  std::vector<TRect> fRects;
  TRect fBounds;
};

// Builds a region row by row (or band by band) in increasing y; spans of one call must be
// sorted by left and not overlap. Equal neighbouring bands are merged.
class TRegionBuilder {
 public:
  // Adds the spans [left, right) for rows top..bottom-1; top must not be above the previous band.
  void AddBand(int top, int bottom, const std::vector<std::pair<int, int>>& spans);
  TRegion Finish();

 private:
  std::vector<TRect> fRects;
  std::size_t fLastBandStart = 0;
};
