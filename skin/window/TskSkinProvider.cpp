#include "skin/window/TskSkinProvider.h"

#include <algorithm>

#include "framework/FormReader.h"
#include "framework/Menus.h"
#include "skin/paint/PieceCopy.h"
#include "skin/paint/SectionPaint.h"
#include "skin/store/SkinCommand.h"
#include "skin/window/FormFadeIn.h"

namespace {

std::vector<TCustomForm*>& FormList() {
  static std::vector<TCustomForm*> forms;
  return forms;
}

// The skin engine's broadcasts reach the provider forms through the framework hooks; the list
// lives here, so this unit puts its two hooks in beside whatever set is installed.
void EnsureProviderListHooks() {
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

TskSkinProvider* ProviderOf(TCustomForm* form) {
  if (form == nullptr)
    return nullptr;
  TMessage m{SM_SKINCMD, SkinCommandWParam(CMD_GET_PROVIDER), 0, 0};
  if (form->WindowProc)
    form->WindowProc(m);
  return dynamic_cast<TskSkinProvider*>(reinterpret_cast<TskProviderLink*>(m.Result));
}

const TClassInfo& TskSkinProvider::StaticClassInfo() {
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
  if (fForm->ControlState() != 0)
    fSkinData.Updating = true;
  if (ComponentState() & csDesigning)
    return;
  fButtonsBackup.SetPixelFormat(pf24bit);
  fMenuBandBmp.SetPixelFormat(pf24bit);
  fRegionRects.clear();
  fMenuRowCount = -1;
  fSavedWndProc = fForm->WindowProc;
  fForm->WindowProc = [this](TMessage& message) { SkinWndProc(message); };
  EnsureProviderListHooks();
  FormList().push_back(fForm);
  fFormIsActive = true;
  TskSkinManager* manager = fSkinData.GetSkinManager();
  if (manager != nullptr && manager->Active() && manager->SkinData().Loaded)
    ActivateSkinning();
}

TskSkinProvider::~TskSkinProvider() {
  if (fForm == nullptr)
    return;
  auto& list = FormList();
  const auto it = std::find(list.begin(), list.end(), fForm);
  if (it != list.end()) {
    *it = list.back();
    list.pop_back();
  }
  if (fFadeWindow != nullptr) {
    DestroyWindow(fFadeWindow);
    fFadeWindow = nullptr;
  }
  if (!(fForm->ComponentState() & csDestroying) || fForm->WindowProc)
    fForm->WindowProc = fSavedWndProc;
  fSystemMenu.reset();
  fAdapter.reset();
  fFormScrollWrapper.reset();
}

// --- properties ---

void TskSkinProvider::SetCaptionAlignment(TAlignment alignment) {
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
  }
}

void TskSkinProvider::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (auto* manager = dynamic_cast<TskSkinManager*>(component)) {
    if (operation == opInsert && fSkinData.OwnManager() == nullptr &&
        DefaultManager != manager && DefaultManager == nullptr)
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

void TskSkinProvider::RemoveSysMenuStyle() {
  if (!fForm->HandleAllocated() || fForm->FormStyle() == fsMDIChild)
    return;
  const LONG_PTR style = GetWindowLong(fForm->Handle(), GWL_STYLE);
  if (style & WS_SYSMENU) {
    fHadSysMenu = true;
    SetWindowLong(fForm->Handle(), GWL_STYLE, style & ~static_cast<LONG_PTR>(WS_SYSMENU));
  }
}

void TskSkinProvider::RestoreSysMenuStyle() {
  if (!fForm->HandleAllocated() || fForm->BorderIcons() == 0)
    return;
  const LONG_PTR style = GetWindowLong(fForm->Handle(), GWL_STYLE);
  if ((fForm->BorderIcons() & biSystemMenu) && fForm->BorderStyle() != bsNone)
    SetWindowLong(fForm->Handle(), GWL_STYLE, style | static_cast<LONG_PTR>(WS_SYSMENU));
}

void TskSkinProvider::CreateAdapter() {
  if (fAdapter) {
    fAdapter->ScanAgain();
    return;
  }
  if (ProviderCompanionFactories().Adapter)
    fAdapter = ProviderCompanionFactories().Adapter(*this);
}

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
  if (!fSystemMenu && ProviderCompanionFactories().SystemMenu)
    fSystemMenu = ProviderCompanionFactories().SystemMenu(*this);
  if (fSystemMenu)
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
  return fForm != nullptr && (fForm->BorderStyle() != bsNone || fForm->FormStyle() == fsMDIChild);
}

int TskSkinProvider::CaptionBandHeight() const {
  if (fForm == nullptr)
    return 0;
  const DWORD style =
      fForm->HandleAllocated() ? static_cast<DWORD>(GetWindowLong(fForm->Handle(), GWL_STYLE)) : 0;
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
  return fForm != nullptr && fForm->Menu() != nullptr ? GetSystemMetrics(SM_CYMENU) - 1 : 0;
}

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
  const int x = (WindowWidth() - fForm->ClientWidth() - vertical) / 2;
  const int y = WindowHeight() - fForm->ClientHeight() -
                (CaptionBandHeight() != 0 ? FrameThickY() + fForm->BorderWidth() : 0) - horizontal;
  return {x, y};
}

