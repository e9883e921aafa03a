// Menus: TMenuItem trees over the platform's menu handles, the form's menu bar (TMainMenu) and
// popup menus (TPopupMenu). Each item has a process-wide command id; a chosen item reaches its
// OnClick through the window that owns the menu (the form for a menu bar, the popup list's
// window for a popup menu). Owner-drawn items are measured and drawn through OnMeasureItem and
// OnAdvancedDrawItem on a canvas over the menu's DC.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/Classes.h"
#include "framework/Controls.h"
#include "framework/TBitmap.h"
#include "platform/Controls/Controls.h"
#include "platform/Menu.h"

class TMenu;
class TCustomImageList;

// A key with its modifiers: the virtual key in the low byte.
using TShortCut = unsigned;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
constexpr TShortCut scNone = 0;
TShortCut ShortCut(int key, TShiftState shift);
// "Alt+F4", "Ctrl+Shift+S", "Del"; empty for scNone.
std::string ShortCutToText(TShortCut shortCut);
// The reverse of ShortCutToText; scNone for text it does not know.
TShortCut TextToShortCut(const std::string& text);

enum TMenuBreak { mbNone, mbBreak, mbBarBreak };
enum TOwnerDrawStateFlag : unsigned {
  odSelected = 1,
  odGrayed = 2,
  odDisabled = 4,
  odChecked = 8,
  odFocused = 16,
  odDefault = 32,
  odHotLight = 64,
  odInactive = 128,
  odNoAccel = 256,
};
using TOwnerDrawState = unsigned;
enum TMenuAnimation : unsigned {
  maNone = 0,
  maLeftToRight = 1,
  maRightToLeft = 2,
  maTopToBottom = 4,
  maBottomToTop = 8
};

class TMenuItem;
using TMenuMeasureItemEvent =
    std::function<void(TObject* sender, TCanvas& canvas, int& width, int& height)>;
using TAdvancedMenuDrawItemEvent =
    std::function<void(TObject* sender, TCanvas& canvas, const TRect& rect, TOwnerDrawState)>;

class TMenuItem : public TComponent {
  P1_DECLARE_CLASS()

 public:
  explicit TMenuItem(TComponent* owner);
  ~TMenuItem() override;

  // "-" makes a separator.
  const std::string& Caption() const { return fCaption; }
  void SetCaption(const std::string& caption);
  bool IsLine() const { return fCaption == "-"; }
  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool on);
  bool Visible() const { return fVisible; }
  void SetVisible(bool on);
  bool Checked() const { return fChecked; }
  // Checking an item of a radio group (RadioItem with the same GroupIndex under one parent)
  // unchecks the others.
  void SetChecked(bool on);
  bool RadioItem() const { return fRadioItem; }
  void SetRadioItem(bool on);
  int GroupIndex() const { return fGroupIndex; }
  void SetGroupIndex(int index) { fGroupIndex = index; }
  bool Default() const { return fDefault; }
  void SetDefault(bool on);
  TMenuBreak Break() const { return fBreak; }
  void SetBreak(TMenuBreak value);
  TShortCut ShortCut() const { return fShortCut; }
  void SetShortCut(TShortCut shortCut);
  const std::string& Hint() const { return fHint; }
  void SetHint(const std::string& hint) { fHint = hint; }
  int ImageIndex() const { return fImageIndex; }
  void SetImageIndex(int index);
  TBitmap& Bitmap() { return fBitmap; }
  TAction* Action() const;
  void SetAction(TAction* action);

  // The children.
  int Count() const { return static_cast<int>(fItems.size()); }
  TMenuItem* Items(int index) const { return fItems.at(static_cast<std::size_t>(index)); }
  TMenuItem* operator[](int index) const { return Items(index); }
  void Add(TMenuItem* item);
  void Insert(int index, TMenuItem* item);
  // Takes the child out without freeing it.
  void Remove(TMenuItem* item);
  // Takes the child at index out and frees it.
  void Delete(int index);
  void Clear();
  int IndexOf(const TMenuItem* item) const;
  // The child with that caption (ignoring '&'), or null.
  TMenuItem* Find(const std::string& caption) const;
  TMenuItem* Parent() const { return fParent; }
  int MenuIndex() const { return fParent ? fParent->IndexOf(this) : -1; }
  TMenu* GetParentMenu() const;
  void SetParentComponent(TComponent* parent) override;

  // The id WM_COMMAND carries for this item.
  UINT Command() const { return fCommand; }
  // The popup menu of the children, built on first use; null for an item without children.
  HMENU Handle();
  // The item's platform flags and text as its parent's menu shows them.
  UINT MenuFlags() const;
  std::string MenuText() const;

  // OnClick, else the action.
  virtual void Click();
  TNotifyEvent OnClick;
  TMenuMeasureItemEvent OnMeasureItem;
  TAdvancedMenuDrawItemEvent OnAdvancedDrawItem;

  // The item of a command id, or null (any live item of the process).
  static TMenuItem* FindByCommand(UINT command);
  // The item whose children's popup menu is `menu`, or null.
  static TMenuItem* FindByHandle(HMENU menu);

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TMenu;
  friend class TMenuItemActionLink;
  // The menu must show a change: rebuilds this item's entry in the parent's menu.
  void MenuChanged(bool rebuildOwn = false);
  void RebuildHandle();
  void DestroyHandle();
  void UncheckSiblings();

  std::string fCaption;
  bool fEnabled = true;
  bool fVisible = true;
  bool fChecked = false;
  bool fRadioItem = false;
  int fGroupIndex = 0;
  bool fDefault = false;
  TMenuBreak fBreak = mbNone;
  TShortCut fShortCut = scNone;
  std::string fHint;
  int fImageIndex = -1;
  TBitmap fBitmap;
  std::vector<TMenuItem*> fItems;
  TMenuItem* fParent = nullptr;
  TMenu* fMenu = nullptr;  // set on the root item of a menu
  UINT fCommand = 0;
  HMENU fHandle = nullptr;
  std::unique_ptr<TActionLink> fActionLink;
};

