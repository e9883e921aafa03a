// Colour arithmetic on 0x00BBGGRR values. Results are rounded half to even on the exact value of
// each formula and limited to 0..255 per channel. ShiftSaturation and RotateHue, which recolour a
// loaded skin, live with the skin store and are available through this header too.
#pragma once

#include "platform/Types.h"
#include "skin/store/HueSaturation.h"

// Per channel Round(factor * (A - B) + B); the top byte of a is kept. Factor 0.4 gives 40 % of a
// and 60 % of b.
TColor LerpColor(TColor a, TColor b, double factor);
