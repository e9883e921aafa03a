/*
 * Drives the cross-fade of one control. StartFade copies the cache as the start image, sets the
 * step count, has the control rebuild its cache in the new look, and then enables the timer. On
 * each tick, Step blends the start image with the rebuilt cache at a falling weight. The frame
 * goes to the control, or straight onto its window. Once Level passes Steps, Tick asks the control
 * to stop, and the control frees the timer through StopFade. FadeOrRepaint chooses between a fade
 * and a plain repaint.
 */
#include "skin/paint/TskFadeTimer.h"

#include <algorithm>

#include "framework/Forms.h"
#include "platform/WindowPaint.h"
#include "skin/paint/BitmapBlend.h"
#include "skin/paint/TskCommonData.h"
#include "skin/store/SkinCommand.h"
#include "skin/store/TskSkinManager.h"

namespace {

constexpr unsigned kFadeInterval = 10;  // milliseconds per step
constexpr int kDefaultFadeSteps = 5;

bool Destroying(const TComponent* component) {
  return component != nullptr && (component->ComponentState() & csDestroying) != 0;
}

LRESULT Command(TControl* control, int command, LPARAM lParam = 0) {
  return control->Perform(SM_SKINCMD, SkinCommandWParam(command), lParam);
}

// A missing section falls back to five steps.
int FadeIterations(const TskCommonData& data) {
  const TskGeneralData* section = data.Section();
  return section != nullptr ? section->FadingIterations : kDefaultFadeSteps;
}

bool SectionFades(const TskCommonData& data) {
  const TskGeneralData* section = data.Section();
  return section != nullptr && section->FadingEnabled;
}

}  // namespace

// With aeGlobalDef in the set, an event outside the set still fades when the manager's button
// events hold it. For example, a set holding only aeGlobalDef fades on mouse down if the manager
// animates mouse down.
bool AnimatEventEnabled(TvkAnimatEvents events, TvkAnimatEvent event) {
  if ((events & event) != 0)
    return true;
  // The manager's button events use the same bits as the four mouse events.
  return (events & aeGlobalDef) != 0 && (AnimatedButtonEvents() & event) != 0;
}

// For 5 steps, level 1 gives 255 - 51 = 204 and level 4 gives 255 - 204 = 51. Level 5 gives 255 -
// 256 = -1, which is clamped to 0, so the last frame is the new image alone. Zero steps give 0.
int FadeAlpha(int level, int steps) {
  if (steps == 0)
    return 0;
  return std::max(0, std::min(255, 255 - level * 256 / steps));
}

TskFadeTimer::TskFadeTimer(TComponent* control) : TTimer(control) {
  SetEnabled(false);
  SetInterval(kFadeInterval);
  // The timer stays idle until StartFade sets a direction and enables it; every tick then runs
  // Tick.
  OnTimer = [this](TObject*) { Tick(); };
}

bool TskFadeTimer::ControlGone() const {
  if (OwnerData == nullptr)
    return true;
  TControl* control = OwnerData->OwnerControl();
  return control == nullptr || Destroying(control) ||
         (Application != nullptr && Application->Terminated());
}

void TskFadeTimer::Tick() {
  // Nothing runs while the timer or its owner, the control, is being freed.
  if (Destroying(this) || Destroying(Owner()))
    return;
  // With no control left to answer CMD_STOP_FADING, or while the application terminates, the timer
  // only stops itself.
  if (ControlGone()) {
    Direction = 0;
    SetEnabled(false);
    return;
  }
  // Level past Steps means the frame for level == Steps, the pure new image, has already been
  // drawn.
  if (Level > Steps || Level < 0) {
    // The control answers with StopFade, which frees this timer: nothing may follow.
    Command(OwnerData->OwnerControl(), CMD_STOP_FADING);
    return;
  }
  if (Direction == 1 || Direction == 2)
    Step();
}

