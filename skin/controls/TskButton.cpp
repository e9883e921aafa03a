/*
 * This is a push button whose whole face is composed in the skin data's cache on each paint, and
 * WndProc is the hub that routes its messages. Skin commands go to SkinCommand and WM_PAINT goes
 * to Paint. Mouse, key and focus messages go to handlers that set fPressed or MouseAbove and then
 * fade or repaint. Paint empties the region state, and RebuildImage then composes the section
 * background, the border mask (collecting corner runs), the caption and the disabled look.
 * ApplyRegion cuts those runs out of the window region, and the cache is copied to the screen.
 * fHoldPaint, fInMouseUp and fClickPending make the release fade start before the click runs.
 */
#include "skin/controls/TskButton.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "framework/FormReader.h"
#include "framework/Forms.h"
#include "platform/WindowPaint.h"
#include "skin/paint/FrameMarks.h"
#include "skin/paint/SectionPaint.h"
#include "skin/paint/SkinnedText.h"
#include "skin/paint/SoftShadow.h"
#include "skin/store/SkinCommand.h"
#include "skin/store/TskSkinManager.h"

namespace {

// How long the pressed look stays when a release cuts the press's fade short, so that a quick
// click still shows it.
constexpr auto kPressedLookHold = std::chrono::milliseconds(30);

// Returns true when any one of the given component-state bits is set.
bool Has(const TComponent* c, unsigned flags) {
  return (c->ComponentState() & flags) != 0;
}

// Returns null when there is no manager or BorderIndex is outside the mask table, for example -1,
// or 3 in a table of 3.
TskMaskData* BorderMask(TskCommonData& data) {
  TskSkinManager* manager = data.SkinManager();
  if (manager == nullptr || data.BorderIndex < 0 ||
      data.BorderIndex >= static_cast<int>(manager->Tables().Masks().size()))
    return nullptr;
  return &manager->Tables().Masks()[static_cast<size_t>(data.BorderIndex)];
}

}  // namespace

// Built on the first call only. It gives the class name, the parent class and a factory, and maps
// each published property name to its setter. AnimatEvents is read as a set of named flags. The
// info is registered before it is returned.
const TClassInfo& TskButton::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassInfo i("TskButton", &TButton::StaticClassInfo(),
                 [](TComponent* o) -> TComponent* { return new TskButton(o); });
    publish::SubObject(i, "SkinData", &TskButton::SkinData);
    PublishDisabledKind(i, [](TPersistent& o, TskDisabledKinds k) {
      static_cast<TskButton&>(o).SetDisabledKind(k);
    });
    publish::Int(i, "FocusMargin", &TskButton::SetFocusMargin);
    publish::Bool(i, "WordWrap", &TskButton::SetWordWrap);
    publish::Bool(i, "Down", &TskButton::SetDown);
    i.AddProperty("AnimatEvents", [](TPersistent& o, const TFormValue& v, TFormReader&) {
      static_cast<TskButton&>(o).SetAnimatEvents(formvalue::Set(v, {{"aeMouseEnter", aeMouseEnter},
                                                                    {"aeMouseLeave", aeMouseLeave},
                                                                    {"aeMouseDown", aeMouseDown},
                                                                    {"aeMouseUp", aeMouseUp},
                                                                    {"aeGlobalDef", aeGlobalDef}}));
    });
    RegisterClass(i);
    return i;
  }();
  return info;
}

// Clears csOpaque and gives the cache canvas the button's font before the skin data is told that
// loading is done.
TskButton::TskButton(TComponent* owner) : TButton(owner) {
  SetControlStyle(ControlStyle() & ~csOpaque);
  if (TBitmap* cache = fSkinData.CacheBmp())
    cache->Canvas().Font().Assign(Font());
  fSkinData.Loaded();
}

// Stops any running fade and empties the pending region before the control goes.
TskButton::~TskButton() {
  StopFading();
  DropRegion();
}

// Form data may have changed the font, so the font is copied to the cache again and the skin data
// is told that loading is done.
void TskButton::Loaded() {
  TButton::Loaded();
  if (TBitmap* cache = fSkinData.CacheBmp())
    cache->Canvas().Font().Assign(Font());
  fSkinData.Loaded();
}

