// Visual controls: TControl (position, visibility, colour, font, mouse events, the message
// path), TWinControl (a window of its own, created lazily, with children and focus), windowless
// TGraphicControl painted by its parent, and TCustomControl, a window that paints on a canvas.
//
// Messages reach a control through WindowProc, a replaceable method that starts as WndProc;
// restoring the saved value unhooks. WndProc handles what the framework needs and passes the
// rest to DefaultHandler, which for a window calls the procedure of its base class.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/Classes.h"
#include "framework/Graphics.h"
#include "platform/Window.h"
#include "platform/WindowPaint.h"

// Framework notifications, named by role. The numbers keep clear of the ranges the rest of the
// program uses (the skin command 0xA100, registered messages from 0xC000).
constexpr UINT CM_BASE = 0xB000;
constexpr UINT CM_ACTIVATE = CM_BASE + 0;
constexpr UINT CM_DEACTIVATE = CM_BASE + 1;
constexpr UINT CM_VISIBLECHANGED = CM_BASE + 2;
constexpr UINT CM_ENABLEDCHANGED = CM_BASE + 3;
constexpr UINT CM_COLORCHANGED = CM_BASE + 4;
constexpr UINT CM_FONTCHANGED = CM_BASE + 5;
constexpr UINT CM_SYSFONTCHANGED = CM_BASE + 6;
constexpr UINT CM_TEXTCHANGED = CM_BASE + 7;
constexpr UINT CM_BIDIMODECHANGED = CM_BASE + 8;
constexpr UINT CM_SHOWINGCHANGED = CM_BASE + 9;
// wParam = the control, lParam = 1 when inserted, 0 when removed.
constexpr UINT CM_CONTROLLISTCHANGE = CM_BASE + 10;
// lParam = the control the mouse entered or left (sent to it and to its parents).
constexpr UINT CM_MOUSEENTER = CM_BASE + 11;
constexpr UINT CM_MOUSELEAVE = CM_BASE + 12;
constexpr UINT CM_ENTER = CM_BASE + 13;
constexpr UINT CM_EXIT = CM_BASE + 14;
// Sent to the form when the focused control changes; buttons take the default style from it.
constexpr UINT CM_FOCUSCHANGED = CM_BASE + 15;
constexpr UINT CM_DEFAULTBUTTONCHANGED = CM_BASE + 16;
constexpr UINT CM_ACTIONCHANGED = CM_BASE + 17;
constexpr UINT CM_MENUCHANGED = CM_BASE + 18;
constexpr UINT CM_FLOAT = CM_BASE + 19;
constexpr UINT CM_PARENTFONTCHANGED = CM_BASE + 20;
constexpr UINT CM_PARENTCOLORCHANGED = CM_BASE + 21;
constexpr UINT CM_HINTSHOW = CM_BASE + 22;
constexpr UINT CM_RELEASE = CM_BASE + 23;
// Sent to the form before a navigation key (wParam: VK_RETURN, VK_ESCAPE, VK_TAB) reaches the
// focused control; a non-zero result means the form used it.
constexpr UINT CM_DIALOGKEY = CM_BASE + 24;
// Notifications a parent reflects to the child they concern: CN_BASE + the window message.
constexpr UINT CN_BASE = 0xBE00;
constexpr UINT CN_COMMAND = CN_BASE + WM_COMMAND;
constexpr UINT CN_DRAWITEM = CN_BASE + WM_DRAWITEM;
constexpr UINT CN_KEYDOWN = CN_BASE + WM_KEYDOWN;
constexpr UINT CN_KEYUP = CN_BASE + WM_KEYUP;
constexpr UINT CN_HSCROLL = CN_BASE + WM_HSCROLL;
constexpr UINT CN_VSCROLL = CN_BASE + WM_VSCROLL;
constexpr UINT CN_CTLCOLOREDIT = CN_BASE + WM_CTLCOLOREDIT;
constexpr UINT CN_CTLCOLORSTATIC = CN_BASE + WM_CTLCOLORSTATIC;
constexpr UINT CN_CTLCOLORBTN = CN_BASE + WM_CTLCOLORBTN;

