/*
 * Maps a tree of TMenuItem components onto platform menu handles. Every item takes a process-wide
 * command id at construction and is registered in a shared map, so commands, owner-draw notices
 * and handle lookups can find it. A TMenu owns a root item and is listed in LiveMenus. Property
 * changes call MenuChanged, which rebuilds the item's own handle and its parent's, then notifies
 * the menu. Popup menus track through a hidden utility window whose procedure routes command,
 * measure, draw and menu-char messages to each live menu in turn. Short-cut values convert to and
 * from text such as "Ctrl+S".
 */
#include "framework/Menus.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "framework/Actions.h"
#include "framework/FormReader.h"
#include "framework/ImageList.h"
#include "platform/Controls/Controls.h"

namespace {

// Command ids stay below the system commands (0xF000 and up) and are never 0.
constexpr UINT kFirstCommand = 1;
// Popup treats a 0 result as no choice, so ids run from 1 to this bound.
constexpr UINT kLastCommand = 0xEFFF;
constexpr int kVkF1 = 0x70;

// Shared by every menu, mapping each command id to its item; AllocateCommand, FindByCommand and
// FindByHandle all use it.
std::map<UINT, TMenuItem*>& Commands() {
  static std::map<UINT, TMenuItem*> commands;
  return commands;
}

// Hands out ids round-robin from where the last call stopped, wrapping from 0xEFFF to 1 and
// skipping ids still in the map. The loop makes 0xF000 attempts, more than the 0xEFFF possible
// ids, so it throws only when every id is taken.
UINT AllocateCommand(TMenuItem* item) {
  static UINT next = kFirstCommand;
  auto& commands = Commands();
  for (UINT tries = 0; tries <= kLastCommand; ++tries) {
    const UINT id = next;
    next = next >= kLastCommand ? kFirstCommand : next + 1;
    if (commands.emplace(id, item).second)
      return id;
  }
  throw EInvalidOperation("Too many menu items");
}

// Holds each constructed TMenu until its destructor runs; the popup window procedure asks each one
// in this order.
std::vector<TMenu*>& LiveMenus() {
  static std::vector<TMenu*> menus;
  return menus;
}

// Detaches every entry (sub-menus stay alive: their items own them) and frees the menu.
void FreeMenuHandle(HMENU menu) {
  // A null handle, or one that is no longer a menu, is ignored.
  if (!menu || !IsMenu(menu))
    return;
  // RemoveMenu only detaches entries, so sub-menu handles survive the DestroyMenu below.
  while (GetMenuItemCount(menu) > 0)
    RemoveMenu(menu, 0, MF_BYPOSITION);
  DestroyMenu(menu);
}

struct TKeyName {
  int key;
  const char* name;
};
const TKeyName kKeyNames[] = {
    {VK_BACK, "BkSp"},   {VK_TAB, "Tab"},    {VK_RETURN, "Enter"}, {VK_ESCAPE, "Esc"},
    {VK_SPACE, "Space"}, {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"},    {VK_END, "End"},
    {VK_HOME, "Home"},   {VK_LEFT, "Left"},  {VK_UP, "Up"},        {VK_RIGHT, "Right"},
    {VK_DOWN, "Down"},   {VK_INSERT, "Ins"}, {VK_DELETE, "Del"},
};

// Looks up table names first, then digits and capital letters as their own character, then
// 0x70..0x87 as F1..F24 (0x72 gives "F3"). Anything else yields an empty string, which callers
// treat as unnamed.
std::string KeyName(int key) {
  for (const TKeyName& k : kKeyNames) {
    if (k.key == key)
      return k.name;
  }
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
    return std::string(1, static_cast<char>(key));
  if (key >= kVkF1 && key <= kVkF1 + 23)
    return "F" + std::to_string(key - kVkF1 + 1);
  return {};
}

// Drops each '&' that has a following character and keeps that character, so "&File" becomes
// "File" and "A&&B" becomes "A&B"; a final lone '&' is kept.
std::string StripAccel(const std::string& caption) {
  std::string out;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) {
      ++i;
    }
    out += caption[i];
  }
  return out;
}

// Translates the platform item-state bits one by one into TOwnerDrawState flags.
TOwnerDrawState OwnerDrawState(UINT itemState) {
  TOwnerDrawState s = 0;
  if (itemState & ODS_SELECTED)
    s |= odSelected;
  if (itemState & ODS_GRAYED)
    s |= odGrayed;
  if (itemState & ODS_DISABLED)
    s |= odDisabled;
  if (itemState & ODS_CHECKED)
    s |= odChecked;
  if (itemState & ODS_FOCUS)
    s |= odFocused;
  if (itemState & ODS_DEFAULT)
    s |= odDefault;
  if (itemState & ODS_HOTLIGHT)
    s |= odHotLight;
  if (itemState & ODS_NOACCEL)
    s |= odNoAccel;
  return s;
}

}  // namespace

