/*
 * Finds a form's framework controls whose class names appear in the skin manager's ThirdParty
 * lists and wraps each one in a skinned window wrapper. ScanControls walks a root's owned
 * components and child controls through Visit, which recurses into windowed children, sends
 * adaptable windowed controls to AdaptControl and makes plain labels transparent. AdaptControl
 * keeps one TvkAdapterItem per control in AdaptedList. The item's AttachWrapper rebinds the skin
 * data to the control and builds the wrapper of the first matching list through MakeListWrapper.
 * Dead items are dropped before each scan and on destruction, and PassToItems forwards messages to
 * the windows of live items.
 */
#include "skin/window/TvkCtrlAdapter.h"

#include <cstdint>

#include "framework/StdCtrls.h"
#include "skin/paint/TskCommonData.h"
#include "skin/store/SkinCommand.h"
#include "skin/store/TskSkinManager.h"
#include "skin/window/TvkBtnWnd.h"
#include "skin/window/TvkEditWnd.h"
#include "skin/window/TvkPanelWnds.h"

namespace {

// The control type of an adapter item's skin binding (an edit kind: default section EDIT).
constexpr unsigned kAdapterItemType = 227;
constexpr std::uint16_t kNoAdaptTabOrder = 65438;  // -98 as an unsigned 16-bit value

TWinControl* Windowed(TControl* control) {
  return dynamic_cast<TWinControl*>(control);
}

// The engine's own labels: classes of the engine's "Tsk" family, a skin binding of their own, or
// an answer to CMD_IS_SKINNED.
bool IsEngineLabel(TControl* control) {
  // rfind at position 0 only matches a prefix, so a class name containing "Tsk" further in does
  // not count.
  if (control->ClassName().rfind("Tsk", 0) == 0)
    return true;
  TskCommonData* data = SkinDataOf(control);
  // A binding that the control owns counts only when it is not of the adapter item type, so
  // bindings made by adapter items do not mark a label as the engine's.
  if (data != nullptr && data->OwnerControl() == control && data->ControlType() != kAdapterItemType)
    return true;
  return IsSkinnedControl(control);
}

// One entry per list index. AttachWrapper reads it by the index of the list that named the class:
// itemSection, when set, replaces the item's section, and wrapperSection goes to the wrapper.
const TvkThirdListKind kKinds[kThirdListCount] = {
    {nullptr, "EDIT"},      // edits
    {"BUTTON", "BUTTON"},   // buttons
    {"BUTTON", "BUTTON"},   // glyph buttons
    {"CHECKBOX", ""},       // check boxes
    {nullptr, "EDIT"},      // combo boxes
    {nullptr, "EDIT"},      // grids
    {"GROUPBOX", ""},       // group boxes
    {nullptr, "EDIT"},      // list views
    {"PANEL", "PANEL"},     // panels
    {nullptr, "EDIT"},      // tree views
    {nullptr, "EDIT"},      // data-aware lookup combos
    {nullptr, "EDIT"},      // the TDBGridEh grid
    {nullptr, "EDIT"},      // virtual trees
};

// Every wrapper except tpWWEdits is built from the window handle. An unknown index yields null,
// which AdaptControl treats as no match and drops the item.
std::unique_ptr<TvkMainWnd> MakeListWrapper(int list, TWinControl& control,
                                            const std::string& section, TskSkinManager* manager,
                                            TskCommonData* data) {
  HWND hwnd = control.Handle();
  switch (list) {
    case tpEdits:
      return MakeWrapper<TvkEditWnd>(true, hwnd, section, manager, data);
    case tpButtons:
      return MakeWrapper<TvkBtnWnd>(true, hwnd, section, manager, data);
    case tpBitBtns:
      return MakeWrapper<TvkBitBtnWnd>(true, hwnd, section, manager, data);
    case tpCheckBoxes:
      return MakeWrapper<TvkCheckBoxWnd>(true, hwnd, section, manager, data);
    case tpComboBoxes:
      return MakeWrapper<TvkComboBoxWnd>(true, hwnd, section, manager, data);
    case tpGrids:
      return MakeWrapper<TvkGridWnd>(true, hwnd, section, manager, data);
    case tpGroupBoxes:
      return MakeWrapper<TvkGroupBoxWnd>(true, hwnd, section, manager, data);
    case tpListViews:
      return MakeWrapper<TvkListViewWnd>(true, hwnd, section, manager, data);
    case tpPanels:
      return MakeWrapper<TvkPanelWnd>(true, hwnd, section, manager, data);
    case tpTreeViews:
      return MakeWrapper<TvkTreeViewWnd>(true, hwnd, section, manager, data);
    case tpWWEdits:
      return MakeWrapper<TvkWWComboBoxWnd>(true, control, section, manager, data);
    case tpGridEh:
      return MakeWrapper<TvkGridEhWnd>(true, hwnd, section, manager, data);
    case tpVirtualTrees:
      return MakeWrapper<TvkVirtualTreeViewWnd>(true, hwnd, section, manager, data);
    default:
      return nullptr;
  }
}

}  // namespace

