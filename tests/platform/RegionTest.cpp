/*
 * Checks TRegion against a brute-force model in which a region is a std::set of (y, x) pixels:
 * PixelsOf expands rectangle lists into such sets, and Reference applies the four operations pixel
 * by pixel. After each build or combine, ExpectCanonical checks the banded rectangle layout. That
 * layout is what lets equal pixel sets compare equal, and the equality tests depend on it. Further
 * tests cover point and rectangle queries, bounds, ellipse and rounded-rectangle shapes,
 * key-colour bitmap regions, and the handle API, including stale, deleted and foreign handles.
 */
#include "platform/Region.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

#include "platform/Gdi.h"

namespace {

using TPixels = std::set<std::pair<int, int>>;  // (y, x)

// Rectangles are half-open on the right and bottom, so {2,3,4,5} adds (3,2), (3,3), (4,2) and
// (4,3). Empty or inverted rectangles add nothing because their loops never run. Overlapping
// pixels collapse in the set.
TPixels PixelsOf(const std::vector<TRect>& rects) {
  TPixels out;
  for (const TRect& r : rects) {
    for (int y = r.Top; y < r.Bottom; ++y) {
      for (int x = r.Left; x < r.Right; ++x)
        out.insert({y, x});
    }
  }
  return out;
}

// Only the union of both inputs is visited: a pixel in neither set is dropped by And, Or, Xor and
// Diff alike.
TPixels Reference(const TPixels& a, const TPixels& b, TRegion::TOp op) {
  TPixels out;
  auto in = [](const TPixels& s, const std::pair<int, int>& p) { return s.count(p) != 0; };
  TPixels all = a;
  all.insert(b.begin(), b.end());
  for (const auto& p : all) {
    const bool ia = in(a, p), ib = in(b, p);
    bool keep = false;
    switch (op) {
      case TRegion::TOp::And:
        keep = ia && ib;
        break;
      case TRegion::TOp::Or:
        keep = ia || ib;
        break;
      case TRegion::TOp::Xor:
        keep = ia != ib;
        break;
      case TRegion::TOp::Diff:
        keep = ia && !ib;
        break;
    }
    if (keep)
      out.insert(p);
  }
  return out;
}

// The banding invariants that make the representation canonical.
void ExpectCanonical(const TRegion& r, const std::string& what) {
  const auto& rects = r.Rects();
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const TRect& a = rects[i];
    ASSERT_FALSE(a.IsEmpty()) << what;
    // Each rectangle is checked only against its predecessor. Within a band, spans must share top
    // and bottom and leave at least one free column, so spans where Right equals the next Left
    // fail and must have been joined. Across bands, a later band must start at or below the
    // earlier one's bottom.
    if (i == 0)
      continue;
    const TRect& p = rects[i - 1];
    if (p.Top == a.Top) {
      ASSERT_EQ(p.Bottom, a.Bottom) << what << ": a band shares top and bottom";
      ASSERT_LT(p.Right, a.Left) << what << ": spans of a band neither overlap nor touch";
    } else {
      ASSERT_GE(a.Top, p.Bottom) << what << ": bands do not overlap";
    }
  }
  // Vertically touching bands must differ, or they would have been merged.
  std::size_t start = 0;
  // Each band is a half-open index range [start, end) of rectangles sharing one Top. The loop runs
  // to i == size so that the last band is closed too.
  std::vector<std::pair<std::size_t, std::size_t>> bands;
  for (std::size_t i = 1; i <= rects.size(); ++i) {
    if (i == rects.size() || rects[i].Top != rects[start].Top) {
      bands.emplace_back(start, i);
      start = i;
    }
  }
  for (std::size_t k = 1; k < bands.size(); ++k) {
    const auto [a0, a1] = bands[k - 1];
    const auto [b0, b1] = bands[k];
    // Only bands that touch vertically and have the same span count could be merge candidates; all
    // others are skipped.
    if (rects[a0].Bottom != rects[b0].Top || a1 - a0 != b1 - b0)
      continue;
    bool same = true;
    for (std::size_t j = 0; j < a1 - a0; ++j) {
      same = same && rects[a0 + j].Left == rects[b0 + j].Left &&
             rects[a0 + j].Right == rects[b0 + j].Right;
    }
    ASSERT_FALSE(same) << what << ": equal touching bands are merged";
  }
}