// --- Short cuts ----------------------------------------------------------------------------

TShortCut ShortCut(int key, TShiftState shift) {
  // Only the low byte of the key is kept; the modifier bits are added above it.
  TShortCut s = static_cast<TShortCut>(key & 0xFF);
  if (shift & ssShift)
    s |= scShift;
  if (shift & ssCtrl)
    s |= scCtrl;
  if (shift & ssAlt)
    s |= scAlt;
  return s;
}

// An unnamed key gives empty text regardless of modifiers; otherwise modifiers come in the fixed
// order Ctrl, Shift, Alt, e.g. "Ctrl+Shift+S".
std::string ShortCutToText(TShortCut shortCut) {
  const std::string key = KeyName(static_cast<int>(shortCut & 0xFF));
  if (key.empty())
    return {};
  std::string text;
  if (shortCut & scCtrl)
    text += "Ctrl+";
  if (shortCut & scShift)
    text += "Shift+";
  if (shortCut & scAlt)
    text += "Alt+";
  return text + key;
}

TShortCut TextToShortCut(const std::string& text) {
  TShortCut mods = 0;
  std::string rest = text;
  // Strips modifier prefixes in any order until none is left; the size test stops a prefix from
  // being stripped when nothing follows it.
  for (;;) {
    bool found = false;
    for (auto [prefix, bit] :
         {std::pair{"Ctrl+", scCtrl}, std::pair{"Shift+", scShift}, std::pair{"Alt+", scAlt}}) {
      const std::string p = prefix;
      if (rest.size() > p.size() && rest.compare(0, p.size(), p) == 0) {
        mods |= bit;
        rest.erase(0, p.size());
        found = true;
      }
    }
    if (!found)
      break;
  }
  // Finds the key by trying every code 1..255 through KeyName, so matching is case-sensitive:
  // "Shift+Ctrl+F3" gives Shift | Ctrl | 0x72, and unknown text gives scNone.
  for (int key = 1; key < 256; ++key) {
    const std::string name = KeyName(key);
    if (!name.empty() && name == rest)
      return mods | static_cast<TShortCut>(key);
  }
  return scNone;
}

// --- Action link of menu items -------------------------------------------------------------

class TMenuItemActionLink : public TActionLink {
 public:
  // Forwards each action property to the item's public setter, so the item refreshes its menu
  // entry as if the property were set directly.
  explicit TMenuItemActionLink(TMenuItem& item) : fItem(item) {}
  void SetCaption(const std::string& v) override { fItem.SetCaption(v); }
  void SetEnabled(bool v) override { fItem.SetEnabled(v); }
  void SetVisible(bool v) override { fItem.SetVisible(v); }
  void SetChecked(bool v) override { fItem.SetChecked(v); }
  void SetHint(const std::string& v) override { fItem.SetHint(v); }
  void SetImageIndex(int v) override { fItem.SetImageIndex(v); }

 private:
  TMenuItem& fItem;
};

// --- TMenuItem -----------------------------------------------------------------------------

const TClassInfo& TMenuItem::StaticClassInfo() {
  static const TClassInfo info = [] {
    using C = TMenuItem;
    TClassInfo i("TMenuItem", &TComponent::StaticClassInfo(),
                 [](TComponent* owner) -> TComponent* { return new TMenuItem(owner); });
    publish::Str(i, "Caption", &C::SetCaption);
    publish::Bool(i, "Enabled", &C::SetEnabled);
    publish::Bool(i, "Visible", &C::SetVisible);
    publish::Bool(i, "Checked", &C::SetChecked);
    publish::Bool(i, "RadioItem", &C::SetRadioItem);
    publish::Int(i, "GroupIndex", &C::SetGroupIndex);
    publish::Bool(i, "Default", &C::SetDefault);
    publish::Str(i, "Hint", &C::SetHint);
    publish::Int(i, "ImageIndex", &C::SetImageIndex);
    publish::Enum(i, "Break", &C::SetBreak,
                  {{"mbNone", mbNone}, {"mbBreak", mbBreak}, {"mbBarBreak", mbBarBreak}});
    publish::Property<C>(i, "ShortCut", [](C& c, const TFormValue& v, TFormReader&) {
      c.SetShortCut(static_cast<TShortCut>(formvalue::Integer(v)));
    });
    // The action is looked up only after the whole form is read, since it may be declared later; a
    // missing name, or one that is not an action, raises EReadError.
    publish::Property<C>(i, "Action", [](C& c, const TFormValue& v, TFormReader& r) {
      const std::string name = v.Text;
      r.ResolveLater([&c, &r, name] {
        auto* action = dynamic_cast<TAction*>(r.FindComponent(name));
        if (!action)
          throw EReadError("Invalid property value");
        c.SetAction(action);
      });
    });
    publish::Event(i, "OnClick", &C::OnClick);
    RegisterClass(i);
    return i;
  }();
  return info;
}

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {
  // The id is taken here and held for the item's lifetime, so the item can be found by command
  // from construction on.
  fCommand = AllocateCommand(this);
}

