/*
 * Takes over a push button's painting while the skin is active. WndProc turns paint requests into
 * Compose, which builds the face and caption into the off-screen fCache, and PaintTo then copies
 * that cache to the target context. State reduces the button's pushed, enabled, focus, hot and
 * default status to 0, 1 or 2, and both WndProc and Compose use it. Messages after which the
 * button would redraw itself go through QuietDefault, so the default drawing is held back and one
 * skinned repaint follows. Hot tracking comes from CMD_MOUSE_ENTER/LEAVE and from the manager's
 * hot control, which WM_MOUSEMOVE keeps current.
 */
#include "skin/window/TvkBtnWnd.h"

#include <algorithm>
#include <cstring>

#include "platform/DcSavers.h"
#include "platform/Gdi.h"
#include "platform/WindowPaint.h"
#include "skin/paint/BitmapBlend.h"
#include "skin/paint/FrameMarks.h"
#include "skin/paint/SkinnedText.h"
#include "skin/paint/TskCommonData.h"
#include "skin/store/SkinCommand.h"
#include "skin/store/TskSkinManager.h"


// Pushed is tested before enabled, so a pushed button reads 2 even when disabled, while a disabled
// button reads 0 even when focused or hot.
int TvkBtnWnd::State() const {
  const auto state = SendMessage(fHandle, BM_GETSTATE, 0, 0);
  if (state & BST_PUSHED)
    return 2;
  if (!IsWindowEnabled(fHandle))
    return 0;
  TskSkinManager* manager = Manager();
  // Hot is either this wrapper's own flag, set by skin commands, or the manager naming this window
  // as its hot control, which WM_MOUSEMOVE below maintains.
  const bool hot = fHot || (manager != nullptr && manager->HotControl() == fHandle);
  const auto style = static_cast<DWORD>(GetWindowLong(fHandle, GWL_STYLE));
  // BS_TYPEMASK keeps only the button-type bits, so extra style flags do not stop a default push
  // button from reading 1.
  if (GetFocus() == fHandle || hot || (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
    return 1;
  return 0;
}

void TvkBtnWnd::Compose(int state) {
  const TParentBgRef ref = ParentRef();
  const TSize size = WindowSize();
  // The cache is resized only when the window size changed. Negative sizes clamp to 0, and an
  // empty cache makes both Compose and PaintTo do nothing.
  if (fCache.Width() != size.cx || fCache.Height() != size.cy)
    fCache.SetSize(std::max(0, size.cx), std::max(0, size.cy));
  if (fCache.Empty())
    return;
  const TRect all{0, 0, size.cx, size.cy};
  // The face covers the whole cache over the parent's image at the button's position; the pressed
  // flag is true only for state 2.
  PaintFace(ref, true, state == 2, fCache, PositionInParent(), all, state);
  PatchCorners(state);

  // The caption, centred, one pixel down and right while pressed.
  TCanvas& c = fCache.Canvas();
  // The font comes from the hooked framework control when there is one, otherwise from the
  // window's font.
  if (TControl* control = HookedControl())
    c.Font().Assign(control->Font());
  else
    AssignFontFromHandle(c.Font(), WindowFont());
  const std::string caption = CachedText();
  const bool enabled = IsWindowEnabled(fHandle) != 0;
  if (!caption.empty()) {
    // The text is measured with DT_CALCRECT in a width two pixels narrower than the button and
    // then centred. For example, a 75x23 button with 40x13 text gives dx 17 and dy 5, so r is
    // {17,5,57,18}; pressed, it becomes {18,6,58,19}.
    TRect measure{0, 0, std::max(0, size.cx - 2), 0};
    CanvasDrawText(c, caption, measure, DT_CALCRECT | DT_CENTER | DT_EXPANDTABS | DT_SINGLELINE);
    const int dx = (size.cx - measure.Width()) / 2, dy = (size.cy - measure.Height()) / 2;
    TRect r{dx, dy, dx + measure.Width(), dy + measure.Height()};
    if (state == 2)
      r = r.Offset(1, 1);
    c.Brush().SetStyle(TBrushStyle::bsClear);
    TskTextBinding binding = TextBindingOf(*fSkinData);
    binding.Control = HookedControl();
    WriteSkinText(c, caption, enabled, state != 0, binding,
                  DT_CENTER | DT_EXPANDTABS | DT_SINGLELINE, r);
    const TskGeneralData* section = fSkinData->Section();
    // Focus is read again from BM_GETSTATE because state 1 also covers hot and default buttons.
    // The dots sit one pixel outside the text rectangle.
    const bool focused = (SendMessage(fHandle, BM_GETSTATE, 0, 0) & BST_FOCUS) != 0;
    if (enabled && focused && section != nullptr && section->ShowFocus)
      DrawFocusDots(c, {r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1});
  }
  // A disabled button is blended at 0.4 with the part of the parent's image under it, but only
  // when that image is ready.
  if (!enabled && ref.Ready && ref.Bmp != nullptr) {
    const TPoint at = PositionInParent();
    MixRectKeyed(fCache, 0, 0, static_cast<TColor>(0xFF000000), 0.4,
                 {ref.X + at.X, ref.Y + at.Y, ref.X + at.X + size.cx - 1, ref.Y + at.Y + size.cy - 1},
                 *ref.Bmp);
  }
  // Clearing BGChanged marks the image as current; Repaint and WM_PAINT set it again.
  fSkinData->BGChanged = false;
}

void TvkBtnWnd::PaintTo(HDC dc) {
  if (fCache.Empty())
    return;
  // The cache is copied 1:1 at the origin with no scaling, so it relies on Compose having matched
  // the window size.
  BitBlt(dc, 0, 0, fCache.Width(), fCache.Height(), fCache.Canvas().Handle(), 0, 0, SRCCOPY);
}

void TvkBtnWnd::Repaint() {
  fSkinData->BGChanged = true;
  // RDW_UPDATENOW paints synchronously, so the image is recomposed before Repaint returns.
  RedrawWindow(fHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void TvkBtnWnd::QuietDefault(TMessage& m) {
  // With redraw switched off, the default handler cannot draw the unskinned button. The handler
  // may destroy the window, so the window is checked before redraw is switched back on.
  SendMessage(fHandle, WM_SETREDRAW, 0, 0);
  CallDefault(m);
  if (!IsWindow(fHandle) || Destroyed())
    return;
  SendMessage(fHandle, WM_SETREDRAW, 1, 0);
  Repaint();
}

bool TvkBtnWnd::SkinCommand(TMessage& m) {
  switch (SkinCommandOf(m.WParam)) {
    case CMD_MOUSE_ENTER:
    case CMD_MOUSE_LEAVE: {
      const bool hot = SkinCommandOf(m.WParam) == CMD_MOUSE_ENTER;
      // Only a real change of fHot repaints, so repeated enter or leave commands cost nothing.
      if (hot != fHot) {
        fHot = hot;
        Repaint();
      }
      return true;
    }
    default:
      return TvkMainWnd::SkinCommand(m);
  }
}

void TvkBtnWnd::WndProc(TMessage& m) {
  // A destroyed wrapper or an inactive skin passes every message to the common handler untouched.
  if (Destroyed() || !SkinActive()) {
    CommonHandling(m);
    return;
  }
  const bool visible = IsWindowVisible(fHandle) != 0;
  switch (m.Msg) {
    case WM_PAINT:
    case WM_PRINT: {
      PAINTSTRUCT ps;
      HDC given = reinterpret_cast<HDC>(m.WParam);
      // A context in WParam, as WM_PRINT gives, is drawn into directly. Otherwise BeginPaint and
      // EndPaint validate the update region even when nothing is drawn.
      HDC dc = given != nullptr ? given : BeginPaint(fHandle, &ps);
      // While its binding is updating (CMD_PARENT_PAINTED ends that) the button waits; a parent
      // without a ready image gives its colour instead (Compose).
      if (!fSkinData->Updating && dc != nullptr) {
        // BGChanged is set before composing, so every paint recomposes from the parent's current
        // image.
        fSkinData->BGChanged = true;
        Compose(State());
        PaintTo(dc);
      }
      if (given == nullptr)
        EndPaint(fHandle, &ps);
      m.Result = 0;
      return;
    }
    case WM_ERASEBKGND:
    case WM_NCPAINT:
    case WM_UPDATEUISTATE:
      // Returning 1 without calling the default stops the system from erasing, drawing the frame
      // or redrawing focus cues over the cached image.
      m.Result = 1;
      return;
    case WM_MOVE: {
      CallDefault(m);
      const TskGeneralData* section = fSkinData->Section();
      // A move changes which part of the parent shows through, so the button repaints only when
      // the section is translucent, or hot-translucent while the state is nonzero.
      if (section != nullptr &&
          (section->Transparency > 0 || (State() != 0 && section->HotTransparency > 0)))
        Repaint();
      return;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // For a disabled button, a focus change falls through to common handling without a repaint.
      if (IsWindowEnabled(fHandle)) {
        QuietDefault(m);
        return;
      }
      break;
    case WM_ENABLE:
    case BM_SETSTATE:
      if (visible) {
        QuietDefault(m);
        return;
      }
      break;
    case WM_SETTEXT:
      if (visible) {
        QuietDefault(m);
        // QuietDefault has already repainted with the old cached caption; RefreshText reloads
        // CachedText, and the second Repaint draws the new one.
        RefreshText();
        Repaint();
        return;
      }
      break;
    case WM_MOUSEMOVE: {
      // The common handler may destroy the window, so the window is checked before hot tracking.
      // The window rectangle and cursor are both in screen coordinates. A button only clears the
      // hot control if it holds it itself, so another control's hot state is left alone.
      CommonHandling(m);
      if (Destroyed() || !IsWindow(fHandle))
        return;
      TskSkinManager* manager = Manager();
      TPoint cursor;
      TRect r;
      GetCursorPos(&cursor);
      GetWindowRect(fHandle, &r);
      if (manager != nullptr && IsWindowEnabled(fHandle)) {
        if (r.Contains(cursor))
          manager->SetHotControl(fHandle);
        else if (manager->HotControl() == fHandle)
          manager->SetHotControl(nullptr);
      }
      return;
    }
    default:
      break;
  }
  CommonHandling(m);
}
