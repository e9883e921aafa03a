// The exact integer helpers of the colour formulas live with the skin store, whose hue and
// saturation changes use them too.
#pragma once

#include "skin/store/PixelMath.h"
