// The "edit" control: caret, selection, keyboard and mouse navigation, the clipboard, undo, a
// password character, read-only mode and colours asked from the parent. With ES_MULTILINE it
// holds lines separated by CR LF (a lone CR or LF becomes CR LF), scrolls vertically and
// answers the line messages. Lines are not wrapped.
// Text is UTF-8; positions are byte offsets that always sit on character boundaries, never
// between the CR and the LF of a line break.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "platform/Controls/Controls.h"
#include "platform/WindowManager.h"

namespace {

// Horizontal inset in pixels between the client edge and the text; OffsetAt subtracts it from the
// mouse x, the painters add it, and EM_GETRECT reports it.
constexpr int kMargin = 2;

// Per-window edit state, kept in the window's control slot and created on first use by State;
// every offset in it is a byte offset into the window's text.
struct TEditState : TControlState {
  HFONT font = nullptr;
  std::size_t anchor = 0;  // fixed end of the selection
  std::size_t caret = 0;   // moving end of the selection, where the caret is
  int scroll = 0;          // pixels of text scrolled out at the left
  int firstLine = 0;       // multi-line: the line at the top
  int goalX = -1;          // multi-line: the x the caret keeps over Up and Down (-1: none)
  char passwordChar = 0;
  // The most bytes the text may hold. ReplaceSelection and WM_SETTEXT cut input to the whole
  // characters that fit, and EM_LIMITTEXT changes the value.
  std::size_t limit = 30000;
  // Set by every edit and by Undo, cleared by WM_SETTEXT, and read and written through
  // EM_GETMODIFY and EM_SETMODIFY.
  bool modified = false;
  bool selecting = false;  // mouse drag in progress
  // One level of undo: the whole text and the caret before the last undoable edit. Undo swaps them
  // with the current ones, so a second Undo brings the edit back.
  std::string undoText;
  std::size_t undoCaret = 0;
  bool canUndo = false;
};

// Returns the edit state, creating it on the first call. The password character then starts as '*'
// when the window has ES_PASSWORD; after that only EM_SETPASSWORDCHAR changes it.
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

// True at a character start: either end of the text, or any byte that is not a UTF-8 continuation
// byte (10xxxxxx).
bool IsBoundary(const std::string& t, std::size_t i) {
  return i == 0 || i >= t.size() || (static_cast<unsigned char>(t[i]) & 0xC0) != 0x80;
}

// Returns the start of the character after i, clamped to the text size. It skips continuation
// bytes, so the result is always a character start.
std::size_t NextChar(const std::string& t, std::size_t i) {
  if (i >= t.size())
    return t.size();
  if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n')
    return i + 2;  // a line break is one step
  ++i;
  while (i < t.size() && !IsBoundary(t, i))
    ++i;
  return i;
}

// Mirror of NextChar: a CR LF pair before i is stepped over as one unit, and continuation bytes
// are skipped backwards.
std::size_t PrevChar(const std::string& t, std::size_t i) {
  if (i == 0)
    return 0;
  if (i >= 2 && t[i - 1] == '\n' && t[i - 2] == '\r')
    return i - 2;
  --i;
  while (i > 0 && !IsBoundary(t, i))
    --i;
  return i;
}

// ASCII letters and digits, plus every byte with the high bit set, so any non-ASCII character
// counts as part of a word.
bool IsWordByte(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || (static_cast<unsigned char>(c) & 0x80);
}

// Ctrl+Left backs over non-word characters first, then over the word before them. In "foo  bar",
// starting from 8 it stops at 5; starting from 5 it skips both spaces and "foo" and stops at 0.
std::size_t WordLeft(const std::string& t, std::size_t i) {
  while (i > 0 && !IsWordByte(t[i - 1]))
    i = PrevChar(t, i);
  while (i > 0 && IsWordByte(t[i - 1]))
    i = PrevChar(t, i);
  return i;
}

// Ctrl+Right and Ctrl+Delete skip the rest of the current word, then the gap after it, and land on
// the next word's start. In "foo  bar", starting from 1 it stops at 5.
std::size_t WordRight(const std::string& t, std::size_t i) {
  while (i < t.size() && IsWordByte(t[i]))
    i = NextChar(t, i);
  while (i < t.size() && !IsWordByte(t[i]))
    i = NextChar(t, i);
  return i;
}

// The window's text string, held by the window manager; edits change it in place.
std::string& Text(HWND hwnd) {
  return WindowManager().Find(hwnd)->text;
}

bool Multi(HWND hwnd) {
  return (WindowManager().Find(hwnd)->style & ES_MULTILINE) != 0;
}

// Every line break as CR LF.
std::string NormalizeBreaks(const std::string& in) {
  std::string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    // A lone CR, a lone LF and a CR LF pair each become one CR LF. For example, "a\nb\r\rc"
    // becomes "a\r\nb\r\n\r\nc".
    if (in[i] == '\r' || in[i] == '\n') {
      out += "\r\n";
      // The LF of a CR LF pair is consumed here, so the pair yields one break and not two.
      if (in[i] == '\r' && i + 1 < in.size() && in[i + 1] == '\n')
        ++i;
    } else {
      out += in[i];
    }
  }
  return out;
}

