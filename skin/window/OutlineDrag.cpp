/*
 * Moves or sizes a form by dragging an outline. DragOutline computes the new rectangle. The single
 * TOutlineDrag returned by OutlineDrag() holds the form, the mode, the hit code, the last mouse
 * point, the minimum size and the outline. Start captures the mouse on the form and shows four
 * edge windows; MoveTo recomputes the outline and moves the edges; Finish releases the capture,
 * destroys the edges and moves the form. MoveTo and Finish do nothing unless Start ran first, and
 * Start does nothing while a drag is under way.
 */
#include "skin/window/OutlineDrag.h"

#include <algorithm>

#include "platform/Gdi.h"
#include "platform/Window.h"
#include "platform/WindowPaint.h"

namespace {

// Start raises the minimum size to at least twice this value, so the top and bottom strips always
// fit inside the outline.
constexpr int kEdge = 2;  // thickness of the outline

// Edge windows paint themselves black when erased, return HTTRANSPARENT so hit-testing passes
// through them to the windows below, and never take activation.
LRESULT EdgeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_ERASEBKGND: {
      TRect r;
      GetClientRect(hwnd, &r);
      HDC dc = reinterpret_cast<HDC>(wParam);
      HBRUSH brush = CreateSolidBrush(0x000000);
      FillRect(dc, &r, brush);
      DeleteObject(brush);
      return 1;
    }
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_NCHITTEST:
      return HTTRANSPARENT;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

const char* EdgeClass() {
  static const char* const name = "TvkOutlineEdge";
  WNDCLASS existing{};
  if (!GetClassInfo(nullptr, name, &existing)) {
    WNDCLASS wc{};
    wc.lpfnWndProc = EdgeProc;
    wc.lpszClassName = name;
    RegisterClass(wc);
  }
  return name;
}

}  // namespace

// When moving, the outline shifts by the mouse delta: (100,100,300,200) with last (150,110) and
// mouse (160,120) becomes (110,110,310,210). When sizing, only the edges named by the hit code
// follow the mouse. The opposite edge holds them off: with Right 300 and minimum width 50, an
// HTLEFT drag to x 280 sets Left to min(280, 250) = 250.
TRect DragOutline(const TRect& outline, bool moving, int hitCode, TPoint last, TPoint mouse,
                  TSize minimum) {
  TRect r = outline;
  if (moving) {
    const int dx = mouse.X - last.X;
    const int dy = mouse.Y - last.Y;
    return {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
  }
  bool left = false, right = false, top = false, bottom = false;
  switch (hitCode) {
    case HTLEFT: left = true; break;
    case HTRIGHT: right = true; break;
    case HTTOP: top = true; break;
    case HTTOPLEFT: top = left = true; break;
    case HTTOPRIGHT: top = right = true; break;
    case HTBOTTOM: bottom = true; break;
    case HTBOTTOMLEFT: bottom = left = true; break;
    // HTBOTTOMRIGHT lands here, along with every code the cases above do not name.
    default: bottom = right = true; break;
  }
  if (left)
    r.Left = std::min(mouse.X, r.Right - minimum.cx);
  if (right)
    r.Right = std::max(mouse.X, r.Left + minimum.cx);
  if (top)
    r.Top = std::min(mouse.Y, r.Bottom - minimum.cy);
  if (bottom)
    r.Bottom = std::max(mouse.Y, r.Top + minimum.cy);
  return r;
}

TOutlineDrag& OutlineDrag() {
  static TOutlineDrag drag;
  return drag;
}

// The outline starts as the form's current window rectangle. Capture goes to the form, so it keeps
// getting the mouse messages that drive MoveTo and Finish.
void TOutlineDrag::Start(HWND form, bool moving, int hitCode, TPoint mouse, TSize minimum) {
  if (Dragging())
    return;
  fForm = form;
  fMoving = moving;
  fHitCode = hitCode;
  fLast = mouse;
  fMinimum = {std::max<int>(minimum.cx, 2 * kEdge), std::max<int>(minimum.cy, 2 * kEdge)};
  GetWindowRect(form, &fOutline);
  SetCapture(form);
  ShowOutline();
}

void TOutlineDrag::MoveTo(TPoint mouse) {
  if (!Dragging())
    return;
  fOutline = DragOutline(fOutline, fMoving, fHitCode, fLast, mouse, fMinimum);
  fLast = mouse;
  ShowOutline();
}

// fForm is cleared first, so Dragging() is already false before the capture is released and the
// edges are destroyed. A move keeps the window's current size and takes only the outline's
// top-left corner; a resize takes the whole outline.
void TOutlineDrag::Finish() {
  if (!Dragging())
    return;
  const HWND form = fForm;
  fForm = nullptr;
  ReleaseCapture();
  HideOutline();
  TRect now;
  GetWindowRect(form, &now);
  const TRect& r = fOutline;
  if (fMoving)
    MoveWindow(form, r.Left, r.Top, now.Width(), now.Height(), TRUE);
  else
    MoveWindow(form, r.Left, r.Top, r.Width(), r.Height(), TRUE);
}

void TOutlineDrag::ShowOutline() {
  const TRect& r = fOutline;
  // The top and bottom strips span the full width, and the side strips fill the gap between them.
  // For (0,0,100,50) that gives (0,0,100,2), (0,48,100,50), (0,2,2,48) and (98,2,100,48).
  const TRect edges[4] = {{r.Left, r.Top, r.Right, r.Top + kEdge},
                          {r.Left, r.Bottom - kEdge, r.Right, r.Bottom},
                          {r.Left, r.Top + kEdge, r.Left + kEdge, r.Bottom - kEdge},
                          {r.Right - kEdge, r.Top + kEdge, r.Right, r.Bottom - kEdge}};
  for (int i = 0; i < 4; ++i) {
    const TRect& e = edges[i];
    // An edge window is created again when it is missing or has been destroyed in the meantime.
    if (fEdges[i] == nullptr || !IsWindow(fEdges[i])) {
      fEdges[i] = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, EdgeClass(),
                                 "", WS_POPUP, e.Left, e.Top, e.Width(), e.Height(), nullptr,
                                 nullptr, nullptr, nullptr);
    }
    // Each call moves every edge, raises it to the top and shows it again.
    SetWindowPos(fEdges[i], HWND_TOP, e.Left, e.Top, e.Width(), e.Height(),
                 SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOOWNERZORDER);
  }
}

void TOutlineDrag::HideOutline() {
  for (HWND& edge : fEdges) {
    if (edge != nullptr && IsWindow(edge))
      DestroyWindow(edge);
    edge = nullptr;
  }
}
