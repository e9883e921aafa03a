/*
 * Keeps every menu as a TMenu record in a table keyed by its handle, and every public function
 * looks the handle up first, failing with 0, -1 or null when it is not there. Items are found by
 * IndexOf, by position or by command id, and are built by MakeItem or ApplyInfo, which keep only
 * the known type and state bits. Sub-menus are stored in items as handles: DestroyMenu and
 * DeleteMenu destroy them too, while RemoveMenu leaves them in the table. A second table keeps one
 * system-menu copy per window and drops the copies of dead windows each time GetSystemMenu runs.
 */
#include "platform/Menu.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "platform/MenuTable.h"
#include "platform/WindowManager.h"

namespace {

// Function-local static, built on the first call, so the table exists before any menu function
// uses it.
std::map<HMENU, std::unique_ptr<TMenu>>& Menus() {
  static std::map<HMENU, std::unique_ptr<TMenu>> menus;
  return menus;
}

// Window handle to the system-menu copy that GetSystemMenu built for that window.
std::map<HWND, HMENU>& SystemMenus() {
  static std::map<HWND, HMENU> menus;
  return menus;
}

// Source of menu handles: each CreatePopupMenu takes the current value and increments it, so
// handles are not reused while the counter grows.
std::uintptr_t gNextMenu = 0x10000;

// Null for a handle never created or already erased by DestroyMenu.
TMenu* FindMenu(HMENU h) {
  auto it = Menus().find(h);
  return it == Menus().end() ? nullptr : it->second.get();
}

// Index of an item by position or by command id (searching sub-menus is not needed here).
int IndexOf(TMenu& m, UINT item, UINT flags) {
  // MF_BYCOMMAND is 0, so any flags without MF_BYPOSITION search by id; a position at or past the
  // end gives -1.
  if (flags & MF_BYPOSITION)
    return item < m.items.size() ? static_cast<int>(item) : -1;
  // The first item with that id wins and separators are skipped: for items {separator id 0, "Open"
  // id 0}, looking up id 0 gives 1.
  for (std::size_t i = 0; i < m.items.size(); ++i) {
    if (m.items[i].id == item && !(m.items[i].type & MF_SEPARATOR))
      return static_cast<int>(i);
  }
  return -1;
}

// Splits one flags word into the item's type and state bits; other bits such as MF_POPUP and
// MF_BYPOSITION are dropped. For MF_POPUP | MF_GRAYED the type is 0, the state is MF_GRAYED and
// idOrSub becomes the sub-menu handle.
TMenuItem MakeItem(UINT flags, std::uintptr_t idOrSub, const char* item) {
  TMenuItem it;
  it.type = flags & (MF_SEPARATOR | MF_OWNERDRAW | MF_MENUBREAK | MF_MENUBARBREAK);
  it.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT);
  // A popup item keeps its id at the default and stores idOrSub as a handle; any other item stores
  // it as the command id, cut to UINT.
  if (flags & MF_POPUP) {
    it.subMenu = reinterpret_cast<HMENU>(idOrSub);
  } else {
    it.id = static_cast<UINT>(idOrSub);
  }
  // An owner-drawn item keeps the pointer value of `item` as its data instead of text; a separator
  // keeps no text.
  if (flags & MF_OWNERDRAW) {
    it.data = reinterpret_cast<std::uintptr_t>(item);
  } else if (item && !(flags & MF_SEPARATOR)) {
    it.text = item;
  }
  return it;
}

}  // namespace

// Gives the menu loop in other files access to the records behind the handles.
TMenu* FindMenuRecord(HMENU h) {
  return FindMenu(h);
}

// --- menu handles ------------------------------------------------------------------------------

HMENU CreatePopupMenu() {
  // The handle is only the counter value, not an address; the new empty record is stored under it.
  const auto h = reinterpret_cast<HMENU>(gNextMenu++);
  Menus()[h] = std::make_unique<TMenu>();
  return h;
}

// A menu bar uses the same kind of record as a popup.
HMENU CreateMenu() {
  return CreatePopupMenu();
}