// Offsets where lines start: 0, then after every CR LF.
std::vector<std::size_t> LineStarts(const std::string& t) {
  std::vector<std::size_t> starts{0};
  for (std::size_t i = 0; i + 1 < t.size(); ++i) {
    if (t[i] == '\r' && t[i + 1] == '\n')
      starts.push_back(i + 2);
  }
  return starts;
}

int LineOf(const std::vector<std::size_t>& starts, std::size_t offset) {
  return static_cast<int>(std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin()) -
         1;
}

// The end of a line (before its break).
std::size_t LineEnd(const std::string& t, const std::vector<std::size_t>& starts, int line) {
  // Subtracting 2 drops the CR LF that comes before the next line's start; the last line ends at
  // the end of the text.
  const auto next = static_cast<std::size_t>(line) + 1;
  return next < starts.size() ? starts[next] - 2 : t.size();
}

// What the control shows: the text, or one password character per character.
std::string Shown(HWND hwnd) {
  const std::string& t = Text(hwnd);
  const char pc = State(hwnd).passwordChar;
  if (!pc)
    return t;
  std::string out;
  // Adds one password character per NextChar step, so a multi-byte character or a CR LF shows as a
  // single symbol.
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
  // Counts the characters before offset. Each shown character is one byte, so that count is also
  // the byte offset in the shown string.
  for (std::size_t i = 0; i < offset && i < t.size(); i = NextChar(t, i))
    ++n;
  return n;
}

// Pixel width of the first bytes of s in the control font. The count is clamped to s, so an offset
// past the end measures the whole string; zero bytes returns 0 without getting a device context.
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

// Pixel x of offset measured from the text origin, before margin and scroll. Multi-line measures
// the raw text from the start of the offset's line; single-line measures the shown string, so a
// password edit uses the widths of its symbols.
int CaretX(HWND hwnd, std::size_t offset) {
  if (Multi(hwnd)) {
    const std::string& t = Text(hwnd);
    const auto starts = LineStarts(t);
    const std::size_t start = starts[static_cast<std::size_t>(LineOf(starts, offset))];
    return WidthOf(hwnd, t.substr(start, offset - start), offset - start);
  }
  const std::string shown = Shown(hwnd);
  return WidthOf(hwnd, shown, ShownOffset(hwnd, offset));
}

// Font height in pixels, at least 1 so that the divisions in VisibleLines and OffsetAt never
// divide by zero.
int LineHeight(HWND hwnd) {
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, wm::ControlFont(hwnd));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return std::max<int>(tm.tmHeight, 1);
}

// Whole lines that fit the client area (at least one).
int VisibleLines(HWND hwnd) {
  TWindow* w = WindowManager().Find(hwnd);
  // Lines are drawn from y = 1, hence the minus one. For example, a client 65 pixels high with
  // 16-pixel lines fits 4 lines.
  return std::max(1, (w->client.Height() - 1) / LineHeight(hwnd));
}

// The standard vertical bar, when the control has one, follows the first visible line.
void UpdateScrollBar(HWND hwnd) {
  TWindow* w = WindowManager().Find(hwnd);
  if (!w || !(w->style & WS_VSCROLL) || !Multi(hwnd))
    return;
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  // The range counts lines, so a single line gives 0..0; the page size is the number of visible
  // lines.
  si.nMax = static_cast<int>(LineStarts(Text(hwnd)).size()) - 1;
  si.nPage = static_cast<UINT>(VisibleLines(hwnd));
  si.nPos = static_cast<TEditState&>(*w->control).firstLine;
  SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
}

