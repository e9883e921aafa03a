// The skinned status bar: the framework's status bar (panels, simple text, size grip) with a
// skin binding (section STATUSBAR). Under an active skin the bar's face comes from its section,
// each panel is framed by the section's STATUSPANELMASK (or, without one, panels are separated
// by the DIVIDER section), panel texts are written in the section's text colours and shortened
// with "..." when they do not fit, and the skin's GRIPIMAGE is the size grip. Without a skin it
// is the framework's bar.
#pragma once

#include "framework/StdCtrls.h"
#include "skin/paint/TskCommonData.h"

class TskStatusBar : public TStatusBar {
  P1_DECLARE_CLASS()

 public:
  explicit TskStatusBar(TComponent* owner);
  TskCommonData& SkinData() { return fSkinData; }

  // The skinned panel rectangles, before they are shrunk for drawing: in simple mode one
  // rectangle (0, 1, W - 1, H - 1); otherwise panel i starts after the panels before it, each
  // counted as its width plus 1, and is its width plus 1 wide, the last one reaching the right
  // edge; every panel spans the bar's height.
  TRect SkinPanelRect(int index);
  // Where the text of a panel rectangle goes: shrunk by 2, the bottom up by 1 more, the left in
  // by 2 and the right in by 4 more.
  static TRect PanelTextRect(const TRect& panel);
  // Rebuilds the cached image when it is out of date (or the bar or its parent reaches outside
  // the parent): the face, the panels and the grip.
  void RebuildImage();

  // A changed panel, text or mode also dates the cached image.
  void Invalidate() override;
  void WndProc(TMessage& message) override;

 protected:
  void Loaded() override;

 private:
  void DrawSkinnedPanel(TStatusPanel* panel, const std::string& text, TRect rect, bool last);
  void DrawDivider(const TRect& rect);
  void DrawGrip();
  void PaintSkinned(TMessage& message);

  TskCommonData fSkinData{this, kControlTypeStatusBar, true};
};