// Drops the action link first, then leaves the parent, then deletes children from the back. Each
// child's fParent is cleared first, so its destructor does not call Remove and rebuild this item
// mid-teardown. The command id is released last.
TMenuItem::~TMenuItem() {
  fActionLink.reset();
  if (fParent)
    fParent->Remove(this);
  while (!fItems.empty()) {
    TMenuItem* child = fItems.back();
    fItems.pop_back();
    child->fParent = nullptr;
    delete child;
  }
  DestroyHandle();
  Commands().erase(fCommand);
}

void TMenuItem::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
}

TMenuItem* TMenuItem::FindByCommand(UINT command) {
  auto it = Commands().find(command);
  return it == Commands().end() ? nullptr : it->second;
}

// Linear scan over every registered item; a null handle matches nothing.
TMenuItem* TMenuItem::FindByHandle(HMENU menu) {
  if (!menu)
    return nullptr;
  for (auto& [id, item] : Commands()) {
    if (item->fHandle == menu)
      return item;
  }
  return nullptr;
}

// Walks up to the root; only a TMenu's root item has fMenu set, so a detached subtree yields null.
TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* item = this;
  while (item->fParent)
    item = item->fParent;
  return item->fMenu;
}

// Accepts either an item or a menu, whose root item becomes the parent; an unknown parent, or the
// current one, changes nothing.
void TMenuItem::SetParentComponent(TComponent* parent) {
  TMenuItem* target = nullptr;
  if (auto* item = dynamic_cast<TMenuItem*>(parent))
    target = item;
  else if (auto* menu = dynamic_cast<TMenu*>(parent))
    target = &menu->Items();
  if (!target || target == fParent)
    return;
  if (fParent)
    fParent->Remove(this);
  target->Add(this);
}

void TMenuItem::SetCaption(const std::string& caption) {
  if (caption == fCaption)
    return;
  fCaption = caption;
  MenuChanged();
}

void TMenuItem::SetEnabled(bool on) {
  if (on == fEnabled)
    return;
  fEnabled = on;
  MenuChanged();
}

void TMenuItem::SetVisible(bool on) {
  if (on == fVisible)
    return;
  fVisible = on;
  MenuChanged();
}

// Checking a radio item unchecks the checked radio siblings that share its GroupIndex.
void TMenuItem::SetChecked(bool on) {
  if (on == fChecked)
    return;
  fChecked = on;
  if (on && fRadioItem)
    UncheckSiblings();
  MenuChanged();
}

void TMenuItem::SetRadioItem(bool on) {
  if (on == fRadioItem)
    return;
  fRadioItem = on;
  if (on && fChecked)
    UncheckSiblings();
  MenuChanged();
}

// Siblings are changed through their fields, not through SetChecked, so no recursion occurs; each
// one still gets MenuChanged to refresh its entry.
void TMenuItem::UncheckSiblings() {
  if (!fParent)
    return;
  for (TMenuItem* sibling : fParent->fItems) {
    if (sibling != this && sibling->fRadioItem && sibling->fGroupIndex == fGroupIndex &&
        sibling->fChecked) {
      sibling->fChecked = false;
      sibling->MenuChanged();
    }
  }
}

void TMenuItem::SetDefault(bool on) {
  if (on == fDefault)
    return;
  // One default item per menu.
  if (on && fParent) {
    // Every sibling, this one included, is cleared directly; the parent rebuild in MenuChanged
    // refreshes their entries.
    for (TMenuItem* sibling : fParent->fItems)
      sibling->fDefault = false;
  }
  fDefault = on;
  MenuChanged();
}

void TMenuItem::SetBreak(TMenuBreak value) {
  if (value == fBreak)
    return;
  fBreak = value;
  MenuChanged();
}

void TMenuItem::SetShortCut(TShortCut shortCut) {
  if (shortCut == fShortCut)
    return;
  fShortCut = shortCut;
  MenuChanged();
}