// Like the next two setters, this stores the value and invalidates the skin data so that the next
// paint composes the face again.
void TskButton::SetDisabledKind(TskDisabledKinds kind) {
  fDisabledKind = kind;
  fSkinData.Invalidate();
}

void TskButton::SetFocusMargin(int margin) {
  fFocusMargin = margin;
  fSkinData.Invalidate();
}

void TskButton::SetWordWrap(bool on) {
  fWordWrap = on;
  fSkinData.Invalidate();
}

// Sets both the stored value and fPressed, so Down reads true. It marks BGChanged and repaints at
// once.
void TskButton::SetDown(bool on) {
  fDownValue = on;
  fPressed = on;
  fSkinData.BGChanged = true;
  Repaint();
}

void TskButton::StopFading() {
  StopFade(fFadeTimer, fSkinData);
}

// Only the runs of the latest composition are dropped. fAppliedRuns and fRegionSet still describe
// the window's region, so ApplyRegion can compare against them.
void TskButton::DropRegion() {
  fRegionRuns.clear();
  fRegionPending = false;
}

// --- state and geometry ---

int TskButton::ButtonState() const {
  // Without a window handle the native state cannot be asked, so only fForcePressed can give the
  // pressed state.
  HWND hwnd = HandleAllocated() ? const_cast<TskButton*>(this)->Handle() : nullptr;
  const bool pushed = hwnd != nullptr && (SendMessage(hwnd, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
  // The pressed state is checked first, so a default button held down returns 2, not 1.
  if (pushed || fForcePressed) {
    // Dragged off the button with the mouse button held: shown raised.
    const bool dragging = GetAsyncKeyState(VK_LBUTTON) < 0 && fMouseIsDown;
    // Held down but with the mouse off the button, the state falls through to the hot or normal
    // checks below.
    if (!(dragging && !fSkinData.MouseAbove))
      return 2;
  }
  // The low four style bits hold the button kind. A window that still has the default-push kind
  // counts as hot.
  const bool defaultStyle = hwnd != nullptr && (GetWindowLong(hwnd, GWL_STYLE) & 0xF) ==
                                                   static_cast<LONG>(BS_DEFPUSHBUTTON);
  if (fIsDefaultNow || defaultStyle || fSkinData.IsActive())
    return 1;
  // At design time the Default property alone gives the hot state.
  if (Has(this, csDesigning) && Default())
    return 1;
  return 0;
}

UINT TskButton::CaptionFlags() const {
  return DrawTextBiDiModeFlags(DT_CENTER | DT_EXPANDTABS | (fWordWrap ? DT_WORDBREAK : 0));
}

TSize TskButton::CaptionSize() {
  const std::string caption = Caption();
  // Measures within Width - 2, so a 75-pixel button wraps a long caption at 73 pixels.
  TRect r{0, 0, caption.empty() ? 0 : Width() - 2, 0};
  if (caption.empty())
    return {0, 0};
  // The 1x1 bitmap only supplies a canvas with the button's font. DT_CALCRECT fills in r's right
  // and bottom without drawing anything.
  TBitmap measure(1, 1);
  TCanvas& c = measure.Canvas();
  c.Font().Assign(Font());
  CanvasDrawText(
      c, caption, r,
      DT_CALCRECT | DT_CENTER | DT_EXPANDTABS | (fWordWrap ? DT_WORDBREAK : DT_SINGLELINE));
  return {r.Width(), r.Height()};
}

TRect TskButton::CaptionRect() {
  const TSize size = CaptionSize();
  // Example: a 75x25 button with a 41x13 caption gives dx 17 and dy 6, so r is {16, 6, 60, 19}.
  const int dx = (Width() - size.cx) / 2;
  const int dy = (Height() - size.cy) / 2;
  TRect r{dx - 1, dy, Width() - dx + 2, Height() - dy};
  // The pressed caption shifts by one pixel, so the example above becomes {17, 7, 61, 20}.
  if (ButtonState() == 2)
    r = r.Offset(1, 1);
  return r;
}

// --- composing ---

void TskButton::DrawCaption(int state) {
  // Only RebuildImage calls this, and only after it has checked that the cache exists and is not
  // empty.
  TBitmap* cache = fSkinData.CacheBmp();
  TCanvas& c = cache->Canvas();
  c.Font().Assign(Font());
  // A clear brush keeps the composed background under the text.
  c.Brush().SetStyle(TBrushStyle::bsClear);
  const TRect r = CaptionRect();
  // The fourth argument is true for both the hot and the pressed state.
  WriteSkinText(c, Caption(), true, state != 0, fSkinData, CaptionFlags(), r);
  const TskGeneralData* section = fSkinData.Section();
  // The dotted mark surrounds the caption rectangle at fFocusMargin on every side; margin 1 around
  // {16, 6, 60, 19} gives {15, 5, 61, 20}.
  if (Enabled() && Focused() && !Caption().empty() && section != nullptr && section->ShowFocus) {
    const int m = fFocusMargin;
    DrawFocusDots(c, {r.Left - m, r.Top - m, r.Right + m, r.Bottom + m});
  }
}

void TskButton::PaintBorderWithRegion(int state, const TParentBgRef& ref) {
  // With no mask there is no border and no corner runs, so the region stays the full rectangle.
  TskMaskData* mask = BorderMask(fSkinData);
  if (mask == nullptr)
    return;
  TBitmap* cache = fSkinData.CacheBmp();
  const int w = Width(), h = Height();
  // The border over the whole face; key-colour corner pixels keep the background of the section.
  PaintBorderMask(cache, {0, 0, w, h}, true, false, state, *mask, ref);
  // The same corner pixels leave the window's region, so the outline is the skin's own.
  const TSize image = MaskStateImageSize(*mask);
  // wb is the mask's WB capped at the state image's height. Top corner runs are collected at row 0
  // and bottom ones at row h - wb.
  const int wb = std::min<int>(mask->WB, image.cy);
  MaskCornerRuns(fRegionRuns, w, *mask, false, 0);
  MaskCornerRuns(fRegionRuns, w, *mask, true, h - wb);
}

void TskButton::RebuildImage() {
  TParentBgRef ref = fSkinData.GetParentBgRef();
  fSkinData.InitCacheBmp();
  TBitmap* cache = fSkinData.CacheBmp();
  // Nothing can be composed, so the method returns before fRegionPending is set and ApplyRegion
  // does nothing.
  if (cache == nullptr || cache->Empty())
    return;
  TWinControl* parent = Parent();
  // The shared fill colours start as clFuchsia here and are reset to it before a normal return.
  BgFillColor = clFuchsia;
  // Without the parent's image the fill takes the parent's colour. With the image, a parent that
  // does not show through is asked for its background colour.
  if (!ref.Ready && parent != nullptr) {
    MaskFillColor = BgFillColor = ColorToRGB(parent->Color());
  } else if (ref.Ready && !fSkinData.ShowsParent() && parent != nullptr) {
    parent->Perform(SM_SKINCMD, SkinCommandWParam(CMD_GET_BG_COLOR), 0);
  }
  // The state is read once, so the section, border and caption are all drawn for the same state.
  const int state = ButtonState();
  const TPoint position{Left(), Top()};
  const TskGeneralData* section = fSkinData.Section();
  PaintSection(fSkinData.SkinIndex, section ? section->SectionName : fSkinData.EffectiveSection(),
               TParentBgRef{ref.Bmp, ref.X, ref.Y, ref.Ready}, clFuchsia, fSkinData.HotPatternIndex,
               fSkinData.PatternIndex, fSkinData.SkinManager(), cache, position,
               {0, 0, Width(), Height()}, state);
  // The runs are emptied and the pending flag is set before the border adds the corner runs, which
  // the later ApplyRegion uses.
  fRegionRuns.clear();
  fRegionPending = true;
  // The parent reference is shifted by the button's position within the parent.
  PaintBorderWithRegion(state, {ref.Bmp, ref.X + position.X, ref.Y + position.Y, ref.Ready});
  DrawCaption(state);
  // The disabled look goes on last, over the caption. It uses the parent's colour, or the button's
  // own colour without a parent, and a freshly taken parent reference.
  if (!Enabled()) {
    ref = fSkinData.GetParentBgRef();
    BgFillColor = clFuchsia;
    ApplyDisabledLook(*cache, fDisabledKind,
                      parent != nullptr ? ColorToRGB(parent->Color()) : ColorToRGB(Color()),
                      position, ref);
  }
  MaskFillColor = clFuchsia;
  BgFillColor = clFuchsia;
  // The cache now matches the current state.
  fSkinData.BGChanged = false;
}

void TskButton::ApplyRegion(bool redraw) {
  // Acts only after a composition has set fRegionPending. Clearing the flag here limits it to once
  // per composition.
  if (!fRegionPending || !HandleAllocated())
    return;
  fRegionPending = false;
  // Giving the window the region it already has would only make the parent repaint.
  if (fRegionSet && fRegionRuns == fAppliedRuns)
    return;
  // The full rectangle minus each run: for example, runs {0,0,2,1} and {0,1,1,2} remove three
  // top-left pixels.
  HRGN region = CreateRectRgn(0, 0, Width(), Height());
  for (const TRect& run : fRegionRuns) {
    HRGN cut = CreateRectRgn(run.Left, run.Top, run.Right, run.Bottom);
    CombineRgn(region, region, cut, RGN_DIFF);
    DeleteObject(cut);
  }
  SetWindowRgn(Handle(), region, redraw ? TRUE : FALSE);  // the window owns it from here
  // The runs are kept for the comparison above on the next paint.
  fAppliedRuns = fRegionRuns;
  fRegionSet = true;
}

void TskButton::Paint(TMessage& m) {
  HWND hwnd = Handle();
  PAINTSTRUCT ps;
  BeginPaint(hwnd, &ps);
  // TEnd's destructor calls EndPaint on every return below, the early ones included.
  struct TEnd {
    HWND h;
    PAINTSTRUCT* p;
    ~TEnd() { EndPaint(h, p); }
  } end{hwnd, &ps};
  // A parent whose cache is not built yet does not hold the button back: not every container
  // paints through a cache, and one that never does would leave the button unpainted. Without
  // the parent's image the corners take the parent's colour, and CMD_PARENT_PAINTED brings the
  // image once the parent has one.
  if (fSkinData.Updating || Parent() == nullptr || fHoldPaint)
    return;
  if (fFadeTimer != nullptr && fFadeTimer->Enabled())
    return;  // the fade draws the button
  // Recomputed on each paint, before composing.
  fSkinData.PartlyOutside = fSkinData.ComputePartlyOutside();
  // Only the first region, or a region set during a skin change, redraws. Later regions are set
  // without redrawing.
  const bool redraw = !fRegionSet || SkinChanging;
  DropRegion();
  RebuildImage();
  PatchCornerPixels(fSkinData, ButtonState(), 15);
  // The region is applied only at run time, and not while the window is being created.
  if (!Has(this, csDesigning) && (ControlState() & csCreating) == 0)
    ApplyRegion(redraw);
  // Cleared even when the region was skipped, so these runs are never applied later.
  fRegionPending = false;
  TBitmap* cache = fSkinData.CacheBmp();
  // WParam may carry a device context to paint into. When it is zero, the window's own DC is taken
  // and released after.
  HDC dc = reinterpret_cast<HDC>(m.WParam);
  const bool own = dc == nullptr;
  if (own)
    dc = GetDC(hwnd);
  // SaveDC and RestoreDC leave the target DC's state as it was.
  const int saved = SaveDC(dc);
  BitBlt(dc, 0, 0, cache->Width(), cache->Height(), cache->Canvas().Handle(), 0, 0, SRCCOPY);
  RestoreDC(dc, saved);
  if (own)
    ReleaseDC(hwnd, dc);
}

// --- messages ---

void TskButton::RestoreNativeStyle() {
  // Replaces the owner-drawn style with the native push style, using the default kind if the
  // notice or the Default property asks for it.
  if (HandleAllocated())
    SendMessage(Handle(), BM_SETSTYLE,
                fIsDefaultNow || Default() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, 0);
}

// Returns true when the command is fully handled here. False makes WndProc pass the command to the
// skin data.
bool TskButton::SkinCommand(TMessage& m) {
  const int command = SkinCommandOf(m.WParam);
  const bool concerns = SkinCommandConcerns(command, m.LParam, fSkinData.SkinManager());
  switch (command) {
    // A new skin only stops the fade here; the false result passes the command on to the skin
    // data.
    case CMD_SKIN_NEW:
      if (concerns)
        StopFading();
      return false;
    case CMD_SKIN_REMOVE:
      // Ignored when the command does not concern this control, or while the control is being
      // destroyed.
      if (!concerns || Has(this, csDestroying))
        return false;
      StopFading();
      fSkinData.HandleMessage(m);
      RestoreNativeStyle();
      if (HandleAllocated())
        SetWindowRgn(Handle(), nullptr, TRUE);
      fRegionSet = false;
      fAppliedRuns.clear();
      DropRegion();
      Repaint();
      return true;
    case CMD_SKIN_REFRESH:
      if (!concerns)
        return false;
      StopFading();
      fSkinData.HandleMessage(m);
      Repaint();
      return true;
    // Answers 1 in both Result and LParam.
    case CMD_IS_SKINNED:
      m.Result = m.LParam = 1;
      return true;
    case CMD_STOP_FADING:
      StopFading();
      // The last step is a blend, a shade off the composed image; a 0-step fade drew nothing.
      fSkinData.BGChanged = true;
      if (HandleAllocated())
        InvalidateRect(Handle(), nullptr, FALSE);
      return true;
    case CMD_REBUILD_IMAGE:
      RebuildImage();
      return true;
    case CMD_FADE_STEP:
      // Drops any pending runs and answers 0 in both Result and LParam.
      DropRegion();
      m.Result = m.LParam = 0;
      return true;
    case CMD_PARENT_PAINTED:
      // A paint held back by Updating is let through once the parent has painted.
      if (fSkinData.Skinned() && fSkinData.Updating) {
        fSkinData.Updating = false;
        Repaint();
      }
      return true;
    case CMD_SET_PAINTING:
      // A non-zero argument composes the face again. The false result still lets the skin data see
      // the command.
      if (fSkinData.Skinned() && SkinCommandArgument(m.WParam) != 0)
        RebuildImage();
      return false;
    default:
      return false;
  }
}

void TskButton::ButtonPressed(TMessage& m) {
  // Hints stay off while the button is held; ButtonReleased restores them from fSavedShowHint.
  if (Application != nullptr) {
    fSavedShowHint = Application->ShowHint();
    Application->SetShowHint(false);
  }
  fMouseIsDown = true;
  // A button that is already down gets the native handling only, with no fade.
  if (Down()) {
    TButton::WndProc(m);
    return;
  }
  // The native button pushes itself and repaints at once; that repaint must not draw, so that
  // the fade starts from the look on screen.
  fHoldPaint = true;
  TButton::WndProc(m);
  fHoldPaint = false;
  fPressed = true;
  fSkinData.Updating = fSkinData.IsUpdating();
  fSkinData.BGChanged = false;
  // The target is the pressed look. The aeMouseDown flag in fAnimatEvents decides whether it
  // animates.
  FadeOrRepaint(fFadeTimer, fSkinData, true, 1, AnimatEventEnabled(fAnimatEvents, aeMouseDown));
}

void TskButton::ButtonReleased(TMessage& m) {
  // A release with no press seen here gets the native handling only.
  if (!fMouseIsDown) {
    TButton::WndProc(m);
    return;
  }
  fMouseIsDown = false;
  if (Application != nullptr)
    Application->SetShowHint(fSavedShowHint);
  // A fade that is still running is cut short. The pressed look is painted at once through
  // fForcePressed and stays up for kPressedLookHold.
  if (fFadeTimer != nullptr && fFadeTimer->Enabled()) {
    StopFading();
    fForcePressed = true;
    fSkinData.BGChanged = true;
    Repaint();
    fForcePressed = false;
    std::this_thread::sleep_for(kPressedLookHold);
  }
  // The release's click runs after the fade has started, so that a handler that takes long
  // (a modal window, a download) does not hold the look back.
  fHoldPaint = true;
  // While fInMouseUp is set, WndProc turns the native BN_CLICKED into fClickPending, so Click runs
  // only after the release fade below has started.
  fInMouseUp = true;
  fClickPending = false;
  TButton::WndProc(m);
  fInMouseUp = false;
  fHoldPaint = false;
  // The native handling may have destroyed the control, so nothing more is touched.
  if (Has(this, csDestroying))
    return;
  fSkinData.Updating = false;
  fPressed = false;
  fSkinData.BGChanged = false;
  FadeOrRepaint(fFadeTimer, fSkinData, true, 1, AnimatEventEnabled(fAnimatEvents, aeMouseUp));
  if (fClickPending) {
    fClickPending = false;
    Click();
  }
}

void TskButton::MouseEnterLeave(TMessage& m) {
  const bool enter = m.Msg == CM_MOUSEENTER;
  // Only a notice whose LParam is this control counts as its own.
  const bool own = m.LParam == reinterpret_cast<LPARAM>(this);
  // Foreign notices, disabled or design-time buttons, unskinned buttons and repeats such as a
  // second enter while already above all pass on without a fade.
  if (!own || !Enabled() || Has(this, csDesigning) || !fSkinData.Skinned() ||
      (enter && fSkinData.MouseAbove) || (!enter && !fSkinData.MouseAbove)) {
    fSkinData.HandleMessage(m);
    TButton::WndProc(m);
    return;
  }
  fSkinData.HandleMessage(m);
  // MouseAbove is set before the framework's handler runs.
  fSkinData.MouseAbove = enter;
  TButton::WndProc(m);  // OnMouseEnter / OnMouseLeave
  if (Has(this, csDestroying))
    return;
  fSkinData.BGChanged = false;
  FadeOrRepaint(fFadeTimer, fSkinData, false, 1,
                AnimatEventEnabled(fAnimatEvents, enter ? aeMouseEnter : aeMouseLeave));
}

void TskButton::WndProc(TMessage& m) {
  if (m.Msg == SM_SKINCMD) {
    // A skin command that is not fully handled goes to the skin data and never to TButton.
    if (!SkinCommand(m))
      fSkinData.HandleMessage(m);
    return;
  }
  const bool skinned = fSkinData.Skinned();
  const bool designing = Has(this, csDesigning);
  switch (m.Msg) {
    case WM_PAINT:
      if (skinned && HandleAllocated()) {
        // Each skinned paint keeps the window owner-drawn so that the native button does not draw
        // its face. The kind it had before decides fIsDefaultNow.
        const LONG_PTR kind = GetWindowLong(Handle(), GWL_STYLE) & BS_TYPEMASK;
        if (kind != static_cast<LONG_PTR>(BS_OWNERDRAW)) {
          // The default style the window had is kept as the default-button notice.
          fIsDefaultNow = kind == static_cast<LONG_PTR>(BS_DEFPUSHBUTTON);
          SendMessage(Handle(), BM_SETSTYLE, BS_OWNERDRAW, 0);
        }
        Paint(m);
        return;
      }
      break;
    case WM_ERASEBKGND:
    case WM_UPDATEUISTATE:
    case CN_DRAWITEM:
      // Paint draws the whole face, so these messages are answered 1 and not passed on.
      if (skinned) {
        m.Result = 1;
        return;
      }
      break;
    case WM_ENABLE:
      // Swallowed while skinned; CM_ENABLEDCHANGED below recomposes the face.
      if (skinned)
        return;
      break;
    case BM_SETSTYLE:
      // The framework's default-button notices: kept, while the window stays owner-drawn.
      if ((m.WParam & BS_TYPEMASK) != BS_OWNERDRAW) {
        fIsDefaultNow = (m.WParam & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
        fSkinData.Invalidate();
        if (skinned) {
          // The message still goes on, but rewritten so that the window stays owner-drawn.
          m.WParam = BS_OWNERDRAW;
          m.LParam = 0;
        }
      }
      break;
    case CN_COMMAND:
      // Only a click that arrives inside ButtonReleased is deferred.
      if (fInMouseUp && HIWORD(m.WParam) == BN_CLICKED) {
        fClickPending = true;
        return;
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // A double click is handled as a press.
      if (skinned && Enabled() && !designing) {
        fSkinData.HandleMessage(m);
        ButtonPressed(m);
        return;
      }
      break;
    case WM_LBUTTONUP:
      if (skinned) {
        fSkinData.HandleMessage(m);
        ButtonReleased(m);
        return;
      }
      break;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      MouseEnterLeave(m);
      return;
    case WM_KEYDOWN:
      // A space press cancels any fade and paints the pressed face at once.
      if (skinned && m.WParam == VK_SPACE) {
        StopFading();
        fSkinData.HandleMessage(m);
        TButton::WndProc(m);
        fPressed = true;
        fSkinData.BGChanged = true;
        Repaint();
        return;
      }
      break;
    case WM_KEYUP:
      if (skinned && m.WParam == VK_SPACE) {
        fSkinData.HandleMessage(m);
        // fPressed is cleared before the native handling, which may click and run handlers.
        fPressed = false;
        TButton::WndProc(m);
        if (Has(this, csDestroying))
          return;
        fSkinData.BGChanged = true;
        Repaint();
        return;
      }
      break;
    case WM_SETFOCUS:
      fSkinData.HandleMessage(m);
      TButton::WndProc(m);
      // A running fade is advanced one step; otherwise the face is invalidated.
      if (skinned && !designing && Visible() && !Has(this, csDestroying)) {
        if (fFadeTimer != nullptr)
          fFadeTimer->Step();
        else
          fSkinData.Invalidate();
      }
      return;
    case WM_KILLFOCUS:
      // Losing focus cancels a space press and any fade before the native handling runs.
      if (skinned && !designing && Visible()) {
        fPressed = false;
        StopFading();
      }
      fSkinData.HandleMessage(m);
      TButton::WndProc(m);
      if (skinned && !designing && Visible() && !Has(this, csDestroying)) {
        fSkinData.Focused = false;
        fSkinData.Invalidate();
      }
      return;
    case WM_MOVE:
      if (skinned) {
        const TskGeneralData* s = fSkinData.Section();
        // Only a see-through section, always or while hot and active, is composed again after a
        // move.
        if (s != nullptr &&
            (s->Transparency > 0 || (s->HotTransparency > 0 && fSkinData.IsActive()))) {
          fSkinData.BGChanged = true;
          Repaint();
        }
      }
      break;
    case WM_WINDOWPOSCHANGED:
      // The face is marked stale, and the message then goes on to the fallback below.
      fSkinData.BGChanged = true;
      break;
    case CM_TEXTCHANGED:
      fSkinData.HandleMessage(m);
      TButton::WndProc(m);
      fSkinData.Invalidate();
      return;
    case CM_VISIBLECHANGED:
      fSkinData.HandleMessage(m);
      TButton::WndProc(m);
      // Hiding stops the fade; showing a skinned button repaints it.
      if (m.WParam == 0)
        StopFading();
      fSkinData.BGChanged = true;
      fSkinData.Updating = false;
      if (m.WParam != 0 && skinned)
        Repaint();
      return;
    case CM_ENABLEDCHANGED:
    case CM_FONTCHANGED:
      fSkinData.HandleMessage(m);
      TButton::WndProc(m);
      // A font change on a hidden button stops here, without invalidating.
      if (m.Msg == CM_FONTCHANGED && !Visible())
        return;
      fSkinData.Updating = false;
      fSkinData.Invalidate();
      return;
    default:
      break;
  }
  // The skin data gets the first chance; TButton gets only what the skin data does not take.
  if (!fSkinData.HandleMessage(m))
    TButton::WndProc(m);
}
