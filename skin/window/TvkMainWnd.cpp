/*
 * Implements the base window wrapper. It binds a window to skin data, hooks either a framework
 * control's WindowProc or the raw window procedure, and routes every message through WndProc into
 * CommonHandling. CommonHandling takes destruction, text, size, hover and print messages and gives
 * skin commands to SkinCommand while the skin is active (a few even when it is not). Everything
 * else goes to the replaced procedure through CallDefault. Painting helpers compose a 24-bit cache
 * of the whole window, the section face over the parent's image, asking the parent for its cache
 * and colour through SM_SKINCMD round trips that use shared globals.
 */
#include "skin/window/TvkMainWnd.h"

#include <algorithm>

#include "platform/Gdi.h"
#include "platform/WindowPaint.h"
#include "skin/paint/SectionPaint.h"
#include "skin/paint/TskCommonData.h"
#include "skin/store/SkinCommand.h"
#include "skin/store/TskSkinManager.h"

namespace {

// Windows whose text the wrapper keeps in its own cache (the framework reads texts by message).
std::string ReadText(HWND hwnd) {
  return GetWindowTextOf(hwnd);
}

void Answer(TMessage& m, LRESULT value) {
  // Callers that inspect the message directly can read the answer from LParam as well as from
  // Result.
  m.Result = value;
  m.LParam = static_cast<LPARAM>(value);
}

}  // namespace

void AssignFontFromHandle(TFont& font, HFONT handle) {
  // A null handle, or one GetObject cannot describe, leaves the font unchanged.
  LOGFONT lf{};
  if (handle == nullptr || GetObject(handle, sizeof(lf), &lf) == 0)
    return;
  font.SetName(lf.lfFaceName);
  // The logical height is passed on unchanged, sign included.
  font.SetHeight(lf.lfHeight);
  TFontStyles style = 0;
  // Weights of 700 and above count as bold, so 600 stays regular. Only bold, italic and underline
  // are carried over; strike-out is dropped.
  if (lf.lfWeight >= 700)
    style |= fsBold;
  if (lf.lfItalic)
    style |= fsItalic;
  if (lf.lfUnderline)
    style |= fsUnderline;
  font.SetStyle(style);
}

TvkMainWnd* WrapperOf(HWND window) {
  // Null when the property was never set or Release has removed it.
  return static_cast<TvkMainWnd*>(GetProp(window, kWrapperProperty));
}

TvkMainWnd::TvkMainWnd(HWND window, const std::string& section, TskSkinManager* manager,
                       TskCommonData* skinData)
    : fHandle(window), fManager(manager), fSkinData(skinData) {
  // Without a creator's binding the wrapper owns one through fOwnData, so fSkinData is never null.
  // With a binding, the binding's manager fills in a missing manager.
  if (fSkinData == nullptr) {
    fOwnData = std::make_unique<TskCommonData>(nullptr, 0);
    fSkinData = fOwnData.get();
    if (fManager != nullptr)
      fSkinData->SetSkinManager(fManager);
  } else if (fManager == nullptr) {
    fManager = fSkinData->SkinManager();
  }
  // An empty section is stored as "UNKNOWN" by the binding: such a binding has none.
  if (fSkinData->SkinSection().empty() || fSkinData->SkinSection() == "UNKNOWN")
    fSkinData->SetSkinSection(section);
  // Indexes are resolved after the section is settled, so SkinIndex refers to the chosen section.
  fSkinData->UpdateIndexes();
  // Dialog mode is read from the global flag once, at construction; changing WrappingDialogs later
  // does not affect existing wrappers.
  fDialogMode = WrappingDialogs;
  // The cache is 24-bit so that PatchCorners and the group box can address pixels as three bytes
  // per column.
  fCache.SetPixelFormat(pf24bit);
}

TvkMainWnd::~TvkMainWnd() {
  Release();
}

TskSkinManager* TvkMainWnd::Manager() const {
  return fManager != nullptr ? fManager : fSkinData->SkinManager();
}

