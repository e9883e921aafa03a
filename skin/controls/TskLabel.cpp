#include "skin/controls/TskLabel.h"

#include "framework/FormReader.h"

const TClassInfo& TskCustomLabel::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassInfo i("TskCustomLabel", &TCustomLabel::StaticClassInfo());
    publish::Str(i, "SkinSection", &TskCustomLabel::SetSkinSection);
    return i;
  }();
  return info;
}

TskCustomLabel::TskCustomLabel(TComponent* owner) : TCustomLabel(owner) {
  SetTransparent(true);
}

void TskCustomLabel::SetSkinSection(const std::string& section) {
  fSkinSection = section;
  Invalidate();
}

const TClassInfo& TskLabel::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassInfo i("TskLabel", &TskCustomLabel::StaticClassInfo(),
                 [](TComponent* o) -> TComponent* { return new TskLabel(o); });
    publish::Bool(i, "UseSkinColor", &TskLabel::SetUseSkinColor);
    RegisterClass(i);
    return i;
  }();
  return info;
}

TskLabel::TskLabel(TComponent* owner) : TskCustomLabel(owner) {}

void TskLabel::SetUseSkinColor(bool on) {
  fUseSkinColor = on;
  Invalidate();
}

const TClassInfo& TskShadow::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassInfo i("TskShadow", &TPersistent::StaticClassInfo());
    publish::Enum(i, "Mode", &TskShadow::SetMode,
                  {{"smNone", smNone}, {"smCustom", smCustom}, {"smSkin1", smSkin1}});
    publish::Color(i, "Color", &TskShadow::SetColor);
    publish::Int(i, "BlurCount", &TskShadow::SetBlurCount);
    publish::Int(i, "Distance", &TskShadow::SetDistance);
    return i;
  }();
  return info;
}

TPersistent* TskShadow::GetOwner() const {
  return &fLabel;
}

void TskShadow::SetMode(TskShadowMode mode) {
  if (mode != fMode) {
    fMode = mode;
    fLabel.Invalidate();
  }
}

void TskShadow::SetColor(TColor color) {
  if (color != fColor) {
    fColor = color;
    fLabel.Invalidate();
  }
}

void TskShadow::SetBlurCount(int count) {
  if (count != fBlurCount) {
    fBlurCount = count;
    fLabel.Invalidate();
  }
}

void TskShadow::SetDistance(int distance) {
  if (distance != fDistance) {
    fDistance = distance;
    fLabel.Invalidate();
  }
}

const TClassInfo& TskKind::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassInfo i("TskKind", &TPersistent::StaticClassInfo());
    publish::Enum(i, "KindType", &TskKind::SetKindType,
                  {{"ktStandard", ktStandard}, {"ktCustom", ktCustom}, {"ktSkin", ktSkin}});
    publish::Color(i, "Color", &TskKind::SetColor);
    return i;
  }();
  return info;
}

TPersistent* TskKind::GetOwner() const {
  return &fLabel;
}

void TskKind::SetKindType(TskKindType type) {
  if (type != fKindType) {
    fKindType = type;
    fLabel.Invalidate();
  }
}

void TskKind::SetColor(TColor color) {
  if (color != fColor) {
    fColor = color;
    fLabel.Invalidate();
  }
}

const TClassInfo& TskLabelFX::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassInfo i("TskLabelFX", &TskCustomLabel::StaticClassInfo(),
                 [](TComponent* o) -> TComponent* { return new TskLabelFX(o); });
    publish::SubObject(i, "Shadow", &TskLabelFX::Shadow);
    publish::SubObject(i, "Kind", &TskLabelFX::Kind);
    RegisterClass(i);
    return i;
  }();
  return info;
}

TskLabelFX::TskLabelFX(TComponent* owner) : TskCustomLabel(owner) {}
