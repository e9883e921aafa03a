#include "skin/window/menus/TskSkinableMenus.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/Forms.h"
#include "framework/ImageList.h"
#include "platform/Gdi.h"
#include "platform/Window.h"
#include "platform/WindowPaint.h"
#include "skin/paint/FrameMarks.h"
#include "skin/paint/SectionPaint.h"
#include "skin/paint/SkinnedText.h"
#include "skin/store/SkinCommand.h"
#include "skin/window/menus/SkinMenuState.h"

bool TskSkinableMenus::UseCaptionFontForItems = false;

namespace {

// The painter's handlers are function objects of their own types, so that an item's handler
// can be recognised as the painter's (and only those are ever removed).
struct TPopupMeasure {
  TskSkinableMenus* Painter;
  void operator()(TObject* sender, TCanvas& canvas, int& width, int& height) const {
    Painter->MeasurePopupItem(dynamic_cast<TMenuItem*>(sender), canvas, width, height);
  }
};
struct TPopupDraw {
  TskSkinableMenus* Painter;
  void operator()(TObject* sender, TCanvas& canvas, const TRect& rect,
                  TOwnerDrawState state) const {
    Painter->DrawPopupItem(dynamic_cast<TMenuItem*>(sender), canvas, rect, state);
  }
};
struct TLineMeasure {
  TskSkinableMenus* Painter;
  void operator()(TObject* sender, TCanvas& canvas, int& width, int& height) const {
    Painter->MeasureLineItem(dynamic_cast<TMenuItem*>(sender), canvas, width, height);
  }
};
struct TLineDraw {
  TskSkinableMenus* Painter;
  void operator()(TObject* sender, TCanvas& canvas, const TRect& rect,
                  TOwnerDrawState state) const {
    Painter->DrawLineItem(dynamic_cast<TMenuItem*>(sender), canvas, rect, state);
  }
};

template <typename Handler, typename Fn>
bool IsHandlerOf(const Fn& fn, const TskSkinableMenus* painter) {
  const Handler* h = fn.template target<Handler>();
  return h && h->Painter == painter;
}

bool Destroying(const TComponent* c) {
  return c && (c->ComponentState() & csDestroying);
}

bool IsTopLevelOfMainMenu(const TMenuItem* item) {
  const TMenuItem* parent = item->Parent();
  return parent && !parent->Parent() && dynamic_cast<const TMainMenu*>(item->GetParentMenu());
}

// The popup painter whose window procedure is installed on the open popup.
TskSkinableMenus* gWindowPainter = nullptr;

}  // namespace

TskPopupState& PopupState() {
  static TskPopupState state;
  return state;
}

namespace skinmenus {

TMenuItem* FirstItemOf(TMenuItem* item) {
  if (!item || !item->Parent() || item->Parent()->Count() == 0)
    return item;
  return item->Parent()->Items(0);
}

bool InFirstColumn(TMenuItem* item) {
  TMenuItem* parent = item ? item->Parent() : nullptr;
  if (!parent)
    return true;
  for (int i = 0; i < parent->Count(); ++i) {
    TMenuItem* it = parent->Items(i);
    if (it->Visible() && it->Break() != mbNone)
      return false;
    if (it == item)
      break;
  }
  return true;
}

HWND PopupWindowOfCanvas(TCanvas& canvas) {
  if (!canvas.HandleAllocated())
    return nullptr;
  HWND hwnd = WindowFromDC(canvas.Handle());
  char name[16] = {};
  if (!hwnd || GetClassName(hwnd, name, sizeof name) <= 0 || std::strcmp(name, "#32768") != 0)
    return nullptr;
  return hwnd;
}

std::string ShortCutTextOf(TMenuItem* item) {
  return item ? ShortCutToText(item->ShortCut()) : std::string();
}

}  // namespace skinmenus

TskMenuItemType MenuItemTypeOf(const std::string& caption) {
  if (caption == "-")
    return smDivider;
  if (caption.size() > 1 && caption.front() == '-' && caption.back() == '-')
    return smCaption;
  return smNormal;
}

