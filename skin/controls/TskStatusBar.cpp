#include "skin/controls/TskStatusBar.h"

#include "framework/FormReader.h"
#include "skin/store/SkinCommand.h"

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
  fSkinData.Loaded();
}

void TskStatusBar::WndProc(TMessage& message) {
  // The bar answers that it is skinned, so a broadcast reaches its children only through it: a
  // new or refreshed skin goes to the children before the bar's own handling, a removal after.
  if (message.Msg == SM_SKINCMD) {
    const int command = SkinCommandOf(message.WParam);
    if (command == CMD_SKIN_NEW || command == CMD_SKIN_REMOVE || command == CMD_SKIN_REFRESH) {
      const TskCommandMessage copy{message.Msg, message.WParam, message.LParam, 0};
      const bool mine = SkinCommandConcerns(command, message.LParam, fSkinData.GetSkinManager());
      if (command != CMD_SKIN_REMOVE)
        BroadcastToChildren(this, copy);
      if (mine)
        fSkinData.HandleMessage(message);
      if (command == CMD_SKIN_REMOVE)
        BroadcastToChildren(this, copy);
      if (mine)
        Invalidate();
      message.Result = 0;
      return;
    }
  }
  if (!fSkinData.HandleMessage(message))
    TStatusBar::WndProc(message);
}

void TskStatusBar::Loaded() {
  TStatusBar::Loaded();
  fSkinData.Loaded();
}
