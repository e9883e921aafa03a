/*
 * Implements the standard controls (edit, memo, button, labels, group box, image, status bar) and
 * a timer, each exposing a StaticClassInfo that builds its TClassInfo once, chains it to the
 * parent class's info, and attaches setters that the form reader calls by property name.
 * RegisterStandardClasses forces all of these to be built so that form data can create the
 * controls by class name. Native edit and button windows get their colours through TNativeColors,
 * which keeps one brush per control. TMemoStrings keeps no lasting copy of the memo's lines: it
 * reparses the text on each access and rejoins it on each write. Timers are tracked in a map from
 * the platform timer id to the object, so the static callback can find its owner.
 */
#include "framework/StdCtrls.h"

#include <algorithm>
#include <map>

#include "framework/FormReader.h"
#include "framework/Forms.h"
#include "framework/TWebBrowser.h"
#include "framework/Menus.h"
#include "platform/Controls/Controls.h"

namespace {

// Treats CR, LF and CRLF as one break each, and pushes the text after the last break even when it
// is empty. For example, "a\r\nb\n" gives {"a","b",""}, while an empty string gives no lines at
// all.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  if (text.empty())
    return lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      // A CR followed by LF counts as a single break, so the LF is skipped instead of producing an
      // extra empty line.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
        ++i;
    } else {
      line += c;
    }
  }
  lines.push_back(line);
  return lines;
}

// Maps an alignment to a DrawText horizontal flag. taLeftJustify and any value not listed fall
// through to DT_LEFT.
UINT AlignmentFlags(TAlignment a) {
  switch (a) {
    case taRightJustify:
      return DT_RIGHT;
    case taCenter:
      return DT_CENTER;
    case taLeftJustify:
      break;
  }
  return DT_LEFT;
}

// Name-to-value table shared by the label and status-panel Alignment properties when they are read
// from form data.
const std::initializer_list<std::pair<const char*, int>> kAlignments = {
    {"taLeftJustify", taLeftJustify}, {"taRightJustify", taRightJustify}, {"taCenter", taCenter}};

}  // namespace

// --- Native colours ------------------------------------------------------------------------

TNativeColors::~TNativeColors() {
  if (fBrush)
    DeleteObject(fBrush);
}

// Answers a control-colour message with a brush in the control's colour, and sets the DC's text
// and background colours. The brush is recreated only when the resolved colour differs from the
// cached one. The old brush is deleted first, and the object owns the current brush until its
// destructor runs.
HBRUSH TNativeColors::Apply(TControl& control, HDC dc) {
  const TColor color = ColorToRGB(control.Color());
  if (!fBrush || color != fColor) {
    if (fBrush)
      DeleteObject(fBrush);
    fBrush = CreateSolidBrush(color);
    fColor = color;
  }
  SetTextColor(dc, ColorToRGB(control.Font().Color()));
  SetBkColor(dc, color);
  return fBrush;
}

// --- TEdit, TMemo --------------------------------------------------------------------------

const TClassInfo& TEdit::StaticClassInfo() {
  // The lambda runs once on first call because its result initialises a function-local static. The
  // factory lambda lets the form reader construct a TEdit from the class name alone.
  static const TClassInfo info = [] {
    TClassInfo i("TEdit", &TWinControl::StaticClassInfo(),
                 [](TComponent* o) -> TComponent* { return new TEdit(o); });
    publish::Property<TEdit>(i, "PasswordChar", [](TEdit& e, const TFormValue& v, TFormReader&) {
      // Only the first character of the form string is used. An empty string gives 0, which turns
      // masking off.
      const std::string s = formvalue::String(v);
      e.SetPasswordChar(s.empty() ? 0 : s[0]);
    });
    publish::Bool(i, "ReadOnly", &TEdit::SetReadOnly);
    publish::Event(i, "OnChange", &TEdit::OnChange);
    RegisterClass(i);
    return i;
  }();
  return info;
}

// Starts with the window colour instead of the parent's colour, is a tab stop, and drops
// csClickEvents from the inherited control style.
TEdit::TEdit(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 121, 21);
  SetColor(clWindow);
  SetParentColor(false);
  SetTabStop(true);
  SetControlStyle(ControlStyle() & ~csClickEvents);
}

// The window style is fixed at creation from the current fields. Setters called after creation
// therefore send messages instead of changing these bits.
void TEdit::CreateParams(TCreateParams& p) {
  TWinControl::CreateParams(p);
  p.BaseClassName = "edit";
  p.Style |= ES_AUTOHSCROLL;
  if (fPasswordChar)
    p.Style |= ES_PASSWORD;
  if (fReadOnly)
    p.Style |= ES_READONLY;
  // The sunken 2-pixel edge, or a flat 1-pixel line without Ctl3D.
  if (Ctl3D())
    p.ExStyle |= WS_EX_CLIENTEDGE;
  else
    p.Style |= WS_BORDER;
}