void TskFadeTimer::Step() {
  if (ControlGone() || Steps == 0)
    return;
  TControl* control = OwnerData->OwnerControl();
  // A disabled control ends the animation at once. Steps 0 makes any later Step return early, and
  // invalidating repaints the control normally.
  if (!control->Enabled()) {
    SetEnabled(false);
    Steps = 0;
    OwnerData->Invalidate();
    return;
  }
  TBitmap* cache = OwnerData->CacheBmp();
  if (cache == nullptr || StartImage == nullptr)
    return;
  // The frame starts as a 24-bit copy of the old image; the new image in the cache is then mixed
  // in, with the old image weighted by FadeAlpha.
  TBitmap frame;
  frame.Assign(*StartImage);
  frame.SetPixelFormat(pf24bit);
  BlendBitmaps(frame, *cache, static_cast<BYTE>(FadeAlpha(Level, Steps)));
  // A zero answer means the control did not draw the frame, so the timer copies it onto the
  // window's own device context, when a handle exists.
  if (Command(control, CMD_FADE_STEP, reinterpret_cast<LPARAM>(&frame)) == 0) {
    auto* windowed = dynamic_cast<TWinControl*>(control);
    if (windowed != nullptr && windowed->HandleAllocated()) {
      HDC dc = GetDC(windowed->Handle());
      BitBlt(dc, 0, 0, frame.Width(), frame.Height(), frame.Canvas().Handle(), 0, 0, SRCCOPY);
      ReleaseDC(windowed->Handle(), dc);
    }
  }
  if (FadeRefreshWindow != nullptr)
    SendSkinCommand(FadeRefreshWindow, CMD_SKIN_REFRESH, 0);
  ++Level;
}

void StopFade(TskFadeTimer*& slot, TskCommonData&) {
  if (slot == nullptr)
    return;
  // The slot is emptied before the delete, so it never points at a freed timer.
  TskFadeTimer* timer = slot;
  slot = nullptr;
  timer->Direction = 0;
  timer->SetEnabled(false);
  delete timer;
}

void StartFade(TskFadeTimer*& slot, TskCommonData& data, bool halve, std::uint8_t direction) {
  if (!SectionFades(data))
    return;
  TControl* control = data.OwnerControl();
  if (control == nullptr || data.CacheBmp() == nullptr)
    return;
  // A new timer starts at level 1; a running one keeps its level, which shapes the step count
  // below.
  if (slot == nullptr) {
    slot = new TskFadeTimer(control);
    slot->Level = 1;
  }
  TskFadeTimer& t = *slot;
  t.OwnerData = &data;
  // Mid-fade the cache holds the look that was being faded to; it becomes the new start.
  t.StartImage = std::make_unique<TBitmap>();
  t.StartImage->Assign(*data.CacheBmp());
  t.SetInterval(kFadeInterval);
  // Example with 5 iterations: a fade running in direction 1 at level 3 gets Steps 3, and
  // direction 2 would give 5 - 3 = 2. Level 3 is not below Steps 3, so Level restarts at 1.
  const int iterations = FadeIterations(data);
  t.Steps = iterations;
  if (t.Direction == 1)
    t.Steps = t.Level;
  else if (t.Direction == 2)
    t.Steps = iterations - t.Level;
  if (halve)
    t.Steps /= 2;
  if (t.Level >= t.Steps || t.Level <= 0)
    t.Level = 1;
  // The control composes its new look into the cache while StartImage keeps the old one. The
  // control may call StopFade meanwhile, which frees t, so t is used only after the slot check.
  Command(control, CMD_REBUILD_IMAGE);
  if (slot == nullptr)
    return;  // the control stopped the fade while it rebuilt
  t.Direction = direction;
  t.SetEnabled(direction != 0);
}

void FadeOrRepaint(TskFadeTimer*& slot, TskCommonData& data, bool halve, std::uint8_t direction,
                   bool eventEnabled) {
  TControl* control = data.OwnerControl();
  if (control == nullptr || !data.Skinned())
    return;
  // A set BGChanged means the cache is already out of date and cannot serve as the start image.
  // BGChanged is set on both paths, so the next cache paint rebuilds.
  if (eventEnabled && !SkinChanging && SectionFades(data) && !FadingSwitchedOff &&
      data.CacheBmp() != nullptr && !data.BGChanged) {
    data.BGChanged = true;
    StartFade(slot, data, halve, direction);
    return;
  }
  data.BGChanged = true;
  if (slot != nullptr)
    StopFade(slot, data);
  control->Repaint();
}
