/*
 * Implements the control layer: windowless controls (TControl) that draw on and take mouse input
 * through their windowed parent, and windowed controls (TWinControl) that own a native window tied
 * to the object by a window property. The OS delivers messages to FrameworkWndProc, which finds
 * the object and calls its WindowProc; TWinControl::WndProc paints, handles focus, frame and
 * sizing, reflects child notifications, and hands each mouse message to the windowless child under
 * the pointer in that child's own coordinates. Parent links (fParent and the parent's fControls)
 * carry inherited font, colour, hint, BiDi and Ctl3D settings, alignment and anchors. File-level
 * state records the control under the mouse, the windowless control holding the capture, and the
 * control whose window is being created.
 */
#include "framework/Controls.h"

#include <algorithm>

#include "framework/Actions.h"
#include "framework/FormReader.h"
#include "framework/Menus.h"
#include "platform/Controls/Controls.h"

namespace {

// Window property under which each framework window keeps its TWinControl pointer; FromHandle and
// FrameworkWndProc read it, and it is removed when the window is destroyed or unbound.
constexpr const char* kControlProp = "P1.Control";
// Set by CreateWnd just before CreateWindowEx. The new window's first messages arrive before
// CreateWindowEx returns a handle, so FrameworkWndProc binds the window to this control on that
// first message. Per thread, so creations on separate threads do not claim each other's control.
thread_local TWinControl* gCreating = nullptr;
// Updated from WM_MOUSEMOVE and WM_MOUSELEAVE through SetMouseControl; a control's destructor
// clears it if it points there.
TControl* gMouseControl = nullptr;
// A windowless child that took the left button keeps the mouse until it is released.
TControl* gCapturedControl = nullptr;
// Receives exceptions thrown inside a window procedure; while it is empty they are rethrown.
std::function<void(std::exception_ptr)> gExceptionHandler;

// Reflected notifications carry the child's window in lParam; a window bound to no control gives
// null.
TWinControl* ControlFromLParam(LPARAM l) {
  return TWinControl::FromHandle(reinterpret_cast<HWND>(l));
}

// The control travels in lParam because TControl::WndProc forwards enter and leave to every
// parent; each receiver fires its own event only when lParam names itself.
void SendEnterLeave(TControl* control, UINT msg) {
  if (control)
    control->Perform(msg, 0, reinterpret_cast<LPARAM>(control));
}

// Only a real change notifies, and the old control hears the leave before the new one hears the
// enter. Example: moving from a label onto its panel sends CM_MOUSELEAVE to the label, which also
// reaches the panel without firing its event, then CM_MOUSEENTER to the panel.
void SetMouseControl(TControl* control) {
  if (control == gMouseControl)
    return;
  TControl* old = gMouseControl;
  gMouseControl = control;
  SendEnterLeave(old, CM_MOUSELEAVE);
  SendEnterLeave(control, CM_MOUSEENTER);
}

// Relies on the client-area mouse message codes from WM_MOUSEMOVE up to WM_MBUTTONUP being
// contiguous; messages past that range go through the ordinary switch instead of the mouse
// routing.
bool IsMouseMessage(UINT msg) {
  return msg >= WM_MOUSEMOVE && msg <= WM_MBUTTONUP;
}

}  // namespace

// Passing an empty function brings back rethrowing.
void SetMessageExceptionHandler(std::function<void(std::exception_ptr)> handler) {
  gExceptionHandler = std::move(handler);
}

// With no handler the exception leaves FrameworkWndProc, which then ends with it propagating to
// the message loop's caller.
void HandleMessageException(std::exception_ptr error) {
  if (!gExceptionHandler)
    std::rethrow_exception(error);
  gExceptionHandler(error);
}

TControl* MouseControl() {
  return gMouseControl;
}

// Converts the MK_ flags of a mouse message's wParam to a shift state. Alt is not among those
// flags, so it is read from the keyboard state, where a negative value means pressed. Example:
// MK_LBUTTON | MK_CONTROL gives ssLeft | ssCtrl.
TShiftState MouseShiftState(WPARAM keys) {
  TShiftState s = 0;
  if (keys & MK_SHIFT)
    s |= ssShift;
  if (keys & MK_CONTROL)
    s |= ssCtrl;
  if (keys & MK_LBUTTON)
    s |= ssLeft;
  if (keys & MK_RBUTTON)
    s |= ssRight;
  if (keys & MK_MBUTTON)
    s |= ssMiddle;
  if (GetKeyState(VK_MENU) < 0)
    s |= ssAlt;
  return s;
}

// The procedure of every framework window class: finds the control (bound on the first message
// of a window being created) and runs its WindowProc. Exceptions stop here.
LRESULT FrameworkWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // A window already bound finds its control here.
  auto* control = static_cast<TWinControl*>(GetProp(hwnd, kControlProp));
  // During CreateWindowEx the window has no property yet; the control waiting in gCreating claims
  // it, and the pointer is cleared so a later window of the same class cannot claim the same
  // object.
  if (!control && gCreating) {
    control = gCreating;
    gCreating = nullptr;
    control->fHandle = hwnd;
    SetProp(hwnd, kControlProp, control);
  }
  // Windows of a framework class that no control claimed get only default processing.
  if (!control)
    return DefWindowProc(hwnd, msg, wParam, lParam);
  // Result starts at 0; handlers that answer a message overwrite it.
  TMessage m{msg, wParam, lParam, 0};
  // Exceptions are not allowed to cross the OS callback; they go to HandleMessageException.
  try {
    control->WindowProc(m);
  } catch (...) {
    HandleMessageException(std::current_exception());
  }
  // After the last message of a window the binding goes; fHandle is cleared only if it still names
  // this window, since after RecreateWnd the control may already hold a newer one.
  if (msg == WM_NCDESTROY) {
    RemoveProp(hwnd, kControlProp);
    if (control->fHandle == hwnd)
      control->fHandle = nullptr;
  }
  return m.Result;
}

// --- TControl ------------------------------------------------------------------------------

const TClassInfo& TControl::StaticClassInfo() {
  // Built once on first call. The ancestor is TComponent's info, so lookups that miss here
  // continue with the component's own properties.
  static const TClassInfo info = [] {
    using C = TControl;
    TClassInfo i("TControl", &TComponent::StaticClassInfo());
    publish::Int(i, "Left", &C::SetLeft);
    publish::Int(i, "Top", &C::SetTop);
    publish::Int(i, "Width", &C::SetWidth);
    publish::Int(i, "Height", &C::SetHeight);
    // ClientWidth and ClientHeight each keep the other client dimension and go through
    // SetClientSize, which adds the frame size.
    publish::Property<C>(i, "ClientWidth", [](C& c, const TFormValue& v, TFormReader&) {
      c.SetClientSize(static_cast<int>(formvalue::Integer(v)), c.ClientHeight());
    });
    publish::Property<C>(i, "ClientHeight", [](C& c, const TFormValue& v, TFormReader&) {
      c.SetClientSize(c.ClientWidth(), static_cast<int>(formvalue::Integer(v)));
    });
    publish::Bool(i, "Visible", &C::SetVisible);
    publish::Bool(i, "Enabled", &C::SetEnabled);
    publish::Color(i, "Color", &C::SetColor);
    publish::Bool(i, "ParentColor", &C::SetParentColor);
    publish::Bool(i, "ParentFont", &C::SetParentFont);
    publish::Str(i, "Hint", &C::SetHint);
    publish::Bool(i, "ShowHint", &C::SetShowHint);
    publish::Bool(i, "ParentShowHint", &C::SetParentShowHint);
    // Caption and Text are two form-data names for the same text.
    publish::Str(i, "Caption", &C::SetText);
    publish::Str(i, "Text", &C::SetText);
    publish::Enum(i, "Align", &C::SetAlign,
                  {{"alNone", alNone},
                   {"alTop", alTop},
                   {"alBottom", alBottom},
                   {"alLeft", alLeft},
                   {"alRight", alRight},
                   {"alClient", alClient}});
    publish::Property<C>(i, "Anchors", [](C& c, const TFormValue& v, TFormReader&) {
      c.SetAnchors(formvalue::Set(
          v, {{"akLeft", akLeft}, {"akTop", akTop}, {"akRight", akRight}, {"akBottom", akBottom}}));
    });
    publish::SubObject(i, "Font", &C::Font);
    publish::SubObject(i, "Constraints", &C::Constraints);
    publish::Enum(i, "BiDiMode", &C::SetBiDiMode,
                  {{"bdLeftToRight", bdLeftToRight},
                   {"bdRightToLeft", bdRightToLeft},
                   {"bdRightToLeftNoAlign", bdRightToLeftNoAlign},
                   {"bdRightToLeftReadingOnly", bdRightToLeftReadingOnly}});
    publish::Bool(i, "ParentBiDiMode", &C::SetParentBiDiMode);
    // The action may be written later in the form data than this control, so the lookup waits
    // until the reader resolves deferred work. The name is copied because the lambda runs after
    // this setter returns; a name that finds nothing, or finds a component that is not a TAction,
    // fails the read with EReadError.
    publish::Property<C>(i, "Action", [](C& c, const TFormValue& v, TFormReader& r) {
      const std::string name = v.Text;
      r.ResolveLater([&c, &r, name] {
        auto* action = dynamic_cast<TAction*>(r.FindComponent(name));
        if (!action)
          throw EReadError("Invalid property value");
        c.SetAction(action);
      });
    });
    // Deferred for the same reason as Action; only a TPopupMenu is accepted.
    publish::Property<C>(i, "PopupMenu", [](C& c, const TFormValue& v, TFormReader& r) {
      const std::string name = v.Text;
      r.ResolveLater([&c, &r, name] {
        auto* menu = dynamic_cast<TPopupMenu*>(r.FindComponent(name));
        if (!menu)
          throw EReadError("Invalid property value");
        c.SetPopupMenu(menu);
      });
    });
    // Events are bound by handler name through the reader rather than set as values.
    publish::Event(i, "OnClick", &C::OnClick);
    publish::Event(i, "OnMouseDown", &C::OnMouseDown);
    publish::Event(i, "OnMouseUp", &C::OnMouseUp);
    publish::Event(i, "OnMouseMove", &C::OnMouseMove);
    publish::Event(i, "OnMouseEnter", &C::OnMouseEnter);
    publish::Event(i, "OnMouseLeave", &C::OnMouseLeave);
    return i;
  }();
  return info;
}