bool TskSkinProvider::IconShown() const {
  return fForm != nullptr && (fForm->BorderStyle() == bsSingle || fForm->BorderStyle() == bsSizeable) &&
         fShowAppIcon;
}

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
  const int top = (CaptionBandHeight() + FrameThickY() - size.cy) / 2;
  return {left, top, left + size.cx, top + size.cy};
}

TRect TskSkinProvider::CaptionTextRect() const {
  const int left = (IconShown() ? IconSize().cx : 0) + FrameThickX() + 4;
  return {left, FrameThickY(), WindowWidth() - CaptionButtonsWidth() - 6, CaptionBandHeight()};
}

// --- caption buttons ---

void TskSkinProvider::FindButtonMasks() {
  TskSkinManager* manager = fSkinData.GetSkinManager();
  if (manager == nullptr || fForm == nullptr)
    return;
  const auto mask = [&](const char* section, const char* key) {
    return manager->FindMask(manager->FindSection(section), section, key);
  };
  BtnCloseData.MaskIndex = mask("GLOBALINFO", "BICONCLOSE");
  if (BtnCloseData.MaskIndex == -1) {
    // The skin keeps its caption glyphs in the FORM section.
    BtnMinData.MaskIndex = mask("FORM", "BICONMIN");
    BtnMaxData.MaskIndex = mask("FORM", "BICONMAX");
    BtnCloseData.MaskIndex = mask("FORM", "BICONCLOSE");
    BtnHelpData.MaskIndex = mask("FORM", "BICONHELP");
  } else {
    const TBorderStyle bs = fForm->BorderStyle();
    if (bs != bsSingle && bs != bsSizeable) {
      BtnCloseData.MaskIndex = mask("GLOBALINFO", "SICONCLOSE");
      BtnMinData.MaskIndex = mask("GLOBALINFO", "SICONMIN");
      BtnMaxData.MaskIndex = mask("GLOBALINFO", "SICONMAX");
      BtnHelpData.MaskIndex = mask("GLOBALINFO", "SICONHELP");
      if (BtnHelpData.MaskIndex == -1)
        BtnHelpData.MaskIndex = mask("GLOBALINFO", "BICONHELP");
    } else {
      BtnMinData.MaskIndex = mask("GLOBALINFO", "BICONMIN");
      BtnMaxData.MaskIndex = mask("GLOBALINFO", "BICONMAX");
      BtnCloseData.MaskIndex = mask("GLOBALINFO", "BICONCLOSE");
      BtnHelpData.MaskIndex = mask("GLOBALINFO", "BICONHELP");
    }
    if (BtnCloseData.MaskIndex == -1) {
      BtnMinData.MaskIndex = mask("GLOBALINFO", "BICONMIN");
      BtnMaxData.MaskIndex = mask("GLOBALINFO", "BICONMAX");
      BtnCloseData.MaskIndex = mask("GLOBALINFO", "BICONCLOSE");
      BtnHelpData.MaskIndex = mask("GLOBALINFO", "BICONHELP");
    }
  }
  UserButtonMask = mask("GLOBALINFO", "TITLEBUTTON");
}

bool TskSkinProvider::ShowsClose() const {
  return fForm != nullptr && (fForm->BorderIcons() & biSystemMenu);
}