using TObject = TPersistent;

struct TMessage {
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;
};
using TWndMethod = std::function<void(TMessage&)>;

enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TShiftFlag : unsigned {
  ssShift = 1,
  ssAlt = 2,
  ssCtrl = 4,
  ssLeft = 8,
  ssRight = 16,
  ssMiddle = 32,
  ssDouble = 64
};
using TShiftState = unsigned;

using TNotifyEvent = std::function<void(TObject* sender)>;
using TMouseEvent = std::function<void(TObject* sender, TMouseButton, TShiftState, int x, int y)>;
using TMouseMoveEvent = std::function<void(TObject* sender, TShiftState, int x, int y)>;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TAnchorKind : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = unsigned;

enum TControlStyleFlag : unsigned {
  csAcceptsControls = 1,
  csCaptureMouse = 2,
  csClickEvents = 4,
  csOpaque = 8,
  csParentBackground = 16,
  csSetCaption = 32,
};
enum TControlStateFlag : unsigned {
  csLButtonDown = 1,
  csCreating = 2,
  csPaintCopy = 4,
  csCustomPaint = 8,
  csFocusing = 16,
};

class TWinControl;
class TControl;
class TAction;
class TActionLink;
class TPopupMenu;

// Size limits of a control; 0 means no limit. A change re-applies them to the control at once.
class TSizeConstraints : public TPersistent {
  P1_DECLARE_CLASS()

 public:
  explicit TSizeConstraints(TControl& control) : fControl(control) {}
  int MinWidth() const { return fMinWidth; }
  int MinHeight() const { return fMinHeight; }
  int MaxWidth() const { return fMaxWidth; }
  int MaxHeight() const { return fMaxHeight; }
  void SetMinWidth(int v) { Set(fMinWidth, v); }
  void SetMinHeight(int v) { Set(fMinHeight, v); }
  void SetMaxWidth(int v) { Set(fMaxWidth, v); }
  void SetMaxHeight(int v) { Set(fMaxHeight, v); }
  // The size within the limits (a maximum below the minimum yields the minimum).
  TSize Apply(int width, int height) const;
  void Assign(const TPersistent& source) override;

 private:
  void Set(int& field, int value);
  TControl& fControl;
  int fMinWidth = 0;
  int fMinHeight = 0;
  int fMaxWidth = 0;
  int fMaxHeight = 0;
};

enum TBiDiMode { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };

class TControl : public TComponent {
  P1_DECLARE_CLASS()

 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  TWinControl* Parent() const { return fParent; }
  virtual void SetParent(TWinControl* parent);
  void SetParentComponent(TComponent* parent) override;

  int Left() const { return fLeft; }
  int Top() const { return fTop; }
  int Width() const { return fWidth; }
  int Height() const { return fHeight; }
  void SetLeft(int v) { SetBounds(v, fTop, fWidth, fHeight); }
  void SetTop(int v) { SetBounds(fLeft, v, fWidth, fHeight); }
  void SetWidth(int v) { SetBounds(fLeft, fTop, v, fHeight); }
  void SetHeight(int v) { SetBounds(fLeft, fTop, fWidth, v); }
  TRect BoundsRect() const { return {fLeft, fTop, fLeft + fWidth, fTop + fHeight}; }
  virtual void SetBounds(int left, int top, int width, int height);
  // The client area in the control's own coordinates.
  virtual TRect ClientRect() const { return {0, 0, fWidth, fHeight}; }
  int ClientWidth() const { return ClientRect().Width(); }
  int ClientHeight() const { return ClientRect().Height(); }
  virtual void SetClientSize(int width, int height);
  TPoint ClientToScreen(TPoint p) const;
  TPoint ScreenToClient(TPoint p) const;
  // The client origin relative to the parent's client origin.
  virtual TPoint ClientOrigin() const;