// Each axis is sorted, so every rectangle is normalised. Equal draws, about one in 25 per axis,
// give empty rectangles. The range reaches below zero so negative coordinates are covered.
std::vector<TRect> RandomRects(std::mt19937& rng, int count) {
  std::uniform_int_distribution<int> coord(-4, 20);
  std::vector<TRect> out;
  for (int i = 0; i < count; ++i) {
    int l = coord(rng), t = coord(rng), r = coord(rng), b = coord(rng);
    out.push_back({std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)});
  }
  return out;
}

TEST(TRegionTest, OperationsMatchPixelSetReference) {
  std::mt19937 rng(1234);
  const TRegion::TOp ops[] = {TRegion::TOp::And, TRegion::TOp::Or, TRegion::TOp::Xor,
                              TRegion::TOp::Diff};
  // The modulo spreads the input sizes over 1 to 5 and 1 to 4 rectangles.
  for (int round = 0; round < 300; ++round) {
    const auto ra = RandomRects(rng, 1 + round % 5), rb = RandomRects(rng, 1 + round % 4);
    const TRegion a = TRegion::FromRects(ra), b = TRegion::FromRects(rb);
    ExpectCanonical(a, "source");
    // Confirms FromRects keeps the pixels before any operation result is trusted.
    ASSERT_EQ(PixelsOf(a.Rects()), PixelsOf(ra)) << "round " << round;
    for (TRegion::TOp op : ops) {
      const TRegion c = TRegion::Combine(a, b, op);
      const std::string what =
          "round " + std::to_string(round) + " op " + std::to_string(static_cast<int>(op));
      ExpectCanonical(c, what);
      ASSERT_EQ(PixelsOf(c.Rects()), Reference(PixelsOf(ra), PixelsOf(rb), op)) << what;
    }
  }
}

// Many rectangles at once (the windows of a crowded form): overlapping, touching, nested,
// repeated and empty ones, joined in one sweep.
TEST(TRegionTest, ManyRectanglesJoinToExactlyTheirPixels) {
  std::mt19937 rng(77);
  for (int round = 0; round < 40; ++round) {
    // The lists grow from 20 to 215 random rectangles, followed by three crafted ones.
    std::vector<TRect> rects = RandomRects(rng, 20 + round * 5);
    rects.push_back(rects.front());  // repeated
    rects.push_back({5, 5, 5, 9});   // empty
    // Starts at rects[1]'s right edge with the same rows, so it touches that rectangle side by
    // side.
    rects.push_back(
        {rects[1].Right, rects[1].Top, rects[1].Right + 3, rects[1].Bottom});  // touching
    const TRegion joined = TRegion::FromRects(rects);
    ExpectCanonical(joined, "round " + std::to_string(round));
    ASSERT_EQ(PixelsOf(joined.Rects()), PixelsOf(rects)) << "round " << round;
    // Builds the same region one rectangle at a time from an empty one. Because both results are
    // canonical, operator== shows that the one-sweep path and the incremental path agree.
    TRegion folded;
    for (const TRect& r : rects)
      folded = folded.Union(TRegion(r));
    ASSERT_EQ(joined, folded) << "round " << round;
  }
  EXPECT_TRUE(TRegion::FromRects({}).IsEmpty());
  // Both rectangles have zero width or zero height.
  EXPECT_TRUE(TRegion::FromRects({{3, 3, 3, 10}, {4, 8, 9, 8}}).IsEmpty());
}

TEST(TRegionTest, EqualPixelSetsGiveEqualRegions) {
  // The same L shape built in three different ways.
  const TRegion a = TRegion::FromRects({{0, 0, 10, 5}, {0, 5, 4, 10}});
  const TRegion b = TRegion::FromRects({{0, 0, 4, 10}, {4, 0, 10, 5}});
  // A 10x10 square minus its lower right 6x5 block leaves the same L as a and b.
  const TRegion c = TRegion(TRect{0, 0, 10, 10}).Subtract(TRegion(TRect{4, 5, 10, 10}));
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, c);
  // Equality compares the shape, not only the bounds.
  EXPECT_FALSE(a == TRegion(TRect{0, 0, 10, 10}));
}

