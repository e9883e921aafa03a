// The dialog manager's keyboard: Tab order over WS_TABSTOP controls, arrow keys within a
// WS_GROUP group, Enter for the default push button, Escape for IDCANCEL and mnemonics.
#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/Controls/Controls.h"
#include "platform/WindowManager.h"

namespace {

// A control takes part in keyboard navigation only while it is visible and enabled.
bool Usable(HWND c) {
  return IsWindowVisible(c) && IsWindowEnabled(c);
}

// Direct children in z-order; this order serves as tab order and group order.
std::vector<HWND> Children(HWND dialog) {
  std::vector<HWND> out;
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    out.push_back(c);
  return out;
}

// The dialog's direct child that is or contains hwnd.
HWND ChildOf(HWND dialog, HWND hwnd) {
  // Climbs parents until the dialog is reached. Returns null when hwnd is not inside the dialog.
  while (hwnd && GetParent(hwnd) != dialog)
    hwnd = GetParent(hwnd);
  return hwnd;
}

void FocusControl(HWND dialog, HWND c) {
  if (!c)
    return;
  SetFocus(c);
  // An edit reached from the keyboard has its whole text selected.
  if (IsWindow(c) && (SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL))
    SendMessage(c, EM_SETSEL, 0, -1);
  (void)dialog;
}

// Sends BN_CLICKED for id with the control's handle, which is null when the dialog has no such
// control.
void Command(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  if (control && !IsWindowEnabled(control))
    return;  // a disabled default button does nothing
  SendMessage(dialog, WM_COMMAND, MAKELONG(static_cast<WORD>(id), BN_CLICKED),
              reinterpret_cast<LPARAM>(control));
}

bool IsRadio(HWND c) {
  if (GetClassNameOf(c) != "button")
    return false;
  const auto kind = static_cast<DWORD>(GetWindowLong(c, GWL_STYLE)) & BS_TYPEMASK;
  return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
}

// A mnemonic: a button is focused and clicked; a static label passes the focus to the next
// control in tab order after it (the control it labels).
bool Mnemonic(HWND dialog, char ch) {
  // Children are scanned in z-order and the first usable match wins. SS_NOPREFIX labels and group
  // boxes are passed over. A matching label still consumes the key when no usable tab stop follows
  // it.
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  for (HWND c : Children(dialog)) {
    if (!Usable(c) || wm::MnemonicOf(GetWindowTextOf(c)) != lower)
      continue;
    const std::string cls = GetClassNameOf(c);
    const auto style = static_cast<DWORD>(GetWindowLong(c, GWL_STYLE));
    if (cls == "static") {
      if (style & SS_NOPREFIX)
        continue;
      const auto all = Children(dialog);
      auto it = std::find(all.begin(), all.end(), c);
      for (++it; it != all.end(); ++it) {
        if (Usable(*it) && (GetWindowLong(*it, GWL_STYLE) & WS_TABSTOP)) {
          FocusControl(dialog, *it);
          break;
        }
      }
      return true;
    }
    if (cls == "button") {
      if ((style & BS_TYPEMASK) == BS_GROUPBOX)
        continue;
      SetFocus(c);
      if (IsWindow(c))
        SendMessage(c, BM_CLICK, 0, 0);
      return true;
    }
  }
  return false;
}

}  // namespace

// Builds the list of usable tab stops and steps one place from the current one, wrapping around.
// Example: with 3 stops and the focus on index 2, forward gives (2 + 1) % 3 = 0.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  if (!IsWindow(dialog))
    return nullptr;
  std::vector<HWND> stops;
  for (HWND c : Children(dialog)) {
    if (Usable(c) && (GetWindowLong(c, GWL_STYLE) & WS_TABSTOP))
      stops.push_back(c);
  }
  if (stops.empty())
    return nullptr;
  const HWND from = ChildOf(dialog, control);
  const auto it = std::find(stops.begin(), stops.end(), from);
  if (it == stops.end()) {
    // Not a stop itself: the stops before and after it in z-order.
    const auto all = Children(dialog);
    const auto at = std::find(all.begin(), all.end(), from);
    // Focus outside the dialog, or no focus, starts from the first stop, or the last one when
    // going backwards.
    if (at == all.end())
      return previous ? stops.back() : stops.front();
    if (previous) {
      for (auto r = std::make_reverse_iterator(at); r != all.rend(); ++r) {
        if (std::find(stops.begin(), stops.end(), *r) != stops.end())
          return *r;
      }
      return stops.back();
    }
    for (auto f = at + 1; f != all.end(); ++f) {
      if (std::find(stops.begin(), stops.end(), *f) != stops.end())
        return *f;
    }
    return stops.front();
  }
  const auto i = static_cast<std::size_t>(it - stops.begin());
  return stops[previous ? (i + stops.size() - 1) % stops.size() : (i + 1) % stops.size()];
}

