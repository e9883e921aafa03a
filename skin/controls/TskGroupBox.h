// The skinned group box: the framework's group box with a skin binding (section GROUPBOX) and
// the settings of its caption. Drawn as the framework's group box until skins are painted.
#pragma once

#include "framework/StdCtrls.h"
#include "skin/paint/TskCommonData.h"

// Where the caption sits on the frame (the group box's own enumeration).
enum TskGroupBoxCaptionLayout { clTopLeft, clTopCenter, clTopRight };

class TskGroupBox : public TGroupBox {
  P1_DECLARE_CLASS()

 public:
  explicit TskGroupBox(TComponent* owner);

  TskCommonData& SkinData() { return fSkinData; }
  TskGroupBoxCaptionLayout CaptionLayout() const { return fCaptionLayout; }
  void SetCaptionLayout(TskGroupBoxCaptionLayout layout);
  // Moves the frame's top edge down (positive) or the caption above the frame (negative); also
  // added to the top of the client area.
  int CaptionYOffset() const { return fCaptionYOffset; }
  void SetCaptionYOffset(int offset);
  // The section behind the caption; empty means CHECKBOX.
  const std::string& CaptionSkin() const { return fCaptionSkin; }
  void SetCaptionSkin(const std::string& section);

  TRect AdjustClientRect() const override;

  void WndProc(TMessage& message) override;

 protected:
  void Loaded() override;

 private:
  TskCommonData fSkinData{this, kControlTypeGroupBox, true};
  TskGroupBoxCaptionLayout fCaptionLayout = clTopLeft;
  int fCaptionYOffset = 0;
  std::string fCaptionSkin;
};
