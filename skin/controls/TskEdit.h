// The skinned edit: the framework's edit with a skin binding (section EDIT), the disabled look
// and the settings of its bound caption label. The native edit draws and edits the text; the
// skinned frame arrives with the skin painting.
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

  void WndProc(TMessage& message) override;

 protected:
  void Loaded() override;

 private:
  TskCommonData fSkinData{this, kControlTypeEdit, true};
  TskBoundLabel fBoundLabel{*this};
  TskDisabledKinds fDisabledKind = dkBlended;
};

// Reads a disabled-look set ([dkBlended, dkGrayed]) from form data.
void PublishDisabledKind(TClassInfo& info, void (*apply)(TPersistent&, TskDisabledKinds));
