// The desktop's scale on GTK. GTK lays windows out in logical pixels and shows them at the
// desktop's integer scale factor (per monitor; GDK_SCALE overrides it). Our window system works
// in those logical pixels, which are the classic 96-DPI pixels: the presenter hands GTK each
// surface at its logical size and GTK's drawing context enlarges it; pointer positions arrive in
// logical units. What is left to map is here: positions with fractions, the screen read back in
// device pixels, and the filter that enlarges a surface.
#pragma once

#include <cstdint>

#include "platform/Types.h"

class TDib;

namespace gtkscale {

// The logical pixel under a position that GTK reports in logical units: at a scale of 2 a
// device pixel lies at a half, and a position left of or above the origin is negative.
TPoint LogicalPixel(double x, double y);

// Reduces a screen read in device pixels (rows of RGB or RGBA bytes, `stride` bytes apart) to the
// logical screen `out` (32 bpp, its size the logical size): each logical pixel is the rounded
// mean of its scale x scale block of device pixels. Blocks that the device picture lacks keep
// the pixels `out` had.
void ReduceDevicePixels(const std::uint8_t* pixels, int stride, int channels, int deviceWidth,
                        int deviceHeight, int scale, TDib& out);

}  // namespace gtkscale