// ES_PASSWORD only turns masking on. The chosen character cannot travel in the create parameters,
// so it is sent once the handle exists.
void TEdit::CreateHandleDone() {
  if (fPasswordChar)
    SendMessage(fHandle, EM_SETPASSWORDCHAR, static_cast<unsigned char>(fPasswordChar), 0);
}

// Before a handle exists, only the field is stored, and CreateParams and CreateHandleDone apply it
// later. With a live window, the existing text is repainted with the new mask.
void TEdit::SetPasswordChar(char c) {
  if (c == fPasswordChar)
    return;
  fPasswordChar = c;
  if (HandleAllocated()) {
    SendMessage(fHandle, EM_SETPASSWORDCHAR, static_cast<unsigned char>(c), 0);
    Invalidate();
  }
}

// Unlike SetPasswordChar there is no early return, so the message is sent even when the value is
// unchanged.
void TEdit::SetReadOnly(bool on) {
  fReadOnly = on;
  if (HandleAllocated())
    SendMessage(fHandle, EM_SETREADONLY, on ? 1 : 0, 0);
}

void TEdit::SelectAll() {
  if (HandleAllocated())
    SendMessage(fHandle, EM_SETSEL, 0, -1);
}

// The control first handles CM_TEXTCHANGED through its own message path, then calls the user
// handler.
void TEdit::Change() {
  Perform(CM_TEXTCHANGED, 0, 0);
  if (OnChange)
    OnChange(this);
}

// CN_ messages are notifications the parent received and reflected back to this control. EN_CHANGE
// is ignored while loading, so text set from form data does not fire OnChange.
void TEdit::WndProc(TMessage& m) {
  switch (m.Msg) {
    case CN_COMMAND:
      if (HIWORD(m.WParam) == EN_CHANGE && !(ComponentState() & csLoading))
        Change();
      return;
    // Both colour messages are handled because Win32 edit controls that are read-only or disabled
    // send the static variant.
    case CN_CTLCOLOREDIT:
    case CN_CTLCOLORSTATIC:
      m.Result = reinterpret_cast<LRESULT>(fColors.Apply(*this, reinterpret_cast<HDC>(m.WParam)));
      return;
    default:
      TWinControl::WndProc(m);
  }
}

// Each read reparses the window text, so edits the user made directly in the window are always
// seen.
int TMemoStrings::Count() const {
  Load();
  return static_cast<int>(fLines.size());
}

const std::string& TMemoStrings::Get(int index) const {
  Load();
  CheckIndex(index, static_cast<int>(fLines.size()));
  return fLines[static_cast<std::size_t>(index)];
}

// Each single-line change reparses the whole text, edits one entry, then rewrites the complete
// text.
void TMemoStrings::Put(int index, const std::string& text) {
  Load();
  CheckIndex(index, static_cast<int>(fLines.size()));
  fLines[static_cast<std::size_t>(index)] = text;
  Store();
}

void TMemoStrings::Insert(int index, const std::string& text) {
  Load();
  // The bound is count+1, so index == count appends. With 3 lines, Insert(3, s) adds a fourth
  // line.
  CheckIndex(index, static_cast<int>(fLines.size()) + 1);
  fLines.insert(fLines.begin() + index, text);
  Store();
}

void TMemoStrings::Delete(int index) {
  Load();
  CheckIndex(index, static_cast<int>(fLines.size()));
  fLines.erase(fLines.begin() + index);
  Store();
}

// Skips Load because the old lines are discarded anyway. Store with no lines sets the text to
// empty.
void TMemoStrings::Clear() {
  fLines.clear();
  Store();
}

// Assigns fLines from a const method, which requires that member to be mutable.
void TMemoStrings::Load() const {
  fLines = SplitLines(fMemo.Text());
}

// Joins with CRLF and adds no trailing break, so Store then Load round-trips. {"a","b"} becomes
// "a\r\nb" and parses back to the same lines, and {"a",""} becomes "a\r\n", keeping the empty last
// line.
void TMemoStrings::Store() {
  std::string text;
  for (std::size_t i = 0; i < fLines.size(); ++i) {
    if (i)
      text += "\r\n";
    text += fLines[i];
  }
  fMemo.SetText(text);
}

