// Push buttons painted from the skin (section BUTTON): the face in the button's state over the
// parent's image, the caption centred in the section's colours, focus dots, and a disabled
// button faded into its parent. The button's own behaviour (press, click, keyboard) is kept:
// the wrapper only takes its painting.
#pragma once

#include <string>

#include "skin/window/TvkMainWnd.h"

class TvkBtnWnd : public TvkMainWnd {
 public:
  using TvkMainWnd::TvkMainWnd;

  // 2 pressed; 0 disabled; 1 focused, hot or a default push button; else 0.
  int State() const;
  bool Hot() const { return fHot; }

  void WndProc(TMessage& message) override;

 protected:
  bool SkinCommand(TMessage& message) override;
  // Composes the button's image in its state.
  virtual void Compose(int state);
  void PaintTo(HDC dc);
  void Repaint();
  // Runs the default with redrawing switched off, then repaints once.
  void QuietDefault(TMessage& message);

 private:
  bool fHot = false;
};

// Buttons with a glyph: painted as push buttons.
class TvkBitBtnWnd : public TvkBtnWnd {
 public:
  using TvkBtnWnd::TvkBtnWnd;
};