std::string TitleTextOf(const std::string& caption) {
  if (MenuItemTypeOf(caption) != smCaption)
    return caption;
  return caption.substr(1, caption.size() - 2);
}

// --- construction and the skin ---------------------------------------------------------------

TskSkinableMenus::TskSkinableMenus(TskSkinManager* manager) : fManager(manager) {}

TskSkinableMenus::~TskSkinableMenus() {
  if (gWindowPainter == this)
    gWindowPainter = nullptr;
  FreePopupState();
}

int TskSkinableMenus::SectionIndex(const std::string& name) const {
  return fManager ? fManager->FindSection(name) : -1;
}

int TskSkinableMenus::SkinBorderWidth() {
  if (fSkinBorderWidth < 0) {
    fSkinBorderWidth = 0;
    const int section = SectionIndex("MAINMENU");
    const int mask = section >= 0 ? fManager->FindMask(section, "MAINMENU", "BORDERSMASK") : -1;
    if (mask >= 0 && fManager->IsValidMask(mask)) {
      const int width = fManager->Tables().Masks()[static_cast<std::size_t>(mask)].BorderWidth;
      fSkinBorderWidth = width > 0 ? width : 3;
    }
  }
  return fSkinBorderWidth;
}

void TskSkinableMenus::UpdateBorderWidth() {
  // A new skin: the popup image of the old one must not be shown again.
  fSkinBorderWidth = -1;
  FreePopupState();
}

void TskSkinableMenus::SetupPopupSkinning() {
  SetActive(fActive);
}

// --- installing the handlers -----------------------------------------------------------------

void TskSkinableMenus::SetActive(bool value) {
  fActive = value;
  if (fManager && (fManager->ComponentState() & csDesigning))
    return;
  if (Application)
    InitMenus(Application, value);
}

void TskSkinableMenus::InitMenus(TComponent* root, bool value) {
  if (!root)
    return;
  // A menu handed in itself (a window menu that no component owns).
  if (auto* menu = dynamic_cast<TMenu*>(root))
    HookMenu(menu, value);
  for (int i = 0; i < root->ComponentCount(); ++i) {
    TComponent* c = root->Components(i);
    if (auto* menu = dynamic_cast<TMenu*>(c)) {
      HookMenu(menu, value);
    } else if (auto* item = dynamic_cast<TMenuItem*>(c)) {
      if (!dynamic_cast<TMainMenu*>(item->GetParentMenu()))
        HookPopupItems(item, value && fManager && fManager->SkinnedPopups(), false);
    }
    InitMenus(c, value);
  }
}

void TskSkinableMenus::HookMenu(TMenu* menu, bool value) {
  const bool popups = value && fManager && fManager->SkinnedPopups();
  if (auto* main = dynamic_cast<TMainMenu*>(menu)) {
    HookLineItems(main, value);
    for (int i = 0; i < main->Items().Count(); ++i)
      HookPopupItems(main->Items().Items(i), popups, true);
    return;
  }
  if (auto* popup = dynamic_cast<TPopupMenu*>(menu)) {
    if (!Destroying(popup)) {
      // The items appear at once: an animation would show the platform's look first.
      if (popups)
        popup->SetMenuAnimation(maNone);
      popup->SetOwnerDraw(popups);
    }
    HookPopupItems(&popup->Items(), popups, false);
  }
}

void TskSkinableMenus::HookLineItems(TMainMenu* menu, bool value) {
  const bool install = value && fManager && fManager->SkinData().Loaded;
  TMenuItem& root = menu->Items();
  for (int i = 0; i < root.Count(); ++i) {
    TMenuItem* item = root.Items(i);
    if (install) {
      item->OnMeasureItem = TLineMeasure{this};
      item->OnAdvancedDrawItem = TLineDraw{this};
    } else {
      if (IsHandlerOf<TLineMeasure>(item->OnMeasureItem, this))
        item->OnMeasureItem = nullptr;
      if (IsHandlerOf<TLineDraw>(item->OnAdvancedDrawItem, this))
        item->OnAdvancedDrawItem = nullptr;
    }
  }
  if (!Destroying(menu))
    menu->SetOwnerDraw(value);
}