const TvkThirdListKind& ThirdListKind(int index) {
  // There is no range check, so the index must be within 0 .. kThirdListCount - 1.
  return kKinds[index];
}

// --- TvkAdapterItem ---

TvkAdapterItem::TvkAdapterItem(TvkCtrlAdapter& adapter)
    : fAdapter(adapter), fSkinData(std::make_unique<TskCommonData>(this, kAdapterItemType)) {}

TvkAdapterItem::~TvkAdapterItem() {
  FreeWrapper();
}

bool TvkAdapterItem::Dead() const {
  // An item that never got a wrapper also counts as dead, so RemoveDeadItems removes it too.
  return fWrapper == nullptr || fWrapper->Destroyed();
}

void TvkAdapterItem::FreeWrapper() {
  fWrapper.reset();
}

void TvkAdapterItem::AttachWrapper(TControl* control) {
  TWinControl* windowed = Windowed(control);
  // The cast to 16 bits makes a TabOrder of -98 read as kNoAdaptTabOrder, so such controls are
  // skipped. So are non-windowed controls, controls without a handle, and children whose window is
  // already skinned.
  if (windowed == nullptr || !windowed->HandleAllocated() ||
      static_cast<std::uint16_t>(windowed->TabOrder()) == kNoAdaptTabOrder)
    return;
  if (windowed->Parent() != nullptr && IsSkinnedWindow(windowed->Handle()))
    return;
  Control = control;
  // The binding belongs to the control from now on (its owner control and owner object).
  const std::string section = fSkinData->SkinSection();
  fSkinData = std::make_unique<TskCommonData>(control, kAdapterItemType);
  fSkinData->SetSkinSection(section);
  if (fAdapter.Manager() != nullptr)
    fSkinData->SetSkinManager(fAdapter.Manager());
  // A control without a parent keeps the new binding but gets no wrapper.
  if (windowed->Parent() == nullptr)
    return;
  TskSkinManager* manager = fAdapter.Manager();
  if (manager == nullptr)
    return;
  const std::string className = control->ClassName();
  // Lists are searched in index order with an exact string comparison, and the first list naming
  // the class wins.
  for (int list = 0; list < kThirdListCount; ++list) {
    for (const std::string& name : manager->ThirdLists(list)) {
      if (name != className)
        continue;
      const TvkThirdListKind& kind = kKinds[list];
      if (kind.itemSection != nullptr)
        fSkinData->SetSkinSection(kind.itemSection);
      // The wrapper receives a raw pointer to the item's binding. The destructor frees the wrapper
      // before the binding goes.
      fWrapper = MakeListWrapper(list, *windowed, kind.wrapperSection, manager, fSkinData.get());
      return;
    }
  }
}

// --- TvkCtrlAdapter ---

TvkCtrlAdapter::TvkCtrlAdapter(TvkAdapterProvider provider) : fProvider(std::move(provider)) {}

TvkCtrlAdapter::~TvkCtrlAdapter() {
  // If another adapter is already freeing items (the process-wide flag is set), this one just
  // clears its list. Otherwise it sets the flag and destroys the items last to first.
  RemoveDeadItems();
  if (FreeingAdapterItems) {
    AdaptedList.clear();
    return;
  }
  FreeingAdapterItems = true;
  while (!AdaptedList.empty())
    AdaptedList.pop_back();
  FreeingAdapterItems = false;
}

