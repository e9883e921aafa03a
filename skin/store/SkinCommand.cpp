/*
 * Carries the engine's SM_SKINCMD traffic to framework controls and windows through one
 * process-wide set of hooks. SetSkinFrameworkHooks swaps that set. Every helper that takes a
 * control first checks that the six control hooks are present, and otherwise does nothing. A
 * control is reached either by SendMessage to its handle or by a direct call of its window
 * procedure, whose answer comes back in the record. BroadcastToForms walks the application's forms
 * and then the provider-form list, handing each form to DeliverToForm, which sends to the form and
 * recurses through BroadcastToChildren.
 */
#include "skin/store/SkinCommand.h"

#include <utility>

namespace {

// A function-local static, so an empty set exists before any installation, whatever order statics
// are initialised in.
TskFrameworkHooks& Hooks() {
  static TskFrameworkHooks hooks;
  return hooks;
}

// All six are needed by the control helpers; if any one is empty, those helpers answer 0 or false
// and broadcast nothing.
bool HasControlHooks() {
  const TskFrameworkHooks& h = Hooks();
  return h.isWindowed && h.handle && h.isDestroying && h.callWindowProc && h.childCount && h.child;
}

// Returns the procedure's Result, while the caller can also read the answer it wrote into the
// record's LParam.
LRESULT CallDirect(TControl* control, TskCommandMessage& message) {
  Hooks().callWindowProc(control, message);
  return message.Result;
}

LRESULT Send(HWND window, const TskCommandMessage& message) {
  return SendMessage(window, message.Msg, message.WParam, message.LParam);
}

// A form, its children, and the MDI client of an MDI parent.
void DeliverToForm(TControl* form, const TskCommandMessage& message) {
  const TskFrameworkHooks& h = Hooks();
  if (HWND window = h.handle(form))
    Send(window, message);
  BroadcastToChildren(form, message);
  if (h.mdiClient) {
    if (HWND client = h.mdiClient(form))
      Send(client, message);
  }
}

}  // namespace

// std::exchange stores the new set and returns the old one, so the caller can put it back later.
TskFrameworkHooks SetSkinFrameworkHooks(TskFrameworkHooks hooks) {
  return std::exchange(Hooks(), std::move(hooks));
}

bool SkinCommandConcerns(int command, LPARAM lParam, const void* boundManager) {
  switch (command) {
    case CMD_SKIN_NEW:
    case CMD_SKIN_REMOVE:
    case CMD_SKIN_REFRESH:
      // Only these three carry the sending manager in lParam; the comparison is by address.
      return lParam == reinterpret_cast<LPARAM>(boundManager);
    default:
      return true;
  }
}

LRESULT SendSkinCommand(HWND window, int command, LPARAM lParam) {
  return SendMessage(window, SM_SKINCMD, SkinCommandWParam(command), lParam);
}

LRESULT AskControl(TControl* control, int command, LPARAM lParam) {
  if (!control || !HasControlHooks())
    return 0;
  const TskFrameworkHooks& h = Hooks();
  if (h.isWindowed(control)) {
    HWND window = h.handle(control);
    if (h.isDestroying(control) || !window)
      return 0;
    return SendSkinCommand(window, command, lParam);
  }
  TskCommandMessage message = MakeSkinCommand(command, 0, lParam);
  return CallDirect(control, message);
}

bool IsSkinnedControl(TControl* control) {
  if (!control || !HasControlHooks())
    return false;
  TskCommandMessage message = MakeSkinCommand(CMD_IS_SKINNED, 0, 0);
  CallDirect(control, message);
  // Only when the direct call left something other than 1 is the handle tried, and the send passes
  // on whatever LParam the direct call left.
  if (message.LParam == 1)
    return true;
  HWND window = Hooks().handle(control);
  return window && SendSkinCommand(window, CMD_IS_SKINNED, message.LParam) == 1;
}

bool IsSkinnedWindow(HWND window) {
  return SendSkinCommand(window, CMD_IS_SKINNED, 0) == 1;
}

void BroadcastToChildren(TControl* control, const TskCommandMessage& message) {
  if (!control || !HasControlHooks())
    return;
  const TskFrameworkHooks& h = Hooks();
  if (!h.isWindowed(control))
    return;
  // Read once: when the parent has no handle, every child is called directly, windowed or not.
  const bool parentHasHandle = h.handle(control) != nullptr;
  // The count is read again on every step: a receiver may free controls.
  for (int i = 0; i < h.childCount(control); ++i) {
    TControl* child = h.child(control, i);
    if (!child)
      continue;
    if (h.isDestroying(child))
      break;
    TskCommandMessage copy = message;
    if (!parentHasHandle || !h.isWindowed(child)) {
      CallDirect(child, copy);
    } else if (IsSkinnedControl(child)) {
      // A skinned child without a handle yet can still be reached through its procedure.
      if (HWND window = h.handle(child))
        Send(window, copy);
      else
        CallDirect(child, copy);
    } else {
      // An unskinned windowed child is not sent the message itself; its children are walked
      // instead, with this copy.
      BroadcastToChildren(child, copy);
    }
  }
}

void BroadcastToForms(int command, int argument, LPARAM lParam) {
  if (!HasControlHooks())
    return;
  const TskFrameworkHooks& h = Hooks();
  const TskCommandMessage message = MakeSkinCommand(command, argument, lParam);

  // The form list hooks are optional; without them this pass is skipped.
  if (h.componentCount && h.formAt) {
    for (int i = h.componentCount() - 1; i >= 0; --i) {
      // The count is read again on each step, and the loop ends if receivers have shrunk the list
      // below the index.
      if (i >= h.componentCount())
        break;
      TControl* form = h.formAt(i);
      if (!form || h.isDestroying(form))
        continue;
      // An absent isMdiChild or isLoading hook counts as false.
      if ((h.isMdiChild && h.isMdiChild(form)) || (h.isLoading && h.isLoading(form)))
        continue;
      // Forms with a provider answer 1 and are reached once, through the provider list.
      if (IsSkinnedControl(form))
        continue;
      DeliverToForm(form, message);
    }
  }

  if (h.providerFormCount && h.providerFormAt) {
    for (int i = 0; i < h.providerFormCount(); ++i) {
      TControl* form = h.providerFormAt(i);
      if (form && !h.isDestroying(form))
        DeliverToForm(form, message);
    }
  }
}