// Every message sent through Perform or FrameworkWndProc goes through WindowProc, so replacing it
// intercepts all of them; it starts as the virtual WndProc. Font changes call FontChanged through
// the font's OnChange.
TControl::TControl(TComponent* owner) : TComponent(owner) {
  WindowProc = [this](TMessage& m) { WndProc(m); };
  fFont.OnChange = [this] { FontChanged(); };
}

// The flag makes the parent's RemoveControl drop this control's window directly instead of calling
// DestroyWnd on an object being destroyed. Global mouse pointers are cleared so they do not keep a
// freed control.
TControl::~TControl() {
  fDestroyingControl = true;
  fActionLink.reset();
  if (gMouseControl == this)
    gMouseControl = nullptr;
  if (gCapturedControl == this)
    gCapturedControl = nullptr;
  if (fParent)
    fParent->RemoveControl(this);
}

// The old parent lets go first (destroying the child's window if it has one), then the new parent
// inserts it. Only a direct self-parent is refused.
void TControl::SetParent(TWinControl* parent) {
  if (parent == fParent)
    return;
  if (parent == this)
    throw EInvalidOperation("A control cannot have itself as its parent");
  if (fParent)
    fParent->RemoveControl(this);
  if (parent)
    parent->InsertControl(this);
}

// A parent that is not windowed is ignored, leaving the control owned but without a parent.
void TControl::SetParentComponent(TComponent* parent) {
  if (auto* windowed = dynamic_cast<TWinControl*>(parent))
    SetParent(windowed);
}

// Negative sizes become 0 before the constraints apply. An unchanged call still rebases the anchor
// rule on the parent's present client size.
void TControl::SetBounds(int left, int top, int width, int height) {
  const TSize size = fConstraints.Apply(std::max(width, 0), std::max(height, 0));
  width = size.cx;
  height = size.cy;
  if (left == fLeft && top == fTop && width == fWidth && height == fHeight) {
    if (!fAnchoring)
      UpdateAnchorRules();
    return;
  }
  // The old area is invalidated before the move and the new one after, so both get repainted.
  Invalidate();
  fLeft = left;
  fTop = top;
  fWidth = width;
  fHeight = height;
  Invalidate();
  if (!fAnchoring)
    UpdateAnchorRules();
}

void TControl::SetAnchors(TAnchors anchors) {
  fAnchors = anchors;
  UpdateAnchorRules();
}

// Records the bounds and the parent's client size as the base that AnchorToParent scales from;
// with no parent the rule is off.
void TControl::UpdateAnchorRules() {
  if (!fParent) {
    fAnchorRulesSet = false;
    return;
  }
  const TRect client = fParent->ClientRect();
  fAnchorBounds = BoundsRect();
  fAnchorParentSize = {client.Width(), client.Height()};
  fAnchorRulesSet = true;
}

namespace {

// One axis of the anchor rule: the new start and length for a parent that grew by `delta`
// (from `parentBase`); neither side anchored keeps the centre at the same proportion.
std::pair<int, int> AnchorAxis(bool nearSide, bool farSide, int start, int length, int parentBase,
                               int parentNow) {
  // Example with start 10, length 50, parent 200 grown to 260 (delta 60): both sides anchored
  // gives {10, 110}; far side only gives {70, 50}.
  const int delta = parentNow - parentBase;
  if (nearSide && farSide)
    return {start, length + delta};
  if (farSide)
    return {start + delta, length};
  if (nearSide || parentBase <= 0)
    return {start, length};
  // Neither side anchored: centre 35 of 200 becomes 45.5 of 260; centre2 70 scales to 91, and (91
  // - 50) / 2 gives start 20 with length 50. parentBase <= 0 returns early, keeping the division
  // away from zero.
  const long long centre2 = 2LL * start + length;  // twice the centre, kept exact
  const long long moved2 = centre2 * parentNow / parentBase;
  return {static_cast<int>((moved2 - length) / 2), length};
}

}  // namespace

// Skipped without a base rule, for aligned controls (alignment owns their bounds), and for akLeft
// | akTop, whose bounds do not follow the parent's size. fAnchoring stops SetBounds from rebasing,
// so every resize scales from the same recorded base and rounding does not accumulate; the catch
// resets the flag before rethrowing.
void TControl::AnchorToParent() {
  if (!fAnchorRulesSet || !fParent || fAlign != alNone || fAnchors == (akLeft | akTop))
    return;
  const TRect client = fParent->ClientRect();
  const auto [left, width] =
      AnchorAxis((fAnchors & akLeft) != 0, (fAnchors & akRight) != 0, fAnchorBounds.Left,
                 fAnchorBounds.Width(), fAnchorParentSize.cx, client.Width());
  const auto [top, height] =
      AnchorAxis((fAnchors & akTop) != 0, (fAnchors & akBottom) != 0, fAnchorBounds.Top,
                 fAnchorBounds.Height(), fAnchorParentSize.cy, client.Height());
  fAnchoring = true;
  try {
    SetBounds(left, top, width, height);
  } catch (...) {
    fAnchoring = false;
    throw;
  }
  fAnchoring = false;
}

// An explicit mode ends following the parent; ParentBiDiModeChanged sets the flag again after
// calling here. Children that follow receive the new mode.
void TControl::SetBiDiMode(TBiDiMode mode) {
  fParentBiDiMode = false;
  if (mode == fBiDiMode)
    return;
  fBiDiMode = mode;
  Perform(CM_BIDIMODECHANGED, 0, 0);
  Invalidate();
  if (auto* w = dynamic_cast<TWinControl*>(this)) {
    for (TControl* c : w->fControls)
      c->ParentBiDiModeChanged();
  }
}

void TControl::SetParentBiDiMode(bool on) {
  fParentBiDiMode = on;
  ParentBiDiModeChanged();
}

// Follows only while the flag is set and the mode differs from the parent's.
void TControl::ParentBiDiModeChanged() {
  if (!fParentBiDiMode || !fParent || fParent->fBiDiMode == fBiDiMode)
    return;
  SetBiDiMode(fParent->fBiDiMode);
  fParentBiDiMode = true;
}