const TClassInfo& TMemo::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassInfo i("TMemo", &TEdit::StaticClassInfo(),
                 [](TComponent* o) -> TComponent* { return new TMemo(o); });
    // Form data replaces all lines. Each Add reparses and rewrites the whole text, so loading n
    // lines costs n full rewrites.
    publish::Property<TMemo>(i, "Lines.Strings", [](TMemo& m, const TFormValue& v, TFormReader&) {
      m.Lines().Clear();
      for (const std::string& line : formvalue::Strings(v))
        m.Lines().Add(line);
    });
    publish::Enum(i, "ScrollBars", &TMemo::SetScrollBars,
                  {{"ssNone", ssNone},
                   {"ssHorizontal", ssHorizontal},
                   {"ssVertical", ssVertical},
                   {"ssBoth", ssBoth}});
    RegisterClass(i);
    return i;
  }();
  return info;
}

TMemo::TMemo(TComponent* owner) : TEdit(owner), fLines(*this) {
  SetBounds(0, 0, 185, 89);
}

// Removing ES_AUTOHSCROLL lets the multi-line edit wrap words at the right edge instead of
// scrolling sideways.
void TMemo::CreateParams(TCreateParams& p) {
  TEdit::CreateParams(p);
  p.Style &= ~ES_AUTOHSCROLL;
  p.Style |= ES_MULTILINE;
  if (fScrollBars == ssVertical || fScrollBars == ssBoth)
    p.Style |= WS_VSCROLL;
  if (fScrollBars == ssHorizontal || fScrollBars == ssBoth)
    p.Style |= WS_HSCROLL;
}

// Scroll-bar styles only take effect when the window is created, so a live window is rebuilt.
// Returning early on an unchanged value avoids a needless rebuild.
void TMemo::SetScrollBars(TScrollStyle style) {
  if (style == fScrollBars)
    return;
  fScrollBars = style;
  if (HandleAllocated())
    RecreateWnd();
}

// --- TButton -------------------------------------------------------------------------------

const TClassInfo& TButton::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassInfo i("TButton", &TWinControl::StaticClassInfo(),
                 [](TComponent* o) -> TComponent* { return new TButton(o); });
    publish::Bool(i, "Default", &TButton::SetDefault);
    publish::Bool(i, "Cancel", &TButton::SetCancel);
    publish::Property<TButton>(i, "ModalResult", [](TButton& b, const TFormValue& v, TFormReader&) {
      // An integer is passed through unchanged, so values beyond the named mr* constants are
      // accepted.
      if (v.Kind == TFormValueKind::kInteger) {
        b.SetModalResult(static_cast<int>(v.Integer));
      } else {
        b.SetModalResult(formvalue::Enum(v, {{"mrNone", mrNone},
                                             {"mrOk", mrOk},
                                             {"mrCancel", mrCancel},
                                             {"mrAbort", mrAbort},
                                             {"mrRetry", mrRetry},
                                             {"mrIgnore", mrIgnore},
                                             {"mrYes", mrYes},
                                             {"mrNo", mrNo}}));
      }
    });
    RegisterClass(i);
    return i;
  }();
  return info;
}

TButton::TButton(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 75, 25);
  SetTabStop(true);
  SetControlStyle(ControlStyle() & ~csClickEvents);
}