void TMenuItem::SetImageIndex(int index) {
  if (index == fImageIndex)
    return;
  fImageIndex = index;
  MenuChanged();
}

TAction* TMenuItem::Action() const {
  return fActionLink ? fActionLink->Action() : nullptr;
}

// A null action drops the link; otherwise one link is created and reused for later actions.
void TMenuItem::SetAction(TAction* action) {
  if (!action) {
    fActionLink.reset();
    return;
  }
  if (!fActionLink)
    fActionLink = std::make_unique<TMenuItemActionLink>(*this);
  fActionLink->SetAction(action);
}

// Rejects null, self, an item that already has a parent, and any ancestor of this item, which
// would create a cycle.
void TMenuItem::Insert(int index, TMenuItem* item) {
  if (!item || item == this)
    throw EInvalidOperation("Menu item cannot be inserted");
  if (item->fParent)
    throw EInvalidOperation("Menu inserted twice");
  for (const TMenuItem* p = this; p; p = p->fParent) {
    if (p == item)
      throw EInvalidOperation("Menu item cannot be inserted");
  }
  // Out-of-range indexes are clamped: inserting at 99 into three items appends at index 3.
  index = std::clamp(index, 0, Count());
  fItems.insert(fItems.begin() + index, item);
  item->fParent = this;
  if (item->fRadioItem && item->fChecked)
    item->UncheckSiblings();
  // The first child turns this item into a sub-menu, so the parent's entry must be rebuilt even
  // while this item has no handle.
  if (fHandle || fItems.size() == 1)
    MenuChanged(true);
}

void TMenuItem::Add(TMenuItem* item) {
  Insert(Count(), item);
}

// Unknown items are ignored. Removing the last child of a non-root item frees its popup handle via
// MenuChanged(true).
void TMenuItem::Remove(TMenuItem* item) {
  auto it = std::find(fItems.begin(), fItems.end(), item);
  if (it == fItems.end())
    return;
  fItems.erase(it);
  item->fParent = nullptr;
  MenuChanged(true);
}

// Unlike Remove, an out-of-range index throws, and the removed item is deleted.
void TMenuItem::Delete(int index) {
  if (index < 0 || index >= Count())
    throw EInvalidOperation("Menu index out of range");
  TMenuItem* item = fItems[static_cast<std::size_t>(index)];
  Remove(item);
  delete item;
}

void TMenuItem::Clear() {
  while (!fItems.empty())
    Delete(Count() - 1);
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
  auto it = std::find(fItems.begin(), fItems.end(), item);
  return it == fItems.end() ? -1 : static_cast<int>(it - fItems.begin());
}

// Compares captions with accelerators stripped but case kept; the first match wins.
TMenuItem* TMenuItem::Find(const std::string& caption) const {
  const std::string wanted = StripAccel(caption);
  for (TMenuItem* item : fItems) {
    if (StripAccel(item->fCaption) == wanted)
      return item;
  }
  return nullptr;
}

// A line item becomes a separator, owner-drawn when the menu is; any other item becomes a string
// entry with its state flags added.
UINT TMenuItem::MenuFlags() const {
  if (IsLine()) {
    // An owner-drawn menu draws its separators too.
    const TMenu* menu = GetParentMenu();
    return MF_SEPARATOR | (menu && menu->OwnerDraw() ? MF_OWNERDRAW : 0);
  }
  UINT flags = MF_STRING;
  if (!fEnabled)
    flags |= MF_GRAYED;
  if (fChecked)
    flags |= MF_CHECKED;
  if (fDefault)
    flags |= MF_DEFAULT;
  if (fBreak == mbBreak)
    flags |= MF_MENUBREAK;
  else if (fBreak == mbBarBreak)
    flags |= MF_MENUBARBREAK;
  if (const TMenu* menu = GetParentMenu(); menu && menu->OwnerDraw())
    flags |= MF_OWNERDRAW;
  return flags;
}

// The tab separates caption from short-cut text, which platform menus show in a column of their
// own; an unnamed short cut adds nothing.
std::string TMenuItem::MenuText() const {
  const std::string keys = ShortCutToText(fShortCut);
  return keys.empty() ? fCaption : fCaption + "\t" + keys;
}

// The root uses its menu's handle, and an item with no children has no popup and returns null.
// Otherwise the popup is created on first use and filled.
HMENU TMenuItem::Handle() {
  if (fMenu)
    return fMenu->Handle();
  if (fItems.empty())
    return nullptr;
  if (!fHandle) {
    fHandle = CreatePopupMenu();
    RebuildHandle();
  }
  return fHandle;
}

