#include "tests/app/XClick.h"

// X headers last: they define macros (None, Bool, Status) that our headers must not see.
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

void XClick(TPoint screen) {
  Display* x = gdk_x11_display_get_xdisplay(gdk_display_get_default());
  XTestFakeMotionEvent(x, -1, screen.X, screen.Y, 0);
  XTestFakeButtonEvent(x, 1, True, 0);
  XTestFakeButtonEvent(x, 1, False, 0);
  XFlush(x);
}
