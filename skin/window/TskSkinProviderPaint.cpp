// The provider's window image: composing the cache bitmap from the skin (frame, caption band,
// icon, caption buttons, caption text, menu line), copying its parts to the window, and the
// window region that the frame's see-through corners leave out.
#include <algorithm>

#include "framework/Menus.h"
#include "platform/WindowPaint.h"
#include "skin/paint/PieceCopy.h"
#include "skin/paint/SectionPaint.h"
#include "skin/paint/SkinnedText.h"
#include "skin/store/SkinCommand.h"
#include "skin/window/FormFadeIn.h"
#include "skin/window/TskSkinProvider.h"

namespace {

// Returns null both when there is no manager and when the manager rejects the index, so callers
// test one pointer instead of two conditions.
const TskMaskData* MaskAt(TskSkinManager* manager, int index) {
  if (manager == nullptr || !manager->IsValidMask(index))
    return nullptr;
  return &manager->Tables().Masks()[static_cast<std::size_t>(index)];
}

// Copies a band of rows of one bitmap into another of the band's size.
void CopyBand(TBitmap& to, const TBitmap& from, int left, int top, int width, int height) {
  to.SetPixelFormat(pf24bit);
  // Negative sizes clamp to zero, so a band lying past the source's edge gives an empty bitmap and
  // no copy.
  to.SetSize(std::max(0, width), std::max(0, height));
  if (width > 0 && height > 0)
    CopyPixels(to, 0, 0, from, left, top, width, height);
}

}  // namespace

// Returns -1 when there is no manager or the section is missing; PaintTitleBand, PaintCaptionText
// and CollectCornerRects all skip their caption work on -1.
int TskSkinProvider::TitleSectionIndex() const {
  TskSkinManager* manager = fSkinData.GetSkinManager();
  return manager != nullptr ? manager->FindSection(TitleSectionName()) : -1;
}

std::string TskSkinProvider::TitleSectionName() const {
  return fTitleSkin.empty() ? std::string("FORMTITLE") : fTitleSkin;
}

