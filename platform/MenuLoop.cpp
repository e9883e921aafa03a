// Open menus: popup windows ("#32768"), cascading submenus, the menu bar of a window and the
// modal menu loop that tracks them with the mouse and the keyboard.
#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Controls/Controls.h"
#include "platform/MenuTable.h"
#include "platform/WindowManager.h"

namespace {

constexpr int kGutter = 17;  // room for the check mark at the left, the arrow at the right
constexpr int kFrame = 3;    // the raised edge around a popup menu
// Height of a plain separator row in a popup.
constexpr int kSeparatorHeight = 9;
// Text rows never get lower than this, even with a small font.
constexpr int kMinItemHeight = 17;
constexpr int kColumnGap = 4;  // between the columns of a popup
constexpr int kBarPadding = 6;  // left and right of a menu-bar item's text

// Attached to each "#32768" popup window so that painting can find the menu it shows and the
// window that owns it.
struct TMenuWindowState : TControlState {
  HMENU menu = nullptr;
  HWND owner = nullptr;
};

// Null when the window is gone or carries a different kind of control state.
TMenuWindowState* WindowState(HWND hwnd) {
  TWindow* w = WindowManager().Find(hwnd);
  return w ? dynamic_cast<TMenuWindowState*>(w->control.get()) : nullptr;
}

// Set by EndMenu and tested by Loop on each pass; every Loop clears it when it starts.
bool gEndMenu = false;

// The item's size is asked of the owner with WM_MEASUREITEM, starting from the given default
// height; the owner may overwrite both height and width.
MEASUREITEMSTRUCT Measure(HWND owner, const TMenuItem& it, int defaultHeight) {
  MEASUREITEMSTRUCT mis;
  mis.CtlType = ODT_MENU;
  mis.itemID = it.id;
  mis.itemData = it.data;
  mis.itemHeight = static_cast<UINT>(defaultHeight);
  SendMessage(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
  return mis;
}

// Measures the items (asking the owner for owner-drawn ones) and lays them out in columns.
TSize LayOut(TMenu& menu, HWND owner) {
  // Measures on a screen DC with the message font; text rows are the font height plus 4, at least
  // kMinItemHeight: tmHeight 16 gives 20, tmHeight 11 gives 17.
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetMessageFont());
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  const int textHeight = std::max<int>(tm.tmHeight + 4, kMinItemHeight);
  std::vector<int> widths, heights;
  const std::vector<TMenuItem> items = menu.items;  // the owner may change the menu meanwhile
  for (const TMenuItem& it : items) {
    int w = 0, h = textHeight;
    if (it.type & MF_OWNERDRAW) {
      // Separators too: an owner-drawn separator has the size its owner gives it.
      const MEASUREITEMSTRUCT mis =
          Measure(owner, it, (it.type & MF_SEPARATOR) ? kSeparatorHeight : textHeight);
      w = static_cast<int>(mis.itemWidth);
      h = static_cast<int>(mis.itemHeight);
    } else if (it.type & MF_SEPARATOR) {
      h = kSeparatorHeight;
    } else {
      // A text item is as wide as its label before the tab plus a gutter on each side; text after
      // a tab (the shortcut) adds its own width and one more gutter. A 40-pixel label with a
      // 30-pixel shortcut needs 40 + 34 + 30 + 17 = 121.
      const std::size_t tab = it.text.find('\t');
      TRect r{0, 0, 0, 0};
      const std::string label = it.text.substr(0, tab);
      DrawText(dc, label.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE);
      w = r.Width() + 2 * kGutter;
      if (tab != std::string::npos) {
        TRect s{0, 0, 0, 0};
        DrawText(dc, it.text.c_str() + tab + 1, -1, &s, DT_CALCRECT | DT_SINGLELINE);
        w += s.Width() + kGutter;
      }
    }
    widths.push_back(w);
    heights.push_back(h);
  }
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  // An item with MF_MENUBREAK or MF_MENUBARBREAK starts a new column, kColumnGap pixels right
  // of the previous one; every item of a column is as wide as the column's widest.
  const std::size_t n = std::min(menu.items.size(), heights.size());
  int x = 0, y = 0, columnWidth = 0, height = 0;
  // (items, widths and heights have one entry per item as measured; menu.items may have
  // shrunk meanwhile, so n bounds all three.)
  std::size_t columnStart = 0;
  // Gives every item of the column that ends at `end` the column's final width, which is known
  // only once the column is complete.
  auto closeColumn = [&](std::size_t end) {
    for (std::size_t k = columnStart; k < end; ++k)
      menu.items[k].rect.Right = x + columnWidth;
  };
  for (std::size_t i = 0; i < n; ++i) {
    // A break flag on the first item is ignored, so the first column is never empty. For A (50
    // wide), B (70) and C (40, MF_MENUBREAK), A and B span 0..70 and C spans 74..114, giving a
    // width of 114.
    if (i > 0 && (items[i].type & (MF_MENUBREAK | MF_MENUBARBREAK))) {
      closeColumn(i);
      x += columnWidth + kColumnGap;
      y = 0;
      columnWidth = 0;
      columnStart = i;
    }
    menu.items[i].rect = {x, y, x, y + heights[i]};
    y += heights[i];
    columnWidth = std::max(columnWidth, widths[i]);
    height = std::max(height, y);
  }
  closeColumn(n);
  // The size of the item area only; OpenPopup adds the frame.
  return {x + columnWidth, height};
}

// The menu handle travels in hwndItem, and item rectangles are in the popup's client coordinates.
void DrawItemByOwner(HWND owner, HMENU handle, const TMenuItem& it, HDC dc, bool hot) {
  DRAWITEMSTRUCT dis;
  dis.CtlType = ODT_MENU;
  dis.itemID = it.id;
  dis.itemAction = ODA_DRAWENTIRE;
  dis.itemState = (hot ? ODS_SELECTED : 0) | ((it.state & MF_GRAYED) ? ODS_GRAYED : 0) |
                  ((it.state & MF_DISABLED) ? ODS_DISABLED : 0) |
                  ((it.state & MF_CHECKED) ? ODS_CHECKED : 0) |
                  ((it.state & MF_DEFAULT) ? ODS_DEFAULT : 0);
  dis.hwndItem = reinterpret_cast<HWND>(handle);
  dis.hDC = dc;
  dis.rcItem = it.rect;
  dis.itemData = it.data;
  // The DC state is saved and restored so that fonts or colours the owner selects do not carry
  // over to the next item.
  const int saved = SaveDC(dc);
  SendMessage(owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
  RestoreDC(dc, saved);
}

// Draws from a copy of the items and the hot index, since WM_DRAWITEM may make the owner change
// the menu; drawing stops when that destroys the popup.
void PaintMenu(HWND hwnd, HDC dc) {
  TMenuWindowState* s = WindowState(hwnd);
  TMenu* menu = s ? FindMenuRecord(s->menu) : nullptr;
  TWindow* w = WindowManager().Find(hwnd);
  if (!menu || !w)
    return;
  TRect client{0, 0, w->client.Width(), w->client.Height()};
  FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
  const HMENU handle = s->menu;
  const HWND owner = s->owner;
  const int hotIndex = menu->hot;
  const std::vector<TMenuItem> items = menu->items;  // the owner may change the menu while drawing
  HGDIOBJ oldFont = SelectObject(dc, GetMessageFont());
  SetBkMode(dc, TRANSPARENT);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const TMenuItem& it = items[i];
    const bool hot = static_cast<int>(i) == hotIndex;
    const bool grayed = it.state & (MF_GRAYED | MF_DISABLED);
    if (it.type & MF_OWNERDRAW) {
      DrawItemByOwner(owner, handle, it, dc, hot);
      if (!IsWindow(hwnd))
        return;
      continue;
    }
    if (it.type & MF_SEPARATOR) {
      // A separator is an etched line across the middle of its row, inset by one pixel.
      TRect line{it.rect.Left + 1, it.rect.Top + it.rect.Height() / 2 - 1, it.rect.Right - 1,
                 it.rect.Top + it.rect.Height() / 2 + 1};
      DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
      continue;
    }
    if (hot)
      FillRect(dc, &it.rect, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(hot      ? COLOR_HIGHLIGHTTEXT
                                 : grayed ? COLOR_GRAYTEXT
                                          : COLOR_MENUTEXT));
    const std::size_t tab = it.text.find('\t');
    const std::string label = it.text.substr(0, tab);
    TRect text{it.rect.Left + kGutter, it.rect.Top, it.rect.Right - kGutter, it.rect.Bottom};
    // A disabled item that is not hot is embossed: a highlight-coloured copy one pixel down and
    // right, with the grey text on top.
    if (grayed && !hot) {
      SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
      TRect emboss = text.Offset(1, 1);
      DrawText(dc, label.c_str(), -1, &emboss, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
      SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    }
    DrawText(dc, label.c_str(), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (tab != std::string::npos) {
      // The shortcut after the tab is drawn right-aligned in the same rectangle as the label.
      DrawText(dc, it.text.c_str() + tab + 1, -1, &text, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    }
    if (it.state & MF_CHECKED) {
      const int cx = it.rect.Left + kGutter / 2, cy = it.rect.Top + it.rect.Height() / 2;
      // The tick is seven one-pixel columns, each 3 pixels high, whose tops step -1, 0, 1, then 0,
      // -1, -2, -3 from the centre: a short falling stroke then a longer rising one.
      for (int k = 0; k < 7; ++k) {
        const int y = cy + (k < 3 ? k - 1 : 3 - k);
        TRect tick{cx - 3 + k, y, cx - 2 + k, y + 3};
        FillRect(dc, &tick, GetSysColorBrush(hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
      }
    }
    if (it.subMenu) {
      const int cx = it.rect.Right - kGutter / 2, cy = it.rect.Top + it.rect.Height() / 2;
      // The arrow is four columns 7, 5, 3 and 1 pixels high, centred on the row, forming a
      // triangle that points right.
      for (int k = 0; k < 4; ++k) {
        TRect col{cx - 2 + k, cy - 3 + k, cx - 1 + k, cy + 4 - k};
        FillRect(dc, &col, GetSysColorBrush(hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
      }
    }
  }
  SelectObject(dc, oldFont);
}

// --- the menu bar ------------------------------------------------------------------------------

// Lays the bar's items out left to right in window coordinates, in one row; items past the
// right end get empty rectangles.
void LayOutBar(HWND owner, TMenu& menu, const TRect& bar) {
  // Owner-drawn items are measured with the bar height as default, separators take no width, and
  // text items take their text width plus kBarPadding on each side.
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetMessageFont());
  std::vector<int> widths;
  const std::vector<TMenuItem> items = menu.items;
  for (const TMenuItem& it : items) {
    int w = 0;
    if (it.type & MF_OWNERDRAW) {
      w = static_cast<int>(Measure(owner, it, bar.Height()).itemWidth);
    } else if (!(it.type & MF_SEPARATOR)) {
      TRect r{0, 0, 0, 0};
      DrawText(dc, it.text.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE);
      w = r.Width() + 2 * kBarPadding;
    }
    widths.push_back(w);
  }
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  int x = bar.Left;
  const std::size_t n = std::min(menu.items.size(), widths.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Items are cut at the bar's right end; one starting past it gets a zero-width rectangle,
    // which Step and painting skip. On a bar 0..200 with items 120 wide, the second spans 120..200
    // and the third is empty.
    const int right = std::min(x + widths[i], bar.Right);
    menu.items[i].rect = x < bar.Right ? TRect{x, bar.Top, right, bar.Bottom}
                                       : TRect{bar.Right, bar.Top, bar.Right, bar.Bottom};
    x += widths[i];
  }
}

// The bar's rectangle in window coordinates and its menu, laid out; nullptr without a bar.
TMenu* BarOf(HWND hwnd, TRect* bar) {
  // Null when the window has no bar height or an empty bar rectangle.
  TWindow* w = WindowManager().Find(hwnd);
  if (!w || !wm::MenuBarHeight(hwnd))
    return nullptr;
  const TFrameLayout l = wm::FrameLayoutOf(*w);
  TMenu* menu = FindMenuRecord(w->menu);
  if (!menu || l.menuBar.IsEmpty())
    return nullptr;
  LayOutBar(hwnd, *menu, l.menuBar);
  // Measuring may send messages that destroy the menu, so the record is looked up again.
  if ((menu = FindMenuRecord(w->menu)) == nullptr)
    return nullptr;
  if (bar)
    *bar = l.menuBar;
  return menu;
}

// The bar lies in the non-client area, hence RDW_FRAME; RDW_UPDATENOW paints it before returning.
void RepaintBar(HWND owner) {
  if (IsWindow(owner))
    RedrawWindow(owner, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
}

// --- the menu loop -----------------------------------------------------------------------------

struct TLevel {
  HMENU menu = nullptr;
  HWND window = nullptr;  // nullptr for the menu bar (drawn in the owner's frame)
};

struct TRun {
  HWND owner = nullptr;
  UINT flags = 0;
  // Adds MF_SYSMENU to WM_MENUSELECT and WM_MENUCHAR and sets the high word of WM_INITMENUPOPUP's
  // lParam.
  bool systemMenu = false;
  std::vector<TLevel> levels;  // [0] is the root: a popup or the owner's menu bar
  bool IsBar(std::size_t level) const { return !levels[level].window; }
};

TMenu* MenuOf(const TLevel& l) {
  return FindMenuRecord(l.menu);
}

// Bar rectangles are in window coordinates, so they are shifted by the window's screen origin; the
// result is empty when the bar is gone.
TRect ScreenRectOfLevel(const TRun& run, std::size_t level) {
  TRect r{};
  if (run.IsBar(level)) {
    TRect bar;
    if (BarOf(run.owner, &bar)) {
      TRect wr;
      GetWindowRect(run.owner, &wr);
      r = bar.Offset(wr.Left, wr.Top);
    }
  } else {
    GetWindowRect(run.levels[level].window, &r);
  }
  return r;
}

// Items of the bar are relative to the owner's window rectangle, items of a popup to its client
// area, so the origins differ.
TRect ItemScreenRect(const TRun& run, std::size_t level, int index) {
  TMenu* menu = MenuOf(run.levels[level]);
  if (!menu || index < 0 || index >= static_cast<int>(menu->items.size()))
    return {};
  TPoint origin{};
  if (run.IsBar(level)) {
    TRect wr;
    GetWindowRect(run.owner, &wr);
    origin = {wr.Left, wr.Top};
  } else {
    ClientToScreen(run.levels[level].window, &origin);
  }
  return menu->items[static_cast<std::size_t>(index)].rect.Offset(origin.X, origin.Y);
}

void RepaintLevel(const TRun& run, std::size_t level) {
  if (run.IsBar(level))
    RepaintBar(run.owner);
  else if (IsWindow(run.levels[level].window))
    RedrawWindow(run.levels[level].window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

// Nothing happens when the index is unchanged, so the owner is not told twice about the same item;
// -1 clears the selection and is repainted without WM_MENUSELECT.
void SetHot(TRun& run, std::size_t level, int index) {
  TMenu* menu = MenuOf(run.levels[level]);
  if (!menu || menu->hot == index)
    return;
  menu->hot = index;
  if (index >= 0 && index < static_cast<int>(menu->items.size())) {
    const TMenuItem& it = menu->items[static_cast<std::size_t>(index)];
    // Items that open a submenu are named by position, the others by command id.
    const UINT flags =
        it.state | it.type | (it.subMenu ? MF_POPUP : 0) | (run.systemMenu ? MF_SYSMENU : 0);
    const WORD item = it.subMenu ? static_cast<WORD>(index) : static_cast<WORD>(it.id);
    SendMessage(run.owner, WM_MENUSELECT, MAKELONG(item, static_cast<WORD>(flags)),
                reinterpret_cast<LPARAM>(run.levels[level].menu));
  }
  RepaintLevel(run, level);
}

// Cyclic search in direction `dir`, skipping separators and items with empty rectangles; a `from`
// of -1 starts before the first item going down and after the last going up. With 4 items, from 3
// and dir 1: (3 + 1 + 8) % 4 = 0; from -1 and dir -1: (4 - 1 + 8) % 4 = 3. The 2 * n keeps the sum
// positive; -1 comes back when no item qualifies or the menu is empty.
int Step(TMenu& menu, int from, int dir) {
  const int n = static_cast<int>(menu.items.size());
  for (int k = 1; k <= n; ++k) {
    const int i = ((from < 0 ? (dir > 0 ? -1 : n) : from) + dir * k + 2 * n) % n;
    const TMenuItem& it = menu.items[static_cast<std::size_t>(i)];
    if (!(it.type & MF_SEPARATOR) && !it.rect.IsEmpty())
      return i;
  }
  return -1;
}

// Closes every popup above `level` (level -1 closes them all).
void CloseAbove(TRun& run, int level) {
  // Each closed menu loses its window, hot item and dropped mark, since OpenPopup and DestroyMenu
  // refuse a menu whose window is set.
  while (static_cast<int>(run.levels.size()) > level + 1) {
    const TLevel l = run.levels.back();
    run.levels.pop_back();
    if (TMenu* menu = MenuOf(l)) {
      menu->window = nullptr;
      menu->hot = -1;
      menu->dropped = false;
    }
    if (l.window && IsWindow(l.window))
      DestroyWindow(l.window);
  }
  // When the level left on top is the bar, its open item is drawn raised again.
  if (level >= 0 && run.IsBar(static_cast<std::size_t>(level))) {
    if (TMenu* bar = MenuOf(run.levels[static_cast<std::size_t>(level)]); bar && bar->dropped) {
      bar->dropped = false;
      RepaintBar(run.owner);
    }
  }
}

// Opens `menu` as a popup; `place` turns the popup's size into its screen position.
bool OpenPopup(TRun& run, HMENU handle, int index, const std::function<TPoint(TSize)>& place) {
  auto& m = WindowManager();
  // WM_INITMENUPOPUP comes first so the owner can fill the menu; the record and the owner are
  // checked afterwards because the owner may have destroyed them.
  SendMessage(run.owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(handle),
              MAKELPARAM(static_cast<WORD>(index), run.systemMenu ? 1 : 0));
  TMenu* menu = FindMenuRecord(handle);
  if (!menu || menu->window || !m.Find(run.owner))
    return false;
  const TSize size = LayOut(*menu, run.owner);
  const TSize outer{size.cx + 2 * kFrame, size.cy + 2 * kFrame};
  const TPoint at = place(outer);
  HWND window = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, "#32768", "",
                               WS_POPUP | WS_CLIPSIBLINGS, at.X, at.Y, outer.cx, outer.cy, nullptr,
                               nullptr, nullptr, nullptr);
  if (!window)
    return false;
  // Without this state the popup's painting could not find its menu.
  if (TWindow* w = m.Find(window)) {
    auto state = std::make_unique<TMenuWindowState>();
    state->menu = handle;
    state->owner = run.owner;
    w->control = std::move(state);
  }
  // Creating the window sends messages, so the menu may be gone by now.
  if ((menu = FindMenuRecord(handle)) == nullptr) {
    DestroyWindow(window);
    return false;
  }
  menu->window = window;
  menu->hot = -1;
  run.levels.push_back({handle, window});
  ShowWindow(window, SW_SHOWNA);
  // Painted at once rather than waiting for a WM_PAINT pass.
  UpdateWindow(window);  // a menu appears complete at once
  return true;
}

// Keeps a popup of the given size on the screen: tries `at`, else the alternative position
// on the other side of whatever it belongs to.
TPoint OnScreen(TPoint at, TPoint alternative, TSize size) {
  // Each axis that runs off the right or bottom edge switches to the alternative independently,
  // then the point is clamped into the screen: on a screen 0..800, x 700 with width 200 and
  // alternative 500 gives 500.
  const TRect screen = WindowManager().Presenter().ScreenRect();
  if (at.X + size.cx > screen.Right)
    at.X = alternative.X;
  if (at.Y + size.cy > screen.Bottom)
    at.Y = alternative.Y;
  at.X = std::max(screen.Left, std::min(at.X, screen.Right - size.cx));
  at.Y = std::max(screen.Top, std::min(at.Y, screen.Bottom - size.cy));
  return at;
}

// Opens the submenu of item `index` of `level` beside it (below it on the bar). Returns false
// when the item has no submenu or cannot be chosen.
bool OpenSub(TRun& run, std::size_t level, int index, bool selectFirst) {
  TMenu* menu = MenuOf(run.levels[level]);
  if (!menu || index < 0 || index >= static_cast<int>(menu->items.size()))
    return false;
  const TMenuItem item = menu->items[static_cast<std::size_t>(index)];
  if (!item.subMenu || !Selectable(item) || !FindMenuRecord(item.subMenu))
    return false;
  // When this very submenu is already open one level up, only the levels above it close and it
  // stays open.
  if (run.levels.size() > level + 1 && run.levels[level + 1].menu == item.subMenu) {
    CloseAbove(run, static_cast<int>(level) + 1);
  } else {
    CloseAbove(run, static_cast<int>(level));
    const TRect r = ItemScreenRect(run, level, index);
    const bool fromBar = run.IsBar(level);
    TRect parent = ScreenRectOfLevel(run, level);
    const bool opened = OpenPopup(run, item.subMenu, index, [&](TSize size) {
      // From the bar the popup drops below the item, or rises above it; beside a popup it overlaps
      // the parent's frame by kFrame on the right, or sits to the left with bottoms aligned.
      if (fromBar)
        return OnScreen({r.Left, r.Bottom}, {r.Left, r.Top - size.cy}, size);
      return OnScreen({parent.Right - kFrame, r.Top - kFrame},
                      {parent.Left - size.cx + kFrame, r.Bottom + kFrame - size.cy}, size);
    });
    if (!opened)
      return false;
    if (fromBar) {
      if (TMenu* bar = MenuOf(run.levels[level])) {
        bar->dropped = true;
        RepaintBar(run.owner);
      }
    }
  }
  // The keyboard path selects the first selectable item of the new popup; mouse hovering leaves it
  // unselected.
  if (selectFirst && run.levels.size() > level + 1) {
    if (TMenu* sub = MenuOf(run.levels[level + 1]))
      SetHot(run, level + 1, Step(*sub, -1, 1));
  }
  return true;
}

// The deepest open level under a screen point and the item there (-1 on none).
bool Locate(const TRun& run, TPoint p, std::size_t* level, int* index) {
  // Searched deepest first, so a popup lying over its parent wins; the index stays -1 over a frame
  // or a gap.
  for (std::size_t k = run.levels.size(); k-- > 0;) {
    if (!ScreenRectOfLevel(run, k).Contains(p))
      continue;
    *level = k;
    *index = -1;
    TMenu* menu = MenuOf(run.levels[k]);
    if (!menu)
      return true;
    for (std::size_t i = 0; i < menu->items.size(); ++i) {
      if (ItemScreenRect(run, k, static_cast<int>(i)).Contains(p)) {
        *index = static_cast<int>(i);
        break;
      }
    }
    return true;
  }
  return false;
}

enum class TAct { None, Choose, End };

// Enter on item `index` of `level`: open its submenu, or choose it.
TAct Activate(TRun& run, std::size_t level, int index, UINT* chosen) {
  // An item with a submenu is opened, never chosen; a disabled item does nothing.
  TMenu* menu = MenuOf(run.levels[level]);
  if (!menu || index < 0 || index >= static_cast<int>(menu->items.size()))
    return TAct::None;
  const TMenuItem& it = menu->items[static_cast<std::size_t>(index)];
  if (it.subMenu) {
    OpenSub(run, level, index, true);
    return TAct::None;
  }
  if (!Selectable(it))
    return TAct::None;
  *chosen = it.id;
  return TAct::Choose;
}

// Moves along the bar by `dir` and drops the new item's popup when one was open.
void MoveOnBar(TRun& run, int dir) {
  TMenu* bar = MenuOf(run.levels[0]);
  if (!bar)
    return;
  // Whether a popup was open is read before CloseAbove closes it.
  const bool open = run.levels.size() > 1;
  const int next = Step(*bar, bar->hot, dir);
  CloseAbove(run, 0);
  SetHot(run, 0, next);
  if (open)
    OpenSub(run, 0, next, true);
}

TAct OnKey(TRun& run, WPARAM key, UINT* chosen) {
  // Keys act on the deepest open level.
  const std::size_t d = run.levels.size() - 1;  // the deepest level has the keyboard
  TMenu* menu = MenuOf(run.levels[d]);
  if (!menu)
    return TAct::End;
  const bool barOnly = run.IsBar(d);
  const bool parentIsBar = d >= 1 && run.IsBar(d - 1);
  switch (key) {
    // Escape on the root ends the loop; deeper it closes only the innermost popup.
    case VK_ESCAPE:
      if (d == 0)
        return TAct::End;
      CloseAbove(run, static_cast<int>(d) - 1);  // back to the parent, which keeps its item
      return TAct::None;
    case VK_MENU:
    case VK_F10:
      return TAct::End;
    // Left in a submenu of a popup closes that submenu; in a popup dropped from the bar, or on the
    // bar itself, it moves to the previous bar item.
    case VK_LEFT:
      if (d >= 1 && !parentIsBar)
        CloseAbove(run, static_cast<int>(d) - 1);
      else if (run.IsBar(0))
        MoveOnBar(run, -1);
      return TAct::None;
    // Right opens the hot item's submenu; failing that it moves along the bar when the root is a
    // bar, and otherwise does nothing.
    case VK_RIGHT: {
      const int hot = menu->hot;
      if (!barOnly && hot >= 0 && menu->items[static_cast<std::size_t>(hot)].subMenu &&
          OpenSub(run, d, hot, true))
        return TAct::None;
      if (run.IsBar(0))
        MoveOnBar(run, 1);
      return TAct::None;
    }
    case VK_UP:
    case VK_DOWN:
      // On the bar, Up and Down drop the hot item's popup instead of moving.
      if (barOnly) {
        OpenSub(run, d, menu->hot, true);
      } else {
        SetHot(run, d, Step(*menu, menu->hot, key == VK_DOWN ? 1 : -1));
      }
      return TAct::None;
    case VK_RETURN:
      return Activate(run, d, menu->hot, chosen);
    default:
      return TAct::None;
  }
}

// A typed character: the item whose mnemonic it is; several share it: the next one is
// selected; none: the owner is asked with WM_MENUCHAR.
TAct OnChar(TRun& run, char c, UINT* chosen) {
  const std::size_t d = run.levels.size() - 1;
  TMenu* menu = MenuOf(run.levels[d]);
  if (!menu)
    return TAct::End;
  // Mnemonics compare in lower case; separators and owner-drawn items take no part.
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::vector<int> matches;
  for (std::size_t i = 0; i < menu->items.size(); ++i) {
    const TMenuItem& it = menu->items[i];
    if (!(it.type & (MF_SEPARATOR | MF_OWNERDRAW)) && wm::MnemonicOf(it.text) == lower)
      matches.push_back(static_cast<int>(i));
  }
  if (matches.size() == 1) {
    SetHot(run, d, matches[0]);
    return Activate(run, d, matches[0], chosen);
  }
  // With several matches the selection moves to the next one after the hot item, wrapping round:
  // matches {1, 4, 6} with hot 4 give 6, with hot 6 give 1.
  if (matches.size() > 1) {
    auto next = std::upper_bound(matches.begin(), matches.end(), menu->hot);
    SetHot(run, d, next == matches.end() ? matches[0] : *next);
    return TAct::None;
  }
  // The owner gets the character in the low word and MF_POPUP and MF_SYSMENU as they apply in the
  // high word; the menu is looked up again afterwards in case the answer destroyed it.
  const UINT kind = (run.IsBar(d) ? 0 : MF_POPUP) | (run.systemMenu ? MF_SYSMENU : 0);
  const LRESULT answer =
      SendMessage(run.owner, WM_MENUCHAR, MAKELONG(static_cast<BYTE>(c), static_cast<WORD>(kind)),
                  reinterpret_cast<LPARAM>(run.levels[d].menu));
  if ((menu = MenuOf(run.levels[d])) == nullptr)
    return TAct::End;
  const int index = LOWORD(static_cast<std::uintptr_t>(answer));
  // LOWORD is never negative, so only the upper bound needs checking.
  const bool valid = index < static_cast<int>(menu->items.size());
  switch (HIWORD(static_cast<std::uintptr_t>(answer))) {
    case MNC_CLOSE:
      return TAct::End;
    case MNC_EXECUTE:
      if (valid) {
        SetHot(run, d, index);
        return Activate(run, d, index, chosen);
      }
      return TAct::None;
    case MNC_SELECT:
      if (valid)
        SetHot(run, d, index);
      return TAct::None;
    default:
      return TAct::None;
  }
}

// Hit testing uses the window manager's cursor position, not the point in the message.
TAct OnMouse(TRun& run, UINT message, UINT* chosen) {
  auto& m = WindowManager();
  std::size_t level = 0;
  int at = -1;
  const bool inside = Locate(run, m.cursor, &level, &at);
  if (message == WM_MOUSEMOVE) {
    if (!inside || at < 0)
      return TAct::None;
    TMenu* menu = MenuOf(run.levels[level]);
    if (!menu || (menu->items[static_cast<std::size_t>(at)].type & MF_SEPARATOR))
      return TAct::None;
    if (run.IsBar(level)) {
      // The bar follows the mouse only while one of its popups is open.
      if (run.levels.size() > 1 && menu->hot != at) {
        CloseAbove(run, 0);
        SetHot(run, 0, at);
        OpenSub(run, 0, at, false);
      }
      return TAct::None;
    }
    // Hovering a popup item selects it and opens its submenu, or closes deeper popups when it has
    // none.
    SetHot(run, level, at);
    if (!OpenSub(run, level, at, false))
      CloseAbove(run, static_cast<int>(level));
    return TAct::None;
  }
  if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) {
    if (!inside)
      return TAct::End;  // a press anywhere else dismisses the menu
    // A press on a bar item drops its popup; a second press on the item whose popup is open ends
    // the loop.
    if (run.IsBar(level) && at >= 0) {
      TMenu* bar = MenuOf(run.levels[level]);
      if (bar && bar->hot == at && run.levels.size() > 1)
        return TAct::End;  // a second press on the open item closes it
      CloseAbove(run, 0);
      SetHot(run, 0, at);
      OpenSub(run, 0, at, false);
    }
    return TAct::None;
  }
  // Items are chosen on release, never on press; a right-button release counts only with
  // TPM_RIGHTBUTTON, and releases over the bar choose nothing.
  if (message == WM_LBUTTONUP || (message == WM_RBUTTONUP && (run.flags & TPM_RIGHTBUTTON))) {
    if (inside && at >= 0 && !run.IsBar(level)) {
      TMenu* menu = MenuOf(run.levels[level]);
      const TMenuItem& it = menu->items[static_cast<std::size_t>(at)];
      if (Selectable(it) && !it.subMenu) {
        *chosen = it.id;
        return TAct::Choose;
      }
    }
  }
  return TAct::None;
}

// Runs the loop over the open levels; returns the chosen command id, 0 when dismissed.
UINT Loop(TRun& run, HWND captureWindow) {
  auto& m = WindowManager();
  // Capture sends all mouse input to captureWindow while the menu is open.
  SetCapture(captureWindow);
  ++m.modalDepth;
  gEndMenu = false;
  UINT chosen = 0;
  bool quit = false;
  int quitCode = 0;
  MSG msg;
  // The loop ends when the owner, the root menu or the root popup window disappears.
  auto alive = [&] {
    return !run.levels.empty() && m.Find(run.owner) && MenuOf(run.levels[0]) &&
           (run.IsBar(0) || m.Find(run.levels[0].window));
  };
  while (alive() && !gEndMenu) {
    // WM_ENTERIDLE is sent only when the queue is empty, before GetMessage waits.
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      const HWND deepest = run.levels.back().window;
      SendMessage(run.owner, WM_ENTERIDLE, MSGF_MENU, reinterpret_cast<LPARAM>(deepest));
      if (!alive() || gEndMenu)
        break;
    }
    // WM_QUIT ends the menu; its code is posted again after cleanup so the caller's own loop still
    // sees it.
    if (!GetMessage(&msg, nullptr, 0, 0)) {
      quit = true;
      quitCode = static_cast<int>(msg.wParam);
      break;
    }
    if (!alive())
      break;
    // Capture taken away by some handler is taken back while the capture window exists.
    if (m.capture != captureWindow && m.Find(captureWindow))
      SetCapture(captureWindow);
    const bool mouse = msg.message >= WM_MOUSEMOVE && msg.message <= WM_MBUTTONUP;
    const bool ncMouse = msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCRBUTTONUP + 3;
    TAct act = TAct::None;
    if (mouse || ncMouse) {
      // Non-client mouse messages are shifted onto their client counterparts, since hit testing
      // uses only screen positions.
      UINT message = ncMouse ? msg.message + (WM_MOUSEMOVE - WM_NCMOUSEMOVE) : msg.message;
      // A quick second press is a press like any other to the menu.
      if (message == WM_LBUTTONDBLCLK)
        message = WM_LBUTTONDOWN;
      else if (message == WM_RBUTTONDBLCLK)
        message = WM_RBUTTONDOWN;
      act = OnMouse(run, message, &chosen);
    } else if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
      act = OnKey(run, msg.wParam, &chosen);
      TranslateMessage(&msg);  // the characters of the key come as WM_CHAR / WM_SYSCHAR
    } else if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
      // Space and control characters are not taken as mnemonics.
      if (msg.wParam > ' ')
        act = OnChar(run, static_cast<char>(msg.wParam), &chosen);
    } else if (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP) {
    } else {
      // Anything else is dispatched as usual, so timers and painting go on while the menu is open.
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    if (act != TAct::None)
      break;
  }
  --m.modalDepth;
  // Cleanup order: close every popup, reset the root, destroy the root window, release capture,
  // then tell the owner.
  CloseAbove(run, 0);
  if (!run.levels.empty()) {
    if (TMenu* root = MenuOf(run.levels[0])) {
      root->hot = -1;
      root->dropped = false;
      root->window = nullptr;
    }
    if (run.IsBar(0))
      RepaintBar(run.owner);
    else if (m.Find(run.levels[0].window))
      DestroyWindow(run.levels[0].window);
  }
  if (m.capture == captureWindow)
    ReleaseCapture();
  if (m.Find(run.owner)) {
    // A high word of 0xFFFF with a null menu tells the owner the menu closed.
    SendMessage(run.owner, WM_MENUSELECT, MAKELONG(0, 0xFFFF), 0);
    if (m.Find(run.owner))
      SendMessage(run.owner, WM_EXITMENULOOP, run.IsBar(0) ? 0 : 1, 0);
  }
  if (quit)
    PostQuitMessage(quitCode);
  return chosen;
}

// Runs a popup menu at a screen point: returns the chosen command id, 0 when dismissed.
UINT RunMenu(HMENU handle, UINT flags, int x, int y, HWND owner, bool systemMenu) {
  auto& m = WindowManager();
  TMenu* menu = FindMenuRecord(handle);
  // Refused for a menu that is already shown and when more than 64 modal loops are nested.
  if (!menu || !m.Find(owner) || menu->window || m.modalDepth > 64)
    return 0;
  SendMessage(owner, WM_ENTERMENULOOP, 1, 0);
  SendMessage(owner, WM_INITMENU, reinterpret_cast<WPARAM>(handle), 0);
  TRun run;
  run.owner = owner;
  run.flags = flags;
  run.systemMenu = systemMenu;
  // Alignment moves the point by the popup's size: TPM_RIGHTALIGN at x 500 with a 120-wide popup
  // puts its left edge at 380.
  const bool opened = m.Find(owner) && OpenPopup(run, handle, 0, [&](TSize size) {
                        int px = x, py = y;
                        if (flags & TPM_RIGHTALIGN)
                          px -= size.cx;
                        else if (flags & TPM_CENTERALIGN)
                          px -= size.cx / 2;
                        if (flags & TPM_BOTTOMALIGN)
                          py -= size.cy;
                        else if (flags & TPM_VCENTERALIGN)
                          py -= size.cy / 2;
                        // Flip to the other side of the point when there is no room.
                        return OnScreen({px, py}, {px - size.cx, py - size.cy}, size);
                      });
  if (!opened) {
    if (m.Find(owner))
      SendMessage(owner, WM_EXITMENULOOP, 1, 0);
    return 0;
  }
  return Loop(run, run.levels[0].window);
}

// Tracks the owner's menu bar from item `start`; `drop` opens its popup at once. A chosen
// command reaches the owner as a posted WM_COMMAND.
void RunBar(HWND owner, int start, bool drop) {
  auto& m = WindowManager();
  TWindow* w = m.Find(owner);
  if (!w || m.modalDepth > 64)
    return;
  const HMENU handle = w->menu;
  TMenu* bar = BarOf(owner, nullptr);
  if (!bar || start < 0 || start >= static_cast<int>(bar->items.size()))
    return;
  SendMessage(owner, WM_ENTERMENULOOP, 0, 0);
  SendMessage(owner, WM_INITMENU, reinterpret_cast<WPARAM>(handle), 0);
  // The owner may destroy itself or its bar while answering the messages above.
  if (!m.Find(owner) || !BarOf(owner, nullptr))
    return;
  TRun run;
  run.owner = owner;
  run.levels.push_back({handle, nullptr});
  // The start item is selected before any popup opens.
  SetHot(run, 0, start);
  if (drop)
    OpenSub(run, 0, start, drop && GetKeyState(VK_LBUTTON) >= 0);
  const UINT chosen = Loop(run, owner);
  // The command is posted, so it reaches the owner after the loop has fully ended.
  if (chosen && m.Find(owner))
    PostMessage(owner, WM_COMMAND, chosen, 0);
}

}  // namespace

LRESULT MenuWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TWindow* w = WindowManager().Find(hwnd);
  if (!w)
    return 0;
  switch (msg) {
    case WM_NCCALCSIZE: {
      // With wParam set the rectangle comes inside NCCALCSIZE_PARAMS; the client shrinks by kFrame
      // on each side but never to negative size.
      TRect* r = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                        : reinterpret_cast<TRect*>(lParam);
      if (r)
        *r = {r->Left + kFrame, r->Top + kFrame, std::max(r->Left + kFrame, r->Right - kFrame),
              std::max(r->Top + kFrame, r->Bottom - kFrame)};
      return 0;
    }
    case WM_NCPAINT: {
      HDC dc = GetWindowDC(hwnd);
      if (!dc)
        return 0;
      TRect r{0, 0, w->rect.Width(), w->rect.Height()};
      // The raised edge, then a one-pixel frame in the menu colour inside it.
      DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
      FrameRect(dc, &r, GetSysColorBrush(COLOR_MENU));
      ReleaseDC(hwnd, dc);
      return 0;
    }
    case WM_MOUSEACTIVATE:
      // Clicks on a popup must not take activation from the owner.
      return MA_NOACTIVATE;
    case WM_ERASEBKGND:
      // Nothing to erase: PaintMenu fills the whole client area itself.
      return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
      wm::PaintControl(hwnd, wParam, PaintMenu);
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const TRect*) {
  // The desktop cannot own a popup menu.
  if (!FindMenuRecord(menu) || !IsWindow(owner) || owner == GetDesktopWindow())
    return 0;
  const UINT chosen = RunMenu(menu, flags, x, y, owner, false);
  // With TPM_RETURNCMD the id itself is returned and no WM_COMMAND is posted.
  if (flags & TPM_RETURNCMD)
    return static_cast<BOOL>(chosen);
  if (chosen && !(flags & TPM_NONOTIFY))
    PostMessage(owner, WM_COMMAND, chosen, 0);
  return chosen ? 1 : 0;
}

BOOL EndMenu() {
  // Loop tests the flag on each pass; Wake lets a loop waiting for messages get to that test.
  gEndMenu = true;
  WindowManager().Wake();
  return 1;
}

BOOL GetMenuItemRect(HWND hwnd, HMENU menu, UINT item, TRect* rect) {
  TMenu* m = FindMenuRecord(menu);
  if (!m || !rect)
    return 0;
  // A menu without a window is taken as hwnd's menu bar and laid out now, so its rectangles are
  // current.
  if (!m->window) {
    // An item of hwnd's menu bar, open or not.
    TWindow* w = WindowManager().Find(hwnd);
    TRect bar;
    if (!w || w->menu != menu || !BarOf(hwnd, &bar) || (m = FindMenuRecord(menu)) == nullptr ||
        item >= m->items.size())
      return 0;
    TRect wr;
    GetWindowRect(hwnd, &wr);
    *rect = m->items[item].rect.Offset(wr.Left, wr.Top);
    return 1;
  }
  if (item >= m->items.size())
    return 0;
  TPoint origin{};
  // Item rectangles of an open popup are in its client coordinates.
  if (!ClientToScreen(m->window, &origin))
    return 0;
  *rect = m->items[item].rect.Offset(origin.X, origin.Y);
  return 1;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
  TWindow* w = WindowManager().Find(hwnd);
  // Child windows and unknown handles are refused; a null menu removes the bar.
  if (!w || (w->style & WS_CHILD) || (menu && !FindMenuRecord(menu)))
    return 0;
  w->menu = menu;
  // SWP_FRAMECHANGED makes the frame be computed again, so the bar's height is added or removed.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return 1;
}

HMENU GetMenu(HWND hwnd) {
  TWindow* w = WindowManager().Find(hwnd);
  if (!w || (w->style & WS_CHILD))
    return nullptr;
  // A handle that has since been destroyed reads as no menu.
  return FindMenuRecord(w->menu) ? w->menu : nullptr;
}

BOOL DrawMenuBar(HWND hwnd) {
  if (!GetMenu(hwnd))
    return 0;
  RepaintBar(hwnd);
  return 1;
}

namespace wm {

int MenuBarHeight(HWND hwnd) {
  TWindow* w = WindowManager().Find(hwnd);
  // 0 means no bar: child windows, windows without a menu and windows whose menu was destroyed.
  if (!w || (w->style & WS_CHILD) || !w->menu || !FindMenuRecord(w->menu))
    return 0;
  return GetSystemMetrics(SM_CYMENU);
}

void PaintMenuBar(HWND hwnd, HDC dc, const TRect& barRect) {
  TWindow* w = WindowManager().Find(hwnd);
  TMenu* menu = w ? FindMenuRecord(w->menu) : nullptr;
  if (!menu)
    return;
  const HMENU handle = w->menu;
  TRect fill = barRect;
  FillRect(dc, &fill, GetSysColorBrush(COLOR_MENU));
  // Laying out sends WM_MEASUREITEM for owner-drawn items, so the record is looked up again and a
  // copy of the items is drawn.
  LayOutBar(hwnd, *menu, barRect);
  if ((menu = FindMenuRecord(handle)) == nullptr)
    return;
  const int hotIndex = menu->hot;
  const bool dropped = menu->dropped;
  const std::vector<TMenuItem> items = menu->items;
  const int saved = SaveDC(dc);
  // Clipped so that items cut at the right end and owner drawing stay inside the bar.
  IntersectClipRect(dc, barRect.Left, barRect.Top, barRect.Right, barRect.Bottom);
  SelectObject(dc, GetMessageFont());
  SetBkMode(dc, TRANSPARENT);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const TMenuItem& it = items[i];
    if (it.rect.IsEmpty() || (it.type & MF_SEPARATOR))
      continue;
    const bool hot = static_cast<int>(i) == hotIndex;
    if (it.type & MF_OWNERDRAW) {
      DrawItemByOwner(hwnd, handle, it, dc, hot);
      if (!IsWindow(hwnd))
        break;
      continue;
    }
    if (hot) {
      // The open item looks pressed, the selected one raised.
      TRect edge = it.rect;
      DrawEdge(dc, &edge, dropped ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    }
    const bool grayed = it.state & (MF_GRAYED | MF_DISABLED);
    SetTextColor(dc, GetSysColor(grayed ? COLOR_GRAYTEXT : COLOR_MENUTEXT));
    TRect text = it.rect;
    // The text of the dropped item moves one pixel down and right with the sunken edge.
    if (hot && dropped)
      text = text.Offset(1, 1);
    DrawText(dc, it.text.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  RestoreDC(dc, saved);
}

void TrackMenuBarAt(HWND hwnd, TPoint screen) {
  TRect bar;
  TMenu* menu = BarOf(hwnd, &bar);
  TRect wr;
  if (!menu || !GetWindowRect(hwnd, &wr))
    return;
  // Bar rectangles are in window coordinates, so the screen point is converted first.
  const TPoint p{screen.X - wr.Left, screen.Y - wr.Top};
  for (std::size_t i = 0; i < menu->items.size(); ++i) {
    if (menu->items[i].rect.Contains(p) && !(menu->items[i].type & MF_SEPARATOR)) {
      RunBar(hwnd, static_cast<int>(i), true);
      return;
    }
  }
}

void TrackMenuBarByKey(HWND hwnd, char key) {
  TMenu* menu = BarOf(hwnd, nullptr);
  if (!menu)
    return;
  // A key of 0 selects the first usable item without dropping its popup.
  if (key == 0) {
    // F10: the first item is selected; arrows, Enter or a mnemonic go on from there.
    const int first = Step(*menu, -1, 1);
    if (first >= 0)
      RunBar(hwnd, first, false);
    return;
  }
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(key)));
  for (std::size_t i = 0; i < menu->items.size(); ++i) {
    const TMenuItem& it = menu->items[i];
    if (!(it.type & (MF_SEPARATOR | MF_OWNERDRAW)) && wm::MnemonicOf(it.text) == lower) {
      RunBar(hwnd, static_cast<int>(i), true);
      return;
    }
  }
  // Owner-drawn items keep their text to themselves: the owner names the item.
  const HMENU handle = GetMenu(hwnd);
  const LRESULT answer =
      SendMessage(hwnd, WM_MENUCHAR, MAKELONG(static_cast<BYTE>(key), 0),
                  reinterpret_cast<LPARAM>(handle));
  const WORD action = HIWORD(static_cast<std::uintptr_t>(answer));
  const int index = LOWORD(static_cast<std::uintptr_t>(answer));
  // The bar is fetched again because WM_MENUCHAR may have changed it.
  if ((action == MNC_EXECUTE || action == MNC_SELECT) && (menu = BarOf(hwnd, nullptr)) &&
      index < static_cast<int>(menu->items.size()))
    RunBar(hwnd, index, true);
}

void ShowSystemMenu(HWND hwnd, TPoint screen) {
  TWindow* w = WindowManager().Find(hwnd);
  if (!w)
    return;
  HMENU menu = GetSystemMenu(hwnd, FALSE);
  const DWORD style = w->style;
  // Items follow the window's style: a maximized window gets Move, Size and Maximize greyed and
  // Restore enabled.
  const bool minimized = style & WS_MINIMIZE, maximized = style & WS_MAXIMIZE;
  auto enable = [menu](WPARAM id, bool on) {
    EnableMenuItem(menu, static_cast<UINT>(id), on ? MF_ENABLED : MF_GRAYED);
  };
  enable(SC_RESTORE, minimized || maximized);
  enable(SC_MOVE, !maximized);
  enable(SC_SIZE, (style & WS_THICKFRAME) && !minimized && !maximized);
  enable(SC_MINIMIZE, (style & WS_MINIMIZEBOX) && !minimized);
  enable(SC_MAXIMIZE, (style & WS_MAXIMIZEBOX) && !maximized);
  // Close is greyed for CS_NOCLOSE but never enabled again here, so a state set on the copy
  // earlier stays.
  if (w->cls->style & CS_NOCLOSE)
    enable(SC_CLOSE, false);
  const UINT chosen = RunMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN, screen.X, screen.Y, hwnd, true);
  // The chosen command goes to the window as WM_SYSCOMMAND with the click point in lParam.
  if (chosen && IsWindow(hwnd))
    SendMessage(hwnd, WM_SYSCOMMAND, chosen, MAKELPARAM(screen.X, screen.Y));
}

}  // namespace wm
