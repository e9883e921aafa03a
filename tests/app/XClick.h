// The X server seen from a test: a mouse click through its test extension, and what it shows,
// in its own (device) pixels. Kept apart from the framework's headers, which the X headers'
// macros and names collide with.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Types.h"
#include "platform/WindowDefs.h"

void XClick(TPoint screen);
// The X window that shows a top-level window, on the X screen; empty while it is not shown.
TRect XWindowRect(HWND topLevel);
// The grey levels (0 to 255) of a rectangle of the X screen, row by row.
std::vector<std::uint8_t> XGreyLevels(const TRect& screen);
