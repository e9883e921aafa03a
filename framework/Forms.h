// Forms, the application object, the screen and the hint window.
//
// Show order of a form: OnShow runs while the window is still hidden, then the showing-changed
// notice, then the window appears and is activated (WM_NCACTIVATE, WM_ACTIVATE with OnActivate);
// painting follows from the queue. OnActivate runs on every activation. ShowModal runs a nested
// loop that ends when ModalResult becomes non-zero (the close box sets mrCancel).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/Controls.h"
#include "framework/Picture.h"

class TMainMenu;

enum TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
using TBorderIcons = unsigned;
enum TPosition { poDesigned, poDefault, poScreenCenter, poDesktopCenter, poMainFormCenter };
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TCloseAction { caNone, caHide, caFree, caMinimize };

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;

using TCloseEvent = std::function<void(TObject* sender, TCloseAction& action)>;
using TCloseQueryEvent = std::function<void(TObject* sender, bool& canClose)>;

class TCustomForm : public TCustomControl {
  P1_DECLARE_CLASS()

 public:
  explicit TCustomForm(TComponent* owner);
  ~TCustomForm() override;

  // Runs OnCreate once; the application calls it after the constructor has read the form data.
  void AfterConstruction();

  TBorderStyle BorderStyle() const { return fBorderStyle; }
  void SetBorderStyle(TBorderStyle style);
  TBorderIcons BorderIcons() const { return fBorderIcons; }
  void SetBorderIcons(TBorderIcons icons);
  TPosition Position() const { return fPosition; }
  void SetPosition(TPosition position) { fPosition = position; }
  TFormStyle FormStyle() const { return fFormStyle; }
  void SetFormStyle(TFormStyle style);
  TWindowState WindowState() const;
  void SetWindowState(TWindowState state);
  TModalResult ModalResult() const { return fModalResult; }
  void SetModalResult(TModalResult result) { fModalResult = result; }
  bool Active() const { return fActive; }
  int PixelsPerInch() const { return fPixelsPerInch; }
  void SetPixelsPerInch(int value) { fPixelsPerInch = value; }
  int TextHeight() const { return fTextHeight; }
  void SetTextHeight(int value) { fTextHeight = value; }
  bool Modal() const { return fModal; }
  // The menu bar: its commands, owner-drawn items and short cuts go through this form.
  TMainMenu* Menu() const { return fMenu; }
  // The caption icon; an empty one means the application's.
  TIcon& Icon() { return fIcon; }
  // A layered window drawn at AlphaBlendValue (0 transparent .. 255 opaque) while AlphaBlend.
  bool AlphaBlend() const { return fAlphaBlend; }
  void SetAlphaBlend(bool on);
  int AlphaBlendValue() const { return fAlphaBlendValue; }
  void SetAlphaBlendValue(int value);
  void SetMenu(TMainMenu* menu);
  // Runs the menu item with this short cut (enabled and visible, in the form's menu); true
  // when one ran.
  bool IsShortCut(int key, TShiftState shift);
  TRect ClientRect() const override;

  void Show();
  void Close();
  bool CloseQuery();
  // Shows the form modally; the other forms are disabled until it closes.
  TModalResult ShowModal();
  // Frees the form once the messages now queued have been handled.
  void Release();
  // Focuses the next (or previous) tab stop after `current` in tab order, wrapping around.
  void SelectNext(TWinControl* current, bool forward);

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TNotifyEvent OnPaint;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;

  void WndProc(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateHandleDone() override;
  void Paint() override;
  bool ParentShowing() const override { return true; }
  void ShowingChanging(bool showing) override;
  void UpdateWindowVisibility() override;
  void VisibleChanging() override;
  virtual void DoShow();
  virtual void DoHide();
  virtual void Activate();
  virtual void Deactivate();

 private:
  void PlaceOnShow();
  bool DialogKey(WPARAM key);
  bool ShuttingDown() const;
  TBorderStyle fBorderStyle = bsSizeable;
  TBorderIcons fBorderIcons = biSystemMenu | biMinimize | biMaximize;
  TPosition fPosition = poDesigned;
  TFormStyle fFormStyle = fsNormal;
  TWindowState fWindowState = wsNormal;
  TModalResult fModalResult = mrNone;
  bool fActive = false;
  bool fModal = false;
  bool fCreated = false;
  bool fPlaced = false;
  int fPixelsPerInch = 96;
  int fTextHeight = 13;
  TMainMenu* fMenu = nullptr;
  TIcon fIcon;
  bool fAlphaBlend = false;
  int fAlphaBlendValue = 255;
  void ApplyIcon();
  void ApplyMenu();
  HICON CurrentIcon();
  void ApplyAlphaBlend();
  friend class TApplication;

 protected:
  void Notification(TComponent* component, TOperation operation) override;
};

class TForm : public TCustomForm {
  P1_DECLARE_CLASS()

 public:
  explicit TForm(TComponent* owner);
};

struct THintInfo {
  TControl* HintControl = nullptr;
  TPoint CursorPos;
  // Screen position of the hint's top-left corner; by default below the cursor.
  TPoint HintPos;
  int HintMaxWidth = 0;
  std::string HintStr;
  int HideTimeout = 0;
};
using TShowHintEvent = std::function<void(std::string& hintStr, bool& canShow, THintInfo& info)>;

// The popup that shows a hint: a topmost window that never takes activation.
class THintWindow : public TCustomControl {
  P1_DECLARE_CLASS()

 public:
  explicit THintWindow(TComponent* owner);
  // The size the text needs, at most maxWidth wide, as a rectangle at (0, 0).
  virtual TRect CalcHintRect(int maxWidth, const std::string& hint, void* data);
  // Shows the window at the screen rectangle with the text.
  virtual void ActivateHint(const TRect& rect, const std::string& hint);
  void ReleaseHandle() { DestroyHandle(); }
  bool IsShown() const { return HandleAllocated() && IsWindowVisible(fHandle); }

