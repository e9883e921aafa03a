// The "edit" control, single line: caret, selection, keyboard and mouse navigation, the
// clipboard, undo, a password character, read-only mode and colours asked from the parent.
// Text is UTF-8; positions are byte offsets that always sit on character boundaries.
#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/Controls/Controls.h"
#include "platform/WindowManager.h"

namespace {

constexpr int kMargin = 2;

struct TEditState : TControlState {
  HFONT font = nullptr;
  std::size_t anchor = 0;  // fixed end of the selection
  std::size_t caret = 0;   // moving end of the selection, where the caret is
  int scroll = 0;          // pixels of text scrolled out at the left
  char passwordChar = 0;
  std::size_t limit = 30000;
  bool modified = false;
  bool selecting = false;  // mouse drag in progress
  std::string undoText;
  std::size_t undoCaret = 0;
  bool canUndo = false;
};

TEditState& State(HWND hwnd) {
  TWindow* w = WindowManager().Find(hwnd);
  if (!w->control) {
    auto s = std::make_unique<TEditState>();
    if (w->style & ES_PASSWORD)
      s->passwordChar = '*';
    w->control = std::move(s);
  }
  return static_cast<TEditState&>(*w->control);
}

bool IsBoundary(const std::string& t, std::size_t i) {
  return i == 0 || i >= t.size() || (static_cast<unsigned char>(t[i]) & 0xC0) != 0x80;
}

std::size_t NextChar(const std::string& t, std::size_t i) {
  if (i >= t.size())
    return t.size();
  ++i;
  while (i < t.size() && !IsBoundary(t, i))
    ++i;
  return i;
}

std::size_t PrevChar(const std::string& t, std::size_t i) {
  if (i == 0)
    return 0;
  --i;
  while (i > 0 && !IsBoundary(t, i))
    --i;
  return i;
}

bool IsWordByte(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || (static_cast<unsigned char>(c) & 0x80);
}

std::size_t WordLeft(const std::string& t, std::size_t i) {
  while (i > 0 && !IsWordByte(t[i - 1]))
    i = PrevChar(t, i);
  while (i > 0 && IsWordByte(t[i - 1]))
    i = PrevChar(t, i);
  return i;
}

std::size_t WordRight(const std::string& t, std::size_t i) {
  while (i < t.size() && IsWordByte(t[i]))
    i = NextChar(t, i);
  while (i < t.size() && !IsWordByte(t[i]))
    i = NextChar(t, i);
  return i;
}

std::string& Text(HWND hwnd) {
  return WindowManager().Find(hwnd)->text;
}

// What the control shows: the text, or one password character per character.
std::string Shown(HWND hwnd) {
  const std::string& t = Text(hwnd);
  const char pc = State(hwnd).passwordChar;
  if (!pc)
    return t;
  std::string out;
  for (std::size_t i = 0; i < t.size(); i = NextChar(t, i))
    out += pc;
  return out;
}

// Maps a byte offset of the text to the offset in the shown string.
std::size_t ShownOffset(HWND hwnd, std::size_t offset) {
  if (!State(hwnd).passwordChar)
    return offset;
  const std::string& t = Text(hwnd);
  std::size_t n = 0;
  for (std::size_t i = 0; i < offset && i < t.size(); i = NextChar(t, i))
    ++n;
  return n;
}

int WidthOf(HWND hwnd, const std::string& s, std::size_t bytes) {
  if (bytes == 0)
    return 0;
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, wm::ControlFont(hwnd));
  TSize size;
  GetTextExtentPoint32(dc, s.c_str(), static_cast<int>(std::min(bytes, s.size())), &size);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return size.cx;
}

int CaretX(HWND hwnd, std::size_t offset) {
  const std::string shown = Shown(hwnd);
  return WidthOf(hwnd, shown, ShownOffset(hwnd, offset));
}

