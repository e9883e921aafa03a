/*
 * Draws skinned scroll bars over a window's non-client area and runs their mouse handling itself.
 * TvkScrollBar mirrors the system scroll info of one direction (0 horizontal, 1 vertical) and
 * gives its thickness and arrow length; TvkScrollWnd derives bar, size-box and client rectangles
 * from the frame the window would have without bars, answers WM_NCCALCSIZE and WM_NCHITTEST with
 * them, and paints each part from sections ResolveSkin looks up on first paint. Presses, thumb
 * drags and hover live in the shared ScrollState with mouse capture and three timers; every scroll
 * goes through DoScroll between CMD_BEFORE_SCROLL and CMD_AFTER_SCROLL, then the bars are re-read
 * and repainted.
 */
#include "skin/window/TvkScrollWnd.h"

#include <algorithm>

#include "platform/Gdi.h"
#include "platform/NonClient.h"
#include "platform/WindowPaint.h"
#include "skin/paint/SectionPaint.h"
#include "skin/paint/TskCommonData.h"
#include "skin/store/SkinCommand.h"
#include "skin/store/TskSkinManager.h"

using namespace scrollgeometry;

namespace {

// Direction index to the bar constant GetScrollInfo and SetScrollPos take.
constexpr int kDirectionBar[2] = {SB_HORZ, SB_VERT};

// Scroll code for a pressed part; PressBar and Repeat leave before calling this for the thumb.
WORD CodeOf(TPart part) {
  switch (part) {
    case spLineUp:
      return SB_LINEUP;
    case spLineDown:
      return SB_LINEDOWN;
    case spPageUp:
      return SB_PAGEUP;
    case spPageDown:
      return SB_PAGEDOWN;
    default:
      return SB_ENDSCROLL;
  }
}

// The coordinate along the bar: Y for vertical, X for horizontal.
int AlongOf(TPoint p, bool vertical) {
  return vertical ? p.Y : p.X;
}

}  // namespace

// --- TvkScrollBar ---

TvkScrollBar::TvkScrollBar(TvkScrollWnd& owner, int direction)
    : Direction(direction), Owner(owner) {
  Info.cbSize = sizeof(SCROLLINFO);
  Info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
}

// A negative CustomThickness means no override, so the system metric decides.
int TvkScrollBar::Thickness() const {
  if (CustomThickness >= 0)
    return CustomThickness;
  return GetSystemMetrics(Vertical() ? SM_CXVSCROLL : SM_CYHSCROLL);
}

// Arrow length: the custom value if non-negative, else the size along the bar of one state of the
// skin's top or left arrow border mask, at least kMinButtonLength, else the system metric. A
// vertical bar whose SCROLLBTNTOP mask state is 15 by 19 gets 19, or kMinButtonLength if that is
// larger.
int TvkScrollBar::ButtonLength() const {
  if (CustomButtonLength >= 0)
    return CustomButtonLength;
  TskSkinManager* manager = Owner.Manager();
  if (manager != nullptr && manager->Active() && manager->SkinData().Loaded) {
    const std::string name = Vertical() ? "SCROLLBTNTOP" : "SCROLLBTNLEFT";
    const int section = manager->FindSection(name);
    const int mask = section >= 0 ? manager->FindMask(section, name, "BORDERSMASK") : -1;
    if (manager->Tables().IsValidMask(mask)) {
      const TSize image = manager->Tables().MaskStateSize(mask);
      return std::max(kMinButtonLength, Vertical() ? image.cy : image.cx);
    }
  }
  return GetSystemMetrics(Vertical() ? SM_CYVSCROLL : SM_CXHSCROLL);
}

void TvkScrollBar::Refresh() {
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  // When the call fails, Info keeps its previous range and positions.
  if (GetScrollInfo(Owner.Handle(), kDirectionBar[Direction], &si)) {
    Info.nMin = si.nMin;
    Info.nMax = si.nMax;
    Info.nPage = si.nPage;
    Info.nPos = si.nPos;
    Info.nTrackPos = si.nTrackPos;
  }
}

