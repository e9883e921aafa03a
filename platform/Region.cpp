/*
 * Builds, queries and combines regions held as a banded rectangle list. Every factory and Combine
 * produces its rectangles through TRegionBuilder, which merges touching spans and equal
 * neighbouring bands, so results stay canonical and operator== can compare the lists directly.
 * FromRects and Combine both sweep the distinct top and bottom edges, build the spans of each
 * horizontal slice, and hand each slice to the builder in increasing y; CombineSpans applies the
 * boolean operation inside one slice. fBounds is recomputed by UpdateBounds whenever the list is
 * replaced, and Offset shifts it together with the rectangles.
 */
#include "platform/Region.h"

#include <algorithm>
#include <cmath>

#include "platform/Assert.h"

namespace {

using TSpans = std::vector<std::pair<int, int>>;

// Decides one pixel's membership from its membership in a and b; the trailing false covers values
// outside the four named operations.
bool Apply(TRegion::TOp op, bool a, bool b) {
  switch (op) {
    case TRegion::TOp::And:
      return a && b;
    case TRegion::TOp::Or:
      return a || b;
    case TRegion::TOp::Xor:
      return a != b;
    case TRegion::TOp::Diff:
      return a && !b;
  }
  return false;
}

// Combines two sorted, disjoint span lists; the result is sorted, disjoint and never touching.
void CombineSpans(const TSpans& a, const TSpans& b, TRegion::TOp op, TSpans& out) {
  out.clear();
  std::size_t ia = 0, ib = 0;
  // The sweep starts at the leftmost span start of either list; with both lists empty x becomes
  // INT32_MAX and the loop does not run, leaving out empty.
  int x = std::min(a.empty() ? INT32_MAX : a[0].first, b.empty() ? INT32_MAX : b[0].first);
  // x visits only the points where membership in a or b can change, and membership is constant
  // between two of them, so one Apply decides a whole interval. Example: a = {(0,4)}, b = {(2,6)},
  // Xor: [0,2) is a only and kept, [2,4) is in both and dropped, [4,6) is b only and kept, giving
  // {(0,2),(4,6)}.
  while (ia < a.size() || ib < b.size()) {
    // Skip spans that end at or before x.
    while (ia < a.size() && a[ia].second <= x)
      ++ia;
    while (ib < b.size() && b[ib].second <= x)
      ++ib;
    if (ia >= a.size() && ib >= b.size())
      break;
    const bool inA = ia < a.size() && a[ia].first <= x;
    const bool inB = ib < b.size() && b[ib].first <= x;
    // Next x where membership can change.
    int next = INT32_MAX;
    if (ia < a.size())
      next = std::min(next, inA ? a[ia].second : a[ia].first);
    if (ib < b.size())
      next = std::min(next, inB ? b[ib].second : b[ib].first);
    if (Apply(op, inA, inB)) {
      // An interval that starts exactly where the last output span ends extends it, so Or of (0,2)
      // and (2,5) yields the single span (0,5) and output spans never touch.
      if (!out.empty() && out.back().second == x) {
        out.back().second = next;
      } else {
        out.emplace_back(x, next);
      }
    }
    x = next;
  }
}

}  // namespace

// An empty rectangle gives the empty region, never a zero-area rectangle in the list.
TRegion::TRegion(const TRect& rect) {
  if (!rect.IsEmpty())
    fRects.push_back(rect);
  UpdateBounds();
}

// Rectangles are sorted by top and bands do not overlap, so the first rectangle gives the top and
// the last gives the bottom; only left and right need a scan. An empty list gets default bounds.
void TRegion::UpdateBounds() {
  if (fRects.empty()) {
    fBounds = {};
    return;
  }
  TRect b = fRects.front();
  for (const TRect& r : fRects) {
    b.Left = std::min(b.Left, r.Left);
    b.Right = std::max(b.Right, r.Right);
  }
  b.Top = fRects.front().Top;
  b.Bottom = fRects.back().Bottom;
  fBounds = b;
}