 protected:
  void CreateParams(TCreateParams& params) override;
  void Paint() override;
};

using THintWindowFactory = std::function<THintWindow*(TComponent* owner)>;
using TMessageHook = std::function<bool(TMessage& message)>;
using TExceptionEvent = std::function<void(TObject* sender, const std::exception_ptr& error)>;

struct TApplicationExtension;

class TApplication : public TComponent {
  P1_DECLARE_CLASS()

 public:
  explicit TApplication(TComponent* owner);
  ~TApplication() override;

  void Initialize();
  // Makes a form owned by the application; the first one made becomes the main form.
  template <typename T>
  T* CreateForm() {
    auto* form = new T(this);
    if (!fMainForm)
      fMainForm = form;
    form->AfterConstruction();
    return form;
  }
  template <typename T>
  void CreateForm(T*& reference) {
    reference = CreateForm<T>();
  }
  TCustomForm* MainForm() const { return fMainForm; }
  // Shows the main form (when ShowMainForm) and runs the message loop until Terminated.
  void Run();
  // Handles every message that is waiting and returns.
  void ProcessMessages();
  // Handles one waiting message; with none waiting, runs the idle work and waits for one.
  void HandleMessage();
  // Ends the loop once the current handler returns.
  void Terminate();
  bool Terminated() const { return fTerminated; }
  // Reports an exception that escaped a handler (OnException, else a message box with its
  // message); the program goes on.
  void HandleException(std::exception_ptr error);
  void ShowException(const std::exception_ptr& error);
  int MessageBox(const std::string& text, const std::string& caption, UINT flags);

  // The hidden window of class "TApplication".
  HWND Handle() const { return fHandle; }
  // Hooks see the application window's messages first; one that returns true has handled it.
  void HookMainWindow(const TMessageHook& hook, const void* key);
  void UnhookMainWindow(const void* key);

  const std::string& ExeName() const { return fExeName; }
  std::string Title() const { return fTitle; }
  void SetTitle(const std::string& title) { fTitle = title; }
  bool ShowMainForm() const { return fShowMainForm; }
  void SetShowMainForm(bool on) { fShowMainForm = on; }
  TCustomForm* ActiveForm() const { return fActiveForm; }
  void Minimize();
  // The icon of every form without one of its own.
  TIcon& Icon() { return fIcon; }

  bool ShowHint() const { return fShowHint; }
  void SetShowHint(bool on);
  int HintPause = 500;
  int HintShortPause = 50;
  int HintHidePause = 2500;
  THintWindowFactory HintWindowClass;
  TShowHintEvent OnShowHint;
  TExceptionEvent OnException;
  THintWindow* HintWindow() const { return fHintWindow; }
  void CancelHint();

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TCustomForm;
  static LRESULT AppWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  static void HintTimerProc(HWND hwnd, UINT msg, std::uintptr_t id, DWORD time);
  bool ProcessMessage();
  void Idle();
  void TrackHintControl();
  void ShowHintNow();

  HWND fHandle = nullptr;
  TCustomForm* fMainForm = nullptr;
  TCustomForm* fActiveForm = nullptr;
  bool fTerminated = false;
  bool fShowMainForm = true;
  std::string fExeName;
  std::string fTitle;
  std::vector<std::pair<const void*, TMessageHook>> fHooks;
  bool fShowHint = true;
  TControl* fHintControl = nullptr;
  THintWindow* fHintWindow = nullptr;
  std::uintptr_t fHintTimer = 0;
  bool fHintShowing = false;
  bool fInitialized = false;
  TIcon fIcon;
  friend void RegisterApplicationExtension(TApplicationExtension extension);
  void InstallExtensions();
  void UninstallExtensions();
  std::vector<std::function<void()>> fInstalled;  // uninstall steps, in installation order
};

class TScreen : public TComponent {
  P1_DECLARE_CLASS()

 public:
  explicit TScreen(TComponent* owner);
  int FormCount() const { return static_cast<int>(fForms.size()); }
  TCustomForm* Forms(int index) const { return fForms.at(static_cast<std::size_t>(index)); }
  TCustomForm* ActiveForm() const;
  TRect DesktopRect() const;
  TRect WorkAreaRect() const;
  int Width() const { return DesktopRect().Width(); }
  int Height() const { return DesktopRect().Height(); }
  // The installed font families, sorted without regard to case, each once.
  const std::vector<std::string>& Fonts();
  TFont& MenuFont() { return fMenuFont; }
  TFont& HintFont() { return fHintFont; }

 private:
  friend class TCustomForm;
  std::vector<TCustomForm*> fForms;
  TFont fMenuFont;
  TFont fHintFont;
  std::vector<std::string> fFonts;
  bool fFontsListed = false;
};

// Work that a layer above the framework attaches to the application object, so that the
// framework names no layer above it: `install` runs when the application initialises (at once
// when a live application is already initialised), `uninstall` when that application is
// destroyed, in reverse order of installation. A layer registers from a static object in a
// unit that every program using the layer links (the HTTP client installs its message pump,
// the skin engine its framework hooks); registering twice under one name keeps the first.
struct TApplicationExtension {
  std::string Name;
  std::function<void(TApplication& application)> Install;
  std::function<void()> Uninstall;
};
void RegisterApplicationExtension(TApplicationExtension extension);
// Whether an extension of that name is registered.
bool ApplicationExtensionRegistered(const std::string& name);

// The application and screen of the running program; set while a TApplication lives.
extern TApplication* Application;
extern TScreen* Screen;
