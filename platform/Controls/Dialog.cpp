// The "#32770" dialog class and the message box built on it.
#include <algorithm>
#include <vector>

#include "platform/Controls/Controls.h"
#include "platform/Menu.h"
#include "platform/NonClient.h"
#include "platform/WindowManager.h"

namespace {

constexpr int kMargin = 11;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;
constexpr int kIconSize = 32;
constexpr int kIconStaticId = 20;
constexpr int kTextStaticId = 0xFFFF;

// Per-dialog state. MessageBox's loop polls ended and reads result; defaultId answers DM_GETDEFID.
struct TDialogState : TControlState {
  int result = 0;
  bool ended = false;
  int defaultId = IDOK;
  int cancelId = 0;  // the button Escape and the close box stand for; 0 = none
};

// Returns null for a destroyed window, or when the window already holds control state of another
// type.
TDialogState* State(HWND hwnd) {
  TWindow* w = WindowManager().Find(hwnd);
  if (!w)
    return nullptr;
  if (!w->control)
    w->control = std::make_unique<TDialogState>();
  return dynamic_cast<TDialogState*>(w->control.get());
}

// Only records the outcome. The window is destroyed by MessageBox's loop once it sees ended.
void EndWith(HWND dialog, int id) {
  if (TDialogState* s = State(dialog)) {
    s->result = id;
    s->ended = true;
  }
}

}  // namespace

LRESULT DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TWindow* w = WindowManager().Find(hwnd);
  if (!w)
    return 0;
  switch (msg) {
    case WM_ERASEBKGND: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      // The dialog asks itself (its procedure, possibly subclassed) for the background.
      auto brush = reinterpret_cast<HBRUSH>(
          SendMessage(hwnd, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(hwnd)));
      // A null answer, or a handle that is not a brush, falls back to the button-face colour.
      if (!brush || GetObjectType(brush) != OBJ_BRUSH)
        brush = GetSysColorBrush(COLOR_BTNFACE);
      // The WM_CTLCOLORDLG handler may have destroyed the dialog, so it is looked up again.
      if (!(w = WindowManager().Find(hwnd)))
        return 1;
      TRect r{0, 0, w->client.Width(), w->client.Height()};
      FillRect(dc, &r, brush);
      return 1;
    }
    case WM_COMMAND:
      // A BN_CLICKED that carries a control handle ends the box with that id. Example: Escape in
      // an OK-only box sends IDCANCEL with no control, so the else branch ends it with cancelId
      // IDOK. In a Yes/No box cancelId is 0, so Escape does nothing.
      if (HIWORD(wParam) == BN_CLICKED && lParam) {
        EndWith(hwnd, LOWORD(wParam));
      } else if (LOWORD(wParam) == IDCANCEL) {
        // Escape: the button it stands for, when the box has one.
        TDialogState* s = State(hwnd);
        if (s && s->cancelId)
          EndWith(hwnd, s->cancelId);
      }
      return 0;
    case DM_GETDEFID: {
      TDialogState* s = State(hwnd);
      return s ? MAKELONG(static_cast<WORD>(s->defaultId), DC_HASDEFID) : 0;
    }
    case DM_SETDEFID:
      if (TDialogState* s = State(hwnd))
        s->defaultId = static_cast<int>(wParam);
      // Answers 1 even when the state cannot be found.
      return 1;
    // The close box acts like the cancel button. Without one, the message is swallowed and the
    // window stays.
    case WM_CLOSE: {
      TDialogState* s = State(hwnd);
      if (s && s->cancelId)
        EndWith(hwnd, s->cancelId);
      return 0;
    }
    case WM_GETDLGCODE:
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