// --- TvkScrollWnd ---

TvkScrollWnd::TvkScrollWnd(HWND window, const std::string& section, TskSkinManager* manager,
                           TskCommonData* skinData)
    : TvkMainWnd(window, section, manager, skinData) {
  // The bar image is kept at 24 bits per pixel.
  fBarBmp.SetPixelFormat(pf24bit);
}

TvkScrollWnd::~TvkScrollWnd() {
  // Clearing the shared hover and press pointers keeps ScrollState from pointing at a destroyed
  // wrapper.
  Release();
  if (ScrollState.hoverWnd == this)
    ScrollState.hoverWnd = nullptr;
  if (ScrollState.pressedWnd == this)
    ScrollState.pressedWnd = nullptr;
}

// Both bars are read before their shown flags are taken from the style.
void TvkScrollWnd::PrepareBars() {
  fHorz.Refresh();
  fVert.Refresh();
  StyleChanged();
}

// Flags are replaced as a whole, so only kBarShown can be set here, and only from the WS_HSCROLL
// and WS_VSCROLL bits.
void TvkScrollWnd::StyleChanged() {
  const auto style = static_cast<DWORD>(GetWindowLong(fHandle, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(GetWindowLong(fHandle, GWL_EXSTYLE));
  fHorz.Flags = (style & WS_HSCROLL) ? kBarShown : 0;
  fVert.Flags = (style & WS_VSCROLL) ? kBarShown : 0;
  fLeftScrollBar = (exStyle & WS_EX_LEFTSCROLLBAR) != 0;
}

void TvkScrollWnd::FrameChanged(bool repaint) {
  // SWP_FRAMECHANGED makes the window recompute its frame through WM_NCCALCSIZE; without repaint
  // only the frame is redrawn, wParam 1 meaning the whole frame.
  if (repaint)
    SetWindowPos(fHandle, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  else
    SendMessage(fHandle, WM_NCPAINT, 1, 0);
}

// Stops all three timers and gives up any press, capture and hover this window holds, so no timer
// or shared pointer outlives the hook.
void TvkScrollWnd::ReleaseHook() {
  KillTimer(fHandle, kHoverTimer);
  KillTimer(fHandle, kFirstRepeatTimer);
  KillTimer(fHandle, kRepeatTimer);
  if (ScrollState.pressedWnd == this) {
    ScrollState.pressedWnd = nullptr;
    ScrollState.pressedPart = spNone;
    if (GetCapture() == fHandle)
      ReleaseCapture();
  }
  if (ScrollState.hoverWnd == this)
    ScrollState.hoverWnd = nullptr;
}

// The area inside borders and edges in window coordinates (origin at the window's top-left
// corner), computed with the bar styles removed so the bars can be placed inside it.
TRect TvkScrollWnd::EdgeRect() const {
  TRect r;
  GetWindowRect(fHandle, &r);
  const auto style = static_cast<DWORD>(GetWindowLong(fHandle, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(GetWindowLong(fHandle, GWL_EXSTYLE));
  // The frame as the window would have it without bars: its borders and edges.
  const TFrameLayout l =
      ComputeFrameLayout(style & ~(WS_HSCROLL | WS_VSCROLL), exStyle, r.Width(), r.Height());
  return l.client;
}

int TvkScrollWnd::ShownThickness(int direction) const {
  const TvkScrollBar& bar = direction == 0 ? fHorz : fVert;
  return bar.Shown() ? bar.Thickness() : 0;
}

// With an edge rectangle of {2, 2, 102, 82} and both bars 17 thick on the right, this gives {85,
// 2, 102, 65}: full height less the horizontal bar.
TRect TvkScrollWnd::VertBarRect() const {
  if (!fVert.Shown())
    return {};
  const TRect in = EdgeRect();
  const int t = fVert.Thickness();
  const int bottom = in.Bottom - ShownThickness(0);
  return fLeftScrollBar ? TRect{in.Left, in.Top, in.Left + t, bottom}
                        : TRect{in.Right - t, in.Top, in.Right, bottom};
}

// Same example: {2, 65, 85, 82}, shortened on the side the vertical bar occupies.
TRect TvkScrollWnd::HorzBarRect() const {
  if (!fHorz.Shown())
    return {};
  const TRect in = EdgeRect();
  const int v = ShownThickness(1);
  return {in.Left + (fLeftScrollBar ? v : 0), in.Bottom - fHorz.Thickness(),
          in.Right - (fLeftScrollBar ? 0 : v), in.Bottom};
}

// Same example: {85, 65, 102, 82}, the corner where both bars meet; empty unless both are shown.
TRect TvkScrollWnd::SizeBoxRect() const {
  if (!fHorz.Shown() || !fVert.Shown())
    return {};
  const TRect v = VertBarRect(), h = HorzBarRect();
  return {v.Left, h.Top, v.Right, h.Bottom};
}

// Window 104 by 84 with edges {2, 2, 102, 82}, both bars 17, proposed rectangle {10, 10, 214, 94}:
// edges give {12, 12, 112, 92}, the 100-pixel wider size moves Right to 212, the bars take it to
// {12, 12, 195, 75}.
TRect TvkScrollWnd::ClientFor(const TRect& windowRect) const {
  const TRect in = EdgeRect();
  TRect client{windowRect.Left + in.Left, windowRect.Top + in.Top, windowRect.Left + in.Right,
               windowRect.Top + in.Bottom};
  // The window rectangle may be a new one (a size in progress): keep the edges, not the size.
  TRect now;
  GetWindowRect(fHandle, &now);
  client.Right += windowRect.Width() - now.Width();
  client.Bottom += windowRect.Height() - now.Height();
  const int v = ShownThickness(1), h = ShownThickness(0);
  if (fLeftScrollBar)
    client.Left += v;
  else
    client.Right -= v;
  client.Bottom -= h;
  // A window smaller than its bars gets an empty client area, never a negative one.
  client.Right = std::max(client.Left, client.Right);
  client.Bottom = std::max(client.Top, client.Bottom);
  return client;
}

TBarLayout TvkScrollWnd::BarLayout(int direction) const {
  const TvkScrollBar& bar = direction == 0 ? fHorz : fVert;
  // The layout splits the bar rectangle into arrows, track and thumb from the arrow length and the
  // scroll info.
  return Layout(direction == 0 ? HorzBarRect() : VertBarRect(), bar.Vertical(),
                bar.ButtonLength(), bar.Info);
}

// Re-reads both bars and paints them at once, outside WM_NCPAINT.
void TvkScrollWnd::RefreshBars() {
  fHorz.Refresh();
  fVert.Refresh();
  PaintBarsNow();
}

// --- painting ---

void TvkScrollWnd::ResolveSkin() {
  // Set first; a skin change clears it through SkinCommand so the next paint resolves again.
  fSkinResolved = true;
  TskSkinManager* manager = Manager();
  auto resolve = [manager](TBarSkin& skin, const std::string& name) {
    // Each entry is reset before lookup, so a section missing from a new skin keeps nothing of the
    // previous one.
    skin = {};
    skin.name = name;
    if (manager == nullptr)
      return;
    skin.section = manager->FindSection(name);
    if (skin.section < 0)
      return;
    skin.border = manager->FindMask(skin.section, name, "BORDERSMASK");
    skin.glyph = manager->FindMask(skin.section, name, "GLYPHMASK");
  };
  // Index 0 holds the horizontal parts, whose "up" and "down" arrows are the left and right
  // buttons.
  resolve(fTrack1[0], "SCROLLBAR1H");
  resolve(fTrack2[0], "SCROLLBAR2H");
  resolve(fThumb[0], "SCROLLSLIDERH");
  resolve(fArrowUp[0], "SCROLLBTNLEFT");
  resolve(fArrowDown[0], "SCROLLBTNRIGHT");
  resolve(fTrack1[1], "SCROLLBAR1V");
  resolve(fTrack2[1], "SCROLLBAR2V");
  resolve(fThumb[1], "SCROLLSLIDERV");
  resolve(fArrowUp[1], "SCROLLBTNTOP");
  resolve(fArrowDown[1], "SCROLLBTNBOTTOM");
  // fGrip stays -1 when the skin has no GLOBALINFO section.
  fGrip = -1;
  if (manager != nullptr) {
    const int global = manager->FindSection("GLOBALINFO");
    if (global >= 0)
      fGrip = manager->FindMask(global, "GLOBALINFO", "GRIPIMAGE");
  }
}

// 2 for the pressed part, 1 for the hovered one, 0 otherwise; a press wins over hover on the same
// part.
int TvkScrollWnd::PartState(int direction, TPart part) const {
  if (ScrollState.pressedWnd == this && ScrollState.pressedBar == direction &&
      ScrollState.pressedPart == part)
    return 2;
  if (ScrollState.hoverWnd == this && ScrollState.hoverBar == direction &&
      ScrollState.hoverPart == part)
    return 1;
  return 0;
}

// r is local to bmp, offset is the part's place in window coordinates, used to line the parent
// background up with fCache.
void TvkScrollWnd::PaintPart(TBitmap& bmp, const TRect& r, TPoint offset, const TBarSkin& skin,
                             int state, bool arrow, bool enabled) {
  if (r.IsEmpty())
    return;
  TskSkinManager* manager = Manager();
  if (manager != nullptr && skin.section >= 0) {
    const TParentBgRef ref{&fCache, 0, 0, !fCache.Empty()};
    PaintSectionLite(skin.section, -1, -1, manager, &bmp, offset, r, state, ref, skin.name,
                     skin.border, true);
    if (skin.glyph >= 0 && manager->Tables().IsValidMask(skin.glyph)) {
      const TskMaskData& glyph = manager->Tables().Masks()[static_cast<size_t>(skin.glyph)];
      const TSize g = MaskStateImageSize(glyph);
      // The glyph is centred: a 7 by 4 glyph in a 17 by 17 part starts at (5, 6); a disabled bar
      // passes 0 as the last argument.
      PaintGlyphState(&bmp, {r.Left + (r.Width() - g.cx) / 2, r.Top + (r.Height() - g.cy) / 2},
                      state, glyph, enabled ? 1 : 0);
    }
    return;
  }
  // No scroll sections in the skin: a plain face in the system's colours.
  TCanvas& c = bmp.Canvas();
  // Arrows and hot or pressed parts get the button face with a framed edge, darker when pressed;
  // an idle track gets the scroll bar colour.
  c.Brush().SetColor(arrow || state != 0 ? clBtnFace : clScrollBar);
  c.FillRect(r);
  if (arrow || state != 0) {
    c.Brush().SetColor(state == 2 ? clBtnShadow : clBtnHighlight);
    c.FrameRect(r);
  }
}

void TvkScrollWnd::PaintBar(HDC dc, int direction) {
  const TvkScrollBar& bar = direction == 0 ? fHorz : fVert;
  if (!bar.Shown())
    return;
  const TBarLayout l = BarLayout(direction);
  if (l.bar.IsEmpty())
    return;
  // The off-screen bar image is resized only when the bar's size changes, then copied to the
  // window in one BitBlt.
  if (fBarBmp.Width() != l.bar.Width() || fBarBmp.Height() != l.bar.Height())
    fBarBmp.SetSize(l.bar.Width(), l.bar.Height());
  const TPoint origin{l.bar.Left, l.bar.Top};
  auto local = [&](const TRect& r) { return r.Offset(-origin.X, -origin.Y); };
  auto at = [](const TRect& r) { return TPoint{r.Left, r.Top}; };
  // A bar that cannot scroll, or a disabled window, draws its glyphs in the disabled state.
  const bool enabled = CanScroll(bar.Info) && IsWindowEnabled(fHandle);
  const bool vertical = bar.Vertical();
  // The track before and after the thumb (the whole track when there is no thumb).
  TRect before = l.track, after = l.track;
  if (!l.thumb.IsEmpty()) {
    if (vertical) {
      before.Bottom = l.thumb.Top;
      after.Top = l.thumb.Bottom;
    } else {
      before.Right = l.thumb.Left;
      after.Left = l.thumb.Right;
    }
  } else {
    // Without a thumb the whole track is painted once as the first track part; an empty after is
    // skipped by PaintPart.
    after = {};
  }
  // Track parts are painted first so the thumb and arrows lie over them.
  PaintPart(fBarBmp, local(before), at(before), fTrack1[direction],
            PartState(direction, spPageUp), false, enabled);
  PaintPart(fBarBmp, local(after), at(after), fTrack2[direction],
            PartState(direction, spPageDown), false, enabled);
  PaintPart(fBarBmp, local(l.thumb), at(l.thumb), fThumb[direction],
            PartState(direction, spThumb), false, enabled);
  PaintPart(fBarBmp, local(l.up), at(l.up), fArrowUp[direction], PartState(direction, spLineUp),
            true, enabled);
  PaintPart(fBarBmp, local(l.down), at(l.down), fArrowDown[direction],
            PartState(direction, spLineDown), true, enabled);
  HDC source = fBarBmp.Canvas().Handle();
  BitBlt(dc, l.bar.Left, l.bar.Top, l.bar.Width(), l.bar.Height(), source, 0, 0, SRCCOPY);
}

// The size box takes the face of the first vertical track section with the grip glyph at its
// bottom-right corner, in a bitmap made for each paint.
void TvkScrollWnd::PaintSizeBox(HDC dc) {
  const TRect box = SizeBoxRect();
  if (box.IsEmpty())
    return;
  TBitmap bmp(box.Width(), box.Height());
  TskSkinManager* manager = Manager();
  const TRect all{0, 0, box.Width(), box.Height()};
  // The fallback applies when the skin has no vertical track section.
  if (manager != nullptr && fTrack1[1].section >= 0) {
    const TParentBgRef ref{&fCache, 0, 0, !fCache.Empty()};
    PaintSectionLite(fTrack1[1].section, -1, -1, manager, &bmp, {box.Left, box.Top}, all, 0, ref,
                     fTrack1[1].name, -1, true);
  } else {
    bmp.Canvas().Brush().SetColor(clBtnFace);
    bmp.Canvas().FillRect(all);
  }
  if (manager != nullptr && manager->Tables().IsValidMask(fGrip)) {
    const TskMaskData& grip = manager->Tables().Masks()[static_cast<size_t>(fGrip)];
    const TSize g = MaskStateImageSize(grip);
    PaintGlyphState(&bmp, {all.Width() - g.cx, all.Height() - g.cy}, 0, grip, 1);
  }
  BitBlt(dc, box.Left, box.Top, box.Width(), box.Height(), bmp.Canvas().Handle(), 0, 0, SRCCOPY);
}

void TvkScrollWnd::PaintBars(HDC dc) {
  // Sections are looked up on the first paint and again after each skin change.
  if (!fSkinResolved)
    ResolveSkin();
  PaintBar(dc, 0);
  PaintBar(dc, 1);
  PaintSizeBox(dc);
}

void TvkScrollWnd::PaintBarsNow() {
  if (!fHorz.Shown() && !fVert.Shown())
    return;
  if (!IsWindowVisible(fHandle))
    return;
  // The window DC has its origin at the window's corner, matching the layout rectangles.
  HDC dc = GetWindowDC(fHandle);
  if (dc == nullptr)
    return;
  PaintBars(dc);
  ReleaseDC(fHandle, dc);
}

// --- input ---

TPoint TvkScrollWnd::ToWindow(TPoint screen) const {
  TRect r;
  GetWindowRect(fHandle, &r);
  return {screen.X - r.Left, screen.Y - r.Top};
}

TPart TvkScrollWnd::PartAtScreen(int direction, TPoint screen) const {
  const TvkScrollBar& bar = direction == 0 ? fHorz : fVert;
  if (!bar.Shown())
    return spNone;
  return PartAt(BarLayout(direction), bar.Vertical(), ToWindow(screen));
}

void TvkScrollWnd::DoScroll(int direction, WORD code, int position) {
  const UINT message = direction == 1 ? WM_VSCROLL : WM_HSCROLL;
  SendMessage(fHandle, SM_SKINCMD, SkinCommandWParam(CMD_BEFORE_SCROLL), 0);
  // For a drag the position is set without redrawing before WM_VSCROLL or WM_HSCROLL, so the
  // window's handler sees the new value.
  if (code == SB_THUMBTRACK)
    SetScrollPos(fHandle, kDirectionBar[direction], position, FALSE);
  SendMessage(fHandle, message, MAKELONG(code, static_cast<WORD>(position)), 0);
  // The window may destroy itself while handling the message, so each later step checks it is
  // still alive.
  if (!IsWindow(fHandle))
    return;
  SendMessage(fHandle, SM_SKINCMD, SkinCommandWParam(CMD_AFTER_SCROLL),
              static_cast<LPARAM>(MAKELONG(code, static_cast<WORD>(message))));
  if (!IsWindow(fHandle) || Destroyed())
    return;
  RefreshBars();
}

void TvkScrollWnd::PressBar(int direction, TPoint screen) {
  TvkScrollBar& bar = direction == 0 ? fHorz : fVert;
  // Read first so the layout and the hit test use the current position.
  bar.Refresh();
  if (!CanScroll(bar.Info))
    return;
  const TBarLayout l = BarLayout(direction);
  const TPoint p = ToWindow(screen);
  const TPart part = PartAt(l, bar.Vertical(), p);
  if (part == spNone)
    return;
  // Capture sends the following mouse moves and the release here as client messages, handled in
  // HandleScrollMessage.
  SetCapture(fHandle);
  ScrollState.pressedWnd = this;
  ScrollState.pressedBar = direction;
  ScrollState.pressedPart = part;
  if (part == spThumb) {
    // The grab offset keeps the thumb at the same distance from the cursor during the drag: a
    // press 6 pixels into a thumb at 40 gives 6.
    fTrackGrab = AlongOf(p, bar.Vertical()) - (bar.Vertical() ? l.thumb.Top : l.thumb.Left);
    fTrackPos = bar.Info.nPos;
    PaintBarsNow();
    return;
  }
  // One step is sent at once; the repeat timer starts only if the press survived that scroll.
  DoScroll(direction, CodeOf(part), 0);
  if (ScrollState.pressedWnd == this)
    SetTimer(fHandle, kFirstRepeatTimer, kFirstRepeatMs, nullptr);
}

void TvkScrollWnd::Repeat() {
  if (ScrollState.pressedWnd != this || ScrollState.pressedPart == spThumb)
    return;
  TPoint cursor;
  GetCursorPos(&cursor);
  const int direction = ScrollState.pressedBar;
  (direction == 0 ? fHorz : fVert).Refresh();
  // A page press stops once the thumb has reached the cursor; an arrow press while the cursor
  // is off the arrow.
  if (PartAtScreen(direction, cursor) == ScrollState.pressedPart)
    DoScroll(direction, CodeOf(ScrollState.pressedPart), 0);
}

void TvkScrollWnd::EndPress(bool sendEnd) {
  if (ScrollState.pressedWnd != this)
    return;
  const int direction = ScrollState.pressedBar;
  const TPart part = ScrollState.pressedPart;
  // The press is cleared before any message goes out, so a nested WM_CAPTURECHANGED or button-up
  // finds nothing to end.
  ScrollState.pressedWnd = nullptr;
  ScrollState.pressedPart = spNone;
  KillTimer(fHandle, kFirstRepeatTimer);
  KillTimer(fHandle, kRepeatTimer);
  if (GetCapture() == fHandle)
    ReleaseCapture();
  // A capture lost to another window passes false and sends no closing scroll; a drag closes with
  // SB_THUMBPOSITION at the last tracked position, then SB_ENDSCROLL.
  if (sendEnd) {
    if (part == spThumb)
      DoScroll(direction, SB_THUMBPOSITION, fTrackPos);
    if (IsWindow(fHandle))
      DoScroll(direction, SB_ENDSCROLL, 0);
  }
  if (IsWindow(fHandle) && !Destroyed())
    PaintBarsNow();
}

void TvkScrollWnd::HoverTick() {
  TPoint cursor;
  GetCursorPos(&cursor);
  int bar = -1;
  TPart part = spNone;
  // The horizontal bar is tested first; the loop stops at the first part found.
  for (int d = 0; d < 2 && part == spNone; ++d) {
    part = PartAtScreen(d, cursor);
    if (part != spNone)
      bar = d;
  }
  // The size box holds no part but keeps the timer running while the cursor is over it.
  if (part == spNone && !SizeBoxRect().Contains(ToWindow(cursor))) {
    // The cursor left the bars: hover tracking ends.
    KillTimer(fHandle, kHoverTimer);
    if (ScrollState.hoverWnd == this) {
      ScrollState.hoverWnd = nullptr;
      ScrollState.hoverPart = spNone;
      ScrollState.hoverBar = -1;
    }
    PaintBarsNow();
    return;
  }
  if (ScrollState.hoverWnd != this || ScrollState.hoverBar != bar ||
      ScrollState.hoverPart != part) {
    // The previously hovered window is repainted to drop its highlight.
    if (ScrollState.hoverWnd != nullptr && ScrollState.hoverWnd != this)
      ScrollState.hoverWnd->PaintBarsNow();
    ScrollState.hoverWnd = this;
    ScrollState.hoverBar = bar;
    ScrollState.hoverPart = part;
    PaintBarsNow();
  }
}

// Returns true when the message is fully handled here; false lets the common handling run.
bool TvkScrollWnd::HandleScrollMessage(TMessage& m) {
  switch (m.Msg) {
    case WM_NCCALCSIZE: {
      // A null rectangle is left to the default handling.
      if (!m.LParam)
        return false;
      // The style is re-read first so the client area follows bars shown or hidden since the last
      // calculation.
      StyleChanged();
      TRect* r = m.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(m.LParam)->rgrc[0]
                          : reinterpret_cast<TRect*>(m.LParam);
      *r = ClientFor(*r);
      m.Result = 0;
      return true;
    }
    case WM_NCHITTEST: {
      const TPoint screen{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
      const TPoint p = ToWindow(screen);
      if (SizeBoxRect().Contains(p)) {
        // The size box answers as the bottom-right sizing border, so dragging it resizes the
        // window.
        m.Result = HTBOTTOMRIGHT;
        return true;
      }
      for (int d = 0; d < 2; ++d) {
        const TRect bar = d == 0 ? HorzBarRect() : VertBarRect();
        if (bar.Contains(p)) {
          TvkScrollBar& b = d == 0 ? fHorz : fVert;
          b.Refresh();
          // A bar that cannot scroll reports HTNOWHERE, so clicks on it start no press.
          m.Result = CanScroll(b.Info) ? (d == 0 ? HTHSCROLL : HTVSCROLL) : HTNOWHERE;
          return true;
        }
      }
      return false;
    }
    case WM_NCMOUSEMOVE:
      if (m.WParam == static_cast<WPARAM>(HTHSCROLL) || m.WParam == static_cast<WPARAM>(HTVSCROLL)) {
        SetTimer(fHandle, kHoverTimer, kHoverIntervalMs, nullptr);
        HoverTick();
      }
      // Only starts hover tracking; the default handling still runs.
      return false;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
      if (m.WParam == static_cast<WPARAM>(HTHSCROLL) || m.WParam == static_cast<WPARAM>(HTVSCROLL)) {
        PressBar(m.WParam == static_cast<WPARAM>(HTVSCROLL) ? 1 : 0,
                 {GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)});
        // Handled here, so the system's own scroll bar tracking never starts.
        m.Result = 0;
        return true;
      }
      return false;
    case WM_TIMER:
      switch (m.WParam) {
        case kHoverTimer:
          HoverTick();
          return true;
        case kFirstRepeatTimer:
          // The first delay is one-shot; it is replaced by the shorter repeating timer.
          KillTimer(fHandle, kFirstRepeatTimer);
          if (ScrollState.pressedWnd == this) {
            SetTimer(fHandle, kRepeatTimer, kRepeatMs, nullptr);
            Repeat();
          }
          return true;
        case kRepeatTimer:
          if (ScrollState.pressedWnd == this)
            Repeat();
          else
            KillTimer(fHandle, kRepeatTimer);
          return true;
        default:
          return false;
      }
    case WM_MOUSEMOVE:
      if (ScrollState.pressedWnd != this)
        return false;
      if (ScrollState.pressedPart == spThumb) {
        const int direction = ScrollState.pressedBar;
        TvkScrollBar& bar = direction == 0 ? fHorz : fVert;
        TPoint screen{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
        // The client coordinates of a captured move are taken to screen and then to window
        // coordinates, where the layout lives.
        ClientToScreen(fHandle, &screen);
        const TBarLayout l = BarLayout(direction);
        const int start = AlongOf(ToWindow(screen), bar.Vertical()) - fTrackGrab;
        const int position = PositionForThumb(l, bar.Vertical(), start, bar.Info);
        // A scroll is sent only when the position changes, not for every pixel moved.
        if (position != fTrackPos) {
          fTrackPos = position;
          bar.Info.nTrackPos = position;
          DoScroll(direction, SB_THUMBTRACK, position);
        }
      }
      // Every move during a press is swallowed, even off the thumb.
      m.Result = 0;
      return true;
    case WM_LBUTTONUP:
      if (ScrollState.pressedWnd != this)
        return false;
      EndPress(true);
      m.Result = 0;
      return true;
    case WM_CAPTURECHANGED:
      // lParam names the window gaining capture; losing it to another window ends the press
      // without closing messages.
      if (ScrollState.pressedWnd == this && reinterpret_cast<HWND>(m.LParam) != fHandle)
        EndPress(false);
      return false;
    case WM_STYLECHANGED: {
      const bool before[2] = {fHorz.Shown(), fVert.Shown()};
      StyleChanged();
      // The frame is recalculated only when a bar appears or disappears.
      if (before[0] != fHorz.Shown() || before[1] != fVert.Shown())
        SetWindowPos(fHandle, nullptr, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
      return false;
    }
    case WM_MOUSEWHEEL:
    case WM_VSCROLL:
    case WM_HSCROLL:
    case CN_VSCROLL:
    case CN_HSCROLL:
      // The window scrolls first; the bars are then re-read so they show the new position.
      CallDefault(m);
      if (IsWindow(fHandle) && !Destroyed())
        RefreshBars();
      return true;
    default:
      return false;
  }
}

bool TvkScrollWnd::SkinCommand(TMessage& m) {
  const int command = SkinCommandOf(m.WParam);
  // A new or refreshed skin makes the next paint look the sections up again.
  if (command == CMD_SKIN_NEW || command == CMD_SKIN_REFRESH)
    fSkinResolved = false;
  return TvkMainWnd::SkinCommand(m);
}

void TvkScrollWnd::WndProc(TMessage& m) {
  if (!Destroyed() && HandleScrollMessage(m))
    return;
  if (m.Msg == WM_NCPAINT && !Destroyed()) {
    // A plain scrolling window: its own frame, then the skinned bars over the standard ones.
    CallDefault(m);
    fHorz.Refresh();
    fVert.Refresh();
    PaintBarsNow();
    return;
  }
  CommonHandling(m);
}
