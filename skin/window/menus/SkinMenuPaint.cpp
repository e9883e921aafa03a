// The painting of the menu painter: the popup image, popup items, dividers, titles and the
// items of a form's menu line.
#include <algorithm>
#include <cstring>

#include "framework/Forms.h"
#include "framework/ImageList.h"
#include "platform/Gdi.h"
#include "platform/GdiText.h"
#include "platform/Window.h"
#include "platform/WindowPaint.h"
#include "skin/paint/BitmapBlend.h"
#include "skin/paint/SectionPaint.h"
#include "skin/paint/SkinnedText.h"
#include "skin/window/menus/SkinMenuState.h"
#include "skin/window/menus/TskSkinableMenus.h"

namespace {

// A 24-bit work bitmap of the given size.
std::unique_ptr<TBitmap> WorkBitmap(int width, int height) {
  // Negative sizes are clamped to zero. A size computed as a difference can be passed unchecked;
  // it then yields an empty bitmap, which Blit and CopyPart treat as nothing to do.
  auto bmp = std::make_unique<TBitmap>(std::max(width, 0), std::max(height, 0), pf24bit);
  return bmp;
}

void Blit(HDC destination, int x, int y, int width, int height, TBitmap& source, int sx, int sy) {
  if (width <= 0 || height <= 0 || source.Empty())
    return;
  BitBlt(destination, x, y, width, height, source.Canvas().Handle(), sx, sy, SRCCOPY);
}

// Copies a rectangle of `source` to (x, y) of `target`, clipped to both.
void CopyPart(TBitmap& target, int x, int y, const TBitmap& source, TRect r) {
  // Both bitmaps must hold pixels. The rectangle r gives both the source corner and the copied
  // size, so {0, 0, extra, bandHeight} copies extra by bandHeight pixels to (x, y).
  if (target.Empty() || source.Empty())
    return;
  auto& src = const_cast<TBitmap&>(source);
  Blit(target.Canvas().Handle(), x, y, r.Width(), r.Height(), src, r.Left, r.Top);
}

// Gives null unless there is a manager, the index is non-negative and the manager accepts it as a
// mask. Callers then test a single pointer for every failed FindMask lookup.
const TskMaskData* MaskAt(TskSkinManager* manager, int index) {
  if (!manager || index < 0 || !manager->IsValidMask(index))
    return nullptr;
  return &manager->Tables().Masks()[static_cast<std::size_t>(index)];
}

// True when the item has no parent. Otherwise it scans from the end to the last visible sibling
// and compares that sibling with the item, giving false when no sibling is visible. It decides
// whether an item copies the popup's bottom border strip.
bool IsLastVisible(TMenuItem* item) {
  TMenuItem* parent = item->Parent();
  if (!parent)
    return true;
  for (int i = parent->Count() - 1; i >= 0; --i) {
    if (parent->Items(i)->Visible())
      return parent->Items(i) == item;
  }
  return false;
}

// The mirror of IsLastVisible, scanning from the front. It decides whether an item copies the
// popup's top border strip.
bool IsFirstVisible(TMenuItem* item) {
  TMenuItem* parent = item->Parent();
  if (!parent)
    return true;
  for (int i = 0; i < parent->Count(); ++i) {
    if (parent->Items(i)->Visible())
      return parent->Items(i) == item;
  }
  return false;
}

// The visible item after this one, or null.
TMenuItem* NextVisible(TMenuItem* item) {
  // Scans from just after the item's own index among its siblings. DrawPopupItem reads a null
  // result, or a result that starts a break, as the end of the item's column.
  TMenuItem* parent = item->Parent();
  if (!parent)
    return nullptr;
  for (int i = parent->IndexOf(item) + 1; i < parent->Count(); ++i) {
    if (parent->Items(i)->Visible())
      return parent->Items(i);
  }
  return nullptr;
}

}  // namespace

// --- the popup image -------------------------------------------------------------------------

