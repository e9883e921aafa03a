// The skinned status bar: the framework's status bar (panels, simple text, size grip) with a
// skin binding (section STATUSBAR). Drawn as the framework's status bar until skins are
// painted.
#pragma once

#include "framework/StdCtrls.h"
#include "skin/paint/TskCommonData.h"

class TskStatusBar : public TStatusBar {
  P1_DECLARE_CLASS()

 public:
  explicit TskStatusBar(TComponent* owner);
  TskCommonData& SkinData() { return fSkinData; }

  void WndProc(TMessage& message) override;

 protected:
  void Loaded() override;

 private:
  TskCommonData fSkinData{this, kControlTypeStatusBar, true};
};
