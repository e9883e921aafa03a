// The fade-in of a form: the complete window image blended over what the screen showed there,
// in steps of 8 ms, through a borderless output window laid over the form. Under a compositor
// (layered windows available) the output window is layered and shows the image with a growing
// opacity; without one the screen is read back and the blend is drawn into the output window.
#pragma once

#include <functional>

#include "framework/Forms.h"
#include "framework/TBitmap.h"

class TskSkinProvider;

// The number of blend steps for a time in milliseconds (time div 8), 0 for 7 ms and less.
int FadeStepCount(int timeMs);
// The form's weight (0..255) at step i (from 0) of `count` steps: it grows from 0 by
// 255 div count per step.
int FadeWeight(int step, int count);

// Runs the fade-in over the form: the output window takes the form's region when the form has a
// provider; with timeMs > 7 the blend runs FadeStepCount steps, then the final image is drawn,
// the output window goes and the form is redrawn. `onStep` (for tests) sees each frame drawn,
// the final one included.
// `underneath`: what the screen showed there before the form was shown (the read-back path starts
// from it instead of reading the screen); `beforeRemove` runs while the output window still
// covers the form, right before it goes.
struct TFadeInOptions {
  const TBitmap* Underneath = nullptr;
  std::function<void()> BeforeRemove;
};
void RunFormFadeIn(TCustomForm& form, TskSkinProvider* provider, int timeMs,
                   const std::function<void(const TBitmap& frame)>& onStep = {},
                   const TFadeInOptions& options = {});

// The output window of a running fade-in, null when none runs.
HWND RunningFadeWindow();

// Sees every frame of every fade-in: the output window, the frame drawn (the blend, or the
// form's image on the layered path) and the form's weight 0..255. Empty: none.
void SetFadeInObserver(std::function<void(HWND output, const TBitmap& frame, int weight)> observer);
