// The layout of a skinned bar over SCROLLINFO: thumb size and place, the parts under points,
// and the positions a dragged thumb stands for.
#include <gtest/gtest.h>

#include "skin/window/ScrollBarGeometry.h"

namespace {

using namespace scrollgeometry;

SCROLLINFO Info(int min, int max, unsigned page, int pos) {
  SCROLLINFO si;
  si.nMin = min;
  si.nMax = max;
  si.nPage = page;
  si.nPos = pos;
  return si;
}

// A vertical bar 16 wide and 216 long: arrows of 16, a track of 184 from y = 16.
const TRect kBar{0, 0, 16, 216};

TEST(ScrollBarGeometryTest, ThumbFollowsPageAndPosition) {
  struct TCase {
    const char* name;
    SCROLLINFO si;
    int top, length;  // expected thumb; length 0: no thumb
  };
  const TCase cases[] = {
      {"first page of four", Info(0, 99, 25, 0), 16, 46},
      {"last page of four", Info(0, 99, 25, 75), 16 + 138, 46},
      {"middle", Info(0, 99, 25, 37), 16 + 68, 46},
      {"position past the end is clamped", Info(0, 99, 25, 500), 16 + 138, 46},
      {"tiny page keeps the minimum thumb", Info(0, 9999, 1, 0), 16, kMinThumb},
      {"no page: a square thumb", Info(0, 10, 0, 5), 16 + 84, 16},
      {"offset range", Info(100, 199, 50, 150), 16 + 92, 92},
      {"page covers the range", Info(0, 9, 10, 0), 0, 0},
      {"empty range", Info(5, 5, 0, 5), 0, 0},
  };
  for (const TCase& c : cases) {
    const TBarLayout l = Layout(kBar, true, 16, c.si);
    if (c.length == 0) {
      EXPECT_TRUE(l.thumb.IsEmpty()) << c.name;
      EXPECT_FALSE(CanScroll(c.si)) << c.name;
      continue;
    }
    EXPECT_EQ(l.thumb.Top, c.top) << c.name;
    EXPECT_EQ(l.thumb.Height(), c.length) << c.name;
    EXPECT_EQ(l.thumb.Width(), 16) << c.name;
  }
}

TEST(ScrollBarGeometryTest, PartsUnderPointsAndShortBars) {
  const TBarLayout l = Layout(kBar, true, 16, Info(0, 99, 25, 37));
  EXPECT_EQ(PartAt(l, true, {8, 3}), spLineUp);
  EXPECT_EQ(PartAt(l, true, {8, 20}), spPageUp);
  EXPECT_EQ(PartAt(l, true, {8, 100}), spThumb);
  EXPECT_EQ(PartAt(l, true, {8, 190}), spPageDown);
  EXPECT_EQ(PartAt(l, true, {8, 213}), spLineDown);
  EXPECT_EQ(PartAt(l, true, {20, 100}), spNone);
  // A bar shorter than two arrows splits between them and has no thumb.
  const TBarLayout small = Layout({0, 0, 40, 16}, false, 30, Info(0, 99, 10, 0));
  EXPECT_EQ(small.up, (TRect{0, 0, 20, 16}));
  EXPECT_EQ(small.down, (TRect{20, 0, 40, 16}));
  EXPECT_TRUE(small.thumb.IsEmpty());
  EXPECT_EQ(PartAt(small, false, {30, 8}), spLineDown);
}

TEST(ScrollBarGeometryTest, DraggedThumbMapsBackToEveryPosition) {
  for (unsigned page : {1u, 7u, 25u}) {
    const SCROLLINFO base = Info(0, 99, page, 0);
    for (int pos = 0; pos <= MaxPos(base); ++pos) {
      SCROLLINFO si = base;
      si.nPos = pos;
      const TBarLayout l = Layout(kBar, true, 16, si);
      // Where the layout draws a position, the drag reads the same position back (the track
      // has a pixel per position here).
      const int room = l.track.Height() - l.thumb.Height();
      ASSERT_GE(room, MaxPos(base));
      EXPECT_EQ(PositionForThumb(l, true, l.thumb.Top, si), pos) << page << " " << pos;
    }
    const TBarLayout l = Layout(kBar, true, 16, base);
    EXPECT_EQ(PositionForThumb(l, true, -50, base), 0);
    EXPECT_EQ(PositionForThumb(l, true, 1000, base), MaxPos(base));
  }
}

}  // namespace