void TskSkinableMenus::BuildPopupImage(TMenuItem* firstItem, HWND window, TSize size) {
  // Builds the picture of the whole popup window into the shared popup state: border, extra line
  // band and icon column. DrawPopupItem copies every item's background and the window frame out of
  // this image. Client coordinates map into it shifted by kPopupFrame.
  TskPopupState& s = PopupState();
  ResolveExtraLine(firstItem);
  s.FirstItem = firstItem;
  const int width = std::max<int>(size.cx, 0), height = std::max<int>(size.cy, 0);
  s.PopupBmp = WorkBitmap(width, height);
  s.GlyphColumnWidth = GlyphSize(firstItem).cx;
  s.IconLineWidth = Margin + s.GlyphColumnWidth + Spacing;
  // The corner rectangles are collected again on every build, so a resized popup never keeps the
  // shape of its previous size.
  fCornerRects.clear();
  TBitmap& bmp = *s.PopupBmp;
  const int mainMenu = SectionIndex("MAINMENU");
  // Without a MAINMENU section, or with an empty size, the image stays unpainted and no shape is
  // gathered. The window is still hooked below.
  if (mainMenu >= 0 && width > 0 && height > 0) {
    PaintSectionFull(mainMenu, "MAINMENU", TParentBgRef{}, fManager, &bmp, {0, 0},
                     {0, 0, width, height}, 0, false);
    const int border = SkinBorderWidth();
    // The bands run between the top and bottom border, so a popup 200 high with a 3-pixel border
    // gets bands 194 high.
    const int bandHeight = height - 2 * border;
    // The extra line: a band at the left edge with its glyph and a caption reading upward.
    const int extra = ExtraLineWidthInUse();
    const int extraSection = s.ExtraVisible ? SectionIndex(s.ExtraSection) : -1;
    if (extra > 0 && extraSection >= 0 && bandHeight > 0) {
      auto band = WorkBitmap(extra, bandHeight);
      PaintSectionFull(extraSection, s.ExtraSection, TParentBgRef{&bmp, border, border, true},
                       fManager, band.get(), {0, 0}, {0, 0, extra, bandHeight}, 0, true);
      // The caption's start distance from the band's bottom. It is 12 without a glyph, else the
      // glyph height plus 20: a 32-pixel glyph drawn 12 above the bottom moves the caption's start
      // up to 52.
      int bottomOffset = 12;
      if (s.ExtraGlyph && !s.ExtraGlyph->Empty()) {
        TBitmap& glyph = *s.ExtraGlyph;
        band->Canvas().Draw((extra - glyph.Width()) / 2, bandHeight - 12 - glyph.Height(), glyph);
        bottomOffset = glyph.Height() + 20;
      }
      TFont& source = fManager->MenuSupport().ExtraLineFont;
      LOGFONT lf{};
      std::strncpy(lf.lfFaceName, source.Name().c_str(), sizeof lf.lfFaceName - 1);
      lf.lfHeight = source.Height();
      // Escapement and orientation are in tenths of a degree. -270 degrees is a quarter turn
      // counterclockwise, so the caption starts at the point given to TextOut and runs up the
      // band.
      lf.lfEscapement = -2700;
      lf.lfOrientation = -2700;
      // The weight is fixed at normal, so only italic, underline and strike-out follow the source
      // font's style.
      lf.lfWeight = 400;
      lf.lfItalic = (source.Style() & fsItalic) ? 1 : 0;
      lf.lfUnderline = (source.Style() & fsUnderline) ? 1 : 0;
      lf.lfStrikeOut = (source.Style() & fsStrikeOut) ? 1 : 0;
      lf.lfCharSet = static_cast<BYTE>(source.Charset());
      HFONT font = CreateFontIndirect(&lf);
      HDC dc = band->Canvas().Handle();
      // SaveDC and RestoreDC put back the band's own font and background mode before the created
      // font is deleted. The context then never holds a deleted font.
      const int saved = SaveDC(dc);
      SelectObject(dc, font);
      SetBkMode(dc, TRANSPARENT);
      const TskGeneralData& data =
          fManager->Tables().GeneralData()[static_cast<std::size_t>(extraSection)];
      // The caption colour is the first font colour of the general data at the extra section's
      // index.
      SetTextColor(dc, ColorToRGB(data.FontColor[0]));
      TEXTMETRIC tm{};
      GetTextMetrics(dc, &tm);
      // Turned a quarter to the left, the text's height lies across the band.
      TextOut(dc, (extra - tm.tmHeight) / 2, bandHeight - bottomOffset, s.ExtraCaption.c_str(),
              static_cast<int>(s.ExtraCaption.size()));
      RestoreDC(dc, saved);
      DeleteObject(font);
      // The band is painted with the main image as its parent reference, so see-through parts show
      // the popup behind them. It is then placed at the border's inner corner.
      CopyPart(bmp, border, border, *band, {0, 0, extra, bandHeight});
      // The glyph is released once drawn. A later build offsets the caption by 12 unless a glyph
      // is set again.
      s.ExtraGlyph.reset();
    }
    // The icon column.
    const std::string& icoLine = fManager->MenuSupport().IcoLineSkin;
    const int icoSection = icoLine.empty() ? -1 : SectionIndex(icoLine);
    if (icoSection >= 0 && bandHeight > 0 && s.IconLineWidth > 0) {
      auto band = WorkBitmap(s.IconLineWidth, bandHeight);
      // The icon column sits right of the extra band: with a 20-pixel band and a 3-pixel border it
      // starts at x = 23.
      PaintSectionFull(icoSection, icoLine, TParentBgRef{&bmp, extra + border, border, true},
                       fManager, band.get(), {0, 0}, {0, 0, s.IconLineWidth, bandHeight}, 0, true);
      CopyPart(bmp, extra + border, border, *band, {0, 0, s.IconLineWidth, bandHeight});
    }
    // The see-through corners of the border make the window's shape.
    if (const TskMaskData* mask =
            MaskAt(fManager, fManager->FindMask(mainMenu, "MAINMENU", "BORDERSMASK"))) {
      // Corner runs are gathered for the top edge at row 0 and for the bottom edge at height minus
      // the mask's WB. Together they give the window its shape.
      MaskCornerRuns(fCornerRects, width, *mask, false, 0);
      MaskCornerRuns(fCornerRects, width, *mask, true, height - mask->WB);
    }
  }
  if (window)
    HookPopupWindow(window);
}

