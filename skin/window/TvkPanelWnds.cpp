/*
 * Implements the static, icon, face, spin, sizer, group-box, check-box and popup-menu wrappers.
 * Each kind builds its look in fCache, the base wrapper's 24-bit image of the whole window: a face
 * from PaintFace over the parent's image, then the kind's own text, icon, glyph or caption. That
 * image is then copied to the window. Statics rebuild on erase through a CMD_REBUILD_IMAGE round
 * trip, and faces recompose on every paint. Menus compose only when stale, then split the image
 * into a 3-pixel border for WM_NCPAINT and a client part for WM_ERASEBKGND. Messages a kind does
 * not take go to CommonHandling or the scroll wrapper.
 */
#include "skin/window/TvkPanelWnds.h"

#include <algorithm>

#include "platform/DcSavers.h"
#include "platform/Gdi.h"
#include "platform/GdiText.h"
#include "platform/WindowPaint.h"
#include "skin/paint/FrameMarks.h"
#include "skin/paint/SectionPaint.h"
#include "skin/paint/SkinnedText.h"
#include "skin/paint/TskCommonData.h"
#include "skin/store/SkinCommand.h"
#include "skin/store/TskSkinManager.h"

namespace {

void Answer(TMessage& m, LRESULT value) {
  m.Result = value;
  m.LParam = static_cast<LPARAM>(value);
}

// Copies the whole image to the message's context, or to the window's own.
void CopyToWindow(HWND hwnd, TBitmap& image, WPARAM given) {
  if (image.Empty())
    return;
  // A non-zero WParam is the caller's device context and is left for the caller to release;
  // otherwise the window's own context is fetched and released here.
  HDC dc = given != 0 ? reinterpret_cast<HDC>(given) : GetDC(hwnd);
  if (dc == nullptr)
    return;
  BitBlt(dc, 0, 0, image.Width(), image.Height(), image.Canvas().Handle(), 0, 0, SRCCOPY);
  if (given == 0)
    ReleaseDC(hwnd, dc);
}

// A glyph mask of GLOBALINFO, or -1.
int GlobalMask(TskSkinManager* manager, const char* key) {
  if (manager == nullptr)
    return -1;
  // Glyphs are looked up only in the GLOBALINFO section. A skin without that section yields -1,
  // which IsValidMask rejects.
  const int global = manager->FindSection("GLOBALINFO");
  return global >= 0 ? manager->FindMask(global, "GLOBALINFO", key) : -1;
}

}  // namespace

// --- statics ---