TskSkinManager* TvkCtrlAdapter::Manager() const {
  // The provider's manager is used when the callback exists and returns non-null; otherwise
  // DefaultManager.
  TskSkinManager* manager = fProvider.Manager ? fProvider.Manager() : nullptr;
  return manager != nullptr ? manager : DefaultManager;
}

TWinControl* TvkCtrlAdapter::Form() const {
  return fProvider.Form ? fProvider.Form() : nullptr;
}

TvkAdapterItem* TvkCtrlAdapter::ItemAt(int index) {
  if (index < 0 || index >= Count())
    return nullptr;
  return AdaptedList[static_cast<std::size_t>(index)].get();
}

void TvkCtrlAdapter::DeleteItem(int index) {
  if (index < 0 || index >= Count())
    return;
  // Erasing destroys the item together with its wrapper.
  AdaptedList.erase(AdaptedList.begin() + index);
}

TvkAdapterItem* TvkCtrlAdapter::ItemOf(const TControl* control) const {
  // A linear search for the first item of the control. AdaptControl keeps at most one item per
  // control.
  for (const auto& item : AdaptedList)
    if (item->Control == control)
      return item.get();
  return nullptr;
}

void TvkCtrlAdapter::RemoveDeadItems() {
  // i advances only when nothing was erased, because erase shifts the next item into slot i.
  for (std::size_t i = 0; i < AdaptedList.size();) {
    if (AdaptedList[i]->Dead())
      AdaptedList.erase(AdaptedList.begin() + static_cast<std::ptrdiff_t>(i));
    else
      ++i;
  }
}

bool TvkCtrlAdapter::SkinItem(TControl* control, std::string& section) {
  // Adding is allowed by default; OnSkinItem may veto it or change the section through the
  // references.
  bool canBeAdded = true;
  if (fProvider.OnSkinItem)
    fProvider.OnSkinItem(control, canBeAdded, section);
  return canBeAdded;
}

bool TvkCtrlAdapter::CanAdapt(TControl* control) {
  // The tag and skinned-window exclusions come first. Labels are decided by OnSkinItem alone, even
  // without a manager. Other graphic controls are never adapted, and any remaining control is
  // adapted only if its class appears in some list.
  if (control == nullptr || control->Tag() == kNoAdaptTag)
    return false;
  if (TWinControl* windowed = Windowed(control)) {
    if (!windowed->HandleAllocated() || IsSkinnedWindow(windowed->Handle()))
      return false;
  }
  if (dynamic_cast<TCustomLabel*>(control) != nullptr) {
    std::string section;
    return SkinItem(control, section);
  }
  if (dynamic_cast<TGraphicControl*>(control) != nullptr)
    return false;
  TskSkinManager* manager = Manager();
  if (manager == nullptr)
    return false;
  const std::string className = control->ClassName();
  for (int list = 0; list < kThirdListCount; ++list)
    for (const std::string& name : manager->ThirdLists(list))
      if (name == className)
        return true;
  return false;
}

void TvkCtrlAdapter::AdaptControl(TControl* control) {
  AdaptControl(control, FallbackSection);
}