void TButton::CreateParams(TCreateParams& p) {
  TWinControl::CreateParams(p);
  p.BaseClassName = "button";
  p.Style |= fDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

// The control first handles CM_DEFAULTBUTTONCHANGED through Perform, then updates the native style
// if a window exists.
void TButton::SetDefault(bool on) {
  if (on == fDefault)
    return;
  fDefault = on;
  Perform(CM_DEFAULTBUTTONCHANGED, on ? 1 : 0, 0);
  UpdateStyle(on);
}

// Passing 1 as lParam to BM_SETSTYLE makes the button redraw with the new style.
void TButton::UpdateStyle(bool asDefault) {
  if (HandleAllocated())
    SendMessage(fHandle, BM_SETSTYLE, asDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, 1);
}

// With a nonzero modal result, walks up to the topmost parent. If that parent is a form, the
// form's modal result is set before the base Click runs. If the top is not a form, nothing is set.
void TButton::Click() {
  if (fModalResult != mrNone) {
    TControl* top = this;
    while (top->Parent())
      top = top->Parent();
    if (auto* form = dynamic_cast<TCustomForm*>(top))
      form->SetModalResult(fModalResult);
  }
  TWinControl::Click();
}

void TButton::WndProc(TMessage& m) {
  switch (m.Msg) {
    case CN_COMMAND:
      if (HIWORD(m.WParam) == BN_CLICKED)
        Click();
      return;
    case CN_CTLCOLORBTN:
    case CN_CTLCOLORSTATIC:
      m.Result = reinterpret_cast<LRESULT>(fColors.Apply(*this, reinterpret_cast<HDC>(m.WParam)));
      return;
    case CM_FOCUSCHANGED: {
      // The default style follows the focus: a focused button is the default, else the
      // button marked Default.
      auto* focused = reinterpret_cast<TControl*>(m.LParam);
      // While a button has focus, only that button shows the default style. When focus moves to
      // something else, each button falls back to its Default flag. For example, if OK is Default
      // and Cancel has focus, Cancel looks like the default and OK looks plain.
      const bool focusedButton = dynamic_cast<TButton*>(focused) != nullptr;
      UpdateStyle(focusedButton ? focused == this : fDefault);
      return;
    }
    default:
      TWinControl::WndProc(m);
  }
}

// --- Labels --------------------------------------------------------------------------------

const TClassInfo& TCustomLabel::StaticClassInfo() {
  // Has no factory and is never registered, so only subclasses such as TLabel can be created by
  // name.
  static const TClassInfo info = [] {
    using C = TCustomLabel;
    TClassInfo i("TCustomLabel", &TGraphicControl::StaticClassInfo());
    publish::Bool(i, "Transparent", &C::SetTransparent);
    publish::Bool(i, "AutoSize", &C::SetAutoSize);
    publish::Bool(i, "WordWrap", &C::SetWordWrap);
    publish::Bool(i, "ShowAccelChar", &C::SetShowAccelChar);
    publish::Enum(i, "Alignment", &C::SetAlignment, kAlignments);
    publish::Enum(i, "Layout", &C::SetLayout,
                  {{"tlTop", tlTop}, {"tlCenter", tlCenter}, {"tlBottom", tlBottom}});
    // The named control may appear later in the form, so the lookup waits for ResolveLater. A
    // missing name, or a component that is not a TWinControl, gives null.
    publish::Property<C>(i, "FocusControl", [](C& l, const TFormValue& v, TFormReader& r) {
      const std::string name = v.Text;
      r.ResolveLater([&l, &r, name] {
        auto* target = dynamic_cast<TWinControl*>(r.FindComponent(name));
        l.SetFocusControl(target);
      });
    });
    return i;
  }();
  return info;
}

TCustomLabel::TCustomLabel(TComponent* owner) : TGraphicControl(owner) {
  SetBounds(0, 0, 65, 17);
  SetControlStyle(ControlStyle() | csOpaque);
}

void TCustomLabel::SetTransparent(bool on) {
  if (on == fTransparent)
    return;
  fTransparent = on;
  SetControlStyle(on ? ControlStyle() & ~csOpaque : ControlStyle() | csOpaque);
  Invalidate();
}

// AutoSize, WordWrap and ShowAccelChar change the measured text size, so they call AdjustBounds.
// Alignment and Layout only move the text within the current bounds, so those setters just
// repaint.
void TCustomLabel::SetAutoSize(bool on) {
  fAutoSize = on;
  AdjustBounds();
}

void TCustomLabel::SetWordWrap(bool on) {
  fWordWrap = on;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetAlignment(TAlignment a) {
  fAlignment = a;
  Invalidate();
}

void TCustomLabel::SetLayout(TTextLayout l) {
  fLayout = l;
  Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool on) {
  fShowAccelChar = on;
  AdjustBounds();
  Invalidate();
}

// FreeNotification makes Notification clear the pointer when the target is destroyed.
void TCustomLabel::SetFocusControl(TWinControl* control) {
  fFocusControl = control;
  if (control)
    control->FreeNotification(this);
}

void TCustomLabel::Notification(TComponent* component, TOperation operation) {
  TGraphicControl::Notification(component, operation);
  if (operation == opRemove && component == fFocusControl)
    fFocusControl = nullptr;
}

// Example: taCenter with word wrap on and accelerators off gives
// DT_CENTER|DT_EXPANDTABS|DT_WORDBREAK|DT_NOPREFIX.
UINT TCustomLabel::DrawTextFlags() const {
  UINT flags = AlignmentFlags(fAlignment) | DT_EXPANDTABS;
  flags |= fWordWrap ? DT_WORDBREAK : DT_SINGLELINE;
  if (!fShowAccelChar)
    flags |= DT_NOPREFIX;
  return flags;
}

void TCustomLabel::DoDrawText(TRect& rect, UINT flags) {
  std::string text = Caption();
  // When measuring, an empty caption or a lone "&" (which draws nothing as a prefix) is measured
  // as a space. This keeps an autosized label one line tall instead of collapsing it.
  if ((flags & DT_CALCRECT) && (text.empty() || (fShowAccelChar && text == "&")))
    text = " ";
  // Draws on whatever DC the canvas holds: the paint DC inside Paint, or the temporary memory DC
  // that AdjustBounds attaches.
  HDC dc = Canvas().Handle();
  SelectObject(dc, Font().Handle());
  SetBkMode(dc, TRANSPARENT);
  if (!Enabled()) {
    SetTextColor(dc, ColorToRGB(clGrayText));
  } else {
    SetTextColor(dc, ColorToRGB(Font().Color()));
  }
  DrawText(dc, text.c_str(), -1, &rect, flags);
}

void TCustomLabel::Paint() {
  TRect r = ClientRect();
  if (!fTransparent) {
    Canvas().Brush().SetColor(Color());
    Canvas().FillRect(r);
  }
  UINT flags = DrawTextFlags();
  // DT_VCENTER only works for single lines, so the vertical offset is computed by hand from a
  // measured copy of the rectangle. Example: a client 40 pixels high with 16-pixel text gives an
  // offset of 24, moving the top down 12 for tlCenter or 24 for tlBottom.
  if (fLayout != tlTop) {
    TRect calc = r;
    DoDrawText(calc, flags | DT_CALCRECT);
    const int offset = r.Height() - calc.Height();
    r.Top += fLayout == tlBottom ? offset : offset / 2;
  }
  DoDrawText(r, flags);
}

// Skipped while loading, because properties are still arriving; Loaded runs it once afterwards.
void TCustomLabel::AdjustBounds() {
  if (!fAutoSize || (ComponentState() & csLoading))
    return;
  // Outside Paint the canvas has no DC, so a memory DC is attached for measuring. It is detached
  // and deleted on both the normal path and the exception path.
  HDC dc = CreateCompatibleDC(nullptr);
  Canvas().SetHandle(dc);
  // With word wrap, the text is measured at the current width so it wraps the same way it will be
  // drawn. Without wrap, the width starts at 0 and DT_CALCRECT widens the rectangle to fit one
  // line.
  TRect r{0, 0, fWordWrap ? Width() : 0, 0};
  try {
    DoDrawText(r, DrawTextFlags() | DT_CALCRECT);
  } catch (...) {
    Canvas().SetHandle(nullptr);
    DeleteDC(dc);
    throw;
  }
  Canvas().SetHandle(nullptr);
  DeleteDC(dc);
  // Keeps the aligned edge in place. Example: width 65 and text 40 move Left by 25 for
  // right-justified text, or by 12 for centred text.
  int left = Left();
  if (fAlignment == taRightJustify)
    left += Width() - r.Width();
  if (fAlignment == taCenter)
    left += (Width() - r.Width()) / 2;
  SetBounds(left, Top(), r.Width(), r.Height());
}

void TCustomLabel::Loaded() {
  TGraphicControl::Loaded();
  AdjustBounds();
}

void TCustomLabel::WndProc(TMessage& m) {
  TGraphicControl::WndProc(m);
  if (m.Msg == CM_TEXTCHANGED || m.Msg == CM_FONTCHANGED)
    AdjustBounds();
}

const TClassInfo& TLabel::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassInfo i("TLabel", &TCustomLabel::StaticClassInfo(),
                 [](TComponent* o) -> TComponent* { return new TLabel(o); });
    RegisterClass(i);
    return i;
  }();
  return info;
}

