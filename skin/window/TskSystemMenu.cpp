/*
 * Works out which window commands a form shows and allows from its border icons, border style,
 * form style and window state, and builds a popup menu whose items follow those rules. The
 * constructor adds five command items, a separator and Close, wires each item's click to a member
 * that mostly forwards a WM_SYSCOMMAND to the form, and calls RefreshItems once. Clicks that
 * change the window state call RefreshItems again, so visibility and enabling track the new state.
 */
#include "skin/window/TskSystemMenu.h"


TskFormCommands FormCommandsOf(const TCustomForm& form) {
  TskFormCommands c;
  const TBorderIcons icons = form.BorderIcons();
  const TBorderStyle style = form.BorderStyle();
  const TWindowState state = form.WindowState();
  const bool mdiChild = form.FormStyle() == fsMDIChild;
  const bool iconic = state == wsMinimized;
  const bool singleOrSizeable = style == bsSingle || style == bsSizeable;
  c.ShowsClose = (icons & biSystemMenu) != 0;
  // With the system-menu icon set, a minimized or MDI child form shows Max and Min whatever its
  // other icons.
  c.ShowsMax = c.ShowsClose && (iconic || mdiChild || ((icons & biMaximize) && singleOrSizeable));
  c.ShowsMin = c.ShowsClose && (iconic || mdiChild || ((icons & biMinimize) && singleOrSizeable));
  c.ShowsRestore = c.ShowsClose && (mdiChild || singleOrSizeable);
  c.ShowsSize = mdiChild || (style != bsNone && style != bsDialog && style != bsToolWindow);
  // A normal sizeable form with all icons allows Maximize; once maximized it no longer allows
  // Maximize or Move but allows Restore.
  c.AllowsMax = (icons & biMaximize) && (mdiChild || (state != wsMaximized && singleOrSizeable));
  c.AllowsMin = (icons & biMinimize) && state != wsMinimized;
  c.AllowsMove = state != wsMaximized;
  c.AllowsRestore = ((icons & biMaximize) && state != wsNormal) || state == wsMinimized;
  c.AllowsSize = style != bsSingle && !iconic;
  return c;
}

const TClassInfo& TskSystemMenu::StaticClassInfo() {
  static const TClassInfo info("TskSystemMenu", &TPopupMenu::StaticClassInfo(), nullptr);
  return info;
}

TskSystemMenu::TskSystemMenu(TCustomForm* form) : TPopupMenu(nullptr), fForm(form) {
  ItemRestore = AddItem("ItemRestore", "Restore", &TskSystemMenu::RestoreClick);
  ItemMove = AddItem("ItemMove", "Move", &TskSystemMenu::MoveClick);
  ItemSize = AddItem("ItemSize", "Size", &TskSystemMenu::SizeClick);
  ItemMinimize = AddItem("ItemMinimize", "Minimize", &TskSystemMenu::MinimizeClick);
  ItemMaximize = AddItem("ItemMaximize", "Maximize", &TskSystemMenu::MaximizeClick);
  auto* separator = new TMenuItem(this);
  separator->SetCaption("-");
  Items().Add(separator);
  ItemClose = AddItem("ItemClose", "Close", &TskSystemMenu::CloseClick);
  ItemClose->SetShortCut(ShortCut(VK_F4, ssAlt));
  RefreshItems();
}

TMenuItem* TskSystemMenu::AddItem(const char* name, const char* caption,
                                  void (TskSystemMenu::*action)()) {
  auto* item = new TMenuItem(this);
  item->SetName(name);
  item->SetCaption(caption);
  // The sender is ignored; the member pointer chooses the action.
  item->OnClick = [this, action](TObject*) { (this->*action)(); };
  Items().Add(item);
  return item;
}

void TskSystemMenu::RefreshItems() {
  if (fForm == nullptr)
    return;
  try {
    const TskFormCommands c = FormCommandsOf(*fForm);
    ItemRestore->SetVisible(c.ShowsRestore);
    ItemRestore->SetEnabled(c.AllowsRestore);
    ItemMove->SetVisible(true);
    ItemMove->SetEnabled(c.AllowsMove);
    ItemSize->SetVisible(c.ShowsSize);
    ItemSize->SetEnabled(c.AllowsSize);
    ItemMinimize->SetVisible(c.ShowsMin);
    ItemMinimize->SetEnabled(c.AllowsMin);
    ItemMaximize->SetVisible(c.ShowsMax);
    ItemMaximize->SetEnabled(c.AllowsMax);
    ItemClose->SetVisible(c.ShowsClose);
    ItemClose->SetEnabled(true);
  } catch (const std::exception&) {
    // A menu that cannot be brought up to date keeps its previous items.
  }
}

void TskSystemMenu::Command(WPARAM command) {
  if (fForm != nullptr && fForm->HandleAllocated())
    SendMessage(fForm->Handle(), WM_SYSCOMMAND, command, 0);
}

void TskSystemMenu::RestoreClick() {
  Command(SC_RESTORE);
  RefreshItems();
}

void TskSystemMenu::MoveClick() {
  Command(SC_MOVE);
}

void TskSystemMenu::SizeClick() {
  Command(SC_SIZE);
}

void TskSystemMenu::MinimizeClick() {
  // The main form minimizes the whole application instead of sending SC_MINIMIZE.
  if (Application != nullptr && Application->MainForm() == fForm) {
    Application->Minimize();
    RefreshItems();
  } else {
    Command(SC_MINIMIZE);
  }
}

void TskSystemMenu::MaximizeClick() {
  if (fForm == nullptr)
    return;
  // The state is set before the command, so the refresh that follows sees the form as maximized.
  fForm->SetWindowState(wsMaximized);
  Command(SC_MAXIMIZE);
  RefreshItems();
}

void TskSystemMenu::CloseClick() {
  Command(SC_CLOSE);
}
