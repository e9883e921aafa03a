/*
 * A component that skins its owner form's frame. The constructor finds the nearest owning form and
 * stays inert when that form already has a provider. Otherwise it replaces the form's WindowProc
 * with SkinWndProc, keeping the old procedure to restore later, joins the process-wide form list
 * that the engine's hooks read, and activates skinning when a loaded, active manager exists.
 * Property setters mark the cache changed and repaint the non-client area. Loaded and
 * ActivateSkinning build the companions through the installed factories. The geometry methods
 * derive frame, caption, menu, icon and client offsets from system metrics and the form's sizes.
 */
#include "skin/window/TskSkinProvider.h"

#include <algorithm>

#include "framework/FormReader.h"
#include "framework/Menus.h"
#include "skin/paint/PieceCopy.h"
#include "skin/paint/SectionPaint.h"
#include "skin/store/SkinCommand.h"
#include "skin/window/FormFadeIn.h"

namespace {

// Holds the forms of live providers. Removal swaps the entry with the last one, so the order is
// not kept.
std::vector<TCustomForm*>& FormList() {
  static std::vector<TCustomForm*> forms;
  return forms;
}

// The skin engine's broadcasts reach the provider forms through the framework hooks; the list
// lives here, so this unit puts its two hooks in beside whatever set is installed.
void EnsureProviderListHooks() {
  // The set that SetSkinFrameworkHooks returns is put back, with the two list hooks added only
  // when no form-count hook is present yet, so other hooks survive and repeated calls install
  // nothing twice.
  TskFrameworkHooks hooks = SetSkinFrameworkHooks({});
  if (!hooks.providerFormCount) {
    hooks.providerFormCount = [] { return static_cast<int>(FormList().size()); };
    hooks.providerFormAt = [](int i) -> TControl* {
      const auto& list = FormList();
      return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(i)]
                                                         : nullptr;
    };
  }
  SetSkinFrameworkHooks(std::move(hooks));
}

// Walks the owner chain and returns the nearest form, or null when there is none.
TCustomForm* OwnerForm(TComponent* owner) {
  for (TComponent* c = owner; c != nullptr; c = c->Owner()) {
    if (auto* form = dynamic_cast<TCustomForm*>(c))
      return form;
  }
  return nullptr;
}

// Size class of a caption icon from the band height.
int IconSizeClass(int height) {
  if (height < 9)
    return 0;
  if (height <= 16)
    return 8;
  if (height <= 27)
    return 16;
  return 32;
}

}  // namespace

TskProviderCompanionFactories& ProviderCompanionFactories() {
  static TskProviderCompanionFactories factories;
  return factories;
}

const std::vector<TCustomForm*>& ProviderForms() {
  return FormList();
}

// Asks the form's window procedure for its provider through a skin command. A form without one
// leaves Result at 0, so the dynamic_cast yields null.
TskSkinProvider* ProviderOf(TCustomForm* form) {
  if (form == nullptr)
    return nullptr;
  TMessage m{SM_SKINCMD, SkinCommandWParam(CMD_GET_PROVIDER), 0, 0};
  if (form->WindowProc)
    form->WindowProc(m);
  return dynamic_cast<TskSkinProvider*>(reinterpret_cast<TskProviderLink*>(m.Result));
}

