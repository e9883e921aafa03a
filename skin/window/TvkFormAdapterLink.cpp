/*
 * Keeps a form's control adapter in step with the skin by putting a lambda in the form's
 * WindowProc, chained to the handler that was there before. The lambda reaches the link only
 * through a weak pointer to a shared cell that holds the link's address. The destructor nulls that
 * cell, so a chain that outlives the link just passes messages on. Handle turns skin commands and
 * window notices into rescans, adapter teardown or EnsureAndScan calls. EnsureAndScan builds the
 * adapter lazily, and only while Skinned holds.
 */
#include "skin/window/TvkFormAdapterLink.h"

#include "framework/Controls.h"
#include "skin/store/SkinCommand.h"
#include "skin/store/TskSkinManager.h"

TvkFormAdapterLink::TvkFormAdapterLink(TWinControl& form, TskSkinManager* manager,
                                       TAddItemEvent onSkinItem)
    : fForm(form),
      fManager(manager),
      fOnSkinItem(std::move(onSkinItem)),
      fSelf(std::make_shared<TvkFormAdapterLink*>(this)) {
  // The earlier procedure is captured by value, so the lambda can still call it however the form's
  // WindowProc changes later.
  TWndMethod previous = fForm.WindowProc;
  std::weak_ptr<TvkFormAdapterLink*> self = fSelf;
  fForm.WindowProc = [previous, self](TMessage& m) {
    // The form's own handling first: skin commands then reach its children after the adapter
    // has had its say, and new child windows exist when they are scanned.
    const auto link = self.lock();
    // For CMD_SKIN_REMOVE the order is reversed. The adapter passes the removal to its items and
    // frees itself before the form handles the command.
    if (link && *link && m.Msg == SM_SKINCMD && SkinCommandOf(m.WParam) == CMD_SKIN_REMOVE) {
      (*link)->Handle(m);
      if (previous)
        previous(m);
      return;
    }
    if (previous)
      previous(m);
    // Both the lock and the inner pointer are checked. The weak pointer expires only with the
    // cell, while the destructor nulls the cell first.
    if (link && *link)
      (*link)->Handle(m);
  };
  // If the form is already skinned it is adapted at once; otherwise the adapter waits for a skin
  // command, activation or a showing change.
  EnsureAndScan();
}

TvkFormAdapterLink::~TvkFormAdapterLink() {
  *fSelf = nullptr;
  fAdapter.reset();
}

bool TvkFormAdapterLink::Skinned() const {
  // Without its own manager the link asks the default one. A form being destroyed counts as
  // unskinned, so no adapter is made while it tears down.
  TskSkinManager* manager = fManager != nullptr ? fManager : DefaultManager;
  return manager != nullptr && manager->Active() && manager->SkinData().Loaded &&
         (fForm.ComponentState() & csDestroying) == 0;
}

void TvkFormAdapterLink::EnsureAndScan() {
  if (!Skinned())
    return;
  if (!fAdapter) {
    TvkAdapterProvider provider;
    // The provider reads the form and the manager through lambdas that capture this. The link owns
    // the adapter and resets it in its destructor.
    provider.Form = [this] { return &fForm; };
    provider.Manager = [this] { return fManager; };
    provider.OnSkinItem = fOnSkinItem;
    fAdapter = std::make_unique<TvkCtrlAdapter>(std::move(provider));
  }
  fAdapter->ScanControls();
}

void TvkFormAdapterLink::Handle(TMessage& m) {
  switch (m.Msg) {
    case SM_SKINCMD: {
      const int command = SkinCommandOf(m.WParam);
      TskSkinManager* manager = fManager != nullptr ? fManager : DefaultManager;
      switch (command) {
        case CMD_SKIN_NEW:
          if (SkinCommandConcerns(command, m.LParam, manager))
            EnsureAndScan();
          break;
        case CMD_SKIN_REFRESH:
          if (SkinCommandConcerns(command, m.LParam, manager)) {
            // Items hear the refresh first. EnsureAndScan then creates the adapter if the refresh
            // made the form skinned, or rescans the existing one.
            if (fAdapter)
              fAdapter->PassToItems(m.Msg, m.WParam, m.LParam);
            EnsureAndScan();
          }
          break;
        case CMD_SKIN_REMOVE:
          // Without an adapter there is nothing to pass on. After the reset, Adapter() returns
          // null until CMD_SKIN_NEW, activation or a showing change recreates it.
          if (SkinCommandConcerns(command, m.LParam, manager) && fAdapter) {
            fAdapter->PassToItems(m.Msg, m.WParam, m.LParam);
            fAdapter.reset();
          }
          break;
        case CMD_CONTROL_CHANGED:
          // A change report only rescans; it never creates an adapter.
          if (fAdapter)
            fAdapter->ScanControls();
          break;
        default:
          break;
      }
      break;
    }
    case WM_PARENTNOTIFY:
      // LOWORD of WParam names the child event. Only creations trigger a rescan, and only once an
      // adapter exists.
      if (LOWORD(m.WParam) == WM_CREATE && fAdapter) {
        fAdapter->ScanControls();
        // A framework control learns its window handle only when the creation returns: the
        // control reports itself changed once the queue comes round, and is adapted then.
        if (fForm.HandleAllocated())
          PostMessage(fForm.Handle(), SM_SKINCMD, SkinCommandWParam(CMD_CONTROL_CHANGED),
                      m.LParam);
      }
      break;
    case WM_NCACTIVATE:
    case CM_SHOWINGCHANGED:
      EnsureAndScan();
      break;
    default:
      break;
  }
}
