// Menus: handles checked against a table, items (text, separators, owner-drawn, sub-menu
// handles), popup menus shown as "#32768" windows in a modal menu loop, and the system menu of
// a window.
#pragma once

#include <string>

#include "platform/WindowDefs.h"

constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_MENUBARBREAK = 0x0020;
constexpr UINT MF_MENUBREAK = 0x0040;
constexpr UINT MF_HILITE = 0x0080;
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_DEFAULT = 0x1000;
constexpr UINT MF_SYSMENU = 0x2000;
constexpr UINT MF_MOUSESELECT = 0x8000;

// WM_MENUCHAR: a key that matches no mnemonic of the open menu. wParam = MAKEWPARAM(character,
// MF_POPUP or MF_SYSMENU), lParam = the menu. The answer's high word says what to do with the
// item in its low word.
constexpr UINT WM_MENUCHAR = 0x0120;
constexpr LRESULT MNC_IGNORE = 0;
constexpr LRESULT MNC_CLOSE = 1;
constexpr LRESULT MNC_EXECUTE = 2;
constexpr LRESULT MNC_SELECT = 3;

constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

constexpr UINT MIIM_STATE = 0x0001;
constexpr UINT MIIM_ID = 0x0002;
constexpr UINT MIIM_SUBMENU = 0x0004;
constexpr UINT MIIM_DATA = 0x0020;
constexpr UINT MIIM_STRING = 0x0040;
constexpr UINT MIIM_FTYPE = 0x0100;
constexpr UINT MSGF_MENU = 2;

struct MENUITEMINFO {
  UINT cbSize = sizeof(MENUITEMINFO);
  UINT fMask = 0;
  UINT fType = 0;   // MF_STRING, MF_SEPARATOR, MF_OWNERDRAW, MF_MENUBREAK
  UINT fState = 0;  // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_DEFAULT, MF_HILITE
  UINT wID = 0;
  HMENU hSubMenu = nullptr;
  std::uintptr_t dwItemData = 0;
  const char* dwTypeData = nullptr;  // the text (in); GetMenuItemInfo fills `text` instead
  std::string text;                  // out
};

HMENU CreatePopupMenu();
HMENU CreateMenu();
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// For MF_OWNERDRAW items `item` is the item data, for MF_POPUP `idOrSubMenu` is a menu handle.
BOOL AppendMenu(HMENU menu, UINT flags, std::uintptr_t idOrSubMenu, const char* item);
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, std::uintptr_t idOrSubMenu,
                const char* item);
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, std::uintptr_t idOrSubMenu,
                const char* item);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
BOOL InsertMenuItem(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFO* info);
BOOL SetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFO* info);
BOOL GetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFO* info);
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position);
HMENU GetSubMenu(HMENU menu, int position);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuString(HMENU menu, UINT item, char* buffer, int maxCount, UINT flags);
// Returns the previous state (MF_GRAYED / MF_DISABLED / MF_CHECKED bits) or -1.
int EnableMenuItem(HMENU menu, UINT item, UINT enable);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition);

// Shows the menu at a screen point and runs the menu loop until an item is chosen or the menu
// is dismissed. With TPM_RETURNCMD returns the chosen id (0 = none); else posts WM_COMMAND to
// the owner and returns TRUE when an item was chosen.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                    const TRect* reserved2);
BOOL EndMenu();
// Screen rectangle of an item (by position) of a popup menu that is open right now, or of an
// item of hwnd's menu bar.
BOOL GetMenuItemRect(HWND hwnd, HMENU menu, UINT item, TRect* rect);

// The menu bar of a top-level window, in its non-client area under the caption (SM_CYMENU
// high). SetMenu recomputes the frame; the window does not own the menu: the caller destroys it
// after replacing it. Child windows have no menu bar (SetMenu fails).
BOOL SetMenu(HWND hwnd, HMENU menu);
HMENU GetMenu(HWND hwnd);
// Repaints the menu bar after its items changed.
BOOL DrawMenuBar(HWND hwnd);
// The window's own copy of the system menu; revert = TRUE drops the copy and returns null.
HMENU GetSystemMenu(HWND hwnd, BOOL revert);