  bool Visible() const { return fVisible; }
  void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible and inside a showing parent (a window: its window is shown).
  virtual bool Showing() const;
  bool Enabled() const { return fEnabled; }
  virtual void SetEnabled(bool enabled);
  TColor Color() const { return fColor; }
  void SetColor(TColor color);
  bool ParentColor() const { return fParentColor; }
  void SetParentColor(bool on);
  TFont& Font() { return fFont; }
  bool ParentFont() const { return fParentFont; }
  void SetParentFont(bool on);
  const std::string& Hint() const { return fHint; }
  void SetHint(const std::string& hint) { fHint = hint; }
  bool ShowHint() const { return fShowHint; }
  void SetShowHint(bool on);
  bool ParentShowHint() const { return fParentShowHint; }
  void SetParentShowHint(bool on);
  std::string Caption() const { return GetText(); }
  void SetCaption(const std::string& text) { SetText(text); }
  std::string Text() const { return GetText(); }
  void SetText(const std::string& text);
  TAlign Align() const { return fAlign; }
  void SetAlign(TAlign align);
  // Sides kept at a fixed distance from the parent's client edges when the parent is resized:
  // left and right both stretch the width, right alone moves the control, neither keeps its
  // centre at the same proportion (likewise vertically). The distances are taken whenever the
  // bounds are set other than by this rule, and once the control is loaded.
  TAnchors Anchors() const { return fAnchors; }
  void SetAnchors(TAnchors anchors);
  TSizeConstraints& Constraints() { return fConstraints; }
  // Right-to-left reading: the mode, whether text reads right to left, and the DT_ flags that
  // a text painter adds for it (DT_RTLREADING, and DT_RIGHT for the aligned modes).
  // The linked action: its caption, enabled state, visibility and hint become the control's,
  // and a click without an own OnClick executes it.
  TAction* Action() const;
  void SetAction(TAction* action);
  // The menu a right click on the control pops up (the nearest parent's when this one has
  // none).
  TPopupMenu* PopupMenu() const { return fPopupMenu; }
  void SetPopupMenu(TPopupMenu* menu);
  TBiDiMode BiDiMode() const { return fBiDiMode; }
  void SetBiDiMode(TBiDiMode mode);
  bool ParentBiDiMode() const { return fParentBiDiMode; }
  void SetParentBiDiMode(bool on);
  bool UseRightToLeftReading() const { return fBiDiMode != bdLeftToRight; }
  bool UseRightToLeftAlignment() const { return fBiDiMode == bdRightToLeft; }
  UINT DrawTextBiDiModeFlags(UINT flags) const;
  unsigned ControlStyle() const { return fControlStyle; }
  void SetControlStyle(unsigned style) { fControlStyle = style; }
  unsigned ControlState() const { return fControlState; }
  void SetControlState(unsigned state) { fControlState = state; }

  // The message path.
  TWndMethod WindowProc;
  LRESULT Perform(UINT msg, WPARAM wParam, LPARAM lParam);
  virtual void WndProc(TMessage& message);
  virtual void DefaultHandler(TMessage& message);

  virtual void Invalidate();
  virtual void Update();
  void Repaint();
  void Refresh() { Repaint(); }
  void BringToFront();

  TNotifyEvent OnClick;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;

  virtual void Click();

 protected:
  virtual std::string GetText() const { return fText; }
  virtual void TextChanged(const std::string& text);
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void VisibleChanging() {}
  void MarkDestroying() { fDestroyingControl = true; }
  bool fDestroyingControl = false;
  // Font, colour or hint flag of the parent changed and this control follows it.
  void ParentFontChanged();
  void ParentColorChanged();
  void ParentShowHintChanged();
  void ShowHintChanged();
  void ParentBiDiModeChanged();
  void Notification(TComponent* component, TOperation operation) override;
  // Pops up the menu of the control or of its nearest parent that has one; false when none.
  bool DoContextPopup(TPoint client);
  // Records the anchor distances from the current bounds and the parent's client size.
  void UpdateAnchorRules();
  // Moves or sizes the control by its anchors for the parent's current client size.
  void AnchorToParent();
  bool fAnchoring = false;
  void Loaded() override;
  friend class TWinControl;

  std::string fText;
  int fLeft = 0;
  int fTop = 0;
  int fWidth = 0;
  int fHeight = 0;

