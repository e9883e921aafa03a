// A presenter shows the window manager's top-level surfaces and feeds input back. The window
// manager owns exactly one; the headless screen is the default.
#pragma once

#include <chrono>
#include <optional>

#include "platform/WindowDefs.h"

class TDib;

class TPresenter {
 public:
  using TClock = std::chrono::steady_clock;

  virtual ~TPresenter() = default;

  // The whole screen and the part of it that windows may use (without task bars).
  virtual TRect ScreenRect() const = 0;
  virtual TRect WorkArea() const = 0;
  // Whether layered windows can be shown with their alpha (a real screen needs a compositor).
  // Without it the layer reports layered windows as unavailable.
  virtual bool LayeredWindowsAvailable() const { return true; }

  // A top-level window was shown, hidden, moved, resized, restacked or destroyed; its state is
  // read back from the window manager when the presenter needs it.
  virtual void TopLevelChanged(HWND topLevel) = 0;
  // Pixels of a top-level surface changed, in window coordinates.
  virtual void SurfaceDamaged(HWND topLevel, const TRect& windowRect) = 0;

  // Waits until Wake() or the deadline (none: until woken). The place where a real presenter
  // also runs its own event loop and turns its events into queued input.
  virtual void Wait(std::optional<TClock::time_point> deadline) = 0;
  // Ends a Wait early; any thread may call it.
  virtual void Wake() = 0;
  // Runs the presenter's own pending events without blocking (input turns into queued input,
  // damaged windows are redrawn). Called when a peek finds nothing, so that a loop that only
  // peeks, such as the pump of a waiting network request, keeps the screen and input alive.
  virtual void Poll() {}

  // Copies what the screen shows into a 32 bpp top-down bitmap of the screen's size. Answers
  // screen captures (the DC of the desktop) as well as tests.
  virtual TDib Capture() = 0;
  // The screen's own pixels, composed up to date: the target of screen DCs. Writes through it
  // stay on the screen until windows over that area change. The address is stable.
  virtual TDib* ScreenBuffer() = 0;
};
