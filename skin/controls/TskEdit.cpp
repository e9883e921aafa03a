#include "skin/controls/TskEdit.h"

#include "framework/FormReader.h"

void PublishDisabledKind(TClassInfo& info, void (*apply)(TPersistent&, TskDisabledKinds)) {
  info.AddProperty("DisabledKind", [apply](TPersistent& o, const TFormValue& v, TFormReader&) {
    apply(o, formvalue::Set(v, {{"dkBlended", dkBlended}, {"dkGrayed", dkGrayed}}));
  });
}

const TClassInfo& TskBoundLabel::StaticClassInfo() {
  static const TClassInfo info = [] {
    using C = TskBoundLabel;
    TClassInfo i("TskBoundLabel", &TPersistent::StaticClassInfo());
    publish::Bool(i, "Active", &C::SetActive);
    publish::Str(i, "Caption", &C::SetCaption);
    publish::Int(i, "Indent", &C::SetIndent);
    publish::Enum(i, "Layout", &C::SetLayout,
                  {{"sclLeft", sclLeft},
                   {"sclTopLeft", sclTopLeft},
                   {"sclTopCenter", sclTopCenter},
                   {"sclTopRight", sclTopRight}});
    publish::Int(i, "MaxWidth", &C::SetMaxWidth);
    publish::Bool(i, "UseSkinColor", &C::SetUseSkinColor);
    publish::SubObject(i, "Font", &C::Font);
    return i;
  }();
  return info;
}

TPersistent* TskBoundLabel::GetOwner() const {
  return &fEdit;
}

const TClassInfo& TskEdit::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassInfo i("TskEdit", &TEdit::StaticClassInfo(),
                 [](TComponent* o) -> TComponent* { return new TskEdit(o); });
    publish::SubObject(i, "SkinData", &TskEdit::SkinData);
    publish::SubObject(i, "BoundLabel", &TskEdit::BoundLabel);
    PublishDisabledKind(
        i, [](TPersistent& o, TskDisabledKinds k) { static_cast<TskEdit&>(o).SetDisabledKind(k); });
    RegisterClass(i);
    return i;
  }();
  return info;
}

TskEdit::TskEdit(TComponent* owner) : TEdit(owner) {
  fSkinData.Loaded();
}

void TskEdit::WndProc(TMessage& message) {
  if (!fSkinData.HandleMessage(message))
    TEdit::WndProc(message);
  fBoundLabel.EditChanged(message.Msg);
}

void TskEdit::Loaded() {
  TEdit::Loaded();
  fSkinData.Loaded();
}