// Rebuilds the cache only while BGChanged is set, on a caption-only path or a full path. Past the
// early returns, even when nothing was rebuilt, it clears BGChanged and Updating and sets
// fPaintedOnce; the early returns leave all three flags untouched.
void TskSkinProvider::ComposeWindowImage() {
  if (fForm == nullptr || FormCreating())
    return;
  TskSkinManager* manager = fSkinData.GetSkinManager();
  TBitmap* cache = fSkinData.CacheBmp();
  if (manager == nullptr || cache == nullptr)
    return;
  const int width = WindowWidth();
  const int height = fForm->Height();
  TRect r{0, 0, width, height};
  const bool iconic = Iconic();
  // A minimized window composes only the caption band, the top frame and one extra row.
  if (iconic)
    r.Bottom = CaptionBandHeight() + FrameThickY() + 1;

  if (fSkinData.BGChanged) {
    const TskGeneralData* form = fSkinData.Section();
    const int caption = CaptionBandHeight();
    // The caption-only path needs no pending full repaint, the section flag set, a backup of the
    // current width, a cache of the current size and a caption band; any mismatch falls through to
    // the full path.
    if (!fFullRepaint && form != nullptr && form->ReservedBoolean && fTitleBackup &&
        fTitleBackup->Width() == width && cache->Height() == height && cache->Width() == width &&
        caption != 0) {
      // Only the caption band changes: start from the clean band kept at the last full paint.
      CopyPixels(*cache, 0, 0, *fTitleBackup, 0, 0, fTitleBackup->Width(),
                 fTitleBackup->Height());
      // The restored rows hold what lay under the caption before it was painted, so repainting the
      // caption does not draw over its previous image.
      RecomposeCaption();
      ++fCaptionCompositions;
    } else {
      ++fFullCompositions;
      // A full composition can change the frame, so the window region is marked for rebuilding.
      fRegionStale = true;
      cache->SetPixelFormat(pf24bit);
      if (cache->Width() != width || cache->Height() != height)
        cache->SetSize(width, height);
      const int state = State();
      if (fSkinData.SkinIndex >= 0) {
        if (caption != 0)
          PaintControlFace(fSkinData, {}, true, false, cache, {0, 0}, r, state);
        else
          PaintSection(fSkinData.SkinIndex, fSkinData.SkinSection(), {}, clFuchsia, -1, -1,
                       manager, cache, {0, 0}, r, state);
      }
      if (fGripMode == gmRightBottom) {
        const int gi = manager->FindMask(manager->FindSection("GLOBALINFO"), "GLOBALINFO",
                                         "GRIPIMAGE");
        if (const TskMaskData* grip = MaskAt(manager, gi)) {
          const TSize size = MaskStateImageSize(*grip);
          // A grip with its own bitmap is split into three columns and two rows; a 30x20 bitmap
          // gives a 10x10 cell, placed 10 pixels plus the frame thickness in from the right and
          // bottom edges.
          const int gw = grip->Bmp ? grip->Bmp->Width() / 3 : size.cx;
          const int gh = grip->Bmp ? grip->Bmp->Height() / 2 : size.cy;
          PaintGlyphState(cache, {cache->Width() - gw - FrameThickX(),
                                  cache->Height() - gh - FrameThickY()},
                          0, *grip, 1);
        }
      }
      // Taken after the background and grip but before the caption is painted, so it holds the
      // bare band; it is retaken only when missing or when the width has changed.
      if (form != nullptr && form->ReservedBoolean &&
          (!fTitleBackup || fTitleBackup->Width() != width)) {
        fTitleBackup = std::make_unique<TBitmap>();
        CopyBand(*fTitleBackup, *cache, 0, 0, width,
                 std::min(cache->Height(), caption + FrameThickY()));
      }
      // Order matters: title band, icon and title-bar mask first, then the menu line, then the
      // buttons backup, so that restoring the backup removes only the buttons drawn afterwards.
      if (caption != 0) {
        PaintTitleBand(iconic ? r : TRect{0, 0, width, caption + FrameThickY()}, state);
        PaintCaptionIcon();
        PaintTitleBarMask(state);
      }
      if (fForm->Menu() != nullptr && MenuLineShown() && MenuLineHeight() > 0)
        PaintMenuLine(state);
      if (caption != 0) {
        SaveButtonsBackup(TopAreaHeight());
        DrawCaptionButtons();
        PaintCaptionText(state);
      }
      // Cleared so the next composition may take the caption-only path.
      fFullRepaint = false;
      // The form's own OnPaint draws into the cache: the form canvas is pointed at the cache DC
      // with its origin moved to the client offset, so the handler's coordinates stay
      // client-relative; the DC state and the canvas handle are put back afterwards.
      if (fForm->OnPaint) {
        TCanvas& canvas = fForm->Canvas();
        HDC saved = canvas.HandleAllocated() ? canvas.Handle() : nullptr;
        HDC dc = cache->Canvas().Handle();
        const int level = SaveDC(dc);
        const TPoint offset = ClientOffset();
        OffsetViewportOrgEx(dc, offset.X, offset.Y, nullptr);
        canvas.SetHandle(dc);
        fForm->OnPaint(fForm);
        canvas.SetHandle(saved);
        RestoreDC(dc, level);
      }
    }
  }
  fPaintedOnce = true;
  fSkinData.BGChanged = false;
  fSkinData.Updating = false;
}

// Repeats the caption steps of the full path without the menu line; the buttons backup covers only
// caption plus top frame.
void TskSkinProvider::RecomposeCaption() {
  const int state = State();
  const int caption = CaptionBandHeight();
  PaintTitleBand(Iconic() ? TRect{0, 0, WindowWidth(), caption + FrameThickY() + 1}
                          : TRect{0, 0, WindowWidth(), caption + FrameThickY()},
                 state);
  PaintCaptionIcon();
  PaintTitleBarMask(state);
  SaveButtonsBackup(caption + FrameThickY());
  DrawCaptionButtons();
  PaintCaptionText(state);
}