// --- Group box -----------------------------------------------------------------------------

const TClassInfo& TCustomGroupBox::StaticClassInfo() {
  // Has no factory or registration; TGroupBox is the creatable class.
  static const TClassInfo info("TCustomGroupBox", &TCustomControl::StaticClassInfo());
  return info;
}

TCustomGroupBox::TCustomGroupBox(TComponent* owner) : TCustomControl(owner) {
  SetBounds(0, 0, 185, 105);
  SetControlStyle(ControlStyle() | csAcceptsControls | csParentBackground);
}

// Measures the caption height as the height of "0" in the control's font, using a throwaway memory
// DC. The previous object is selected back before the DC is deleted.
int TCustomGroupBox::CaptionHeight() {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Font().Handle());
  TSize size{};
  GetTextExtentPoint32(dc, "0", 1, &size);
  SelectObject(dc, old);
  DeleteDC(dc);
  return size.cy;
}

// Insets the area children use by 2 pixels on the sides and bottom and by the caption height at
// the top. Example: a 185x105 client with h=16 gives {2,16,183,103}. The const_cast is there
// because CaptionHeight is not const.
TRect TCustomGroupBox::AdjustClientRect() const {
  TRect r = ClientRect();
  const int h = const_cast<TCustomGroupBox*>(this)->CaptionHeight();
  r.Left += 2;
  r.Right -= 2;
  r.Top += h;
  r.Bottom -= 2;
  return r;
}

void TCustomGroupBox::WndProc(TMessage& m) {
  TCustomControl::WndProc(m);
  if (m.Msg == CM_TEXTCHANGED || m.Msg == CM_FONTCHANGED)
    Invalidate();
}