void TvkCtrlAdapter::AdaptControl(TControl* control, const std::string& section) {
  if (control == nullptr || control->Tag() == kNoAdaptTag || control->Parent() == nullptr)
    return;
  // Unlike CanAdapt, a windowed control without a handle is not refused here; AttachWrapper
  // refuses it later.
  if (TWinControl* windowed = Windowed(control);
      windowed != nullptr && windowed->HandleAllocated() && IsSkinnedWindow(windowed->Handle()))
    return;
  // chosen starts as the given section, and OnSkinItem may change it. It is set on the item before
  // AttachWrapper, which may override it with the list's itemSection.
  std::string chosen = section;
  if (!SkinItem(control, chosen))
    return;
  TvkAdapterItem* item = ItemOf(control);
  const bool isNew = item == nullptr;
  if (isNew) {
    AdaptedList.push_back(std::make_unique<TvkAdapterItem>(*this));
    item = AdaptedList.back().get();
    item->Control = control;
  }
  item->SkinData().SetSkinSection(chosen);
  // For an existing item, only a destroyed wrapper is rebuilt; a live wrapper keeps running with
  // the new section on its binding.
  if (!isNew) {
    if (item->Wrapper() != nullptr && item->Wrapper()->Destroyed()) {
      item->FreeWrapper();
      if (control->Parent() != nullptr)
        item->AttachWrapper(control);
    }
    return;
  }
  if (control->Parent() != nullptr)
    item->AttachWrapper(control);
  // This also drops a control that AttachWrapper refused, for example one without a handle or with
  // the exclusion tab order.
  if (item->Wrapper() == nullptr) {
    // A control whose class matched no list keeps no item.
    for (std::size_t i = 0; i < AdaptedList.size(); ++i) {
      if (AdaptedList[i].get() == item) {
        AdaptedList.erase(AdaptedList.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
    }
  }
}

void TvkCtrlAdapter::Visit(TComponent* component, bool anyCustomLabel) {
  auto* control = dynamic_cast<TControl*>(component);
  if (control == nullptr)
    return;
  if (CanAdapt(control)) {
    TWinControl* windowed = Windowed(control);
    if (windowed != nullptr) {
      // Windowed controls get "EDIT" here, not FallbackSection; AttachWrapper may still replace it
      // with the list's section.
      AdaptControl(control, "EDIT");
    } else {
      // Owned components accept any TCustomLabel, while direct child controls accept only TLabel.
      const bool label = anyCustomLabel ? dynamic_cast<TCustomLabel*>(control) != nullptr
                                        : dynamic_cast<TLabel*>(control) != nullptr;
      if (label && !IsEngineLabel(control)) {
        auto* plain = static_cast<TCustomLabel*>(control);
        plain->SetTransparent(true);
        // The label's font colour is changed only when the manager's global font colour is
        // something other than clFuchsia.
        if (DefaultManager != nullptr && !SameRgb(DefaultManager->GlobalFontColor(), clFuchsia))
          plain->Font().SetColor(DefaultManager->GlobalFontColor());
      }
    }
  }
  TWinControl* windowed = Windowed(control);
  if (windowed != nullptr && windowed->HandleAllocated() && windowed->Parent() != nullptr) {
    // ScanControls returns at once while ScanningControls is set, so the flag is cleared around
    // the nested scan and set again for the outer loop.
    ScanningControls = false;
    ScanControls(windowed);
    ScanningControls = true;
  }
}

void TvkCtrlAdapter::ScanControls(TComponent* root) {
  if (ScanningControls)
    return;
  TskSkinManager* manager = Manager();
  // Scanning does nothing unless the manager's SkinningRules include srThirdParty.
  if (manager == nullptr || (manager->SkinningRules() & srThirdParty) == 0)
    return;
  if (root == nullptr)
    root = Form();
  if (root == nullptr)
    return;
  // The flag blocks re-entry while the scan runs; dead items are removed before visiting.
  ScanningControls = true;
  RemoveDeadItems();
  // Owned components are visited first, then child controls. A control that is both is visited
  // twice, and ItemOf keeps it to one item.
  for (int i = 0; i < root->ComponentCount(); ++i)
    Visit(root->Components(i), true);
  if (auto* container = dynamic_cast<TWinControl*>(root)) {
    for (int i = 0; i < container->ControlCount(); ++i)
      Visit(container->Controls(i), false);
  }
  ScanningControls = false;
}

void TvkCtrlAdapter::PassToItems(UINT msg, WPARAM wParam, LPARAM lParam) {
  try {
    for (std::size_t i = 0; i < AdaptedList.size(); ++i) {
      TvkAdapterItem& item = *AdaptedList[i];
      TWinControl* windowed = Windowed(item.Control);
      if (item.Wrapper() == nullptr || item.Wrapper()->Destroyed() || windowed == nullptr ||
          windowed->Parent() == nullptr || !windowed->HandleAllocated())
        continue;
      // SendMessage is synchronous. An exception from any control leaves the remaining items
      // without the message.
      SendMessage(windowed->Handle(), msg, wParam, lParam);
    }
  } catch (...) {
    // A control that fails on the way ends the pass; the skin change goes on.
  }
}
