#include "tests/skin/window/menus/XScreen.h"

// X headers last: they define macros (None, Bool, Status) that our headers must not see.
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

namespace {

Display* X() {
  return gdk_x11_display_get_xdisplay(gdk_display_get_default());
}

}  // namespace

void XPointerTo(TPoint screen) {
  XTestFakeMotionEvent(X(), -1, screen.X, screen.Y, 0);
  XFlush(X());
}

void XButton(int button, bool down) {
  XTestFakeButtonEvent(X(), static_cast<unsigned>(button), down ? True : False, 0);
  XFlush(X());
}

std::vector<std::uint32_t> XPixels(const TRect& r) {
  std::vector<std::uint32_t> out;
  XSync(X(), False);
  XImage* image = XGetImage(X(), DefaultRootWindow(X()), r.Left, r.Top,
                            static_cast<unsigned>(r.Width()), static_cast<unsigned>(r.Height()),
                            AllPlanes, ZPixmap);
  if (!image)
    return out;
  out.reserve(static_cast<std::size_t>(r.Width()) * static_cast<std::size_t>(r.Height()));
  for (int y = 0; y < r.Height(); ++y)
    for (int x = 0; x < r.Width(); ++x)
      out.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
  XDestroyImage(image);
  return out;
}
