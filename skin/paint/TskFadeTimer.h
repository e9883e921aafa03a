// The cross-fade of a skinned control from its old look to its new one. On a state change the
// control keeps a copy of its composed image, composes the new one into its cache at once, and a
// timer of the framework then draws a short series of blends from old to new into the control's
// window, one every 10 ms. The section decides whether it fades (FADINGENABLED) and in how many
// steps (FADINGITERATIONS); the control decides which mouse events fade (TvkAnimatEvents).
//
// The control keeps the timer in a slot (a TskFadeTimer* it holds); the timer's owner component
// is the control, so it never outlives it. The control answers the commands the timer sends:
// CMD_REBUILD_IMAGE (compose the new image now), CMD_FADE_STEP (a step is about to be drawn; a
// non-zero answer means the control drew it itself) and CMD_STOP_FADING (call StopFade).
//
// Process-wide (user-interface thread only): FadingSwitchedOff turns every fade off;
// FadeRefreshWindow, when set, is sent CMD_SKIN_REFRESH after each drawn step.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/StdCtrls.h"
#include "framework/TBitmap.h"

class TskCommonData;

enum TvkAnimatEvent : unsigned {
  aeMouseEnter = 1,
  aeMouseLeave = 2,
  aeMouseDown = 4,
  aeMouseUp = 8,
  aeGlobalDef = 16,
};
using TvkAnimatEvents = unsigned;

// Whether the event fades for a control with these animated events: it is in the set, or the set
// holds aeGlobalDef and the manager's animated button events hold it.
bool AnimatEventEnabled(TvkAnimatEvents events, TvkAnimatEvent event);

inline bool FadingSwitchedOff = false;
inline HWND FadeRefreshWindow = nullptr;

class TskFadeTimer : public TTimer {
 public:
  // The timer of one control; disabled until StartFade sets a direction.
  explicit TskFadeTimer(TComponent* control);

  // 0: not running; 1 or 2: running. Both draw alike; a following StartFade derives its step
  // count from the level differently for each.
  std::uint8_t Direction = 0;
  TskCommonData* OwnerData = nullptr;
  int Level = 1;  // the next step, from 1
  int Steps = 0;  // the steps of this animation
  std::unique_ptr<TBitmap> StartImage;

  // One tick: ends the animation when it has drawn its last step, else draws the next one.
  void Tick();
  // Draws step Level (the blend of StartImage and the control's new image) and advances.
  void Step();

 private:
  bool ControlGone() const;
};

// The entry of a control on every state change: a fade when the event fades, the section fades,
// fading is not off, no skin change runs, the control has a cache and BGChanged is not set;
// otherwise a plain repaint (after stopping a running fade). Sets BGChanged either way. `halve`
// halves the steps (mouse down and up).
void FadeOrRepaint(TskFadeTimer*& slot, TskCommonData& data, bool halve, std::uint8_t direction,
                   bool eventEnabled);
// Starts (or redirects a running) fade from the control's current cache to its rebuilt image.
void StartFade(TskFadeTimer*& slot, TskCommonData& data, bool halve, std::uint8_t direction);
// Ends a fade: direction none, the timer disabled and freed, the slot emptied.
void StopFade(TskFadeTimer*& slot, TskCommonData& data);

// The weight (0..255) of the old image in step `level` of `steps`:
// max(0, min(255, 255 - level * 256 div steps)).
int FadeAlpha(int level, int steps);
