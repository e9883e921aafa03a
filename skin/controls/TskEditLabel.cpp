#include <utility>

#include "skin/controls/TskEdit.h"
#include "skin/controls/TskLabel.h"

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
  static constexpr TAlignment kAlignmentOfLayout[] = {taRightJustify, taLeftJustify, taCenter,
                                                      taRightJustify};
  label->SetAlignment(kAlignmentOfLayout[fLayout]);
  label->SetName(fEdit.Name() + "Label");
  if (fCaption.empty())
    fCaption = fEdit.Name();
  label->SetCaption(fCaption);
  label->SetUseSkinColor(fUseSkinColor);
  label->SetVisible(fEdit.Visible() || (fEdit.ComponentState() & csDesigning));
  label->SetEnabled(fEdit.Enabled());
}

void TskBoundLabel::LabelDestroyed(TskEditLabel* label) {
  if (label == fLabel)
    fLabel = nullptr;
}