 private:
  void HandleMouse(TMessage& message);
  void FontChanged();
  bool fFollowingParent = false;

  TWinControl* fParent = nullptr;
  bool fVisible = true;
  bool fEnabled = true;
  TColor fColor = clBtnFace;
  bool fParentColor = false;
  TFont fFont;
  bool fParentFont = true;
  std::string fHint;
  bool fShowHint = false;
  bool fParentShowHint = true;
  TAlign fAlign = alNone;
  TAnchors fAnchors = akLeft | akTop;
  TRect fAnchorBounds;
  TSize fAnchorParentSize;
  bool fAnchorRulesSet = false;
  TSizeConstraints fConstraints{*this};
  TBiDiMode fBiDiMode = bdLeftToRight;
  bool fParentBiDiMode = true;
  std::unique_ptr<TActionLink> fActionLink;
  TPopupMenu* fPopupMenu = nullptr;
  unsigned fControlStyle = csCaptureMouse | csClickEvents | csSetCaption;
  unsigned fControlState = 0;
};

struct TCreateParams {
  std::string Caption;
  DWORD Style = 0;
  DWORD ExStyle = 0;
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
  HWND WndParent = nullptr;
  // The class the window is registered under (the component's class name) and the system
  // class whose behaviour it takes over ("edit", "button"; empty for a plain window).
  std::string WinClassName;
  std::string BaseClassName;
  UINT ClassStyle = CS_DBLCLKS;
};

enum TBevelKind { bkNone, bkTile, bkSoft, bkFlat };
enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
enum TBevelEdge : unsigned { beLeft = 1, beTop = 2, beRight = 4, beBottom = 8 };
using TBevelEdges = unsigned;

class TWinControl : public TControl {
  P1_DECLARE_CLASS()

 public:
  // The sunken three-dimensional look of native fields (else a flat one-pixel border); taken
  // from the parent while ParentCtl3D. A change recreates the window.
  bool Ctl3D() const { return fCtl3D; }
  void SetCtl3D(bool on);
  bool ParentCtl3D() const { return fParentCtl3D; }
  void SetParentCtl3D(bool on);
  // A band inside the window's frame, in the control's colour, that the client area leaves
  // out; bevels (when BevelKind is not bkNone) lie between the frame and that band, BevelWidth
  // pixels for each of BevelOuter and BevelInner that is not bvNone, on the BevelEdges sides.
  int BorderWidth() const { return fBorderWidth; }
  void SetBorderWidth(int width);
  TBevelKind BevelKind() const { return fBevelKind; }
  void SetBevelKind(TBevelKind kind);
  TBevelCut BevelInner() const { return fBevelInner; }
  void SetBevelInner(TBevelCut cut);
  TBevelCut BevelOuter() const { return fBevelOuter; }
  void SetBevelOuter(TBevelCut cut);
  int BevelWidth() const { return fBevelWidth; }
  void SetBevelWidth(int width);
  TBevelEdges BevelEdges() const { return fBevelEdges; }
  void SetBevelEdges(TBevelEdges edges);
  // The width that border and bevels take from each side (0 on sides without a bevel edge
  // count only the border).
  TRect BorderExtent() const;

  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;

  // The window, made on first use (the parent's first).
  HWND Handle();
  bool HandleAllocated() const { return fHandle != nullptr; }
  void HandleNeeded() { Handle(); }
  // Destroys and recreates the window, for changes that only a new window can show.
  void RecreateWnd();
  void DestroyHandle();

