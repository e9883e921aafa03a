/*
 * Skins the frame and scroll bars of edit-like windows and leaves the client area to the control.
 * PaintFrame does the core work: when the background is flagged as changed, it applies the section
 * colours once through ColorStep and recomposes the cached image, then copies the edge strips and
 * paints the bars. WM_NCPAINT, WM_PRINT and WM_SIZE all lead to it. While fSkinData->Updating is
 * set, painting waits until CMD_PARENT_PAINTED clears it and forces a full redraw. InitHook saves
 * the control's colours, and ReleaseHook restores them and makes the system recalculate the frame.
 */
#include "skin/window/TvkEditWnd.h"

#include "platform/DcSavers.h"
#include "platform/Gdi.h"
#include "platform/WindowPaint.h"
#include "skin/paint/FrameMarks.h"
#include "skin/paint/TskCommonData.h"
#include "skin/store/SkinCommand.h"
#include "skin/store/TskSkinManager.h"

namespace {

// List box messages that move the list (and so its bar); list boxes are edit-like windows.
constexpr UINT LB_ADDSTRING = 0x0180;
constexpr UINT LB_INSERTSTRING = 0x0181;
constexpr UINT LB_SETCURSEL = 0x0186;
constexpr UINT LB_SETTOPINDEX = 0x0197;

bool Destroying(const TControl* control) {
  // Colours are not restored on a control that is being torn down.
  return control != nullptr && (control->ComponentState() & csDestroying) != 0;
}

}  // namespace

TvkEditWnd::TvkEditWnd(HWND window, const std::string& section, TskSkinManager* manager,
                       TskCommonData* skinData)
    : TvkBaseWnd(window, section, manager, skinData) {}

void TvkEditWnd::InitHook() {
  // Colours are saved only when there is an owning control; a bare window leaves fSavedColors
  // false, so ReleaseHook restores nothing.
  if (TControl* control = fSkinData->OwnerControl()) {
    fSavedColor = control->Color();
    fSavedFontColor = control->Font().Color();
    fSavedColors = true;
  }
}

