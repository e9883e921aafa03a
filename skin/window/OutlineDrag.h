// Moving and sizing a form by dragging an outline (ResizeMode rmBorder): the form stays where it
// is while the mouse drags a rectangle, and jumps to the rectangle when the button is released.
// The outline is four thin borderless windows, so that it shows on every screen (one drawn on
// the desktop does not show under a compositor). One drag at a time, on the GUI thread.
#pragma once

#include "platform/Types.h"
#include "platform/WindowDefs.h"

// The outline after the mouse went from `last` to `mouse`: moved by the difference, or, when
// sizing, with the edges of the sizing hit code (HTLEFT .. HTBOTTOMRIGHT; anything else sizes
// at the bottom-right) at the mouse, never narrower or lower than `minimum`.
TRect DragOutline(const TRect& outline, bool moving, int hitCode, TPoint last, TPoint mouse,
                  TSize minimum);

class TOutlineDrag {
 public:
  bool Dragging() const { return fForm != nullptr; }
  HWND Form() const { return fForm; }
  const TRect& Outline() const { return fOutline; }
  // Starts a drag of the window at a screen point; moving, or sizing at `hitCode`.
  void Start(HWND form, bool moving, int hitCode, TPoint mouse, TSize minimum);
  // The mouse is at a screen point.
  void MoveTo(TPoint mouse);
  // Ends the drag and puts the window where the outline is.
  void Finish();

 private:
  void ShowOutline();
  void HideOutline();
  HWND fForm = nullptr;
  bool fMoving = true;
  int fHitCode = 0;
  TPoint fLast;
  TSize fMinimum;
  TRect fOutline;
  HWND fEdges[4] = {};
};

// The drag in progress (process-wide).
TOutlineDrag& OutlineDrag();