void TskSkinableMenus::HookPopupItems(TMenuItem* item, bool value, bool skipTopLevel) {
  if (!item)
    return;
  const bool own = !(skipTopLevel && IsTopLevelOfMainMenu(item)) && item->Parent();
  if (own) {
    if (value) {
      if (!item->OnMeasureItem)
        item->OnMeasureItem = TPopupMeasure{this};
      if (!item->OnAdvancedDrawItem)
        item->OnAdvancedDrawItem = TPopupDraw{this};
    } else {
      if (IsHandlerOf<TPopupMeasure>(item->OnMeasureItem, this))
        item->OnMeasureItem = nullptr;
      if (IsHandlerOf<TPopupDraw>(item->OnAdvancedDrawItem, this))
        item->OnAdvancedDrawItem = nullptr;
    }
  }
  for (int i = 0; i < item->Count(); ++i)
    HookPopupItems(item->Items(i), value, skipTopLevel);
}

void TskSkinableMenus::PrepareItemForMeasure(TMenuItem* item) {
  if (!item || Destroying(item))
    return;
  TMenu* menu = item->GetParentMenu();
  if (IsTopLevelOfMainMenu(item)) {
    if (!HasLineHandlers(*item)) {
      item->OnMeasureItem = TLineMeasure{this};
      item->OnAdvancedDrawItem = TLineDraw{this};
    }
  } else if (fManager && fManager->SkinnedPopups()) {
    if (!item->OnMeasureItem)
      item->OnMeasureItem = TPopupMeasure{this};
    if (!item->OnAdvancedDrawItem)
      item->OnAdvancedDrawItem = TPopupDraw{this};
  }
  if (menu && !Destroying(menu))
    menu->SetOwnerDraw(true);
}

bool TskSkinableMenus::HasPopupHandlers(const TMenuItem& item) const {
  return IsHandlerOf<TPopupMeasure>(item.OnMeasureItem, this) &&
         IsHandlerOf<TPopupDraw>(item.OnAdvancedDrawItem, this);
}

bool TskSkinableMenus::HasLineHandlers(const TMenuItem& item) const {
  return IsHandlerOf<TLineMeasure>(item.OnMeasureItem, this) &&
         IsHandlerOf<TLineDraw>(item.OnAdvancedDrawItem, this);
}

// --- popup state -----------------------------------------------------------------------------

void TskSkinableMenus::FreePopupState() {
  TskPopupState& s = PopupState();
  s.FirstItem = nullptr;
  s.Window = nullptr;
  s.PopupBmp.reset();
  s.ExtraGlyph.reset();
  s.ExtraSection.clear();
  s.ExtraCaption.clear();
  s.ExtraVisible = false;
  s.ExtraResolved = false;
  s.ItemType = smNormal;
  fCornerRects.clear();
}

const TBitmap* TskSkinableMenus::PopupBmp() const {
  return PopupState().PopupBmp.get();
}

HWND TskSkinableMenus::PopupWindow() const {
  return PopupState().Window;
}

int TskSkinableMenus::ExtraLineWidthInUse() const {
  if (!fManager)
    return 0;
  const TvkMenuSupport& support = fManager->MenuSupport();
  return support.UseExtraLine && PopupState().ExtraVisible ? support.ExtraLineWidth : 0;
}

const std::string& TskSkinableMenus::ExtraLineCaption() const {
  return PopupState().ExtraCaption;
}