// Clears all entries, then appends one for each visible child, so hidden items take no position.
void TMenuItem::RebuildHandle() {
  if (!fHandle)
    return;
  while (GetMenuItemCount(fHandle) > 0)
    RemoveMenu(fHandle, 0, MF_BYPOSITION);
  for (TMenuItem* item : fItems) {
    if (!item->fVisible)
      continue;
    const UINT flags = item->MenuFlags();
    const std::string text = item->MenuText();
    // Owner-drawn entries carry the item as their data; the text stays with the item.
    const char* data = (flags & MF_OWNERDRAW) ? reinterpret_cast<const char*>(item) : text.c_str();
    // A child with children becomes a popup entry; its Handle() creates the sub-menu on demand.
    if (!item->fItems.empty() && !item->IsLine()) {
      AppendMenu(fHandle, flags | MF_POPUP, reinterpret_cast<std::uintptr_t>(item->Handle()), data);
      // A sub-menu's own entry carries the item's command too, for look-ups by id.
      MENUITEMINFO info;
      info.fMask = MIIM_ID;
      info.wID = item->fCommand;
      SetMenuItemInfo(fHandle, static_cast<UINT>(GetMenuItemCount(fHandle) - 1), TRUE, &info);
    } else {
      AppendMenu(fHandle, flags, item->fCommand, data);
    }
  }
}

void TMenuItem::DestroyHandle() {
  if (fMenu)
    return;  // the menu owns the root's handle
  FreeMenuHandle(fHandle);
  fHandle = nullptr;
}

// rebuildOwn refreshes this item's child list, or frees its handle when it is a non-root item with
// no children left. The parent, if any, is rebuilt so this item's own entry shows its new text and
// flags. The owning menu is notified last.
void TMenuItem::MenuChanged(bool rebuildOwn) {
  if (rebuildOwn) {
    if (fItems.empty() && !fMenu) {
      DestroyHandle();
    } else {
      RebuildHandle();
    }
  }
  if (fParent)
    fParent->RebuildHandle();
  if (TMenu* menu = GetParentMenu())
    menu->MenuChanged();
}

// An OnClick handler takes precedence; the action runs only when no handler is set.
void TMenuItem::Click() {
  if (OnClick) {
    OnClick(this);
  } else if (fActionLink) {
    fActionLink->Execute();
  }
}

// --- TMenu ---------------------------------------------------------------------------------

const TClassInfo& TMenu::StaticClassInfo() {
  static const TClassInfo info = [] {
    using C = TMenu;
    TClassInfo i("TMenu", &TComponent::StaticClassInfo());
    publish::Bool(i, "OwnerDraw", &C::SetOwnerDraw);
    publish::Property<C>(i, "Images", [](C& c, const TFormValue& v, TFormReader& r) {
      const std::string name = v.Text;
      r.ResolveLater([&c, &r, name] {
        auto* images = dynamic_cast<TCustomImageList*>(r.FindComponent(name));
        if (!images)
          throw EReadError("Invalid property value");
        c.SetImages(images);
      });
    });
    return i;
  }();
  return info;
}

// The root item has no owner and is tied to this menu through fMenu; registering in LiveMenus lets
// the popup window procedure reach the menu.
TMenu::TMenu(TComponent* owner) : TComponent(owner), fItems(std::make_unique<TMenuItem>(nullptr)) {
  fItems->fMenu = this;
  LiveMenus().push_back(this);
}

// Unregisters first, so no routed message reaches a half-destroyed menu. The root's handle is
// taken and its fMenu cleared, so the root's own teardown does not free it. After the tree is
// deleted, the top handle is emptied and destroyed here.
TMenu::~TMenu() {
  auto& menus = LiveMenus();
  menus.erase(std::remove(menus.begin(), menus.end(), this), menus.end());
  // Items read from form data belong to the form too; whatever is still in the tree goes now.
  HMENU handle = fItems->fHandle;
  fItems->fHandle = nullptr;
  fItems->fMenu = nullptr;
  fItems.reset();
  FreeMenuHandle(handle);
}

// CreateMenuHandle supplies the top handle, which is filled from the root's children once.
HMENU TMenu::Handle() {
  if (!fItems->fHandle) {
    fItems->fHandle = CreateMenuHandle();
    fItems->RebuildHandle();
  }
  return fItems->fHandle;
}