// Scrolls so that `line` is the first visible one, within the text; returns the lines moved.
int ScrollToLine(HWND hwnd, int line) {
  TEditState& s = static_cast<TEditState&>(*WindowManager().Find(hwnd)->control);
  const int count = static_cast<int>(LineStarts(Text(hwnd)).size());
  // Clamped so the last page stays full: with 10 lines and 4 visible, any line above 6 becomes 6.
  // With fewer lines than fit, top is 0.
  const int top = std::max(0, std::min(line, count - VisibleLines(hwnd)));
  // A signed difference, so callers can skip the repaint when nothing moved.
  const int moved = top - s.firstLine;
  s.firstLine = top;
  UpdateScrollBar(hwnd);
  return moved;
}

// The character boundary of a line nearest to an x coordinate of the text (0 = line start).
std::size_t OffsetInLine(HWND hwnd, std::size_t from, std::size_t to, int target) {
  const std::string& t = Text(hwnd);
  std::size_t best = from;
  // Starts from the line start itself, so an empty line, or a target left of the text, returns
  // from.
  int bestDist = std::abs(target - CaretX(hwnd, from));
  // Walks each boundary up to to and measures it. The test i > from stops the loop if NextChar
  // cannot advance at the text end. Only a strictly smaller distance replaces best, so a tie keeps
  // the earlier offset.
  for (std::size_t i = NextChar(t, from); i <= to && i > from; i = NextChar(t, i)) {
    const int d = std::abs(CaretX(hwnd, i) - target);
    if (d < bestDist) {
      best = i;
      bestDist = d;
    }
    if (i == to)
      break;
  }
  return best;
}

// The character boundary nearest to a client point.
std::size_t OffsetAt(HWND hwnd, int x, int y = 0) {
  const std::string& t = Text(hwnd);
  const TEditState& s = State(hwnd);
  // Turns a client x into a text x by removing the margin and adding the horizontal scroll.
  const int target = x - kMargin + s.scroll;
  if (!Multi(hwnd))
    return OffsetInLine(hwnd, 0, t.size(), target);
  const auto starts = LineStarts(t);
  // Text rows begin at y = 1. The row under y is added to the first visible line and clamped to
  // the text, so a click below the last line lands on the last line.
  const int line =
      std::clamp(s.firstLine + (y - 1) / LineHeight(hwnd), 0, static_cast<int>(starts.size()) - 1);
  return OffsetInLine(hwnd, starts[static_cast<std::size_t>(line)], LineEnd(t, starts, line),
                      target);
}

void ScrollToCaret(HWND hwnd) {
  TWindow* w = WindowManager().Find(hwnd);
  TEditState& s = State(hwnd);
  // The width available for text, at least 1 pixel.
  const int width = std::max(w->client.Width() - 2 * kMargin, 1);
  const int x = CaretX(hwnd, s.caret);
  // When the caret is past the right edge, scroll just far enough to put it at that edge.
  if (x - s.scroll > width)
    s.scroll = x - width;
  // When the caret is left of the view, scroll back and leave a third of the width before it. For
  // example, width 90, caret x 50 and scroll 100 give a scroll of 20.
  if (x < s.scroll)
    s.scroll = std::max(0, x - width / 3);
  if (Multi(hwnd)) {
    const int line = LineOf(LineStarts(Text(hwnd)), s.caret);
    const int visible = VisibleLines(hwnd);
    // A line above the view is brought to the top, and a line below the view is brought to the
    // bottom row.
    if (line < s.firstLine)
      ScrollToLine(hwnd, line);
    else if (line >= s.firstLine + visible)
      ScrollToLine(hwnd, line - visible + 1);
    else
      ScrollToLine(hwnd, s.firstLine);  // the text may have become shorter
  }
}

// Sends the parent WM_COMMAND with the control id in the low word and the code in the high word;
// only child windows notify. The parent's handler may destroy the control, so callers check
// IsWindow afterwards.
void Notify(HWND hwnd, WORD code) {
  TWindow* w = WindowManager().Find(hwnd);
  if (!w || !(w->style & WS_CHILD))
    return;
  SendMessage(w->parent, WM_COMMAND, MAKELONG(static_cast<WORD>(w->id), code),
              reinterpret_cast<LPARAM>(hwnd));
}

