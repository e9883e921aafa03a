// The skinned menus of forms with a provider: the manager's menu painter draws the form's own
// menus (its main menu's line inside the skinned frame, its popups, the window menu) while the
// form is skinned, and gives them back to the platform when the skin goes.
#pragma once

#include "skin/store/TskSkinManager.h"

class TskSkinProvider;
class TPopupMenu;

// Makes every skin manager created from now on own a menu painter and lets the providers paint
// their forms' menu lines with it. What a program calls before its forms are read. Returns the
// painter factory it replaced.
TskMenuPainterFactory InstallProviderMenus();

// Hooks (value true) or unhooks the form's menus and `windowMenu` (the provider's window menu,
// which has no owner) to the menu painter of the provider's manager, when that manager has one
// and is the default manager.
void InitProviderMenus(TskSkinProvider& provider, TPopupMenu* windowMenu, bool value);
