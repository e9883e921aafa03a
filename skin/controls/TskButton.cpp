#include "skin/controls/TskButton.h"

#include "framework/FormReader.h"

const TClassInfo& TskButton::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassInfo i("TskButton", &TButton::StaticClassInfo(),
                 [](TComponent* o) -> TComponent* { return new TskButton(o); });
    publish::SubObject(i, "SkinData", &TskButton::SkinData);
    PublishDisabledKind(i, [](TPersistent& o, TskDisabledKinds k) {
      static_cast<TskButton&>(o).SetDisabledKind(k);
    });
    publish::Int(i, "FocusMargin", &TskButton::SetFocusMargin);
    publish::Bool(i, "WordWrap", &TskButton::SetWordWrap);
    RegisterClass(i);
    return i;
  }();
  return info;
}

TskButton::TskButton(TComponent* owner) : TButton(owner) {
  SetControlStyle(ControlStyle() & ~csOpaque);
  fSkinData.Loaded();
}

void TskButton::WndProc(TMessage& message) {
  if (!fSkinData.HandleMessage(message))
    TButton::WndProc(message);
}

void TskButton::Loaded() {
  TButton::Loaded();
  fSkinData.Loaded();
}