// Empty input rectangles are dropped, so an empty or all-empty list gives the empty region;
// sorting by top lets the rectangles that cover a band be picked up one by one as y0 advances.
TRegion TRegion::FromRects(const std::vector<TRect>& rects) {
  // One sweep from top to bottom: each band between two consecutive edges takes the spans of
  // the rectangles that cover it, so n rectangles cost about n log n, not n unions.
  std::vector<TRect> sorted;
  sorted.reserve(rects.size());
  std::vector<int> ys;
  ys.reserve(rects.size() * 2);
  for (const TRect& r : rects) {
    if (r.IsEmpty())
      continue;
    sorted.push_back(r);
    ys.push_back(r.Top);
    ys.push_back(r.Bottom);
  }
  std::sort(sorted.begin(), sorted.end(),
            [](const TRect& a, const TRect& b) { return a.Top < b.Top; });
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  TRegionBuilder builder;
  std::vector<TRect> active;
  TSpans spans;
  std::size_t next = 0;
  for (std::size_t k = 0; k + 1 < ys.size(); ++k) {
    const int y0 = ys[k], y1 = ys[k + 1];
    // Rectangles that have begun by y0 join the active list and those ending at or before y0 leave
    // it; because y1 is the next distinct edge, each remaining active rectangle covers the whole
    // band y0..y1.
    while (next < sorted.size() && sorted[next].Top <= y0)
      active.push_back(sorted[next++]);
    std::erase_if(active, [y0](const TRect& r) { return r.Bottom <= y0; });
    spans.clear();
    for (const TRect& r : active)
      spans.emplace_back(r.Left, r.Right);
    // Spans of overlapping rectangles can overlap; sorting by left lets AddBand merge them.
    // Example: (0,0,10,10) and (5,5,15,15) give the bands 0..5 [0,10), 5..10 [0,15) and 10..15
    // [5,15).
    std::sort(spans.begin(), spans.end());
    builder.AddBand(y0, y1, spans);
  }
  return builder.Finish();
}

TRegion TRegion::Ellipse(const TRect& bounds) {
  return RoundRect(bounds, bounds.Width(), bounds.Height());
}

// One band is added per row and the builder merges equal rows; corner sizes are clamped to the
// rectangle, and a corner width or height of zero gives the plain rectangle.
TRegion TRegion::RoundRect(const TRect& bounds, int cornerWidth, int cornerHeight) {
  TRegionBuilder builder;
  if (bounds.IsEmpty())
    return builder.Finish();
  const double rx = std::clamp(cornerWidth, 0, bounds.Width()) / 2.0;
  const double ry = std::clamp(cornerHeight, 0, bounds.Height()) / 2.0;
  for (int y = bounds.Top; y < bounds.Bottom; ++y) {
    int inset = 0;
    if (rx > 0 && ry > 0) {
      // Distance of the pixel centre from the nearer horizontal edge, measured against the
      // corner ellipse's centre line.
      const double cy = y + 0.5;
      double dy = 0;
      if (cy < bounds.Top + ry)
        dy = bounds.Top + ry - cy;
      if (cy > bounds.Bottom - ry)
        dy = cy - (bounds.Bottom - ry);
      if (dy > 0) {
        const double t = 1.0 - (dy * dy) / (ry * ry);
        const double half = t > 0 ? rx * std::sqrt(t) : 0.0;
        // Pixel x is inside when its centre x + 0.5 lies within half of the corner centre.
        inset = static_cast<int>(std::ceil(rx - half - 0.5 - 1e-9));
        if (inset < 0)
          inset = 0;
      }
    }
    const int left = bounds.Left + inset;
    const int right = bounds.Right - inset;
    // A row whose inset closes it completely is left out.
    if (left < right)
      builder.AddBand(y, y + 1, {{left, right}});
  }
  return builder.Finish();
}

