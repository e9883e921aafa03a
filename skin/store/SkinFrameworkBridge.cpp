/*
 * Builds the hook set from the framework's own classes and installs it as an application
 * extension. A control is windowed when it casts to TWinControl, and its handle is read only when
 * already allocated. A direct procedure call copies the record into a TMessage, then copies LParam
 * and Result back. Installing keeps any provider-form hooks already in place and saves the whole
 * previous set in gPrevious; uninstalling restores that set and clears it.
 */
#include "skin/store/SkinFrameworkBridge.h"

#include <optional>
#include <utility>

#include "framework/Forms.h"

namespace {

TWinControl* Windowed(TControl* control) {
  return dynamic_cast<TWinControl*>(control);
}

// Empty while the bridge is not installed, which makes a second uninstall do nothing.
std::optional<TskFrameworkHooks> gPrevious;

}  // namespace

TskFrameworkHooks FrameworkSkinHooks() {
  TskFrameworkHooks h;
  h.isWindowed = [](TControl* c) { return Windowed(c) != nullptr; };
  h.handle = [](TControl* c) -> HWND {
    TWinControl* w = Windowed(c);
    return w && w->HandleAllocated() ? w->Handle() : nullptr;
  };
  h.isDestroying = [](TControl* c) { return (c->ComponentState() & csDestroying) != 0; };
  h.callWindowProc = [](TControl* c, TskCommandMessage& record) {
    TMessage m{record.Msg, record.WParam, record.LParam, record.Result};
    c->WindowProc(m);
    record.LParam = m.LParam;
    record.Result = m.Result;
  };
  h.childCount = [](TControl* c) {
    TWinControl* w = Windowed(c);
    return w ? w->ControlCount() : 0;
  };
  h.child = [](TControl* c, int i) -> TControl* {
    TWinControl* w = Windowed(c);
    // An index out of range gives nullptr, which the broadcast loop skips.
    return w && i >= 0 && i < w->ControlCount() ? w->Controls(i) : nullptr;
  };
  h.componentCount = []() { return Application ? Application->ComponentCount() : 0; };
  h.formAt = [](int i) -> TControl* {
    if (!Application || i < 0 || i >= Application->ComponentCount())
      return nullptr;
    return dynamic_cast<TCustomForm*>(Application->Components(i));
  };
  h.isMdiChild = [](TControl* c) {
    auto* form = dynamic_cast<TCustomForm*>(c);
    return form && form->FormStyle() == fsMDIChild;
  };
  h.isLoading = [](TControl* c) { return (c->ComponentState() & csLoading) != 0; };
  // The framework has no MDI client windows.
  h.mdiClient = [](TControl*) -> HWND { return nullptr; };
  return h;
}

void InstallSkinFrameworkBridge(TApplication&) {
  // Restoring any earlier install first means gPrevious ends up holding the hooks from before the
  // bridge, not the bridge's own set.
  UninstallSkinFrameworkBridge();
  TskFrameworkHooks hooks = FrameworkSkinHooks();
  // Swapping in an empty set returns the current hooks; only their provider-form pair is carried
  // over.
  TskFrameworkHooks previous = SetSkinFrameworkHooks({});
  hooks.providerFormCount = previous.providerFormCount;
  hooks.providerFormAt = previous.providerFormAt;
  SetSkinFrameworkHooks(std::move(hooks));
  // The provider hooks were copied, not moved, so the saved set is still complete for restoring.
  gPrevious = std::move(previous);
}

void UninstallSkinFrameworkBridge() {
  if (!gPrevious)
    return;
  SetSkinFrameworkHooks(std::move(*gPrevious));
  gPrevious.reset();
}

void RegisterSkinFrameworkBridge() {
  RegisterApplicationExtension(
      {"skin-framework-hooks", &InstallSkinFrameworkBridge, &UninstallSkinFrameworkBridge});
}

// The anchor the library's link option names: it pulls this unit, and with it the registration
// below, into every program that links the bridge.
extern "C" const bool project1_skin_bridge_anchor;
// The comma expression runs the registration while this constant is initialised at start-up; the
// stored value is always true.
extern "C" const bool project1_skin_bridge_anchor = (RegisterSkinFrameworkBridge(), true);