// The character boundary nearest to a client x coordinate.
std::size_t OffsetAt(HWND hwnd, int x) {
  const std::string& t = Text(hwnd);
  const TEditState& s = State(hwnd);
  const int target = x - kMargin + s.scroll;
  std::size_t best = 0;
  int bestDist = std::abs(target);
  for (std::size_t i = NextChar(t, 0); i <= t.size(); i = NextChar(t, i)) {
    const int d = std::abs(CaretX(hwnd, i) - target);
    if (d < bestDist) {
      best = i;
      bestDist = d;
    }
    if (i == t.size())
      break;
  }
  return best;
}

void ScrollToCaret(HWND hwnd) {
  TWindow* w = WindowManager().Find(hwnd);
  TEditState& s = State(hwnd);
  const int width = std::max(w->client.Width() - 2 * kMargin, 1);
  const int x = CaretX(hwnd, s.caret);
  if (x - s.scroll > width)
    s.scroll = x - width;
  if (x < s.scroll)
    s.scroll = std::max(0, x - width / 3);
}

void Notify(HWND hwnd, WORD code) {
  TWindow* w = WindowManager().Find(hwnd);
  if (!w || !(w->style & WS_CHILD))
    return;
  SendMessage(w->parent, WM_COMMAND, MAKELONG(static_cast<WORD>(w->id), code),
              reinterpret_cast<LPARAM>(hwnd));
}

