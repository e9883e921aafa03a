/*
 * Snapping arithmetic: SnapCoordinate pulls one coordinate onto an edge, and SnapToWorkArea
 * applies it to the right, bottom, left and top edges in turn.
 */
#include "skin/window/ScreenSnap.h"

#include <cstdlib>

int SnapCoordinate(int p, int edge, int offset, int buffer) {
  // Example: p 990, offset 280, edge 1280, buffer 15: |−10| < 15, so the result is 1000.
  return std::abs(p + offset - edge) < buffer ? edge - offset : p;
}

TPoint SnapToWorkArea(TPoint pos, TSize size, const TRect& workArea, TPoint monitor, int buffer) {
  pos.X = SnapCoordinate(pos.X, workArea.Right, size.cx, buffer);
  pos.Y = SnapCoordinate(pos.Y, workArea.Bottom, size.cy, buffer);
  pos.X = SnapCoordinate(pos.X, workArea.Left, monitor.X, buffer);
  pos.Y = SnapCoordinate(pos.Y, workArea.Top, monitor.Y, buffer);
  return pos;
}
