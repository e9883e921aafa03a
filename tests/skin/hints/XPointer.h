// Moves the X server's real pointer, as a person's mouse would. Kept apart from the framework's
// headers, which the X headers' macros collide with.
#pragma once

#include "platform/Types.h"

void XMovePointer(TPoint screen);
// Whether a compositing manager owns the first screen of $DISPLAY (before GTK opens it).
bool XCompositorRunning();
