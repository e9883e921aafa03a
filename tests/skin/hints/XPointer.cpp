#include "tests/skin/hints/XPointer.h"

#include "platform/gtk/GtkHost.h"

// X headers last: they define macros (None, Bool, Status) that our headers must not see.
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

void XMovePointer(TPoint screen) {
  Display* x = gdk_x11_display_get_xdisplay(gdk_display_get_default());
  XTestFakeMotionEvent(x, -1, screen.X, screen.Y, 0);
  XFlush(x);
}

bool XCompositorRunning() {
  Display* x = XOpenDisplay(nullptr);
  if (!x)
    return false;
  const Atom selection = XInternAtom(x, "_NET_WM_CM_S0", False);
  const bool owned = XGetSelectionOwner(x, selection) != 0;
  XCloseDisplay(x);
  return owned;
}
