// A picture of sample windows drawn with the skin's pieces, for judging the design by eye. It
// follows the engine's painting only roughly (nine-slice tiling, alpha halves, key corners,
// gradients); the engine's painters are the reference.
#pragma once

#include <vector>

#include "platform/Dib.h"
#include "tools/skinart/GreenlineSkin.h"

TDib DrawSkinPreview(const std::vector<TSkinFile>& files);
