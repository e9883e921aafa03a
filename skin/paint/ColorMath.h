// Colour arithmetic on 0x00BBGGRR values. Results are rounded half to even on the exact value of
// each formula and limited to 0..255 per channel.
#pragma once

#include "platform/Types.h"

// Per channel Round(factor * (A - B) + B); the top byte of a is kept. Factor 0.4 gives 40 % of a
// and 60 % of b.
TColor LerpColor(TColor a, TColor b, double factor);

// Moves each channel X towards (positive amount) or away from (negative) the grey average:
// X + amount * ((R + G + B) / 3 - X) / 100. Amount 0 returns the colour unchanged; 100 gives grey.
TColor ShiftSaturation(TColor color, int amount);

// Rotates the colour's hue in the HSV model by the given degrees (any integer, negative turns the
// other way). A colour without saturation (grey, black) is returned unchanged.
TColor RotateHue(int degrees, TColor color);