// --- popup items -----------------------------------------------------------------------------

void TskSkinableMenus::DrawPopupItem(TMenuItem* item, TCanvas& canvas, const TRect& rect,
                                     TOwnerDrawState state) {
  // Items being destroyed, or drawn without a skin manager, are skipped.
  if (!item || (item->ComponentState() & csDestroying) || !fManager)
    return;
  TskPopupState& s = PopupState();
  TMenuItem* first = skinmenus::FirstItemOf(item);
  const HWND window = skinmenus::PopupWindowOfCanvas(canvas);
  TSize size{0, 0};
  if (window) {
    TRect wr;
    GetWindowRect(window, &wr);
    size = {wr.Width(), wr.Height()};
  }
  // The image is rebuilt for another popup's item, for a missing image, or for a different or
  // resized window. For example, a 180x240 window against a 180x220 image forces a rebuild. The
  // state is freed only when the popup changes, so the extra line settings survive a resize.
  if (first != s.FirstItem || !s.PopupBmp || (window && s.Window != window) ||
      (window && (s.PopupBmp->Width() != size.cx || s.PopupBmp->Height() != size.cy))) {
    if (first != s.FirstItem) {
      FreePopupState();
      s.FirstItem = first;
    }
    // Without a window to measure, the size comes from ComputedPopupSize.
    if (!window)
      size = ComputedPopupSize(first);
    BuildPopupImage(first, window, size);
  }
  TBitmap& popup = *s.PopupBmp;
  const int extra = ExtraLineWidthInUse();
  const bool firstColumn = skinmenus::InFirstColumn(item);
  // Only items in the first column are shifted right by the extra band. Later columns start where
  // the platform placed them.
  const int itemExtra = firstColumn ? extra : 0;

  // The frame around the items, from the popup image into the window's frame.
  if (window) {
    // A menu being tracked ends the hint of the control beneath it.
    if (Application)
      Application->CancelHint();
    if (HDC dc = GetWindowDC(window)) {
      const int w = popup.Width(), h = popup.Height();
      // The window context includes the kPopupFrame frame, so item rows lie 3 pixels lower there.
      // Each item copies the side frame for its own rows; only the first and last visible items
      // add the top and bottom strips.
      if (IsFirstVisible(item))
        Blit(dc, 0, 0, w, BorderWidth, popup, 0, 0);
      if (IsLastVisible(item))
        Blit(dc, 0, h - BorderWidth, w, BorderWidth, popup, 0, h - BorderWidth);
      // The left strip covers the extra band plus the wider of the skin's border and BorderWidth.
      // With a 20-pixel band, a 3-pixel skin border and a BorderWidth of 2, it is 23 wide.
      const int left = itemExtra + std::max(SkinBorderWidth(), BorderWidth);
      const int top = rect.Top + kPopupFrame, rows = rect.Height();
      Blit(dc, 0, top, left, rows, popup, 0, top);
      Blit(dc, w - BorderWidth, top, BorderWidth, rows, popup, w - BorderWidth, top);
      ReleaseDC(window, dc);
    }
  } else if (Application && !s.BorderRequestQueued) {
    s.BorderRequestQueued = true;
    s.BorderRequestCommand = item->Command();
    PostMessage(Application->Handle(), kMenuItemBorderMessage, 0,
                reinterpret_cast<LPARAM>(item));
  }

  // The item's kind comes from its caption and is kept in the shared state.
  const TskMenuItemType type = MenuItemTypeOf(item->Caption());
  s.ItemType = type;
  const int width = rect.Width(), height = rect.Height();
  if (width <= 0 || height <= 0)
    return;
  HDC target = canvas.Handle();

  if (type == smDivider) {
    auto work = WorkBitmap(width, height);
    // Client rectangles are shifted by kPopupFrame in both directions to read the matching pixels
    // of the popup image.
    CopyPart(*work, 0, 0, popup,
             {rect.Left + kPopupFrame, rect.Top + kPopupFrame, rect.Right + kPopupFrame,
              rect.Bottom + kPopupFrame});
    int maskIndex = -1;
    // DIVIDERV's BORDERSMASK is preferred, else TRACKBAR's SLIDERCHANNEL. When neither is found, a
    // plain etched line is drawn instead.
    if (const int v = SectionIndex("DIVIDERV"); v >= 0)
      maskIndex = fManager->FindMask(v, "DIVIDERV", "BORDERSMASK");
    else if (const int t = SectionIndex("TRACKBAR"); t >= 0)
      maskIndex = fManager->FindMask(t, "TRACKBAR", "SLIDERCHANNEL");
    const TskMaskData* mask = MaskAt(fManager, maskIndex);
    // The line starts past the icon column. With no extra band and a 22-pixel icon line it starts
    // at 24, unless Margin + Spacing is larger.
    const int left = std::max(itemExtra + Margin + Spacing, itemExtra + s.IconLineWidth + 2);
    const int right = width - (itemExtra + 2 * Margin + Spacing);
    if (mask && right > left) {
      PaintBorderMask(work.get(), {left, 0, right, height}, true, false, 0, *mask,
                      TParentBgRef{work.get(), 0, 0, true});
    } else if (right > left) {
      // A plain etched line.
      TCanvas& c = work->Canvas();
      // A grey row, then a white row beneath it. With a height of 1, min(1, height - 1) puts the
      // white row over the grey one at row 0.
      c.Pen().SetColor(0x808080);
      c.MoveTo(left, 0);
      c.LineTo(right, 0);
      c.Pen().SetColor(0xFFFFFF);
      c.MoveTo(left, std::min(1, height - 1));
      c.LineTo(right, std::min(1, height - 1));
    }
    Blit(target, rect.Left, rect.Top, width, height, *work, 0, 0);
    // The handler gets a copy of the rectangle, after the divider is already on the target.
    if (OnDrawItem) {
      TRect r = rect;
      OnDrawItem(item, canvas, r, state, smDivider);
    }
    return;
  }

  if (type == smCaption) {
    auto work = WorkBitmap(width, height);
    CopyPart(*work, 0, 0, popup,
             {rect.Left + kPopupFrame, rect.Top + kPopupFrame, rect.Right + kPopupFrame,
              rect.Bottom + kPopupFrame});
    const int toolbar = SectionIndex("TOOLBAR");
    // TOOLBAR is painted inset by one pixel on every side, past the extra band, and only when that
    // leaves a positive area.
    if (toolbar >= 0 && width - 1 > itemExtra + 1 && height > 2)
      PaintSectionFull(toolbar, "TOOLBAR", TParentBgRef{work.get(), 0, 0, true}, fManager,
                       work.get(), {0, 0}, {itemExtra + 1, 1, width - 1, height - 1}, 0, true);
    TCanvas& c = work->Canvas();
    c.Font().Assign(fCaptionFont);
    TRect textRect{itemExtra, 0, width, height};
    WriteSectionText(c, TitleTextOf(item->Caption()), true, fManager, false, toolbar,
                     DT_CENTER | DT_VCENTER | DT_SINGLELINE, textRect);
    Blit(target, rect.Left, rect.Top, width, height, *work, 0, 0);
    if (OnDrawItem) {
      TRect r = rect;
      OnDrawItem(item, canvas, r, state, smCaption);
    }
    return;
  }

  // A normal item. Below the last item of a column the popup's own background shows.
  // Down to the bottom of the client area, so that a shorter column shows no gap.
  TMenuItem* next = NextVisible(item);
  // The client height of the popup: for a 240-pixel image, 240 - 6 = 234.
  const int fillBottom = popup.Height() - 2 * kPopupFrame;
  // Applies to the last item of a column, when the next visible item starts a break or none
  // follows.
  if (((next && next->Break() != mbNone) || !next) && rect.Bottom < fillBottom)
    Blit(target, rect.Left, rect.Bottom, width, fillBottom - rect.Bottom, popup,
         rect.Left + kPopupFrame, rect.Bottom + kPopupFrame);
  // The gap left of a new column, all the way down (the first column may be shorter).
  if (item->Break() != mbNone && rect.Left >= 4)
    Blit(target, rect.Left - 4, 0, 4, fillBottom, popup, rect.Left - 4 + kPopupFrame,
         kPopupFrame);

  const int workWidth = width - itemExtra;
  if (workWidth <= 0)
    return;
  auto work = WorkBitmap(workWidth, height);
  TBitmap& wb = *work;
  const bool enabled = item->Enabled();
  const bool selected = (state & odSelected) != 0;
  // The text is hot only for an enabled item that is selected or hot-lit. The face itself uses
  // state 1 only when the item is selected and enabled.
  const bool hot = enabled && (selected || (state & odHotLight));
  const int menuItem = SectionIndex("MENUITEM");
  // The popup image behind, then the item's face over it.
  CopyPart(wb, 0, 0, popup,
           {rect.Left + itemExtra + kPopupFrame, rect.Top + kPopupFrame,
            rect.Right + kPopupFrame, rect.Bottom + kPopupFrame});
  if (menuItem >= 0)
    PaintSectionFull(menuItem, "MENUITEM", TParentBgRef{&popup, kPopupFrame, kPopupFrame, true},
                     fManager, &wb, {rect.Left + itemExtra, rect.Top}, {0, 0, workWidth, height},
                     selected && enabled ? 1 : 0, true);
  const TSize glyph = GlyphSize(item);
  // The check mark.
  if (item->Checked()) {
    const int global = SectionIndex("GLOBALINFO");
    int maskIndex = -1;
    if (global >= 0) {
      // RADIOCHECKED for radio items and CHECK otherwise, falling back to BOXCHECKED when that
      // mask is missing.
      maskIndex = fManager->FindMask(global, "GLOBALINFO",
                                     item->RadioItem() ? "RADIOCHECKED" : "CHECK");
      if (maskIndex < 0)
        maskIndex = fManager->FindMask(global, "GLOBALINFO", "BOXCHECKED");
    }
    if (const TskMaskData* mask = MaskAt(fManager, maskIndex)) {
      const TSize m = MaskStateImageSize(*mask);
      // The mark sits at Margin, centred vertically by the mask's single state size.
      PaintGlyphState(&wb, {Margin, (height - m.cy) / 2}, selected && enabled ? 1 : 0, *mask, 1);
    }
  }
  // The glyph: the item's own bitmap, else its image in the menu's image list.
  if (!item->Bitmap().Empty()) {
    TBitmap& b = item->Bitmap();
    wb.Canvas().Draw(Margin, (height - b.Height()) / 2, b);
  } else if (TMenu* menu = item->GetParentMenu();
             menu && menu->Images() && item->ImageIndex() >= 0) {
    TCustomImageList* images = menu->Images();
    images->Draw(wb.Canvas(), Margin, (height - images->Height()) / 2, item->ImageIndex(),
                 enabled);
  }
  // The caption.
  TCanvas& c = wb.Canvas();
  SelectItemFont(c, item, (state & odDefault) != 0);
  // The text starts after the glyph column, at glyph.cx + 2 * Margin + Spacing.
  TRect textRect{glyph.cx + 2 * Margin + Spacing, 0, workWidth, height};
  std::string caption = item->Caption();
  UINT align = Alignment == taRightJustify ? DT_RIGHT : Alignment == taCenter ? DT_CENTER : DT_LEFT;
  // A caption beginning with a backspace loses that marker, is right-aligned and gets six trailing
  // spaces.
  if (!caption.empty() && caption.front() == '\b') {
    caption = caption.substr(1) + "      ";
    align = DT_RIGHT;
  }
  UINT flags = align | DT_VCENTER | DT_SINGLELINE | DT_EXPANDTABS | DT_NOCLIP;
  // Accelerator underlines are hidden when the platform asks for no accelerators.
  if (state & odNoAccel)
    flags |= DT_HIDEPREFIX;
  WriteSectionText(c, caption, enabled, fManager, hot, menuItem, flags, textRect);
  // The short cut, right-aligned before the right edge.
  const std::string keys = skinmenus::ShortCutTextOf(item);
  if (!keys.empty()) {
    const int keysWidth = TextWidthOf(c, keys);
    // The shortcut's box is exactly its measured width and ends 8 pixels before the work bitmap's
    // right edge.
    TRect keysRect{workWidth - 8 - keysWidth, 0, workWidth - 8, height};
    WriteSectionText(c, keys, enabled, fManager, hot, menuItem,
                     DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, keysRect);
  }
  if (OnDrawItem) {
    // The handler draws on the work canvas, in coordinates starting at 0, before the fade and
    // before the copy to the target.
    TRect r{0, 0, workWidth, height};
    OnDrawItem(item, c, r, state, smNormal);
  }
  // A disabled item's text fades into the popup's background.
  if (!enabled && textRect.Left < workWidth) {
    const int bx = rect.Left + itemExtra + kPopupFrame;
    const int by = rect.Top + kPopupFrame;
    // The text area of the work bitmap is mixed at 0.4 with the same spot of the popup image,
    // keyed on clFuchsia. That spot is the item's place in the image, shifted by kPopupFrame.
    MixRectKeyed(wb, textRect.Left, 0, clFuchsia, 0.4,
                 {bx + textRect.Left, by, bx + workWidth - 1, by + height - 1}, popup);
  }
  Blit(target, rect.Left + itemExtra, rect.Top, workWidth, height, wb, 0, 0);
  // The first item brings the extra line band along.
  if (extra > 0 && item == first && window)
    Blit(target, 0, 0, extra, popup.Height() - 2 * kPopupFrame, popup, kPopupFrame, kPopupFrame);
}