const TClassInfo& TskSkinProvider::StaticClassInfo() {
  // Built once. Each published name maps form data onto its setter or sub-object.
  static const TClassInfo info = [] {
    using C = TskSkinProvider;
    TClassInfo i("TskSkinProvider", &TComponent::StaticClassInfo(),
                 [](TComponent* o) -> TComponent* { return new TskSkinProvider(o); });
    publish::SubObject(i, "SkinData", &C::SkinData);
    publish::Enum(i, "CaptionAlignment", &C::SetCaptionAlignment,
                  {{"taLeftJustify", taLeftJustify},
                   {"taRightJustify", taRightJustify},
                   {"taCenter", taCenter}});
    publish::Enum(i, "GripMode", &C::SetGripMode,
                  {{"gmNone", gmNone}, {"gmRightBottom", gmRightBottom}});
    publish::Bool(i, "MakeSkinMenu", &C::SetMakeSkinMenu);
    publish::Str(i, "MenuLineSkin", &C::SetMenuLineSkin);
    publish::Enum(i, "ResizeMode", &C::SetResizeMode,
                  {{"rmStandard", rmStandard}, {"rmBorder", rmBorder}});
    publish::Str(i, "TitleSkin", &C::SetTitleSkin);
    publish::Bool(i, "ShowAppIcon", &C::SetShowAppIcon);
    publish::Bool(i, "UseGlobalColor", &C::SetUseGlobalColor);
    publish::Bool(i, "ScreenSnap", &C::SetScreenSnap);
    publish::Int(i, "SnapBuffer", &C::SetSnapBuffer);
    RegisterClass(i);
    return i;
  }();
  return info;
}

TskSkinProvider::TskSkinProvider(TComponent* owner) : TComponent(owner) {
  fSkinData.SetSkinSection("FORM");
  fForm = OwnerForm(owner);
  if (fForm == nullptr)
    return;
  // One provider per form: a later one stays inert and the first keeps working.
  for (int i = 0; i < fForm->ComponentCount(); ++i) {
    auto* other = dynamic_cast<TskSkinProvider*>(fForm->Components(i));
    if (other != nullptr && other != this && other->fForm == fForm) {
      fForm = nullptr;
      return;
    }
  }
  // A form that is still being built marks the skin data as updating.
  if (fForm->ControlState() != 0)
    fSkinData.Updating = true;
  // A changed user button changes the caption.
  fTitleButtons.OnUpdate = [this](TCollectionItem*) {
    MarkChanged();
    if (FormShowing() && !FormCreating())
      SendNcPaint();
  };
  // At design time the form is neither hooked nor listed.
  if (ComponentState() & csDesigning)
    return;
  fButtonsBackup.SetPixelFormat(pf24bit);
  fMenuBandBmp.SetPixelFormat(pf24bit);
  fRegionRects.clear();
  // The value −1 means the menu row count has not been computed yet; MenuRowCount fills it in on
  // demand.
  fMenuRowCount = -1;
  // The old procedure is saved before the new one is installed; the destructor restores it.
  fSavedWndProc = fForm->WindowProc;
  fForm->WindowProc = [this](TMessage& message) { SkinWndProc(message); };
  EnsureProviderListHooks();
  FormList().push_back(fForm);
  fFormIsActive = true;
  TskSkinManager* manager = fSkinData.GetSkinManager();
  if (manager != nullptr && manager->Active() && manager->SkinData().Loaded)
    ActivateSkinning();
}

// An inert provider was never hooked or listed, so it has nothing to undo.
TskSkinProvider::~TskSkinProvider() {
  if (fForm == nullptr)
    return;
  auto& list = FormList();
  const auto it = std::find(list.begin(), list.end(), fForm);
  if (it != list.end()) {
    *it = list.back();
    list.pop_back();
  }
  // A form being destroyed frees its components last, after its control part: its window
  // procedure is gone by then and needs no restoring.
  if (!(fForm->ComponentState() & csDestroying))
    fForm->WindowProc = fSavedWndProc;
  fSystemMenu.reset();
  fAdapter.reset();
  fFormScrollWrapper.reset();
}

// --- properties ---

void TskSkinProvider::SetCaptionAlignment(TAlignment alignment) {
  // Setting the same value again returns at once, without marking the cache changed or repainting.
  if (alignment == fCaptionAlignment)
    return;
  fCaptionAlignment = alignment;
  MarkChanged();
  SendNcPaint();
}

