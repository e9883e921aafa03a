// The gradient painter. Gradients come parsed from the gradient data string (skin/store):
// entries of first colour, second colour, extent in percent of the rectangle along the
// gradient's direction, and kind (only the first entry's counts: 0 vertical bands, 1 horizontal
// bands, 2 four-corner triangles).
#pragma once

#include "framework/TBitmap.h"
#include "platform/Types.h"
#include "skin/store/GradientData.h"

// Paints the gradient into r (clipped to the bitmap) of a 24-bit bitmap. An empty array, or a
// kind other than 0, 1 or 2, paints nothing.
void PaintGradient(TBitmap& bmp, TRect r, const TskGradArray& grad);
