// The provider's window procedure: what a skinned form does with each window message, framework
// notification and skin command.
#include <algorithm>

#include "framework/Menus.h"
#include "platform/WindowPaint.h"
#include "skin/paint/SectionPaint.h"
#include "skin/store/SkinCommand.h"
#include "skin/window/FormFadeIn.h"
#include "skin/window/OutlineDrag.h"
#include "skin/window/ScreenSnap.h"
#include "skin/window/ProviderMenus.h"
#include "skin/window/TskSkinProvider.h"

namespace {

// This platform takes the later systems' paths where they differ: Windows' own caption painting
// is suppressed with WM_SETREDRAW pairs. The outline drag of rmBorder and the fade-in when a
// form is shown need no system support here and always run when asked for (see OutlineDrag.h
// and FormFadeIn.h).

constexpr int kTcnSelChange = -551;

// The hit code an outline drag starts from: HTCAPTION or a sizing border, remembered from the
// last hit test while no drag runs.
LRESULT gOutlineHit = 0;

bool OutlineHitCode(LRESULT code) {
  return code == HTCAPTION || (code >= HTLEFT && code <= HTBOTTOMRIGHT);
}

// The header every WM_NOTIFY record starts with.
struct TNotifyHeader {
  HWND hwndFrom;
  std::uintptr_t idFrom;
  UINT code;
};

void RebuildMainMenu(TCustomForm* form) {
  if (TMainMenu* menu = form->Menu(); menu != nullptr && menu->Items().Count() > 0)
    menu->Rebuild();
}

}  // namespace

