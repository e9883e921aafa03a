// The menu painter of a skin manager: makes the application's main menus and popup menus
// owner-drawn and paints them from the skin.
//
// A popup is composed once per opening into PopupBmp, an image of the whole popup window (its
// frame included): the MAINMENU section as background and border, the extra line band at the
// left edge, the icon column band. Items are then painted over that image from the MENUITEM
// section (hot when selected), dividers from a border mask, title items ("-Word-") on the
// TOOLBAR section. The popup window is subclassed so that the platform's own frame is not
// drawn over the skin's, and it gets the shape of the MAINMENU border mask's corners.
//
// Top-level items of a form's main menu are drawn into the form's menu line: the frame painter
// calls DrawMenuLine with the line's rectangle in its own device context.
//
// One popup is open at a time: the popup state is process-wide plain data, user-interface
// thread only. It lives from the first measure or draw of a popup until the popup window is
// destroyed, another popup starts or a skin is applied (FreePopupState).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/Graphics.h"
#include "framework/Menus.h"
#include "framework/StdCtrls.h"
#include "framework/TBitmap.h"
#include "skin/store/TskSkinManager.h"

enum TskMenuItemType { smCaption, smDivider, smNormal, smTopLine };

// Called after an item has been drawn, with the canvas it was drawn on and the rectangle of the
// item there (the handler may change it).
using TskMenuManagerDrawItemEvent = std::function<void(
    TObject* sender, TCanvas& canvas, TRect& rect, TOwnerDrawState state, TskMenuItemType type)>;

// The kind of an item by its caption: "-" is a divider; a caption of more than one character
// that begins and ends with "-" is a title; anything else is a normal item.
TskMenuItemType MenuItemTypeOf(const std::string& caption);
// The text of a title item: its caption without the enclosing dashes.
std::string TitleTextOf(const std::string& caption);

class TskSkinableMenus : public TPersistent, public TskMenuPainter {
 public:
  explicit TskSkinableMenus(TskSkinManager* manager);
  ~TskSkinableMenus() override;

  // --- published ---
  TAlignment Alignment = taLeftJustify;  // of item captions
  int BevelWidth = 0;                    // stored only
  int BorderWidth = 3;                   // the popup frame copied around the items
  int Margin = 3;                        // inner margin of items
  int Spacing = 6;                       // between the glyph column and the text
  TFont& CaptionFont() { return fCaptionFont; }
  TskMenuManagerDrawItemEvent OnDrawItem;
  // The border width of the skin's MAINMENU border mask: 0 without one, 3 when the mask gives
  // none. Computed once per skin.
  int SkinBorderWidth();

  // Item text in CaptionFont instead of the screen's menu font, process-wide.
  static bool UseCaptionFontForItems;

  TskSkinManager* Manager() const { return fManager; }
  bool Active() const { return fActive; }
  // Makes every menu of the application owner-drawn by this painter (or gives them back).
  void SetActive(bool value) override;
  // The same for `root` when it is a menu and for the menus owned by it (recursively): what a form provider runs for its own
  // form on activation and skin changes.
  void InitMenus(TComponent* root, bool value);
  // What a form does for WM_MEASUREITEM of its main menu: the item's menu becomes owner-drawn
  // and the item gets this painter's handlers (top-level items the menu line ones, others the
  // popup ones where the application assigned none).
  void PrepareItemForMeasure(TMenuItem* item);

  // --- the handlers the items get ---
  void MeasurePopupItem(TMenuItem* item, TCanvas& canvas, int& width, int& height);
  void DrawPopupItem(TMenuItem* item, TCanvas& canvas, const TRect& rect, TOwnerDrawState state);
  void MeasureLineItem(TMenuItem* item, TCanvas& canvas, int& width, int& height);
  // R in the coordinates of the canvas.
  void DrawLineItem(TMenuItem* item, TCanvas& canvas, const TRect& rect, TOwnerDrawState state);
  // Whether the item carries this painter's handlers (popup or menu line ones).
  bool HasPopupHandlers(const TMenuItem& item) const;
  bool HasLineHandlers(const TMenuItem& item) const;

  // --- the form's menu line, for the frame painter ---
  // The line's height: one row of SM_CYMENU.
  static int MenuLineHeight();
  // The rectangles of the visible top-level items, left to right from line's left edge, in the
  // line's coordinates; an item that does not fit gets an empty rectangle at the right end.
  std::vector<TRect> MenuLineLayout(TMainMenu& menu, const TRect& line);
  // Paints the whole line into the context: the MENULINE section (or `section` when that names
  // one) as background over `line`, then every visible top-level item that carries this
  // painter's handlers, hot when the platform menu highlights it. Returns the item rectangles.
  std::vector<TRect> DrawMenuLine(TMainMenu& menu, HDC dc, const TRect& line,
                                  const std::string& section = std::string());

  // --- the popup state ---
  void FreePopupState();
  // The image of the popup being shown, null before its first item was drawn.
  const TBitmap* PopupBmp() const;
  HWND PopupWindow() const;
  // ExtraLineWidth when the manager's menu support uses the extra line and the current popup's
  // line is visible, else 0.
  int ExtraLineWidthInUse() const;
  const std::string& ExtraLineCaption() const;
  // The key-colour corner runs of the current popup, in window coordinates.
  const std::vector<TRect>& PopupCornerRects() const { return fCornerRects; }
  // The popup's size when its window is not known: columns (an item with Break starts one)
  // side by side, each its widest item + 12 wide (+ 4 between columns), as high as its items;
  // plus the frame on each side.
  TSize ComputedPopupSize(TMenuItem* firstItem);

  // --- TskMenuPainter ---
  void UpdateBorderWidth() override;
  void SetupPopupSkinning() override;
  bool HandleBorderRequest(UINT message, LPARAM lParam) override;

 private:
  friend struct TskMenuPaint;
  void HookMenu(TMenu* menu, bool value);
  void HookPopupItems(TMenuItem* item, bool value, bool skipTopLevel);
  void HookLineItems(TMainMenu* menu, bool value);
  void ResolveExtraLine(TMenuItem* firstItem);
  void SelectItemFont(TCanvas& canvas, TMenuItem* item, bool bold);
  TSize GlyphSize(TMenuItem* item);
  void BuildPopupImage(TMenuItem* firstItem, HWND window, TSize size);
  void HookPopupWindow(HWND window);
  void ShapePopupWindow(HWND window);
  void DrawPopupBorder(HWND window);
  int SectionIndex(const std::string& name) const;

  TskSkinManager* fManager;
  bool fActive = false;
  bool fDrawingBorder = false;
  int fSkinBorderWidth = -1;  // -1: not computed for this skin yet
  TFont fCaptionFont;
  std::vector<TRect> fCornerRects;
};

// Makes every skin manager created from now on own a TskSkinableMenus (what a program that
// wants skinned menus calls before its forms are read). Returns the factory it replaced.
TskMenuPainterFactory InstallSkinableMenus();
// The painter of a manager, null when it has none of this kind.
TskSkinableMenus* SkinableMenusOf(TskSkinManager* manager);