void TvkEditWnd::ReleaseHook() {
  TvkBaseWnd::ReleaseHook();
  TControl* control = fSkinData->OwnerControl();
  if (fSavedColors && control != nullptr && !Destroying(control)) {
    control->SetColor(fSavedColor);
    control->Font().SetColor(fSavedFontColor);
  }
  // Clearing the flag makes the next painting apply the section colours again.
  fColorStepDone = false;
  // A frame change without a move or resize makes the system recalculate and redraw the non-client
  // area.
  if (IsWindow(fHandle))
    SetWindowPos(fHandle, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
}

void TvkEditWnd::ColorStep() {
  fColorStepDone = true;
  const TskGeneralData* section = SkinActive() ? fSkinData->Section() : nullptr;
  if (TControl* control = fSkinData->OwnerControl()) {
    if (section != nullptr) {
      // CustomColor and CustomFont keep the control's own choices. A translucent section gives the
      // parent's colour; otherwise the section colour is set only when it differs.
      if (!fSkinData->CustomColor()) {
        if (section->Transparency != 0)
          control->SetColor(ParentColor());
        else if (control->Color() != section->Color)
          control->SetColor(section->Color);
      }
      if (!fSkinData->CustomFont() && control->Font().Color() != section->HotFontColor[0])
        control->Font().SetColor(section->HotFontColor[0]);
    }
  } else {
    // Without an owning control, the colour is only kept in fOwnColor.
    fOwnColor = (fDialogMode || section == nullptr) ? clWindow : section->Color;
  }
  fSkinData->BGChanged = true;
}

void TvkEditWnd::PaintFrame(HDC dc) {
  // The cache is recomposed only when flagged; otherwise the existing image supplies the strips.
  if (fSkinData->BGChanged) {
    if (!fColorStepDone)
      ColorStep();
    ComposeBackground(fDialogMode);
    if (!fDialogMode)
      PatchCorners(0);
  }
  const int edge = EdgeWidth();
  // Copies bands one edge wide from the cache to the window context; nothing is copied when the
  // edge is 0 or the cache is empty.
  if (edge > 0 && !fCache.Empty())
    CopyBorderStrips(dc, edge, fCache.Canvas().Handle(), fCache.Height(), fCache.Width());
  HorzBar().Refresh();
  VertBar().Refresh();
  PaintBars(dc);
}

void TvkEditWnd::Print(TMessage& m) {
  HDC dc = reinterpret_cast<HDC>(m.WParam);
  // Printing ignores Updating: it clears the flag and forces a recompose so the printed frame is
  // complete.
  fSkinData->Updating = false;
  fSkinData->BGChanged = true;
  PaintFrame(dc);
  // The client area, drawn by the control itself into the same context inside the frame.
  TDCStateSaver saver(dc);
  const int edge = EdgeWidth();
  TRect client;
  GetClientRect(fHandle, &client);
  const int left = edge + (LeftScrollBar() ? ShownThickness(1) : 0);
  OffsetViewportOrgEx(dc, left, edge, nullptr);
  IntersectClipRect(dc, 0, 0, client.Width(), client.Height());
  // Erase, paint and WM_PRINTCLIENT are all sent with the same context, so the control draws its
  // client area through whichever of them it handles.
  SendMessage(fHandle, WM_ERASEBKGND, m.WParam, 0);
  SendMessage(fHandle, WM_PAINT, m.WParam, 0);
  SendMessage(fHandle, WM_PRINTCLIENT, m.WParam, PRF_CLIENT | PRF_OWNED);
  m.Result = 0;
}

bool TvkEditWnd::SkinCommand(TMessage& m) {
  const int command = SkinCommandOf(m.WParam);
  switch (command) {
    case CMD_SKIN_REFRESH: {
      const bool answered = TvkBaseWnd::SkinCommand(m);
      // The base handles the refresh first; the colours are applied again only when the command
      // concerns this wrapper's manager.
      if (SkinCommandConcerns(command, m.LParam, Manager()))
        ColorStep();
      return answered;
    }
    case CMD_PARENT_PAINTED:
      // Only the CMD_PARENT_PAINTED that ends an update triggers the full redraw of frame, client
      // and children.
      if (fSkinData->Updating) {
        fSkinData->Updating = false;
        RedrawWindow(fHandle, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
      }
      return true;
    case CMD_REBUILD_IMAGE:
      fSkinData->BGChanged = true;
      ComposeBackground(fDialogMode);
      if (!fDialogMode)
        PatchCorners(0);
      return true;
    case CMD_GET_DISABLED_KIND:
      // SkinIndex + 1 is returned both as the result and in LParam.
      m.Result = fSkinData->SkinIndex + 1;
      m.LParam = m.Result;
      return true;
    default:
      return TvkBaseWnd::SkinCommand(m);
  }
}

void TvkEditWnd::WndProc(TMessage& m) {
  if (Destroyed()) {
    CallDefault(m);
    return;
  }
  const bool active = SkinActive();
  const bool visible = IsWindowVisible(fHandle) != 0;
  if (active) {
    switch (m.Msg) {
      case WM_NCPAINT:
        // The frame is drawn through the window context. Exceptions are swallowed so the context
        // is always released, and the result is 0 without the default, so the system frame is not
        // drawn.
        if (visible && !fSkinData->Updating) {
          HDC dc = GetWindowDC(fHandle);
          if (dc != nullptr) {
            try {
              PaintFrame(dc);
            } catch (...) {
              // A frame that cannot be painted leaves the old one; the control keeps working.
            }
            ReleaseDC(fHandle, dc);
          }
        }
        m.Result = 0;
        return;
      case WM_PRINT:
        // WM_PRINT with a zero WParam has no context and falls through to common handling.
        if (m.WParam != 0) {
          Print(m);
          return;
        }
        break;
      case WM_PAINT:
        if (visible) {
          // While updating, BeginPaint and EndPaint validate the region so WM_PAINT does not
          // repeat, and nothing is drawn.
          if (fSkinData->Updating) {
            PAINTSTRUCT ps;
            BeginPaint(fHandle, &ps);
            EndPaint(fHandle, &ps);
            m.Result = 0;
            return;
          }
          if (!fColorStepDone)
            ColorStep();
          PaintBarsNow();
        }
        break;
      case WM_ERASEBKGND:
        if (visible) {
          if (fSkinData->Updating) {
            m.Result = 0;
            return;
          }
          if (!fColorStepDone)
            ColorStep();
        }
        break;
      default:
        break;
    }
    // Scroll messages that the scroll base handles end processing here.
    if (HandleScrollMessage(m))
      return;
  }
  CommonHandling(m);
  // The common handler may have destroyed the window, so it is checked before the follow-up steps.
  if (!active || Destroyed() || !IsWindow(fHandle))
    return;
  switch (m.Msg) {
    case WM_SIZE:
      // A resize moves the frame, so the whole non-client area (WParam 1) is painted again.
      SendMessage(fHandle, WM_NCPAINT, 1, 0);
      break;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_LBUTTONDOWN:
    case CN_KEYDOWN:
    case CN_KEYUP:
    case EM_REPLACESEL:
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
    case LB_SETCURSEL:
    case LB_SETTOPINDEX:
      // Key input, clicks, text replacement and list changes can move the scroll position, so the
      // bars are refreshed after the control has handled them.
      RefreshBars();
      break;
    default:
      break;
  }
}