void TskSkinProvider::SkinWndProc(TMessage& m) {
  if (fForm == nullptr) {
    if (fSavedWndProc)
      fSavedWndProc(m);
    return;
  }
  // Default hands the message unchanged to the window procedure that was in place before this one,
  // so whatever Result it sets stays in m.
  const auto Default = [&] { fSavedWndProc(m); };
  // Skin commands go to HandleSkinCommand before the destroy, create and skinned checks below, so
  // its queries are answered even while the form is not skinned.
  if (m.Msg == SM_SKINCMD) {
    HandleSkinCommand(m);
    return;
  }
  if (m.Msg == WM_DESTROY) {
    // From here to a new window the form gets no skin work: a form being freed goes through
    // its window's end before its components (and this provider) go.
    fWindowGone = true;
    Default();
    return;
  }
  if (m.Msg == WM_CREATE) {
    // A form whose window is made after the skin was announced (the announcement reaches only
    // forms with a window) is skinned here.
    fWindowGone = false;
    // The new window's caption is taken fresh rather than from the title backup of an earlier
    // window.
    fTitleBackup.reset();
    // The default creation runs first, so ActivateSkinning works on a window that has been fully
    // created.
    Default();
    TskSkinManager* manager = fSkinData.GetSkinManager();
    // Skinning starts here only when there is a manager, it is active and its skin data has been
    // loaded.
    if (manager != nullptr && manager->Active() && manager->SkinData().Loaded) {
      ActivateSkinning();
      if (fUseGlobalColor && !fSkinData.CustomColor())
        fForm->SetColor(manager->GlobalColor());
    }
    return;
  }
  // Every message below this gate goes to the skinned handling; a gone window, a form being
  // destroyed or an unskinned form gets only the default.
  if (fWindowGone || (fForm->ComponentState() & csDestroying) || !Skinned()) {
    Default();
    return;
  }
  // hwnd is null while the form has no handle.
  const HWND hwnd = fForm->HandleAllocated() ? fForm->Handle() : nullptr;
  switch (m.Msg) {
    case WM_SIZE:
      // A new size invalidates the composed image and the window region; the next WM_NCPAINT
      // rebuilds the region because fRegionStale is set.
      MarkChanged();
      fRegionStale = true;
      Default();
      if (FormShowing()) {
        const TskGeneralData* section = fSkinData.Section();
        // Children are asked to repaint only when the section has a gradient part (GradientPercent
        // above 0). Each one not being destroyed gets CMD_REPAINT with argument 1.
        if (section != nullptr && section->GradientPercent > 0) {
          for (int i = 0; i < fForm->ControlCount(); ++i) {
            TControl* child = fForm->Controls(i);
            if (!(child->ComponentState() & csDestroying))
              child->Perform(SM_SKINCMD, SkinCommandWParam(CMD_REPAINT, 1), 0);
          }
        }
        // A form without a frame has its non-client area redrawn at once here, rather than waiting
        // for a later paint.
        if (!FramePresent() && hwnd != nullptr)
          RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_UPDATENOW);
      }
      return;
    case WM_ACTIVATE:
      Default();
      if (!FormCreating()) {
        // WM_NCACTIVATE has usually taken the new state (and repainted with it) already; the
        // image is marked again only when it has not.
        const bool active = LOWORD(m.WParam) != WA_INACTIVE;
        if (active != fFormIsActive)
          MarkChanged();
        fFormIsActive = active;
        // The menu row count is reset to -1 here, as in every place where the frame's state or
        // geometry may have changed.
        fMenuRowCount = -1;
        if (hwnd != nullptr)
          SendMessage(hwnd, WM_NCPAINT, 0, 0);
        if (fSystemMenu)
          fSystemMenu->RefreshItems();
        InitProviderMenus(*this, fSystemMenu.get(), Skinned());
      }
      return;
    case WM_SETTEXT:
      if (FormShowing() && !FormCreating()) {
        // Windows' own caption text must not flash over the skinned caption.
        MarkChanged();
        // Redraw is switched off only around the default handling. The WM_NCPAINT that follows
        // then draws the skinned caption with the new text.
        SendMessage(hwnd, WM_SETREDRAW, 0, 0);
        Default();
        SendMessage(hwnd, WM_SETREDRAW, 1, 0);
        SendMessage(hwnd, WM_NCPAINT, 0, 0);
      } else {
        Default();
      }
      return;
    case WM_PAINT:
      WmPaint(m);
      return;
    case WM_ERASEBKGND:
      // Nothing is erased: WmPaint covers the whole client area from the composed image.
      m.Result = 0;
      return;
    case WM_SYSCOLORCHANGE:
    case WM_CHILDACTIVATE:
      Default();
      RebuildMainMenu(fForm);
      return;
    case WM_SETTINGCHANGE:
      MarkChanged();
      fTitleBackup.reset();
      Default();
      return;
    case WM_WINDOWPOSCHANGING:
      WmWindowPosChanging(m);
      return;
    case WM_WINDOWPOSCHANGED:
      WmWindowPosChanged(m);
      return;
    case WM_NOTIFY: {
      Default();
      // LParam points to the notification header; only the -551 code triggers a rescan of the
      // adapter's controls.
      const auto* header = reinterpret_cast<const TNotifyHeader*>(m.LParam);
      if (header != nullptr && static_cast<int>(header->code) == kTcnSelChange && fAdapter)
        fAdapter->ScanAgain();
      return;
    }
    case WM_NCHITTEST:
      WmNcHitTest(m);
      // The hit code is remembered only while no drag runs, so a drag keeps the code it started
      // from.
      if (fResizeMode == rmBorder && !OutlineDrag().Dragging() && OutlineHitCode(m.Result))
        gOutlineHit = m.Result;
      return;
    case WM_NCLBUTTONDOWN:
      // When the outline drag takes the press, the normal non-client handling and the default are
      // both skipped.
      if (StartOutlineDrag(m))
        return;
      WmNcLButtonDown(m);
      return;
    case WM_MOUSEMOVE:
      if (OutlineDrag().Dragging() && OutlineDrag().Form() == hwnd) {
        // WM_MOUSEMOVE coordinates are client-relative, while the outline works in screen
        // coordinates.
        TPoint p{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
        ClientToScreen(hwnd, &p);
        OutlineDrag().MoveTo(p);
      }
      Default();
      return;
    case WM_NCLBUTTONUP:
    case WM_LBUTTONUP:
    case WM_NCLBUTTONDBLCLK:
      // Any release or double-click ends this form's running drag; the message is answered with 0
      // and is not forwarded.
      if (OutlineDrag().Dragging() && OutlineDrag().Form() == hwnd) {
        OutlineDrag().Finish();
        m.Result = 0;
        return;
      }
      if (m.Msg == WM_NCLBUTTONDBLCLK)
        WmNcLButtonDblClk(m);
      else
        WmNcLButtonUp(m);
      return;
    case WM_NCRBUTTONDOWN:
      WmNcRButtonDown(m);
      return;
    case WM_NCRBUTTONUP:
      WmNcRButtonUp(m);
      return;
    case WM_NCPAINT:
      WmNcPaint(m);
      return;
    case WM_NCACTIVATE:
      WmNcActivate(m);
      return;
    case WM_SYSCOMMAND:
      WmSysCommand(m);
      return;
    case WM_ENTERIDLE:
      m.Result = 0;
      return;
    case WM_SIZING:
      Default();
      // The image is marked stale only when the cached bitmap no longer matches the window's size.
      if (TBitmap* cache = fSkinData.CacheBmp();
          cache != nullptr && (cache->Width() != WindowWidth() || cache->Height() != WindowHeight())) {
        MarkChanged();
        fMenuRowCount = -1;
      }
      return;
    case WM_PARENTNOTIFY:
      // Nothing happens while the provider or the form is loading. A child's creation or
      // destruction refreshes the scroll wrapper, and a creation also rescans the adapter.
      if (!(ComponentState() & csLoading) && !(fForm->ComponentState() & csLoading) &&
          (LOWORD(m.WParam) == WM_CREATE || LOWORD(m.WParam) == WM_DESTROY)) {
        Default();
        if (LOWORD(m.WParam) == WM_CREATE && fAdapter)
          fAdapter->ScanAgain();
        RefreshScrollWrapper();
      } else {
        Default();
      }
      return;
    case WM_MOUSELEAVE:
    case WM_NCMOUSELEAVE:
    case CM_MOUSELEAVE:
      // No caption button stays hot once the mouse has left the window.
      MakeButtonHot(kButtonNone);
      Default();
      return;
    case WM_PRINT:
      WmPrint(m);
      return;
    case WM_PRINTCLIENT:
      // Answered with 0 and not forwarded; WmPrint draws the client itself with CopyClientToDC.
      m.Result = 0;
      return;
    case CM_VISIBLECHANGED:
      Default();
      if (!fForm->Visible())
        ReleaseCache();
      return;
    case CM_ENABLEDCHANGED:
      Default();
      MarkChanged();
      SendNcPaint();
      return;
    case CM_COLORCHANGED:
      // A skinned form's colour is the skin's; only a custom colour repaints.
      if (fSkinData.CustomColor()) {
        if (!FormCreating())
          MarkChanged();
        Default();
      }
      return;
    case CM_MENUCHANGED:
      if (!FormCreating() && fForm->Visible())
        fFullRepaint = true;
      Default();
      return;
    case CM_SHOWINGCHANGED:
      ShowingChanged(m);
      return;
    case CM_CONTROLLISTCHANGE: {
      // WParam carries the control and LParam is nonzero when it is being inserted; only windowed
      // controls are handed to the adapter.
      auto* control = reinterpret_cast<TControl*>(m.WParam);
      auto* windowed = dynamic_cast<TWinControl*>(control);
      Default();
      if (windowed != nullptr && m.LParam != 0 && fAdapter)
        fAdapter->AddControl(windowed);
      return;
    }
    case CM_FLOAT:
      Default();
      // After floating, the scroll wrapper is dropped and a refresh is sent to this same form with
      // its own manager as LParam. That makes the refresh count as "ours" in HandleSkinCommand.
      fFormScrollWrapper.reset();
      if (hwnd != nullptr)
        SendMessage(hwnd, SM_SKINCMD, SkinCommandWParam(CMD_SKIN_REFRESH),
                    reinterpret_cast<LPARAM>(fSkinData.GetSkinManager()));
      return;
    default:
      Default();
      return;
  }
}