// Each row is scanned in alternating runs of key and non-key pixels, comparing only bytes 0, 1 and
// 2 of each pixel as blue, green and red. Every non-key run becomes one span shifted by (dx, dy),
// and rows without a span are skipped, so an all-key bitmap gives the empty region.
TRegion TRegion::FromBitmapWithoutKey(const TDib& dib, TColor key, int dx, int dy) {
  TRegionBuilder builder;
  const int bpp = dib.BytesPerPixel();
  const std::uint8_t kb = GetBValue(key), kg = GetGValue(key), kr = GetRValue(key);
  TSpans spans;
  for (int y = 0; y < dib.Height(); ++y) {
    const std::uint8_t* p = dib.Row(y);
    spans.clear();
    int x = 0;
    const int w = dib.Width();
    while (x < w) {
      while (x < w && p[x * bpp] == kb && p[x * bpp + 1] == kg && p[x * bpp + 2] == kr)
        ++x;
      const int start = x;
      while (x < w && !(p[x * bpp] == kb && p[x * bpp + 1] == kg && p[x * bpp + 2] == kr))
        ++x;
      if (x > start)
        spans.emplace_back(start + dx, x + dx);
    }
    if (!spans.empty())
      builder.AddBand(y + dy, y + dy + 1, spans);
  }
  return builder.Finish();
}

// Rows outside the bounds are answered without a search.
std::size_t TRegion::BandAt(int y) const {
  if (fRects.empty() || y < fBounds.Top || y >= fBounds.Bottom)
    return fRects.size();
  // Binary search for the first rectangle whose bottom is past y; bands are sorted by top and
  // share their bottom, so it starts the band containing y if any band does.
  auto it = std::partition_point(fRects.begin(), fRects.end(),
                                 [y](const TRect& r) { return r.Bottom <= y; });
  // A first rectangle starting below y means y lies in a vertical gap between bands.
  if (it == fRects.end() || it->Top > y)
    return fRects.size();
  // Step back to the band's first rectangle (rectangles of one band share their top).
  while (it != fRects.begin() && (it - 1)->Top == it->Top)
    --it;
  return static_cast<std::size_t>(it - fRects.begin());
}

// Only the band holding p.Y is searched, left to right.
bool TRegion::Contains(TPoint p) const {
  std::size_t i = BandAt(p.Y);
  for (; i < fRects.size() && fRects[i].Top <= p.Y; ++i) {
    if (fRects[i].Top > p.Y || fRects[i].Bottom <= p.Y)
      break;
    // Right and bottom edges are outside: the region (0,0,10,10) contains (9,9) but not (10,5).
    if (p.X >= fRects[i].Left && p.X < fRects[i].Right)
      return true;
  }
  return false;
}

// The bounds are tested first; the scan then runs in top order and stops at the first rectangle
// starting at or below r's bottom, since no later rectangle can reach r.
bool TRegion::Intersects(const TRect& r) const {
  if (r.IsEmpty() || fBounds.Intersect(r).IsEmpty())
    return false;
  for (const TRect& x : fRects) {
    if (x.Top >= r.Bottom)
      break;
    if (!x.Intersect(r).IsEmpty())
      return true;
  }
  return false;
}

// Moving every rectangle by the same amount keeps their order and banding, so the list stays
// canonical; the bounds move with it.
void TRegion::Offset(int dx, int dy) {
  for (TRect& r : fRects)
    r = r.Offset(dx, dy);
  if (!fRects.empty())
    fBounds = fBounds.Offset(dx, dy);
}

TRegion TRegion::Offsetted(int dx, int dy) const {
  TRegion copy = *this;
  copy.Offset(dx, dy);
  return copy;
}

