// What the desktop around our GTK windows offers.
#pragma once

typedef struct _GdkDisplay GdkDisplay;

namespace gtkdesktop {

// Whether a window manager that iconifies windows runs on the display's screen. Without one
// (a bare X server) an iconify request has no effect.
bool WindowManagerIconifies(GdkDisplay* display);

}  // namespace gtkdesktop
