// The skinned push button: the framework's button with a skin binding (section BUTTON), the
// disabled look, the focus margin and caption wrapping. Drawn as the framework's button until
// skins are painted.
#pragma once

#include "framework/StdCtrls.h"
#include "skin/controls/TskEdit.h"
#include "skin/paint/TskCommonData.h"

class TskButton : public TButton {
  P1_DECLARE_CLASS()

 public:
  explicit TskButton(TComponent* owner);
  TskCommonData& SkinData() { return fSkinData; }
  TskDisabledKinds DisabledKind() const { return fDisabledKind; }
  void SetDisabledKind(TskDisabledKinds kind) { fDisabledKind = kind; }
  // Distance of the focus mark outside the caption rectangle.
  int FocusMargin() const { return fFocusMargin; }
  void SetFocusMargin(int margin) { fFocusMargin = margin; }
  bool WordWrap() const { return fWordWrap; }
  void SetWordWrap(bool on) { fWordWrap = on; }

  void WndProc(TMessage& message) override;

 protected:
  void Loaded() override;

 private:
  TskCommonData fSkinData{this, kControlTypeButton, true};
  TskDisabledKinds fDisabledKind = dkBlended;
  int fFocusMargin = 1;
  bool fWordWrap = true;
};
