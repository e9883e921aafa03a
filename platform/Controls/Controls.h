// The system's own window classes: "static", "button", "edit", "scrollbar", the "#32770"
// dialog with message boxes, and the "#32768" popup menu window.
#pragma once

#include <string>

#include "platform/Window.h"
#include "platform/WindowPaint.h"

struct DRAWITEMSTRUCT {
  UINT CtlType = 0;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemAction = 0;
  UINT itemState = 0;
  HWND hwndItem = nullptr;
  HDC hDC = nullptr;
  TRect rcItem;
  std::uintptr_t itemData = 0;
};

struct MEASUREITEMSTRUCT {
  UINT CtlType = 0;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemWidth = 0;
  UINT itemHeight = 0;
  std::uintptr_t itemData = 0;
};

constexpr LRESULT DLGC_WANTARROWS = 0x0001;
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
constexpr LRESULT DLGC_HASSETSEL = 0x0008;
constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;
constexpr LRESULT DLGC_STATIC = 0x0100;
constexpr LRESULT DLGC_BUTTON = 0x2000;

// Dialog messages: DM_GETDEFID answers MAKELONG(id, DC_HASDEFID) for a dialog with a default
// button; DM_SETDEFID sets it.
constexpr UINT DM_GETDEFID = 0x0400;
constexpr UINT DM_SETDEFID = 0x0401;
constexpr WORD DC_HASDEFID = 0x534B;

// The dialog manager's keyboard for a message fetched by a loop: when it belongs to the dialog
// (or a control in it), handles Tab / Shift+Tab over the WS_TABSTOP controls, arrows within a
// WS_GROUP group (checking radio buttons), Enter (the focused push button or the default id),
// Escape (IDCANCEL) and mnemonics ("&x" in a button or a label), unless the focused control
// asks for the key through WM_GETDLGCODE; dispatches everything else. Returns TRUE when it
// took the message.
BOOL IsDialogMessage(HWND dialog, MSG* msg);
// The next (or previous) usable WS_TABSTOP control after `control`, wrapping around.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
// The next (or previous) usable control of `control`'s group, wrapping within the group.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);

// Shows a modal message box: a "#32770" dialog with an SS_ICON static, a text static and
// buttons, run in a nested loop on this thread. Returns the id of the button that ended it
// (IDOK, IDCANCEL, IDYES, ...), or 0 when the loop ended for WM_QUIT (which is posted again).
int MessageBox(HWND owner, const char* text, const char* caption, UINT type);

// The clipboard of the process (text only).
BOOL SetClipboardText(const std::string& text);
std::string GetClipboardText();

LRESULT StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT ScrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT MenuWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

namespace wm {
// The font a control draws with: what WM_SETFONT gave it, else the message font.
HFONT ControlFont(HWND hwnd);
// Asks the parent for the control's colours (WM_CTLCOLOR...): sets the DC's text and
// background colour and returns the brush to fill with.
HBRUSH ControlColors(HWND hwnd, HDC dc, UINT ctlColorMessage);
// Draws a dotted focus rectangle.
void DrawFocusRect(HDC dc, const TRect& r);
// Paints a control through its procedure into `dc` when the message carries one (wParam of
// WM_PAINT / WM_PRINTCLIENT), else through BeginPaint / EndPaint.
void PaintControl(HWND hwnd, WPARAM wParamDC, void (*paint)(HWND, HDC));
// The mnemonic of a control's or menu item's text: the character after a single "&",
// lower-cased; 0 for none ("&&" stands for a plain "&").
char MnemonicOf(const std::string& text);
}  // namespace wm