void TskSkinProvider::PaintTitleBand(const TRect& r, int state) {
  const int index = TitleSectionIndex();
  if (index < 0)
    return;
  TBitmap* cache = fSkinData.CacheBmp();
  const TParentBgRef ref{cache, 0, 0, true};
  // The cache itself serves as the parent background at offset 0.
  PaintSectionFull(index, TitleSectionName(), ref, fSkinData.GetSkinManager(), cache, {0, 0}, r,
                   state, true);
}

void TskSkinProvider::PaintCaptionIcon() {
  if (!IconShown())
    return;
  TBitmap* cache = fSkinData.CacheBmp();
  const TRect rect = IconRect();
  // With no width given, the glyph size comes from the top area: below 9 rows none, up to 16 gives
  // 8, up to 27 gives 16, else 32; a top area of 24 gives 22 and so a 16x16 glyph.
  if (!fTitleIcon.Glyph.Empty()) {
    int w = fTitleIcon.Width;
    int h = fTitleIcon.Height;
    if (w == 0) {
      const int height = TopAreaHeight() - 2;
      w = h = height < 9 ? 0 : height <= 16 ? 8 : height <= 27 ? 16 : 32;
    }
    if (w <= 0 || h <= 0)
      return;
    TBitmap glyph;
    glyph.Assign(fTitleIcon.Glyph);
    glyph.SetTransparentColor(clFuchsia);
    cache->Canvas().StretchDraw({rect.Left, rect.Top, rect.Left + w, rect.Top + h}, glyph);
    return;
  }
  // Falls back from the form's icon to the application's, then to the system default.
  HICON icon = fForm->Icon().Handle();
  if (icon == nullptr && Application != nullptr)
    icon = Application->Icon().Handle();
  int w = rect.Width();
  int h = rect.Height();
  if (icon == nullptr) {
    icon = LoadIcon(nullptr, IDI_APPLICATION);
    // Only the default icon with no set width is resized, to the caption height minus the icon's
    // top; caption 22 with top 4 gives 18.
    if (fTitleIcon.Width == 0)
      w = h = CaptionBandHeight() - rect.Top;
  }
  if (icon != nullptr && w > 0 && h > 0)
    DrawIconEx(cache->Canvas().Handle(), rect.Left, rect.Top, icon, w, h, 0, nullptr, DI_NORMAL);
}

void TskSkinProvider::PaintTitleBarMask(int state) {
  if (!ShowsClose())
    return;
  TskSkinManager* manager = fSkinData.GetSkinManager();
  if (manager == nullptr || fSkinData.SkinIndex < 0)
    return;
  const TskMaskData* mask =
      MaskAt(manager, manager->FindMask(fSkinData.SkinIndex, fSkinData.SkinSection(), "TITLEBAR"));
  if (mask == nullptr)
    return;
  const int count = std::max<int>(1, mask->ImageCount);
  // An image count of 0 counts as 1; with its own bitmap the border is a ninth of its width.
  const int border = mask->Bmp ? mask->Bmp->Width() / 9 : mask->R.Width() / (count * 3);
  const int w = CaptionButtonsWidth() + 2 * border;
  TBitmap* cache = fSkinData.CacheBmp();
  // The strip runs from the right edge leftward over the buttons plus two borders; buttons 90 wide
  // with border 4 give w 98.
  const TRect r{WindowWidth() - w, 0, cache->Width(), CaptionBandHeight() + FrameThickY()};
  PaintBorderMask(cache, r, true, true, state, *mask, {cache, 0, 0, true});
}

