// The skinned push button (section BUTTON): its whole face comes from the skin, composed in the
// skin data's cache on every paint: the section's background, the border mask's state image,
// the caption in the section's text colours, the dotted focus mark and the disabled look. The
// border corners' key-colour pixels are cut out of the window's region, so the window itself has
// the skin's outline. State changes under the mouse cross-fade (TskFadeTimer). Without an active
// skin it is the framework's button, in look and behaviour.
#pragma once

#include <vector>

#include "framework/StdCtrls.h"
#include "skin/controls/TskEdit.h"
#include "skin/paint/TskCommonData.h"
#include "skin/paint/TskFadeTimer.h"

class TskButton : public TButton {
  P1_DECLARE_CLASS()

 public:
  explicit TskButton(TComponent* owner);
  ~TskButton() override;
  TskCommonData& SkinData() { return fSkinData; }
  TskDisabledKinds DisabledKind() const { return fDisabledKind; }
  void SetDisabledKind(TskDisabledKinds kind);
  // Distance of the focus mark outside the caption rectangle.
  int FocusMargin() const { return fFocusMargin; }
  void SetFocusMargin(int margin);
  bool WordWrap() const { return fWordWrap; }
  void SetWordWrap(bool on);
  TvkAnimatEvents AnimatEvents() const { return fAnimatEvents; }
  void SetAnimatEvents(TvkAnimatEvents events) { fAnimatEvents = events; }
  // The stored value, or true while the left mouse button (or space) holds the button down.
  bool Down() const { return fDownValue || fPressed; }
  // Also sets Pressed and repaints; the painted state still comes from ButtonState.
  void SetDown(bool on);
  bool Pressed() const { return fPressed; }

  // 2 pressed, 1 hot (default, focused or under the mouse), 0 normal.
  int ButtonState() const;
  // The caption's extent as DrawText measures it in Width - 2 pixels.
  TSize CaptionSize();
  // Where the caption is drawn: centred, moved by (1, 1) in the pressed state.
  TRect CaptionRect();
  // Composes the button's face and its region into the skin data's cache.
  void RebuildImage();
  // The fade of the current state change, or null.
  TskFadeTimer* FadeTimer() const { return fFadeTimer; }

  void WndProc(TMessage& message) override;

 protected:
  void Loaded() override;

 private:
  bool SkinCommand(TMessage& m);
  void Paint(TMessage& m);
  void DrawCaption(int state);
  void PaintBorderWithRegion(int state, const TParentBgRef& ref);
  void ApplyRegion(bool redraw);
  void DropRegion();
  void StopFading();
  void RestoreNativeStyle();
  UINT CaptionFlags() const;
  void ButtonPressed(TMessage& m);
  void ButtonReleased(TMessage& m);
  void MouseEnterLeave(TMessage& m);

  TskCommonData fSkinData{this, kControlTypeButton, true};
  TskDisabledKinds fDisabledKind = dkBlended;
  int fFocusMargin = 1;
  bool fWordWrap = true;
  TvkAnimatEvents fAnimatEvents = aeGlobalDef;

  bool fPressed = false;
  bool fDownValue = false;
  bool fIsDefaultNow = false;
  bool fMouseIsDown = false;
  bool fForcePressed = false;  // the pressed look painted while a mouse-up cuts a fade short
  // The region under construction: the rectangle minus the corner runs. fRegionSet is false
  // until the first paint has given the window a region.
  std::vector<TRect> fRegionRuns;
  bool fRegionPending = false;
  bool fRegionSet = false;
  std::vector<TRect> fAppliedRuns;
  TskFadeTimer* fFadeTimer = nullptr;  // owned by this control as a component
  // While the native button handles a press or release, its own repaint must not draw: the fade
  // starts from the image on screen.
  bool fHoldPaint = false;
  bool fInMouseUp = false;
  bool fClickPending = false;
  bool fSavedShowHint = true;
};