void TskSkinProvider::SetShowAppIcon(bool on) {
  if (on == fShowAppIcon)
    return;
  fShowAppIcon = on;
  MarkChanged();
  SendNcPaint();
}

void TskSkinProvider::SetTitleSkin(const std::string& section) {
  if (section == fTitleSkin)
    return;
  fTitleSkin = section;
  MarkChanged();
  SendNcPaint();
}

// The flag is always stored. The manager's global colour is applied only when the manager is
// active and loaded, the flag is on and there is no custom colour; in every other case, loading
// aside, the form gets clBtnFace.
void TskSkinProvider::SetUseGlobalColor(bool on) {
  fUseGlobalColor = on;
  if (fForm == nullptr || (ComponentState() & (csLoading | csReading)))
    return;
  TskSkinManager* manager = fSkinData.GetSkinManager();
  if (manager != nullptr && manager->Active() && manager->SkinData().Loaded && on &&
      !fSkinData.CustomColor())
    fForm->SetColor(manager->GlobalColor());
  else
    fForm->SetColor(clBtnFace);
}

// --- life cycle ---

void TskSkinProvider::Loaded() {
  // Ignored for inert providers and at design time. Once skinned, it builds the adapter, activates
  // skinning and refreshes the system menu.
  TComponent::Loaded();
  if (fForm == nullptr || (ComponentState() & csDesigning))
    return;
  fSkinData.Loaded();
  fSkinData.UpdateIndexes();
  if (fSkinData.Skinned()) {
    CreateAdapter();
    ActivateSkinning();
    if (fSystemMenu)
      fSystemMenu->RefreshItems();
    if (TskSkinManager* manager = fSkinData.GetSkinManager()) {
      // The TITLEBUTTON mask comes from GLOBALINFO first and from FORM when that lookup returns
      // −1. Buttons that do not use skin data get −1.
      int mask = manager->FindMask(manager->FindSection("GLOBALINFO"), "GLOBALINFO", "TITLEBUTTON");
      if (mask == -1)
        mask = manager->FindMask(manager->FindSection("FORM"), "FORM", "TITLEBUTTON");
      for (int i = 0; i < fTitleButtons.Count(); ++i) {
        TskTitleButton* button = fTitleButtons.Items(i);
        button->Data.MaskIndex = button->UseSkinData() ? mask : -1;
      }
    }
  }
}

// An inserted manager is adopted only when there is no own manager yet, and a removed one is
// dropped only when it was the own manager. Newly inserted windowed controls that already have a
// parent go to the adapter.
void TskSkinProvider::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (auto* manager = dynamic_cast<TskSkinManager*>(component)) {
    if (operation == opInsert && fSkinData.OwnManager() == nullptr)
      fSkinData.SetSkinManager(manager);
    else if (operation == opRemove && fSkinData.OwnManager() == manager)
      fSkinData.SetSkinManager(nullptr);
    return;
  }
  if (operation == opInsert && fAdapter) {
    if (auto* control = dynamic_cast<TWinControl*>(component); control && control->Parent())
      fAdapter->AddControl(control);
  }
}

bool TskSkinProvider::Skinned() const {
  return fForm != nullptr && !(fForm->ComponentState() & csDestroying) && fSkinData.Skinned(false);
}

// Also true when fForm is null, so callers such as ApplyGlobalColor return before they would
// dereference it.
bool TskSkinProvider::FormCreating() const {
  return fForm == nullptr || (fForm->ControlState() & csCreating) ||
         (fForm->ComponentState() & (csLoading | csReading));
}

bool TskSkinProvider::FormShowing() const {
  return fForm != nullptr && fForm->HandleAllocated() && fForm->Showing() &&
         IsWindowVisible(fForm->Handle());
}

bool TskSkinProvider::Iconic() const {
  return fForm != nullptr && fForm->HandleAllocated() && IsIconic(fForm->Handle());
}

