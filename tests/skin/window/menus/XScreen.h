// The X server as a test sees it: the pointer through the test extension and the screen's
// pixels. Kept apart from our headers, which the X headers' macros collide with.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Types.h"

void XPointerTo(TPoint screen);
// Button 1 is the left, 3 the right button.
void XButton(int button, bool down);
// The colours (0x00RRGGBB) of a rectangle of the X screen, row by row.
std::vector<std::uint32_t> XPixels(const TRect& screen);
