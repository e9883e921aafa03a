// Looking up a program's top-level window on an X server by its caption, as a test that started
// the program in a process of its own sees it. Includes Xlib: include it after every other
// header (its macros None, Bool and Status clash with ours).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

struct TFoundWindow {
  Window id = 0;
  int x = 0, y = 0, width = 0, height = 0;  // on the screen, in the server's pixels
};

inline std::string XWindowName(Display* display, Window window) {
  XTextProperty property;
  std::string name;
  if (XGetWMName(display, window, &property) && property.value) {
    name.assign(reinterpret_cast<const char*>(property.value), property.nitems);
    XFree(property.value);
  }
  return name;
}

// The viewable top-level window with the caption; none while no such window is shown.
inline std::optional<TFoundWindow> FindShownTopLevel(Display* display, const std::string& caption) {
  Window root = DefaultRootWindow(display), rootReturn = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, root, &rootReturn, &parent, &children, &count))
    return std::nullopt;
  std::optional<TFoundWindow> found;
  for (unsigned i = 0; i < count && !found; ++i) {
    XWindowAttributes a;
    if (XWindowName(display, children[i]) == caption &&
        XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable)
      found = TFoundWindow{children[i], a.x, a.y, a.width, a.height};
  }
  if (children)
    XFree(children);
  return found;
}

// A rectangle of the screen, in the server's pixels.
struct TArea {
  int x, y, width, height;
};

// The pixels of the area as the X server shows them, row by row; empty when it cannot be read.
inline std::vector<unsigned long> CaptureArea(Display* display, const TArea& a) {
  std::vector<unsigned long> pixels;
  XImage* image =
      XGetImage(display, DefaultRootWindow(display), a.x, a.y, static_cast<unsigned>(a.width),
                static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
  if (image == nullptr)
    return pixels;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      pixels.push_back(XGetPixel(image, x, y));
  XDestroyImage(image);
  return pixels;
}
