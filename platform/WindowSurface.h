// Paint bookkeeping of one window, and the surface of a top-level window: every top-level
// window (frame and client, with its child windows) is drawn into its own 32 bpp surface that
// the presenter composes onto the screen.
#pragma once

#include <memory>
#include <optional>

#include "platform/Dib.h"
#include "platform/Region.h"

struct TWindowPaintState {
  TRegion update;                 // client coordinates; pending WM_PAINT
  bool internalPaint = false;     // WM_PAINT due without an update region
  bool eraseDue = false;          // the next BeginPaint sends WM_ERASEBKGND
  bool frameDue = false;          // WM_NCPAINT due
  std::optional<TRegion> shape;   // SetWindowRgn: window coordinates; none = the whole rectangle
  std::unique_ptr<TDib> surface;  // top-level windows only; window-sized, 32 bpp, top-down
  // Layered windows: UpdateLayeredWindow content (premultiplied alpha in the surface) and the
  // constant alpha applied on top when composing.
  bool layeredContent = false;
  bool perPixelAlpha = false;
  BYTE constantAlpha = 255;
  // The caption button drawn pressed (a hit code), 0 for none.
  LRESULT pressedButton = 0;
};