void TskSkinProvider::PaintCaptionText(int state) {
  TskSkinManager* manager = fSkinData.GetSkinManager();
  TBitmap* cache = fSkinData.CacheBmp();
  TRect t = CaptionTextRect();
  if (t.IsEmpty() || manager == nullptr)
    return;
  TCanvas& canvas = cache->Canvas();
  canvas.Font().Assign(fForm->Font());
  canvas.Font().SetStyle(fForm->Font().Style() | fsBold);
  NONCLIENTMETRICS metrics;
  // The height comes from the system caption font; if the query fails it is set to 0.
  canvas.Font().SetHeight(
      SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)
          ? metrics.lfCaptionFont.lfHeight
          : 0);
  const std::string text = fForm->Caption();
  // An empty caption is measured as a space so the text rectangle still gets a line height.
  const TSize extent = canvas.TextExtent(text.empty() ? std::string(" ") : text);
  // Centres vertically: a 20-row rectangle with 14-row text moves down 3 rows and becomes 14 rows
  // tall.
  t.Top = t.Top + (t.Height() - extent.cy) / 2;
  t.Bottom = t.Top + extent.cy;
  UINT flags = fCaptionAlignment == taRightJustify ? DT_RIGHT
               : fCaptionAlignment == taCenter     ? DT_CENTER
                                                   : DT_LEFT;
  flags |= DT_VCENTER | DT_EXPANDTABS | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
  if (fForm->BiDiMode() != bdLeftToRight)
    flags |= DT_RTLREADING;
  WriteSectionText(canvas, text, fForm->Enabled(), manager, state != 0, TitleSectionIndex(), flags,
                   t);
}

void TskSkinProvider::PaintMenuLine(int state) {
  TskSkinManager* manager = fSkinData.GetSkinManager();
  TBitmap* cache = fSkinData.CacheBmp();
  std::string section = fMenuLineSkin;
  // Falls back to the MENULINE section when no name is given or the named section is missing.
  if (section.empty() || manager->FindSection(section) < 0)
    section = "MENULINE";
  const int top = CaptionBandHeight() + FrameThickY();
  const int rows = MenuRowCount();
  // Below caption and top frame, one menu row height per row; caption 22, frame 4 and two rows of
  // 19 give rows 26 to 64.
  const TRect band{0, top, cache->Width(), top + rows * MenuLineHeight()};
  PaintSectionFull(manager->FindSection(section), section, {cache, 0, 0, true}, manager, cache,
                   {0, 0}, band, state, true);
  // The band is copied before the items are drawn, clipped to the cache's height.
  CopyBand(fMenuBandBmp, *cache, 0, top, WindowWidth(),
           std::min(band.Height(), cache->Height() - top));
  if (ProviderCompanionFactories().MenuLinePainter) {
    if (TskMenuLinePainter* painter = ProviderCompanionFactories().MenuLinePainter())
      painter->PaintItems(*this, *cache, band);
  }
}

void TskSkinProvider::SaveButtonsBackup(int height) {
  TBitmap* cache = fSkinData.CacheBmp();
  // A window 300 wide with buttons 90 wide and frame 4 gives a strip 104 wide starting at column
  // 195.
  const int width = CaptionButtonsWidth() + FrameThickX() + 10;
  const int left = WindowWidth() - width - 1;
  height = std::min(height, cache->Height());
  fButtonsBackup.SetPixelFormat(pf24bit);
  fButtonsBackup.SetSize(std::max(0, width), std::max(0, height));
  if (width > 0 && height > 0) {
    // Columns left of the cache stay black; they are never copied back onto the window.
    const int from = std::max(0, left);
    CopyPixels(fButtonsBackup, from - left, 0, *cache, from, 0, width - (from - left), height);
  }
}

void TskSkinProvider::RestoreButtonsBackup() {
  if (fButtonsBackup.Empty())
    return;
  TBitmap* cache = fSkinData.CacheBmp();
  // The place is recomputed from the current width, so it matches the saved strip only while the
  // width is unchanged.
  const int left = WindowWidth() - fButtonsBackup.Width() - 1;
  const int from = std::max(0, left);
  CopyPixels(*cache, from, 0, fButtonsBackup, from - left, 0, fButtonsBackup.Width() - (from - left),
             std::min(fButtonsBackup.Height(), cache->Height()));
}