TEST(TRegionTest, QueriesAgreeWithPixels) {
  std::mt19937 rng(99);
  for (int round = 0; round < 50; ++round) {
    const auto rects = RandomRects(rng, 4);
    const TRegion r = TRegion::FromRects(rects);
    const TPixels pixels = PixelsOf(rects);
    // Scans one pixel beyond the -4..20 coordinate range on each side.
    for (int y = -5; y < 22; ++y) {
      for (int x = -5; x < 22; ++x) {
        ASSERT_EQ(r.Contains({x, y}), pixels.count({y, x}) != 0) << x << "," << y;
      }
    }
    // The probe is 3x2 with its corner in -2..17, so it can straddle region edges.
    const int px = static_cast<int>(rng() % 20) - 2, py = static_cast<int>(rng() % 20) - 2;
    const TRect p{px, py, px + 3, py + 2};
    bool any = false;
    for (int y = p.Top; y < p.Bottom; ++y) {
      for (int x = p.Left; x < p.Right; ++x)
        any = any || pixels.count({y, x});
    }
    EXPECT_EQ(r.Intersects(p), any);
    if (!pixels.empty()) {
      // Right and bottom are exclusive, hence the +1 on the largest x and y.
      int l = INT32_MAX, t = INT32_MAX, rr = INT32_MIN, b = INT32_MIN;
      for (auto [y, x] : pixels) {
        l = std::min(l, x), t = std::min(t, y), rr = std::max(rr, x + 1), b = std::max(b, y + 1);
      }
      EXPECT_EQ(r.Bounds(), (TRect{l, t, rr, b}));
    }
  }
}

TEST(TRegionTest, EllipseHoldsExactlyThePixelCentresInside) {
  const TRect boxes[] = {
      {0, 0, 10, 10}, {3, 2, 20, 9}, {0, 0, 1, 1}, {0, 0, 2, 7}, {-5, -3, 8, 12}};
  for (const TRect& box : boxes) {
    const TRegion e = TRegion::Ellipse(box);
    // A pixel belongs iff its centre lies in the inscribed ellipse; the 1e-9 admits centres
    // exactly on the curve. For box {0,0,1,1}: cx = cy = 0.5 and a = b = 0.5, so only pixel (0,0),
    // with dx = dy = 0, is inside. The scan includes a one-pixel ring around the box to catch
    // leaks.
    const double cx = (box.Left + box.Right) / 2.0, cy = (box.Top + box.Bottom) / 2.0;
    const double a = box.Width() / 2.0, b = box.Height() / 2.0;
    for (int y = box.Top - 1; y <= box.Bottom; ++y) {
      for (int x = box.Left - 1; x <= box.Right; ++x) {
        const double dx = (x + 0.5 - cx) / a, dy = (y + 0.5 - cy) / b;
        const bool inside = dx * dx + dy * dy <= 1.0 + 1e-9;
        EXPECT_EQ(e.Contains({x, y}), inside)
            << "box " << box.Left << "," << box.Top << " pixel " << x << "," << y;
      }
    }
  }
}

TEST(TRegionTest, RoundRectKeepsStraightEdgesAndRoundsCorners) {
  const TRegion r = TRegion::RoundRect({0, 0, 40, 20}, 10, 8);
  EXPECT_FALSE(r.Contains({0, 0}));
  EXPECT_FALSE(r.Contains({39, 19}));
  EXPECT_TRUE(r.Contains({20, 0}));  // top edge between the corners
  EXPECT_TRUE(r.Contains({0, 10}));  // left edge between the corners
  EXPECT_TRUE(r.Contains({39, 10}));
  EXPECT_EQ(r.Bounds(), (TRect{0, 0, 40, 20}));
  // Symmetric under both mirrors.
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 40; ++x) {
      // The right edge is exclusive at 40, so the mirror of column x is 39 - x.
      ASSERT_EQ(r.Contains({x, y}), r.Contains({39 - x, y}));
      ASSERT_EQ(r.Contains({x, y}), r.Contains({x, 19 - y}));
    }
  }
  // Corners of zero size give the plain rectangle.
  EXPECT_EQ(TRegion::RoundRect({0, 0, 5, 5}, 0, 0), TRegion(TRect{0, 0, 5, 5}));
}

TEST(TRegionTest, BitmapKeyRegionIsTheRectangleMinusKeyRuns) {
  for (int bpp : {24, 32}) {
    TDib dib(6, 3, bpp, false);
    const TColor key = clFuchsia;
    const char* rows[] = {"K..KK.", "......", "KKKKKK"};
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 6; ++x) {
        // Channels are written blue, green, red from byte 0, matching the order read back by
        // FromBitmapWithoutKey.
        std::uint8_t* p = dib.Row(y) + x * dib.BytesPerPixel();
        const TColor c = rows[y][x] == 'K' ? key : RGB(10, 20, 30);
        p[0] = GetBValue(c), p[1] = GetGValue(c), p[2] = GetRValue(c);
        if (bpp == 32)
          p[3] = 0x7F;  // alpha never matters
      }
    }
    // The offsets place bitmap pixel (0,0) at (10,20). Key runs are row 0 at x 0 and x 3..4, and
    // all of row 2, which is exactly the expected subtraction.
    const TRegion r = TRegion::FromBitmapWithoutKey(dib, key, 10, 20);
    const TRegion expected =
        TRegion(TRect{10, 20, 16, 23})
            .Subtract(TRegion::FromRects({{10, 20, 11, 21}, {13, 20, 15, 21}, {10, 22, 16, 23}}));
    EXPECT_EQ(r, expected) << bpp;
  }
}

