#include "skin/controls/TskStatusBar.h"

#include "framework/FormReader.h"

const TClassInfo& TskStatusBar::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassInfo i("TskStatusBar", &TStatusBar::StaticClassInfo(),
                 [](TComponent* o) -> TComponent* { return new TskStatusBar(o); });
    publish::SubObject(i, "SkinData", &TskStatusBar::SkinData);
    RegisterClass(i);
    return i;
  }();
  return info;
}

TskStatusBar::TskStatusBar(TComponent* owner) : TStatusBar(owner) {
  SetControlStyle(ControlStyle() | csAcceptsControls | csOpaque);
}
