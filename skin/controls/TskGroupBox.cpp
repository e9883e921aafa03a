#include "skin/controls/TskGroupBox.h"

#include "framework/FormReader.h"
#include "skin/store/SkinCommand.h"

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
  fSkinData.Loaded();
}

void TskGroupBox::WndProc(TMessage& message) {
  // The box answers that it is skinned, so a broadcast reaches its children only through it: a
  // new skin goes to the children first, a removal or refresh after the box's own handling.
  if (message.Msg == SM_SKINCMD) {
    const int command = SkinCommandOf(message.WParam);
    if (command == CMD_SKIN_NEW || command == CMD_SKIN_REMOVE || command == CMD_SKIN_REFRESH) {
      const TskCommandMessage copy{message.Msg, message.WParam, message.LParam, 0};
      const bool mine = SkinCommandConcerns(command, message.LParam, fSkinData.GetSkinManager());
      if (command == CMD_SKIN_NEW)
        BroadcastToChildren(this, copy);
      if (mine)
        fSkinData.HandleMessage(message);
      if (command != CMD_SKIN_NEW) {
        BroadcastToChildren(this, copy);
        if (mine)
          Invalidate();
      }
      message.Result = 0;
      return;
    }
  }
  if (!fSkinData.HandleMessage(message))
    TGroupBox::WndProc(message);
  // The box is drawn by the framework's paint, which leaves nothing to rebuild: its windowless
  // children must not wait for a cache of it (CMD_CACHE_INVALID) that no paint makes.
  if (message.Msg == WM_PAINT)
    fSkinData.BGChanged = false;
}

void TskGroupBox::Loaded() {
  TGroupBox::Loaded();
  fSkinData.Loaded();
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
