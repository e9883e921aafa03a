// The skinned edit: the framework's edit with a skin binding (section EDIT), the disabled look
// and the settings of its bound caption label. Under an active skin the frame is cut from the
// edit's composed image (the section's face, with the text written into it for printing) and the
// native edit, which keeps drawing and editing the text, takes the section's colours; without a
// skin it is the framework's edit.
#pragma once

#include "framework/StdCtrls.h"
#include "skin/paint/TskCommonData.h"

// Where a bound label sits beside its edit.
enum TskCaptionLayout { sclLeft, sclTopLeft, sclTopCenter, sclTopRight };

class TskEdit;
class TskEditLabel;

// The settings of the caption label an edit can carry, and the label itself while Active: it
// is kept beside the edit by Layout and Indent as the edit moves, and follows the edit's
// visibility, enabled state and reading order. The forms of this program keep it inactive.
class TskBoundLabel : public TPersistent {
  P1_DECLARE_CLASS()

 public:
  explicit TskBoundLabel(TskEdit& edit) : fEdit(edit) {}
  ~TskBoundLabel() override;
  // True while the label exists. Activating creates it beside the edit (hidden at first, on the
  // edit's parent, named after the edit, with the Caption or else the edit's name, the edit's
  // visibility and enabled state); deactivating frees it.
  bool Active() const { return fLabel != nullptr; }
  void SetActive(bool on);
  TskEditLabel* TheLabel() const { return fLabel; }
  // The label is being freed by someone else: the bound label lets go of it.
  void LabelDestroyed(TskEditLabel* label);
  // Each setter re-aligns a label that exists.
  const std::string& Caption() const { return fCaption; }
  void SetCaption(const std::string& caption);
  int Indent() const { return fIndent; }
  void SetIndent(int indent);
  TskCaptionLayout Layout() const { return fLayout; }
  void SetLayout(TskCaptionLayout layout);
  // Not 0: the label wraps its text at this width instead of sizing itself.
  int MaxWidth() const { return fMaxWidth; }
  void SetMaxWidth(int width);
  // Read as True while no label exists.
  bool UseSkinColor() const;
  void SetUseSkinColor(bool on);
  // The label's font; the bound label's own while no label exists.
  TFont& Font();
  void SetFont(const TFont& font);
  // Sizes the label and places it beside the edit by Layout (only a visible label).
  void AlignLabel();
  // After the edit handled a message: the label follows its moves, sizes, visibility, enabled
  // state and reading order.
  void EditChanged(UINT message);
  TPersistent* GetOwner() const override;

 private:
  TskEdit& fEdit;
  TskEditLabel* fLabel = nullptr;
  std::string fCaption;
  int fIndent = 0;
  TskCaptionLayout fLayout = sclLeft;
  int fMaxWidth = 0;
  bool fUseSkinColor = true;
  TFont fFont;
};

class TskEdit : public TEdit {
  P1_DECLARE_CLASS()

 public:
  explicit TskEdit(TComponent* owner);
  TskCommonData& SkinData() { return fSkinData; }
  TskBoundLabel& BoundLabel() { return fBoundLabel; }
  TskDisabledKinds DisabledKind() const { return fDisabledKind; }
  void SetDisabledKind(TskDisabledKinds kind) { fDisabledKind = kind; }

  // Frame widths: b, of the frame cut from the image (1 flat, 2 with Ctl3D); b', of the text
  // area of the image (b plus one per inner and outer bevel when a bevel kind is set); b0, the
  // plain border of the native edit.
  int FrameWidth() const;
  int TextFrameWidth() const;
  int PlainFrameWidth() const;
  // The composed image: the face in the current state (hot while focused or under the mouse),
  // the text (password characters for a password) and, when disabled, the disabled look.
  void RebuildImage();
  // The frame: the four border strips of the image into the window's frame.
  void PaintFrame();
  // The whole image into a context (the window's own when none is given).
  void PaintToContext(HDC dc);

  void WndProc(TMessage& message) override;

 protected:
  void Loaded() override;

 private:
  void DrawEditText();
  // Gives the native edit the section's colours of the current state; true when one changed.
  bool ApplyStateColours();
  void RepaintFrame();
  void PrintClient(TMessage& message);
  // Skin commands with an edit's own answer; false leaves the message to the common handling.
  bool SkinCommand(TMessage& message);

  TskCommonData fSkinData{this, kControlTypeEdit, true};
  TskBoundLabel fBoundLabel{*this};
  TskDisabledKinds fDisabledKind = dkBlended;
};

// Reads a disabled-look set ([dkBlended, dkGrayed]) from form data.
void PublishDisabledKind(TClassInfo& info, void (*apply)(TPersistent&, TskDisabledKinds));