bool TskSkinProvider::Maximized() const {
  return fForm != nullptr && fForm->HandleAllocated() && IsZoomed(fForm->Handle());
}

// Sent, not posted, so the frame is repainted before the call returns; hidden forms and forms
// without a handle are skipped.
void TskSkinProvider::SendNcPaint() {
  if (fForm != nullptr && fForm->HandleAllocated() && fForm->Visible())
    SendMessage(fForm->Handle(), WM_NCPAINT, 0, 0);
}

void TskSkinProvider::ApplyGlobalColor() {
  if (FormCreating())
    return;
  TskSkinManager* manager = fSkinData.GetSkinManager();
  if (manager != nullptr && fUseGlobalColor && !fSkinData.CustomColor())
    fForm->SetColor(manager->GlobalColor());
}

// Forms without a handle and MDI children keep their style unchanged.
void TskSkinProvider::RemoveSysMenuStyle() {
  if (!fForm->HandleAllocated() || fForm->FormStyle() == fsMDIChild)
    return;
  const LONG_PTR style = GetWindowLong(fForm->Handle(), GWL_STYLE);
  if (style & WS_SYSMENU)
    SetWindowLong(fForm->Handle(), GWL_STYLE, style & ~static_cast<LONG_PTR>(WS_SYSMENU));
}

// WS_SYSMENU comes back only when the border icons include biSystemMenu and the form has a border.
void TskSkinProvider::RestoreSysMenuStyle() {
  if (!fForm->HandleAllocated() || fForm->BorderIcons() == 0)
    return;
  const LONG_PTR style = GetWindowLong(fForm->Handle(), GWL_STYLE);
  if ((fForm->BorderIcons() & biSystemMenu) && fForm->BorderStyle() != bsNone)
    SetWindowLong(fForm->Handle(), GWL_STYLE, style | static_cast<LONG_PTR>(WS_SYSMENU));
}

// An existing adapter only scans again. Without an installed factory the form simply has no
// adapter.
void TskSkinProvider::CreateAdapter() {
  if (fAdapter) {
    fAdapter->ScanAgain();
    return;
  }
  if (ProviderCompanionFactories().Adapter)
    fAdapter = ProviderCompanionFactories().Adapter(*this);
}

// The wrapper is dropped when skinning stops, and rebuilt when its window has been destroyed.
void TskSkinProvider::RefreshScrollWrapper() {
  if (fForm == nullptr || !fForm->HandleAllocated() || (ComponentState() & csDestroying))
    return;
  if (!Skinned()) {
    fFormScrollWrapper.reset();
    return;
  }
  if (fFormScrollWrapper && fFormScrollWrapper->Destroyed())
    fFormScrollWrapper.reset();
  if (!fFormScrollWrapper && ProviderCompanionFactories().ScrollWrapper)
    fFormScrollWrapper = ProviderCompanionFactories().ScrollWrapper(*this);
  if (fFormScrollWrapper)
    fFormScrollWrapper->Refresh();
}

// A 0×0 cache forces it to be rebuilt before the next paint.
void TskSkinProvider::ReleaseCache() {
  if (TBitmap* cache = fSkinData.CacheBmp())
    cache->SetSize(0, 0);
  MarkChanged();
}

void TskSkinProvider::ActivateSkinning() {
  if (fForm == nullptr)
    return;
  fActivated = true;
  fSkinData.UpdateIndexes();
  // The system menu is created once and reused on later activations.
  if (!fSystemMenu)
    fSystemMenu = std::make_unique<TskSystemMenu>(fForm);
  fSystemMenu->RefreshItems();
  TskSkinManager* manager = fSkinData.GetSkinManager();
  if (manager != nullptr && manager->SkinData().Loaded && fForm->FormStyle() != fsMDIChild)
    RemoveSysMenuStyle();
  fSkinData.UpdateIndexes();
  FindButtonMasks();
  if (manager != nullptr && fUseGlobalColor && !fSkinData.CustomColor() && !FormCreating())
    fForm->SetColor(manager->GlobalColor());
}