// Example under right-to-left alignment: left-aligned (no DT_CENTER or DT_RIGHT) gains DT_RIGHT,
// DT_RIGHT is removed, and DT_CENTER is kept.
UINT TControl::DrawTextBiDiModeFlags(UINT flags) const {
  if (UseRightToLeftAlignment()) {
    // Left and right alignment swap; centred text stays centred.
    if ((flags & (DT_CENTER | DT_RIGHT)) == 0)
      flags |= DT_RIGHT;
    else if (flags & DT_RIGHT)
      flags &= ~DT_RIGHT;
  }
  if (UseRightToLeftReading())
    flags |= DT_RTLREADING;
  return flags;
}

// --- TSizeConstraints ------------------------------------------------------------------------

const TClassInfo& TSizeConstraints::StaticClassInfo() {
  static const TClassInfo info = [] {
    using C = TSizeConstraints;
    TClassInfo i("TSizeConstraints", &TPersistent::StaticClassInfo());
    publish::Int(i, "MinWidth", &C::SetMinWidth);
    publish::Int(i, "MinHeight", &C::SetMinHeight);
    publish::Int(i, "MaxWidth", &C::SetMaxWidth);
    publish::Int(i, "MaxHeight", &C::SetMaxHeight);
    return i;
  }();
  return info;
}

// A limit of 0 means none. The maximum applies before the minimum, so the minimum wins when the
// two conflict: MinWidth 100, MaxWidth 50 and width 200 give 50, then 100.
TSize TSizeConstraints::Apply(int width, int height) const {
  auto limit = [](int v, int lo, int hi) {
    if (hi > 0 && v > hi)
      v = hi;
    return lo > 0 && v < lo ? lo : v;
  };
  return {limit(width, fMinWidth, fMaxWidth), limit(height, fMinHeight, fMaxHeight)};
}

// Negative limits become 0, which means unlimited; the control's present bounds are set again so
// the new limit takes effect at once.
void TSizeConstraints::Set(int& field, int value) {
  field = std::max(value, 0);
  fControl.SetBounds(fControl.Left(), fControl.Top(), fControl.Width(), fControl.Height());
}

// A source of another class goes to TPersistent::Assign, which asks the source's AssignTo or
// raises EConvertError.
void TSizeConstraints::Assign(const TPersistent& source) {
  const auto* other = dynamic_cast<const TSizeConstraints*>(&source);
  if (!other) {
    TPersistent::Assign(source);
    return;
  }
  fMinWidth = other->fMinWidth;
  fMinHeight = other->fMinHeight;
  fMaxWidth = other->fMaxWidth;
  fMaxHeight = other->fMaxHeight;
  fControl.SetBounds(fControl.Left(), fControl.Top(), fControl.Width(), fControl.Height());
}

// The frame size is the bounds minus the current client rectangle. Example: width 200 with client
// width 180 and a requested client width 300 gives width 320.
void TControl::SetClientSize(int width, int height) {
  const TRect cr = ClientRect();
  SetBounds(fLeft, fTop, fWidth + width - cr.Width(), fHeight + height - cr.Height());
}

// A windowless control's client area starts at its position in the parent's client area.
TPoint TControl::ClientOrigin() const {
  return {fLeft, fTop};
}

// A windowed control with a window asks the OS; otherwise the offset is added and the point climbs
// to the parent until a window is found. Without any parent the point comes back unchanged.
TPoint TControl::ClientToScreen(TPoint p) const {
  if (const auto* w = dynamic_cast<const TWinControl*>(this); w && w->HandleAllocated()) {
    ::ClientToScreen(w->fHandle, &p);
    return p;
  }
  if (!fParent)
    return p;
  return fParent->ClientToScreen({p.X + fLeft, p.Y + fTop});
}

// Inverse of ClientToScreen, using the screen position of client (0, 0).
TPoint TControl::ScreenToClient(TPoint p) const {
  const TPoint origin = ClientToScreen({0, 0});
  return {p.X - origin.X, p.Y - origin.Y};
}

// The old area is invalidated while still visible, since Invalidate does nothing for a hidden
// control. Windowed controls then recompute Showing, which shows or hides the window; windowless
// ones invalidate their new state.
void TControl::SetVisible(bool visible) {
  if (visible == fVisible)
    return;
  VisibleChanging();
  Invalidate();
  fVisible = visible;
  Perform(CM_VISIBLECHANGED, visible ? 1 : 0, 0);
  if (auto* w = dynamic_cast<TWinControl*>(this)) {
    w->UpdateShowing();
  } else {
    Invalidate();
  }
}

// A windowless control shows only while it and every windowed ancestor show.
bool TControl::Showing() const {
  return fVisible && fParent && fParent->Showing();
}

void TControl::SetEnabled(bool enabled) {
  if (enabled == fEnabled)
    return;
  fEnabled = enabled;
  Perform(CM_ENABLEDCHANGED, 0, 0);
  Invalidate();
}

// The same colour still passes while following the parent, so setting it explicitly ends the link.
// Children that follow the parent colour are updated.
void TControl::SetColor(TColor color) {
  if (color == fColor && !fParentColor)
    return;
  fColor = color;
  fParentColor = false;
  Perform(CM_COLORCHANGED, 0, 0);
  Invalidate();
  if (auto* w = dynamic_cast<TWinControl*>(this)) {
    for (TControl* c : w->fControls)
      c->ParentColorChanged();
  }
}

void TControl::SetParentColor(bool on) {
  fParentColor = on;
  if (on)
    ParentColorChanged();
}

// fColor is set directly rather than through SetColor so the following flag stays on.
void TControl::ParentColorChanged() {
  if (!fParentColor || !fParent)
    return;
  fColor = fParent->fColor;
  Perform(CM_PARENTCOLORCHANGED, 0, 0);
  Perform(CM_COLORCHANGED, 0, 0);
  Invalidate();
  fParentColor = true;
}

void TControl::SetParentFont(bool on) {
  fParentFont = on;
  if (on)
    ParentFontChanged();
}

// fFollowingParent tells FontChanged, which fFont's OnChange runs during Assign, that the change
// comes from the parent, so fParentFont stays set.
void TControl::ParentFontChanged() {
  if (!fParentFont || !fParent)
    return;
  fFollowingParent = true;
  fFont.Assign(fParent->fFont);
  fFollowingParent = false;
  Perform(CM_PARENTFONTCHANGED, 0, 0);
}

// Any other font change ends following the parent. A window receives WM_SETFONT with redraw, and
// children that follow the parent font take the new one, down the tree.
void TControl::FontChanged() {
  if (!fFollowingParent)
    fParentFont = false;
  if (auto* w = dynamic_cast<TWinControl*>(this); w && w->HandleAllocated()) {
    SendMessage(w->fHandle, WM_SETFONT, reinterpret_cast<WPARAM>(fFont.Handle()), 1);
  }
  Perform(CM_FONTCHANGED, 0, 0);
  Invalidate();
  if (auto* w = dynamic_cast<TWinControl*>(this)) {
    for (TControl* c : w->fControls)
      c->ParentFontChanged();
  }
}

// An explicit value ends following the parent and is passed to following children.
void TControl::SetShowHint(bool on) {
  fShowHint = on;
  fParentShowHint = false;
  ShowHintChanged();
}

void TControl::SetParentShowHint(bool on) {
  fParentShowHint = on;
  ParentShowHintChanged();
}

void TControl::ParentShowHintChanged() {
  if (!fParentShowHint || !fParent || fShowHint == fParent->fShowHint)
    return;
  fShowHint = fParent->fShowHint;
  ShowHintChanged();
}

// Children that follow their parent's ShowHint follow it down the whole tree.
void TControl::ShowHintChanged() {
  if (auto* w = dynamic_cast<TWinControl*>(this)) {
    for (TControl* c : w->fControls)
      c->ParentShowHintChanged();
  }
}

// Compares with GetText, which for a windowed control reads the live window text.
void TControl::SetText(const std::string& text) {
  if (text == GetText())
    return;
  TextChanged(text);
  Perform(CM_TEXTCHANGED, 0, 0);
}

void TControl::TextChanged(const std::string& text) {
  fText = text;
  Invalidate();
}

// The parent re-lays out all its aligned children, not just this one.
void TControl::SetAlign(TAlign align) {
  if (align == fAlign)
    return;
  fAlign = align;
  if (fParent)
    fParent->AlignControls();
}

