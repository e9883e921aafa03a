/*
 * Forms, the application object and the screen, built on the window layer. A form publishes its
 * properties for the form reader and turns its border style and icons into window styles when its
 * window is created. Its WndProc handles closing, modal runs, dialog keys and its main menu. The
 * TApplication sets the global Application, creating Screen if there is none, and pumps messages
 * in ProcessMessage, where menu short cuts and Enter, Escape and Tab go to the top-level form
 * before normal dispatch. It also drives hints with timers. Screen keeps the list of forms, which
 * ShowModal disables, and lists font families through fontconfig.
 */
#include "framework/Forms.h"

#include <algorithm>

#include <fontconfig/fontconfig.h>

#include "framework/FormReader.h"
#include "framework/Menus.h"
#include "framework/StdCtrls.h"
#include "framework/SysUtils.h"
#include "platform/Controls/Controls.h"
#include "platform/NonClient.h"
#include "platform/os/Path.h"

// Set by the TApplication constructor and cleared by its destructor; forms and the screen test it
// before using it.
TApplication* Application = nullptr;
// Created by the TApplication constructor when absent and deleted by its destructor. Each form
// adds itself to its form list on construction and removes itself on destruction.
TScreen* Screen = nullptr;

namespace {

// Window property under which the application's hidden window keeps its TApplication pointer, read
// back by AppWndProc.
constexpr const char* kAppProp = "P1.Application";

// Rethrows to get text back: a framework Exception gives Message(), a standard exception gives
// what(), and anything else gives a fixed text.
std::string ExceptionMessage(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const Exception& e) {
    return e.Message();
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unknown exception";
  }
}

}  // namespace

// --- TCustomForm ---------------------------------------------------------------------------

const TClassInfo& TCustomForm::StaticClassInfo() {
  // Built once, on the first call, as a function-local static, with TCustomControl's class info as
  // its parent.
  static const TClassInfo info = [] {
    using C = TCustomForm;
    TClassInfo i("TCustomForm", &TCustomControl::StaticClassInfo());
    publish::Enum(i, "BorderStyle", &C::SetBorderStyle,
                  {{"bsNone", bsNone},
                   {"bsSingle", bsSingle},
                   {"bsSizeable", bsSizeable},
                   {"bsDialog", bsDialog},
                   {"bsToolWindow", bsToolWindow},
                   {"bsSizeToolWin", bsSizeToolWin}});
    // A set property: formvalue::Set ORs the written identifiers into the icon mask, and any
    // unknown name is refused.
    publish::Property<C>(i, "BorderIcons", [](C& c, const TFormValue& v, TFormReader&) {
      c.SetBorderIcons(formvalue::Set(v, {{"biSystemMenu", biSystemMenu},
                                          {"biMinimize", biMinimize},
                                          {"biMaximize", biMaximize},
                                          {"biHelp", biHelp}}));
    });
    publish::Enum(i, "Position", &C::SetPosition,
                  {{"poDesigned", poDesigned},
                   {"poDefault", poDefault},
                   {"poScreenCenter", poScreenCenter},
                   {"poDesktopCenter", poDesktopCenter},
                   {"poMainFormCenter", poMainFormCenter}});
    publish::Enum(i, "FormStyle", &C::SetFormStyle,
                  {{"fsNormal", fsNormal},
                   {"fsMDIChild", fsMDIChild},
                   {"fsMDIForm", fsMDIForm},
                   {"fsStayOnTop", fsStayOnTop}});
    publish::Enum(
        i, "WindowState", &C::SetWindowState,
        {{"wsNormal", wsNormal}, {"wsMinimized", wsMinimized}, {"wsMaximized", wsMaximized}});
    // Design-time facts the form data carries; the layout is in pixels already.
    publish::Int(i, "PixelsPerInch", &C::SetPixelsPerInch);
    publish::Bool(i, "AlphaBlend", &C::SetAlphaBlend);
    publish::Int(i, "AlphaBlendValue", &C::SetAlphaBlendValue);
    // Registered under the dotted name, which SetProperty accepts whole. The binary value's bytes
    // are passed to the icon as they are.
    publish::Property<C>(i, "Icon.Data", [](C& c, const TFormValue& v, TFormReader&) {
      if (v.Kind != TFormValueKind::kBinary)
        throw EReadError("Invalid property value");
      c.Icon().LoadFromBytes(std::span<const std::uint8_t>(
          reinterpret_cast<const std::uint8_t*>(v.Text.data()), v.Text.size()));
    });
    // The menu component may be written after the form's properties, so the lookup is deferred to
    // the fixups that Read runs at the end. The form and the reader are captured by reference;
    // both still exist while Read runs the fixups. The name must resolve to a TMainMenu.
    publish::Property<C>(i, "Menu", [](C& c, const TFormValue& v, TFormReader& r) {
      const std::string name = v.Text;
      r.ResolveLater([&c, &r, name] {
        auto* menu = dynamic_cast<TMainMenu*>(r.FindComponent(name));
        if (!menu)
          throw EReadError("Invalid property value");
        c.SetMenu(menu);
      });
    });
    publish::Int(i, "TextHeight", &C::SetTextHeight);
    publish::Event(i, "OnCreate", &C::OnCreate);
    publish::Event(i, "OnDestroy", &C::OnDestroy);
    publish::Event(i, "OnShow", &C::OnShow);
    publish::Event(i, "OnHide", &C::OnHide);
    publish::Event(i, "OnActivate", &C::OnActivate);
    publish::Event(i, "OnDeactivate", &C::OnDeactivate);
    publish::Event(i, "OnPaint", &C::OnPaint);
    publish::Event(i, "OnClose", &C::OnClose);
    publish::Event(i, "OnCloseQuery", &C::OnCloseQuery);
    return i;
  }();
  return info;
}

