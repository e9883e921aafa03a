// The skinned group box: the framework's group box with a skin binding (section GROUPBOX) and
// the settings of its caption. Under an active skin its frame is the section's face and the
// caption sits in a gap of the frame on a small background of its own; without one it is drawn
// as the framework's group box.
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

  // The height of the caption band: max(4, the height of "W" in the caption font) + 2.
  int SkinCaptionHeight();
  // Where the caption's background and text go: the text width plus 8, 6 pixels in from the
  // left (clTopLeft), centred (clTopCenter) or 14 pixels in from the right (clTopRight), mirrored
  // in right-to-left reading; the band's height, moved up by a negative CaptionYOffset.
  TRect CaptionRect();
  // The cached image: the parent in the caption band, the GROUPBOX face from the frame's top edge
  // (halfway down the caption) and the caption on its CaptionSkin or CHECKBOX background.
  void RebuildImage();

  void WndProc(TMessage& message) override;

 protected:
  void Loaded() override;

 private:
  void DrawCaption(const TParentBgRef& ref, const TRect& caption);
  void PaintSkinned(TMessage& message);

  TskCommonData fSkinData{this, kControlTypeGroupBox, true};
  TskGroupBoxCaptionLayout fCaptionLayout = clTopLeft;
  int fCaptionYOffset = 0;
  std::string fCaptionSkin;
};