void TvkMainWnd::Attach(bool repaint) {
  // Attaching twice, or to a window that is already gone, does nothing.
  if (fAttached || !IsWindow(fHandle))
    return;
  // InitHook, RefreshText and PrepareBars run before the hook is installed, so none of their
  // messages pass through WndProc.
  InitHook();
  RefreshText();
  PrepareBars();
  // The property lets WrapperOf find this wrapper from the bare handle.
  SetProp(fHandle, kWrapperProperty, this);

  TControl* control = fSkinData->OwnerControl();
  if (control == nullptr) {
    // A provider as owner: its form is the framework control to hook.
    if (auto* component = dynamic_cast<TComponent*>(fSkinData->OwnerObject()))
      control = dynamic_cast<TWinControl*>(component->Owner());
  }
  auto* windowed = dynamic_cast<TWinControl*>(control);
  // The framework route is taken only when the control's own handle is this window. Otherwise the
  // window is subclassed directly, even when a control exists.
  if (windowed != nullptr && windowed->HandleAllocated() && windowed->Handle() == fHandle) {
    fHookedControl = windowed;
    fSavedMethod = windowed->WindowProc;
    windowed->WindowProc = [self = this](TMessage& m) { self->WndProc(m); };
  } else {
    // The previous procedure is read before SetWindowLong replaces it, so that CallDefault and the
    // WM_DESTROY path can chain to it.
    fSavedProc = reinterpret_cast<WNDPROC>(GetWindowLong(fHandle, GWL_WNDPROC));
    fInstance = MakeObjectInstance([self = this](HWND, UINT msg, WPARAM w, LPARAM l) {
      // Each message enters as a TMessage with Result 0, and whatever WndProc leaves in Result is
      // returned to the system.
      TMessage m{msg, w, l, 0};
      self->WndProc(m);
      return m.Result;
    });
    SetWindowLong(fHandle, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(fInstance));
  }
  fAttached = true;
  // Runs after fAttached is set, so an override sees an attached wrapper.
  FrameChanged(repaint);
}