void Changed(HWND hwnd, bool repaint = true) {
  if (!IsWindow(hwnd))
    return;
  ScrollToCaret(hwnd);
  if (repaint)
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void SetSelection(HWND hwnd, std::size_t anchor, std::size_t caret) {
  const std::string& t = Text(hwnd);
  TEditState& s = State(hwnd);
  s.anchor = std::min(anchor, t.size());
  s.caret = std::min(caret, t.size());
  while (!IsBoundary(t, s.anchor))
    --s.anchor;
  while (!IsBoundary(t, s.caret))
    --s.caret;
  Changed(hwnd);
}

bool ReadOnly(HWND hwnd) {
  return (WindowManager().Find(hwnd)->style & ES_READONLY) != 0;
}

// Replaces the selection with text; the one path every edit takes, so undo, the limit and
// EN_CHANGE hold for all of them.
void ReplaceSelection(HWND hwnd, const std::string& insert, bool canUndo) {
  TEditState& s = State(hwnd);
  std::string& t = Text(hwnd);
  const std::size_t from = std::min(s.anchor, s.caret);
  const std::size_t to = std::max(s.anchor, s.caret);
  std::string piece = insert;
  // A single-line edit keeps one line: the text stops at the first line break.
  const std::size_t brk = piece.find_first_of("\r\n");
  if (brk != std::string::npos)
    piece.resize(brk);
  const std::size_t room =
      s.limit > t.size() - (to - from) ? s.limit - (t.size() - (to - from)) : 0;
  if (piece.size() > room) {
    // Whole characters only: a multi-byte character that does not fit stays out entirely.
    std::size_t end = 0;
    for (std::size_t i = 0; i < piece.size();) {
      std::size_t n = i + 1;
      while (n < piece.size() && !IsBoundary(piece, n))
        ++n;
      if (n > room)
        break;
      end = i = n;
    }
    piece.resize(end);
    Notify(hwnd, EN_MAXTEXT);
    if (!IsWindow(hwnd))
      return;
  }
  if (piece.empty() && from == to)
    return;
  if (canUndo) {
    s.undoText = t;
    s.undoCaret = s.caret;
    s.canUndo = true;
  }
  t.replace(from, to - from, piece);
  s.anchor = s.caret = from + piece.size();
  s.modified = true;
  Changed(hwnd);
  Notify(hwnd, EN_CHANGE);
}

std::string SelectedText(HWND hwnd) {
  const TEditState& s = State(hwnd);
  const std::size_t from = std::min(s.anchor, s.caret);
  const std::size_t to = std::max(s.anchor, s.caret);
  return Text(hwnd).substr(from, to - from);
}

void Copy(HWND hwnd) {
  // A password never leaves the control.
  if (State(hwnd).passwordChar)
    return;
  const std::string sel = SelectedText(hwnd);
  if (!sel.empty())
    SetClipboardText(sel);
}

void Undo(HWND hwnd) {
  TEditState& s = State(hwnd);
  if (!s.canUndo || ReadOnly(hwnd))
    return;
  std::string& t = Text(hwnd);
  std::swap(t, s.undoText);
  std::swap(s.caret, s.undoCaret);
  s.caret = std::min(s.caret, t.size());
  s.anchor = s.caret;
  s.modified = true;
  Changed(hwnd);
  Notify(hwnd, EN_CHANGE);
}

void KeyDown(HWND hwnd, int vk) {
  TEditState& s = State(hwnd);
  const std::string& t = Text(hwnd);
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  auto move = [&](std::size_t to) {
    if (!shift && s.anchor != s.caret && (vk == VK_LEFT || vk == VK_RIGHT) && !ctrl) {
      // Without shift an arrow collapses the selection to its side.
      to = vk == VK_LEFT ? std::min(s.anchor, s.caret) : std::max(s.anchor, s.caret);
    }
    SetSelection(hwnd, shift ? s.anchor : to, to);
  };
  switch (vk) {
    case VK_LEFT:
      move(ctrl ? WordLeft(t, s.caret) : PrevChar(t, s.caret));
      break;
    case VK_RIGHT:
      move(ctrl ? WordRight(t, s.caret) : NextChar(t, s.caret));
      break;
    case VK_HOME:
      move(0);
      break;
    case VK_END:
      move(t.size());
      break;
    case VK_DELETE:
      if (ReadOnly(hwnd))
        break;
      if (shift) {
        Copy(hwnd);
        ReplaceSelection(hwnd, "", true);
        break;
      }
      if (s.anchor == s.caret)
        s.caret = ctrl ? WordRight(t, s.caret) : NextChar(t, s.caret);
      ReplaceSelection(hwnd, "", true);
      break;
    case VK_INSERT:
      if (ctrl)
        Copy(hwnd);
      if (shift && !ReadOnly(hwnd))
        ReplaceSelection(hwnd, GetClipboardText(), true);
      break;
    default:
      if (!ctrl)
        break;
      switch (vk) {
        case 'A':
          SetSelection(hwnd, 0, t.size());
          break;
        case 'C':
          Copy(hwnd);
          break;
        case 'X':
          if (!ReadOnly(hwnd) && !s.passwordChar) {
            Copy(hwnd);
            ReplaceSelection(hwnd, "", true);
          }
          break;
        case 'V':
          if (!ReadOnly(hwnd))
            ReplaceSelection(hwnd, GetClipboardText(), true);
          break;
        case 'Z':
          Undo(hwnd);
          break;
        default:
          break;
      }
      break;
  }
}

void Char(HWND hwnd, unsigned char ch) {
  if (ReadOnly(hwnd))
    return;
  TEditState& s = State(hwnd);
  if (ch == 8) {
    if (s.anchor == s.caret)
      s.anchor = PrevChar(Text(hwnd), s.caret);
    ReplaceSelection(hwnd, "", true);
    return;
  }
  if (ch < 32 || ch == 127)
    return;  // control characters are commands, not text
  ReplaceSelection(hwnd, std::string(1, static_cast<char>(ch)), true);
}

void PaintEdit(HWND hwnd, HDC dc) {
  auto& m = WindowManager();
  TWindow* w = m.Find(hwnd);
  if (!w)
    return;
  const bool disabled = w->style & WS_DISABLED;
  const bool readOnly = w->style & ES_READONLY;
  // Read-only and disabled edits are coloured like statics, as their parents expect.
  HBRUSH brush =
      wm::ControlColors(hwnd, dc, (disabled || readOnly) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
  if (!(w = m.Find(hwnd)))
    return;
  const TRect client{0, 0, w->client.Width(), w->client.Height()};
  FillRect(dc, &client, brush);
  const TEditState& s = State(hwnd);
  const std::string shown = Shown(hwnd);
  HGDIOBJ oldFont = SelectObject(dc, wm::ControlFont(hwnd));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  const int x0 = kMargin - s.scroll;
  const int y0 = 1;
  if (disabled)
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  SetBkMode(dc, TRANSPARENT);
  SaveDC(dc);
  IntersectClipRect(dc, 1, 0, client.Right - 1, client.Bottom);
  TextOut(dc, x0, y0, shown.c_str(), static_cast<int>(shown.size()));
  const bool focused = m.focus == hwnd;
  const std::size_t from = std::min(s.anchor, s.caret), to = std::max(s.anchor, s.caret);
  if (from != to && (focused || (w->style & ES_NOHIDESEL))) {
    const std::size_t a = ShownOffset(hwnd, from), b = ShownOffset(hwnd, to);
    TSize pre{}, sel{};
    GetTextExtentPoint32(dc, shown.c_str(), static_cast<int>(a), &pre);
    GetTextExtentPoint32(dc, shown.c_str() + a, static_cast<int>(b - a), &sel);
    TRect hl{x0 + pre.cx, y0, x0 + pre.cx + sel.cx, y0 + tm.tmHeight};
    FillRect(dc, &hl, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    TextOut(dc, hl.Left, y0, shown.c_str() + a, static_cast<int>(b - a));
  }
  if (focused) {
    TSize pre{};
    GetTextExtentPoint32(dc, shown.c_str(), static_cast<int>(ShownOffset(hwnd, s.caret)), &pre);
    const TRect caret{x0 + pre.cx, y0, x0 + pre.cx + 1, y0 + tm.tmHeight};
    InvertRect(dc, &caret);
  }
  RestoreDC(dc, -1);
  SelectObject(dc, oldFont);
}

}  // namespace

LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto& m = WindowManager();
  TWindow* w = m.Find(hwnd);
  if (!w)
    return 0;
  TEditState& s = State(hwnd);
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
      wm::PaintControl(hwnd, wParam, PaintEdit);
      return 0;
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lParam);
      std::string next = text ? text : "";
      if (next.size() > s.limit)
        next.resize(s.limit);
      w->text = next;
      s.anchor = s.caret = 0;
      s.scroll = 0;
      s.modified = false;
      s.canUndo = false;
      Changed(hwnd);
      Notify(hwnd, EN_CHANGE);
      return 1;
    }
    case WM_CHAR:
      Char(hwnd, static_cast<unsigned char>(wParam));
      return 0;
    case WM_KEYDOWN:
      KeyDown(hwnd, static_cast<int>(wParam));
      return 0;
    case WM_LBUTTONDOWN: {
      if (m.focus != hwnd)
        SetFocus(hwnd);
      if (!m.Find(hwnd))
        return 0;
      const std::size_t at = OffsetAt(hwnd, GET_X_LPARAM(lParam));
      SetSelection(hwnd, GetKeyState(VK_SHIFT) < 0 ? State(hwnd).anchor : at, at);
      State(hwnd).selecting = true;
      SetCapture(hwnd);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s.selecting)
        SetSelection(hwnd, s.anchor, OffsetAt(hwnd, GET_X_LPARAM(lParam)));
      return 0;
    case WM_LBUTTONUP:
      if (s.selecting) {
        s.selecting = false;
        ReleaseCapture();
      }
      return 0;
    case WM_LBUTTONDBLCLK: {
      const std::string& t = Text(hwnd);
      std::size_t at = OffsetAt(hwnd, GET_X_LPARAM(lParam));
      std::size_t from = at, to = at;
      while (from > 0 && IsWordByte(t[from - 1]))
        from = PrevChar(t, from);
      while (to < t.size() && IsWordByte(t[to]))
        to = NextChar(t, to);
      SetSelection(hwnd, from, to);
      return 0;
    }
    case WM_CAPTURECHANGED:
      s.selecting = false;
      return 0;
    case WM_SETFOCUS:
      Changed(hwnd);
      Notify(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      Changed(hwnd);
      Notify(hwnd, EN_KILLFOCUS);
      return 0;
    case WM_ENABLE:
      Changed(hwnd);
      return 0;
    case WM_SETFONT:
      s.font = reinterpret_cast<HFONT>(wParam);
      if (lParam)
        Changed(hwnd);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(s.font);
    case WM_GETDLGCODE:
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_CUT:
      if (!ReadOnly(hwnd) && !s.passwordChar) {
        Copy(hwnd);
        ReplaceSelection(hwnd, "", true);
      }
      return 0;
    case WM_COPY:
      Copy(hwnd);
      return 0;
    case WM_PASTE:
      if (!ReadOnly(hwnd))
        ReplaceSelection(hwnd, GetClipboardText(), true);
      return 0;
    case WM_CLEAR:
      if (!ReadOnly(hwnd))
        ReplaceSelection(hwnd, "", true);
      return 0;
    case WM_UNDO:
    case EM_UNDO:
      Undo(hwnd);
      return 1;
    case EM_CANUNDO:
      return s.canUndo ? 1 : 0;
    case EM_GETSEL: {
      const auto from = static_cast<DWORD>(std::min(s.anchor, s.caret));
      const auto to = static_cast<DWORD>(std::max(s.anchor, s.caret));
      if (wParam)
        *reinterpret_cast<DWORD*>(wParam) = from;
      if (lParam)
        *reinterpret_cast<DWORD*>(lParam) = to;
      return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(std::min<DWORD>(from, 0xFFFF)),
                                           static_cast<WORD>(std::min<DWORD>(to, 0xFFFF))));
    }
    case EM_SETSEL: {
      const std::size_t size = Text(hwnd).size();
      const auto start = static_cast<std::intptr_t>(wParam);
      const auto end = static_cast<std::intptr_t>(lParam);
      if (start < 0) {
        SetSelection(hwnd, s.caret, s.caret);  // deselect, keep the caret
        return 0;
      }
      const std::size_t a = std::min(static_cast<std::size_t>(start), size);
      const std::size_t b = end < 0 ? size : std::min(static_cast<std::size_t>(end), size);
      SetSelection(hwnd, a, b);
      return 0;
    }
    case EM_REPLACESEL:
      if (lParam)
        ReplaceSelection(hwnd, reinterpret_cast<const char*>(lParam), wParam != 0);
      return 0;
    case EM_LIMITTEXT:
      s.limit = wParam ? static_cast<std::size_t>(wParam) : 0x7FFFFFFE;
      return 0;
    case EM_SETPASSWORDCHAR:
      s.passwordChar = static_cast<char>(wParam);
      w->style = s.passwordChar ? (w->style | ES_PASSWORD) : (w->style & ~ES_PASSWORD);
      Changed(hwnd);
      return 0;
    case EM_GETPASSWORDCHAR:
      return static_cast<unsigned char>(s.passwordChar);
    case EM_SETREADONLY:
      w->style = wParam ? (w->style | ES_READONLY) : (w->style & ~ES_READONLY);
      Changed(hwnd);
      return 1;
    case EM_GETMODIFY:
      return s.modified ? 1 : 0;
    case EM_SETMODIFY:
      s.modified = wParam != 0;
      return 0;
    case EM_GETRECT:
      if (lParam) {
        *reinterpret_cast<TRect*>(lParam) = {
            kMargin, 1, std::max(kMargin, w->client.Width() - kMargin), w->client.Height()};
      }
      return 0;
    case EM_SCROLLCARET:
      Changed(hwnd);
      return 1;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}
