/*
 * Derives a dialog's frame kind from its style, then from that kind its frame metrics, its allowed
 * window commands and the states of six system menu items. DialogMenuStates also takes
 * DialogRules' result.
 */
#include "skin/window/DialogFrameRules.h"

namespace {

bool HasFullCaption(DWORD style) {
  return (style & WS_CAPTION) == WS_CAPTION;
}

}  // namespace

// WS_CAPTION is two bits, so a popup with only one of them counts as captionless and gives 2;
// otherwise a thick frame gives 3, a modal frame 0, and anything else 3.
int DialogFrameKind(DWORD style) {
  if ((style & WS_POPUP) != 0 && !HasFullCaption(style))
    return 2;
  if ((style & WS_THICKFRAME) != 0)
    return 3;
  if ((style & DS_MODALFRAME) != 0)
    return 0;
  return 3;
}

TDialogMetrics DialogMetrics(int frameKind, DWORD currentStyle) {
  TDialogMetrics m;
  // Kind 2 keeps the default-constructed metrics.
  if (frameKind == 2)
    return m;
  const bool sizeable = frameKind == 3;
  m.FrameThickX = GetSystemMetrics(sizeable ? SM_CXSIZEFRAME : SM_CXFIXEDFRAME);
  m.FrameThickY = GetSystemMetrics(sizeable ? SM_CYSIZEFRAME : SM_CYFIXEDFRAME);
  // The caption band follows the current style, while DialogRules reads the saved style.
  m.CaptionBandHeight = HasFullCaption(currentStyle) ? GetSystemMetrics(SM_CYCAPTION) : 0;
  return m;
}

TDialogRules DialogRules(DWORD savedStyle, DWORD savedExStyle, UINT classStyle, int frameKind,
                         bool maximized, bool iconic) {
  TDialogRules r;
  r.HasSysMenu = (savedStyle & WS_SYSMENU) != 0;
  r.HasMaxBox = (savedStyle & WS_MAXIMIZEBOX) != 0;
  r.HasMinBox = (savedStyle & WS_MINIMIZEBOX) != 0;
  r.HasHelp = (savedExStyle & WS_EX_CONTEXTHELP) != 0;
  r.CloseAllowed = r.HasSysMenu && (classStyle & CS_NOCLOSE) == 0;
  // Maximize needs kind 1 or 3: a kind 3 window with a maximize box that is not maximized passes,
  // and a kind 0 one never does.
  r.MaxAllowed = r.HasMaxBox && !maximized && (frameKind == 1 || frameKind == 3);
  r.MinAllowed = r.HasMinBox && !iconic;
  r.RestoreAllowed = r.HasMaxBox && (maximized || iconic);
  return r;
}

std::array<TDialogMenuItemState, 6> DialogMenuStates(const TDialogRules& rules, int frameKind,
                                                     bool maximized, bool iconic) {
  const bool framed = frameKind == 1 || frameKind == 3;
  std::array<TDialogMenuItemState, 6> items;
  items[dmRestore] = {framed && rules.HasSysMenu, rules.RestoreAllowed};
  items[dmMove] = {true, !maximized};
  items[dmSize] = {framed, frameKind != 1 && !iconic};
  items[dmMinimize] = {rules.HasMinBox, rules.MinAllowed};
  items[dmMaximize] = {rules.HasMaxBox, rules.MaxAllowed};
  items[dmClose] = {rules.HasSysMenu, true};
  return items;
}