void TskSkinProvider::AnimateSkinChange(int time) {
  // The form animation of a skin change is the show fade-in over the window as it now is.
  if (!FormShowing())
    return;
  RunFormFadeIn(*fForm, this, time);
}

// The cache, the region and the full repaint are all marked before SetFormRegion(true) runs, and
// the frame is repainted last.
void TskSkinProvider::RebuildFrame() {
  if (fForm == nullptr || !fForm->HandleAllocated())
    return;
  MarkChanged();
  fRegionStale = true;
  fFullRepaint = true;
  SetFormRegion(true);
  SendNcPaint();
}

// --- geometry ---

bool TskSkinProvider::FramePresent() const {
  // MDI children count as framed even with bsNone.
  return fForm != nullptr && (fForm->BorderStyle() != bsNone || fForm->FormStyle() == fsMDIChild);
}

int TskSkinProvider::CaptionBandHeight() const {
  if (fForm == nullptr)
    return 0;
  const DWORD style =
      fForm->HandleAllocated() ? static_cast<DWORD>(GetWindowLong(fForm->Handle(), GWL_STYLE)) : 0;
  // Both WS_CAPTION bits must be set. A minimized window always has a band, and the tool-window
  // styles use the small caption height.
  if ((FramePresent() && (style & WS_CAPTION) == WS_CAPTION) || Iconic()) {
    const TBorderStyle bs = fForm->BorderStyle();
    return GetSystemMetrics(bs == bsToolWindow || bs == bsSizeToolWin ? SM_CYSMCAPTION
                                                                      : SM_CYCAPTION);
  }
  return 0;
}

int TskSkinProvider::FrameThickY() const {
  if (!FramePresent())
    return 0;
  const TBorderStyle bs = fForm->BorderStyle();
  // For MDI children bsDialog counts as a sizing frame; for other forms it counts as a dialog
  // frame.
  const bool dialogFrame = fForm->FormStyle() == fsMDIChild
                               ? (bs == bsSingle || bs == bsToolWindow)
                               : (bs == bsSingle || bs == bsDialog || bs == bsToolWindow);
  return GetSystemMetrics(dialogFrame ? SM_CYDLGFRAME : SM_CYFRAME);
}

int TskSkinProvider::FrameThickX() const {
  if (!FramePresent())
    return 0;
  const TBorderStyle bs = fForm->BorderStyle();
  const bool dialogFrame = fForm->FormStyle() == fsMDIChild
                               ? (bs == bsSingle || bs == bsToolWindow)
                               : (bs == bsSingle || bs == bsDialog || bs == bsToolWindow);
  return GetSystemMetrics(dialogFrame ? SM_CXDLGFRAME : SM_CXFRAME);
}

int TskSkinProvider::WindowWidth() const {
  if (fForm == nullptr)
    return 0;
  // While minimized, the size is read from the window rectangle instead of from the form.
  if (Iconic()) {
    TRect r;
    GetWindowRect(fForm->Handle(), &r);
    return r.Width();
  }
  return fForm->Width();
}

int TskSkinProvider::WindowHeight() const {
  if (fForm == nullptr)
    return 0;
  if (Iconic()) {
    TRect r;
    GetWindowRect(fForm->Handle(), &r);
    return r.Height();
  }
  return fForm->Height();
}

int TskSkinProvider::MenuLineHeight() const {
  // This is SM_CYMENU − 1 whenever the form has a menu, even when MenuLineShown is false.
  return fForm != nullptr && fForm->Menu() != nullptr ? GetSystemMetrics(SM_CYMENU) - 1 : 0;
}