// Rebuilds every existing handle in the tree, since owner-draw and image settings change the flags
// of all entries, then notifies once.
void TMenu::Rebuild() {
  std::vector<TMenuItem*> stack{fItems.get()};
  while (!stack.empty()) {
    TMenuItem* item = stack.back();
    stack.pop_back();
    item->RebuildHandle();
    for (TMenuItem* child : item->fItems)
      stack.push_back(child);
  }
  MenuChanged();
}

void TMenu::SetOwnerDraw(bool on) {
  if (on == fOwnerDraw)
    return;
  fOwnerDraw = on;
  Rebuild();
}

// Moves the free notification to the new list, so Notification can clear fImages when that list is
// destroyed.
void TMenu::SetImages(TCustomImageList* images) {
  if (fImages)
    fImages->RemoveFreeNotification(this);
  fImages = images;
  if (fImages)
    fImages->FreeNotification(this);
  Rebuild();
}

void TMenu::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == fImages)
    fImages = nullptr;
}

// Command ids are shared among all menus, so an id is accepted only when its item belongs to this
// menu's tree.
TMenuItem* TMenu::FindItem(UINT command) const {
  TMenuItem* item = TMenuItem::FindByCommand(command);
  return item && item->GetParentMenu() == this ? item : nullptr;
}

// Unknown or disabled commands return false, letting the caller try another menu.
bool TMenu::DispatchCommand(UINT command) {
  TMenuItem* item = FindItem(command);
  if (!item || !item->Enabled())
    return false;
  item->Click();
  return true;
}

// Pre-order walk in menu order, with children pushed in reverse; only leaf items match, and the
// first match is clicked.
bool TMenu::IsShortCut(TShortCut shortCut) {
  if (shortCut == scNone)
    return false;
  std::vector<TMenuItem*> stack(fItems->fItems.rbegin(), fItems->fItems.rend());
  while (!stack.empty()) {
    TMenuItem* item = stack.back();
    stack.pop_back();
    if (!item->Enabled() || !item->Visible())
      continue;  // nor any of its children
    if (item->ShortCut() == shortCut && item->Count() == 0) {
      item->Click();
      return true;
    }
    stack.insert(stack.end(), item->fItems.rbegin(), item->fItems.rend());
  }
  return false;
}

// Measures on a screen DC. Width is the stripped menu text plus the image width plus 24, e.g. 60 +
// 16 + 24 = 100. Height grows to the image height plus 4, and separators are 8 high. OnMeasureItem
// may adjust both, and negative results become 0.
bool TMenu::MeasureItem(MEASUREITEMSTRUCT& measure) {
  auto* item = reinterpret_cast<TMenuItem*>(measure.itemData);
  if (!item || FindItem(measure.itemID) != item)
    return false;
  HDC dc = GetDC(nullptr);
  TCanvas canvas;
  canvas.SetHandle(dc);
  int width = 0;
  int height = static_cast<int>(measure.itemHeight);
  if (item->IsLine()) {
    height = 8;
  } else {
    const int imageWidth = fImages ? fImages->Width() : 16;
    width = canvas.TextWidth(StripAccel(item->MenuText())) + imageWidth + 24;
    if (fImages)
      height = std::max(height, fImages->Height() + 4);
  }
  if (item->OnMeasureItem)
    item->OnMeasureItem(item, canvas, width, height);
  // Restores the DC's original font before the DC is released.
  canvas.SetHandle(nullptr);
  ReleaseDC(nullptr, dc);
  measure.itemWidth = static_cast<UINT>(std::max(width, 0));
  measure.itemHeight = static_cast<UINT>(std::max(height, 0));
  return true;
}

// Finds which item owns the menu handle, root or sub-menu, within this menu only; a zero key or a
// foreign handle returns false.
bool TMenu::ProcessMenuChar(HMENU menu, char key, LRESULT& answer) {
  TMenuItem* parent = nullptr;
  if (menu && menu == fItems->fHandle)
    parent = fItems.get();
  else if (TMenuItem* owner = TMenuItem::FindByHandle(menu);
           owner && owner->GetParentMenu() == this)
    parent = owner;
  if (!parent || key == 0)
    return false;
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(key)));
  // Positions as the platform menu counts them: visible items only.
  std::vector<int> matches;
  int hot = -1;
  int position = 0;
  for (TMenuItem* item : parent->fItems) {
    if (!item->fVisible)
      continue;
    // The highlighted position is remembered, so repeated presses cycle through the matches.
    if (GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION) & MF_HILITE)
      hot = position;
    if (!item->IsLine() && item->fEnabled && wm::MnemonicOf(item->fCaption) == lower)
      matches.push_back(position);
    ++position;
  }
  if (matches.empty())
    return false;
  // A single match executes at once. With several matches, the one after the highlighted position
  // is selected, wrapping round: matches {1, 4} with hot 1 select 4, with hot 4 select 1, and with
  // nothing highlighted (-1) select 1.
  if (matches.size() == 1) {
    answer = MAKELONG(static_cast<WORD>(matches[0]), static_cast<WORD>(MNC_EXECUTE));
    return true;
  }
  auto next = std::upper_bound(matches.begin(), matches.end(), hot);
  answer = MAKELONG(static_cast<WORD>(next == matches.end() ? matches[0] : *next),
                    static_cast<WORD>(MNC_SELECT));
  return true;
}

