// Bordered scrolling controls: TvkBaseWnd (their base), the MDI client, and TvkEditWnd for
// edits, memos, list boxes and other edit-like windows, with the edit-like kinds derived from
// it. The edit wrapper paints the window's frame (the edge bands of its composed image, section
// EDIT by default) and its skinned scroll bars; the client area stays the control's own, in the
// section's colours (the control's Color and Font.Color, given back when the wrapper lets go).
#pragma once

#include <string>

#include "skin/window/TvkScrollWnd.h"

class TvkBaseWnd : public TvkScrollWnd {
 public:
  using TvkScrollWnd::TvkScrollWnd;
};

// The MDI client window: its own frame with skinned scroll bars.
class TvkMDIWnd : public TvkBaseWnd {
 public:
  using TvkBaseWnd::TvkBaseWnd;
};

class TvkEditWnd : public TvkBaseWnd {
 public:
  TvkEditWnd(HWND window, const std::string& section, TskSkinManager* manager,
             TskCommonData* skinData);

  // The colour a window without a framework control is painted in (the section's Color;
  // clWindow in dialog mode or without a section).
  TColor OwnColor() const { return fOwnColor; }
  bool ColorStepDone() const { return fColorStepDone; }

  void WndProc(TMessage& message) override;

 protected:
  void InitHook() override;
  void ReleaseHook() override;
  bool SkinCommand(TMessage& message) override;
  // Takes the section's colours (see the header comment); marks the background changed.
  void ColorStep();
  // The frame: composes when needed, then the edge bands and the bars on the context.
  void PaintFrame(HDC windowDC);
  void Print(TMessage& message);

 private:
  TColor fSavedColor = clWindow;
  TColor fSavedFontColor = clWindowText;
  bool fSavedColors = false;
  TColor fOwnColor = clWindow;
  bool fColorStepDone = false;
};

// The edit-like kinds. Their kind-specific parts (list view headers, combo buttons, grid
// recolouring) need window classes that this platform does not provide; they frame and scroll
// as edits.
class TvkComboListWnd : public TvkEditWnd {
 public:
  using TvkEditWnd::TvkEditWnd;
};
class TvkListViewWnd : public TvkEditWnd {
 public:
  using TvkEditWnd::TvkEditWnd;
};
class TvkGridWnd : public TvkEditWnd {
 public:
  using TvkEditWnd::TvkEditWnd;
};
class TvkGridEhWnd : public TvkGridWnd {
 public:
  using TvkGridWnd::TvkGridWnd;
};
class TvkTreeViewWnd : public TvkEditWnd {
 public:
  using TvkEditWnd::TvkEditWnd;
};
class TvkComboBoxWnd : public TvkEditWnd {
 public:
  using TvkEditWnd::TvkEditWnd;
};
class TvkVirtualTreeViewWnd : public TvkEditWnd {
 public:
  using TvkEditWnd::TvkEditWnd;
};
// Built from the control object rather than its window handle.
class TvkWWComboBoxWnd : public TvkComboBoxWnd {
 public:
  TvkWWComboBoxWnd(TWinControl& control, const std::string& section, TskSkinManager* manager,
                   TskCommonData* skinData)
      : TvkComboBoxWnd(control.Handle(), section, manager, skinData) {}
};