// The group is bounded by WS_GROUP styles. Unusable members are skipped, and the starting control
// is returned when no other member is usable.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  if (!IsWindow(dialog))
    return nullptr;
  const auto all = Children(dialog);
  const HWND from = ChildOf(dialog, control);
  const auto at = std::find(all.begin(), all.end(), from);
  if (at == all.end())
    return nullptr;
  // The group: from the nearest WS_GROUP control at or before `from` to the next one.
  auto first = at;
  while (first != all.begin() && !(GetWindowLong(*first, GWL_STYLE) & WS_GROUP))
    --first;
  auto last = at + 1;
  while (last != all.end() && !(GetWindowLong(*last, GWL_STYLE) & WS_GROUP))
    ++last;
  const std::vector<HWND> group(first, last);
  const auto n = group.size();
  const auto i = static_cast<std::size_t>(at - first);
  // Example: a group of 4 starting at index 1 going back tries 0, then 3 (wrapping), then 2.
  for (std::size_t k = 1; k < n; ++k) {
    const HWND c = group[previous ? (i + n - k) % n : (i + k) % n];
    if (Usable(c))
      return c;
  }
  return from;
}

BOOL IsDialogMessage(HWND dialog, MSG* msg) {
  // Messages for windows outside the dialog are left to the caller.
  if (!msg || !IsWindow(dialog) || !(msg->hwnd == dialog || IsChild(dialog, msg->hwnd)))
    return 0;
  const HWND focus = GetFocus();
  const HWND target = msg->hwnd;
  // The target is asked which keys it wants; the message itself goes along in lParam.
  const LRESULT code = IsWindow(target) ? SendMessage(target, WM_GETDLGCODE, msg->wParam,
                                                      reinterpret_cast<LPARAM>(msg))
                                        : 0;
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  // A control answering DLGC_WANTALLKEYS receives every key-down itself.
  if (msg->message == WM_KEYDOWN && !(code & DLGC_WANTALLKEYS)) {
    switch (msg->wParam) {
      case VK_TAB:
        if (code & DLGC_WANTTAB)
          break;
        // GetKeyState is negative while Shift is held, so Shift+Tab walks backwards.
        FocusControl(dialog, GetNextDlgTabItem(dialog, focus, shift));
        return 1;
      case VK_LEFT:
      case VK_UP:
      case VK_RIGHT:
      case VK_DOWN: {
        if (code & DLGC_WANTARROWS)
          break;
        const bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
        const HWND next = GetNextDlgGroupItem(dialog, focus, back);
        // Nothing moves when the group has no other usable member.
        if (next && next != ChildOf(dialog, focus)) {
          SetFocus(next);
          // Moving onto a radio button of the group checks it.
          if (IsWindow(next) && IsRadio(next))
            SendMessage(next, BM_CLICK, 0, 0);
        }
        return 1;
      }
      case VK_RETURN: {
        // The focused push button, else the dialog's default button.
        int id = IDOK;
        // A focused push button, default or not, answers Enter with its own id. Otherwise
        // DM_GETDEFID decides, and IDOK is used when it gives nothing.
        const LRESULT focusCode = focus ? SendMessage(focus, WM_GETDLGCODE, 0, 0) : 0;
        if (focus && IsChild(dialog, focus) &&
            (focusCode & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
          id = GetDlgCtrlID(focus);
        } else {
          const LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
          if (HIWORD(static_cast<std::uintptr_t>(def)) == DC_HASDEFID)
            id = LOWORD(static_cast<std::uintptr_t>(def));
        }
        Command(dialog, id);
        return 1;
      }
      case VK_ESCAPE:
        // Sent even when there is no IDCANCEL control; lParam is then null.
        SendMessage(dialog, WM_COMMAND, MAKELONG(IDCANCEL, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
        return 1;
      default:
        break;
    }
  }
  if ((msg->message == WM_CHAR && !(code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS))) ||
      msg->message == WM_SYSCHAR) {
    // Space and control characters never act as mnemonics. Unmatched characters go on to normal
    // dispatch.
    if (msg->wParam > ' ' && Mnemonic(dialog, static_cast<char>(msg->wParam)))
      return 1;
  }
  // Every message for the dialog is dispatched here, so the caller must not dispatch it again.
  // Past the first check, the result is always 1.
  TranslateMessage(msg);
  DispatchMessage(msg);
  return 1;
}

namespace wm {

char MnemonicOf(const std::string& text) {
  // "&&" is skipped as a literal ampersand, and a lone "&" at the end has no following character,
  // so it gives 0. Example: "Save && &Quit" gives 'q'.
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&')
      continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
  }
  return 0;
}

}  // namespace wm