// Checks itemData against the command id as MeasureItem does, then paints with OnAdvancedDrawItem
// or the default look.
bool TMenu::DrawItem(const DRAWITEMSTRUCT& draw) {
  auto* item = reinterpret_cast<TMenuItem*>(draw.itemData);
  if (!item || FindItem(draw.itemID) != item)
    return false;
  TCanvas canvas;
  canvas.SetHandle(draw.hDC);
  const TOwnerDrawState state = OwnerDrawState(draw.itemState);
  if (item->OnAdvancedDrawItem) {
    item->OnAdvancedDrawItem(item, canvas, draw.rcItem, state);
  } else {
    // The plain look: highlight bar, glyph from the image list, text.
    const bool selected = state & odSelected;
    canvas.Brush().SetColor(selected ? clHighlight : clMenu);
    canvas.FillRect(draw.rcItem);
    if (item->IsLine()) {
      const int y = (draw.rcItem.Top + draw.rcItem.Bottom) / 2;
      canvas.Pen().SetColor(clBtnShadow);
      canvas.MoveTo(draw.rcItem.Left + 2, y);
      canvas.LineTo(draw.rcItem.Right - 2, y);
    } else {
      const int imageWidth = fImages ? fImages->Width() : 16;
      if (fImages && item->ImageIndex() >= 0) {
        fImages->Draw(canvas, draw.rcItem.Left + 2,
                      (draw.rcItem.Top + draw.rcItem.Bottom - fImages->Height()) / 2,
                      item->ImageIndex(), item->Enabled());
      } else if (!item->Bitmap().Empty()) {
        // The item's own glyph, without an image list.
        canvas.Draw(draw.rcItem.Left + 2,
                    (draw.rcItem.Top + draw.rcItem.Bottom - item->Bitmap().Height()) / 2,
                    item->Bitmap());
      }
      // A clear brush makes SelectFont draw text transparently and TextRect skip filling, so the
      // highlight bar stays visible.
      canvas.Brush().SetStyle(bsClear);
      canvas.Font().SetColor(!item->Enabled() ? clGrayText
                             : selected       ? clHighlightText
                                              : clMenuText);
      TRect text = draw.rcItem;
      // Text starts past the glyph column, which is reserved even when the item shows no image.
      text.Left += imageWidth + 8;
      const std::string caption = StripAccel(item->Caption());
      const int y = (draw.rcItem.Top + draw.rcItem.Bottom - canvas.TextHeight(caption)) / 2;
      canvas.TextRect(text, text.Left, y, caption);
    }
  }
  // Restores the system-supplied DC's original objects before the canvas goes away.
  canvas.SetHandle(nullptr);
  return true;
}

// --- TMainMenu -----------------------------------------------------------------------------

const TClassInfo& TMainMenu::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassInfo i("TMainMenu", &TMenu::StaticClassInfo(),
                 [](TComponent* owner) -> TComponent* { return new TMainMenu(owner); });
    RegisterClass(i);
    return i;
  }();
  return info;
}

// Nothing happens until the window has a handle. The bar is redrawn only when the window currently
// shows this menu, but the window is informed either way.
void TMainMenu::MenuChanged() {
  if (!fWindow || !fWindow->HandleAllocated())
    return;
  if (GetMenu(fWindow->Handle()) == Handle())
    DrawMenuBar(fWindow->Handle());
  fWindow->Perform(CM_MENUCHANGED, 0, 0);
}

// --- TPopupMenu ----------------------------------------------------------------------------