// a and b overlap in a 5x5 square, so And gives 25 and Or gives 100 + 100 - 25 = 175. Xor gives
// 175 - 25 = 150, Diff gives 75, and Copy reproduces a alone (100). Only one-rectangle results
// report SIMPLEREGION.
TEST(TRegionHandleTest, CombineModesReportKinds) {
  HRGN a = CreateRectRgn(0, 0, 10, 10);
  HRGN b = CreateRectRgn(5, 5, 15, 15);
  HRGN d = CreateRectRgn(0, 0, 0, 0);
  struct TCase {
    int mode;
    int kind;
    int area;
  } cases[] = {{RGN_AND, SIMPLEREGION, 25},
               {RGN_OR, COMPLEXREGION, 175},
               {RGN_XOR, COMPLEXREGION, 150},
               {RGN_DIFF, COMPLEXREGION, 75},
               {RGN_COPY, SIMPLEREGION, 100}};
  for (const TCase& c : cases) {
    EXPECT_EQ(CombineRgn(d, a, b, c.mode), c.kind) << c.mode;
    int area = 0;
    for (const TRect& r : GetRegionData(d)->Rects())
      area += r.Width() * r.Height();
    EXPECT_EQ(area, c.area) << c.mode;
  }
  // A region minus itself is empty.
  EXPECT_EQ(CombineRgn(d, a, a, RGN_DIFF), NULLREGION);
  // 99 is not a combine mode.
  EXPECT_EQ(CombineRgn(d, a, b, 99), RGN_ERROR);
  // The destination may be one of the sources.
  EXPECT_EQ(CombineRgn(a, a, b, RGN_DIFF), COMPLEXREGION);
  EXPECT_FALSE(PtInRegion(a, 7, 7));
  EXPECT_TRUE(PtInRegion(a, 2, 7));
  TRect box;
  EXPECT_EQ(GetRgnBox(a, &box), COMPLEXREGION);
  EXPECT_EQ(box, (TRect{0, 0, 10, 10}));
  EXPECT_EQ(OffsetRgn(a, 100, 0), COMPLEXREGION);
  EXPECT_TRUE(PtInRegion(a, 102, 7));
  const TRect probe{100, 0, 101, 1};
  EXPECT_TRUE(RectInRegion(a, &probe));
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  // For RGN_COPY, the second source may be null.
  CombineRgn(copy, a, nullptr, RGN_COPY);
  EXPECT_TRUE(EqualRgn(a, copy));
  for (HRGN r : {a, b, d, copy})
    EXPECT_TRUE(DeleteObject(r));
}

// The deleted handle is refused by each call below, even after a new region has been created.
TEST(TRegionHandleTest, StaleAndForeignHandlesAreRefused) {
  HRGN r = CreateRectRgn(0, 0, 4, 4);
  ASSERT_TRUE(DeleteObject(r));
  // A new object may reuse the slot; the old handle must still be refused.
  HRGN fresh = CreateRectRgn(0, 0, 8, 8);
  HRGN out = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(CombineRgn(out, r, fresh, RGN_OR), RGN_ERROR);
  EXPECT_FALSE(PtInRegion(r, 1, 1));
  EXPECT_FALSE(DeleteObject(r));
  TRect box;
  EXPECT_EQ(GetRgnBox(r, &box), RGN_ERROR);
  // A brush handle is no region.
  HBRUSH brush = CreateSolidBrush(0);
  EXPECT_EQ(CombineRgn(out, reinterpret_cast<HRGN>(brush), fresh, RGN_OR), RGN_ERROR);
  // Made-up values are refused too.
  EXPECT_EQ(GetRgnBox(reinterpret_cast<HRGN>(std::uintptr_t{0x7FFFFF9}), &box), RGN_ERROR);
  DeleteObject(brush);
  DeleteObject(fresh);
  DeleteObject(out);
}

}  // namespace
