// The "button" control: push buttons (plain, default, owner-drawn) with the pressed state
// tracked under the mouse and the space bar, simple check boxes and auto radio buttons.
#include <algorithm>
#include <vector>

#include "platform/Controls/Controls.h"
#include "platform/WindowManager.h"

namespace {

// Per-window button state, created on first use by State. pushed is only the drawn pressed look;
// check holds BST_CHECKED or 0 for check boxes and radio buttons.
struct TButtonState : TControlState {
  HFONT font = nullptr;
  bool pushed = false;
  bool tracking = false;  // left button went down on us and we hold the capture
  // Set from a space key-down until its key-up, so auto-repeated key-downs do not press again and
  // a stray key-up does not click.
  bool spaceDown = false;
  LRESULT check = 0;
};

// Creates the state lazily on first access. The caller must pass a live window, because Find's
// result is used directly.
TButtonState& State(HWND hwnd) {
  TWindow* w = WindowManager().Find(hwnd);
  if (!w->control)
    w->control = std::make_unique<TButtonState>();
  return static_cast<TButtonState&>(*w->control);
}

DWORD Kind(const TWindow& w) {
  return w.style & BS_TYPEMASK;
}

void Repaint(HWND hwnd) {
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

// Repaints only on a real change, so repeated mouse moves on the same side of the edge do not
// redraw the button.
void SetPushed(HWND hwnd, bool pushed) {
  TButtonState& s = State(hwnd);
  if (s.pushed == pushed)
    return;
  s.pushed = pushed;
  Repaint(hwnd);
}

// Runs a click. It toggles an auto check box, or checks an auto radio button and clears the rest
// of its group, then sends BN_CLICKED to the parent, or to the button itself when it is top-level.
// The window is looked up again after steps that send messages, because a handler may destroy it.
void NotifyClick(HWND hwnd) {
  TWindow* w = WindowManager().Find(hwnd);
  if (!w)
    return;
  const DWORD kind = Kind(*w);
  if (kind == BS_AUTOCHECKBOX) {
    State(hwnd).check = State(hwnd).check ? 0 : BST_CHECKED;
    Repaint(hwnd);
  } else if (kind == BS_AUTORADIOBUTTON && (w->style & WS_CHILD)) {
    // Checks this one and clears the other auto radio buttons of its group: the siblings from
    // the WS_GROUP control at or before it up to the next WS_GROUP control.
    std::vector<HWND> siblings;
    for (HWND c = GetWindow(w->parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
      siblings.push_back(c);
    // Example: siblings A (WS_GROUP), B, C, D (WS_GROUP) with hwnd = C. first walks back to A and
    // last stops at D, so A, B and C are visited.
    auto at = std::find(siblings.begin(), siblings.end(), hwnd);
    auto first = at;
    while (first != siblings.begin() && !(GetWindowLong(*first, GWL_STYLE) & WS_GROUP))
      --first;
    auto last = at == siblings.end() ? at : at + 1;
    while (last != siblings.end() && !(GetWindowLong(*last, GWL_STYLE) & WS_GROUP))
      ++last;
    for (auto it = first; it != last; ++it) {
      TWindow* c = WindowManager().Find(*it);
      // Skips this button, destroyed windows, and siblings of another kind or class, so other
      // controls sharing the group are left alone.
      if (!c || *it == hwnd || Kind(*c) != BS_AUTORADIOBUTTON || c->cls->name != "button")
        continue;
      if (State(*it).check) {
        State(*it).check = 0;
        Repaint(*it);
      }
    }
    if (WindowManager().Find(hwnd) && !State(hwnd).check) {
      State(hwnd).check = BST_CHECKED;
      Repaint(hwnd);
    }
  }
  // Looked up again because the repaints and any handler run above may have destroyed the button.
  if (!(w = WindowManager().Find(hwnd)))
    return;
  const HWND target = (w->style & WS_CHILD) ? w->parent : hwnd;
  SendMessage(target, WM_COMMAND, MAKELONG(static_cast<WORD>(w->id), BN_CLICKED),
              reinterpret_cast<LPARAM>(hwnd));
}

// Owner-drawn buttons leave all drawing to the parent through WM_DRAWITEM. Other buttons are drawn
// here, either as a check box (a 13-pixel box, a tick and a label) or as a push button (frame,
// edge and centred text).
void PaintButton(HWND hwnd, HDC dc) {
  auto& m = WindowManager();
  TWindow* w = m.Find(hwnd);
  if (!w)
    return;
  const TButtonState& s = State(hwnd);
  const bool focused = m.focus == hwnd;
  const bool disabled = w->style & WS_DISABLED;
  TRect r{0, 0, w->client.Width(), w->client.Height()};
  if (Kind(*w) == BS_OWNERDRAW) {
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = static_cast<UINT>(w->id);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState =
        (s.pushed ? ODS_SELECTED : 0) | (focused ? ODS_FOCUS : 0) | (disabled ? ODS_DISABLED : 0);
    dis.hwndItem = hwnd;
    dis.hDC = dc;
    dis.rcItem = r;
    SendMessage(w->parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    return;
  }
  HBRUSH brush = wm::ControlColors(hwnd, dc, WM_CTLCOLORBTN);
  // The parent's colour handler runs inside ControlColors and could destroy the button, so it is
  // looked up again.
  if (!(w = m.Find(hwnd)))
    return;
  const bool isDefault = Kind(*w) == BS_DEFPUSHBUTTON;
  HGDIOBJ oldFont = SelectObject(dc, wm::ControlFont(hwnd));
  SetBkMode(dc, TRANSPARENT);
  if (Kind(*w) == BS_CHECKBOX || Kind(*w) == BS_AUTOCHECKBOX) {
    FillRect(dc, &r, brush);
    const int box = 13;
    // The box is centred vertically: a 23-pixel-high client gives a top of (23 - 13) / 2 = 5, so
    // the box covers rows 5 to 18.
    TRect b{0, (r.Height() - box) / 2, box, (r.Height() - box) / 2 + box};
    FillRect(dc, &b, GetSysColorBrush(COLOR_WINDOW));
    DrawEdge(dc, &b, EDGE_SUNKEN, BF_RECT);
    if (s.check) {
      for (int i = 0; i < 7; ++i) {
        const int x = b.Left + 3 + i;
        // A 7-column tick, each column 3 pixels tall. Column tops relative to the box are 5, 6, 7,
        // 8, 7, 6, 5, so the tick falls and then rises.
        const int y = b.Top + (i < 3 ? 5 + i : 9 - (i - 2));
        TRect tick{x, y, x + 1, y + 3};
        FillRect(dc, &tick, GetSysColorBrush(COLOR_WINDOWTEXT));
      }
    }
    TRect t{box + 4, 0, r.Right, r.Bottom};
    if (disabled)
      SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    DrawText(dc, w->text.c_str(), -1, &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (focused)
      wm::DrawFocusRect(dc,
                        {t.Left - 1, 1, std::min(r.Right, t.Left + 1 + r.Width()), r.Bottom - 1});
    SelectObject(dc, oldFont);
    return;
  }
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  TRect e = r;
  // A default or focused button gets an extra outer frame, and its edge is drawn one pixel inside
  // that frame.
  if (isDefault || focused) {
    FrameRect(dc, &e, GetSysColorBrush(COLOR_WINDOWFRAME));
    e = {e.Left + 1, e.Top + 1, e.Right - 1, e.Bottom - 1};
  }
  if (s.pushed) {
    FrameRect(dc, &e, GetSysColorBrush(COLOR_BTNSHADOW));
  } else {
    DrawEdge(dc, &e, EDGE_RAISED, BF_RECT);
  }
  TRect t = r;
  // Pressed text shifts one pixel right and down.
  if (s.pushed)
    t = t.Offset(1, 1);
  const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  // Disabled text looks embossed: a highlight copy is drawn one pixel down-right, then the gray
  // text is drawn over it.
  if (disabled) {
    SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
    TRect emboss = t.Offset(1, 1);
    DrawText(dc, w->text.c_str(), -1, &emboss, format);
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  } else {
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  }
  DrawText(dc, w->text.c_str(), -1, &t, format);
  if (focused)
    wm::DrawFocusRect(dc, {r.Left + 4, r.Top + 4, r.Right - 4, r.Bottom - 4});
  SelectObject(dc, oldFont);
}

}  // namespace

LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto& m = WindowManager();
  TWindow* w = m.Find(hwnd);
  if (!w)
    return 0;
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
      wm::PaintControl(hwnd, wParam, PaintButton);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // Capture keeps mouse moves and the button-up coming here after the pointer leaves. The
      // window is checked again because setting focus sends messages.
      SetCapture(hwnd);
      State(hwnd).tracking = true;
      if (m.focus != hwnd)
        SetFocus(hwnd);
      if (m.Find(hwnd))
        SetPushed(hwnd, true);
      return 0;
    case WM_MOUSEMOVE:
      if (State(hwnd).tracking) {
        const TPoint p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // While tracking, the pressed look follows the pointer: pressed inside the client area,
        // released outside it.
        SetPushed(hwnd, TRect{0, 0, w->client.Width(), w->client.Height()}.Contains(p));
      }
      return 0;
    case WM_LBUTTONUP: {
      TButtonState& s = State(hwnd);
      if (!s.tracking)
        return 0;
      s.tracking = false;
      // The click counts only if the last mouse move left the button pushed, that is, the pointer
      // was inside. tracking is cleared before ReleaseCapture, so the resulting WM_CAPTURECHANGED
      // does nothing.
      const bool click = s.pushed;
      ReleaseCapture();
      if (!m.Find(hwnd))
        return 0;
      SetPushed(hwnd, false);
      if (click)
        NotifyClick(hwnd);
      return 0;
    }
    // Losing capture to another window cancels the press without a click.
    case WM_CAPTURECHANGED:
      if (State(hwnd).tracking) {
        State(hwnd).tracking = false;
        SetPushed(hwnd, false);
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && !State(hwnd).spaceDown) {
        State(hwnd).spaceDown = true;
        SetPushed(hwnd, true);
        return 0;
      }
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_KEYUP:
      if (wParam == VK_SPACE && State(hwnd).spaceDown) {
        State(hwnd).spaceDown = false;
        SetPushed(hwnd, false);
        NotifyClick(hwnd);
        return 0;
      }
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_KILLFOCUS:
      // Losing focus cancels a space press without a click. A mouse press still in progress keeps
      // its pushed look.
      State(hwnd).spaceDown = false;
      if (!State(hwnd).tracking)
        State(hwnd).pushed = false;
      Repaint(hwnd);
      return 0;
    case WM_SETFOCUS:
    case WM_ENABLE:
      Repaint(hwnd);
      return 0;
    case WM_SETTEXT: {
      const LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
      Repaint(hwnd);
      return r;
    }
    case WM_SETFONT:
      State(hwnd).font = reinterpret_cast<HFONT>(wParam);
      if (lParam)
        Repaint(hwnd);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(State(hwnd).font);
    case BM_GETSTATE: {
      const TButtonState& s = State(hwnd);
      // Combines the pressed look, focus and check into one value.
      return (s.pushed ? BST_PUSHED : 0) | (m.focus == hwnd ? BST_FOCUS : 0) | s.check;
    }
    case BM_SETSTATE:
      SetPushed(hwnd, wParam != 0);
      return 0;
    case BM_GETCHECK:
      return State(hwnd).check;
    case BM_SETCHECK:
      // Any value other than BST_CHECKED clears the check.
      State(hwnd).check = (wParam == BST_CHECKED) ? BST_CHECKED : 0;
      Repaint(hwnd);
      return 0;
    case BM_SETSTYLE:
      // Only the low 16 bits (button type and button style bits) are replaced. The window style
      // bits in the high word are kept.
      w->style = (w->style & ~0xFFFFu) | (static_cast<DWORD>(wParam) & 0xFFFFu);
      if (lParam)
        Repaint(hwnd);
      return 0;
    case BM_CLICK:
      NotifyClick(hwnd);
      return 0;
    case WM_GETDLGCODE: {
      // Push buttons report whether they are the default. The dialog's Enter handling reads this,
      // and owner-drawn buttons count as non-default push buttons.
      const DWORD kind = Kind(*w);
      if (kind == BS_DEFPUSHBUTTON)
        return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (kind == BS_PUSHBUTTON || kind == BS_OWNERDRAW)
        return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      return DLGC_BUTTON;
    }
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}
