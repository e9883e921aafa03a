// Runs a form's control adapter on the form's behalf, as its skin provider does: it creates the
// adapter while the form is skinned, rescans when child windows appear (WM_PARENTNOTIFY with
// WM_CREATE), at activation (WM_NCACTIVATE), when the form's showing changes and when a control
// reports a change (command 25), adapts again after CMD_SKIN_NEW / CMD_SKIN_REFRESH, and passes
// CMD_SKIN_REMOVE to the adapted controls before it frees the adapter (which unhooks them).
//
// It watches the form through the form's WindowProc. Freeing the link frees the adapter; the
// form's procedure chain keeps a pass-through, so that hooks installed after it stay intact.
#pragma once

#include <memory>

#include "skin/window/TvkCtrlAdapter.h"

class TvkFormAdapterLink {
 public:
  TvkFormAdapterLink(TWinControl& form, TskSkinManager* manager, TAddItemEvent onSkinItem = {});
  ~TvkFormAdapterLink();
  TvkFormAdapterLink(const TvkFormAdapterLink&) = delete;
  TvkFormAdapterLink& operator=(const TvkFormAdapterLink&) = delete;

  // The form's adapter; none while the form is not skinned.
  TvkCtrlAdapter* Adapter() const { return fAdapter.get(); }

 private:
  void Handle(TMessage& message);
  bool Skinned() const;
  // Creates the adapter when the form is skinned and has none; then scans.
  void EnsureAndScan();

  TWinControl& fForm;
  TskSkinManager* fManager;
  TAddItemEvent fOnSkinItem;
  std::unique_ptr<TvkCtrlAdapter> fAdapter;
  std::shared_ptr<TvkFormAdapterLink*> fSelf;  // cleared when the link goes
};