// --- skin commands ---

void TskSkinProvider::HandleSkinCommand(TMessage& m) {
  // The first switch answers commands that work whether or not the form is skinned. The second
  // handles the rest only when it is skinned.
  const int command = SkinCommandOf(m.WParam);
  const auto Default = [&] { fSavedWndProc(m); };
  TskSkinManager* manager = fSkinData.GetSkinManager();
  // A command counts as ours when its LParam is this provider's own manager. New and remove
  // commands from another manager are only passed on to the children.
  const bool ours = m.LParam == reinterpret_cast<LPARAM>(manager);
  const bool skinned = !fWindowGone && !(fForm->ComponentState() & csDestroying) && Skinned();
  const HWND hwnd = fForm->HandleAllocated() ? fForm->Handle() : nullptr;
  const auto passToChildren = [&] {
    BroadcastToChildren(fForm, {m.Msg, m.WParam, m.LParam, 0});
  };
  switch (command) {
    case CMD_GET_PROVIDER:
      // The pointer is converted to the TskProviderLink base before it is packed, so the receiver
      // gets that base's address.
      m.Result = reinterpret_cast<LRESULT>(static_cast<TskProviderLink*>(this));
      return;
    case CMD_IS_SKINNED:
      m.LParam = 1;
      m.Result = 1;
      return;
    case CMD_GET_APPLICATION:
      m.Result = reinterpret_cast<LRESULT>(Application);
      return;
    case CMD_GET_OFFSET: {
      const TPoint offset = ClientOffset();
      // X goes into the low word and Y into the high word. For example, an offset (8, 31) gives
      // 0x001F0008.
      m.Result = static_cast<LRESULT>(
          MAKELONG(static_cast<WORD>(offset.X), static_cast<WORD>(offset.Y)));
      return;
    }
    case CMD_SKIN_NEW: {
      if (!ours) {
        passToChildren();
        return;
      }
      // wasSkinned is read before activation. The first-time work (global colour, adapter,
      // children) then runs only when skinning newly starts; a skin sent again to a skinned form
      // only repaints the frame.
      const bool wasSkinned = fActivated;
      if (!fActivated)
        ActivateSkinning();
      fSkinData.UpdateIndexes();
      FindButtonMasks();
      // The system menu style is removed only when the form shows at least one border icon.
      if (fForm->BorderIcons() != 0)
        RemoveSysMenuStyle();
      MarkChanged();
      fMenuRowCount = -1;
      fTitleBackup.reset();
      fFullRepaint = true;
      fRegionStale = true;
      if (!wasSkinned) {
        ApplyGlobalColor();
        CreateAdapter();
        passToChildren();
      } else {
        SendNcPaint();
      }
      return;
    }
    case CMD_SKIN_REMOVE: {
      if (!ours) {
        passToChildren();
        return;
      }
      // Teardown order: wrapper, then adapter (told first, then released), then menus back to
      // unskinned, then children. The window itself is restored only if the form is not being
      // destroyed.
      fFormScrollWrapper.reset();
      if (fAdapter) {
        fAdapter->PassCommand(m);
        fAdapter.reset();
      }
      fSkinData.UpdateIndexes();
      fMenuRowCount = -1;
      InitProviderMenus(*this, fSystemMenu.get(), false);
      passToChildren();
      if (!(fForm->ComponentState() & csDestroying)) {
        RestoreSysMenuStyle();
        // Passing a null region gives the window back its full rectangle and redraws it.
        if (FramePresent() && hwnd != nullptr)
          SetWindowRgn(hwnd, nullptr, TRUE);
        fRegionRects.clear();
        // The colour goes back to clBtnFace only when the global colour was applied and no custom
        // colour is set; otherwise the form is just invalidated.
        if (fUseGlobalColor && !fSkinData.CustomColor())
          fForm->SetColor(clBtnFace);
        else
          fForm->Invalidate();
      }
      fActivated = false;
      fPaintedOnce = false;
      // The cache bitmap is kept but shrunk to 0×0.
      if (TBitmap* cache = fSkinData.CacheBmp())
        cache->SetSize(0, 0);
      return;
    }
    default:
      break;
  }
  if (!skinned) {
    Default();
    return;
  }
  switch (command) {
    case CMD_SKIN_REFRESH:
      // A refresh from another manager is ignored and is not passed to the children.
      if (!ours)
        return;
      CreateAdapter();
      RefreshScrollWrapper();
      InitProviderMenus(*this, fSystemMenu.get(), true);
      MarkChanged();
      fMenuRowCount = -1;
      fTitleBackup.reset();
      if (FramePresent())
        fRegionStale = true;
      if (hwnd != nullptr && fForm->Visible()) {
        SendMessage(hwnd, WM_NCPAINT, 0, 0);
        SendMessage(hwnd, WM_PAINT, 0, 0);
      }
      ApplyGlobalColor();
      fSkinData.Updating = false;
      // The adapter gets the refresh last, after the form has been repainted and Updating has been
      // cleared.
      if (fAdapter)
        fAdapter->PassCommand(m);
      return;
    case CMD_GET_CACHE:
      // While the provider is loading, SharedBgRef is left as it was.
      if (ComponentState() & csLoading)
        return;
      // The children read the cache at once: it must hold the current image.
      if (fSkinData.BGChanged && !FormCreating())
        ComposeWindowImage();
      {
        const TPoint offset = ClientOffset();
        TBitmap* cache = fSkinData.CacheBmp();
        // SharedBgRef carries the cache, the client area's offset inside the window image, and
        // whether the cache holds any pixels.
        SharedBgRef = {cache, offset.X, offset.Y, cache != nullptr && !cache->Empty()};
      }
      return;
    case CMD_SET_UPDATING:
      // Argument 1 sets the flag; any other value clears it.
      fSkinData.Updating = SkinCommandArgument(m.WParam) == 1;
      if (fSkinData.Updating)
        MarkChanged();
      return;
    case CMD_SET_PAINTING:
      fSkinData.Painting = SkinCommandArgument(m.WParam) == 1;
      if (fSkinData.BGChanged)
        ComposeWindowImage();
      return;
    case CMD_CACHE_INVALID:
      m.LParam = fSkinData.IsUpdating() ? 1 : 0;
      m.Result = m.LParam;
      return;
    case CMD_SET_MANAGER:
      fSkinData.LinkedManager = reinterpret_cast<TskSkinManager*>(m.LParam);
      return;
    case CMD_GET_PAINTS_BG: {
      const TskGeneralData* section = fSkinData.Section();
      // The form paints its own background when the gradient and image percentages add up to more
      // than 0. The bool result becomes 0 or 1.
      m.Result = section != nullptr && section->GradientPercent + section->ImagePercent > 0;
      m.LParam = m.Result;
      return;
    }
    case CMD_GET_BG_COLOR: {
      const TskGeneralData* section = fSkinData.Section();
      // The section's HotColor is reported unless a custom colour is set or there is no section;
      // then the form's colour is given as RGB.
      m.Result = static_cast<LRESULT>(section != nullptr && !fSkinData.CustomColor()
                                          ? section->HotColor
                                          : ColorToRGB(fForm->Color()));
      m.LParam = m.Result;
      return;
    }
    case CMD_CONTROL_CHANGED:
      if (m.LParam != 0 && !(fForm->ComponentState() & csLoading) && fAdapter)
        fAdapter->ScanAgain();
      return;
    case CMD_BEFORE_SCROLL:
      // It pairs with CMD_AFTER_SCROLL, which switches redraw back on and repaints the frame, the
      // client and all children at once.
      if (hwnd != nullptr)
        SendMessage(hwnd, WM_SETREDRAW, 0, 0);
      return;
    case CMD_AFTER_SCROLL:
      if (hwnd != nullptr) {
        SendMessage(hwnd, WM_SETREDRAW, 1, 0);
        RedrawWindow(hwnd, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_NOERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
      }
      return;
    default:
      // Other commands have no meaning for a form and get no default processing.
      return;
  }
}

// --- frame painting ---

void TskSkinProvider::WmNcPaint(TMessage& m) {
  // Result 0 with no default: Windows never draws the frame itself. While the form is fading in,
  // not showing, loading or being created, nothing is drawn at all.
  m.Result = 0;
  if (fShowAnimating || !FormShowing() || (ComponentState() & csLoading) || FormCreating())
    return;
  const HWND hwnd = fForm->Handle();
  if (!fMenuRebuilt) {
    // Set first: the rebuild redraws the menu bar, which paints the frame again.
    fMenuRebuilt = true;
    RebuildMainMenu(fForm);
  }
  const bool thick = GetWindowLong(hwnd, GWL_STYLE) & WS_THICKFRAME;
  // The region is rebuilt only when stale, outside a region change already running, and for a form
  // with a frame, a thick border or a minimized state. The flag is cleared before SetFormRegion
  // runs.
  if (fRegionStale && !fSettingRegion && (FramePresent() || thick || Iconic())) {
    CollectCornerRects();
    fRegionStale = false;
    SetFormRegion(false);
  }
  fSkinData.Updating = false;
  // The window DC covers the frame as well as the client. SaveDC/RestoreDC keep PaintFrameTo's
  // changes to the DC from outliving this paint.
  HDC dc = GetWindowDC(hwnd);
  if (dc == nullptr)
    return;
  const int level = SaveDC(dc);
  PaintFrameTo(dc);
  RestoreDC(dc, level);
  ReleaseDC(hwnd, dc);
}

void TskSkinProvider::WmNcActivate(TMessage& m) {
  const auto Default = [&] { fSavedWndProc(m); };
  // A form that is not showing has its background-changed flag cleared and gets only the default.
  if (!FormShowing()) {
    fSkinData.BGChanged = false;
    Default();
    return;
  }
  const HWND hwnd = fForm->Handle();
  const bool active = LOWORD(m.WParam) != 0;
  if (active != fFormIsActive)
    MarkChanged();
  // Windows' own active or inactive caption is drawn with redraw off, so only the RedrawWindow
  // below shows.
  SendMessage(hwnd, WM_SETREDRAW, 0, 0);
  Default();
  SendMessage(hwnd, WM_SETREDRAW, 1, 0);
  // MarkChanged above compared against the old state. The new state is stored here only for a
  // framed form that is not being created; otherwise WM_ACTIVATE stores it.
  if (!FormCreating() && FramePresent() && active != fFormIsActive) {
    // Taken before the repaint below, so that it composes the new state once.
    fFormIsActive = active;
    fMenuRowCount = -1;
  }
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  if (!fMenuRebuilt) {
    // Set first: the rebuild redraws the menu bar, which paints the frame again.
    fMenuRebuilt = true;
    RebuildMainMenu(fForm);
  }
  // The adapter is created on the first activation that finds none.
  if (!fAdapter)
    CreateAdapter();
  NotifyChildrenPainted(fForm);
}

void TskSkinProvider::WmPaint(TMessage& m) {
  // An unshown or still-creating form is passed to the default only when it is alpha-blended;
  // otherwise nothing is painted.
  if (!FormShowing() || FormCreating()) {
    if (fForm->AlphaBlend())
      fSavedWndProc(m);
    return;
  }
  const HWND hwnd = fForm->Handle();
  PAINTSTRUCT ps;
  // A nonzero WParam is a DC supplied by the sender; BeginPaint and EndPaint are used only when
  // none is given.
  HDC dc = m.WParam != 0 ? reinterpret_cast<HDC>(m.WParam) : BeginPaint(hwnd, &ps);
  CopyClientToDC(dc, true);
  if (m.WParam == 0)
    EndPaint(hwnd, &ps);
  m.Result = 0;
}

void TskSkinProvider::WmPrint(TMessage& m) {
  m.Result = 0;
  // Answered with 0 and not forwarded. Nothing is printed for a hidden, loading, creating or dying
  // form, one without a handle, or a null DC.
  if (!fForm->Visible() || (ComponentState() & csLoading) || FormCreating() ||
      (fForm->ComponentState() & csDestroying) || !fForm->HandleAllocated())
    return;
  HDC dc = reinterpret_cast<HDC>(m.WParam);
  if (dc == nullptr)
    return;
  if (!fMenuRebuilt) {
    // Set first: the rebuild redraws the menu bar, which paints the frame again.
    fMenuRebuilt = true;
    RebuildMainMenu(fForm);
  }
  fSkinData.Updating = false;
  int level = SaveDC(dc);
  PaintFrameTo(dc);
  RestoreDC(dc, level);
  // The frame is drawn at the DC's origin, and the client is drawn shifted by the client offset
  // and clipped to the client size.
  const TPoint offset = ClientOffset();
  const TRect client{0, 0, fForm->ClientWidth(), fForm->ClientHeight()};
  level = SaveDC(dc);
  OffsetViewportOrgEx(dc, offset.X, offset.Y, nullptr);
  IntersectClipRect(dc, 0, 0, client.Right, client.Bottom);
  CopyClientToDC(dc, false);
  RestoreDC(dc, level);
  // The child windows over the client, bottom of the z-order first, each as it shows itself.
  if (m.LParam & PRF_CHILDREN) {
    // GW_CHILD starts at the top of the z-order, so the list is walked backwards.
    std::vector<HWND> children;
    for (HWND child = GetWindow(fForm->Handle(), GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT))
      children.push_back(child);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      if (!IsWindowVisible(*it))
        continue;
      TRect r;
      GetWindowRect(*it, &r);
      TPoint origin{r.Left, r.Top};
      ScreenToClient(fForm->Handle(), &origin);
      level = SaveDC(dc);
      // Each child is placed at the client offset plus its client position. For example, offset
      // (8, 31) and a child at (10, 20) give (18, 51).
      OffsetViewportOrgEx(dc, offset.X + origin.X, offset.Y + origin.Y, nullptr);
      IntersectClipRect(dc, 0, 0, r.Width(), r.Height());
      SendMessage(*it, WM_PRINT, m.WParam,
                  (m.LParam | PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND) & ~PRF_CHECKVISIBLE);
      RestoreDC(dc, level);
    }
  }
}

