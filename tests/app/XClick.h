// A mouse click through the X server's test extension, at a point of the X screen. Kept apart
// from the framework's headers, which the X headers' macros and names collide with.
#pragma once

#include "platform/Types.h"

void XClick(TPoint screen);