// The frame starts half a caption height down, so the caption sits across its top line. The frame
// is drawn in shadow, then in highlight one pixel lower-right, to give an etched look.
void TCustomGroupBox::Paint() {
  TCanvas& c = Canvas();
  const int h = CaptionHeight();
  TRect frame = ClientRect();
  frame.Top += h / 2;
  c.Brush().SetColor(clBtnShadow);
  c.FrameRect(frame);
  c.Brush().SetColor(clBtnHighlight);
  c.FrameRect(frame.Offset(1, 1));
  const std::string text = Caption();
  if (!text.empty()) {
    c.Brush().SetColor(Color());
    c.Font().Assign(Font());
    // Right starts at 0, and DT_CALCRECT moves it so the text width runs from x=8. The fill then
    // covers the frame line one pixel wider on each side before the text is drawn.
    TRect r{8, 0, 0, h};
    HDC dc = c.Handle();
    SelectObject(dc, Font().Handle());
    DrawText(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE);
    c.FillRect({r.Left - 1, 0, r.Right + 1, h});
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRGB(Enabled() ? Font().Color() : clGrayText));
    DrawText(dc, text.c_str(), -1, &r, DT_SINGLELINE);
  }
}

const TClassInfo& TGroupBox::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassInfo i("TGroupBox", &TCustomGroupBox::StaticClassInfo(),
                 [](TComponent* o) -> TComponent* { return new TGroupBox(o); });
    RegisterClass(i);
    return i;
  }();
  return info;
}

// --- TImage --------------------------------------------------------------------------------

const TClassInfo& TImage::StaticClassInfo() {
  static const TClassInfo info = [] {
    using C = TImage;
    TClassInfo i("TImage", &TGraphicControl::StaticClassInfo(),
                 [](TComponent* o) -> TComponent* { return new TImage(o); });
    publish::Bool(i, "Transparent", &C::SetTransparent);
    publish::Bool(i, "Stretch", &C::SetStretch);
    publish::Bool(i, "Center", &C::SetCenter);
    publish::Bool(i, "AutoSize", &C::SetAutoSize);
    // Rejects anything but binary data. The bytes go to ReadData, which reads the class-name
    // prefix and the picture bytes that follow it.
    publish::Property<C>(i, "Picture.Data", [](C& img, const TFormValue& v, TFormReader&) {
      if (v.Kind != TFormValueKind::kBinary)
        throw EReadError("Invalid property value");
      img.Picture().ReadData(std::span<const std::uint8_t>(
          reinterpret_cast<const std::uint8_t*>(v.Text.data()), v.Text.size()));
    });
    RegisterClass(i);
    return i;
  }();
  return info;
}

TImage::TImage(TComponent* owner) : TGraphicControl(owner) {
  SetBounds(0, 0, 105, 105);
  // Every picture change, whether loaded, assigned or replaced, goes through PictureChanged.
  fPicture.OnChange = [this] { PictureChanged(); };
}

// Pushes the Transparent flag down on every change, so a newly loaded graphic picks up the current
// setting. AutoSize resizes only when the picture has a width, which keeps an empty picture from
// shrinking the control to zero.
void TImage::PictureChanged() {
  if (TGraphic* g = fPicture.Graphic())
    g->SetTransparent(fTransparent);
  if (fAutoSize && fPicture.Width() > 0)
    SetBounds(Left(), Top(), fPicture.Width(), fPicture.Height());
  Invalidate();
}

void TImage::SetTransparent(bool on) {
  fTransparent = on;
  PictureChanged();
}

void TImage::SetStretch(bool on) {
  fStretch = on;
  Invalidate();
}

void TImage::SetCenter(bool on) {
  fCenter = on;
  Invalidate();
}

void TImage::SetAutoSize(bool on) {
  fAutoSize = on;
  PictureChanged();
}

// Stretch takes priority over Center. When centring, a picture larger than the control gives
// negative offsets and is cropped evenly: a control 105 wide with a picture 205 wide gives x=-50.
void TImage::Paint() {
  TGraphic* g = fPicture.Graphic();
  if (!g || g->Empty())
    return;
  if (fStretch) {
    Canvas().StretchDraw(ClientRect(), *g);
    return;
  }
  int x = 0, y = 0;
  if (fCenter) {
    x = (Width() - g->Width()) / 2;
    y = (Height() - g->Height()) / 2;
  }
  Canvas().Draw(x, y, *g);
}

// --- TStatusBar ----------------------------------------------------------------------------