void TvkMainWnd::FrameChanged(bool repaint) {
  if (repaint)
    RedrawWindow(fHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}

void TvkMainWnd::Release() {
  // Release acts once. A released or never-attached wrapper returns here, so the destructor's call
  // after a WM_DESTROY release does nothing.
  if (!fAttached || fDestroyed)
    return;
  if (!IsWindow(fHandle)) {
    // The window went without telling: its control may be gone too, so nothing of either is
    // touched; the wrapper only forgets them.
    if (fInstance != nullptr) {
      FreeObjectInstance(fInstance);
      fInstance = nullptr;
    }
    fHookedControl = nullptr;
    MarkReleased();
    return;
  }
  {
    if (fHookedControl != nullptr) {
      fHookedControl->WindowProc = fSavedMethod;
    } else if (reinterpret_cast<WNDPROC>(GetWindowLong(fHandle, GWL_WNDPROC)) == fInstance) {
      SetWindowLong(fHandle, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(fSavedProc));
    }
    // The property is removed only while it still points at this wrapper, so a newer wrapper's
    // entry stays.
    if (GetProp(fHandle, kWrapperProperty) == this)
      RemoveProp(fHandle, kWrapperProperty);
  }
  if (fInstance != nullptr) {
    FreeObjectInstance(fInstance);
    fInstance = nullptr;
  }
  // ReleaseHook runs after the window has its procedure back; MarkReleased then makes Destroyed
  // true.
  ReleaseHook();
  MarkReleased();
  // The window frames itself again (its standard bars and edges).
  if (IsWindow(fHandle) && IsWindowVisible(fHandle))
    SetWindowPos(fHandle, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void TvkMainWnd::CallDefault(TMessage& m) {
  // For a framework control the saved method writes its result into m itself; an empty method
  // leaves m as it was.
  if (fHookedControl != nullptr) {
    if (fSavedMethod)
      fSavedMethod(m);
    return;
  }
  // A window subclassed with no previous procedure falls back to DefWindowProc.
  m.Result = CallWindowProc(fSavedProc ? fSavedProc : &DefWindowProc, fHandle, m.Msg, m.WParam,
                            m.LParam);
}

LRESULT TvkMainWnd::CallDefault(UINT msg, WPARAM wParam, LPARAM lParam) {
  TMessage m{msg, wParam, lParam, 0};
  CallDefault(m);
  return m.Result;
}

bool TvkMainWnd::SkinActive() const {
  TskSkinManager* manager = Manager();
  // Unlike the active test in CommonHandling, this also requires the binding's section index to be
  // valid in the skin.
  return manager != nullptr && manager->Active() && manager->SkinData().Loaded &&
         manager->IsValidSection(fSkinData->SkinIndex);
}

void TvkMainWnd::RefreshText() {
  fText = ReadText(fHandle);
}

TSize TvkMainWnd::WindowSize() const {
  TRect r;
  // A failed query yields 0×0, which leaves the cache empty.
  if (!GetWindowRect(fHandle, &r))
    return {0, 0};
  return {r.Width(), r.Height()};
}

TPoint TvkMainWnd::PositionInParent() const {
  TRect r;
  GetWindowRect(fHandle, &r);
  TPoint p{r.Left, r.Top};
  // Without a parent, the screen position is returned.
  if (HWND parent = GetParent(fHandle))
    ScreenToClient(parent, &p);
  return p;
}

TParentBgRef TvkMainWnd::ParentRef() const {
  HWND parent = GetParent(fHandle);
  if (parent == nullptr)
    return {};
  // SharedBgRef is a shared slot. It is marked not ready, and a parent that handles CMD_GET_CACHE
  // fills it during the SendMessage. A parent that ignores the command leaves Ready false.
  SharedBgRef.Ready = false;
  SendMessage(parent, SM_SKINCMD, SkinCommandWParam(CMD_GET_CACHE), 0);
  return SharedBgRef;
}

TColor TvkMainWnd::ParentColor() const {
  HWND parent = GetParent(fHandle);
  if (parent == nullptr)
    return ColorToRGB(clBtnFace);
  // BgFillColor is borrowed as the reply slot, with clFuchsia as the no-answer marker, and
  // restored afterwards. A parent that answers with a colour matching clFuchsia counts as silent.
  const TColor before = BgFillColor;
  BgFillColor = clFuchsia;
  SendMessage(parent, SM_SKINCMD, SkinCommandWParam(CMD_GET_BG_COLOR), 0);
  TColor answer = BgFillColor;
  BgFillColor = before;
  if (SameRgb(answer, clFuchsia)) {
    TWinControl* control = TWinControl::FromHandle(parent);
    answer = ColorToRGB(control != nullptr ? control->Color() : clBtnFace);
  }
  return answer;
}

void TvkMainWnd::PaintFace(const TParentBgRef& ref, bool fillCentre, bool useParentForCorners,
                           TBitmap& bmp, TPoint offset, TRect r, int state) {
  // A binding owned by a framework control hands the whole face to the control painter.
  if (fSkinData->OwnerControl() != nullptr) {
    PaintControlFace(*fSkinData, ref, fillCentre, useParentForCorners, &bmp, offset, r, state);
    return;
  }
  // A plain window: the parent colour comes from the parent window.
  TskSkinManager* manager = Manager();
  // An empty rectangle, or one reaching outside the bitmap, draws nothing; for example, r
  // {0,0,120,30} on a 100-pixel-wide bitmap is skipped.
  if (manager == nullptr || !manager->IsValidSection(fSkinData->SkinIndex) || r.IsEmpty() ||
      r.Left < 0 || r.Top < 0 || r.Right > bmp.Width() || r.Bottom > bmp.Height())
    return;
  // clFuchsia is the key colour. When the parent has no ready image, the parent's colour is used
  // instead.
  BgFillColor = MaskFillColor = clFuchsia;
  if (!ref.Ready && GetParent(fHandle) != nullptr)
    BgFillColor = MaskFillColor = ParentColor();
  PaintSection(fSkinData->SkinIndex, fSkinData->SkinSection(), ref, clFuchsia,
               fSkinData->HotPatternIndex, fSkinData->PatternIndex, manager, &bmp, offset, r,
               state);
  if (manager->IsValidMask(fSkinData->BorderIndex)) {
    const TskMaskData& border =
        manager->Tables().Masks()[static_cast<size_t>(fSkinData->BorderIndex)];
    // In state 0 the border mask is drawn only when the value-2 bit of DrawMode is clear; other
    // states always draw it.
    if (state != 0 || (border.DrawMode & 2) == 0) {
      // The reference is shifted by the paint offset, so the border samples the parent's image at
      // this window's place.
      TParentBgRef shifted = ref;
      shifted.X += offset.X;
      shifted.Y += offset.Y;
      PaintBorderMask(&bmp, r, fillCentre, useParentForCorners, state, border, shifted);
    }
  }
  // The fill colours go back to the key colour before the corner images are drawn.
  BgFillColor = MaskFillColor = clFuchsia;
  PaintCornerImages(&bmp, r, state, fSkinData->SkinIndex, fSkinData->SkinSection(), manager);
}

void TvkMainWnd::ComposeBackground(bool dialogFrame) {
  // Composition runs only while BGChanged is set and clears it at the end, so repeated paints
  // reuse the cache.
  if (!fSkinData->BGChanged)
    return;
  const TSize size = WindowSize();
  if (fCache.Width() != size.cx || fCache.Height() != size.cy)
    fCache.SetSize(std::max(0, size.cx), std::max(0, size.cy));
  TskSkinManager* manager = Manager();
  const TRect all{0, 0, size.cx, size.cy};
  // A border colour equal to the key colour means the skin has none, so the section face is used
  // even in dialog mode.
  if (dialogFrame && manager != nullptr && !SameRgb(manager->SkinData().BorderColor, clFuchsia)) {
    TCanvas& c = fCache.Canvas();
    c.Brush().SetColor(clWindow);
    c.FillRect(all);
    c.Brush().SetColor(manager->SkinData().BorderColor);
    c.FrameRect(all);
  } else if (!fCache.Empty()) {
    PaintFace(ParentRef(), true, true, fCache, PositionInParent(), all, 0);
  }
  fSkinData->BGChanged = false;
}

void TvkMainWnd::PatchCorners(int state) {
  TskSkinManager* manager = Manager();
  if (manager == nullptr || !manager->Tables().IsValidMask(fSkinData->BorderIndex) ||
      fCache.Empty())
    return;
  // The key-colour pixels of the border's corners show the parent's colour.
  const TskMaskData& mask = manager->Tables().Masks()[static_cast<size_t>(fSkinData->BorderIndex)];
  const TSize image = MaskStateImageSize(mask);
  // A state beyond the mask's images uses the last image; for example, state 3 with 2 images uses
  // image 1.
  const int s = std::clamp(state, 0, std::max(0, mask.ImageCount - 1));
  const TBitmap* source = mask.Bmp ? mask.Bmp.get() : &manager->Tables().MasterBitmap();
  if (source->Empty())
    return;
  const TColor fill = ParentColor();
  // Corner sizes are capped at one state image, so a corner cannot read into the next state's
  // image.
  const int wl = std::min<int>(manager->Tables().MaskBorderLeft(fSkinData->BorderIndex), image.cx);
  const int wr = std::min<int>(manager->Tables().MaskBorderRight(fSkinData->BorderIndex), image.cx);
  const int wt = std::min<int>(manager->Tables().MaskBorderTop(fSkinData->BorderIndex), image.cy);
  const int wb =
      std::min<int>(manager->Tables().MaskBorderBottom(fSkinData->BorderIndex), image.cy);
  const int w = fCache.Width(), h = fCache.Height();
  // Replaces each cache pixel whose mask pixel has the key colour with the parent's colour, and
  // skips positions outside either bitmap.
  auto patch = [&](int sx0, int sy0, int dx0, int dy0, int cw, int ch) {
    for (int y = 0; y < ch; ++y) {
      for (int x = 0; x < cw; ++x) {
        const int sx = mask.R.Left + s * image.cx + sx0 + x, sy = mask.R.Top + sy0 + y;
        const int dx = dx0 + x, dy = dy0 + y;
        if (sx < 0 || sy < 0 || sx >= source->Width() || sy >= source->Height() || dx < 0 ||
            dy < 0 || dx >= w || dy >= h)
          continue;
        // Scan lines are read as 3-byte BGR; RGB(sp[2], sp[1], sp[0]) turns them into a colour to
        // compare with clFuchsia.
        const std::uint8_t* sp = source->ScanLine(sy) + sx * 3;
        if (SameRgb(RGB(sp[2], sp[1], sp[0]), clFuchsia)) {
          std::uint8_t* dp = fCache.ScanLine(dy) + dx * 3;
          dp[0] = GetBValue(fill);
          dp[1] = GetGValue(fill);
          dp[2] = GetRValue(fill);
        }
      }
    }
  };
  // The four calls map each corner of the state image to the matching corner of the cache. For
  // example, the bottom-right reads from column image.cx-wr and writes at w-wr.
  patch(0, 0, 0, 0, wl, wt);
  patch(image.cx - wr, 0, w - wr, 0, wr, wt);
  patch(0, image.cy - wb, 0, h - wb, wl, wb);
  patch(image.cx - wr, image.cy - wb, w - wr, h - wb, wr, wb);
}

HFONT TvkMainWnd::WindowFont() {
  // A framework control's font comes from the control, not from WM_GETFONT.
  if (fHookedControl != nullptr) {
    TFont& font = fHookedControl->Font();
    return font.Handle();
  }
  return reinterpret_cast<HFONT>(SendMessage(fHandle, WM_GETFONT, 0, 0));
}

bool TvkMainWnd::SkinCommand(TMessage& m) {
  const int command = SkinCommandOf(m.WParam);
  TskSkinManager* manager = Manager();
  switch (command) {
    case CMD_SKIN_NEW:
      if (SkinCommandConcerns(command, m.LParam, manager)) {
        // A new skin re-resolves the indexes and marks the background stale; repainting waits for
        // the next paint.
        fSkinData->UpdateIndexes();
        fSkinData->BGChanged = true;
      }
      return true;
    case CMD_SKIN_REMOVE:
      if (SkinCommandConcerns(command, m.LParam, manager))
        ReleaseHook();
      return true;
    case CMD_SKIN_REFRESH:
      if (SkinCommandConcerns(command, m.LParam, manager)) {
        fSkinData->UpdateIndexes();
        fSkinData->BGChanged = true;
        RedrawWindow(fHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
      }
      return true;
    case CMD_GET_CACHE:
      // Ready only when the cache holds a composed, current image. Otherwise children painting a
      // plain window fall back to ParentColor.
      SharedBgRef = {&fCache, 0, 0, !fCache.Empty() && !fSkinData->BGChanged};
      return true;
    case CMD_PARENT_PAINTED:
      // Updating holds back painting. The parent's paint notice ends it with one full redraw that
      // includes the children.
      if (fSkinData->Updating) {
        fSkinData->Updating = false;
        RedrawWindow(fHandle, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
      }
      return true;
    case CMD_IS_SKINNED:
      Answer(m, 1);
      return true;
    case CMD_CACHE_INVALID:
      Answer(m, (fSkinData->BGChanged || fSkinData->Updating) ? 1 : 0);
      return true;
    case CMD_GET_PAINTS_BG:
    case CMD_GET_BG_COLOR:
      if (fSkinData->OwnerControl() != nullptr) {
        // The binding handles a copy, and only its Result and LParam are copied back.
        TMessage copy = m;
        fSkinData->HandleMessage(copy);
        m.Result = copy.Result;
        m.LParam = copy.LParam;
        return true;
      }
      // Plain windows return false, so the command goes on to the window's own procedure.
      return false;
    default:
      return false;
  }
}

void TvkMainWnd::CommonHandling(TMessage& m) {
  switch (m.Msg) {
    case WM_DESTROY:
    case WM_NCDESTROY: {
      // The saved procedure is called after the release has put it back.
      TWndMethod method = fSavedMethod;
      TControl* control = fHookedControl;
      WNDPROC proc = fSavedProc;
      const HWND hwnd = fHandle;
      // Release can clear fHookedControl, so the locals keep what is needed to pass the message on
      // afterwards.
      Release();
      if (control != nullptr) {
        if (method)
          method(m);
      } else {
        m.Result = CallWindowProc(proc ? proc : &DefWindowProc, hwnd, m.Msg, m.WParam, m.LParam);
      }
      return;
    }
    case WM_UPDATEUISTATE:
      // WM_UPDATEUISTATE is swallowed, so the replaced procedure never sees it.
      m.Result = 0;
      return;
    case WM_SIZE:
      // A resize only marks the background stale; the message then continues to the replaced
      // procedure.
      fSkinData->BGChanged = true;
      break;
    case WM_SETTEXT:
      // The text is read back after the default handling stores it, which keeps CachedText in
      // step.
      CallDefault(m);
      RefreshText();
      return;
    case WM_MOUSEMOVE:
      // Hot tracking goes to the default manager, whatever this wrapper's own manager is.
      if (DefaultManager != nullptr && IsWindowEnabled(fHandle))
        DefaultManager->SetHotControl(fHandle);
      break;
    case WM_PRINT:
      // WM_PRINT is answered by sending WM_PAINT with the given context to the window itself.
      m.Result = SendMessage(fHandle, WM_PAINT, m.WParam, m.LParam);
      return;
    default:
      break;
  }
  TskSkinManager* manager = Manager();
  const bool active = manager != nullptr && manager->Active() && manager->SkinData().Loaded;
  // Removal, new-skin and is-skinned commands are handled even when no skin is active, so a
  // wrapper can be told to start or stop and can say whether it is skinned.
  if (m.Msg == SM_SKINCMD && (active || SkinCommandOf(m.WParam) == CMD_SKIN_REMOVE ||
                              SkinCommandOf(m.WParam) == CMD_SKIN_NEW ||
                              SkinCommandOf(m.WParam) == CMD_IS_SKINNED)) {
    if (SkinCommand(m))
      return;
  }
  // Messages that SkinCommand declines, and all other messages, reach the replaced procedure.
  CallDefault(m);
}

void TvkMainWnd::WndProc(TMessage& m) {
  // Derived kinds override WndProc and call CommonHandling for the messages they do not take.
  CommonHandling(m);
}
