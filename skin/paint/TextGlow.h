// The blurred glow or shadow behind a label's text.
//
// The text is first drawn in white on black into a 32-bit effect image. A byte grid one pixel
// larger on every side than that image carries the glow's weight: each blur pass sets the grid
// under every lit text pixel to 255 and then replaces every interior value, row by row from the
// top and left to right, by (up + down + left + right) div 4, in place, so the up and left
// neighbours are already this pass's values and the frame stays 0. The weights then mix the
// effect colour into the effect image.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/TBitmap.h"
#include "platform/Types.h"

// Grows `grid` to at least (width + 2) x (height + 2) bytes of the text image (to twice that when
// it must grow), zero-fills that part and runs `passes` blur passes. A text pixel is lit when
// its first byte (blue) is not 0. The grid is row-major with a stride of width + 2; the weight
// of image pixel (x, y) is grid[(y + 1) * (width + 2) + x + 1].
void BlurTextGrid(const TBitmap& text, int passes, std::vector<std::uint8_t>& grid);

// Mixes the effect colour into a 32-bit image by the grid's weights m. Over a background (the
// image holds what lies under the label): D = (D * (255 - m) + effect * m) div 256. Opaque:
// D = (effect * m + (255 - m) * ground) div 256 with the label's colour as ground. Per channel;
// the fourth byte is left alone.
void ComposeGlow(TBitmap& image, const std::vector<std::uint8_t>& grid, TColor effect,
                 bool overBackground, TColor ground);
