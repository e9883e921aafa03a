#include "skin/controls/TskGroupBox.h"

#include "framework/FormReader.h"

const TClassInfo& TskGroupBox::StaticClassInfo() {
  static const TClassInfo info = [] {
    using C = TskGroupBox;
    TClassInfo i("TskGroupBox", &TGroupBox::StaticClassInfo(),
                 [](TComponent* o) -> TComponent* { return new TskGroupBox(o); });
    publish::SubObject(i, "SkinData", &C::SkinData);
    publish::Enum(
        i, "CaptionLayout", &C::SetCaptionLayout,
        {{"clTopLeft", clTopLeft}, {"clTopCenter", clTopCenter}, {"clTopRight", clTopRight}});
    publish::Int(i, "CaptionYOffset", &C::SetCaptionYOffset);
    publish::Str(i, "CaptionSkin", &C::SetCaptionSkin);
    RegisterClass(i);
    return i;
  }();
  return info;
}

TskGroupBox::TskGroupBox(TComponent* owner) : TGroupBox(owner) {
  SetControlStyle(ControlStyle() & ~csOpaque);
}

void TskGroupBox::SetCaptionLayout(TskGroupBoxCaptionLayout layout) {
  fCaptionLayout = layout;
  Invalidate();
}

void TskGroupBox::SetCaptionYOffset(int offset) {
  fCaptionYOffset = offset;
  AlignControls();
  Invalidate();
}

void TskGroupBox::SetCaptionSkin(const std::string& section) {
  fCaptionSkin = section;
  Invalidate();
}

TRect TskGroupBox::AdjustClientRect() const {
  TRect r = TGroupBox::AdjustClientRect();
  r.Top += fCaptionYOffset;
  return r;
}
