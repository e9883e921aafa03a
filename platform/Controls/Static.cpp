// The "static" control: text (left, centred, right, word-wrapped) or an icon (SS_ICON).
#include "platform/Controls/Controls.h"
#include "platform/WindowManager.h"

namespace {

// Per-window state of a static control, created on first use; the font comes from WM_SETFONT and
// the icon from STM_SETICON.
struct TStaticState : TControlState {
  HFONT font = nullptr;
  HICON icon = nullptr;
};

TStaticState& State(HWND hwnd) {
  TWindow* w = WindowManager().Find(hwnd);
  if (!w->control)
    w->control = std::make_unique<TStaticState>();
  return static_cast<TStaticState&>(*w->control);
}

void PaintStatic(HWND hwnd, HDC dc) {
  TWindow* w = WindowManager().Find(hwnd);
  if (!w)
    return;
  // The low five style bits pick the kind, compared below with SS_ICON, SS_OWNERDRAW, SS_CENTER
  // and SS_RIGHT; any other kind draws left-aligned text.
  const DWORD kind = w->style & 0x1F;
  TRect r{0, 0, w->client.Width(), w->client.Height()};
  HBRUSH brush = wm::ControlColors(hwnd, dc, WM_CTLCOLORSTATIC);
  // The parent answers the colour message and may destroy this window meanwhile, so it is looked
  // up again.
  if (!(w = WindowManager().Find(hwnd)))
    return;
  if (brush)
    FillRect(dc, &r, brush);
  if (kind == SS_ICON) {
    if (HICON icon = State(hwnd).icon)
      DrawIconEx(dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
    return;
  }
  if (kind == SS_OWNERDRAW) {
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_STATIC;
    dis.CtlID = static_cast<UINT>(w->id);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.hwndItem = hwnd;
    dis.hDC = dc;
    dis.rcItem = r;
    // The parent draws the whole item into the given DC and client rectangle.
    wm::Send(w->parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    return;
  }
  // Word wrapping applies to every text kind, so left-aligned text also wraps at the client edge.
  UINT format = DT_WORDBREAK | DT_EXPANDTABS;
  if (kind == SS_CENTER)
    format |= DT_CENTER;
  if (kind == SS_RIGHT)
    format |= DT_RIGHT;
  if (w->style & SS_NOPREFIX)
    format |= DT_NOPREFIX;
  // The font from ControlFont is selected only around DrawText and the previous one put back.
  HGDIOBJ old = SelectObject(dc, wm::ControlFont(hwnd));
  SetBkMode(dc, TRANSPARENT);
  if (w->style & WS_DISABLED)
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  DrawText(dc, w->text.c_str(), -1, &r, format);
  SelectObject(dc, old);
}

}  // namespace

LRESULT StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TWindow* w = WindowManager().Find(hwnd);
  if (!w)
    return 0;
  switch (msg) {
    case WM_NCHITTEST:
      return HTTRANSPARENT;  // statics leave the mouse to what lies beneath
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
      wm::PaintControl(hwnd, msg == WM_PRINTCLIENT || wParam ? wParam : 0, PaintStatic);
      return 0;
    case WM_SETTEXT:
    case WM_ENABLE: {
      // Default handling stores the text or enabled state first, and the repaint then shows it.
      const LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return r;
    }
    case WM_SETFONT:
      State(hwnd).font = reinterpret_cast<HFONT>(wParam);
      if (lParam)
        InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(State(hwnd).font);
    case STM_SETICON: {
      TStaticState& s = State(hwnd);
      const HICON old = s.icon;
      s.icon = reinterpret_cast<HICON>(wParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      // Returns the previous icon; this code does not destroy it.
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON:
      return reinterpret_cast<LRESULT>(State(hwnd).icon);
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

namespace wm {

HFONT ControlFont(HWND hwnd) {
  // Asks the window itself, so a control's own WM_GETFONT answer is used; a null font falls back
  // to GetMessageFont.
  const auto f = reinterpret_cast<HFONT>(SendMessage(hwnd, WM_GETFONT, 0, 0));
  return f ? f : GetMessageFont();
}

HBRUSH ControlColors(HWND hwnd, HDC dc, UINT ctlColorMessage) {
  TWindow* w = WindowManager().Find(hwnd);
  if (!w)
    return nullptr;
  // A child asks its parent for colours, a top-level window asks itself; the defaults set next
  // stay in place for a parent that only returns a brush.
  HWND parent = (w->style & WS_CHILD) ? w->parent : hwnd;
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(ctlColorMessage == WM_CTLCOLOREDIT ? COLOR_WINDOW : COLOR_BTNFACE));
  auto brush = reinterpret_cast<HBRUSH>(SendMessage(
      parent, ctlColorMessage, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
  // A reply that is not a brush object is replaced by the system brush for the same message.
  if (!brush || GetObjectType(brush) != OBJ_BRUSH) {
    brush = GetSysColorBrush(ctlColorMessage == WM_CTLCOLOREDIT ? COLOR_WINDOW : COLOR_BTNFACE);
  }
  return brush;
}

void DrawFocusRect(HDC dc, const TRect& r) {
  if (r.IsEmpty())
    return;
  const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
  // Marks every second pixel along each edge, giving a dotted outline in the window-text colour.
  for (int x = r.Left; x < r.Right; x += 2) {
    SetPixelV(dc, x, r.Top, ink);
    SetPixelV(dc, x, r.Bottom - 1, ink);
  }
  for (int y = r.Top; y < r.Bottom; y += 2) {
    SetPixelV(dc, r.Left, y, ink);
    SetPixelV(dc, r.Right - 1, y, ink);
  }
}

void PaintControl(HWND hwnd, WPARAM wParamDC, void (*paint)(HWND, HDC)) {
  // A DC given in wParam is painted between SaveDC and RestoreDC so the painter's changes do not
  // stay on the caller's DC; otherwise BeginPaint supplies the DC and update region.
  if (wParamDC) {
    HDC dc = reinterpret_cast<HDC>(wParamDC);
    const int saved = SaveDC(dc);
    paint(hwnd, dc);
    RestoreDC(dc, saved);
    return;
  }
  PAINTSTRUCT ps;
  if (!BeginPaint(hwnd, &ps))
    return;
  paint(hwnd, ps.hdc);
  EndPaint(hwnd, &ps);
}

}  // namespace wm
