// Snapping a moving window to the edges of the work area.
#pragma once

#include "platform/Types.h"

// P becomes Edge - Offset when |P + Offset - Edge| < buffer; otherwise P stays.
int SnapCoordinate(int p, int edge, int offset, int buffer);

// The snapped top-left of a window of `size` whose new top-left is `pos`: right and bottom
// edges first, then left and top (which win when both edges of an axis are near). `monitor`
// is the top-left of the window's monitor.
TPoint SnapToWorkArea(TPoint pos, TSize size, const TRect& workArea, TPoint monitor, int buffer);
