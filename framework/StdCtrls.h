// The standard controls: native edit, memo and push button (the system's classes do the work,
// the framework supplies colours, font and events), and framework-drawn label, group box,
// image and status bar; plus the timer.
#pragma once

#include <memory>
#include <string>

#include "framework/Controls.h"
#include "framework/Picture.h"
#include "framework/TStringList.h"

// Horizontal placement of text, used both for a label's caption and for each status-bar panel.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
// Vertical placement of a label's caption within its bounds; labels start at tlTop.
enum TTextLayout { tlTop, tlCenter, tlBottom };

// Answers the reflected colour notices of a native control with its Color and Font.Color.
class TNativeColors {
 public:
  ~TNativeColors();
  // Takes the control whose Color and Font.Color answer the notice and the device context the
  // notice carries; the HBRUSH returned is the answer.
  HBRUSH Apply(TControl& control, HDC dc);

 private:
  // fBrush and fColor start empty (nullptr and clNone), so the first Apply has no earlier brush or
  // colour to go by.
  HBRUSH fBrush = nullptr;
  TColor fColor = clNone;
};

// Native single-line edit; TMemo derives from it, so memos also get its password, read-only,
// colour and OnChange handling.
class TEdit : public TWinControl {
  P1_DECLARE_CLASS()

 public:
  explicit TEdit(TComponent* owner);
  char PasswordChar() const { return fPasswordChar; }
  void SetPasswordChar(char c);
  bool ReadOnly() const { return fReadOnly; }
  void SetReadOnly(bool on);
  void SelectAll();
  TNotifyEvent OnChange;
  void WndProc(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateHandleDone() override;
  virtual void Change();

 private:
  char fPasswordChar = 0;
  bool fReadOnly = false;
  // Each native control keeps its own TNativeColors, because the brush and colour held describe a
  // single control.
  TNativeColors fColors;
};

// Forward declaration: TMemoStrings stores a TMemo& before TMemo is complete, while TMemo holds a
// TMemoStrings by value.
class TMemo;

// The lines of a memo, read from and written to the memo's text.
class TMemoStrings : public TStrings {
 public:
  // Keeps a reference, not a copy, so the memo must outlive it; TMemo meets this by owning it as
  // fLines.
  explicit TMemoStrings(TMemo& memo) : fMemo(memo) {}
  int Count() const override;
  const std::string& Get(int index) const override;
  void Put(int index, const std::string& text) override;
  void Insert(int index, const std::string& text) override;
  void Delete(int index) override;
  void Clear() override;

 private:
  // Load is const and fLines is mutable so that the const readers Count and Get can refresh the
  // cached lines from the memo's text; the reference Get returns points into that cache.
  void Load() const;
  void Store();
  TMemo& fMemo;
  mutable std::vector<std::string> fLines;
};

// Values for TMemo::ScrollBars; a memo starts with ssNone.
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

class TMemo : public TEdit {
  P1_DECLARE_CLASS()

 public:
  explicit TMemo(TComponent* owner);
  // Hands out the TMemoStrings member through the abstract TStrings interface; it lives exactly as
  // long as the memo.
  TStrings& Lines() { return fLines; }
  // The standard scroll bars the memo's window has; a change recreates the window.
  TScrollStyle ScrollBars() const { return fScrollBars; }
  void SetScrollBars(TScrollStyle style);

 protected:
  void CreateParams(TCreateParams& params) override;

 private:
  TMemoStrings fLines;
  TScrollStyle fScrollBars = ssNone;
};

// Native push button; Cancel and ModalResult are set by plain inline stores, while SetDefault is
// defined out of line.
class TButton : public TWinControl {
  P1_DECLARE_CLASS()

 public:
  explicit TButton(TComponent* owner);
  bool Default() const { return fDefault; }
  void SetDefault(bool on);
  bool Cancel() const { return fCancel; }
  void SetCancel(bool on) { fCancel = on; }
  int ModalResult() const { return fModalResult; }
  void SetModalResult(int result) { fModalResult = result; }
  // Clicking a button with a modal result sets it on its form.
  void Click() override;
  void WndProc(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;

 private:
  void UpdateStyle(bool focusedDefault);
  bool fDefault = false;
  bool fCancel = false;
  int fModalResult = 0;
  TNativeColors fColors;
};

// A caption the framework paints itself: Paint draws through the virtual DoDrawText, which
// subclasses can replace.
class TCustomLabel : public TGraphicControl {
  P1_DECLARE_CLASS()

 public:
  explicit TCustomLabel(TComponent* owner);
  bool Transparent() const { return fTransparent; }
  void SetTransparent(bool on);
  bool AutoSize() const { return fAutoSize; }
  void SetAutoSize(bool on);
  bool WordWrap() const { return fWordWrap; }
  void SetWordWrap(bool on);
  TAlignment Alignment() const { return fAlignment; }
  void SetAlignment(TAlignment alignment);
  TTextLayout Layout() const { return fLayout; }
  void SetLayout(TTextLayout layout);
  bool ShowAccelChar() const { return fShowAccelChar; }
  void SetShowAccelChar(bool on);
  TWinControl* FocusControl() const { return fFocusControl; }
  // fFocusControl is a plain, non-owning pointer to another control; Notification is the override
  // through which the removal of components reaches the label.
  void SetFocusControl(TWinControl* control);
  void WndProc(TMessage& message) override;

