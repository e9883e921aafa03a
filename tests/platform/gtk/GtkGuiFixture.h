// What the tests of the GTK presenter share: our message loop run until a condition holds, a
// window waited for until the window system shows it, the screen read back (ours, through the
// presenter, in logical pixels; the X server's, in device pixels), the X window of a top-level
// window and clicks through the X server's test extension; and a fixture whose top-level windows
// go away after each test. Includes the X headers: include it after every other header (their
// macros None, Bool and Status clash with ours).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Dib.h"
#include "platform/Window.h"
#include "platform/WindowManager.h"
#include "platform/gtk/GtkHost.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

namespace gtktest {

// Runs the message loop until done() or the time is up; returns done().
inline bool Pump(const std::function<bool()>& done, int milliseconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  const std::uintptr_t timer = SetTimer(nullptr, 0, 10, nullptr);
  MSG msg;
  while (!done() && std::chrono::steady_clock::now() < deadline &&
         GetMessage(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  KillTimer(nullptr, timer);
  return done();
}

// Whether the GTK window of a top-level window came to be mapped; then lets it paint.
inline bool WaitShown(HWND top) {
  if (!Pump([&] { return gtkhost::ContainerOf(top) != nullptr; }, 2000))
    return false;
  GtkWidget* container = gtkhost::ContainerOf(top);
  const bool mapped = Pump([&] { return gtk_widget_get_mapped(container); }, 2000);
  Pump([] { return false; }, 200);
  return mapped;
}

// A pixel of our screen, the logical one, read back through the presenter.
inline TColor ScreenPixel(int x, int y) {
  TDib* screen = WindowManager().Presenter().ScreenBuffer();
  const std::uint8_t* p = screen->Row(y) + x * 4;
  return RGB(p[2], p[1], p[0]);
}

inline Display* X() {
  return gdk_x11_display_get_xdisplay(gdk_display_get_default());
}

// A pixel of the X screen, in device pixels.
inline TColor DevicePixel(int x, int y) {
  XSync(X(), False);
  XImage* image = XGetImage(X(), DefaultRootWindow(X()), x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image)
    return 0xFFFFFFFF;
  const unsigned long p = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// A click of the first button at a point of the X screen, in device pixels.
inline void DeviceClick(int x, int y) {
  XTestFakeMotionEvent(X(), -1, x, y, 0);
  XTestFakeButtonEvent(X(), 1, True, 0);
  XTestFakeButtonEvent(X(), 1, False, 0);
  XFlush(X());
}

// The X window of a top-level window's GTK window on the screen, in device pixels; empty while
// it is not shown.
inline TRect DeviceRect(HWND top) {
  GtkWidget* container = gtkhost::ContainerOf(top);
  if (!container)
    return {};
  const ::Window xid =
      gdk_x11_window_get_xid(gtk_widget_get_window(gtk_widget_get_toplevel(container)));
  ::Window root = 0, child = 0;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  XGetGeometry(X(), xid, &root, &x, &y, &width, &height, &border, &depth);
  XTranslateCoordinates(X(), xid, root, 0, 0, &x, &y, &child);
  return {x, y, x + static_cast<int>(width), y + static_cast<int>(height)};
}

// A fixture whose captioned top-level windows, of a window class the test registers, are
// destroyed after each test.
class TWindowsTest : public ::testing::Test {
 protected:
  TWindowsTest(std::string windowClass, std::string caption)
      : fWindowClass(std::move(windowClass)), fCaption(std::move(caption)) {}

  HWND MakeTop(const TRect& r) {
    HWND top = CreateWindowEx(0, fWindowClass.c_str(), fCaption.c_str(),
                              WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, r.Left, r.Top,
                              r.Width(), r.Height(), nullptr, nullptr, nullptr, nullptr);
    fWindows.push_back(top);
    return top;
  }
  void TearDown() override {
    for (HWND h : fWindows)
      DestroyWindow(h);
    Pump([] { return false; }, 100);
  }

  std::vector<HWND> fWindows;

 private:
  std::string fWindowClass, fCaption;
};

}  // namespace gtktest