// The line needs at least one visible top-level item, and dialogs and MDI children never show it.
bool TskSkinProvider::MenuLineShown() const {
  if (fForm == nullptr || fForm->BorderStyle() == bsDialog || fForm->FormStyle() == fsMDIChild)
    return false;
  TMainMenu* menu = fForm->Menu();
  if (menu == nullptr)
    return false;
  for (int i = 0; i < menu->Items().Count(); ++i) {
    if (menu->Items().Items(i)->Visible())
      return true;
  }
  return false;
}

// The count is cached until fMenuRowCount is set back to −1. Without a painter the line takes one
// row; a painter's answer is raised to at least 1.
int TskSkinProvider::MenuRowCount() {
  if (fMenuRowCount < 0) {
    fMenuRowCount = 0;
    if (MenuLineShown()) {
      TskMenuLinePainter* painter = ProviderCompanionFactories().MenuLinePainter
                                        ? ProviderCompanionFactories().MenuLinePainter()
                                        : nullptr;
      fMenuRowCount = painter != nullptr ? std::max(1, painter->RowCount(*this)) : 1;
    }
  }
  return fMenuRowCount;
}

int TskSkinProvider::TopAreaHeight() const {
  if (fForm == nullptr)
    return 0;
  const int windowHeight = WindowHeight();
  const int clientHeight = fForm->ClientHeight();
  // Example: window height 400, client height 300, a caption, frame 3 and border width 0 give 97.
  // A minimized form gets the frame added back, and a shown horizontal bar is subtracted.
  int h = CaptionBandHeight() != 0
              ? windowHeight - clientHeight - FrameThickY() - fForm->BorderWidth()
              : windowHeight - clientHeight;
  h = std::max(0, h);
  if (Iconic())
    h += FrameThickY();
  if (fFormScrollWrapper)
    h -= fFormScrollWrapper->HorizontalHeight();
  return h;
}

TPoint TskSkinProvider::ClientOffset() const {
  if (fForm == nullptr)
    return {};
  const int vertical = fFormScrollWrapper ? fFormScrollWrapper->VerticalWidth() : 0;
  const int horizontal = fFormScrollWrapper ? fFormScrollWrapper->HorizontalHeight() : 0;
  // The client area is taken as centred horizontally: a window 306 wide with a 300 client gives 3.
  // y removes the bottom frame, the border and a horizontal bar from the surplus height.
  const int x = (WindowWidth() - fForm->ClientWidth() - vertical) / 2;
  const int y = WindowHeight() - fForm->ClientHeight() -
                (CaptionBandHeight() != 0 ? FrameThickY() + fForm->BorderWidth() : 0) - horizontal;
  return {x, y};
}

bool TskSkinProvider::IconShown() const {
  return fForm != nullptr && (fForm->BorderStyle() == bsSingle || fForm->BorderStyle() == bsSizeable) &&
         fShowAppIcon;
}

// A title icon's own width or height wins, dimension by dimension, over the size class of the
// band.
TSize TskSkinProvider::IconSize() const {
  if (!IconShown())
    return {0, 0};
  const int cls = IconSizeClass(CaptionBandHeight());
  return {fTitleIcon.Width != 0 ? fTitleIcon.Width : cls,
          fTitleIcon.Height != 0 ? fTitleIcon.Height : cls};
}

TRect TskSkinProvider::IconRect() const {
  const TSize size = IconSize();
  const int left = FrameThickX();
  // The icon is centred in the caption band plus the top frame: a band of 23, a frame of 3 and an
  // icon of 16 give (26 − 16) / 2 = 5.
  const int top = (CaptionBandHeight() + FrameThickY() - size.cy) / 2;
  return {left, top, left + size.cx, top + size.cy};
}

TRect TskSkinProvider::CaptionTextRect() const {
  // The text starts 4 px after the icon and ends 6 px before the caption buttons.
  const int left = (IconShown() ? IconSize().cx : 0) + FrameThickX() + 4;
  return {left, FrameThickY(), WindowWidth() - CaptionButtonsWidth() - 6, CaptionBandHeight()};
}