// Unknown handles and menus that are open on screen (window set) are refused with 0.
BOOL DestroyMenu(HMENU menu) {
  TMenu* m = FindMenu(menu);
  if (!m || m->window)
    return 0;  // an open menu is destroyed when its loop ends
  // Sub-menu handles are gathered before the erase, since erasing frees the record and its items.
  std::vector<HMENU> subs;
  for (const TMenuItem& it : m->items) {
    if (it.subMenu)
      subs.push_back(it.subMenu);
  }
  Menus().erase(menu);
  // Recursive: nested sub-menus go too. A sub-menu listed by two items is found gone on the second
  // call, which then returns 0.
  for (HMENU s : subs)
    DestroyMenu(s);
  return 1;
}

BOOL IsMenu(HMENU menu) {
  return FindMenu(menu) ? 1 : 0;
}

BOOL AppendMenu(HMENU menu, UINT flags, std::uintptr_t idOrSubMenu, const char* item) {
  TMenu* m = FindMenu(menu);
  if (!m)
    return 0;
  // Fails only for an unknown handle; the item always goes at the end.
  m->items.push_back(MakeItem(flags, idOrSubMenu, item));
  return 1;
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, std::uintptr_t idOrSubMenu,
                const char* item) {
  TMenu* m = FindMenu(menu);
  if (!m)
    return 0;
  // By position the index is clamped to the end (position 10 in a 3-item menu inserts at 3); by
  // command the item goes before the first item with that id.
  int at = (flags & MF_BYPOSITION)
               ? static_cast<int>(std::min<std::size_t>(position, m->items.size()))
               : IndexOf(*m, position, flags);
  // An id that matches no item appends at the end instead of failing.
  if (at < 0)
    at = static_cast<int>(m->items.size());
  m->items.insert(m->items.begin() + at, MakeItem(flags & ~MF_BYPOSITION, idOrSubMenu, item));
  return 1;
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, std::uintptr_t idOrSubMenu,
                const char* item) {
  TMenu* m = FindMenu(menu);
  if (!m)
    return 0;
  // Unlike InsertMenu, a missing item is a failure here.
  const int i = IndexOf(*m, position, flags);
  if (i < 0)
    return 0;
  // The whole item is replaced, so its former data, text and sub-menu link are lost; the old
  // sub-menu record is not destroyed.
  m->items[static_cast<std::size_t>(i)] = MakeItem(flags & ~MF_BYPOSITION, idOrSubMenu, item);
  return 1;
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
  TMenu* m = FindMenu(menu);
  if (!m)
    return 0;
  const int i = IndexOf(*m, position, flags);
  if (i < 0)
    return 0;
  // Only detaches the item: its sub-menu stays in the table for the caller to reuse or destroy.
  m->items.erase(m->items.begin() + i);
  return 1;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  TMenu* m = FindMenu(menu);
  if (!m)
    return 0;
  const int i = IndexOf(*m, position, flags);
  if (i < 0)
    return 0;
  // The sub-menu handle is read before the erase invalidates the item.
  const HMENU sub = m->items[static_cast<std::size_t>(i)].subMenu;
  m->items.erase(m->items.begin() + i);
  if (sub)
    DestroyMenu(sub);
  return 1;
}

namespace {
// Only fields whose MIIM bit is set change; type and state are masked as in MakeItem, and
// MIIM_STRING with a null dwTypeData clears the text.
void ApplyInfo(TMenuItem& it, const MENUITEMINFO& info) {
  if (info.fMask & MIIM_FTYPE)
    it.type = info.fType & (MF_SEPARATOR | MF_OWNERDRAW | MF_MENUBREAK | MF_MENUBARBREAK);
  if (info.fMask & MIIM_STATE)
    it.state = info.fState & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT);
  if (info.fMask & MIIM_ID)
    it.id = info.wID;
  if (info.fMask & MIIM_SUBMENU)
    it.subMenu = info.hSubMenu;
  if (info.fMask & MIIM_DATA)
    it.data = info.dwItemData;
  if (info.fMask & MIIM_STRING)
    it.text = info.dwTypeData ? info.dwTypeData : "";
}
}  // namespace

