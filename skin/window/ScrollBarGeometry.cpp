/*
 * Scroll-bar geometry. Layout splits the bar into arrows, track and thumb. PartAt hit-tests
 * against that layout. PositionForThumb maps a dragged thumb back to a position that Layout would
 * draw at that same place.
 */
#include "skin/window/ScrollBarGeometry.h"

#include <algorithm>

namespace scrollgeometry {

namespace {

int Range(const SCROLLINFO& si) {
  return si.nMax - si.nMin + 1;
}

int Along(const TRect& r, bool vertical) {
  return vertical ? r.Height() : r.Width();
}

}  // namespace

int MaxPos(const SCROLLINFO& si) {
  // Example: nMin 0, nMax 99, nPage 10 gives 90. The result never drops below nMin.
  return std::max(si.nMin, si.nMax - std::max(static_cast<int>(si.nPage) - 1, 0));
}

bool CanScroll(const SCROLLINFO& si) {
  const int range = Range(si);
  // A page of 0 means no page; otherwise the page must be shorter than the range.
  return si.nMax > si.nMin && (si.nPage == 0 || static_cast<int>(si.nPage) < range);
}

TBarLayout Layout(const TRect& r, bool vertical, int buttonLength, const SCROLLINFO& si) {
  TBarLayout l;
  l.bar = r;
  const int length = Along(r, vertical);
  // Each arrow gets at most half the bar, so the track never has a negative length. A 20 px bar
  // with 16 px buttons gets two 10 px arrows and an empty track.
  const int arrow = std::clamp(buttonLength, 0, length / 2);
  if (vertical) {
    l.up = {r.Left, r.Top, r.Right, r.Top + arrow};
    l.down = {r.Left, r.Bottom - arrow, r.Right, r.Bottom};
    l.track = {r.Left, l.up.Bottom, r.Right, l.down.Top};
  } else {
    l.up = {r.Left, r.Top, r.Left + arrow, r.Bottom};
    l.down = {r.Right - arrow, r.Top, r.Right, r.Bottom};
    l.track = {l.up.Right, r.Top, l.down.Left, r.Bottom};
  }
  const int trackLength = Along(l.track, vertical);
  // The thumb stays empty when the bar cannot scroll or the track is shorter than kMinThumb;
  // PartAt and PositionForThumb both depend on that.
  if (!CanScroll(si) || trackLength < kMinThumb)
    return l;
  const int thickness = vertical ? r.Width() : r.Height();
  // The thumb is proportional to the page: a 100 px track, a page of 10 and a range of 100 give 10
  // px. Without a page the thumb is as long as the bar is thick, and never shorter than kMinThumb.
  int thumb = si.nPage != 0
                  ? std::max(kMinThumb, static_cast<int>(static_cast<long long>(trackLength) *
                                                         si.nPage / Range(si)))
                  : std::max(kMinThumb, thickness);
  thumb = std::min(thumb, trackLength);
  const int span = MaxPos(si) - si.nMin;
  const int pos = std::clamp(si.nPos, si.nMin, MaxPos(si)) - si.nMin;
  // Example: a 100 px track, a 10 px thumb, position 45 and a span of 90 give an offset of 90 × 45
  // / 90 = 45.
  const int offset =
      span > 0 ? static_cast<int>(static_cast<long long>(trackLength - thumb) * pos / span) : 0;
  if (vertical)
    l.thumb = {r.Left, l.track.Top + offset, r.Right, l.track.Top + offset + thumb};
  else
    l.thumb = {l.track.Left + offset, r.Top, l.track.Left + offset + thumb, r.Bottom};
  return l;
}

TPart PartAt(const TBarLayout& l, bool vertical, TPoint p) {
  if (l.up.Contains(p))
    return spLineUp;
  if (l.down.Contains(p))
    return spLineDown;
  if (l.thumb.Contains(p))
    return spThumb;
  if (!l.track.Contains(p) || l.thumb.IsEmpty())
    return spNone;
  const bool before = vertical ? p.Y < l.thumb.Top : p.X < l.thumb.Left;
  return before ? spPageUp : spPageDown;
}

int PositionForThumb(const TBarLayout& l, bool vertical, int thumbStart, const SCROLLINFO& si) {
  if (l.thumb.IsEmpty())
    return si.nPos;
  const int trackStart = vertical ? l.track.Top : l.track.Left;
  const int room = Along(l.track, vertical) - Along(l.thumb, vertical);
  const int span = MaxPos(si) - si.nMin;
  if (room <= 0 || span <= 0)
    return si.nMin;
  const int offset = std::clamp(thumbStart - trackStart, 0, room);
  // The smallest position that the layout draws at this offset or further on, so that every
  // drawn position reads back as itself.
  const long long scaled = static_cast<long long>(offset) * span;
  // This rounds up. With room 60 and span 90, offset 1 gives ceil(90/60) = 2, and Layout draws
  // position 2 at 60 × 2 / 90 = 1.
  return si.nMin + static_cast<int>((scaled + room - 1) / room);
}

}  // namespace scrollgeometry
