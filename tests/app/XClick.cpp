/*
 * Drives and reads the X server under the GTK host: a synthetic left click through the XTest
 * extension, the on-screen rectangle of a top-level window, and the grey levels of screen pixels.
 * Each function fetches the Xlib display from GDK's default display on every call.
 */
#include "tests/app/XClick.h"

#include "platform/gtk/GtkHost.h"

// X headers last: they define macros (None, Bool, Status) that our headers must not see.
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

namespace {

Display* X() {
  return gdk_x11_display_get_xdisplay(gdk_display_get_default());
}

}  // namespace

void XClick(TPoint screen) {
  // Screen -1 means the pointer's current screen; the press and release follow with no delay.
  XTestFakeMotionEvent(X(), -1, screen.X, screen.Y, 0);
  XTestFakeButtonEvent(X(), 1, True, 0);
  XTestFakeButtonEvent(X(), 1, False, 0);
  XFlush(X());
}

TRect XWindowRect(HWND topLevel) {
  GtkWidget* container = gtkhost::ContainerOf(topLevel);
  GdkWindow* window =
      container ? gtk_widget_get_window(gtk_widget_get_toplevel(container)) : nullptr;
  if (!window)
    return {};
  const ::Window xid = gdk_x11_window_get_xid(window);
  ::Window root = 0, child = 0;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  XGetGeometry(X(), xid, &root, &x, &y, &width, &height, &border, &depth);
  // XGetGeometry's x and y are relative to the parent, so they are replaced by the origin
  // translated to root coordinates; a 300x200 window at (100,50) gives {100,50,400,250}.
  XTranslateCoordinates(X(), xid, root, 0, 0, &x, &y, &child);
  return {x, y, x + static_cast<int>(width), y + static_cast<int>(height)};
}

std::vector<std::uint8_t> XGreyLevels(const TRect& r) {
  std::vector<std::uint8_t> grey;
  XSync(X(), False);
  XImage* image = XGetImage(X(), DefaultRootWindow(X()), r.Left, r.Top, r.Width(), r.Height(),
                            AllPlanes, ZPixmap);
  if (!image)
    return grey;
  grey.reserve(static_cast<size_t>(r.Width()) * r.Height());
  for (int y = 0; y < r.Height(); ++y)
    for (int x = 0; x < r.Width(); ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      grey.push_back(static_cast<std::uint8_t>(
          (((p >> 16) & 0xFF) * 299 + ((p >> 8) & 0xFF) * 587 + (p & 0xFF) * 114) / 1000));
    }
  XDestroyImage(image);
  return grey;
}