const TClassInfo& TStatusPanel::StaticClassInfo() {
  // Not registered; panels are created through the status bar's collection factory.
  static const TClassInfo info = [] {
    using C = TStatusPanel;
    TClassInfo i("TStatusPanel", &TCollectionItem::StaticClassInfo());
    publish::Int(i, "Width", &C::SetWidth);
    publish::Str(i, "Text", &C::SetText);
    publish::Enum(i, "Alignment", &C::SetAlignment, kAlignments);
    publish::Enum(i, "Style", &C::SetStyle, {{"psText", psText}, {"psOwnerDraw", psOwnerDraw}});
    return i;
  }();
  return info;
}

void TStatusPanel::SetWidth(int width) {
  fWidth = width;
  // Changed reports to the collection, whose OnUpdate repaints the bar.
  Changed();
}

void TStatusPanel::SetText(const std::string& text) {
  fText = text;
  Changed();
}

void TStatusPanel::SetAlignment(TAlignment alignment) {
  fAlignment = alignment;
  Changed();
}

void TStatusPanel::SetStyle(TStatusPanelStyle style) {
  fStyle = style;
  Changed();
}

// Copies all four fields and calls Changed only once. Any other source type is handled by the base
// class.
void TStatusPanel::Assign(const TPersistent& source) {
  if (const auto* p = dynamic_cast<const TStatusPanel*>(&source)) {
    fWidth = p->fWidth;
    fText = p->fText;
    fAlignment = p->fAlignment;
    fStyle = p->fStyle;
    Changed();
    return;
  }
  TCollectionItem::Assign(source);
}

const TClassInfo& TStatusBar::StaticClassInfo() {
  static const TClassInfo info = [] {
    using C = TStatusBar;
    TClassInfo i("TStatusBar", &TCustomControl::StaticClassInfo(),
                 [](TComponent* o) -> TComponent* { return new TStatusBar(o); });
    publish::Bool(i, "SimplePanel", &C::SetSimplePanel);
    publish::Str(i, "SimpleText", &C::SetSimpleText);
    publish::Bool(i, "SizeGrip", &C::SetSizeGrip);
    publish::Event(i, "OnDrawPanel", &C::OnDrawPanel);
    publish::Property<C>(i, "Panels", [](C& bar, const TFormValue& v, TFormReader& r) {
      if (v.Kind != TFormValueKind::kCollection)
        throw EReadError("Invalid property value");
      // The clear and refill are bracketed by BeginUpdate and EndUpdate. The reader applies each
      // item's properties to a freshly added panel.
      bar.Panels().BeginUpdate();
      bar.Panels().Clear();
      for (const TFormCollectionItem& item : v.CollectionItems) {
        r.ReadProperties(*bar.Panels().Add(), item.Properties);
      }
      bar.Panels().EndUpdate();
    });
    RegisterClass(i);
    return i;
  }();
  return info;
}

// The factory lambda is how the collection's Add creates TStatusPanel items. The bar docks to the
// bottom of its parent.
TStatusBar::TStatusBar(TComponent* owner)
    : TCustomControl(owner),
      fPanels(this, [](TCollection* c) { return std::make_unique<TStatusPanel>(c); }) {
  SetBounds(0, 0, 200, 19);
  SetAlign(alBottom);
  fPanels.OnUpdate = [this](TCollectionItem*) { Invalidate(); };
}

void TStatusBar::SetSimplePanel(bool on) {
  fSimplePanel = on;
  Invalidate();
}

// SimpleText is only shown in simple mode, so the bar repaints only then.
void TStatusBar::SetSimpleText(const std::string& text) {
  fSimpleText = text;
  if (fSimplePanel)
    Invalidate();
}

void TStatusBar::SetSizeGrip(bool on) {
  fSizeGrip = on;
  Invalidate();
}

// Lays panels out left to right with 2-pixel gaps; each panel uses its Width except the last,
// which fills what remains, clamped at 0. Example: a 200-pixel bar with widths 50, 80 and any last
// width gives 0-50, 52-132 and 134-200. An index out of range gives an empty rectangle.
TRect TStatusBar::PanelRect(int index) {
  const TRect client = ClientRect();
  int x = 0;
  for (int i = 0; i < fPanels.Count(); ++i) {
    // The last panel takes the rest of the bar.
    const int w = i == fPanels.Count() - 1 ? std::max(client.Width() - x, 0) : Panel(i)->Width();
    if (i == index)
      return {x, client.Top + 2, x + w, client.Bottom};
    x += w + 2;
  }
  return {};
}

void TStatusBar::DrawPanel(TStatusPanel* panel, const TRect& rect) {
  if (OnDrawPanel)
    OnDrawPanel(this, panel, rect);
}

