// The process-wide state of the popup being shown, shared by the painter's handlers
// (TskSkinableMenus.cpp) and its painting (SkinMenuPaint.cpp). Not part of the interface.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/Menus.h"
#include "framework/TBitmap.h"
#include "skin/window/menus/TskSkinableMenus.h"

struct TskPopupState {
  TMenuItem* FirstItem = nullptr;  // the first item of the popup the state belongs to
  HWND Window = nullptr;           // its "#32768" window, once known
  std::unique_ptr<TBitmap> PopupBmp;
  std::string ExtraSection;
  std::string ExtraCaption;
  std::unique_ptr<TBitmap> ExtraGlyph;
  bool ExtraVisible = false;
  bool ExtraResolved = false;
  int GlyphColumnWidth = 16;
  int IconLineWidth = 0;
  TskMenuItemType ItemType = smNormal;
  bool BorderRequestQueued = false;  // a request 48307 is posted and not yet handled
  UINT BorderRequestCommand = 0;     // the command of the item the request names
};

TskPopupState& PopupState();

// The menu item request to the application window to draw a popup's border.
constexpr UINT kMenuItemBorderMessage = 48307;
constexpr UINT kPopupBorderMessage = 48308;
// The frame the platform gives a popup window around its items.
constexpr int kPopupFrame = 3;

// Helpers of both units.
namespace skinmenus {
// The first item of the item's popup (its parent's first item), or the item itself.
TMenuItem* FirstItemOf(TMenuItem* item);
// Whether no item of the popup up to and including this one starts a new column.
bool InFirstColumn(TMenuItem* item);
// The popup window ("#32768") a canvas draws into, or null.
HWND PopupWindowOfCanvas(TCanvas& canvas);
// The item's caption for drawing: a shortcut's text, when it has one.
std::string ShortCutTextOf(TMenuItem* item);
}  // namespace skinmenus
