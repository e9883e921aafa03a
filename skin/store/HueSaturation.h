// The two colour changes of the skin manager's recolouring, on 0x00BBGGRR values. Results are
// rounded half to even on the exact value of each formula and limited to 0..255 per channel.
#pragma once

#include "platform/Types.h"

// Moves each channel X towards (positive amount) or away from (negative) the grey average:
// X + amount * ((R + G + B) / 3 - X) / 100. Amount 0 returns the colour unchanged; 100 gives grey.
TColor ShiftSaturation(TColor color, int amount);

// Rotates the colour's hue in the HSV model by the given degrees (any integer, negative turns the
// other way). A colour without saturation (grey, black) is returned unchanged.
TColor RotateHue(int degrees, TColor color);