// --- moving, sizing, system commands ---

void TskSkinProvider::WmWindowPosChanging(TMessage& m) {
  // While the region is being set, the message is returned without being forwarded at all.
  if (fSettingRegion)
    return;
  auto* pos = reinterpret_cast<WINDOWPOS*>(m.LParam);
  // Snapping applies only with fScreenSnap on, a form that is not maximized, a real move, and a
  // target other than (0, 0).
  if (fScreenSnap && pos != nullptr && !Maximized() && !(pos->flags & SWP_NOMOVE) &&
      !(pos->x == 0 && pos->y == 0)) {
    TRect work;
    // SnapToWorkArea gets the work area and the top-left of the nearest monitor; that corner stays
    // (0, 0) if the monitor lookup fails.
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    TPoint monitor{0, 0};
    MONITORINFO info;
    info.cbSize = sizeof(info);
    if (GetMonitorInfo(MonitorFromWindow(fForm->Handle(), MONITOR_DEFAULTTONEAREST), &info))
      monitor = {info.rcMonitor.Left, info.rcMonitor.Top};
    const TPoint snapped =
        SnapToWorkArea({pos->x, pos->y}, {fForm->Width(), fForm->Height()}, work, monitor,
                       fSnapBuffer);
    pos->x = snapped.X;
    pos->y = snapped.Y;
  }
  fSavedWndProc(m);
}