void TStatusBar::Paint() {
  TCanvas& c = Canvas();
  c.Brush().SetColor(Color());
  c.FillRect(ClientRect());
  HDC dc = c.Handle();
  // Insets the text by 2 pixels, centres it vertically, and shows "&" literally because of
  // DT_NOPREFIX.
  auto drawText = [&](const std::string& text, TRect r, TAlignment a) {
    r.Left += 2;
    r.Right -= 2;
    SelectObject(dc, Font().Handle());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRGB(Font().Color()));
    DrawText(dc, text.c_str(), -1, &r,
             AlignmentFlags(a) | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  };
  // Without panels, the bar shows its Caption as if in simple mode.
  if (fSimplePanel || fPanels.Count() == 0) {
    TRect r = ClientRect();
    r.Top += 2;
    drawText(fSimplePanel ? fSimpleText : Caption(), r, taLeftJustify);
    return;
  }
  for (int i = 0; i < fPanels.Count(); ++i) {
    const TRect r = PanelRect(i);
    c.Brush().SetColor(clBtnShadow);
    c.FrameRect(r);
    TStatusPanel* p = Panel(i);
    // Owner-drawn panels get the area inside the one-pixel frame and are left to OnDrawPanel.
    if (p->Style() == psOwnerDraw) {
      const TRect inner{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
      DrawPanel(p, inner);
    } else {
      drawText(p->Text(), r, p->Alignment());
    }
  }
}

// --- TTimer --------------------------------------------------------------------------------

namespace {
// A timer created without a window passes only its id to the callback, so TimerProc uses this map
// to find the object.
std::map<std::uintptr_t, TTimer*>& Timers() {
  static std::map<std::uintptr_t, TTimer*> timers;
  return timers;
}
}  // namespace

const TClassInfo& TTimer::StaticClassInfo() {
  static const TClassInfo info = [] {
    using C = TTimer;
    TClassInfo i("TTimer", &TComponent::StaticClassInfo(),
                 [](TComponent* o) -> TComponent* { return new TTimer(o); });
    publish::Int(i, "Interval", &C::SetInterval);
    publish::Bool(i, "Enabled", &C::SetEnabled);
    publish::Event(i, "OnTimer", &C::OnTimer);
    RegisterClass(i);
    return i;
  }();
  return info;
}

TTimer::TTimer(TComponent* owner) : TComponent(owner) {
  UpdateTimer();
}

// Disabling before UpdateTimer kills the platform timer and removes the map entry, so a late
// callback for the old id finds nothing.
TTimer::~TTimer() {
  fEnabled = false;
  UpdateTimer();
}

void TTimer::SetInterval(int interval) {
  // A negative interval is clamped to 0, which means no timer runs.
  fInterval = static_cast<unsigned>(std::max(interval, 0));
  UpdateTimer();
}

void TTimer::SetEnabled(bool on) {
  fEnabled = on;
  UpdateTimer();
}

void TTimer::Loaded() {
  TComponent::Loaded();
  UpdateTimer();
}

// Every change kills the current timer and starts a new one, which restarts the countdown. No
// timer runs while disabled, at interval 0, or while loading, designing or destroying; Loaded
// calls this again once loading ends. A failed SetTimer (id 0) is not recorded.
void TTimer::UpdateTimer() {
  if (fId) {
    KillTimer(nullptr, fId);
    Timers().erase(fId);
    fId = 0;
  }
  if (!fEnabled || fInterval == 0 || (ComponentState() & (csLoading | csDesigning | csDestroying)))
    return;
  fId = SetTimer(nullptr, 0, fInterval, &TimerProc);
  if (fId)
    Timers()[fId] = this;
}

// An id not in the map, such as one already killed, is ignored. Exceptions from the handler go to
// HandleMessageException instead of escaping into the platform callback.
void TTimer::TimerProc(HWND, UINT, std::uintptr_t id, DWORD) {
  auto it = Timers().find(id);
  if (it == Timers().end())
    return;
  TTimer* timer = it->second;
  try {
    if (timer->OnTimer)
      timer->OnTimer(timer);
  } catch (...) {
    HandleMessageException(std::current_exception());
  }
}

// Each StaticClassInfo call builds and registers its class, and TForm is registered here directly.
// The static bool makes the whole sequence run only once.
void RegisterStandardClasses() {
  static const bool done = [] {
    RegisterClass(TForm::StaticClassInfo());
    TEdit::StaticClassInfo();
    TMemo::StaticClassInfo();
    TButton::StaticClassInfo();
    TLabel::StaticClassInfo();
    TGroupBox::StaticClassInfo();
    TImage::StaticClassInfo();
    TStatusBar::StaticClassInfo();
    TTimer::StaticClassInfo();
    TWebBrowser::StaticClassInfo();
    RegisterMenuClasses();
    return true;
  }();
  (void)done;
}