void TskSkinableMenus::ResolveExtraLine(TMenuItem* firstItem) {
  TskPopupState& s = PopupState();
  if (s.ExtraResolved)
    return;
  if (fManager && (fManager->ComponentState() & csDesigning))
    return;
  s.ExtraResolved = true;
  s.ExtraGlyph.reset();
  if (firstItem && firstItem->Name() == "SkinSelectItem") {
    // The skin list of the system menu never shows the line.
    s.ExtraVisible = false;
    s.ExtraSection.clear();
    s.ExtraCaption.clear();
    return;
  }
  s.ExtraSection = "EXTRALINE";
  s.ExtraCaption = "Don`t forget OnGetExtraLineData event...";
  s.ExtraVisible = true;
  TBitmap* glyph = nullptr;
  if (fManager && fManager->OnGetMenuExtraLineData)
    fManager->OnGetMenuExtraLineData(firstItem, s.ExtraSection, s.ExtraCaption, glyph,
                                     s.ExtraVisible);
  // The line takes the glyph over.
  s.ExtraGlyph.reset(glyph);
  s.ExtraCaption.erase(std::remove(s.ExtraCaption.begin(), s.ExtraCaption.end(), '&'),
                       s.ExtraCaption.end());
  if (!s.ExtraVisible)
    s.ExtraGlyph.reset();
}

// --- measuring -------------------------------------------------------------------------------

void TskSkinableMenus::SelectItemFont(TCanvas& canvas, TMenuItem* item, bool bold) {
  if (UseCaptionFontForItems)
    canvas.Font().Assign(fCaptionFont);
  else if (Screen)
    canvas.Font().Assign(Screen->MenuFont());
  // The charset of the form the menu belongs to.
  for (TComponent* c = item ? item->GetParentMenu() : nullptr; c; c = c->Owner()) {
    if (auto* form = dynamic_cast<TCustomForm*>(c)) {
      canvas.Font().SetCharset(form->Font().Charset());
      break;
    }
  }
  TFontStyles style = canvas.Font().Style();
  if (bold)
    style |= fsBold;
  else
    style &= ~static_cast<TFontStyles>(fsBold);
  canvas.Font().SetStyle(style);
}

TSize TskSkinableMenus::GlyphSize(TMenuItem* item) {
  if (item && !item->Bitmap().Empty())
    return {item->Bitmap().Width(), item->Bitmap().Height()};
  if (TMenu* menu = item ? item->GetParentMenu() : nullptr; menu && menu->Images())
    return {menu->Images()->Width(), menu->Images()->Height()};
  return {16, 16};
}

void TskSkinableMenus::MeasurePopupItem(TMenuItem* item, TCanvas& canvas, int& width,
                                        int& height) {
  if (!item || Destroying(item))
    return;
  TskPopupState& s = PopupState();
  TMenuItem* first = skinmenus::FirstItemOf(item);
  if (first != s.FirstItem) {
    FreePopupState();
    s.FirstItem = first;
  }
  const TskMenuItemType type = MenuItemTypeOf(item->Caption());
  s.ItemType = type;
  ResolveExtraLine(first);
  SelectItemFont(canvas, item, item->Default());
  std::string text;
  if (type == smCaption)
    text = "-" + TitleTextOf(item->Caption()) + "-";
  else if (type == smNormal)
    text = item->Caption() + skinmenus::ShortCutTextOf(item);
  TRect r{0, 0, 0, 0};
  if (!text.empty())
    CanvasDrawText(canvas, text, r, DT_CALCRECT | DT_NOCLIP | DT_EXPANDTABS | DT_SINGLELINE);
  const TSize glyph = GlyphSize(item);
  width = 2 * glyph.cx + r.Width() + 3 * Margin + Spacing;
  if (s.ExtraVisible && skinmenus::InFirstColumn(item))
    width += ExtraLineWidthInUse();
  const int rowHeight = static_cast<int>(std::lround(1.25 * canvas.TextHeight("W")));
  switch (type) {
    case smDivider:
      height = 2;
      break;
    case smCaption:
      height = rowHeight + 2 * Margin;
      break;
    default:
      height = std::max(rowHeight, glyph.cy) + 2 * Margin;
      break;
  }
}