// The common end of every state change: keeps the caret in view, then invalidates and updates at
// once unless repaint is false. It does nothing once the window is gone, for example after a
// parent destroyed it during a notification.
void Changed(HWND hwnd, bool repaint = true) {
  if (!IsWindow(hwnd))
    return;
  ScrollToCaret(hwnd);
  if (repaint)
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

// Sets both ends, clamps them to the text and moves each back to a character start. No
// notification goes to the parent; only scrolling and painting follow.
void SetSelection(HWND hwnd, std::size_t anchor, std::size_t caret) {
  const std::string& t = Text(hwnd);
  TEditState& s = State(hwnd);
  s.anchor = std::min(anchor, t.size());
  s.caret = std::min(caret, t.size());
  while (!IsBoundary(t, s.anchor))
    --s.anchor;
  while (!IsBoundary(t, s.caret))
    --s.caret;
  // Never between the CR and the LF of a line break.
  for (std::size_t* p : {&s.anchor, &s.caret}) {
    // Stepping back one byte puts the end before the CR, so the line break stays whole.
    if (*p > 0 && *p < t.size() && t[*p - 1] == '\r' && t[*p] == '\n')
      --*p;
  }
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
  // Line breaks are normalized before the length check, so the limit counts the CR LF pairs that
  // will actually be stored.
  if (Multi(hwnd)) {
    piece = NormalizeBreaks(piece);
  } else {
    // A single-line edit keeps one line: the text stops at the first line break.
    const std::size_t brk = piece.find_first_of("\r\n");
    if (brk != std::string::npos)
      piece.resize(brk);
  }
  // Room is the limit minus the text that remains once the selection is removed. For example, a
  // limit of 10 and an 8-byte text with 2 bytes selected leave room for 4 bytes.
  const std::size_t room =
      s.limit > t.size() - (to - from) ? s.limit - (t.size() - (to - from)) : 0;
  if (piece.size() > room) {
    // Whole characters only: a multi-byte character that does not fit stays out entirely.
    std::size_t end = 0;
    // Keeps whole characters up to room bytes. Inserting "héllo" (é is two bytes) with room 4
    // keeps "hél", which is exactly 4 bytes.
    for (std::size_t i = 0; i < piece.size();) {
      std::size_t n = NextChar(piece, i);
      if (n > room)
        break;
      end = i = n;
    }
    piece.resize(end);
    // EN_MAXTEXT is sent whenever the input was cut, even if part of it still fits; the parent may
    // destroy the control in response.
    Notify(hwnd, EN_MAXTEXT);
    if (!IsWindow(hwnd))
      return;
  }
  // With nothing to insert and nothing selected, there is no undo snapshot and no EN_CHANGE.
  if (piece.empty() && from == to)
    return;
  // The snapshot is taken only after the no-op test, so an empty action leaves the previous undo
  // in place.
  if (canUndo) {
    s.undoText = t;
    s.undoCaret = s.caret;
    s.canUndo = true;
  }
  t.replace(from, to - from, piece);
  // The caret lands after the inserted text, with no selection.
  s.anchor = s.caret = from + piece.size();
  s.modified = true;
  Changed(hwnd);
  // EN_CHANGE comes after the repaint, so the parent sees the new text and caret.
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

// Swaps the text and caret with the snapshot, so a second Undo returns to the state before the
// first; canUndo stays set. The caret is clamped because it belonged to the other text. Read-only
// edits refuse.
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
  // GetKeyState returns a negative value while the key is held down.
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  // Applies a move: with shift the anchor stays fixed and the caret moves; without shift both ends
  // go to the target.
  auto move = [&](std::size_t to) {
    if (!shift && s.anchor != s.caret && (vk == VK_LEFT || vk == VK_RIGHT) && !ctrl) {
      // Without shift an arrow collapses the selection to its side.
      to = vk == VK_LEFT ? std::min(s.anchor, s.caret) : std::max(s.anchor, s.caret);
    }
    // Any key other than the vertical ones forgets the kept column, so the next Up or Down
    // measures it again.
    if (vk != VK_UP && vk != VK_DOWN && vk != VK_PRIOR && vk != VK_NEXT)
      s.goalX = -1;
    SetSelection(hwnd, shift ? s.anchor : to, to);
  };
  if (Multi(hwnd)) {
    const auto starts = LineStarts(t);
    const int line = LineOf(starts, s.caret);
    const int last = static_cast<int>(starts.size()) - 1;
    // Up and Down keep the column the caret had when the vertical move began.
    auto vertical = [&](int target) {
      // The column is measured on the first vertical move and kept for the ones after it.
      if (s.goalX < 0)
        s.goalX = CaretX(hwnd, s.caret);
      // Moving past the first or last line lands on that line, at the boundary nearest the kept x.
      target = std::clamp(target, 0, last);
      move(OffsetInLine(hwnd, starts[static_cast<std::size_t>(target)], LineEnd(t, starts, target),
                        s.goalX));
    };
    switch (vk) {
      case VK_UP:
        vertical(line - 1);
        return;
      case VK_DOWN:
        vertical(line + 1);
        return;
      // Page Up and Page Down first scroll the view by a page, then move the caret by the same
      // number of lines; ScrollToLine clamps the view at either end.
      case VK_PRIOR:
        ScrollToLine(hwnd, s.firstLine - VisibleLines(hwnd));
        vertical(line - VisibleLines(hwnd));
        return;
      case VK_NEXT:
        ScrollToLine(hwnd, s.firstLine + VisibleLines(hwnd));
        vertical(line + VisibleLines(hwnd));
        return;
      // Ctrl+Home and Ctrl+End fall through to the whole-text moves below.
      case VK_HOME:
        if (!ctrl) {
          move(starts[static_cast<std::size_t>(line)]);
          return;
        }
        break;
      case VK_END:
        if (!ctrl) {
          move(LineEnd(t, starts, line));
          return;
        }
        break;
      default:
        break;
    }
  }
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
    // Shift+Delete cuts. In a password edit Copy refuses, but the selection is still deleted.
    case VK_DELETE:
      if (ReadOnly(hwnd))
        break;
      if (shift) {
        Copy(hwnd);
        ReplaceSelection(hwnd, "", true);
        break;
      }
      // With no selection the caret is stretched over the next character or word, and
      // ReplaceSelection removes the span between anchor and caret.
      if (s.anchor == s.caret)
        s.caret = ctrl ? WordRight(t, s.caret) : NextChar(t, s.caret);
      ReplaceSelection(hwnd, "", true);
      break;
    // Ctrl+Insert copies and Shift+Insert pastes.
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
          // Cut needs both conditions: a password is never copied, and a read-only text is never
          // changed.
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

// Handles WM_CHAR input one byte at a time; every change goes through ReplaceSelection with undo
// enabled.
void Char(HWND hwnd, unsigned char ch) {
  if (ReadOnly(hwnd))
    return;
  TEditState& s = State(hwnd);
  // Backspace: with no selection the anchor moves back one character, so the deleted span is that
  // character or a whole CR LF.
  if (ch == 8) {
    if (s.anchor == s.caret)
      s.anchor = PrevChar(Text(hwnd), s.caret);
    ReplaceSelection(hwnd, "", true);
    return;
  }
  // Enter inserts a line break in a multi-line edit. In a single-line edit the CR reaches the
  // control-character test below and is dropped.
  if (ch == '\r' && Multi(hwnd)) {
    ReplaceSelection(hwnd, "\r\n", true);
    return;
  }
  if (ch < 32 || ch == 127)
    return;  // control characters are commands, not text
  ReplaceSelection(hwnd, std::string(1, static_cast<char>(ch)), true);
}

// Multi-line: each visible line, its part of the selection, the caret.
void PaintLines(HWND hwnd, HDC dc, const TRect& client, bool focused, bool showSelection) {
  const TEditState& s = State(hwnd);
  const std::string& t = Text(hwnd);
  const auto starts = LineStarts(t);
  const int lh = LineHeight(hwnd);
  // The x origin for text, the margin minus the horizontal scroll, shared by every line.
  const int x0 = kMargin - s.scroll;
  const std::size_t from = std::min(s.anchor, s.caret), to = std::max(s.anchor, s.caret);
  const COLORREF textColor = GetTextColor(dc);
  // Starts at the first visible line and stops at the first row whose top is past the client
  // bottom, so a partly visible last row is still drawn.
  for (int line = s.firstLine; line < static_cast<int>(starts.size()); ++line) {
    const int y = 1 + (line - s.firstLine) * lh;
    if (y >= client.Bottom)
      break;
    const std::size_t a = starts[static_cast<std::size_t>(line)];
    const std::size_t b = LineEnd(t, starts, line);
    TextOut(dc, x0, y, t.c_str() + a, static_cast<int>(b - a));
    // A line takes part in the selection when the selection starts before the end of its break and
    // ends after its start; from < b + 2 lets a selection that begins on the break still highlight
    // it.
    if (showSelection && from < b + 2 && to > a && from != to) {
      // The highlighted span is clipped to the line's text, because the break has no width of its
      // own.
      const std::size_t sa = std::max(from, a), sb = std::min(to, b);
      TSize pre{}, sel{};
      GetTextExtentPoint32(dc, t.c_str() + a, static_cast<int>(sa - a), &pre);
      GetTextExtentPoint32(dc, t.c_str() + sa, static_cast<int>(sb - sa), &sel);
      // A selected line break shows as a little highlighted room after the text.
      const int extra = to > b && b + 2 <= t.size() ? 4 : 0;
      TRect hl{x0 + pre.cx, y, x0 + pre.cx + sel.cx + extra, y + lh};
      FillRect(dc, &hl, GetSysColorBrush(COLOR_HIGHLIGHT));
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      TextOut(dc, hl.Left, y, t.c_str() + sa, static_cast<int>(sb - sa));
      SetTextColor(dc, textColor);
    }
    // The caret shows on the line whose text range holds it, end position included, as an inverted
    // one-pixel column.
    if (focused && s.caret >= a && s.caret <= b) {
      TSize pre{};
      GetTextExtentPoint32(dc, t.c_str() + a, static_cast<int>(s.caret - a), &pre);
      const TRect caret{x0 + pre.cx, y, x0 + pre.cx + 1, y + lh};
      InvertRect(dc, &caret);
    }
  }
}

// Paints the whole client: the background with the brush the parent returns, then the text, then
// the selection drawn again over a highlight fill, then the caret.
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
  // The parent answers the colour request and may destroy the control there, so the window is
  // looked up again.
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
  // Transparent drawing lets the brush background show, and lets the highlight fill show behind
  // the selected text.
  SetBkMode(dc, TRANSPARENT);
  // The clip keeps text out of the outermost pixel column on each side; RestoreDC removes it again
  // before returning.
  SaveDC(dc);
  IntersectClipRect(dc, 1, 0, client.Right - 1, client.Bottom);
  const bool focused = m.focus == hwnd;
  if (w->style & ES_MULTILINE) {
    // The selection is shown while the control has focus, or at any time when ES_NOHIDESEL is set.
    PaintLines(hwnd, dc, client, focused, focused || (w->style & ES_NOHIDESEL));
    RestoreDC(dc, -1);
    SelectObject(dc, oldFont);
    return;
  }
  TextOut(dc, x0, y0, shown.c_str(), static_cast<int>(shown.size()));
  const std::size_t from = std::min(s.anchor, s.caret), to = std::max(s.anchor, s.caret);
  if (from != to && (focused || (w->style & ES_NOHIDESEL))) {
    // Offsets are mapped into the shown string, so a password edit highlights its symbols.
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

// Window procedure for the edit control. The window can vanish during notifications and focus
// changes, so some handlers look it up again instead of relying on w.
LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto& m = WindowManager();
  TWindow* w = m.Find(hwnd);
  if (!w)
    return 0;
  // Creates the state on the first message if it does not exist yet.
  TEditState& s = State(hwnd);
  switch (msg) {
    // Painting fills the whole client itself, so the separate background erase is skipped.
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
      wm::PaintControl(hwnd, wParam, PaintEdit);
      return 0;
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lParam);
      // A null pointer sets an empty text.
      std::string next = text ? text : "";
      if (w->style & ES_MULTILINE)
        next = NormalizeBreaks(next);
      // Text that is too long is cut at the last whole character or line break that fits within
      // the limit.
      if (next.size() > s.limit) {
        std::size_t end = 0;  // whole characters and line breaks only
        for (std::size_t i = 0; i < next.size() && NextChar(next, i) <= s.limit;)
          end = i = NextChar(next, i);
        next.resize(end);
      }
      w->text = next;
      // New text resets the caret, the scrolling and the kept column, clears the modified flag and
      // drops the undo snapshot, so it cannot be undone.
      s.anchor = s.caret = 0;
      s.scroll = 0;
      s.firstLine = 0;
      s.goalX = -1;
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
    // SetFocus sends focus messages that may run other windows' code, so the control is checked to
    // still exist before the click is handled.
    case WM_LBUTTONDOWN: {
      if (m.focus != hwnd)
        SetFocus(hwnd);
      if (!m.Find(hwnd))
        return 0;
      const std::size_t at = OffsetAt(hwnd, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      State(hwnd).goalX = -1;
      // Shift+click extends the selection from the existing anchor; a plain click collapses it at
      // the click point.
      SetSelection(hwnd, GetKeyState(VK_SHIFT) < 0 ? State(hwnd).anchor : at, at);
      State(hwnd).selecting = true;
      // Capture keeps mouse moves arriving while dragging outside the client; WM_LBUTTONUP or
      // WM_CAPTURECHANGED ends the drag.
      SetCapture(hwnd);
      return 0;
    }
    case WM_MOUSEMOVE:
      // The anchor stays where the press put it, and only the caret follows the mouse.
      if (s.selecting)
        SetSelection(hwnd, s.anchor, OffsetAt(hwnd, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
      return 0;
    case WM_LBUTTONUP:
      if (s.selecting) {
        s.selecting = false;
        ReleaseCapture();
      }
      return 0;
    case WM_LBUTTONDBLCLK: {
      const std::string& t = Text(hwnd);
      std::size_t at = OffsetAt(hwnd, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      std::size_t from = at, to = at;
      // Selects the run of word characters around the point; between non-word characters the
      // selection is empty at the point.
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
      // A nonzero lParam asks for a repaint now.
      if (lParam)
        Changed(hwnd);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(s.font);
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      // A multi-line edit takes Enter (a new line) unless it is a dialog's edit without
      // ES_WANTRETURN, where Enter presses the default button; Tab always moves on.
      if (w->style & ES_MULTILINE) {
        const MSG* asked = reinterpret_cast<const MSG*>(lParam);
        const bool enterForDialog = asked && asked->message == WM_KEYDOWN &&
                                    asked->wParam == VK_RETURN && !(w->style & ES_WANTRETURN);
        const bool tab = asked && asked->message == WM_KEYDOWN && asked->wParam == VK_TAB;
        if (!enterForDialog && !tab)
          code |= DLGC_WANTALLKEYS;
      }
      return code;
    }
    case WM_SIZE:
      // A resize can change how many lines fit, so Changed clamps the first line again and keeps
      // the caret in view, without repainting.
      if (Multi(hwnd))
        Changed(hwnd, false);
      return 0;
    case WM_VSCROLL: {
      if (!Multi(hwnd))
        return 0;
      const int visible = VisibleLines(hwnd);
      int line = s.firstLine;
      switch (LOWORD(wParam)) {
        case SB_LINEUP:
          --line;
          break;
        case SB_LINEDOWN:
          ++line;
          break;
        case SB_PAGEUP:
          line -= visible;
          break;
        case SB_PAGEDOWN:
          line += visible;
          break;
        case SB_TOP:
          line = 0;
          break;
        case SB_BOTTOM:
          // A value far beyond any line count; ScrollToLine clamps it to the last full page.
          line = 0x7FFFFFF;
          break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
          // The thumb position comes from the high word, so it is 16-bit; ScrollToLine clamps it.
          line = HIWORD(wParam);
          break;
        default:
          return 0;
      }
      // Repaints only when the first line actually changed.
      if (ScrollToLine(hwnd, line))
        RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      return 0;
    }
    case WM_MOUSEWHEEL:
      if (Multi(hwnd)) {
        // A notch is 120 units, and each notch scrolls three lines, with positive deltas scrolling
        // up. A partial notch of less than 120 truncates to 0.
        const int notches = static_cast<short>(HIWORD(wParam)) / 120;
        if (ScrollToLine(hwnd, s.firstLine - 3 * notches))
          RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        return 0;
      }
      return DefWindowProc(hwnd, msg, wParam, lParam);
    // Even an empty text counts as one line.
    case EM_GETLINECOUNT:
      return static_cast<LRESULT>(LineStarts(w->text).size());
    case EM_LINEINDEX: {
      const auto starts = LineStarts(w->text);
      const auto line = static_cast<std::intptr_t>(wParam);
      // A negative index means the caret's line; an index past the last line gives -1.
      if (line < 0)
        return static_cast<LRESULT>(starts[static_cast<std::size_t>(LineOf(starts, s.caret))]);
      return line < static_cast<std::intptr_t>(starts.size())
                 ? static_cast<LRESULT>(starts[static_cast<std::size_t>(line)])
                 : -1;
    }
    case EM_LINEFROMCHAR: {
      const auto starts = LineStarts(w->text);
      const auto at = static_cast<std::intptr_t>(wParam);
      const std::size_t offset = at < 0 ? s.caret : static_cast<std::size_t>(at);
      // A negative offset means the caret. Larger offsets are clamped to the text end, which gives
      // the last line.
      return LineOf(starts, std::min(offset, w->text.size()));
    }
    case EM_LINELENGTH: {
      const auto starts = LineStarts(w->text);
      const auto at = static_cast<std::intptr_t>(wParam);
      const std::size_t offset = at < 0 ? s.caret : std::min<std::size_t>(at, w->text.size());
      const int line = LineOf(starts, offset);
      // The length in bytes, without the break, of the line that holds the offset.
      return static_cast<LRESULT>(LineEnd(w->text, starts, line) -
                                  starts[static_cast<std::size_t>(line)]);
    }
    case EM_GETLINE: {
      // lParam: a buffer whose first WORD holds its size; the line is copied without a
      // terminating zero and its length returned.
      const auto starts = LineStarts(w->text);
      if (!lParam || wParam >= starts.size())
        return 0;
      char* buffer = reinterpret_cast<char*>(lParam);
      WORD room = 0;
      // memcpy reads the size because the buffer need not be aligned for a WORD; the line copy
      // then overwrites that size.
      std::memcpy(&room, buffer, sizeof room);
      const auto line = static_cast<int>(wParam);
      const std::size_t a = starts[wParam];
      // Copies at most room bytes of the line's text, without its break.
      const std::size_t n = std::min<std::size_t>(LineEnd(w->text, starts, line) - a, room);
      std::memcpy(buffer, w->text.data() + a, n);
      return static_cast<LRESULT>(n);
    }
    case EM_GETFIRSTVISIBLELINE:
      return Multi(hwnd) ? s.firstLine : 0;
    case EM_LINESCROLL:
      if (!Multi(hwnd))
        return 0;
      // wParam scrolls horizontally in steps of 8 pixels, never left of 0; lParam moves whole
      // lines, clamped by ScrollToLine.
      s.scroll = std::max(0, s.scroll + static_cast<int>(wParam) * 8);
      ScrollToLine(hwnd, s.firstLine + static_cast<int>(lParam));
      RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      return 1;
    case EM_SCROLL: {
      if (!Multi(hwnd))
        return 0;
      const int before = s.firstLine;
      // Reuses the WM_VSCROLL handling. The result packs the number of lines moved into the low
      // word and 1 into the high word.
      SendMessage(hwnd, WM_VSCROLL, wParam, 0);
      return MAKELONG(static_cast<WORD>(State(hwnd).firstLine - before), 1);
    }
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
      // Returns 1 even when there was nothing to undo.
      return 1;
    case EM_CANUNDO:
      return s.canUndo ? 1 : 0;
    case EM_GETSEL: {
      const auto from = static_cast<DWORD>(std::min(s.anchor, s.caret));
      const auto to = static_cast<DWORD>(std::max(s.anchor, s.caret));
      // The full offsets go through the pointers. The return value packs both clamped to 16 bits,
      // so any offset above 0xFFFF reads as 0xFFFF there.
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
      // A negative start removes the selection and keeps the caret where it is.
      if (start < 0) {
        SetSelection(hwnd, s.caret, s.caret);  // deselect, keep the caret
        return 0;
      }
      const std::size_t a = std::min(static_cast<std::size_t>(start), size);
      // A negative end selects to the end of the text. The start becomes the anchor and the end
      // the caret, so an end below the start leaves the caret on the left.
      const std::size_t b = end < 0 ? size : std::min(static_cast<std::size_t>(end), size);
      SetSelection(hwnd, a, b);
      return 0;
    }
    case EM_REPLACESEL:
      if (lParam)
        ReplaceSelection(hwnd, reinterpret_cast<const char*>(lParam), wParam != 0);
      return 0;
    case EM_LIMITTEXT:
      // Zero lifts the limit to the largest value allowed. Existing text is not shortened to a
      // lower limit.
      s.limit = wParam ? static_cast<std::size_t>(wParam) : 0x7FFFFFFE;
      return 0;
    case EM_SETPASSWORDCHAR:
      // Zero turns masking off, and the ES_PASSWORD style bit follows the character.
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
      // The text rectangle: the margins at the sides and y = 1 at the top, with a right edge never
      // below kMargin.
      if (lParam) {
        *reinterpret_cast<TRect*>(lParam) = {
            kMargin, 1, std::max(kMargin, w->client.Width() - kMargin), w->client.Height()};
      }
      return 0;
    case EM_SCROLLCARET:
      // Changed scrolls until the caret is in view and then repaints.
      Changed(hwnd);
      return 1;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}