// --- copies to the screen ---

void TskSkinProvider::CopyFrameToDC(HDC dc) {
  if (fSkinData.BGChanged)
    ComposeWindowImage();
  TBitmap* cache = fSkinData.CacheBmp();
  if (cache == nullptr || cache->Empty())
    return;
  HDC source = cache->Canvas().Handle();
  const int b = fForm->BorderWidth();
  const int fx = FrameThickX();
  const int fy = FrameThickY();
  const int width = fForm->Width();
  const int height = fForm->Height();
  // The first row below caption and menu rows; frame 4, caption 22 and one menu row of 19 give 45.
  const int y0 = (Iconic() ? 1 : 0) + fy + CaptionBandHeight() +
                 (MenuLineShown() ? MenuLineHeight() * MenuRowCount() : 0);
  // Only the top area and the left, bottom and right strips are copied; the client area of dc is
  // left as it is.
  BitBlt(dc, 0, 0, width, TopAreaHeight(), source, 0, 0, SRCCOPY);
  BitBlt(dc, 0, y0 + b, fx + b, cache->Height() - y0 - b, source, 0, y0 + b, SRCCOPY);
  BitBlt(dc, fy + b, height - fy - b, width - fy - b, fy + b, source, fy + b, height - fy - b,
         SRCCOPY);
  BitBlt(dc, cache->Width() - fx - b, y0 + b, fy + b, cache->Height() - y0 - b, source,
         cache->Width() - fx - b, y0 + b, SRCCOPY);
  if (HWND fade = RunningFadeWindow())
    SendSkinCommand(fade, CMD_SKIN_REFRESH, 0);
}

void TskSkinProvider::CopyClientToDC(HDC dc, bool fromPaint) {
  // Composes unless the skin data reports an update in progress.
  if (!fSkinData.IsUpdating())
    ComposeWindowImage();
  TBitmap* cache = fSkinData.CacheBmp();
  if (cache == nullptr || cache->Empty())
    return;
  // The client part of the cache starts after the left frame and border and at the client offset's
  // row; it is copied to dc at the origin.
  const TPoint offset{FrameThickX() + fForm->BorderWidth(), ClientOffset().Y};
  const TRect all{0, 0, fForm->Width(), fForm->Height()};
  PaintCopy(fForm, fSkinData, {offset.X, offset.Y, offset.X + all.Right, offset.Y + all.Bottom},
            {0, 0}, false, dc, all);
  PaintGraphicChildren(dc, fForm, {0, 0});
  // Only a call from painting tells the children and the adapter that the parent has painted.
  if (fromPaint) {
    NotifyChildrenPainted(fForm);
    if (fAdapter) {
      TMessage m{SM_SKINCMD, SkinCommandWParam(CMD_PARENT_PAINTED), 0, 0};
      fAdapter->PassCommand(m);
    }
  }
}

// The frame as WM_NCPAINT paints it: a borderless sizing window gets four strips of
// BorderWidth + 3 pixels, every other window its non-client parts.
void TskSkinProvider::PaintFrameTo(HDC dc) {
  const bool thick =
      fForm->HandleAllocated() && (GetWindowLong(fForm->Handle(), GWL_STYLE) & WS_THICKFRAME);
  if (!FramePresent() && thick && !Iconic()) {
    if (fSkinData.BGChanged)
      ComposeWindowImage();
    TBitmap* cache = fSkinData.CacheBmp();
    if (cache == nullptr || cache->Empty())
      return;
    HDC source = cache->Canvas().Handle();
    // Strips are BorderWidth plus 3 pixels wide: 3 when the border width is 0.
    const int t = fForm->BorderWidth() + 3;
    const int width = cache->Width();
    const int height = cache->Height();
    BitBlt(dc, 0, 0, width, t, source, 0, 0, SRCCOPY);
    BitBlt(dc, 0, t, t, height - 2 * t, source, 0, t, SRCCOPY);
    BitBlt(dc, t, height - t, width - 2 * t, t, source, t, height - t, SRCCOPY);
    BitBlt(dc, width - t, t, t, height - 2 * t, source, width - t, t, SRCCOPY);
    return;
  }
  CopyFrameToDC(dc);
}