// --- the menu line ---------------------------------------------------------------------------

namespace {

// The menu line image the current DrawMenuLine call painted: the items' parent reference.
struct TLineImage {
  // Set only while DrawMenuLine runs its items, then restored; DrawLineItem reads it as the items'
  // parent reference.
  TBitmap* Bmp = nullptr;
  TPoint Origin;  // where the image's top-left lies in the target context
};
TLineImage gLineImage;

}  // namespace

void TskSkinableMenus::DrawLineItem(TMenuItem* item, TCanvas& canvas, const TRect& rect,
                                    TOwnerDrawState state) {
  if (!item || (item->ComponentState() & csDestroying) || !fManager || rect.IsEmpty())
    return;
  // The parent reference: the line image of the frame painter, else one of the item's size.
  std::unique_ptr<TBitmap> own;
  TBitmap* line = gLineImage.Bmp;
  TPoint origin = gLineImage.Origin;
  const int lineSection = SectionIndex("MENULINE");
  // Outside DrawMenuLine the item paints its own MENULINE background of its size, with its origin
  // at the item's corner.
  if (!line) {
    own = WorkBitmap(rect.Width(), rect.Height());
    if (lineSection >= 0)
      PaintSectionFull(lineSection, "MENULINE", TParentBgRef{}, fManager, own.get(), {0, 0},
                       {0, 0, rect.Width(), rect.Height()}, 0, true);
    line = own.get();
    origin = {rect.Left, rect.Top};
  }
  const TParentBgRef ref{line, 0, 0, true};
  // The item's place in the line image. A line at (0, 20) and an item at (40, 20) give (40, 0).
  const TPoint offset{rect.Left - origin.X, rect.Top - origin.Y};
  const bool enabled = item->Enabled();
  const bool hot = enabled && (state & (odSelected | odHotLight));
  const int menuItem = SectionIndex("MENUITEM");
  const int width = rect.Width(), height = rect.Height();
  auto work = WorkBitmap(width, height);
  CopyPart(*work, 0, 0, *line, {offset.X, offset.Y, offset.X + width, offset.Y + height});
  if (menuItem >= 0)
    PaintSectionFull(menuItem, "MENUITEM", ref, fManager, work.get(), offset,
                     {0, 0, width, height}, hot ? 1 : 0, true);
  TCanvas& c = work->Canvas();
  if (!item->Bitmap().Empty()) {
    // The glyph sits 3 pixels in from the item's left edge, centred vertically.
    c.Draw(3, (height - item->Bitmap().Height()) / 2, item->Bitmap());
  } else if (TMenu* menu = item->GetParentMenu();
             menu && menu->Images() && item->ImageIndex() >= 0) {
    menu->Images()->Draw(c, 3, (height - menu->Images()->Height()) / 2, item->ImageIndex(),
                         enabled);
  }
  SelectItemFont(c, item, (state & odDefault) != 0);
  UINT flags = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_EXPANDTABS | DT_NOCLIP;
  if (state & odNoAccel)
    flags |= DT_HIDEPREFIX;
  // Colours come from the MENULINE section even though the face is painted with MENUITEM.
  WriteSectionText(c, item->Caption(), enabled, fManager, hot, lineSection, flags,
                   {0, 0, width, height});
  const std::string keys = skinmenus::ShortCutTextOf(item);
  if (!keys.empty())
    WriteSectionText(c, keys, enabled, fManager, hot, lineSection,
                     DT_RIGHT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX,
                     {0, 0, width - 8, height});
  if (OnDrawItem) {
    TRect r{0, 0, width, height};
    OnDrawItem(item, c, r, state, smTopLine);
  }
  if (!enabled) {
    // A disabled item shows faintly over the line.
    BlendBitmapRect(*work, *line, 102, {0, 0},
                    {offset.X, offset.Y, offset.X + width, offset.Y + height});
  }
  Blit(canvas.Handle(), rect.Left, rect.Top, width, height, *work, 0, 0);
}