void TskSkinProvider::WmWindowPosChanged(TMessage& m) {
  fSavedWndProc(m);
  // After the default, a size that no longer matches the cache marks the region and image stale
  // and repaints the frame.
  if (FormShowing() && !fSettingRegion && !SkinChanging) {
    TBitmap* cache = fSkinData.CacheBmp();
    if (cache != nullptr && !FormCreating() &&
        (cache->Width() != WindowWidth() || cache->Height() != WindowHeight())) {
      fRegionStale = true;
      MarkChanged();
      fMenuRowCount = -1;
      SendMessage(fForm->Handle(), WM_NCPAINT, 0, 0);
    }
  }
  // A fade window still running for this form is told to refresh.
  if (HWND fade = RunningFadeWindow())
    SendSkinCommand(fade, CMD_SKIN_REFRESH, 0);
}

void TskSkinProvider::WmSysCommand(TMessage& m) {
  // The low four bits of a system command are masked off before it is compared with SC_ codes;
  // SC_DRAGMOVE, SC_MAXIMIZE and SC_RESTORE below are tested on the raw WParam.
  const WPARAM command = m.WParam & 0xFFF0;
  if (m.WParam == SC_DRAGMOVE && fForm->HandleAllocated())
    RedrawWindow(fForm->Handle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
  fSavedWndProc(m);
  // MDI child and MDI parent forms get only the default handling.
  if (fForm->FormStyle() == fsMDIChild || fForm->FormStyle() == fsMDIForm)
    return;
  if (command == SC_MINIMIZE) {
    // A minimized window shows only its caption: the whole image is not kept.
    ReleaseCache();
  } else if (m.WParam == SC_MAXIMIZE || m.WParam == SC_RESTORE) {
    if (ShowsMax()) {
      // HotButton is set to the maximize button and then cleared through MakeButtonHot, so that
      // button is drawn back in its normal state.
      HotButton = kButtonMax;
      MakeButtonHot(kButtonNone);
    }
    if (fForm->BorderStyle() == bsNone && m.WParam == SC_RESTORE) {
      MarkChanged();
      if (fForm->HandleAllocated())
        SetWindowRgn(fForm->Handle(), nullptr, TRUE);
    }
  } else if (command == SC_KEYMENU && LOWORD(static_cast<std::uintptr_t>(m.LParam)) == ' ') {
    // Alt+Space: the window menu below the caption icon.
    if ((fForm->BorderIcons() & biSystemMenu) && fForm->BorderStyle() != bsNone) {
      const TPoint p = SystemMenuPoint();
      PopupSystemMenu(p.X, p.Y);
    }
  }
  if (fSystemMenu && (command == SC_MINIMIZE || command == SC_MAXIMIZE || command == SC_RESTORE))
    fSystemMenu->RefreshItems();
}

// --- outline drag (rmBorder) ---

bool TskSkinProvider::StartOutlineDrag(TMessage& m) {
  // WParam of WM_NCLBUTTONDOWN holds the hit code.
  const auto hit = static_cast<LRESULT>(static_cast<std::intptr_t>(m.WParam));
  // No drag starts outside rmBorder, during another drag, off the caption and borders, when
  // minimized, from the caption of a maximized form, or without a handle.
  if (fResizeMode != rmBorder || OutlineDrag().Dragging() || !OutlineHitCode(hit) || Iconic() ||
      (Maximized() && hit == HTCAPTION) || !fForm->HandleAllocated())
    return false;
  MakeButtonHot(kButtonNone);
  // The system's own move and size loop is not entered: the outline is the whole feedback.
  const TSizeConstraints& c = fForm->Constraints();
  // Arguments: the window, whether it is a move (caption) or a size, the hit code, the screen
  // point of the press, and the form's minimum size.
  OutlineDrag().Start(fForm->Handle(), hit == HTCAPTION, static_cast<int>(hit),
                      {GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)},
                      {c.MinWidth(), c.MinHeight()});
  m.Result = 0;
  return true;
}

