/*
 * Creates, places and frees the caption label that TskBoundLabel manages for an edit. The bound
 * label and its TskEditLabel point at each other. Freeing the label through the bound label
 * detaches it first, and a label freed elsewhere reports back through LabelDestroyed so the bound
 * label drops its pointer. Setters store the value, pass it to an existing label and re-align it.
 * AlignLabel computes the label's bounds from the edit's current bounds, Layout and Indent.
 */
#include <algorithm>
#include <utility>

#include "skin/controls/TskEdit.h"
#include "skin/controls/TskLabel.h"

namespace {

// Matches the text alignment to where the label sits: beside the edit or over its top right corner
// the text is right-aligned, toward the edit.
TAlignment AlignmentOfLayout(TskCaptionLayout layout) {
  switch (layout) {
    case sclLeft:
    case sclTopRight:
      return taRightJustify;
    case sclTopCenter:
      return taCenter;
    case sclTopLeft:
      break;
  }
  return taLeftJustify;
}

}  // namespace

const TClassInfo& TskEditLabel::StaticClassInfo() {
  static const TClassInfo info("TskEditLabel", &TskLabel::StaticClassInfo());
  return info;
}

TskEditLabel::TskEditLabel(TComponent* owner, TskBoundLabel* boundLabel)
    : TskLabel(owner), fBoundLabel(boundLabel) {}

TskEditLabel::~TskEditLabel() {
  if (fBoundLabel)
    fBoundLabel->LabelDestroyed(this);
}

TskBoundLabel::~TskBoundLabel() {
  SetActive(false);
}

void TskBoundLabel::SetActive(bool on) {
  if (on == Active())
    return;
  if (!on) {
    // fLabel is cleared before the delete, so a LabelDestroyed call made during it finds no match
    // and changes nothing.
    TskEditLabel* label = std::exchange(fLabel, nullptr);
    label->ReleaseBoundLabel();
    delete label;
    return;
  }
  auto* label = new TskEditLabel(&fEdit, this);
  fLabel = label;
  label->SetVisible(false);
  label->SetParent(fEdit.Parent());
  label->SetFocusControl(&fEdit);
  label->SetAlignment(AlignmentOfLayout(fLayout));
  label->SetName(fEdit.Name() + "Label");
  // An empty Caption is replaced by the edit's name, and that name then stays stored as the
  // Caption.
  if (fCaption.empty())
    fCaption = fEdit.Name();
  label->SetCaption(fCaption);
  label->SetUseSkinColor(fUseSkinColor);
  // The label is shown only now that caption and settings are in place; at design time it shows
  // even for a hidden edit.
  label->SetVisible(fEdit.Visible() || (fEdit.ComponentState() & csDesigning));
  label->SetEnabled(fEdit.Enabled());
  AlignLabel();
}

void TskBoundLabel::AlignLabel() {
  TskEditLabel* label = fLabel;
  if (!label || !label->Visible())
    return;
  if (fMaxWidth != 0) {
    label->SetAutoSize(false);
    label->SetWordWrap(true);
    label->SetWidth(fMaxWidth);
    // A wrapped label is made at least as tall as the edit.
    label->SetHeight(std::max(label->Height(), fEdit.Height()));
  } else {
    label->SetAutoSize(true);
  }
  const int w = label->Width(), h = label->Height();
  const int above = fEdit.Top() - h - fIndent;
  switch (fLayout) {
    case sclLeft:
      // Example: an edit at Left 100, Top 50 and Height 21, with a 40 by 13 label and Indent 0,
      // puts the label at x 56, y 53. The top layouts use y = Top - h - Indent, which here is 37.
      label->SetBounds(fEdit.Left() - w - fIndent - 4, fEdit.Top() + (fEdit.Height() - h) / 2 - 1,
                       w, h);
      break;
    case sclTopLeft:
      label->SetBounds(fEdit.Left(), above, w, h);
      break;
    case sclTopCenter:
      label->SetBounds(fEdit.Left() + (fEdit.Width() - w) / 2, above, w, h);
      break;
    case sclTopRight:
      label->SetBounds(fEdit.Left() + fEdit.Width() - w, above, w, h);
      break;
  }
}

void TskBoundLabel::EditChanged(UINT message) {
  if (!fLabel)
    return;
  switch (message) {
    case WM_WINDOWPOSCHANGED:
      break;
    case CM_VISIBLECHANGED:
      fLabel->SetVisible(fEdit.Visible());
      break;
    case CM_ENABLEDCHANGED:
      fLabel->SetEnabled(fEdit.Enabled());
      break;
    case CM_BIDIMODECHANGED:
      fLabel->SetBiDiMode(fEdit.BiDiMode());
      break;
    default:
      // Other messages neither change the label nor re-align it.
      return;
  }
  AlignLabel();
}

void TskBoundLabel::SetCaption(const std::string& caption) {
  fCaption = caption;
  if (fLabel) {
    fLabel->SetCaption(caption);
    AlignLabel();
  }
}

void TskBoundLabel::SetIndent(int indent) {
  fIndent = indent;
  AlignLabel();
}

void TskBoundLabel::SetLayout(TskCaptionLayout layout) {
  fLayout = layout;
  if (fLabel) {
    fLabel->SetAlignment(AlignmentOfLayout(layout));
    AlignLabel();
  }
}

void TskBoundLabel::SetMaxWidth(int width) {
  fMaxWidth = width;
  AlignLabel();
}

bool TskBoundLabel::UseSkinColor() const {
  return fLabel ? fLabel->UseSkinColor() : true;
}

void TskBoundLabel::SetUseSkinColor(bool on) {
  fUseSkinColor = on;
  if (fLabel)
    fLabel->SetUseSkinColor(on);
}

TFont& TskBoundLabel::Font() {
  return fLabel ? fLabel->Font() : fFont;
}

void TskBoundLabel::SetFont(const TFont& font) {
  Font().Assign(font);
  if (fLabel) {
    fLabel->SetParentFont(false);
    AlignLabel();
  }
}

void TskBoundLabel::LabelDestroyed(TskEditLabel* label) {
  if (label == fLabel)
    fLabel = nullptr;
}