// A form starts hidden at 320x240, accepts controls dropped on it and keeps its own font. It joins
// Screen's form list, which ShowModal walks. Any change to the icon repaints the frame.
TCustomForm::TCustomForm(TComponent* owner) : TCustomControl(owner) {
  fIcon.OnChange = [this] { ApplyIcon(); };
  SetVisible(false);
  SetControlStyle(ControlStyle() | csAcceptsControls);
  SetParentFont(false);
  SetBounds(0, 0, 320, 240);
  if (Screen)
    Screen->fForms.push_back(this);
}

TCustomForm::~TCustomForm() {
  // Marked first, so events raised while the rest is torn down can see the form as being
  // destroyed.
  MarkDestroying();
  // The menu may outlive this part of the form while the owned components go.
  SetMenu(nullptr);
  // OnDestroy runs only when AfterConstruction has run. An exception from the handler cannot leave
  // the destructor: it goes to the application if there is one and is dropped otherwise.
  if (OnDestroy && fCreated) {
    try {
      OnDestroy(this);
    } catch (...) {
      if (Application)
        Application->HandleException(std::current_exception());
    }
  }
  // The form is taken off Screen's list, and the application's main-form and active-form pointers
  // stop naming it.
  if (Screen) {
    auto& forms = Screen->fForms;
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
  }
  if (Application) {
    if (Application->fMainForm == this)
      Application->fMainForm = nullptr;
    if (Application->fActiveForm == this)
      Application->fActiveForm = nullptr;
  }
}

// Guarded by fCreated, so OnCreate runs at most once however often this is called.
void TCustomForm::AfterConstruction() {
  if (fCreated)
    return;
  fCreated = true;
  if (OnCreate)
    OnCreate(this);
}

// Border style and icons become window styles only at creation, so a change recreates the window;
// an unchanged value does nothing.
void TCustomForm::SetBorderStyle(TBorderStyle style) {
  if (style == fBorderStyle)
    return;
  fBorderStyle = style;
  RecreateWnd();
}

void TCustomForm::SetBorderIcons(TBorderIcons icons) {
  if (icons == fBorderIcons)
    return;
  fBorderIcons = icons;
  RecreateWnd();
}