std::vector<TRect> TskSkinableMenus::DrawMenuLine(TMainMenu& menu, HDC dc, const TRect& line,
                                                  const std::string& section) {
  if (!dc || line.IsEmpty())
    return {};
  // Falls back to MENULINE when no section name is given or the name is unknown.
  std::string name = section.empty() || SectionIndex(section) < 0 ? "MENULINE" : section;
  auto image = WorkBitmap(line.Width(), line.Height());
  if (const int index = SectionIndex(name); index >= 0)
    PaintSectionFull(index, name, TParentBgRef{}, fManager, image.get(), {0, 0},
                     {0, 0, line.Width(), line.Height()}, 0, true);
  // The background goes onto the context first, so items without handlers, or with empty
  // rectangles, still show the line.
  Blit(dc, line.Left, line.Top, line.Width(), line.Height(), *image, 0, 0);
  const std::vector<TRect> rects = MenuLineLayout(menu, line);
  const HMENU handle = menu.Handle();
  TCanvas canvas;
  canvas.SetHandle(dc);
  // The previous image is saved and restored, so a nested call leaves the outer call's reference
  // intact.
  const TLineImage saved = gLineImage;
  gLineImage = {image.get(), {line.Left, line.Top}};
  TMenuItem& root = menu.Items();
  std::size_t k = 0;
  // Rectangles and menu positions count visible items only. k therefore advances for each visible
  // item, even when its rectangle is empty or it has no handler.
  for (int i = 0; i < root.Count() && k < rects.size(); ++i) {
    TMenuItem* item = root.Items(i);
    if (!item->Visible())
      continue;
    const TRect r = rects[k];
    const UINT menuState = GetMenuState(handle, static_cast<UINT>(k), MF_BYPOSITION);
    ++k;
    if (r.IsEmpty() || !HasLineHandlers(*item))
      continue;
    TOwnerDrawState state = odNoAccel;
    // GetMenuState gives -1 for a position it does not know; no selection is shown then.
    if (menuState != static_cast<UINT>(-1) && (menuState & MF_HILITE))
      state |= odSelected;
    if (!item->Enabled())
      state |= odDisabled | odGrayed;
    if (item->Default())
      state |= odDefault;
    item->OnAdvancedDrawItem(item, canvas, r, state);
  }
  gLineImage = saved;
  // The canvas is detached from the caller's context before it goes out of scope.
  canvas.SetHandle(nullptr);
  return rects;
}