TSize TskSkinableMenus::ComputedPopupSize(TMenuItem* firstItem) {
  TMenuItem* parent = firstItem ? firstItem->Parent() : nullptr;
  if (!parent)
    return {0, 0};
  HDC dc = GetDC(nullptr);
  TCanvas canvas;
  canvas.SetHandle(dc);
  int total = 0, columnWidth = 0, columnHeight = 0, height = 0;
  bool firstInColumn = true;
  for (int i = 0; i < parent->Count(); ++i) {
    TMenuItem* item = parent->Items(i);
    if (!item->Visible())
      continue;
    if (item->Break() != mbNone && !firstInColumn) {
      total += columnWidth + 12 + 4;
      height = std::max(height, columnHeight);
      columnWidth = columnHeight = 0;
    }
    firstInColumn = false;
    int w = 0, h = 0;
    MeasurePopupItem(item, canvas, w, h);
    columnWidth = std::max(columnWidth, w);
    columnHeight += h;
  }
  total += columnWidth + 12;
  height = std::max(height, columnHeight);
  canvas.SetHandle(nullptr);
  ReleaseDC(nullptr, dc);
  return {total + 2 * BorderWidth, height + 2 * BorderWidth};
}

// --- the popup window ------------------------------------------------------------------------

namespace {

LRESULT PopupPainterProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto old = reinterpret_cast<WNDPROC>(GetWindowLongPtr(hwnd, GWL_USERDATA));
  switch (msg) {
    case WM_DESTROY:
      if (PopupState().Window == hwnd) {
        if (gWindowPainter)
          gWindowPainter->FreePopupState();
        PopupState().Window = nullptr;
      }
      break;
    case WM_ERASEBKGND:
      return 1;
    case WM_NCPAINT: {
      // The skin's frame is copied in with the items; the platform's would cover it.
      const TBitmap* bmp = PopupState().PopupBmp.get();
      TRect wr;
      GetWindowRect(hwnd, &wr);
      if (bmp && PopupState().Window == hwnd && bmp->Width() == wr.Width() &&
          bmp->Height() == wr.Height()) {
        if (gWindowPainter)
          gWindowPainter->HandleBorderRequest(kPopupBorderMessage,
                                              reinterpret_cast<LPARAM>(hwnd));
        return 1;
      }
      if (old)
        CallWindowProc(old, hwnd, msg, wParam, lParam);
      return 1;
    }
    default:
      break;
  }
  return old ? CallWindowProc(old, hwnd, msg, wParam, lParam)
             : DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

void TskSkinableMenus::HookPopupWindow(HWND window) {
  if (!window || fDrawingBorder || !IsWindow(window))
    return;
  gWindowPainter = this;
  PopupState().Window = window;
  const auto current = reinterpret_cast<WNDPROC>(GetWindowLongPtr(window, GWL_WNDPROC));
  if (current != &PopupPainterProc) {
    SetWindowLongPtr(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(current));
    SetWindowLongPtr(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&PopupPainterProc));
  }
  if (fManager && fManager->SkinnedPopups() && PopupState().PopupBmp) {
    if (SendSkinCommand(window, CMD_SET_UPDATING, 0) == 0)
      SendSkinCommand(window, CMD_MENU_BORDER, 0);
    ShapePopupWindow(window);
  }
}

void TskSkinableMenus::ShapePopupWindow(HWND window) {
  TRect wr;
  if (!GetWindowRect(window, &wr))
    return;
  // The window minus the see-through corner pixels of the border mask. Without any, the
  // whole rectangle (no stray hole).
  HRGN region = CreateRectRgn(0, 0, wr.Width(), wr.Height());
  for (const TRect& run : fCornerRects) {
    HRGN hole = CreateRectRgn(run.Left, run.Top, run.Right, run.Bottom);
    CombineRgn(region, region, hole, RGN_DIFF);
    DeleteObject(hole);
  }
  fDrawingBorder = true;
  SetWindowRgn(window, region, TRUE);
  fDrawingBorder = false;
}

void TskSkinableMenus::DrawPopupBorder(HWND window) {
  const TBitmap* bmp = PopupState().PopupBmp.get();
  if (!bmp || !IsWindow(window))
    return;
  TRect wr;
  GetWindowRect(window, &wr);
  HDC dc = GetWindowDC(window);
  if (!dc)
    return;
  auto& image = const_cast<TBitmap&>(*bmp);
  const int height = std::min(wr.Height(), bmp->Height());
  const int width = std::min(wr.Width(), bmp->Width());
  CopyBorderStrips(dc, BorderWidth, image.Canvas().Handle(), height, width);
  ReleaseDC(window, dc);
}