 protected:
  void Paint() override;
  // Draws (or with DT_CALCRECT measures into rect) the caption with the label's flags.
  virtual void DoDrawText(TRect& rect, UINT flags);
  // With AutoSize, fits the bounds to the text.
  void AdjustBounds();
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;
  UINT DrawTextFlags() const;

 private:
  bool fTransparent = false;
  // AutoSize starts on, so AdjustBounds fits a new label to its text until AutoSize is turned off.
  bool fAutoSize = true;
  bool fWordWrap = false;
  TAlignment fAlignment = taLeftJustify;
  TTextLayout fLayout = tlTop;
  bool fShowAccelChar = true;
  TWinControl* fFocusControl = nullptr;
};

// Takes TCustomLabel's constructors through the using-declaration and adds only its own
// P1_DECLARE_CLASS().
class TLabel : public TCustomLabel {
  P1_DECLARE_CLASS()

 public:
  using TCustomLabel::TCustomLabel;
};

// A framework-painted frame with a caption; AdjustClientRect is virtual and const, so layout code
// can ask for the inner area without changing the box.
class TCustomGroupBox : public TCustomControl {
  P1_DECLARE_CLASS()

 public:
  explicit TCustomGroupBox(TComponent* owner);
  // The client rectangle less the frame and the caption band: where aligned children go.
  virtual TRect AdjustClientRect() const;
  void WndProc(TMessage& message) override;

 protected:
  void Paint() override;
  int CaptionHeight();
};

class TGroupBox : public TCustomGroupBox {
  P1_DECLARE_CLASS()

 public:
  using TCustomGroupBox::TCustomGroupBox;
};

// Shows the TPicture it owns by value; PictureChanged is private, so only the image itself reacts
// when the picture changes.
class TImage : public TGraphicControl {
  P1_DECLARE_CLASS()

 public:
  explicit TImage(TComponent* owner);
  TPicture& Picture() { return fPicture; }
  bool Transparent() const { return fTransparent; }
  void SetTransparent(bool on);
  bool Stretch() const { return fStretch; }
  void SetStretch(bool on);
  bool Center() const { return fCenter; }
  void SetCenter(bool on);
  bool AutoSize() const { return fAutoSize; }
  void SetAutoSize(bool on);

 protected:
  void Paint() override;

 private:
  void PictureChanged();
  TPicture fPicture;
  bool fTransparent = false;
  bool fStretch = false;
  bool fCenter = false;
  bool fAutoSize = false;
};

enum TStatusPanelStyle { psText, psOwnerDraw };

// One panel of a status bar's Panels collection; the constructor hands the owning collection to
// TCollectionItem, and a new panel is 50 wide with left-justified text.
class TStatusPanel : public TCollectionItem {
  P1_DECLARE_CLASS()

 public:
  explicit TStatusPanel(TCollection* collection) : TCollectionItem(collection) {}
  int Width() const { return fWidth; }
  void SetWidth(int width);
  const std::string& Text() const { return fText; }
  void SetText(const std::string& text);
  TAlignment Alignment() const { return fAlignment; }
  void SetAlignment(TAlignment alignment);
  TStatusPanelStyle Style() const { return fStyle; }
  void SetStyle(TStatusPanelStyle style);
  void Assign(const TPersistent& source) override;

 private:
  int fWidth = 50;
  std::string fText;
  TAlignment fAlignment = taLeftJustify;
  TStatusPanelStyle fStyle = psText;
};

// Forward declaration so that TDrawPanelEvent can name the bar before its class is complete.
class TStatusBar;
using TDrawPanelEvent =
    std::function<void(TStatusBar* bar, TStatusPanel* panel, const TRect& rect)>;

class TStatusBar : public TCustomControl {
  P1_DECLARE_CLASS()

 public:
  explicit TStatusBar(TComponent* owner);
  TCollection& Panels() { return fPanels; }
  // The cast is unchecked: the item at index must be a TStatusPanel, and bounds checking is left
  // to TCollection::Items.
  TStatusPanel* Panel(int index) { return static_cast<TStatusPanel*>(fPanels.Items(index)); }
  bool SimplePanel() const { return fSimplePanel; }
  void SetSimplePanel(bool on);
  const std::string& SimpleText() const { return fSimpleText; }
  void SetSimpleText(const std::string& text);
  bool SizeGrip() const { return fSizeGrip; }
  void SetSizeGrip(bool on);
  // The rectangle of a panel in client coordinates.
  TRect PanelRect(int index);
  TDrawPanelEvent OnDrawPanel;

 protected:
  void Paint() override;
  virtual void DrawPanel(TStatusPanel* panel, const TRect& rect);

 private:
  // Held by value, so the panels live and die with the bar.
  TCollection fPanels;
  bool fSimplePanel = false;
  std::string fSimpleText;
  bool fSizeGrip = true;
};

class TTimer : public TComponent {
  P1_DECLARE_CLASS()

 public:
  explicit TTimer(TComponent* owner);
  ~TTimer() override;
  unsigned Interval() const { return fInterval; }
  void SetInterval(int interval);
  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool on);
  TNotifyEvent OnTimer;

 protected:
  void Loaded() override;

 private:
  // Static, with the shape of a system timer callback, which receives a window, message, id and
  // time but no object pointer.
  static void TimerProc(HWND, UINT, std::uintptr_t id, DWORD);
  void UpdateTimer();
  unsigned fInterval = 1000;
  bool fEnabled = true;
  // Starts at 0; TimerProc receives an id of the same type.
  std::uintptr_t fId = 0;
};

// Makes the standard classes known to the form-data reader by name.
void RegisterStandardClasses();
