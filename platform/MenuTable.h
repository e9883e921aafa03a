// The layer's own record of a menu, shared by the handle calls (Menu.cpp) and the open menus:
// popup windows, the menu bar and the menu loop (MenuLoop.cpp).
#pragma once

#include <string>
#include <vector>

#include "platform/Menu.h"

struct TMenuItem {
  UINT type = MF_STRING;  // MF_STRING, MF_SEPARATOR, MF_OWNERDRAW (+ MF_MENUBREAK)
  UINT state = 0;         // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_DEFAULT
  UINT id = 0;
  HMENU subMenu = nullptr;
  std::string text;
  std::uintptr_t data = 0;
  // Client coordinates of the open popup window; window coordinates of the owner for the
  // items of a menu bar.
  TRect rect;
};

struct TMenu {
  std::vector<TMenuItem> items;
  HWND window = nullptr;  // the "#32768" window while the menu is open as a popup
  int hot = -1;           // the highlighted item while open (popup or bar)
  bool dropped = false;   // a menu bar whose hot item has its popup open
};

// The record of a live menu handle, or nullptr.
TMenu* FindMenuRecord(HMENU menu);

inline bool Selectable(const TMenuItem& it) {
  return !(it.type & MF_SEPARATOR) && !(it.state & (MF_GRAYED | MF_DISABLED));
}