TRegion TRegion::Combine(const TRegion& a, const TRegion& b, TOp op) {
  // Shortcuts that keep the common clip operations cheap.
  if (op == TOp::And && (a.IsEmpty() || b.IsEmpty()))
    return {};
  // Subtracting from an empty region, or subtracting an empty one, leaves a unchanged.
  if (op == TOp::Diff && (a.IsEmpty() || b.IsEmpty()))
    return a;
  if ((op == TOp::Or || op == TOp::Xor) && a.IsEmpty())
    return b;
  if ((op == TOp::Or || op == TOp::Xor) && b.IsEmpty())
    return a;
  // Two single rectangles intersect to one rectangle, or to the empty region when their
  // intersection is empty.
  if (op == TOp::And && a.IsRect() && b.IsRect())
    return TRegion(a.fRects[0].Intersect(b.fRects[0]));
  // When the bounds do not meet, the subtraction removes nothing.
  if (op == TOp::Diff && a.fBounds.Intersect(b.fBounds).IsEmpty())
    return a;

  // The tops and bottoms of both inputs cut the plane into slices inside which neither input's
  // spans change.
  std::vector<int> ys;
  ys.reserve((a.fRects.size() + b.fRects.size()) * 2);
  for (const TRect& r : a.fRects)
    ys.insert(ys.end(), {r.Top, r.Bottom});
  for (const TRect& r : b.fRects)
    ys.insert(ys.end(), {r.Top, r.Bottom});
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

  TRegionBuilder builder;
  TSpans sa, sb, out;
  std::size_t ia = 0, ib = 0;
  // Advances i past rectangles ending at or before y0, then collects the band starting at i if it
  // has begun by y0; if y0 lies in a gap, spans stays empty. i only moves forward because y0
  // increases, so each input is walked once in all.
  auto bandSpans = [](const std::vector<TRect>& rects, std::size_t& i, int y0, TSpans& spans) {
    spans.clear();
    while (i < rects.size() && rects[i].Bottom <= y0)
      ++i;
    for (std::size_t j = i; j < rects.size() && rects[j].Top <= y0 && rects[j].Top == rects[i].Top;
         ++j) {
      spans.emplace_back(rects[j].Left, rects[j].Right);
    }
  };
  for (std::size_t k = 0; k + 1 < ys.size(); ++k) {
    const int y0 = ys[k], y1 = ys[k + 1];
    bandSpans(a.fRects, ia, y0, sa);
    bandSpans(b.fRects, ib, y0, sb);
    CombineSpans(sa, sb, op, out);
    // Slices with nothing left add no band; the builder merges equal neighbouring slices, which
    // keeps the result canonical.
    if (!out.empty())
      builder.AddBand(y0, y1, out);
  }
  return builder.Finish();
}

// Spans must arrive sorted by left; a span starting at or before the previous right merges into
// it, so (0,3), (3,5), (4,8) become (0,8). Empty spans and empty bands are dropped.
void TRegionBuilder::AddBand(int top, int bottom, const std::vector<std::pair<int, int>>& spans) {
  if (top >= bottom)
    return;
  // Merge spans that touch, so the band stays canonical.
  TSpans merged;
  for (const auto& s : spans) {
    if (s.first >= s.second)
      continue;
    if (!merged.empty() && s.first <= merged.back().second) {
      merged.back().second = std::max(merged.back().second, s.second);
    } else {
      merged.push_back(s);
    }
  }
  if (merged.empty())
    return;
  // fLastBandStart indexes the first rectangle of the most recently added band.
  if (!fRects.empty()) {
    const std::size_t count = fRects.size() - fLastBandStart;
    const TRect& last = fRects[fLastBandStart];
    P1_ASSERT(top >= last.Bottom, "region bands must be added top to bottom");
    // A band that starts exactly at the last band's bottom with identical spans extends that band
    // downward instead of adding rectangles; this is what joins the one-row bands of RoundRect and
    // FromBitmapWithoutKey.
    if (last.Bottom == top && count == merged.size()) {
      bool same = true;
      for (std::size_t i = 0; i < count && same; ++i) {
        same = fRects[fLastBandStart + i].Left == merged[i].first &&
               fRects[fLastBandStart + i].Right == merged[i].second;
      }
      if (same) {
        for (std::size_t i = fLastBandStart; i < fRects.size(); ++i)
          fRects[i].Bottom = bottom;
        return;
      }
    }
  }
  fLastBandStart = fRects.size();
  for (const auto& s : merged)
    fRects.push_back({s.first, top, s.second, bottom});
}

// Moves the rectangles into a new region and resets the builder, so the same builder can build
// another region.
TRegion TRegionBuilder::Finish() {
  TRegion r;
  r.fRects = std::move(fRects);
  r.UpdateBounds();
  fRects.clear();
  fLastBandStart = 0;
  return r;
}