// InsertControl skips parent inheritance while csReading is set, so it happens here once every
// property has been read; the anchor base is taken from the bounds just read.
void TControl::Loaded() {
  TComponent::Loaded();
  if (fParentFont && fParent)
    ParentFontChanged();
  if (fParentColor && fParent)
    ParentColorChanged();
  if (fParentShowHint && fParent)
    ParentShowHintChanged();
  if (fParentBiDiMode && fParent)
    ParentBiDiModeChanged();
  UpdateAnchorRules();
}

// Runs the message synchronously through WindowProc; it works without a native window.
LRESULT TControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam) {
  TMessage m{msg, wParam, lParam, 0};
  WindowProc(m);
  return m.Result;
}

// Mouse messages reach a windowless control from its parent already in the control's coordinates;
// DefaultHandler runs after. Enter and leave climb to every ancestor with the original lParam, and
// only the control named there fires its event.
void TControl::WndProc(TMessage& m) {
  if (IsMouseMessage(m.Msg)) {
    HandleMouse(m);
    DefaultHandler(m);
    return;
  }
  switch (m.Msg) {
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      if (m.LParam == reinterpret_cast<LPARAM>(this)) {
        const TNotifyEvent& event = m.Msg == CM_MOUSEENTER ? OnMouseEnter : OnMouseLeave;
        if (event)
          event(this);
      }
      if (fParent)
        fParent->Perform(m.Msg, m.WParam, m.LParam);
      return;
    default:
      DefaultHandler(m);
  }
}

// A windowless control has no native procedure, so unhandled messages end here.
void TControl::DefaultHandler(TMessage&) {}

// GET_X_LPARAM keeps coordinates signed, so a release outside the control gives negative values. A
// click needs csClickEvents, a recorded left press, and a release inside 0..width and 0..height:
// with width 80, releasing at x 85 gives no click. Click runs before MouseUp.
void TControl::HandleMouse(TMessage& m) {
  const int x = GET_X_LPARAM(m.LParam);
  const int y = GET_Y_LPARAM(m.LParam);
  const TShiftState shift = MouseShiftState(m.WParam);
  switch (m.Msg) {
    case WM_MOUSEMOVE:
      MouseMove(shift, x, y);
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (fControlStyle & csClickEvents)
        fControlState |= csLButtonDown;
      MouseDown(mbLeft,
                shift | (m.Msg == WM_LBUTTONDBLCLK ? TShiftState{ssDouble} : TShiftState{0}), x, y);
      break;
    case WM_LBUTTONUP: {
      const bool click =
          (fControlState & csLButtonDown) && x >= 0 && y >= 0 && x < fWidth && y < fHeight;
      fControlState &= ~csLButtonDown;
      if (click)
        Click();
      MouseUp(mbLeft, shift, x, y);
      break;
    }
    case WM_RBUTTONDOWN:
      MouseDown(mbRight, shift, x, y);
      break;
    case WM_RBUTTONUP:
      MouseUp(mbRight, shift, x, y);
      // The context menu opens after the right button's MouseUp.
      DoContextPopup({x, y});
      break;
    case WM_MBUTTONDOWN:
      MouseDown(mbMiddle, shift, x, y);
      break;
    case WM_MBUTTONUP:
      MouseUp(mbMiddle, shift, x, y);
      break;
    default:
      break;
  }
}

// OnClick takes precedence; the action runs only when no handler is set.
void TControl::Click() {
  if (OnClick) {
    OnClick(this);
  } else if (fActionLink) {
    fActionLink->Execute();
  }
}

namespace {

// Passes the linked action's caption, enabled state, visibility and hint on to the control.
class TControlActionLink : public TActionLink {
 public:
  explicit TControlActionLink(TControl& control) : fControl(control) {}
  void SetCaption(const std::string& v) override { fControl.SetCaption(v); }
  void SetEnabled(bool v) override { fControl.SetEnabled(v); }
  void SetVisible(bool v) override { fControl.SetVisible(v); }
  void SetHint(const std::string& v) override { fControl.SetHint(v); }

 private:
  TControl& fControl;
};

}  // namespace

TAction* TControl::Action() const {
  return fActionLink ? fActionLink->Action() : nullptr;
}

// The link is made once and reused for later actions; a null action drops it.
void TControl::SetAction(TAction* action) {
  if (!action) {
    fActionLink.reset();
    return;
  }
  if (!fActionLink)
    fActionLink = std::make_unique<TControlActionLink>(*this);
  fActionLink->SetAction(action);
}

// The free notification makes the menu's destruction reach Notification, which clears fPopupMenu.
void TControl::SetPopupMenu(TPopupMenu* menu) {
  if (fPopupMenu)
    fPopupMenu->RemoveFreeNotification(this);
  fPopupMenu = menu;
  if (fPopupMenu)
    fPopupMenu->FreeNotification(this);
}

void TControl::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == fPopupMenu)
    fPopupMenu = nullptr;
}

// A right click pops up the control's menu, or the nearest parent's.
bool TControl::DoContextPopup(TPoint client) {
  for (TControl* c = this; c; c = c->fParent) {
    if (c->fPopupMenu && c->fPopupMenu->AutoPopup()) {
      const TPoint at = ClientToScreen(client);
      c->fPopupMenu->SetPopupComponent(this);
      c->fPopupMenu->Popup(at.X, at.Y);
      return true;
    }
  }
  return false;
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown)
    OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp)
    OnMouseUp(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove)
    OnMouseMove(this, shift, x, y);
}

// A windowless control draws on its parent's window, so its bounds, which are in the parent's
// client coordinates, are invalidated there; nothing happens before the parent has a window or
// while hidden.
void TControl::Invalidate() {
  if (fParent && fParent->HandleAllocated() && fVisible) {
    const TRect r = BoundsRect();
    InvalidateRect(fParent->fHandle, &r, TRUE);
  }
}