class TMenu : public TComponent {
  P1_DECLARE_CLASS()

 public:
  explicit TMenu(TComponent* owner);
  ~TMenu() override;

  // The root item; its children are the menu's entries.
  TMenuItem& Items() { return *fItems; }
  // The platform menu, built on first use and kept in step with the items.
  virtual HMENU Handle();
  bool OwnerDraw() const { return fOwnerDraw; }
  void SetOwnerDraw(bool on);
  TCustomImageList* Images() const { return fImages; }
  void SetImages(TCustomImageList* images);
  // The item of a command id within this menu, or null.
  TMenuItem* FindItem(UINT command) const;
  // Runs the item of a command id; false when it is not this menu's.
  bool DispatchCommand(UINT command);
  // Answers WM_MEASUREITEM / WM_DRAWITEM of an owner-drawn item of this menu; false when the
  // item is not this menu's.
  bool MeasureItem(MEASUREITEMSTRUCT& measure);
  bool DrawItem(const DRAWITEMSTRUCT& draw);
  // Answers WM_MENUCHAR for a platform menu of this menu: owner-drawn entries carry no text
  // of their own, so their mnemonics ("&File") are found here. The answer is
  // MAKELRESULT(position, MNC_EXECUTE) for a single match, MNC_SELECT with the next match after
  // the highlighted entry when several share the key, and false when the menu is not this
  // menu's or nothing matches.
  bool ProcessMenuChar(HMENU menu, char key, LRESULT& answer);
  // Rebuilds the platform menu from the items.
  void Rebuild();
  // Clicks the enabled, visible item (whose parents are enabled and visible too) with this
  // short cut; true when one was found.
  bool IsShortCut(TShortCut shortCut);

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  virtual HMENU CreateMenuHandle() { return CreatePopupMenu(); }
  // After the platform menu changed.
  virtual void MenuChanged() {}

 private:
  friend class TMenuItem;
  std::unique_ptr<TMenuItem> fItems;
  bool fOwnerDraw = false;
  TCustomImageList* fImages = nullptr;
};

// The menu bar of the form it is assigned to (the form's Menu).
class TMainMenu : public TMenu {
  P1_DECLARE_CLASS()

 public:
  using TMenu::TMenu;
  // The form that shows the bar, or null.
  TWinControl* Window() const { return fWindow; }

 protected:
  HMENU CreateMenuHandle() override { return CreateMenu(); }
  void MenuChanged() override;

 private:
  friend class TCustomForm;
  TWinControl* fWindow = nullptr;
};

enum TPopupAlignment { paLeft, paRight, paCenter };

class TPopupMenu : public TMenu {
  P1_DECLARE_CLASS()

 public:
  explicit TPopupMenu(TComponent* owner);
  ~TPopupMenu() override;
  // Shows the menu at the screen point and runs its loop; a chosen item's OnClick runs before
  // Popup returns.
  virtual void Popup(int x, int y);
  TPopupAlignment Alignment() const { return fAlignment; }
  void SetAlignment(TPopupAlignment alignment) { fAlignment = alignment; }
  bool AutoPopup() const { return fAutoPopup; }
  void SetAutoPopup(bool on) { fAutoPopup = on; }
  TMenuAnimation MenuAnimation() const { return fAnimation; }
  void SetMenuAnimation(TMenuAnimation animation) { fAnimation = animation; }
  // The control the menu was last popped up for.
  TComponent* PopupComponent() const { return fPopupComponent; }
  void SetPopupComponent(TComponent* component) { fPopupComponent = component; }
  TNotifyEvent OnPopup;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  TPopupAlignment fAlignment = paLeft;
  bool fAutoPopup = true;
  TMenuAnimation fAnimation = maNone;
  TComponent* fPopupComponent = nullptr;
};

// The hidden window that owns every popup menu while it is shown: it takes the menus'
// WM_COMMAND, WM_MEASUREITEM and WM_DRAWITEM and hands them to the menus.
HWND PopupListWindow();

void RegisterMenuClasses();
