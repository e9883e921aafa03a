// The layout of a skinned scroll bar: where its arrow buttons, track and thumb lie for a
// SCROLLINFO, which part a point is on, and which position a dragged thumb stands for. Pure
// geometry over the standard SCROLLINFO semantics: the range is nMin..nMax, a page of nPage
// items, and positions from nMin to nMax - max(nPage - 1, 0).
#pragma once

#include "platform/WindowDefs.h"

namespace scrollgeometry {

// The parts of a bar, as the pressed and hovered state names them.
enum TPart { spNone, spLineUp, spPageUp, spThumb, spPageDown, spLineDown };

struct TBarLayout {
  TRect bar;
  TRect up, down;  // the arrow buttons (left/top and right/bottom)
  TRect track;     // between the arrows
  TRect thumb;     // empty when the bar cannot scroll
};

// The smallest thumb, along the bar, in pixels.
constexpr int kMinThumb = 8;

// The largest position: the last page ends at nMax.
int MaxPos(const SCROLLINFO& si);
// The bar can scroll: a range, a page shorter than it.
bool CanScroll(const SCROLLINFO& si);
// The layout of a bar rectangle; buttonLength is the wanted arrow length (shrunk to half the
// bar when the bar is short).
TBarLayout Layout(const TRect& bar, bool vertical, int buttonLength, const SCROLLINFO& si);
// The part under a point (bar coordinates as the layout's).
TPart PartAt(const TBarLayout& layout, bool vertical, TPoint p);
// The position a thumb whose leading edge lies at `thumbStart` (pixels along the bar, same
// coordinates as the layout) stands for: the first position drawn there or further on, clamped.
int PositionForThumb(const TBarLayout& layout, bool vertical, int thumbStart, const SCROLLINFO& si);

}  // namespace scrollgeometry
