/*
 * Builds the same framework-backed hook set and installs it only when no control hooks are present
 * yet. UseFrameworkSkinHooks installs first and then looks at the set it displaced. If that set
 * had control hooks, it is put back unchanged. Otherwise, a provider-form pair it held is carried
 * into a fresh framework set.
 */
#include "skin/store/SkinFrameworkHooks.h"

#include "framework/Controls.h"
#include "framework/Forms.h"

namespace {

TWinControl* Windowed(TControl* control) {
  return dynamic_cast<TWinControl*>(control);
}

}  // namespace

TskFrameworkHooks FrameworkSkinHooks() {
  TskFrameworkHooks h;
  h.isWindowed = [](TControl* c) { return Windowed(c) != nullptr; };
  h.handle = [](TControl* c) -> HWND {
    TWinControl* w = Windowed(c);
    return w && w->HandleAllocated() ? w->Handle() : nullptr;
  };
  h.isDestroying = [](TControl* c) { return (c->ComponentState() & csDestroying) != 0; };
  h.callWindowProc = [](TControl* c, TskCommandMessage& m) {
    TMessage message{m.Msg, m.WParam, m.LParam, m.Result};
    c->WindowProc(message);
    m.LParam = message.LParam;
    m.Result = message.Result;
  };
  h.childCount = [](TControl* c) {
    TWinControl* w = Windowed(c);
    return w ? w->ControlCount() : 0;
  };
  h.child = [](TControl* c, int i) { return Windowed(c)->Controls(i); };
  h.componentCount = [] { return Application ? Application->ComponentCount() : 0; };
  h.formAt = [](int i) -> TControl* {
    return Application ? dynamic_cast<TCustomForm*>(Application->Components(i)) : nullptr;
  };
  h.isMdiChild = [](TControl* c) {
    auto* form = dynamic_cast<TCustomForm*>(c);
    return form && form->FormStyle() == fsMDIChild;
  };
  h.isLoading = [](TControl* c) { return (c->ComponentState() & csLoading) != 0; };
  h.mdiClient = [](TControl*) -> HWND { return nullptr; };  // the framework has no MDI client
  return h;
}

void UseFrameworkSkinHooks() {
  TskFrameworkHooks previous = SetSkinFrameworkHooks(FrameworkSkinHooks());
  // isWindowed stands for the control hooks as a whole; if it is present, the earlier set wins and
  // is restored whole.
  if (previous.isWindowed) {
    SetSkinFrameworkHooks(std::move(previous));  // someone installed control hooks already
    return;
  }
  // Without a displaced provider list, the set installed above stays. Otherwise a second fresh set
  // is built, because the hooks can only be replaced as a whole.
  if (previous.providerFormCount) {
    TskFrameworkHooks mine = FrameworkSkinHooks();
    mine.providerFormCount = std::move(previous.providerFormCount);
    mine.providerFormAt = std::move(previous.providerFormAt);
    SetSkinFrameworkHooks(std::move(mine));
  }
}
