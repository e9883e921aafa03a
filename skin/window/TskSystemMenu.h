// The skinned window menu of a form with a provider: Restore, Move, Size, Minimize, Maximize, a
// separator and Close, shown and enabled by the form's border icons, border style and state.
// It replaces the system's own window menu (the provider takes WS_SYSMENU off the form).
#pragma once

#include "framework/Forms.h"
#include "framework/Menus.h"

// Which window commands a form offers and allows; the caption buttons follow the same rules.
struct TskFormCommands {
  bool ShowsClose = false;
  bool ShowsMax = false;
  bool ShowsMin = false;
  bool ShowsRestore = false;
  bool ShowsSize = false;
  bool AllowsMax = false;
  bool AllowsMin = false;
  bool AllowsMove = false;
  bool AllowsRestore = false;
  bool AllowsSize = false;
};
TskFormCommands FormCommandsOf(const TCustomForm& form);

class TskSystemMenu : public TPopupMenu {
  P1_DECLARE_CLASS()

 public:
  explicit TskSystemMenu(TCustomForm* form);

  // Shows and enables the items by the form's commands; errors are ignored.
  void RefreshItems();

  TMenuItem* ItemRestore = nullptr;
  TMenuItem* ItemMove = nullptr;
  TMenuItem* ItemSize = nullptr;
  TMenuItem* ItemMinimize = nullptr;
  TMenuItem* ItemMaximize = nullptr;
  TMenuItem* ItemClose = nullptr;

 private:
  TMenuItem* AddItem(const char* name, const char* caption, void (TskSystemMenu::*action)());
  void RestoreClick();
  void MoveClick();
  void SizeClick();
  void MinimizeClick();
  void MaximizeClick();
  void CloseClick();
  void Command(WPARAM command);

  TCustomForm* fForm;
};