BOOL InsertMenuItem(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFO* info) {
  TMenu* m = FindMenu(menu);
  if (!m || !info)
    return 0;
  // Same placement rules as InsertMenu: a position is clamped to the end and an unknown id
  // appends.
  int at = byPosition ? static_cast<int>(std::min<std::size_t>(item, m->items.size()))
                      : IndexOf(*m, item, 0);
  if (at < 0)
    at = static_cast<int>(m->items.size());
  // Starts from a default item, so fields not named in fMask keep their defaults.
  TMenuItem it;
  ApplyInfo(it, *info);
  m->items.insert(m->items.begin() + at, it);
  return 1;
}

BOOL SetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFO* info) {
  TMenu* m = FindMenu(menu);
  if (!m || !info)
    return 0;
  // The item must exist; it is changed in place.
  const int i = IndexOf(*m, item, byPosition ? MF_BYPOSITION : 0);
  if (i < 0)
    return 0;
  ApplyInfo(m->items[static_cast<std::size_t>(i)], *info);
  return 1;
}

BOOL GetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFO* info) {
  TMenu* m = FindMenu(menu);
  if (!m || !info)
    return 0;
  const int i = IndexOf(*m, item, byPosition ? MF_BYPOSITION : 0);
  if (i < 0)
    return 0;
  // Every field is filled whatever fMask says, and the text goes to `text`, not to dwTypeData.
  const TMenuItem& it = m->items[static_cast<std::size_t>(i)];
  info->fType = it.type;
  info->fState = it.state;
  info->wID = it.id;
  info->hSubMenu = it.subMenu;
  info->dwItemData = it.data;
  info->text = it.text;
  return 1;
}

int GetMenuItemCount(HMENU menu) {
  TMenu* m = FindMenu(menu);
  // -1 tells an unknown handle apart from an empty menu, which gives 0.
  return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  TMenu* m = FindMenu(menu);
  if (!m || position < 0 || position >= static_cast<int>(m->items.size()))
    return static_cast<UINT>(-1);
  const TMenuItem& it = m->items[static_cast<std::size_t>(position)];
  // Popup items report -1 instead of their stored id, the same as an out-of-range position.
  return it.subMenu ? static_cast<UINT>(-1) : it.id;
}

HMENU GetSubMenu(HMENU menu, int position) {
  TMenu* m = FindMenu(menu);
  if (!m || position < 0 || position >= static_cast<int>(m->items.size()))
    return nullptr;
  // Null also for an ordinary item with no sub-menu.
  return m->items[static_cast<std::size_t>(position)].subMenu;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  TMenu* m = FindMenu(menu);
  if (!m)
    return static_cast<UINT>(-1);
  const int i = IndexOf(*m, item, flags);
  if (i < 0)
    return static_cast<UINT>(-1);
  const TMenuItem& it = m->items[static_cast<std::size_t>(i)];
  // State and type bits, plus MF_POPUP for an item with a sub-menu and MF_HILITE for the menu's
  // hot item: a checked, hot popup item gives MF_CHECKED | MF_POPUP | MF_HILITE = 0x98.
  return it.state | it.type | (it.subMenu ? MF_POPUP : 0) | (i == m->hot ? MF_HILITE : 0);
}

int GetMenuString(HMENU menu, UINT item, char* buffer, int maxCount, UINT flags) {
  TMenu* m = FindMenu(menu);
  if (!m)
    return 0;
  const int i = IndexOf(*m, item, flags);
  if (i < 0)
    return 0;
  const std::string& t = m->items[static_cast<std::size_t>(i)].text;
  // Without a buffer the full text length is returned, so callers can size a buffer first.
  if (!buffer || maxCount <= 0)
    return static_cast<int>(t.size());
  // At most maxCount - 1 characters plus the terminator: text "Open" with maxCount 3 gives "Op"
  // and returns 2.
  const int n = std::min(static_cast<int>(t.size()), maxCount - 1);
  std::copy_n(t.data(), n, buffer);
  buffer[n] = 0;
  return n;
}

int EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  TMenu* m = FindMenu(menu);
  if (!m)
    return -1;
  // Only the MF_BYPOSITION bit of `enable` chooses the lookup; the rest is the new state.
  const int i = IndexOf(*m, item, enable & MF_BYPOSITION);
  if (i < 0)
    return -1;
  TMenuItem& it = m->items[static_cast<std::size_t>(i)];
  const int old = static_cast<int>(it.state & (MF_GRAYED | MF_DISABLED));
  // MF_ENABLED is 0, so it clears both MF_GRAYED and MF_DISABLED; bits other than these two stay.
  it.state = (it.state & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return old;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
  TMenu* m = FindMenu(menu);
  if (!m)
    return static_cast<DWORD>(-1);
  const int i = IndexOf(*m, item, check & MF_BYPOSITION);
  if (i < 0)
    return static_cast<DWORD>(-1);
  TMenuItem& it = m->items[static_cast<std::size_t>(i)];
  // The result is either 0 or MF_CHECKED, the state before the change.
  const DWORD old = it.state & MF_CHECKED;
  it.state = (it.state & ~MF_CHECKED) | (check & MF_CHECKED);
  return old;
}

BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition) {
  TMenu* m = FindMenu(menu);
  if (!m)
    return 0;
  // Every item loses MF_DEFAULT first, so at most one item is the default afterwards.
  for (TMenuItem& it : m->items)
    it.state &= ~MF_DEFAULT;
  // An item of -1 only clears the default.
  if (item == static_cast<UINT>(-1))
    return 1;
  const int i = IndexOf(*m, item, byPosition ? MF_BYPOSITION : 0);
  // When the item is not found the old default is already gone, and 0 is returned.
  if (i < 0)
    return 0;
  m->items[static_cast<std::size_t>(i)].state |= MF_DEFAULT;
  return 1;
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
  // No copy is made or returned for a handle that is not a window.
  if (!IsWindow(hwnd))
    return nullptr;
  auto& table = SystemMenus();
  // Forget the copies of windows that are gone.
  for (auto it = table.begin(); it != table.end();) {
    if (!IsWindow(it->first)) {
      DestroyMenu(it->second);
      it = table.erase(it);
    } else {
      ++it;
    }
  }
  auto found = table.find(hwnd);
  // Revert drops the window's copy, if any, and always returns null.
  if (revert) {
    if (found != table.end()) {
      DestroyMenu(found->second);
      table.erase(found);
    }
    return nullptr;
  }
  if (found != table.end())
    return found->second;
  // The first call per window builds the copy: the usual window commands, a separator, and Close
  // as the default item.
  HMENU menu = CreatePopupMenu();
  AppendMenu(menu, MF_STRING, SC_RESTORE, "&Restore");
  AppendMenu(menu, MF_STRING, SC_MOVE, "&Move");
  AppendMenu(menu, MF_STRING, SC_SIZE, "&Size");
  AppendMenu(menu, MF_STRING, SC_MINIMIZE, "Mi&nimize");
  AppendMenu(menu, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
  AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenu(menu, MF_STRING | MF_DEFAULT, SC_CLOSE, "&Close\tAlt+F4");
  table[hwnd] = menu;
  return menu;
}

namespace wm {

// False when the window never asked for its system menu, or when its copy has no SC_CLOSE item.
bool SystemCloseDisabled(HWND hwnd) {
  auto it = SystemMenus().find(hwnd);
  if (it == SystemMenus().end())
    return false;
  const UINT state = GetMenuState(it->second, static_cast<UINT>(SC_CLOSE), MF_BYCOMMAND);
  return state != static_cast<UINT>(-1) && (state & (MF_GRAYED | MF_DISABLED));
}

}  // namespace wm