  int ControlCount() const { return static_cast<int>(fControls.size()); }
  TControl* Controls(int index) const { return fControls.at(static_cast<std::size_t>(index)); }
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);
  // The visible, enabled child (windowless or not) at a client point, or null.
  TControl* ControlAtPos(TPoint p, bool allowDisabled = false) const;

  int TabOrder() const;
  void SetTabOrder(int order);
  bool TabStop() const { return fTabStop; }
  void SetTabStop(bool on);
  virtual bool CanFocus() const;
  bool Focused() const;
  virtual void SetFocus();

  void SetBounds(int left, int top, int width, int height) override;
  TRect ClientRect() const override;
  bool Showing() const override;
  void SetEnabled(bool enabled) override;
  void Invalidate() override;
  void Update() override;
  // Renders the control and its children into a DC at (x, y).
  void PaintTo(HDC dc, int x, int y);
  void WndProc(TMessage& message) override;
  void DefaultHandler(TMessage& message) override;

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;

  // The control that owns a framework window, or null.
  static TWinControl* FromHandle(HWND hwnd);
  // The control of a window or of the nearest ancestor window that has one.
  static TWinControl* FindControl(HWND hwnd);

 protected:
  virtual void CreateParams(TCreateParams& params);
  virtual void CreateWnd();
  // After the window exists: pushes font, text and state to it.
  virtual void CreateHandleDone() {}
  virtual void DestroyWnd();
  std::string GetText() const override;
  void TextChanged(const std::string& text) override;
  // Paints the control's own face into dc (windows that the framework paints).
  virtual void PaintWindow(HDC dc) {}
  // Paints the windowless children into dc, each with its origin moved to its position and
  // the clip limited to its bounds.
  void PaintControls(HDC dc, TControl* first = nullptr);
  void PaintHandler(TMessage& message);
  // Lays out aligned children.
  void AlignControls();
  // Whether the framework paints this window (else the base class's procedure does).
  bool FrameworkPaints() const { return fBaseProc == nullptr; }
  void UpdateShowing();
  // Runs before the showing-changed notice (a form's OnShow / OnHide).
  virtual void ShowingChanging(bool showing) {}
  // Brings the window's visibility in line with Visible.
  virtual void UpdateWindowVisibility();
  virtual bool ParentShowing() const;
  friend class TControl;
  friend LRESULT FrameworkWndProc(HWND, UINT, WPARAM, LPARAM);

  HWND fHandle = nullptr;

 private:
  void ReflectToChild(TMessage& message);
  void SyncBoundsFromWindow();
  void ApplyBounds(int left, int top, int width, int height, bool resized);

  void FrameChanged();
  void PaintBorderAndBevels();
  void ParentCtl3DChanged();
  bool fCtl3D = true;
  bool fParentCtl3D = true;
  int fBorderWidth = 0;
  TBevelKind fBevelKind = bkNone;
  TBevelCut fBevelInner = bvRaised;
  TBevelCut fBevelOuter = bvLowered;
  int fBevelWidth = 1;
  TBevelEdges fBevelEdges = beLeft | beTop | beRight | beBottom;
  std::vector<TControl*> fControls;
  std::vector<TWinControl*> fTabList;
  bool fTabStop = false;
  bool fShowing = false;
  WNDPROC fBaseProc = nullptr;  // the system class's procedure, null for DefWindowProc
  bool fAligning = false;
};

// Windowless: drawn by its parent through the parent's DC.
class TGraphicControl : public TControl {
  P1_DECLARE_CLASS()

 public:
  explicit TGraphicControl(TComponent* owner);
  TCanvas& Canvas() { return fCanvas; }
  void WndProc(TMessage& message) override;

 protected:
  virtual void Paint() {}

 private:
  TCanvas fCanvas;
};

// A window the framework paints through Paint on its canvas.
class TCustomControl : public TWinControl {
  P1_DECLARE_CLASS()

 public:
  explicit TCustomControl(TComponent* owner);
  TCanvas& Canvas() { return fCanvas; }

 protected:
  virtual void Paint() {}
  void PaintWindow(HDC dc) override;

 private:
  TCanvas fCanvas;
};

// The shift state of a mouse message's wParam.
TShiftState MouseShiftState(WPARAM keys);

// Where an exception that escapes a control's message handler goes (the application installs
// its HandleException); without one, the exception propagates to the caller of the procedure.
void SetMessageExceptionHandler(std::function<void(std::exception_ptr)> handler);
void HandleMessageException(std::exception_ptr error);
// The control under the mouse as the framework last saw it (enter / leave tracking).
TControl* MouseControl();