bool TskSkinableMenus::HandleBorderRequest(UINT message, LPARAM lParam) {
  TskPopupState& s = PopupState();
  if (message == kMenuItemBorderMessage) {
    s.BorderRequestQueued = false;
    if (!s.PopupBmp)
      return false;
    // The request was posted: the item may be gone by now. Only a live item with the
    // command the request was made for is looked at.
    auto* item = reinterpret_cast<TMenuItem*>(lParam);
    if (item && TMenuItem::FindByCommand(s.BorderRequestCommand) != item)
      return true;
    TMenuItem* parent = item ? item->Parent() : nullptr;
    if (!parent)
      return true;
    const HMENU handle = parent->Handle();
    int position = 0;
    for (int i = 0; i < parent->Count() && parent->Items(i) != item; ++i)
      position += parent->Items(i)->Visible() ? 1 : 0;
    TRect r;
    if (!GetMenuItemRect(nullptr, handle, static_cast<UINT>(position), &r) &&
        !GetMenuItemRect(PopupListWindow(), handle, static_cast<UINT>(position), &r))
      return true;
    HWND window = WindowFromPoint({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    char name[16] = {};
    if (window && GetClassName(window, name, sizeof name) > 0 && std::strcmp(name, "#32768") == 0)
      DrawPopupBorder(window);
    return true;
  }
  if (message == kPopupBorderMessage) {
    DrawPopupBorder(reinterpret_cast<HWND>(lParam));
    return true;
  }
  return false;
}

// --- the menu line ---------------------------------------------------------------------------

int TskSkinableMenus::MenuLineHeight() {
  return GetSystemMetrics(SM_CYMENU);
}

void TskSkinableMenus::MeasureLineItem(TMenuItem* item, TCanvas& canvas, int& width,
                                       int& height) {
  if (!item || Destroying(item))
    return;
  SelectItemFont(canvas, item, item->Default());
  height = GetSystemMetrics(SM_CYMENU) - 1;
  TRect r{0, 0, 0, 0};
  const std::string text = item->Caption() + skinmenus::ShortCutTextOf(item);
  CanvasDrawText(canvas, text, r, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
  width = std::max(width, r.Width());
}

std::vector<TRect> TskSkinableMenus::MenuLineLayout(TMainMenu& menu, const TRect& line) {
  std::vector<TRect> rects;
  int x = line.Left;
  TMenuItem& root = menu.Items();
  for (int i = 0; i < root.Count(); ++i) {
    TMenuItem* item = root.Items(i);
    if (!item->Visible())
      continue;
    // Measured as the platform measures the bar's owner-drawn items, so that both agree.
    MEASUREITEMSTRUCT measure;
    measure.CtlType = ODT_MENU;
    measure.itemID = item->Command();
    measure.itemData = reinterpret_cast<std::uintptr_t>(item);
    measure.itemHeight = static_cast<UINT>(line.Height());
    int width = 0;
    if (menu.MeasureItem(measure))
      width = static_cast<int>(measure.itemWidth);
    const int right = std::min(x + width, line.Right);
    rects.push_back(x < line.Right ? TRect{x, line.Top, right, line.Bottom}
                                   : TRect{line.Right, line.Top, line.Right, line.Bottom});
    x += width;
  }
  return rects;
}

// --- the factory -----------------------------------------------------------------------------

TskMenuPainterFactory InstallSkinableMenus() {
  return SetSkinMenuPainterFactory(
      [](TskSkinManager* manager) { return std::make_unique<TskSkinableMenus>(manager); });
}

TskSkinableMenus* SkinableMenusOf(TskSkinManager* manager) {
  return manager ? dynamic_cast<TskSkinableMenus*>(manager->MenuPainter()) : nullptr;
}