// Paints the parent window's pending region now.
void TControl::Update() {
  if (fParent)
    fParent->Update();
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

// The end of the parent's list is drawn last by PaintControls and checked first by ControlAtPos,
// so the control ends on top for both drawing and mouse input; a window also moves to the top of
// the z-order.
void TControl::BringToFront() {
  if (!fParent)
    return;
  auto& list = fParent->fControls;
  list.erase(std::find(list.begin(), list.end(), this));
  list.push_back(this);
  if (auto* w = dynamic_cast<TWinControl*>(this); w && w->HandleAllocated()) {
    SetWindowPos(w->fHandle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  Invalidate();
}

// --- TWinControl ---------------------------------------------------------------------------

const TClassInfo& TWinControl::StaticClassInfo() {
  // TabOrder is applied after the read because the position is clamped against the siblings
  // present at that time.
  static const TClassInfo info = [] {
    using C = TWinControl;
    TClassInfo i("TWinControl", &TControl::StaticClassInfo());
    publish::Bool(i, "TabStop", &C::SetTabStop);
    // Tab order is kept as read; the parent's list follows once every sibling exists.
    publish::Property<C>(i, "TabOrder", [](C& c, const TFormValue& v, TFormReader& r) {
      const int order = static_cast<int>(formvalue::Integer(v));
      r.ResolveLater([&c, order] { c.SetTabOrder(order); });
    });
    publish::Bool(i, "Ctl3D", &C::SetCtl3D);
    publish::Bool(i, "ParentCtl3D", &C::SetParentCtl3D);
    publish::Int(i, "BorderWidth", &C::SetBorderWidth);
    publish::Enum(i, "BevelKind", &C::SetBevelKind,
                  {{"bkNone", bkNone}, {"bkTile", bkTile}, {"bkSoft", bkSoft}, {"bkFlat", bkFlat}});
    publish::Enum(i, "BevelInner", &C::SetBevelInner,
                  {{"bvNone", bvNone},
                   {"bvLowered", bvLowered},
                   {"bvRaised", bvRaised},
                   {"bvSpace", bvSpace}});
    publish::Enum(i, "BevelOuter", &C::SetBevelOuter,
                  {{"bvNone", bvNone},
                   {"bvLowered", bvLowered},
                   {"bvRaised", bvRaised},
                   {"bvSpace", bvSpace}});
    publish::Int(i, "BevelWidth", &C::SetBevelWidth);
    publish::Property<C>(i, "BevelEdges", [](C& c, const TFormValue& v, TFormReader&) {
      c.SetBevelEdges(formvalue::Set(
          v, {{"beLeft", beLeft}, {"beTop", beTop}, {"beRight", beRight}, {"beBottom", beBottom}}));
    });
    publish::Event(i, "OnEnter", &C::OnEnter);
    publish::Event(i, "OnExit", &C::OnExit);
    return i;
  }();
  return info;
}

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

// Each child's destructor calls RemoveControl, which erases it from fControls, so the loop ends
// when all are freed. This window is unbound before DestroyWindow, so its final messages get
// default processing instead of reaching an object being destroyed.
TWinControl::~TWinControl() {
  MarkDestroying();
  // A parent frees the controls it holds; a window is gone before its object.
  while (!fControls.empty()) {
    TControl* c = fControls.back();
    delete c;
  }
  if (fHandle) {
    HWND h = fHandle;
    RemoveProp(h, kControlProp);
    fHandle = nullptr;
    DestroyWindow(h);
  }
}

// IsWindow makes a stale handle give null instead of reading a property from a reused handle.
TWinControl* TWinControl::FromHandle(HWND hwnd) {
  if (!hwnd || !IsWindow(hwnd))
    return nullptr;
  return static_cast<TWinControl*>(GetProp(hwnd, kControlProp));
}

// Climbs the OS parent chain to the first window bound to a control, for native windows inside a
// control.
TWinControl* TWinControl::FindControl(HWND hwnd) {
  for (HWND h = hwnd; h; h = GetParent(h)) {
    if (TWinControl* c = FromHandle(h))
      return c;
  }
  return nullptr;
}

// The window is created on first demand; creation may throw.
HWND TWinControl::Handle() {
  if (!fHandle)
    CreateWnd();
  return fHandle;
}

// Defaults for a child window. Asking for Parent()->Handle() may create the parent's window, and
// its parents' in turn. The window class name is the dynamic class name, so each class registers
// its own window class.
void TWinControl::CreateParams(TCreateParams& p) {
  p.Caption = fText;
  p.Style = WS_CHILD | WS_CLIPSIBLINGS;
  if (ControlStyle() & csAcceptsControls)
    p.Style |= WS_CLIPCHILDREN;
  if (Visible())
    p.Style |= WS_VISIBLE;
  if (fTabStop)
    p.Style |= WS_TABSTOP;
  if (!Enabled())
    p.Style |= WS_DISABLED;
  p.X = fLeft;
  p.Y = fTop;
  p.Width = fWidth;
  p.Height = fHeight;
  if (Parent())
    p.WndParent = Parent()->Handle();
  p.WinClassName = ClassName();
}

void TWinControl::CreateWnd() {
  TCreateParams p;
  CreateParams(p);
  // Asking for the parent's window can make the parent create its children's windows, this
  // control's among them: a second window would be left behind, still bound to this object.
  if (fHandle)
    return;
  if ((p.Style & WS_CHILD) && !p.WndParent) {
    throw EInvalidOperation("Control '" + Name() + "' has no parent window");
  }
  // When a subclass names an existing system class in BaseClassName, that class's procedure
  // becomes fBaseProc, which DefaultHandler calls, while the window itself is registered under
  // WinClassName with FrameworkWndProc.
  fBaseProc = nullptr;
  WNDCLASS base;
  if (!p.BaseClassName.empty() && GetClassInfo(nullptr, p.BaseClassName.c_str(), &base)) {
    fBaseProc = base.lpfnWndProc;
    p.ClassStyle = base.style;
  }
  WNDCLASS existing;
  // A window class is registered only the first time its name is used.
  if (!GetClassInfo(nullptr, p.WinClassName.c_str(), &existing)) {
    WNDCLASS wc;
    wc.style = p.ClassStyle;
    wc.lpfnWndProc = &FrameworkWndProc;
    wc.lpszClassName = p.WinClassName.c_str();
    RegisterClass(wc);
  }
  SetControlState(ControlState() | csCreating);
  // Set just before creation so the first message binds the window; cleared afterwards whether or
  // not any message claimed it.
  gCreating = this;
  HWND h = CreateWindowEx(p.ExStyle, p.WinClassName.c_str(), p.Caption.c_str(), p.Style, p.X, p.Y,
                          p.Width, p.Height, p.WndParent, nullptr, nullptr, nullptr);
  gCreating = nullptr;
  SetControlState(ControlState() & ~csCreating);
  if (!h)
    throw EInvalidOperation("Error creating window for '" + Name() + "'");
  // The OS may have altered the size (WM_WINDOWPOSCHANGING applies the constraints), so the bounds
  // are read back. Visible windowed children then get their windows; hidden ones wait until shown.
  fHandle = h;
  SendMessage(h, WM_SETFONT, reinterpret_cast<WPARAM>(Font().Handle()), 0);
  SyncBoundsFromWindow();
  for (TControl* c : fControls) {
    if (auto* w = dynamic_cast<TWinControl*>(c); w && w->Visible())
      w->HandleNeeded();
  }
  CreateHandleDone();
}

// The text is saved first so GetText still answers and a later window is created with it. Children
// are destroyed first so each saves its own text and clears its handle.
void TWinControl::DestroyWnd() {
  if (!fHandle)
    return;
  fText = GetWindowTextOf(fHandle);
  for (TControl* c : fControls) {
    if (auto* w = dynamic_cast<TWinControl*>(c))
      w->DestroyWnd();
  }
  HWND h = fHandle;
  DestroyWindow(h);
  fHandle = nullptr;
}

void TWinControl::DestroyHandle() {
  DestroyWnd();
}

// Only a control with a window is recreated; fShowing is cleared so UpdateShowing sees a change
// and notifies this control and its children again.
void TWinControl::RecreateWnd() {
  if (!fHandle)
    return;
  DestroyWnd();
  fShowing = false;
  HandleNeeded();
  UpdateShowing();
}

// With a window the live text counts; otherwise the saved copy.
std::string TWinControl::GetText() const {
  return fHandle ? GetWindowTextOf(fHandle) : fText;
}

void TWinControl::TextChanged(const std::string& text) {
  fText = text;
  if (fHandle)
    SetWindowText(fHandle, text.c_str());
}

// A new control goes to the end, on top and last in tab order. Inheritance from the parent is
// skipped while reading and done in Loaded instead. CM_CONTROLLISTCHANGE carries the control in
// wParam and 1 for insertion, 0 for removal. The child's window is made only when this control has
// one and the child is visible.
void TWinControl::InsertControl(TControl* control) {
  control->fParent = this;
  fControls.push_back(control);
  if (auto* w = dynamic_cast<TWinControl*>(control))
    fTabList.push_back(w);
  if (!(control->ComponentState() & csReading)) {
    control->ParentFontChanged();
    control->ParentColorChanged();
    control->ParentShowHintChanged();
    control->ParentBiDiModeChanged();
    if (auto* w = dynamic_cast<TWinControl*>(control))
      w->ParentCtl3DChanged();
  }
  control->UpdateAnchorRules();
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(control), 1);
  if (auto* w = dynamic_cast<TWinControl*>(control)) {
    if (fHandle && w->Visible())
      w->HandleNeeded();
    w->UpdateShowing();
  }
  if (control->Align() != alNone)
    AlignControls();
  control->Invalidate();
}

// A control that is not a child is ignored. The change notification is skipped while this parent
// is itself being destroyed.
void TWinControl::RemoveControl(TControl* control) {
  auto it = std::find(fControls.begin(), fControls.end(), control);
  if (it == fControls.end())
    return;
  if (!fDestroyingControl)
    Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(control), 0);
  control->Invalidate();
  fControls.erase(std::find(fControls.begin(), fControls.end(), control));
  if (auto* w = dynamic_cast<TWinControl*>(control)) {
    fTabList.erase(std::remove(fTabList.begin(), fTabList.end(), w), fTabList.end());
    // A child being destroyed loses its window after unbinding, so no message reaches the dying
    // object; otherwise DestroyWnd keeps its text for a later parent.
    if (w->fHandle) {
      // The window goes with the parent link; the object may be parented again later.
      if (w->fDestroyingControl) {
        HWND h = w->fHandle;
        RemoveProp(h, kControlProp);
        w->fHandle = nullptr;
        DestroyWindow(h);
      } else {
        w->DestroyWnd();
      }
    }
    w->fShowing = false;
  }
  control->fParent = nullptr;
}

// Checked from the end, so the topmost control wins. p is in this control's client coordinates.
// Windowed children are returned too; WndProc filters them out.
TControl* TWinControl::ControlAtPos(TPoint p, bool allowDisabled) const {
  for (auto it = fControls.rbegin(); it != fControls.rend(); ++it) {
    TControl* c = *it;
    if (!c->Visible() || (!c->Enabled() && !allowDisabled))
      continue;
    if (c->BoundsRect().Contains(p))
      return c;
  }
  return nullptr;
}

// The position in the parent's tab list, or -1 without a parent or when absent.
int TWinControl::TabOrder() const {
  if (!Parent())
    return -1;
  const auto& list = Parent()->fTabList;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// The order is clamped to the remaining siblings: with two others, 5 becomes 2 (the end) and -3
// becomes 0.
void TWinControl::SetTabOrder(int order) {
  if (!Parent())
    return;
  auto& list = Parent()->fTabList;
  list.erase(std::find(list.begin(), list.end(), this));
  order = std::clamp(order, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + order, this);
}

// A live window's style is changed in place.
void TWinControl::SetTabStop(bool on) {
  fTabStop = on;
  if (fHandle) {
    const LONG_PTR style = GetWindowLong(fHandle, GWL_STYLE);
    SetWindowLong(fHandle, GWL_STYLE,
                  on ? (style | WS_TABSTOP) : (style & ~static_cast<LONG_PTR>(WS_TABSTOP)));
  }
}

// Every ancestor must be visible and enabled as well.
bool TWinControl::CanFocus() const {
  for (const TControl* c = this; c; c = c->Parent()) {
    if (!c->Visible() || !c->Enabled())
      return false;
  }
  return true;
}

bool TWinControl::Focused() const {
  return fHandle && GetFocus() == fHandle;
}

// Handle() creates the window if there is none yet.
void TWinControl::SetFocus() {
  if (!CanFocus())
    throw EInvalidOperation("Cannot focus a disabled or invisible window");
  ::SetFocus(Handle());
}

// Unlike TControl::SetBounds no invalidation is done here; moving the window makes the OS repaint.
void TWinControl::SetBounds(int left, int top, int width, int height) {
  const TSize size = Constraints().Apply(std::max(width, 0), std::max(height, 0));
  width = size.cx;
  height = size.cy;
  const bool resized = width != fWidth || height != fHeight;
  if (left != fLeft || top != fTop || resized)
    ApplyBounds(left, top, width, height, resized);
  // Bounds set other than by the anchor rule become the rule's new base.
  if (!fAnchoring)
    UpdateAnchorRules();
}

// The fields are set before SetWindowPos, so the resulting WM_WINDOWPOSCHANGED finds them matching
// and does not realign a second time. A resize re-lays out the children; an aligned control makes
// its parent re-lay out its siblings, which fAligning stops from recursing.
void TWinControl::ApplyBounds(int left, int top, int width, int height, bool resized) {
  fLeft = left;
  fTop = top;
  fWidth = width;
  fHeight = height;
  if (fHandle) {
    SetWindowPos(fHandle, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (resized)
    AlignControls();
  if (Align() != alNone && Parent())
    Parent()->AlignControls();
}

// The window rectangle is in screen coordinates; its top-left is converted to the parent's client
// coordinates unless the window is top-level.
void TWinControl::SyncBoundsFromWindow() {
  if (!fHandle)
    return;
  TRect r;
  GetWindowRect(fHandle, &r);
  HWND parent = GetParent(fHandle);
  TPoint tl{r.Left, r.Top};
  if (parent && parent != GetDesktopWindow())
    ::ScreenToClient(parent, &tl);
  const bool resized = r.Width() != fWidth || r.Height() != fHeight;
  fLeft = tl.X;
  fTop = tl.Y;
  fWidth = r.Width();
  fHeight = r.Height();
  if (resized)
    AlignControls();
}

// With a window, the OS client rectangle already reflects WM_NCCALCSIZE. Without one it is
// estimated: 100 x 50 with a 4-pixel extent on every side gives 92 x 42, never below 0.
TRect TWinControl::ClientRect() const {
  if (fHandle) {
    TRect r;
    GetClientRect(fHandle, &r);
    return r;
  }
  const TRect extent = BorderExtent();
  const TRect whole = TControl::ClientRect();
  return {0, 0, std::max(whole.Width() - extent.Left - extent.Right, 0),
          std::max(whole.Height() - extent.Top - extent.Bottom, 0)};
}

// Bevels count only when a kind is set, each non-bvNone cut adding the bevel width. Example:
// border 2, inner and outer cuts with width 1, all edges: 4 per side; an edge missing from
// fBevelEdges gets only the border 2.
TRect TWinControl::BorderExtent() const {
  int bevel = 0;
  if (fBevelKind != bkNone) {
    if (fBevelInner != bvNone)
      bevel += fBevelWidth;
    if (fBevelOuter != bvNone)
      bevel += fBevelWidth;
  }
  auto side = [&](TBevelEdge edge) { return fBorderWidth + ((fBevelEdges & edge) ? bevel : 0); };
  return {side(beLeft), side(beTop), side(beRight), side(beBottom)};
}

// SWP_FRAMECHANGED makes the OS send WM_NCCALCSIZE again so the new extent applies; the frame is
// redrawn and the children realigned for the new client size.
void TWinControl::FrameChanged() {
  if (fHandle) {
    SetWindowPos(fHandle, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    RedrawWindow(fHandle, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE);
  }
  AlignControls();
}

void TWinControl::SetBorderWidth(int width) {
  width = std::max(width, 0);
  if (width == fBorderWidth)
    return;
  fBorderWidth = width;
  FrameChanged();
}

void TWinControl::SetBevelKind(TBevelKind kind) {
  if (kind == fBevelKind)
    return;
  fBevelKind = kind;
  FrameChanged();
}

void TWinControl::SetBevelInner(TBevelCut cut) {
  if (cut == fBevelInner)
    return;
  fBevelInner = cut;
  FrameChanged();
}

void TWinControl::SetBevelOuter(TBevelCut cut) {
  if (cut == fBevelOuter)
    return;
  fBevelOuter = cut;
  FrameChanged();
}

// The width is at least 1.
void TWinControl::SetBevelWidth(int width) {
  width = std::max(width, 1);
  if (width == fBevelWidth)
    return;
  fBevelWidth = width;
  FrameChanged();
}

void TWinControl::SetBevelEdges(TBevelEdges edges) {
  if (edges == fBevelEdges)
    return;
  fBevelEdges = edges;
  FrameChanged();
}

// Border band in the control's colour, then the bevels from the outside in.
void TWinControl::PaintBorderAndBevels() {
  const TRect extent = BorderExtent();
  if (!fHandle || (!extent.Left && !extent.Top && !extent.Right && !extent.Bottom))
    return;
  TRect window, client;
  GetWindowRect(fHandle, &window);
  GetClientRect(fHandle, &client);
  TPoint origin{0, 0};
  ::ClientToScreen(fHandle, &origin);
  // The client area in window coordinates, and the rectangle inside the native frame.
  const TRect clientInWindow = client.Offset(origin.X - window.Left, origin.Y - window.Top);
  // Example: window at screen (100, 100), client origin at (104, 104), client 92 x 92 and extent 4
  // give clientInWindow (4, 4, 96, 96) and inner (0, 0, 100, 100).
  TRect inner{clientInWindow.Left - extent.Left, clientInWindow.Top - extent.Top,
              clientInWindow.Right + extent.Right, clientInWindow.Bottom + extent.Bottom};
  HDC dc = GetWindowDC(fHandle);
  if (!dc)
    return;
  // Excluding the client area keeps the frame painting from covering the contents.
  ExcludeClipRect(dc, clientInWindow.Left, clientInWindow.Top, clientInWindow.Right,
                  clientInWindow.Bottom);
  HBRUSH brush = CreateSolidBrush(ColorToRGB(Color()));
  FillRect(dc, &inner, brush);
  DeleteObject(brush);
  if (fBevelKind != bkNone) {
    UINT flags = 0;
    if (fBevelEdges & beLeft)
      flags |= BF_LEFT;
    if (fBevelEdges & beTop)
      flags |= BF_TOP;
    if (fBevelEdges & beRight)
      flags |= BF_RIGHT;
    if (fBevelEdges & beBottom)
      flags |= BF_BOTTOM;
    // bvSpace gives no edge, so its rings are not drawn but still take up space.
    auto edgeOf = [](TBevelCut cut, bool outer) -> UINT {
      switch (cut) {
        case bvLowered:
          return outer ? BDR_SUNKENOUTER : BDR_SUNKENINNER;
        case bvRaised:
          return outer ? BDR_RAISEDOUTER : BDR_RAISEDINNER;
        default:
          return 0;
      }
    };
    TRect r = inner;
    // Each ring is drawn then the rectangle shrinks one pixel on the bevelled edges: all outer
    // rings first, then the inner ones.
    for (int i = 0; i < fBevelWidth && fBevelOuter != bvNone; ++i) {
      if (UINT e = edgeOf(fBevelOuter, true))
        DrawEdge(dc, &r, e, flags);
      r = {r.Left + ((flags & BF_LEFT) ? 1 : 0), r.Top + ((flags & BF_TOP) ? 1 : 0),
           r.Right - ((flags & BF_RIGHT) ? 1 : 0), r.Bottom - ((flags & BF_BOTTOM) ? 1 : 0)};
    }
    for (int i = 0; i < fBevelWidth && fBevelInner != bvNone; ++i) {
      if (UINT e = edgeOf(fBevelInner, false))
        DrawEdge(dc, &r, e, flags);
      r = {r.Left + ((flags & BF_LEFT) ? 1 : 0), r.Top + ((flags & BF_TOP) ? 1 : 0),
           r.Right - ((flags & BF_RIGHT) ? 1 : 0), r.Bottom - ((flags & BF_BOTTOM) ? 1 : 0)};
    }
  }
  ReleaseDC(fHandle, dc);
}

// An explicit value ends following the parent; an existing window is recreated, and children that
// follow the parent receive the value.
void TWinControl::SetCtl3D(bool on) {
  fParentCtl3D = false;
  if (on == fCtl3D)
    return;
  fCtl3D = on;
  if (fHandle)
    RecreateWnd();
  for (TControl* c : fControls) {
    if (auto* w = dynamic_cast<TWinControl*>(c))
      w->ParentCtl3DChanged();
  }
}

void TWinControl::SetParentCtl3D(bool on) {
  fParentCtl3D = on;
  ParentCtl3DChanged();
}

void TWinControl::ParentCtl3DChanged() {
  if (!fParentCtl3D || !Parent() || Parent()->fCtl3D == fCtl3D)
    return;
  SetCtl3D(Parent()->fCtl3D);
  fParentCtl3D = true;
}

// A windowed control's Showing is the cached fShowing that UpdateShowing keeps, unlike the
// computed value of a windowless control.
bool TWinControl::ParentShowing() const {
  return Parent() && Parent()->fShowing;
}

bool TWinControl::Showing() const {
  return fShowing;
}

// Unchanged state only brings the window style in line. On a change the window is created first
// when becoming shown, then the flag is set and the children recomputed, since their result reads
// this fShowing, and the window is shown or hidden last.
void TWinControl::UpdateShowing() {
  const bool want = Visible() && ParentShowing();
  if (want == fShowing) {
    UpdateWindowVisibility();
    return;
  }
  if (want)
    HandleNeeded();
  ShowingChanging(want);
  fShowing = want;
  Perform(CM_SHOWINGCHANGED, want ? 1 : 0, 0);
  for (TControl* c : fControls) {
    if (auto* w = dynamic_cast<TWinControl*>(c))
      w->UpdateShowing();
  }
  UpdateWindowVisibility();
}

// SW_SHOWNA shows the window without activating it.
void TWinControl::UpdateWindowVisibility() {
  if (!fHandle)
    return;
  const bool shown = (GetWindowLong(fHandle, GWL_STYLE) & WS_VISIBLE) != 0;
  if (shown != Visible())
    ShowWindow(fHandle, Visible() ? SW_SHOWNA : SW_HIDE);
}

// The window is enabled or disabled after the control's own state and notification.
void TWinControl::SetEnabled(bool enabled) {
  TControl::SetEnabled(enabled);
  if (fHandle)
    EnableWindow(fHandle, enabled);
}

// The whole window is invalidated, covering its windowless children too.
void TWinControl::Invalidate() {
  if (fHandle)
    InvalidateRect(fHandle, nullptr, TRUE);
}

void TWinControl::Update() {
  if (fHandle)
    UpdateWindow(fHandle);
}

// fAligning blocks re-entry from children's SetBounds calling back into the parent. All top
// controls are placed, then bottom, left, right and client from what remains. Example: client 200
// x 100, top height 20, left width 50: top (0, 0, 200, 20), left (0, 20, 50, 80), client (50, 20,
// 150, 80). Anchored children follow.
void TWinControl::AlignControls() {
  if (fAligning)
    return;
  fAligning = true;
  TRect r = ClientRect();
  auto place = [&](TAlign which) {
    for (TControl* c : fControls) {
      if (c->Align() != which || !c->Visible())
        continue;
      switch (which) {
        case alTop:
          c->SetBounds(r.Left, r.Top, r.Width(), c->Height());
          r.Top += c->Height();
          break;
        case alBottom:
          c->SetBounds(r.Left, r.Bottom - c->Height(), r.Width(), c->Height());
          r.Bottom -= c->Height();
          break;
        case alLeft:
          c->SetBounds(r.Left, r.Top, c->Width(), r.Height());
          r.Left += c->Width();
          break;
        case alRight:
          c->SetBounds(r.Right - c->Width(), r.Top, c->Width(), r.Height());
          r.Right -= c->Width();
          break;
        case alClient:
          c->SetBounds(r.Left, r.Top, std::max(r.Width(), 0), std::max(r.Height(), 0));
          break;
        case alNone:
          break;
      }
    }
  };
  for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient})
    place(a);
  // Copy: a control's move may change the list (a handler that reparents).
  const std::vector<TControl*> children = fControls;
  for (TControl* c : children)
    c->AnchorToParent();
  fAligning = false;
}

// Paints the visible windowless children in list order, later ones over earlier, starting at
// `first` when given. Each gets the origin moved to its top-left and a clip to its size, so it
// draws in its own coordinates; children outside the clip region are skipped.
void TWinControl::PaintControls(HDC dc, TControl* first) {
  bool started = first == nullptr;
  for (TControl* c : fControls) {
    if (!started) {
      started = c == first;
      if (!started)
        continue;
    }
    if (dynamic_cast<TWinControl*>(c) || !c->Visible())
      continue;
    const TRect bounds = c->BoundsRect();
    if (!RectVisible(dc, &bounds))
      continue;
    const int saved = SaveDC(dc);
    TPoint org;
    GetWindowOrgEx(dc, &org);
    SetWindowOrgEx(dc, org.X - bounds.Left, org.Y - bounds.Top, nullptr);
    IntersectClipRect(dc, 0, 0, bounds.Width(), bounds.Height());
    c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    RestoreDC(dc, saved);
  }
}

// A DC passed in wParam is used as is, without BeginPaint or EndPaint. SaveDC and RestoreDC keep
// the window's own drawing state from leaking into its children's painting, which comes after so
// it lies on top.
void TWinControl::PaintHandler(TMessage& m) {
  HDC dc = reinterpret_cast<HDC>(m.WParam);
  PAINTSTRUCT ps;
  if (!dc)
    dc = BeginPaint(fHandle, &ps);
  if (dc) {
    const int saved = SaveDC(dc);
    PaintWindow(dc);
    RestoreDC(dc, saved);
    PaintControls(dc);
  }
  if (!m.WParam)
    EndPaint(fHandle, &ps);
}

// Draws the window, its frame and its children into another DC at (x, y), clipped to the control's
// size; nothing happens without a window.
void TWinControl::PaintTo(HDC dc, int x, int y) {
  if (!fHandle)
    return;
  const int saved = SaveDC(dc);
  SetViewportOrgEx(dc, x, y, nullptr);
  IntersectClipRect(dc, 0, 0, fWidth, fHeight);
  SendMessage(fHandle, WM_PRINT, reinterpret_cast<WPARAM>(dc),
              PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN);
  RestoreDC(dc, saved);
}

// Notifications a parent receives about a child (commands, scrolls, colour requests, owner draw)
// go back to the child as CN_BASE + message, so each control handles its own. Owner draw finds the
// child from hwndItem, the rest from lParam; an unknown child or this control gets default
// handling.
void TWinControl::ReflectToChild(TMessage& m) {
  TWinControl* child = nullptr;
  if (m.Msg == WM_DRAWITEM) {
    const auto* di = reinterpret_cast<const DRAWITEMSTRUCT*>(m.LParam);
    if (di)
      child = FromHandle(di->hwndItem);
  } else {
    child = ControlFromLParam(m.LParam);
  }
  if (child && child != this) {
    m.Result = child->Perform(CN_BASE + m.Msg, m.WParam, m.LParam);
  } else {
    DefaultHandler(m);
  }
}

// Painting and erasing are done here only when FrameworkPaints; otherwise the native procedure
// handles them. Focus messages run the default first, then the enter or exit notification and
// event; gaining focus also tells the topmost ancestor which control has it.
void TWinControl::WndProc(TMessage& m) {
  switch (m.Msg) {
    case WM_PAINT:
      if (FrameworkPaints()) {
        PaintHandler(m);
        return;
      }
      break;
    case WM_PRINTCLIENT:
      if (FrameworkPaints()) {
        HDC dc = reinterpret_cast<HDC>(m.WParam);
        PaintWindow(dc);
        PaintControls(dc);
        return;
      }
      break;
    case WM_ERASEBKGND:
      if (FrameworkPaints()) {
        HBRUSH brush = CreateSolidBrush(ColorToRGB(Color()));
        const TRect r = ClientRect();
        FillRect(reinterpret_cast<HDC>(m.WParam), &r, brush);
        DeleteObject(brush);
        // 1 tells the OS the background is erased.
        m.Result = 1;
        return;
      }
      break;
    case WM_COMMAND:
    case WM_DRAWITEM:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      ReflectToChild(m);
      return;
    case WM_SETFOCUS:
      DefaultHandler(m);
      Perform(CM_ENTER, 0, 0);
      if (OnEnter)
        OnEnter(this);
      {
        TControl* top = this;
        while (top->Parent())
          top = top->Parent();
        top->Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(this));
      }
      return;
    case WM_KILLFOCUS:
      DefaultHandler(m);
      Perform(CM_EXIT, 0, 0);
      if (OnExit)
        OnExit(this);
      return;
    // The default computes the native client area first; it is then shrunk by the border and bevel
    // extent, never to a negative size. With wParam set the rectangle is the first of
    // NCCALCSIZE_PARAMS, otherwise lParam is the rectangle itself.
    case WM_NCCALCSIZE: {
      DefaultHandler(m);
      const TRect extent = BorderExtent();
      if (extent.Left || extent.Top || extent.Right || extent.Bottom) {
        TRect* r = m.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(m.LParam)->rgrc[0]
                            : reinterpret_cast<TRect*>(m.LParam);
        r->Left += extent.Left;
        r->Top += extent.Top;
        r->Right = std::max(r->Left, r->Right - extent.Right);
        r->Bottom = std::max(r->Top, r->Bottom - extent.Bottom);
      }
      return;
    }
    case WM_NCPAINT:
      DefaultHandler(m);
      PaintBorderAndBevels();
      return;
    case WM_GETMINMAXINFO: {
      DefaultHandler(m);
      // The user's sizing stops at the constraints.
      if (auto* info = reinterpret_cast<MINMAXINFO*>(m.LParam)) {
        const TSizeConstraints& c = Constraints();
        info->ptMinTrackSize.X = std::max<int>(info->ptMinTrackSize.X, c.MinWidth());
        info->ptMinTrackSize.Y = std::max<int>(info->ptMinTrackSize.Y, c.MinHeight());
        if (c.MaxWidth() > 0)
          info->ptMaxTrackSize.X = std::min<int>(info->ptMaxTrackSize.X, c.MaxWidth());
        if (c.MaxHeight() > 0)
          info->ptMaxTrackSize.Y = std::min<int>(info->ptMaxTrackSize.Y, c.MaxHeight());
      }
      return;
    }
    case WM_WINDOWPOSCHANGING: {
      // Sizing by the user (or anyone) keeps to the constraints.
      auto* pos = reinterpret_cast<WINDOWPOS*>(m.LParam);
      if (pos && !(pos->flags & SWP_NOSIZE)) {
        const TSize size = Constraints().Apply(pos->cx, pos->cy);
        pos->cx = size.cx;
        pos->cy = size.cy;
      }
      DefaultHandler(m);
      return;
    }
    case WM_WINDOWPOSCHANGED:
      DefaultHandler(m);
      SyncBoundsFromWindow();
      return;
    case WM_MOUSELEAVE:
      // The pointer left this window, so the mouse control is cleared when it is this control or
      // one of its windowless children.
      if (gMouseControl == this || (gMouseControl && gMouseControl->Parent() == this &&
                                    !dynamic_cast<TWinControl*>(gMouseControl))) {
        SetMouseControl(nullptr);
      }
      DefaultHandler(m);
      return;
    default:
      break;
  }
  if (IsMouseMessage(m.Msg)) {
    const TPoint p{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
    // The mouse message goes to the windowless child under the point, or to the captured child
    // while it still belongs to this control.
    TControl* target = ControlAtPos(p);
    if (target && dynamic_cast<TWinControl*>(target))
      target = nullptr;
    if (gCapturedControl && gCapturedControl->Parent() == this)
      target = gCapturedControl;
    if (m.Msg == WM_MOUSEMOVE) {
      // Leave tracking ends after each WM_MOUSELEAVE, so it is asked for again on every move.
      SetMouseControl(target ? target : this);
      TRACKMOUSEEVENT track;
      track.dwFlags = TME_LEAVE;
      track.hwndTrack = fHandle;
      TrackMouseEvent(&track);
    }
    if (target) {
      if (m.Msg == WM_LBUTTONDOWN) {
        // Capturing the window lets the release reach the same child even outside its bounds or
        // this window.
        gCapturedControl = target;
        SetCapture(fHandle);
      }
      // Example: point (30, 15) with the child at (20, 10) arrives as (10, 5).
      const LPARAM local = MAKELPARAM(p.X - target->Left(), p.Y - target->Top());
      m.Result = target->Perform(m.Msg, m.WParam, local);
      if (m.Msg == WM_LBUTTONUP) {
        gCapturedControl = nullptr;
        if (GetCapture() == fHandle)
          ReleaseCapture();
      }
      return;
    }
    // Without a child target this control takes the message itself, capturing on left press when
    // its style asks for it.
    if (m.Msg == WM_LBUTTONDOWN && FrameworkPaints() && (ControlStyle() & csCaptureMouse)) {
      SetCapture(fHandle);
    }
    if (m.Msg == WM_LBUTTONUP && FrameworkPaints() && GetCapture() == fHandle)
      ReleaseCapture();
  }
  TControl::WndProc(m);
}

// Without a window nothing runs and the result stays 0; otherwise the base class's procedure or
// DefWindowProc answers.
void TWinControl::DefaultHandler(TMessage& m) {
  if (!fHandle)
    return;
  m.Result =
      CallWindowProc(fBaseProc ? fBaseProc : &DefWindowProc, fHandle, m.Msg, m.WParam, m.LParam);
}

// --- TGraphicControl, TCustomControl -------------------------------------------------------

const TClassInfo& TGraphicControl::StaticClassInfo() {
  // Adds no published properties of its own.
  static const TClassInfo info("TGraphicControl", &TControl::StaticClassInfo());
  return info;
}

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner) {}

// WM_PAINT with a DC comes from the parent's PaintControls. The canvas holds that DC only while
// Paint runs and lets go of it on an exception too, before the parent restores the DC.
void TGraphicControl::WndProc(TMessage& m) {
  if (m.Msg == WM_PAINT && m.WParam) {
    fCanvas.SetHandle(reinterpret_cast<HDC>(m.WParam));
    fCanvas.Font().Assign(Font());
    try {
      Paint();
    } catch (...) {
      fCanvas.SetHandle(nullptr);
      throw;
    }
    fCanvas.SetHandle(nullptr);
    return;
  }
  TControl::WndProc(m);
}

const TClassInfo& TCustomControl::StaticClassInfo() {
  static const TClassInfo info("TCustomControl", &TWinControl::StaticClassInfo());
  return info;
}

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner) {}

// Called for WM_PAINT and WM_PRINTCLIENT; the canvas gets the control's font and colour for the
// duration of Paint and releases the DC even if Paint throws.
void TCustomControl::PaintWindow(HDC dc) {
  fCanvas.SetHandle(dc);
  fCanvas.Font().Assign(Font());
  fCanvas.Brush().SetColor(Color());
  try {
    Paint();
  } catch (...) {
    fCanvas.SetHandle(nullptr);
    throw;
  }
  fCanvas.SetHandle(nullptr);
}