// Builds the box, disables the owner and runs a nested loop. The loop ends when a button ends the
// box, when the dialog disappears, or when WM_QUIT arrives.
int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  auto& m = WindowManager();
  // An owner that is no longer a window is dropped. A child owner is replaced by its top-level
  // window, which is then centred on and disabled.
  if (owner && !m.Find(owner))
    owner = nullptr;
  if (owner) {
    TWindow* top = wm::TopLevelOf(owner);
    owner = top ? top->handle : nullptr;
  }
  const std::string message = text ? text : "";
  const std::string title = caption ? caption : "Error";

  struct TButtonKind {
    int id;
    const char* label;
  };
  std::vector<TButtonKind> buttons;
  int cancelId = 0;
  // The low four bits pick the button set. Any other value gives a single OK, which Escape and the
  // close box also choose.
  switch (type & 0x0F) {
    case MB_OKCANCEL:
      buttons = {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
      cancelId = IDCANCEL;
      break;
    case MB_ABORTRETRYIGNORE:
      buttons = {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
      break;
    case MB_YESNOCANCEL:
      buttons = {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
      cancelId = IDCANCEL;
      break;
    case MB_YESNO:
      buttons = {{IDYES, "&Yes"}, {IDNO, "&No"}};
      break;
    case MB_RETRYCANCEL:
      buttons = {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
      cancelId = IDCANCEL;
      break;
    default:
      buttons = {{IDOK, "OK"}};
      cancelId = IDOK;
      break;
  }
  // The default button comes from bits 8 to 11, clamped to the last button: a value of 3 on a
  // two-button box gives index 1.
  const std::size_t defaultIndex = std::min<std::size_t>((type >> 8) & 0x0F, buttons.size() - 1);
  int iconId = 0;
  switch (type & 0xF0) {
    case MB_ICONHAND:
      iconId = IDI_HAND;
      break;
    case MB_ICONQUESTION:
      iconId = IDI_QUESTION;
      break;
    case MB_ICONEXCLAMATION:
      iconId = IDI_EXCLAMATION;
      break;
    case MB_ICONASTERISK:
      iconId = IDI_ASTERISK;
      break;
    default:
      break;
  }

  // Measure the text with the message font, wrapping at most at 3/5 of the screen width.
  const TRect screen = m.Presenter().WorkArea();
  // The text may wrap at no less than 200 pixels. DT_CALCRECT leaves the wrapped text's width and
  // height in textRect.
  TRect textRect{0, 0, std::max(screen.Width() * 3 / 5, 200), 0};
  {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetMessageFont());
    DrawText(dc, message.c_str(), -1, &textRect,
             DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
  }
  const int textLeft = kMargin + (iconId ? kIconSize + kMargin : 0);
  // A minimum text height of 13 keeps an empty message from collapsing the body.
  const int textHeight = std::max(textRect.Height(), 13);
  const int bodyHeight = std::max(iconId ? kIconSize : 0, textHeight);
  const int buttonsWidth = static_cast<int>(buttons.size()) * kButtonWidth +
                           static_cast<int>(buttons.size() - 1) * kButtonGap;
  const int clientWidth =
      std::max(textLeft + textRect.Width() + kMargin, buttonsWidth + 2 * kMargin);
  const int clientHeight = kMargin + bodyHeight + kMargin + kButtonHeight + kMargin;

  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_CLIPSIBLINGS;
  const DWORD exStyle = WS_EX_DLGMODALFRAME | ((type & MB_TOPMOST) ? WS_EX_TOPMOST : 0);
  // The frame size is measured by laying out a 1000x1000 window and subtracting its client size.
  // Adding that difference turns the client size into a window size.
  const TFrameLayout probe = ComputeFrameLayout(style, exStyle, 1000, 1000);
  const int width = clientWidth + (1000 - probe.client.Width());
  const int height = clientHeight + (1000 - probe.client.Height());
  TRect around = screen;
  if (owner)
    GetWindowRect(owner, &around);
  // Centred over the owner, or over the work area, but never left of or above the work area's
  // top-left corner.
  const int x = std::max(screen.Left, around.Left + (around.Width() - width) / 2);
  const int y = std::max(screen.Top, around.Top + (around.Height() - height) / 2);

  HWND dialog = CreateWindowEx(exStyle, "#32770", title.c_str(), style, x, y, width, height, owner,
                               nullptr, nullptr, nullptr);
  if (!dialog)
    return 0;
  // Enter and Escape read these ids during the loop, so they are set before it starts.
  if (TDialogState* s = State(dialog)) {
    s->defaultId = buttons[defaultIndex].id;
    s->cancelId = cancelId;
  }
  // Without a button that cancels, the box cannot be closed: its close item and box are grayed.
  if (!cancelId)
    EnableMenuItem(GetSystemMenu(dialog, FALSE), static_cast<UINT>(SC_CLOSE), MF_GRAYED);
  if (iconId) {
    HWND icon = CreateWindowEx(0, "static", "", WS_CHILD | WS_VISIBLE | SS_ICON, kMargin, kMargin,
                               kIconSize, kIconSize, dialog, reinterpret_cast<HMENU>(kIconStaticId),
                               nullptr, nullptr);
    SendMessage(icon, STM_SETICON, reinterpret_cast<WPARAM>(LoadIcon(nullptr, iconId)), 0);
  }
  HWND label =
      CreateWindowEx(0, "static", message.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
                     textLeft, kMargin + (bodyHeight - textHeight) / 2, textRect.Width() + 1,
                     textHeight, dialog, reinterpret_cast<HMENU>(kTextStaticId), nullptr, nullptr);
  SendMessage(label, WM_SETFONT, reinterpret_cast<WPARAM>(GetMessageFont()), 0);
  // The buttons are centred as one row along the bottom margin.
  int bx = (clientWidth - buttonsWidth) / 2;
  HWND defaultButton = nullptr;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const DWORD bs =
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    HWND b = CreateWindowEx(
        0, "button", buttons[i].label, bs, bx, clientHeight - kMargin - kButtonHeight, kButtonWidth,
        kButtonHeight, dialog, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(buttons[i].id)),
        nullptr, nullptr);
    SendMessage(b, WM_SETFONT, reinterpret_cast<WPARAM>(GetMessageFont()), 0);
    if (i == defaultIndex)
      defaultButton = b;
    bx += kButtonWidth + kButtonGap;
  }
  // Creating the controls sent messages to the dialog, so it may already be gone.
  if (!m.Find(dialog))
    return 0;

  // Only an owner that was enabled is disabled and later re-enabled, so an owner that was already
  // disabled stays disabled.
  const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
  if (ownerWasEnabled)
    EnableWindow(owner, FALSE);
  ShowWindow(dialog, SW_SHOW);
  if (defaultButton && m.Find(defaultButton))
    SetFocus(defaultButton);

  int result = 0;
  bool quit = false;
  int quitCode = 0;
  MSG msg;
  // The ended flag is checked before each wait, so the message that set it has been fully
  // dispatched. If the dialog is destroyed some other way, the loop exits with result 0.
  while (m.Find(dialog)) {
    TDialogState* s = State(dialog);
    if (!s || s->ended) {
      result = s ? s->result : 0;
      break;
    }
    // GetMessage has removed WM_QUIT from the queue, so it is posted again after cleanup for the
    // outer loop to see.
    if (!GetMessage(&msg, nullptr, 0, 0)) {
      quit = true;
      quitCode = static_cast<int>(msg.wParam);
      break;
    }
    if (IsDialogMessage(dialog, &msg))
      continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  // The owner comes back before the box goes, so activation returns to it.
  if (ownerWasEnabled && m.Find(owner))
    EnableWindow(owner, TRUE);
  if (m.Find(dialog))
    DestroyWindow(dialog);
  if (quit)
    PostQuitMessage(quitCode);
  return result;
}

// --- clipboard ---------------------------------------------------------------------------------

namespace {
// A function-local static, so the text is created on first use and lives for the whole process.
std::string& Clipboard() {
  static std::string text;
  return text;
}
}  // namespace

// Always reports success.
BOOL SetClipboardText(const std::string& text) {
  Clipboard() = text;
  return 1;
}

std::string GetClipboardText() {
  return Clipboard();
}

// --- registration ------------------------------------------------------------------------------

namespace wm {

// Hands each built-in class, with its procedure and class styles, to the caller's registration
// function.
void RegisterControlClasses(
    const std::function<void(const char*, WNDPROC, UINT, std::uintptr_t)>& add) {
  add("#32770", DialogProc, CS_SAVEBITS | CS_DBLCLKS, 0);
  add("static", StaticProc, 0, 0);
  add("button", ButtonProc, CS_DBLCLKS, 0);
  add("edit", EditProc, CS_DBLCLKS, 0);
  add("scrollbar", ScrollBarProc, CS_DBLCLKS, 0);
  add("#32768", MenuWindowProc, CS_SAVEBITS | CS_DBLCLKS | CS_DROPSHADOW, 0);
}

}  // namespace wm