bool TskSkinProvider::ShowsMax() const {
  if (!ShowsClose())
    return false;
  const TBorderStyle bs = fForm->BorderStyle();
  return Iconic() || fForm->FormStyle() == fsMDIChild ||
         ((fForm->BorderIcons() & biMaximize) && (bs == bsSingle || bs == bsSizeable));
}

bool TskSkinProvider::ShowsMin() const {
  if (!ShowsClose())
    return false;
  const TBorderStyle bs = fForm->BorderStyle();
  return Iconic() || fForm->FormStyle() == fsMDIChild ||
         ((fForm->BorderIcons() & biMinimize) && (bs == bsSingle || bs == bsSizeable));
}

bool TskSkinProvider::AllowsMax() const {
  if (fForm == nullptr || !(fForm->BorderIcons() & biMaximize))
    return false;
  const TBorderStyle bs = fForm->BorderStyle();
  return fForm->FormStyle() == fsMDIChild ||
         (fForm->WindowState() != wsMaximized && (bs == bsSingle || bs == bsSizeable));
}

bool TskSkinProvider::AllowsMin() const {
  return fForm != nullptr && (fForm->BorderIcons() & biMinimize) &&
         fForm->WindowState() != wsMinimized;
}

bool TskSkinProvider::AllowsRestore() const {
  return fForm != nullptr && (((fForm->BorderIcons() & biMaximize) &&
                               fForm->WindowState() != wsNormal) ||
                              fForm->WindowState() == wsMinimized);
}

int TskSkinProvider::ButtonHeight() const {
  TskSkinManager* manager = fSkinData.GetSkinManager();
  if (manager == nullptr || !manager->IsValidMask(BtnCloseData.MaskIndex))
    return 21;
  const TskMaskData& m = manager->Tables().Masks()[static_cast<std::size_t>(BtnCloseData.MaskIndex)];
  if (m.Bmp)
    return m.Bmp->Height() / 2;
  return m.R.Height() / (m.MaskType + 1);
}

int TskSkinProvider::ButtonWidth(const TFrameButtonData& data) const {
  TskSkinManager* manager = fSkinData.GetSkinManager();
  if (manager == nullptr || !manager->IsValidMask(data.MaskIndex))
    return 21;
  const TskMaskData& m = manager->Tables().Masks()[static_cast<std::size_t>(data.MaskIndex)];
  const int count = std::max<int>(1, m.ImageCount);
  return (m.Bmp ? m.Bmp->Width() : m.R.Width()) / count;
}

int TskSkinProvider::CaptionButtonsWidth() const {
  if (!ShowsClose())
    return 0;
  TskSkinManager* manager = fSkinData.GetSkinManager();
  const int space = manager != nullptr ? manager->SkinData().BISpace : 0;
  int width = ButtonWidth(BtnCloseData) + space;
  if (ShowsMax())
    width += ButtonWidth(BtnMaxData) + space;
  if (ShowsMin())
    width += ButtonWidth(BtnMinData) + space;
  if (fForm->BorderIcons() & biHelp)
    width += ButtonWidth(BtnHelpData) + space;
  return width;
}

void TskSkinProvider::PlaceButton(TFrameButtonData& data, int& x, int maskIndex, bool enabled) {
  TskSkinManager* manager = fSkinData.GetSkinManager();
  const int space = manager != nullptr ? manager->SkinData().BISpace : 0;
  const int w = ButtonWidth(data);
  const int h = ButtonHeight();
  data.Bounds.Right = x;
  data.Bounds.Left = x - w;
  data.Bounds.Top = (CaptionBandHeight() + FrameThickY() - h) / 2 + (h < 16 ? 2 : 0);
  data.Bounds.Bottom = data.Bounds.Top + h;
  if (manager != nullptr && manager->IsValidMask(maskIndex) && fSkinData.CacheBmp() != nullptr) {
    const TskMaskData& m = manager->Tables().Masks()[static_cast<std::size_t>(maskIndex)];
    const int mode = (!fFormIsActive || !enabled) ? 2 : 1;
    PaintGlyphState(fSkinData.CacheBmp(), {data.Bounds.Left, data.Bounds.Top}, data.BtnState, m,
                    mode);
  }
  x = data.Bounds.Left - space;
}

