// The form's skin provider as a component that keeps the settings the form data gives it: the
// form's skin binding (section FORM) and the caption options. Skinning the frame with them
// (taking over the form's window procedure, caption buttons, system menu) arrives with the
// window skinning; until then the form keeps the platform's classic frame.
#pragma once

#include "framework/Classes.h"
#include "framework/StdCtrls.h"
#include "skin/paint/TskCommonData.h"

class TskSkinProvider : public TComponent {
  P1_DECLARE_CLASS()

 public:
  explicit TskSkinProvider(TComponent* owner);
  TskCommonData& SkinData() { return fSkinData; }
  TAlignment CaptionAlignment() const { return fCaptionAlignment; }
  void SetCaptionAlignment(TAlignment alignment) { fCaptionAlignment = alignment; }
  const std::string& MenuLineSkin() const { return fMenuLineSkin; }
  void SetMenuLineSkin(const std::string& section) { fMenuLineSkin = section; }
  const std::string& TitleSkin() const { return fTitleSkin; }
  void SetTitleSkin(const std::string& section) { fTitleSkin = section; }
  bool ShowAppIcon() const { return fShowAppIcon; }
  void SetShowAppIcon(bool on) { fShowAppIcon = on; }
  bool UseGlobalColor() const { return fUseGlobalColor; }
  void SetUseGlobalColor(bool on) { fUseGlobalColor = on; }
  bool ScreenSnap() const { return fScreenSnap; }
  void SetScreenSnap(bool on) { fScreenSnap = on; }
  int SnapBuffer() const { return fSnapBuffer; }
  void SetSnapBuffer(int pixels) { fSnapBuffer = pixels; }

 private:
  TskCommonData fSkinData{this, 0};
  TAlignment fCaptionAlignment = taLeftJustify;
  std::string fMenuLineSkin;
  std::string fTitleSkin;
  bool fShowAppIcon = true;
  bool fUseGlobalColor = true;
  bool fScreenSnap = false;
  int fSnapBuffer = 10;
};