// --- showing ---

void TskSkinProvider::ShowingChanged(TMessage& m) {
  const auto Default = [&] { fSavedWndProc(m); };
  TskSkinManager* manager = fSkinData.GetSkinManager();
  const bool dialog = fForm->BorderStyle() == bsDialog;
  // Dialog-style forms use the DialogShow effect; all others use FormShow.
  const TvkFormAnimation* animation =
      manager == nullptr ? nullptr
                         : (dialog ? &manager->AnimEffects().DialogShow
                                   : &manager->AnimEffects().FormShow);
  // A fade of 0 ms would only draw the finished image once more: the form just shows.
  const bool animate = animation != nullptr && fForm->Parent() == nullptr &&
                       fForm->FormStyle() != fsMDIChild && animation->Active &&
                       animation->Time > 0;
  // Without a changed background, a showing form and an active effect longer than 0 ms, the form
  // is shown plainly.
  if (!fSkinData.BGChanged || !fForm->Showing() || !animate) {
    Default();
    RefreshScrollWrapper();
    return;
  }
  if (fAdapter)
    fAdapter->ScanAgain();
  fSkinData.Updating = true;
  // fShowAnimating makes WmNcPaint skip drawing until the fade takes over.
  fShowAnimating = true;
  std::vector<HWND> hidden;
  // The fade starts from what lay under the form before it showed: without a compositor that is
  // read from the screen now; with one the form stays see-through (layered, opacity 0) until
  // the fade's output window has reached the full image.
  const bool composited = LookupUpdateLayeredWindow() != nullptr;
  TBitmap underneath;
  bool madeSeeThrough = false;
  if (fShowAnimating && fForm->HandleAllocated()) {
    const HWND hwnd = fForm->Handle();
    if (composited) {
      const LONG ex = GetWindowLong(hwnd, GWL_EXSTYLE);
      // A form that is already layered is left as it is, and madeSeeThrough stays false so its
      // style is not removed later.
      if (!(ex & WS_EX_LAYERED)) {
        SetWindowLong(hwnd, GWL_EXSTYLE, ex | WS_EX_LAYERED);
        SetLayeredWindowAttributes(hwnd, 0, 0, LWA_ALPHA);
        madeSeeThrough = true;
      }
    } else {
      TRect r;
      GetWindowRect(hwnd, &r);
      // The screen area under the window is copied into a 24-bit bitmap of the same size.
      if (!r.IsEmpty()) {
        underneath.SetPixelFormat(pf24bit);
        underneath.SetSize(r.Width(), r.Height());
        HDC screen = GetDC(nullptr);
        BitBlt(underneath.Canvas().Handle(), 0, 0, r.Width(), r.Height(), screen, r.Left, r.Top,
               SRCCOPY);
        ReleaseDC(nullptr, screen);
      }
    }
    // Visible children stop redrawing during the default show, and redraw is turned back on right
    // after it.
    for (HWND child = GetWindow(hwnd, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
      if (IsWindowVisible(child)) {
        SendMessage(child, WM_SETREDRAW, 0, 0);
        hidden.push_back(child);
      }
    }
  }
  Default();
  for (HWND child : hidden)
    SendMessage(child, WM_SETREDRAW, 1, 0);
  RefreshScrollWrapper();
  if (fShowAnimating) {
    fShowAnimating = false;
    TFadeInOptions options;
    if (!underneath.Empty())
      options.Underneath = &underneath;
    const HWND hwnd = fForm->Handle();
    if (madeSeeThrough) {
      // Once the fade's output window has reached the full image, this removes the layered style
      // the form was given above.
      options.BeforeRemove = [hwnd] {
        SetWindowLong(hwnd, GWL_EXSTYLE, GetWindowLong(hwnd, GWL_EXSTYLE) & ~WS_EX_LAYERED);
      };
    }
    RunFormFadeIn(*fForm, this, animation->Time, {}, options);
    // The region is set once the fade has run, and fSettingRegion is cleared after the final full
    // redraw.
    SetFormRegion(false);
    RedrawWindow(hwnd, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_NOERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    fSettingRegion = false;
  }
}