void TskSkinProvider::DrawCaptionButtons() {
  if (!FramePresent() || fSkinData.CacheBmp() == nullptr)
    return;
  TskSkinManager* manager = fSkinData.GetSkinManager();
  if (manager == nullptr)
    return;
  int x = WindowWidth() - FrameThickX() - manager->SkinData().BISpace;
  RestoreButtonsBackup();
  for (TFrameButtonData* b : {&BtnCloseData, &BtnMaxData, &BtnMinData, &BtnHelpData})
    b->Bounds = {};
  if (!(fForm->BorderIcons() & biSystemMenu))
    return;
  const auto restoreMask = [&] {
    const int global = manager->FindMask(manager->FindSection("GLOBALINFO"), "GLOBALINFO",
                                         "BICONNORM");
    return global != -1 ? global : manager->FindMask(manager->FindSection("FORM"), "FORM",
                                                     "BICONNORM");
  };
  if (manager->IsValidMask(BtnCloseData.MaskIndex))
    PlaceButton(BtnCloseData, x, BtnCloseData.MaskIndex, true);
  if (ShowsMax() && manager->IsValidMask(BtnMaxData.MaskIndex)) {
    if (Maximized())
      PlaceButton(BtnMaxData, x, restoreMask(), AllowsRestore());
    else
      PlaceButton(BtnMaxData, x, BtnMaxData.MaskIndex, AllowsMax());
  }
  if (ShowsMin() && manager->IsValidMask(BtnMinData.MaskIndex)) {
    if (Iconic())
      PlaceButton(BtnMinData, x, restoreMask(), AllowsRestore());
    else
      PlaceButton(BtnMinData, x, BtnMinData.MaskIndex, AllowsMin());
  }
  if ((fForm->BorderIcons() & biHelp) && manager->IsValidMask(BtnHelpData.MaskIndex))
    PlaceButton(BtnHelpData, x, BtnHelpData.MaskIndex, true);
}

void TskSkinProvider::RedrawOneButton(int id) {
  TFrameButtonData* data = id == kButtonClose ? &BtnCloseData
                           : id == kButtonMax ? &BtnMaxData
                           : id == kButtonMin ? &BtnMinData
                           : id == kButtonHelp ? &BtnHelpData
                                               : nullptr;
  TBitmap* cache = fSkinData.CacheBmp();
  TskSkinManager* manager = fSkinData.GetSkinManager();
  if (data == nullptr || cache == nullptr || manager == nullptr || data->Bounds.IsEmpty() ||
      data->Bounds.Left <= IconRect().Right)
    return;
  // The clean caption behind the button, then the button's image over it.
  const int backupLeft = WindowWidth() - fButtonsBackup.Width() - 1;
  const TRect b = data->Bounds;
  if (!fButtonsBackup.Empty()) {
    CopyPixels(*cache, b.Left, b.Top, fButtonsBackup, b.Left - backupLeft, b.Top, b.Width(),
               std::min(b.Height(), fButtonsBackup.Height() - b.Top));
  }
  int mask = data->MaskIndex;
  bool enabled = true;
  if (id == kButtonMax && Maximized()) {
    mask = manager->FindMask(manager->FindSection("GLOBALINFO"), "GLOBALINFO", "BICONNORM");
    enabled = AllowsRestore();
  } else if (id == kButtonMin && Iconic()) {
    mask = manager->FindMask(manager->FindSection("GLOBALINFO"), "GLOBALINFO", "BICONNORM");
  } else if (id == kButtonMax) {
    enabled = AllowsMax();
  }
  if (manager->IsValidMask(mask)) {
    const TskMaskData& m = manager->Tables().Masks()[static_cast<std::size_t>(mask)];
    const int mode = ((!enabled || data->BtnState == 0) && (!enabled || !fFormIsActive)) ? 2 : 1;
    PaintGlyphState(cache, {b.Left, b.Top}, data->BtnState, m, mode);
  }
  if (fForm->HandleAllocated()) {
    HDC dc = GetWindowDC(fForm->Handle());
    if (dc != nullptr) {
      BitBlt(dc, b.Left, b.Top, b.Width(), b.Height(), cache->Canvas().Handle(), b.Left, b.Top,
             SRCCOPY);
      ReleaseDC(fForm->Handle(), dc);
    }
  }
}