void TskSkinProvider::PaintWindowImage(TBitmap& out) {
  if (fForm == nullptr || !fForm->HandleAllocated())
    return;
  TRect bounds;
  GetWindowRect(fForm->Handle(), &bounds);
  out.SetPixelFormat(pf24bit);
  out.SetSize(bounds.Width(), bounds.Height());
  // Renders the non-client area, client area and children into out, sized to the window rectangle.
  SendMessage(fForm->Handle(), WM_PRINT, reinterpret_cast<WPARAM>(out.Canvas().Handle()),
              PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN);
}

// --- the window region ---

void TskSkinProvider::CollectCornerRects() {
  // Cleared first, so every early return leaves no corners and the region covers the whole window.
  fRegionRects.clear();
  TskSkinManager* manager = fSkinData.GetSkinManager();
  if (manager == nullptr || fForm == nullptr)
    return;
  const int width = WindowWidth();
  if (const TskMaskData* border = MaskAt(manager, fSkinData.BorderIndex)) {
    MaskCornerRuns(fRegionRects, width, *border, false, 0);
    const int bottomWidth = manager->Tables().MaskBorderBottom(fSkinData.BorderIndex);
    // Bottom corner runs start where the bottom border begins, height minus the border's bottom
    // width.
    MaskCornerRuns(fRegionRects, width, *border, true, fForm->Height() - bottomWidth);
  }
  const int title = TitleSectionIndex();
  if (title >= 0) {
    const int titleBorder = manager->FindMask(title, TitleSectionName(), "BORDERSMASK");
    // The caption section's own border mask adds further top-corner runs.
    if (const TskMaskData* mask = MaskAt(manager, titleBorder))
      MaskCornerRuns(fRegionRects, width, *mask, false, 0);
  }
}

HRGN TskSkinProvider::MakeFormRegion() const {
  // Starts from the full window rectangle and subtracts each corner rectangle; overlapping
  // rectangles do no harm.
  HRGN region = CreateRectRgn(0, 0, WindowWidth(), fForm != nullptr ? fForm->Height() : 0);
  for (const TRect& r : fRegionRects) {
    HRGN hole = CreateRectRgn(r.Left, r.Top, r.Right, r.Bottom);
    CombineRgn(region, region, hole, RGN_DIFF);
    DeleteObject(hole);
  }
  return region;
}

void TskSkinProvider::SetFormRegion(bool redraw) {
  if (fForm == nullptr || !fForm->HandleAllocated())
    return;
  // A borderless form gets a region only while minimized.
  if (fForm->BorderStyle() == bsNone && !Iconic())
    return;
  // A form docked into another control takes no region (forms here never dock).
  if (fForm->Parent() != nullptr)
    return;
  const HWND hwnd = fForm->Handle();
  // A window that keeps its own region until it was first painted says so when asked.
  if (!fPaintedOnce && SendMessage(hwnd, 0xBC4D, 0x41A2, 0) == 0x41A2)
    return;
  // Guards only the region change itself: the window messages it causes do no skin work. (Kept
  // until a later frame paint, a move that brings no paint would be swallowed.)
  fSettingRegion = true;
  // Once SetWindowRgn succeeds the system owns the region, so it is not deleted here.
  SetWindowRgn(hwnd, MakeFormRegion(), redraw ? TRUE : FALSE);
  fSettingRegion = false;
}