// Stay-on-top can be switched on a live window by z-order alone, without recreating it.
void TCustomForm::SetFormStyle(TFormStyle style) {
  if (style == fFormStyle)
    return;
  fFormStyle = style;
  if (HandleAllocated()) {
    SetWindowPos(fHandle, style == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

// With a window, the state is read from the window itself, so a minimise or maximise by the user
// shows up. Without one, the stored value is returned.
TWindowState TCustomForm::WindowState() const {
  if (fHandle) {
    if (IsIconic(fHandle))
      return wsMinimized;
    if (IsZoomed(fHandle))
      return wsMaximized;
    return wsNormal;
  }
  return fWindowState;
}

void TCustomForm::SetWindowState(TWindowState state) {
  fWindowState = state;
  if (fHandle && Showing()) {
    // Indexed by the state, so the enum's order wsNormal, wsMinimized, wsMaximized must match this
    // table. Without a showing window only the stored value changes.
    static constexpr int kCommands[] = {SW_RESTORE, SW_MINIMIZE, SW_MAXIMIZE};
    ShowWindow(fHandle, kCommands[state]);
  }
}

// Forms are top-level windows: the base's child, visible, tab-stop and clip-siblings bits are
// cleared and the parent is dropped. For example, bsSizeable with all three window icons gives
// WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX. bsDialog gets a modal
// frame and no boxes.
void TCustomForm::CreateParams(TCreateParams& p) {
  TWinControl::CreateParams(p);
  p.Style &= ~(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS);
  p.Style |= WS_CLIPCHILDREN;
  p.WndParent = nullptr;
  switch (fBorderStyle) {
    case bsNone:
      p.Style |= WS_POPUP;
      break;
    case bsSingle:
    case bsToolWindow:
      p.Style |= WS_CAPTION;
      break;
    case bsSizeable:
    case bsSizeToolWin:
      p.Style |= WS_CAPTION | WS_THICKFRAME;
      break;
    case bsDialog:
      p.Style |= WS_POPUP | WS_CAPTION;
      p.ExStyle |= WS_EX_DLGMODALFRAME;
      break;
  }
  if (fBorderStyle == bsToolWindow || fBorderStyle == bsSizeToolWin)
    p.ExStyle |= WS_EX_TOOLWINDOW;
  if (fBorderStyle != bsNone) {
    if (fBorderIcons & biSystemMenu)
      p.Style |= WS_SYSMENU;
    // Dialogs and both tool-window styles never get minimise or maximise boxes.
    if (fBorderStyle != bsDialog && fBorderStyle != bsToolWindow && fBorderStyle != bsSizeToolWin) {
      if (fBorderIcons & biMinimize)
        p.Style |= WS_MINIMIZEBOX;
      if (fBorderIcons & biMaximize)
        p.Style |= WS_MAXIMIZEBOX;
    }
    // The help button is added only when no minimise or maximise box is present, e.g. bsDialog
    // with biHelp.
    if ((fBorderIcons & biHelp) && !(p.Style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX))) {
      p.ExStyle |= WS_EX_CONTEXTHELP;
    }
  }
  if (fFormStyle == fsStayOnTop)
    p.ExStyle |= WS_EX_TOPMOST;
}

// Applies after window creation the settings that are not part of the create params: topmost
// z-order, icon, alpha blending and the menu bar.
void TCustomForm::CreateHandleDone() {
  if (fFormStyle == fsStayOnTop) {
    SetWindowPos(fHandle, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  ApplyIcon();
  ApplyAlphaBlend();
  ApplyMenu();
}

void TCustomForm::ApplyIcon() {
  if (!HandleAllocated())
    return;
  // The frame asks for the icon (WM_GETICON) when it paints the caption.
  RedrawWindow(fHandle, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

// Falls back to the application's icon when the form has none. When the result is null, WndProc
// passes WM_GETICON on to the default handling.
HICON TCustomForm::CurrentIcon() {
  HICON icon = fIcon.Handle();
  if (!icon && Application)
    icon = Application->Icon().Handle();
  return icon;
}

void TCustomForm::SetAlphaBlend(bool on) {
  if (on == fAlphaBlend)
    return;
  fAlphaBlend = on;
  ApplyAlphaBlend();
}

void TCustomForm::SetAlphaBlendValue(int value) {
  // Clamped before the comparison, so 300 is stored as 255 and a second 300 does nothing.
  value = std::clamp(value, 0, 255);
  if (value == fAlphaBlendValue)
    return;
  fAlphaBlendValue = value;
  ApplyAlphaBlend();
}

// WS_EX_LAYERED is added only while blending is on and removed when it is turned off, so an opaque
// form is not a layered window.
void TCustomForm::ApplyAlphaBlend() {
  if (!HandleAllocated())
    return;
  const LONG ex = GetWindowLong(fHandle, GWL_EXSTYLE);
  if (fAlphaBlend) {
    if (!(ex & WS_EX_LAYERED))
      SetWindowLong(fHandle, GWL_EXSTYLE, ex | static_cast<LONG>(WS_EX_LAYERED));
    SetLayeredWindowAttributes(fHandle, 0, static_cast<BYTE>(fAlphaBlendValue), LWA_ALPHA);
  } else if (ex & WS_EX_LAYERED) {
    SetWindowLong(fHandle, GWL_EXSTYLE, ex & ~static_cast<LONG>(WS_EX_LAYERED));
  }
}

// Before the window exists, the client size comes from the frame that CreateParams' styles would
// give; the const_cast is there only because CreateParams is not const. BorderExtent is then taken
// off each side, and a negative result becomes 0.
TRect TCustomForm::ClientRect() const {
  if (HandleAllocated())
    return TWinControl::ClientRect();
  // Before the window exists the frame follows from the style alone.
  TCreateParams p;
  const_cast<TCustomForm*>(this)->CreateParams(p);
  const TFrameLayout layout = ComputeFrameLayout(p.Style, p.ExStyle, Width(), Height());
  const TRect extent = BorderExtent();
  return {0, 0, std::max(layout.client.Width() - extent.Left - extent.Right, 0),
          std::max(layout.client.Height() - extent.Top - extent.Bottom, 0)};
}

void TCustomForm::Paint() {
  if (OnPaint)
    OnPaint(this);
}

void TCustomForm::PlaceOnShow() {
  // Placement happens once, on the first show. poMainFormCenter without a main form centres on the
  // desktop like poScreenCenter. For example, a 320x240 form on a 1920x1080 desktop at 0,0 goes to
  // 800,420.
  if (fPlaced)
    return;
  fPlaced = true;
  if (fPosition == poScreenCenter || fPosition == poDesktopCenter ||
      (fPosition == poMainFormCenter && !(Application && Application->MainForm()))) {
    // Without a Screen, centring uses a fixed 1024x768 area.
    const TRect area = Screen ? Screen->DesktopRect() : TRect{0, 0, 1024, 768};
    SetBounds(area.Left + (area.Width() - Width()) / 2, area.Top + (area.Height() - Height()) / 2,
              Width(), Height());
  } else if (fPosition == poMainFormCenter) {
    const TCustomForm* main = Application->MainForm();
    SetBounds(main->Left() + (main->Width() - Width()) / 2,
              main->Top() + (main->Height() - Height()) / 2, Width(), Height());
  }
}

void TCustomForm::VisibleChanging() {
  // Visible changes are refused while modal. ShowModal therefore sets fModal only after Show and
  // clears it before hiding.
  if (fModal && Visible())
    throw EInvalidOperation("Cannot change Visible in OnShow or OnHide");
}

void TCustomForm::ShowingChanging(bool showing) {
  if (showing) {
    // Placement comes before OnShow, so the handler sees the final bounds.
    PlaceOnShow();
    DoShow();
  } else {
    DoHide();
  }
}

// While the form or its owner (the application) is being destroyed, windows still come and
// go, but the handlers' objects may already be gone: no show or activation events then.
bool TCustomForm::ShuttingDown() const {
  return (ComponentState() & csDestroying) || fDestroyingControl ||
         (Owner() && (Owner()->ComponentState() & csDestroying));
}

void TCustomForm::DoShow() {
  if (OnShow && !ShuttingDown())
    OnShow(this);
}

void TCustomForm::DoHide() {
  if (OnHide && !ShuttingDown())
    OnHide(this);
}

// Acts only when Visible and the real window disagree. Showing uses the stored window state,
// indexed like the table in SetWindowState.
void TCustomForm::UpdateWindowVisibility() {
  if (!fHandle)
    return;
  const bool shown = IsWindowVisible(fHandle) != 0;
  if (Visible() == shown)
    return;
  if (Visible()) {
    static constexpr int kCommands[] = {SW_SHOW, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED};
    ShowWindow(fHandle, kCommands[fWindowState]);
  } else {
    ShowWindow(fHandle, SW_HIDE);
  }
}

void TCustomForm::Show() {
  SetVisible(true);
  if (fHandle) {
    // With a window, the form is raised to the top of the z-order and activated.
    SetWindowPos(fHandle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetActiveWindow(fHandle);
  }
}

void TCustomForm::Activate() {
  if (OnActivate && !ShuttingDown())
    OnActivate(this);
}

void TCustomForm::Deactivate() {
  if (OnDeactivate && !ShuttingDown())
    OnDeactivate(this);
}

bool TCustomForm::CloseQuery() {
  // canClose starts true; the handler sets it to false to refuse.
  bool canClose = true;
  if (OnCloseQuery)
    OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::Close() {
  // A modal form only sets mrCancel here; the ShowModal loop then runs CloseQuery and OnClose
  // itself.
  if (fModal) {
    fModalResult = mrCancel;
    return;
  }
  if (!CloseQuery())
    return;
  // OnClose chooses the action, hide by default, and caNone stops the close.
  TCloseAction action = caHide;
  if (OnClose)
    OnClose(this, action);
  if (action == caNone)
    return;
  // Closing the main form ends the application. Unless the action is caFree, the form is then left
  // as it is, neither hidden nor minimised.
  if (Application && Application->MainForm() == this) {
    Application->Terminate();
    if (action != caFree)
      return;
  }
  switch (action) {
    case caHide:
      SetVisible(false);
      break;
    case caMinimize:
      SetWindowState(wsMinimized);
      break;
    case caFree:
      // Deletion is deferred through a posted CM_RELEASE, so the form is not destroyed while code
      // on the stack still uses it.
      Release();
      break;
    case caNone:
      break;
  }
}

void TCustomForm::Release() {
  // Without a window nothing is posted, and the form is not freed.
  if (fHandle)
    PostMessage(fHandle, CM_RELEASE, 0, 0);
}

TModalResult TCustomForm::ShowModal() {
  // Every other form window that is visible and enabled is disabled, and only those windows are
  // enabled again afterwards. This happens on normal exit and when an exception leaves the loop.
  if (Visible() || fModal)
    throw EInvalidOperation("Cannot make a visible window modal");
  HWND previous = GetActiveWindow();
  std::vector<HWND> disabled;
  if (Screen) {
    for (TCustomForm* f : Screen->fForms) {
      if (f != this && f->HandleAllocated() && IsWindowVisible(f->fHandle) &&
          IsWindowEnabled(f->fHandle)) {
        EnableWindow(f->fHandle, FALSE);
        disabled.push_back(f->fHandle);
      }
    }
  }
  fModalResult = mrNone;
  Show();
  // Set only after Show, so VisibleChanging does not refuse the SetVisible(true) inside it.
  fModal = true;
  try {
    for (;;) {
      Application->HandleMessage();
      // Termination forces mrCancel and, further down, overrides a caNone from OnClose, so the
      // loop cannot go on after Application->Terminate.
      if (Application->Terminated())
        fModalResult = mrCancel;
      if (fModalResult == mrNone)
        continue;
      // Closing can be refused: the loop goes on.
      if (!CloseQuery()) {
        fModalResult = mrNone;
        continue;
      }
      TCloseAction action = caHide;
      if (OnClose)
        OnClose(this, action);
      if (action == caNone && !Application->Terminated()) {
        fModalResult = mrNone;
        continue;
      }
      break;
    }
  } catch (...) {
    fModal = false;
    for (HWND h : disabled)
      EnableWindow(h, TRUE);
    throw;
  }
  // Cleared before SetVisible(false), which VisibleChanging would otherwise refuse.
  fModal = false;
  for (HWND h : disabled)
    EnableWindow(h, TRUE);
  // The window that was active before gets the activation back (and its OnActivate).
  if (previous && IsWindow(previous) && previous != fHandle)
    SetActiveWindow(previous);
  SetVisible(false);
  return fModalResult;
}

namespace {

// Depth-first in tab order. Children are sorted stably by TabOrder, so ties keep their control
// order, and each eligible control comes before its own descendants. Containers that are not tab
// stops are still searched.
void CollectTabStops(TWinControl* parent, std::vector<TWinControl*>& out) {
  std::vector<TWinControl*> children;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    if (auto* w = dynamic_cast<TWinControl*>(parent->Controls(i)))
      children.push_back(w);
  }
  std::stable_sort(children.begin(), children.end(),
                   [](TWinControl* a, TWinControl* b) { return a->TabOrder() < b->TabOrder(); });
  for (TWinControl* w : children) {
    if (w->TabStop() && w->CanFocus() && w->Showing())
      out.push_back(w);
    CollectTabStops(w, out);
  }
}

template <typename Pred>
TButton* FindButton(TWinControl* parent, Pred pred) {
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (auto* b = dynamic_cast<TButton*>(c); b && b->Visible() && b->Enabled() && pred(*b))
      return b;
    if (auto* w = dynamic_cast<TWinControl*>(c)) {
      if (TButton* found = FindButton(w, pred))
        return found;
    }
  }
  return nullptr;
}

}  // namespace

// Wraps around: with stops A, B, C, forward from C goes to A and backward from A goes to C. A
// current control that is not a stop, or null, moves to the first stop going forward or the last
// going back.
void TCustomForm::SelectNext(TWinControl* current, bool forward) {
  std::vector<TWinControl*> stops;
  CollectTabStops(this, stops);
  if (stops.empty())
    return;
  auto it = std::find(stops.begin(), stops.end(), current);
  std::size_t index = 0;
  if (it != stops.end()) {
    const std::size_t at = static_cast<std::size_t>(it - stops.begin());
    index = forward ? (at + 1) % stops.size() : (at + stops.size() - 1) % stops.size();
  } else if (!forward) {
    index = stops.size() - 1;
  }
  stops[index]->SetFocus();
}

// Returns true when the key was used; ProcessMessage then treats the key as handled.
bool TCustomForm::DialogKey(WPARAM key) {
  if (key == VK_TAB) {
    // GetKeyState is negative while Shift is held, so a value of zero or more means forward.
    SelectNext(TWinControl::FindControl(GetFocus()), GetKeyState(VK_SHIFT) >= 0);
    return true;
  }
  TButton* button = nullptr;
  if (key == VK_RETURN) {
    // A focused button is the one Enter presses; otherwise the default button.
    button = dynamic_cast<TButton*>(TWinControl::FindControl(GetFocus()));
    if (!button)
      button = FindButton(this, [](TButton& b) { return b.Default(); });
  } else if (key == VK_ESCAPE) {
    button = FindButton(this, [](TButton& b) { return b.Cancel(); });
    // Escape with no Cancel button still closes a modal form, with mrCancel.
    if (!button && fModal) {
      fModalResult = mrCancel;
      return true;
    }
  }
  if (!button)
    return false;
  button->Click();
  return true;
}

// The old menu's window link and free notification are removed before the new menu is attached. If
// the current menu is freed, Notification then clears fMenu.
void TCustomForm::SetMenu(TMainMenu* menu) {
  if (menu == fMenu)
    return;
  if (fMenu) {
    fMenu->fWindow = nullptr;
    fMenu->RemoveFreeNotification(this);
  }
  fMenu = menu;
  if (fMenu) {
    fMenu->fWindow = this;
    fMenu->FreeNotification(this);
  }
  ApplyMenu();
}

// The bar is the window's own only while the form has a frame for it.
void TCustomForm::ApplyMenu() {
  // Nothing is done without a window or while the form is being destroyed.
  if (!HandleAllocated() || (ComponentState() & csDestroying))
    return;
  // bsNone and bsDialog forms show no menu bar even with Menu set; the menu stays assigned, so its
  // short cuts still work.
  HMENU bar =
      fMenu && fBorderStyle != bsNone && fBorderStyle != bsDialog ? fMenu->Handle() : nullptr;
  if (::GetMenu(fHandle) != bar)
    ::SetMenu(fHandle, bar);
}

void TCustomForm::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  if (operation == opRemove && component == fMenu) {
    fMenu = nullptr;
    ApplyMenu();
  }
}

bool TCustomForm::IsShortCut(int key, TShiftState shift) {
  // Key and shift are packed into one short cut value and the menu is asked; without a menu the
  // answer is false.
  return fMenu && fMenu->IsShortCut(ShortCut(key, shift));
}

void TCustomForm::WndProc(TMessage& m) {
  switch (m.Msg) {
    case WM_GETICON:
      if (HICON icon = CurrentIcon()) {
        m.Result = reinterpret_cast<LRESULT>(icon);
        return;
      }
      break;
    case WM_COMMAND:
      // From a menu (no control window): the bar's or a popup's item.
      if (m.LParam == 0 && fMenu && fMenu->DispatchCommand(static_cast<UINT>(m.WParam & 0xFFFF))) {
        m.Result = 0;
        return;
      }
      break;
    case WM_MEASUREITEM:
      // Only owner-drawn menu items are handed to the menu; other items fall through to the base
      // handler.
      if (auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(m.LParam);
          measure && measure->CtlType == ODT_MENU && fMenu && fMenu->MeasureItem(*measure)) {
        m.Result = TRUE;
        return;
      }
      break;
    case WM_DRAWITEM:
      if (auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(m.LParam);
          draw && draw->CtlType == ODT_MENU && fMenu && fMenu->DrawItem(*draw)) {
        m.Result = TRUE;
        return;
      }
      break;
    case WM_MENUCHAR:
      // The menu answers the typed character, taken from the low byte of WParam, for the given
      // menu handle.
      if (LRESULT answer = 0;
          fMenu && fMenu->ProcessMenuChar(reinterpret_cast<HMENU>(m.LParam),
                                          static_cast<char>(m.WParam & 0xFF), answer)) {
        m.Result = answer;
        return;
      }
      break;
    case CM_DIALOGKEY:
      m.Result = DialogKey(m.WParam) ? 1 : 0;
      return;
    case WM_CLOSE:
      // The close box goes through Close, so CloseQuery and OnClose apply, and the default
      // handling is never reached for WM_CLOSE.
      Close();
      return;
    case WM_ACTIVATE:
      // The default handling runs before the form's own activation bookkeeping and events.
      DefaultHandler(m);
      if (LOWORD(m.WParam) != WA_INACTIVE) {
        fActive = true;
        if (Application)
          Application->fActiveForm = this;
        Perform(CM_ACTIVATE, 0, 0);
        Activate();
      } else {
        fActive = false;
        Perform(CM_DEACTIVATE, 0, 0);
        Deactivate();
      }
      return;
    case CM_RELEASE:
      // The destructor runs inside this handler, so nothing after the delete may touch the form.
      delete this;
      return;
    case WM_SYSCOMMAND:
      // The low four bits of the system command are masked off before the comparison. Minimising
      // the main form goes through the application.
      if ((m.WParam & 0xFFF0) == SC_MINIMIZE && Application && Application->MainForm() == this) {
        Application->Minimize();
        return;
      }
      break;
    default:
      break;
  }
  TCustomControl::WndProc(m);
}

const TClassInfo& TForm::StaticClassInfo() {
  // The only class in this file registered with a factory, so form data can create TForm children
  // by class name.
  static const TClassInfo info("TForm", &TCustomForm::StaticClassInfo(),
                               [](TComponent* owner) -> TComponent* { return new TForm(owner); });
  return info;
}

TForm::TForm(TComponent* owner) : TCustomForm(owner) {}

// --- THintWindow ---------------------------------------------------------------------------

const TClassInfo& THintWindow::StaticClassInfo() {
  static const TClassInfo info("THintWindow", &TCustomControl::StaticClassInfo());
  return info;
}

THintWindow::THintWindow(TComponent* owner) : TCustomControl(owner) {
  SetVisible(false);
  SetColor(clInfoBk);
  Font().SetColor(clInfoText);
}

void THintWindow::CreateParams(TCreateParams& p) {
  TWinControl::CreateParams(p);
  // A top-level popup that stays above other windows and does not take activation; the style
  // fields from the base are overwritten.
  p.Style = WS_POPUP | WS_BORDER;
  p.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
  p.WndParent = nullptr;
  p.ClassStyle = CS_SAVEBITS | CS_DROPSHADOW;
}

// Measures the wrapped text on a memory DC with the hint font. Text measuring 100x30 gives
// 0,0,108,34.
TRect THintWindow::CalcHintRect(int maxWidth, const std::string& hint, void*) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Font().Handle());
  TRect r{0, 0, maxWidth, 0};
  DrawText(dc, hint.c_str(), -1, &r, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(dc, old);
  DeleteDC(dc);
  // Text margins plus the one-pixel border on each side.
  return {0, 0, r.Right + 6 + 2, r.Bottom + 2 + 2};
}

void THintWindow::ActivateHint(const TRect& rect, const std::string& hint) {
  SetCaption(hint);
  HWND h = Handle();
  SetBounds(rect.Left, rect.Top, rect.Width(), rect.Height());
  // Shown topmost at the given rectangle without taking activation, then repainted with the new
  // caption.
  SetWindowPos(h, HWND_TOPMOST, rect.Left, rect.Top, rect.Width(), rect.Height(),
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
  Invalidate();
}

void THintWindow::Paint() {
  // Text starts 2 pixels in and 1 down, inside the margins CalcHintRect added.
  TRect r = ClientRect();
  r.Left += 2;
  r.Top += 1;
  Canvas().Brush().SetStyle(bsClear);
  Canvas().Font().SetColor(Font().Color());
  const std::string text = Caption();
  HDC dc = Canvas().Handle();
  SelectObject(dc, Font().Handle());
  SetTextColor(dc, ColorToRGB(Font().Color()));
  SetBkMode(dc, TRANSPARENT);
  DrawText(dc, text.c_str(), -1, &r, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
}

// --- TApplication --------------------------------------------------------------------------

const TClassInfo& TApplication::StaticClassInfo() {
  static const TClassInfo info("TApplication", &TComponent::StaticClassInfo());
  return info;
}

TApplication::TApplication(TComponent* owner) : TComponent(owner) {
  // The title is the executable's name without its directory or last extension, so
  // /opt/demo/tool.exe gives tool. A leading dot, as in .tool, is kept.
  Application = this;
  if (!Screen)
    Screen = new TScreen(nullptr);
  fExeName = os::ExecutablePath();
  const std::size_t slash = fExeName.find_last_of('/');
  fTitle = slash == std::string::npos ? fExeName : fExeName.substr(slash + 1);
  if (const std::size_t dot = fTitle.find_last_of('.'); dot != std::string::npos && dot > 0) {
    fTitle.resize(dot);
  }
  WNDCLASS wc;
  // The window class is registered only once per process. The hidden window then stores this
  // object's pointer for AppWndProc.
  if (!GetClassInfo(nullptr, "TApplication", &wc)) {
    wc.lpfnWndProc = &AppWndProc;
    wc.lpszClassName = "TApplication";
    ::RegisterClass(wc);
  }
  fHandle = CreateWindowEx(WS_EX_TOOLWINDOW, "TApplication", fTitle.c_str(),
                           WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0, 0, nullptr, nullptr,
                           nullptr, nullptr);
  SetProp(fHandle, kAppProp, this);
  HintWindowClass = [](TComponent* o) { return new THintWindow(o); };
  // Exceptions that escape message handlers are routed to HandleException.
  SetMessageExceptionHandler([this](std::exception_ptr e) { HandleException(e); });
}

TApplication::~TApplication() {
  // Hints and extensions are taken down before the owned components are destroyed. The window and
  // Screen go last, and the globals are cleared.
  CancelHint();
  UninstallExtensions();
  DestroyComponents();
  SetMessageExceptionHandler(nullptr);
  if (fHandle) {
    RemoveProp(fHandle, kAppProp);
    DestroyWindow(fHandle);
  }
  delete Screen;
  Screen = nullptr;
  if (Application == this)
    Application = nullptr;
}

namespace {

// A process-wide registry, built on first use, that outlives any one application.
std::vector<TApplicationExtension>& Extensions() {
  static std::vector<TApplicationExtension> extensions;
  return extensions;
}

}  // namespace

void RegisterApplicationExtension(TApplicationExtension extension) {
  // A name already registered is ignored. When an application is already initialised, the new
  // extension is installed at once and its uninstall step is queued with the others.
  if (ApplicationExtensionRegistered(extension.Name))
    return;
  Extensions().push_back(std::move(extension));
  if (Application && Application->fInitialized) {
    const TApplicationExtension& added = Extensions().back();
    if (added.Install)
      added.Install(*Application);
    Application->fInstalled.push_back(added.Uninstall);
  }
}

bool ApplicationExtensionRegistered(const std::string& name) {
  const auto& all = Extensions();
  return std::any_of(all.begin(), all.end(),
                     [&](const TApplicationExtension& e) { return e.Name == name; });
}

void TApplication::InstallExtensions() {
  // Index-based over copies: an install step may register a further extension, which the loop
  // then reaches in turn.
  for (std::size_t i = 0; i < Extensions().size(); ++i) {
    const TApplicationExtension extension = Extensions()[i];
    if (extension.Install)
      extension.Install(*this);
    // Each uninstall step is recorded even when empty, so fInstalled stays in install order.
    fInstalled.push_back(extension.Uninstall);
  }
}

void TApplication::UninstallExtensions() {
  // Runs the uninstall steps in reverse install order. Each step is taken off the list before it
  // runs, and afterwards Initialize may install the extensions again.
  while (!fInstalled.empty()) {
    std::function<void()> step = std::move(fInstalled.back());
    fInstalled.pop_back();
    if (step)
      step();
  }
  fInitialized = false;
}

void TApplication::Initialize() {
  // Every call clears the terminated flag, but extensions are installed only on the first call
  // after creation or after an uninstall.
  fTerminated = false;
  if (fInitialized)
    return;
  InstallExtensions();
  fInitialized = true;
}

void TApplication::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != opRemove)
    return;
  if (component == fMainForm)
    fMainForm = nullptr;
  if (component == fHintWindow)
    fHintWindow = nullptr;
}

LRESULT TApplication::AppWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Messages that arrive before SetProp, during CreateWindowEx, find no pointer and get the
  // default handling.
  auto* app = static_cast<TApplication*>(GetProp(hwnd, kAppProp));
  if (!app)
    return DefWindowProc(hwnd, msg, wParam, lParam);
  TMessage m{msg, wParam, lParam, 0};
  try {
    // A hook may unhook itself: walk a copy.
    auto hooks = app->fHooks;
    // The first hook that returns true decides the result. An exception from a hook is reported,
    // and the message is answered with 0.
    for (auto& [key, hook] : hooks) {
      if (hook(m))
        return m.Result;
    }
  } catch (...) {
    app->HandleException(std::current_exception());
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

void TApplication::HookMainWindow(const TMessageHook& hook, const void* key) {
  // Hooks are keyed: hooking again with the same key replaces the earlier hook and moves it to the
  // end.
  UnhookMainWindow(key);
  fHooks.emplace_back(key, hook);
}

void TApplication::UnhookMainWindow(const void* key) {
  fHooks.erase(
      std::remove_if(fHooks.begin(), fHooks.end(), [&](const auto& h) { return h.first == key; }),
      fHooks.end());
}

void TApplication::Run() {
  if (fMainForm && fShowMainForm)
    fMainForm->Show();
  // Ends once fTerminated is set, which ProcessMessage does when it takes WM_QUIT from the queue.
  while (!fTerminated)
    HandleMessage();
}

bool TApplication::ProcessMessage() {
  MSG msg;
  // Returns false only when the queue is empty; HandleMessage then waits in Idle.
  if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
    return false;
  if (msg.message == WM_QUIT) {
    fTerminated = true;
    return true;
  }
  if (msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN)
    CancelHint();
  if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
    // Menu short cuts of the form that holds the focus come before the focused control.
    TControl* top = TWinControl::FindControl(msg.hwnd);
    // Climbs to the top-level control; only a form there with a menu is asked about short cuts.
    while (top && top->Parent())
      top = top->Parent();
    if (auto* form = dynamic_cast<TCustomForm*>(top); form && form->Menu()) {
      TShiftState shift = 0;
      if (GetKeyState(VK_SHIFT) < 0)
        shift |= ssShift;
      if (GetKeyState(VK_CONTROL) < 0)
        shift |= ssCtrl;
      // WM_SYSKEYDOWN counts as Alt even when the key state does not show it.
      if (GetKeyState(VK_MENU) < 0 || msg.message == WM_SYSKEYDOWN)
        shift |= ssAlt;
      try {
        if (form->IsShortCut(static_cast<int>(msg.wParam), shift))
          return true;
      } catch (...) {
        HandleException(std::current_exception());
        return true;
      }
    }
  }
  if (msg.message == WM_KEYDOWN &&
      (msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE || msg.wParam == VK_TAB)) {
    // Navigation keys go to the form first unless the focused window wants them itself.
    const LRESULT code = SendMessage(msg.hwnd, WM_GETDLGCODE, msg.wParam, 0);
    const bool wanted =
        (code & DLGC_WANTALLKEYS) || (msg.wParam == VK_TAB && (code & DLGC_WANTTAB));
    TControl* top = TWinControl::FindControl(msg.hwnd);
    while (top && top->Parent())
      top = top->Parent();
    if (!wanted && top) {
      try {
        if (top->Perform(CM_DIALOGKEY, msg.wParam, 0))
          return true;
      } catch (...) {
        HandleException(std::current_exception());
        return true;
      }
    }
  }
  TranslateMessage(&msg);
  try {
    DispatchMessage(&msg);
  } catch (...) {
    HandleException(std::current_exception());
  }
  // Hint tracking runs after dispatch, so it sees the control under the mouse once the message has
  // been handled.
  if (msg.message == WM_MOUSEMOVE || msg.message == WM_MOUSELEAVE)
    TrackHintControl();
  return true;
}

void TApplication::ProcessMessages() {
  while (ProcessMessage()) {
  }
}

void TApplication::HandleMessage() {
  if (!ProcessMessage())
    Idle();
}

void TApplication::Idle() {
  if (fTerminated)
    return;
  WaitMessage();
}

void TApplication::Terminate() {
  // Only posts WM_QUIT. fTerminated becomes true when ProcessMessage reads it, so Terminated() is
  // still false right after this call.
  if (!fTerminated)
    PostQuitMessage(0);
}

void TApplication::HandleException(std::exception_ptr error) {
  // OnException replaces the default message box entirely.
  if (OnException) {
    OnException(this, error);
    return;
  }
  ShowException(error);
}

void TApplication::ShowException(const std::exception_ptr& error) {
  MessageBox(ExceptionMessage(error), fTitle, MB_OK | MB_ICONSTOP);
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, UINT flags) {
  // The box is owned by the active form's window when it has one, otherwise by the hidden
  // application window.
  HWND owner = fActiveForm && fActiveForm->HandleAllocated() ? fActiveForm->Handle() : fHandle;
  return ::MessageBox(owner, text.c_str(), caption.c_str(), flags);
}

void TApplication::Minimize() {
  if (fMainForm && fMainForm->HandleAllocated())
    ShowWindow(fMainForm->Handle(), SW_MINIMIZE);
}

void TApplication::SetShowHint(bool on) {
  fShowHint = on;
  if (!on)
    CancelHint();
}

// Hints: the control under the mouse is watched after each mouse message. A control with a
// hint starts the pause timer; when it fires the hint is shown below the cursor and the hide
// timer starts.
void TApplication::TrackHintControl() {
  // Moving to another control cancels the current hint. If one was showing, the next one waits
  // only HintShortPause, so hints follow the mouse quickly.
  TControl* control = MouseControl();
  if (control == fHintControl)
    return;
  const bool wasShowing = fHintShowing;
  CancelHint();
  fHintControl = control;
  if (!fShowHint || !control || control->Hint().empty() || !control->ShowHint())
    return;
  fHintTimer = SetTimer(nullptr, 0, static_cast<UINT>(wasShowing ? HintShortPause : HintPause),
                        &HintTimerProc);
}

// One callback serves both timers: while a hint is showing the timer was the hide pause, otherwise
// the show pause. Ids other than the current timer are ignored.
void TApplication::HintTimerProc(HWND, UINT, std::uintptr_t id, DWORD) {
  TApplication* app = Application;
  if (!app || id != app->fHintTimer)
    return;
  KillTimer(nullptr, id);
  app->fHintTimer = 0;
  if (app->fHintShowing) {
    app->CancelHint();  // the hide pause ran out
    return;
  }
  app->ShowHintNow();
}

void TApplication::ShowHintNow() {
  // The control may have gone since the pause began: only the one still under the mouse counts.
  if (!fHintControl || !fShowHint || fHintControl != MouseControl())
    return;
  THintInfo info;
  info.HintControl = fHintControl;
  GetCursorPos(&info.CursorPos);
  // The hint goes 16 pixels below the cursor. OnShowHint receives the text, a veto flag and this
  // info, and the values after the call are the ones used.
  info.HintPos = {info.CursorPos.X, info.CursorPos.Y + 16};
  info.HintMaxWidth = Screen ? Screen->Width() : 1024;
  info.HintStr = fHintControl->Hint();
  info.HideTimeout = HintHidePause;
  bool canShow = true;
  std::string hint = info.HintStr;
  if (OnShowHint)
    OnShowHint(hint, canShow, info);
  if (!canShow || hint.empty())
    return;
  if (!fHintWindow)
    fHintWindow = HintWindowClass(this);
  TRect r = fHintWindow->CalcHintRect(info.HintMaxWidth, hint, nullptr);
  r = r.Offset(info.HintPos.X, info.HintPos.Y);
  fHintWindow->ActivateHint(r, hint);
  fHintShowing = true;
  // A timeout of zero or less leaves the hint up until something cancels it.
  if (info.HideTimeout > 0) {
    fHintTimer = SetTimer(nullptr, 0, static_cast<UINT>(info.HideTimeout), &HintTimerProc);
  }
}

// Can be called repeatedly: it clears the timer and the hint state and hides the hint window,
// which is kept.
void TApplication::CancelHint() {
  if (fHintTimer)
    KillTimer(nullptr, fHintTimer);
  fHintTimer = 0;
  fHintShowing = false;
  fHintControl = nullptr;
  if (fHintWindow && fHintWindow->HandleAllocated())
    ShowWindow(fHintWindow->Handle(), SW_HIDE);
}

// --- TScreen -------------------------------------------------------------------------------

const TClassInfo& TScreen::StaticClassInfo() {
  static const TClassInfo info("TScreen", &TComponent::StaticClassInfo());
  return info;
}

TScreen::TScreen(TComponent* owner) : TComponent(owner) {
  fMenuFont.SetName("Segoe UI");
  fHintFont.SetName("Segoe UI");
  fHintFont.SetColor(clInfoText);
}

const std::vector<std::string>& TScreen::Fonts() {
  // Listed once and cached. Families are sorted and deduplicated ignoring case, keeping the first
  // of each run, so "Sans" and "sans" appear once.
  if (fFontsListed)
    return fFonts;
  fFontsListed = true;
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* set = FcFontList(nullptr, pattern, objects);
  if (set) {
    for (int i = 0; i < set->nfont; ++i) {
      FcChar8* family = nullptr;
      // A font may carry several family names (localised ones); the first is its own.
      if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family)
        fFonts.emplace_back(reinterpret_cast<const char*>(family));
    }
    FcFontSetDestroy(set);
  }
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  auto less = [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; };
  std::sort(fFonts.begin(), fFonts.end(), less);
  fFonts.erase(std::unique(fFonts.begin(), fFonts.end(),
                           [](const std::string& a, const std::string& b) {
                             return CompareText(a, b) == 0;
                           }),
               fFonts.end());
  return fFonts;
}

TCustomForm* TScreen::ActiveForm() const {
  return Application ? Application->ActiveForm() : nullptr;
}

TRect TScreen::DesktopRect() const {
  // The virtual screen spans all monitors; its left and top are negative when a monitor lies left
  // of or above the primary.
  return {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
          GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
          GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

TRect TScreen::WorkAreaRect() const {
  TRect r;
  SystemParametersInfoWorkArea(&r);
  return r;
}