bool TvkStaticWnd::KeepsOwnLook() const {
  const auto style = static_cast<DWORD>(GetWindowLong(fHandle, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(GetWindowLong(fHandle, GWL_EXSTYLE));
  // A static with a tab stop or a static edge keeps the system look, and WndProc then passes
  // everything on.
  return (style & WS_TABSTOP) != 0 || (exStyle & WS_EX_STATICEDGE) != 0;
}

void TvkStaticWnd::DrawContent(TBitmap& cache) {
  TCanvas& c = cache.Canvas();
  // The message font, made anew for each paint.
  NONCLIENTMETRICS metrics;
  if (SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
    HFONT font = CreateFontIndirect(&metrics.lfMessageFont);
    AssignFontFromHandle(c.Font(), font);
    DeleteObject(font);
  }
  TskTextBinding binding = TextBindingOf(*fSkinData);
  binding.Control = nullptr;
  c.Brush().SetStyle(TBrushStyle::bsClear);
  // Word wrapping uses a width 4 pixels beyond the cache, for example 104 for a 100-pixel static.
  WriteSkinText(c, CachedText(), IsWindowEnabled(fHandle) != 0, false, binding,
                DT_EXPANDTABS | DT_WORDBREAK | DT_NOCLIP,
                {0, 0, cache.Width() + 4, cache.Height()});
}

void TvkIconWnd::DrawContent(TBitmap& cache) {
  auto icon = reinterpret_cast<HICON>(SendMessage(fHandle, STM_GETICON, 0, 0));
  // A static without an icon keeps only its background.
  if (icon != nullptr)
    DrawIconEx(cache.Canvas().Handle(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
}

bool TvkStaticWnd::SkinCommand(TMessage& m) {
  // ComposeBackground does nothing unless BGChanged is set, so a rebuild request only recomposes a
  // stale background.
  if (SkinCommandOf(m.WParam) == CMD_REBUILD_IMAGE) {
    ComposeBackground(false);
    return true;
  }
  return TvkMainWnd::SkinCommand(m);
}

void TvkStaticWnd::WndProc(TMessage& m) {
  if (Destroyed() || !SkinActive() || KeepsOwnLook()) {
    CommonHandling(m);
    return;
  }
  switch (m.Msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // The paint is only validated; the image reaches the window during WM_ERASEBKGND.
      BeginPaint(fHandle, &ps);
      EndPaint(fHandle, &ps);
      m.Result = 0;
      return;
    }
    case WM_ERASEBKGND:
      if (IsWindowVisible(fHandle)) {
        // BGChanged is forced and the cache resized before the rebuild, so each visible erase
        // recomposes the background.
        fSkinData->BGChanged = true;
        const TSize size = WindowSize();
        fCache.SetSize(std::max(0, size.cx), std::max(0, size.cy));
        // Sent to the window itself, the rebuild passes through WndProc and CommonHandling to
        // SkinCommand, which composes the background before the text is drawn over it.
        SendMessage(fHandle, SM_SKINCMD, SkinCommandWParam(CMD_REBUILD_IMAGE), 0);
        if (!fCache.Empty())
          DrawContent(fCache);
        CopyToWindow(fHandle, fCache, m.WParam);
        // Returning 1 tells the system that the background is erased.
        m.Result = 1;
        return;
      }
      break;
    case WM_MOVE:
      // A move changes which part of the parent shows behind the static, so the image is rebuilt
      // and painted at once.
      fSkinData->BGChanged = true;
      CallDefault(m);
      RedrawWindow(fHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
      return;
    case WM_SETTEXT:
      fSkinData->BGChanged = true;
      break;
    default:
      break;
  }
  CommonHandling(m);
}

// --- faces ---

void TvkFaceWnd::DrawContent(TBitmap& cache) {
  // The caption is centred on one line across the whole window.
  WriteCaption(cache, DT_CENTER | DT_VCENTER | DT_SINGLELINE, {0, 0, cache.Width(), cache.Height()});
}

void TvkFaceWnd::WriteCaption(TBitmap& cache, UINT format, const TRect& r) {
  const std::string caption = CachedText();
  // An empty caption draws nothing and leaves the face as it is.
  if (caption.empty())
    return;
  TCanvas& c = cache.Canvas();
  if (TControl* control = HookedControl())
    c.Font().Assign(control->Font());
  else
    AssignFontFromHandle(c.Font(), WindowFont());
  c.Brush().SetStyle(TBrushStyle::bsClear);
  TskTextBinding binding = TextBindingOf(*fSkinData);
  binding.Control = HookedControl();
  // Any non-zero face state is passed as true.
  WriteSkinText(c, caption, IsWindowEnabled(fHandle) != 0, FaceState() != 0, binding,
                format, r);
}

void TvkFaceWnd::Compose() {
  // The state is read once, so that the face, the corners and the caption agree.
  const int state = FaceState();
  const TSize size = WindowSize();
  if (fCache.Width() != size.cx || fCache.Height() != size.cy)
    fCache.SetSize(std::max(0, size.cx), std::max(0, size.cy));
  if (fCache.Empty())
    return;
  PaintFace(ParentRef(), true, true, fCache, PositionInParent(), {0, 0, size.cx, size.cy}, state);
  PatchCorners(state);
  DrawContent(fCache);
  fSkinData->BGChanged = false;
}

void TvkFaceWnd::PaintNow(HDC dc) {
  // Every paint recomposes, since the state may have changed without any size change.
  fSkinData->BGChanged = true;
  Compose();
  if (!fCache.Empty())
    BitBlt(dc, 0, 0, fCache.Width(), fCache.Height(), fCache.Canvas().Handle(), 0, 0, SRCCOPY);
}

void TvkFaceWnd::WndProc(TMessage& m) {
  if (Destroyed() || !SkinActive()) {
    CommonHandling(m);
    return;
  }
  switch (m.Msg) {
    case WM_PAINT:
    case WM_PRINT: {
      PAINTSTRUCT ps;
      HDC given = reinterpret_cast<HDC>(m.WParam);
      HDC dc = given != nullptr ? given : BeginPaint(fHandle, &ps);
      // While Updating is set the paint is only validated; CMD_PARENT_PAINTED later clears the
      // flag and redraws.
      if (dc != nullptr && !fSkinData->Updating)
        PaintNow(dc);
      if (given == nullptr)
        EndPaint(fHandle, &ps);
      // Windowed children paint over this image now.
      NotifyChildrenPainted(fHandle);
      m.Result = 0;
      return;
    }
    case WM_ERASEBKGND:
      // Erasing is swallowed, because the paint covers the whole window from the cache.
      m.Result = 1;
      return;
    case WM_SETTEXT:
    case WM_ENABLE:
      CommonHandling(m);
      // The redraw follows only if the default handling did not release the wrapper or destroy the
      // window.
      if (!Destroyed() && IsWindow(fHandle))
        RedrawWindow(fHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      return;
    default:
      break;
  }
  CommonHandling(m);
}

void TvkSpinWnd::Compose() {
  const TSize size = WindowSize();
  fCache.SetSize(std::max(0, size.cx), std::max(0, size.cy));
  if (fCache.Empty())
    return;
  const TParentBgRef ref = ParentRef();
  const TPoint at = PositionInParent();
  // The upper and lower halves are buttons of their own; the pressed one shows so.
  const bool pressed = GetCapture() == fHandle;
  TPoint cursor;
  GetCursorPos(&cursor);
  TRect w;
  GetWindowRect(fHandle, &w);
  const bool lower = cursor.Y >= w.Top + size.cy / 2;
  // With an odd height the lower half gets the extra row, so 21 pixels split as 10 and 11.
  const TRect halves[2] = {{0, 0, size.cx, size.cy / 2}, {0, size.cy / 2, size.cx, size.cy}};
  for (int i = 0; i < 2; ++i) {
    const int state = pressed && (i == 1) == lower ? 2 : 0;
    // Each half is painted as a face of its own, offset so that it samples the parent image at its
    // own place.
    PaintFace(ref, true, true, fCache, {at.X, at.Y + halves[i].Top}, halves[i], state);
  }
  fSkinData->BGChanged = false;
}

void TvkSizerWnd::DrawContent(TBitmap& cache) {
  TskSkinManager* manager = Manager();
  const int grip = GlobalMask(manager, "GRIPIMAGE");
  // Without a grip glyph only the background shows.
  if (!manager->Tables().IsValidMask(grip))
    return;
  const TskMaskData& mask = manager->Tables().Masks()[static_cast<size_t>(grip)];
  const TSize g = MaskStateImageSize(mask);
  // The grip's state image is aligned to the bottom-right corner of the cache.
  PaintGlyphState(&cache, {cache.Width() - g.cx, cache.Height() - g.cy}, 0, mask, 1);
}

void TvkGroupBoxWnd::Compose() {
  const TSize size = WindowSize();
  fCache.SetSize(std::max(0, size.cx), std::max(0, size.cy));
  if (fCache.Empty())
    return;
  const TParentBgRef ref = ParentRef();
  const TPoint at = PositionInParent();
  TCanvas& c = fCache.Canvas();
  if (TControl* control = HookedControl())
    c.Font().Assign(control->Font());
  else
    AssignFontFromHandle(c.Font(), WindowFont());
  const std::string caption = CachedText();
  // An empty caption still measures a sample string for the line height, but top stays 0 there, so
  // the frame starts at the very top.
  const int lineHeight = c.TextHeight(caption.empty() ? std::string("Wg") : caption);
  // The frame starts half a line down so the caption sits on its top edge; for example, a 16-pixel
  // line puts the frame at y 8.
  const int top = caption.empty() ? 0 : lineHeight / 2;
  // Above the frame the parent shows.
  if (top > 0) {
    if (ref.Ready && ref.Bmp != nullptr) {
      for (int y = 0; y < top; ++y) {
        // The strip is copied from the parent's image at this window's place, pixel by pixel,
        // skipping positions outside that image.
        const int sy = ref.Y + at.Y + y;
        if (sy < 0 || sy >= ref.Bmp->Height())
          continue;
        for (int x = 0; x < size.cx; ++x) {
          const int sx = ref.X + at.X + x;
          if (sx < 0 || sx >= ref.Bmp->Width())
            continue;
          std::copy_n(ref.Bmp->ScanLine(sy) + sx * 3, 3, fCache.ScanLine(y) + x * 3);
        }
      }
    } else {
      // Without a ready parent image, the strip is filled with the parent's colour.
      c.Brush().SetColor(ParentColor());
      c.FillRect({0, 0, size.cx, top});
    }
  }
  PaintFace(ref, true, true, fCache, {at.X, at.Y + top}, {0, top, size.cx, size.cy}, 0);
  if (!caption.empty()) {
    c.Brush().SetStyle(TBrushStyle::bsClear);
    TskTextBinding binding = TextBindingOf(*fSkinData);
    binding.Control = HookedControl();
    WriteSkinText(c, caption, IsWindowEnabled(fHandle) != 0, false, binding,
                  DT_LEFT | DT_SINGLELINE, {8, 0, size.cx - 8, lineHeight});
  }
  fSkinData->BGChanged = false;
}

// --- check boxes ---

std::string TvkCheckBoxWnd::GlyphName() const {
  const auto style = static_cast<DWORD>(GetWindowLong(fHandle, GWL_STYLE)) & BS_TYPEMASK;
  // The check is read from the button itself, so the glyph follows every BM_SETCHECK whatever sent
  // it.
  const auto check = SendMessage(fHandle, BM_GETCHECK, 0, 0);
  if (style == BS_RADIOBUTTON || style == BS_AUTORADIOBUTTON)
    return check == BST_CHECKED ? "RADIOCHECKED" : "RADIOUNCHECKED";
  if (check == BST_CHECKED)
    return "BOXCHECKED";
  // A check value of 2, the indeterminate state, picks the grayed box.
  return check == 2 ? "BOXGRAYED" : "BOXUNCHECKED";
}

int TvkCheckBoxWnd::FaceState() const {
  // Pressed wins over focus and hover: 2 when pressed, 1 when focused or hot while enabled, else
  // 0.
  if (SendMessage(fHandle, BM_GETSTATE, 0, 0) & BST_PUSHED)
    return 2;
  TskSkinManager* manager = Manager();
  if (IsWindowEnabled(fHandle) &&
      (GetFocus() == fHandle || (manager != nullptr && manager->HotControl() == fHandle)))
    return 1;
  return 0;
}

void TvkCheckBoxWnd::DrawContent(TBitmap& cache) {
  TskSkinManager* manager = Manager();
  const int glyph = GlobalMask(manager, GlyphName().c_str());
  // Without a glyph the text starts 2 pixels in; with one it starts 4 pixels past the glyph, for
  // example 17 for a 13-pixel glyph.
  int textLeft = 2;
  if (manager != nullptr && manager->Tables().IsValidMask(glyph)) {
    const TskMaskData& mask = manager->Tables().Masks()[static_cast<size_t>(glyph)];
    const TSize g = MaskStateImageSize(mask);
    // The glyph is centred vertically; for example, a 13-pixel glyph in a 30-pixel window goes at
    // y (30-13)/2 = 8.
    PaintGlyphState(&cache, {0, (cache.Height() - g.cy) / 2}, FaceState(), mask,
                    IsWindowEnabled(fHandle) ? 1 : 0);
    textLeft = g.cx + 4;
  }
  WriteCaption(cache, DT_LEFT | DT_VCENTER | DT_SINGLELINE,
               {textLeft, 0, cache.Width(), cache.Height()});
}

void TvkCheckBoxWnd::WndProc(TMessage& m) {
  if (!Destroyed() && SkinActive()) {
    switch (m.Msg) {
      // These messages change the check, push or focus state, so the button repaints right after
      // its own handling.
      case BM_SETCHECK:
      case BM_SETSTATE:
      case WM_SETFOCUS:
      case WM_KILLFOCUS:
      case WM_LBUTTONUP:
        CommonHandling(m);
        if (!Destroyed() && IsWindow(fHandle))
          RedrawWindow(fHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        return;
      default:
        break;
    }
  }
  TvkFaceWnd::WndProc(m);
}

// --- popup menus ---

void TvkMnuWnd::ComposeFace() {
  const TSize size = WindowSize();
  fCache.SetSize(std::max(0, size.cx), std::max(0, size.cy));
  if (fCache.Empty())
    return;
  // Menus use no parent image and no parent colour for the corners; PatchCorners then gives the
  // corners' key pixels the parent's colour.
  PaintFace({}, true, false, fCache, {0, 0}, {0, 0, size.cx, size.cy}, 0);
  PatchCorners(0);
  fSkinData->BGChanged = false;
}

void TvkMnuWnd::WndProc(TMessage& m) {
  // A released menu wrapper skips all skinning and calls the replaced procedure directly.
  if (Destroyed()) {
    CallDefault(m);
    return;
  }
  switch (m.Msg) {
    case SM_SKINCMD:
      switch (SkinCommandOf(m.WParam)) {
        case CMD_IS_SKINNED:
          Answer(m, 1);
          return;
        case CMD_SET_UPDATING:
          // The answer is 1 while a border mark is pending.
          Answer(m, fBorderMark ? 1 : 0);
          return;
        case CMD_MENU_BORDER:
          if (IsWindowVisible(fHandle))
            fBorderMark = true;
          m.Result = 0;
          return;
        default:
          break;
      }
      break;
    case WM_DESTROY:
    case WM_NCDESTROY:
      fBorderMark = false;
      TvkScrollWnd::WndProc(m);
      // SkinnedPopupOpen is cleared only after the scroll wrapper has handled the destruction.
      SkinnedPopupOpen = false;
      return;
    case WM_ERASEBKGND:
      // Skinned drawing needs the popup flag as well as an active skin; otherwise the message
      // takes the scroll wrapper's path.
      if (SkinnedPopupOpen && SkinActive()) {
        if (fSkinData->BGChanged || fCache.Empty())
          ComposeFace();
        HDC dc = m.WParam != 0 ? reinterpret_cast<HDC>(m.WParam) : GetDC(fHandle);
        if (dc != nullptr && !fCache.Empty()) {
          // The client area shows the part inside a 3-pixel frame.
          BitBlt(dc, 0, 0, fCache.Width() - 3, fCache.Height() - 3, fCache.Canvas().Handle(), 3,
                 3, SRCCOPY);
          if (m.WParam == 0)
            ReleaseDC(fHandle, dc);
        }
        fBorderMark = false;
        m.Result = 1;
        return;
      }
      break;
    case WM_NCPAINT:
      if (SkinnedPopupOpen && SkinActive()) {
        if (fSkinData->BGChanged || fCache.Empty())
          ComposeFace();
        HDC dc = GetWindowDC(fHandle);
        if (dc != nullptr) {
          // The window context covers the whole window; only the 3-pixel strips along the edges
          // are copied from the cache.
          CopyBorderStrips(dc, 3, fCache.Canvas().Handle(), fCache.Height(), fCache.Width());
          ReleaseDC(fHandle, dc);
        }
        m.Result = 0;
        return;
      }
      break;
    default:
      break;
  }
  TvkScrollWnd::WndProc(m);
}