namespace {

LRESULT PopupListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COMMAND: {
      // Iterates a copy, because a click handler may create or destroy menus and so change
      // LiveMenus.
      const std::vector<TMenu*> menus = LiveMenus();
      for (TMenu* menu : menus) {
        if (menu->DispatchCommand(static_cast<UINT>(wParam)))
          return 0;
      }
      return 0;
    }
    case WM_MEASUREITEM: {
      auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // Only menu owner-draw notices are considered; the first menu that recognises the item
      // answers TRUE.
      for (TMenu* menu : LiveMenus()) {
        if (measure && measure->CtlType == ODT_MENU && menu->MeasureItem(*measure))
          return TRUE;
      }
      break;
    }
    case WM_DRAWITEM: {
      const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      for (TMenu* menu : LiveMenus()) {
        if (draw && draw->CtlType == ODT_MENU && menu->DrawItem(*draw))
          return TRUE;
      }
      break;
    }
    case WM_MENUCHAR: {
      LRESULT answer = 0;
      for (TMenu* menu : LiveMenus()) {
        if (menu->ProcessMenuChar(reinterpret_cast<HMENU>(lParam),
                                  static_cast<char>(LOWORD(wParam)), answer))
          return answer;
      }
      // No menu matched, so the platform is told to ignore the key.
      return MAKELONG(0, static_cast<WORD>(MNC_IGNORE));
    }
    default:
      break;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

// Creates the hidden tool window once, and again if it was destroyed; the window class is
// registered only when it is not already known.
HWND PopupListWindow() {
  static HWND window = nullptr;
  if (window && IsWindow(window))
    return window;
  WNDCLASS wc;
  if (!GetClassInfo(nullptr, "TPUtilWindow", &wc)) {
    wc.lpfnWndProc = &PopupListProc;
    wc.lpszClassName = "TPUtilWindow";
    ::RegisterClass(wc);
  }
  window = CreateWindowEx(WS_EX_TOOLWINDOW, "TPUtilWindow", "", WS_POPUP, 0, 0, 0, 0, nullptr,
                          nullptr, nullptr, nullptr);
  return window;
}

const TClassInfo& TPopupMenu::StaticClassInfo() {
  static const TClassInfo info = [] {
    using C = TPopupMenu;
    TClassInfo i("TPopupMenu", &TMenu::StaticClassInfo(),
                 [](TComponent* owner) -> TComponent* { return new TPopupMenu(owner); });
    publish::Enum(i, "Alignment", &C::SetAlignment,
                  {{"paLeft", paLeft}, {"paRight", paRight}, {"paCenter", paCenter}});
    publish::Bool(i, "AutoPopup", &C::SetAutoPopup);
    publish::Property<C>(i, "MenuAnimation", [](C& c, const TFormValue& v, TFormReader&) {
      c.SetMenuAnimation(
          static_cast<TMenuAnimation>(formvalue::Set(v, {{"maLeftToRight", maLeftToRight},
                                                         {"maRightToLeft", maRightToLeft},
                                                         {"maTopToBottom", maTopToBottom},
                                                         {"maBottomToTop", maBottomToTop}})));
    });
    publish::Event(i, "OnPopup", &C::OnPopup);
    RegisterClass(i);
    return i;
  }();
  return info;
}

TPopupMenu::TPopupMenu(TComponent* owner) : TMenu(owner) {}
TPopupMenu::~TPopupMenu() = default;

// Clears the popup component when that component is freed, in addition to the base image-list
// handling.
void TPopupMenu::Notification(TComponent* component, TOperation operation) {
  TMenu::Notification(component, operation);
  if (operation == opRemove && component == fPopupComponent)
    fPopupComponent = nullptr;
}

// OnPopup runs first, so its handler can change items before the handle is built or refreshed.
// TPM_RETURNCMD makes TrackPopupMenu return the chosen id instead of posting it, with 0 meaning no
// choice; the id is then dispatched here. The utility window owns the tracking, so owner-draw and
// menu-char messages reach LiveMenus.
void TPopupMenu::Popup(int x, int y) {
  if (OnPopup)
    OnPopup(this);
  HMENU menu = Handle();
  if (!menu || GetMenuItemCount(menu) == 0)
    return;
  UINT flags = TPM_RIGHTBUTTON | TPM_RETURNCMD;
  if (fAlignment == paRight)
    flags |= TPM_RIGHTALIGN;
  else if (fAlignment == paCenter)
    flags |= TPM_CENTERALIGN;
  const UINT command =
      static_cast<UINT>(TrackPopupMenu(menu, flags, x, y, 0, PopupListWindow(), nullptr));
  if (command)
    DispatchCommand(command);
}

// Calling each StaticClassInfo runs its one-time registration; the static flag makes repeated
// calls do nothing.
void RegisterMenuClasses() {
  static const bool done = [] {
    TMenuItem::StaticClassInfo();
    TMainMenu::StaticClassInfo();
    TPopupMenu::StaticClassInfo();
    TImageList::StaticClassInfo();
    TAction::StaticClassInfo();
    return true;
  }();
  (void)done;
}
