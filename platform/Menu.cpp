#include "platform/Menu.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "platform/Controls/Controls.h"
#include "platform/WindowManager.h"

namespace {

constexpr int kGutter = 17;  // room for the check mark at the left, the arrow at the right
constexpr int kFrame = 3;    // the raised edge around a popup menu
constexpr int kSeparatorHeight = 9;
constexpr int kMinItemHeight = 17;

struct TMenuItem {
  UINT type = MF_STRING;  // MF_STRING, MF_SEPARATOR, MF_OWNERDRAW (+ MF_MENUBREAK)
  UINT state = 0;         // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_DEFAULT
  UINT id = 0;
  HMENU subMenu = nullptr;
  std::string text;
  std::uintptr_t data = 0;
  TRect rect;  // client coordinates of the open menu window
};

struct TMenu {
  std::vector<TMenuItem> items;
  HWND window = nullptr;  // the "#32768" window while the menu is open
};

std::map<HMENU, std::unique_ptr<TMenu>>& Menus() {
  static std::map<HMENU, std::unique_ptr<TMenu>> menus;
  return menus;
}

std::map<HWND, HMENU>& SystemMenus() {
  static std::map<HWND, HMENU> menus;
  return menus;
}

std::uintptr_t gNextMenu = 0x10000;

TMenu* FindMenu(HMENU h) {
  auto it = Menus().find(h);
  return it == Menus().end() ? nullptr : it->second.get();
}

// Index of an item by position or by command id (searching sub-menus is not needed here).
int IndexOf(TMenu& m, UINT item, UINT flags) {
  if (flags & MF_BYPOSITION)
    return item < m.items.size() ? static_cast<int>(item) : -1;
  for (std::size_t i = 0; i < m.items.size(); ++i) {
    if (m.items[i].id == item && !(m.items[i].type & MF_SEPARATOR))
      return static_cast<int>(i);
  }
  return -1;
}

TMenuItem MakeItem(UINT flags, std::uintptr_t idOrSub, const char* item) {
  TMenuItem it;
  it.type = flags & (MF_SEPARATOR | MF_OWNERDRAW | MF_MENUBREAK | MF_MENUBARBREAK);
  it.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT);
  if (flags & MF_POPUP) {
    it.subMenu = reinterpret_cast<HMENU>(idOrSub);
  } else {
    it.id = static_cast<UINT>(idOrSub);
  }
  if (flags & MF_OWNERDRAW) {
    it.data = reinterpret_cast<std::uintptr_t>(item);
  } else if (item && !(flags & MF_SEPARATOR)) {
    it.text = item;
  }
  return it;
}

bool Selectable(const TMenuItem& it) {
  return !(it.type & MF_SEPARATOR) && !(it.state & (MF_GRAYED | MF_DISABLED));
}

// --- the open menu -----------------------------------------------------------------------------

struct TMenuWindowState : TControlState {
  HMENU menu = nullptr;
  HWND owner = nullptr;
  int hot = -1;
};

TMenuWindowState* WindowState(HWND hwnd) {
  TWindow* w = WindowManager().Find(hwnd);
  return w ? dynamic_cast<TMenuWindowState*>(w->control.get()) : nullptr;
}

bool gEndMenu = false;

// Measures the items (asking the owner for owner-drawn ones) and lays them out in one column.
TSize LayOut(TMenu& menu, HWND owner) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetMessageFont());
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  const int textHeight = std::max<int>(tm.tmHeight + 4, kMinItemHeight);
  int width = 0;
  std::vector<int> heights;
  for (TMenuItem& it : menu.items) {
    int w = 0, h = textHeight;
    if (it.type & MF_SEPARATOR) {
      h = kSeparatorHeight;
    } else if (it.type & MF_OWNERDRAW) {
      MEASUREITEMSTRUCT mis;
      mis.CtlType = ODT_MENU;
      mis.itemID = it.id;
      mis.itemData = it.data;
      mis.itemHeight = static_cast<UINT>(textHeight);
      SendMessage(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
      w = static_cast<int>(mis.itemWidth);
      h = static_cast<int>(mis.itemHeight);
    } else {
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
    width = std::max(width, w);
    heights.push_back(h);
  }
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  int y = 0;
  for (std::size_t i = 0; i < menu.items.size(); ++i) {
    menu.items[i].rect = {0, y, width, y + heights[i]};
    y += heights[i];
  }
  return {width, y};
}

void PaintMenu(HWND hwnd, HDC dc) {
  TMenuWindowState* s = WindowState(hwnd);
  TMenu* menu = s ? FindMenu(s->menu) : nullptr;
  TWindow* w = WindowManager().Find(hwnd);
  if (!menu || !w)
    return;
  TRect client{0, 0, w->client.Width(), w->client.Height()};
  FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
  const HMENU handle = s->menu;
  const HWND owner = s->owner;
  const std::vector<TMenuItem> items = menu->items;  // the owner may change the menu while drawing
  HGDIOBJ oldFont = SelectObject(dc, GetMessageFont());
  SetBkMode(dc, TRANSPARENT);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const TMenuItem& it = items[i];
    const bool hot = static_cast<int>(i) == s->hot;
    const bool grayed = it.state & (MF_GRAYED | MF_DISABLED);
    if (it.type & MF_OWNERDRAW) {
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
      const int saved = SaveDC(dc);
      SendMessage(owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
      RestoreDC(dc, saved);
      if (!IsWindow(hwnd))
        return;
      continue;
    }
    if (it.type & MF_SEPARATOR) {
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
    if (grayed && !hot) {
      SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
      TRect emboss = text.Offset(1, 1);
      DrawText(dc, label.c_str(), -1, &emboss, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
      SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    }
    DrawText(dc, label.c_str(), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (tab != std::string::npos) {
      DrawText(dc, it.text.c_str() + tab + 1, -1, &text, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    }
    if (it.state & MF_CHECKED) {
      const int cx = it.rect.Left + kGutter / 2, cy = it.rect.Top + it.rect.Height() / 2;
      for (int k = 0; k < 7; ++k) {
        const int y = cy + (k < 3 ? k - 1 : 3 - k);
        TRect tick{cx - 3 + k, y, cx - 2 + k, y + 3};
        FillRect(dc, &tick, GetSysColorBrush(hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
      }
    }
    if (it.subMenu) {
      const int cx = it.rect.Right - kGutter / 2, cy = it.rect.Top + it.rect.Height() / 2;
      for (int k = 0; k < 4; ++k) {
        TRect col{cx - 2 + k, cy - 3 + k, cx - 1 + k, cy + 4 - k};
        FillRect(dc, &col, GetSysColorBrush(hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
      }
    }
  }
  SelectObject(dc, oldFont);
}

int ItemAt(HWND hwnd, TPoint screen) {
  TMenuWindowState* s = WindowState(hwnd);
  TMenu* menu = s ? FindMenu(s->menu) : nullptr;
  if (!menu)
    return -1;
  TPoint p = screen;
  ScreenToClient(hwnd, &p);
  for (std::size_t i = 0; i < menu->items.size(); ++i) {
    if (menu->items[i].rect.Contains(p))
      return static_cast<int>(i);
  }
  return -1;
}

void SetHot(HWND hwnd, int index) {
  TMenuWindowState* s = WindowState(hwnd);
  if (!s || s->hot == index)
    return;
  s->hot = index;
  TMenu* menu = FindMenu(s->menu);
  if (menu && index >= 0) {
    const TMenuItem& it = menu->items[static_cast<std::size_t>(index)];
    SendMessage(s->owner, WM_MENUSELECT,
                MAKELONG(static_cast<WORD>(it.id), static_cast<WORD>(it.state | it.type)),
                reinterpret_cast<LPARAM>(s->menu));
  }
  if (IsWindow(hwnd))
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

int Step(TMenu& menu, int from, int dir) {
  const int n = static_cast<int>(menu.items.size());
  for (int k = 1; k <= n; ++k) {
    const int i = ((from < 0 ? (dir > 0 ? -1 : n) : from) + dir * k + 2 * n) % n;
    if (!(menu.items[static_cast<std::size_t>(i)].type & MF_SEPARATOR))
      return i;
  }
  return -1;
}

// Runs the menu: returns the chosen command id, 0 when dismissed.
UINT RunMenu(HMENU handle, UINT flags, int x, int y, HWND owner, bool systemMenu) {
  auto& m = WindowManager();
  TMenu* menu = FindMenu(handle);
  if (!menu || !m.Find(owner) || menu->window)
    return 0;
  SendMessage(owner, WM_ENTERMENULOOP, 1, 0);
  SendMessage(owner, WM_INITMENU, reinterpret_cast<WPARAM>(handle), 0);
  SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(handle),
              MAKELPARAM(0, systemMenu ? 1 : 0));
  if (!(menu = FindMenu(handle)) || !m.Find(owner))
    return 0;
  const TSize size = LayOut(*menu, owner);
  const int width = size.cx + 2 * kFrame, height = size.cy + 2 * kFrame;
  if (flags & TPM_RIGHTALIGN)
    x -= width;
  else if (flags & TPM_CENTERALIGN)
    x -= width / 2;
  if (flags & TPM_BOTTOMALIGN)
    y -= height;
  else if (flags & TPM_VCENTERALIGN)
    y -= height / 2;
  const TRect screen = m.Presenter().ScreenRect();
  // Menus stay on the screen: flip to the other side of the point when there is no room.
  if (x + width > screen.Right)
    x = std::max(screen.Left, x - width);
  if (y + height > screen.Bottom)
    y = std::max(screen.Top, y - height);
  x = std::max(x, screen.Left);
  y = std::max(y, screen.Top);

  HWND window = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, "#32768", "",
                               WS_POPUP | WS_CLIPSIBLINGS, x, y, width, height, nullptr, nullptr,
                               nullptr, nullptr);
  if (!window)
    return 0;
  if (TWindow* w = m.Find(window)) {
    auto state = std::make_unique<TMenuWindowState>();
    state->menu = handle;
    state->owner = owner;
    w->control = std::move(state);
  }
  if ((menu = FindMenu(handle)) == nullptr) {
    DestroyWindow(window);
    return 0;
  }
  menu->window = window;
  ShowWindow(window, SW_SHOWNA);
  SetCapture(window);
  ++m.modalDepth;
  gEndMenu = false;

  UINT chosen = 0;
  bool quit = false;
  int quitCode = 0;
  MSG msg;
  while (m.Find(window) && !gEndMenu) {
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      SendMessage(owner, WM_ENTERIDLE, MSGF_MENU, reinterpret_cast<LPARAM>(window));
      if (!m.Find(window) || gEndMenu)
        break;
    }
    if (!GetMessage(&msg, nullptr, 0, 0)) {
      quit = true;
      quitCode = static_cast<int>(msg.wParam);
      break;
    }
    if (m.capture != window && m.Find(window))
      SetCapture(window);
    const bool mouse = msg.message >= WM_MOUSEMOVE && msg.message <= WM_MBUTTONUP;
    const bool ncMouse = msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCRBUTTONUP + 3;
    if (mouse || ncMouse) {
      const int at = ItemAt(window, m.cursor);
      TMenu* open = FindMenu(handle);
      if (!open)
        break;
      TRect wr;
      GetWindowRect(window, &wr);
      const bool inside = wr.Contains(m.cursor);
      const UINT client = ncMouse ? msg.message + (WM_MOUSEMOVE - WM_NCMOUSEMOVE) : msg.message;
      if (client == WM_MOUSEMOVE) {
        if (inside)
          SetHot(window, at >= 0 && !(open->items[static_cast<std::size_t>(at)].type & MF_SEPARATOR)
                             ? at
                             : -1);
      } else if (client == WM_LBUTTONDOWN || client == WM_RBUTTONDOWN) {
        if (!inside)
          break;  // a press anywhere else dismisses the menu
      } else if (client == WM_LBUTTONUP || (client == WM_RBUTTONUP && (flags & TPM_RIGHTBUTTON))) {
        if (at >= 0) {
          const TMenuItem& it = open->items[static_cast<std::size_t>(at)];
          if (Selectable(it) && !it.subMenu) {
            chosen = it.id;
            break;
          }
        }
      }
      continue;
    }
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
      TMenu* open = FindMenu(handle);
      TMenuWindowState* s = WindowState(window);
      if (!open || !s)
        break;
      if (msg.wParam == VK_ESCAPE || msg.wParam == VK_LEFT || msg.wParam == VK_MENU)
        break;
      if (msg.wParam == VK_DOWN || msg.wParam == VK_UP) {
        SetHot(window, Step(*open, s->hot, msg.wParam == VK_DOWN ? 1 : -1));
      } else if (msg.wParam == VK_RETURN && s->hot >= 0) {
        const TMenuItem& it = open->items[static_cast<std::size_t>(s->hot)];
        if (Selectable(it) && !it.subMenu) {
          chosen = it.id;
          break;
        }
      }
      continue;
    }
    if (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP || msg.message == WM_CHAR ||
        msg.message == WM_SYSCHAR)
      continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  --m.modalDepth;
  if (TMenu* open = FindMenu(handle))
    open->window = nullptr;
  if (m.capture == window)
    ReleaseCapture();
  if (m.Find(window))
    DestroyWindow(window);
  if (m.Find(owner))
    SendMessage(owner, WM_EXITMENULOOP, 1, 0);
  if (quit)
    PostQuitMessage(quitCode);
  return chosen;
}

}  // namespace

LRESULT MenuWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TWindow* w = WindowManager().Find(hwnd);
  if (!w)
    return 0;
  switch (msg) {
    case WM_NCCALCSIZE: {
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
      DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
      FrameRect(dc, &r, GetSysColorBrush(COLOR_MENU));
      ReleaseDC(hwnd, dc);
      return 0;
    }
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
      wm::PaintControl(hwnd, wParam, PaintMenu);
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

// --- menu handles ------------------------------------------------------------------------------

HMENU CreatePopupMenu() {
  const auto h = reinterpret_cast<HMENU>(gNextMenu++);
  Menus()[h] = std::make_unique<TMenu>();
  return h;
}

HMENU CreateMenu() {
  return CreatePopupMenu();
}

BOOL DestroyMenu(HMENU menu) {
  TMenu* m = FindMenu(menu);
  if (!m || m->window)
    return 0;  // an open menu is destroyed when its loop ends
  std::vector<HMENU> subs;
  for (const TMenuItem& it : m->items) {
    if (it.subMenu)
      subs.push_back(it.subMenu);
  }
  Menus().erase(menu);
  for (HMENU s : subs)
    DestroyMenu(s);
  return 1;
}

BOOL IsMenu(HMENU menu) {
  return FindMenu(menu) ? 1 : 0;
}

BOOL AppendMenu(HMENU menu, UINT flags, std::uintptr_t idOrSubMenu, const char* item) {
  TMenu* m = FindMenu(menu);
  if (!m)
    return 0;
  m->items.push_back(MakeItem(flags, idOrSubMenu, item));
  return 1;
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, std::uintptr_t idOrSubMenu,
                const char* item) {
  TMenu* m = FindMenu(menu);
  if (!m)
    return 0;
  int at = (flags & MF_BYPOSITION)
               ? static_cast<int>(std::min<std::size_t>(position, m->items.size()))
               : IndexOf(*m, position, flags);
  if (at < 0)
    at = static_cast<int>(m->items.size());
  m->items.insert(m->items.begin() + at, MakeItem(flags & ~MF_BYPOSITION, idOrSubMenu, item));
  return 1;
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, std::uintptr_t idOrSubMenu,
                const char* item) {
  TMenu* m = FindMenu(menu);
  if (!m)
    return 0;
  const int i = IndexOf(*m, position, flags);
  if (i < 0)
    return 0;
  m->items[static_cast<std::size_t>(i)] = MakeItem(flags & ~MF_BYPOSITION, idOrSubMenu, item);
  return 1;
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
  TMenu* m = FindMenu(menu);
  if (!m)
    return 0;
  const int i = IndexOf(*m, position, flags);
  if (i < 0)
    return 0;
  m->items.erase(m->items.begin() + i);
  return 1;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  TMenu* m = FindMenu(menu);
  if (!m)
    return 0;
  const int i = IndexOf(*m, position, flags);
  if (i < 0)
    return 0;
  const HMENU sub = m->items[static_cast<std::size_t>(i)].subMenu;
  m->items.erase(m->items.begin() + i);
  if (sub)
    DestroyMenu(sub);
  return 1;
}

namespace {
void ApplyInfo(TMenuItem& it, const MENUITEMINFO& info) {
  if (info.fMask & MIIM_FTYPE)
    it.type = info.fType & (MF_SEPARATOR | MF_OWNERDRAW | MF_MENUBREAK | MF_MENUBARBREAK);
  if (info.fMask & MIIM_STATE)
    it.state = info.fState & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT);
  if (info.fMask & MIIM_ID)
    it.id = info.wID;
  if (info.fMask & MIIM_SUBMENU)
    it.subMenu = info.hSubMenu;
  if (info.fMask & MIIM_DATA)
    it.data = info.dwItemData;
  if (info.fMask & MIIM_STRING)
    it.text = info.dwTypeData ? info.dwTypeData : "";
}
}  // namespace

BOOL InsertMenuItem(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFO* info) {
  TMenu* m = FindMenu(menu);
  if (!m || !info)
    return 0;
  int at = byPosition ? static_cast<int>(std::min<std::size_t>(item, m->items.size()))
                      : IndexOf(*m, item, 0);
  if (at < 0)
    at = static_cast<int>(m->items.size());
  TMenuItem it;
  ApplyInfo(it, *info);
  m->items.insert(m->items.begin() + at, it);
  return 1;
}

BOOL SetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFO* info) {
  TMenu* m = FindMenu(menu);
  if (!m || !info)
    return 0;
  const int i = IndexOf(*m, item, byPosition ? MF_BYPOSITION : 0);
  if (i < 0)
    return 0;
  ApplyInfo(m->items[static_cast<std::size_t>(i)], *info);
  return 1;
}

BOOL GetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFO* info) {
  TMenu* m = FindMenu(menu);
  if (!m || !info)
    return 0;
  const int i = IndexOf(*m, item, byPosition ? MF_BYPOSITION : 0);
  if (i < 0)
    return 0;
  const TMenuItem& it = m->items[static_cast<std::size_t>(i)];
  info->fType = it.type;
  info->fState = it.state;
  info->wID = it.id;
  info->hSubMenu = it.subMenu;
  info->dwItemData = it.data;
  info->text = it.text;
  return 1;
}

int GetMenuItemCount(HMENU menu) {
  TMenu* m = FindMenu(menu);
  return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  TMenu* m = FindMenu(menu);
  if (!m || position < 0 || position >= static_cast<int>(m->items.size()))
    return static_cast<UINT>(-1);
  const TMenuItem& it = m->items[static_cast<std::size_t>(position)];
  return it.subMenu ? static_cast<UINT>(-1) : it.id;
}

HMENU GetSubMenu(HMENU menu, int position) {
  TMenu* m = FindMenu(menu);
  if (!m || position < 0 || position >= static_cast<int>(m->items.size()))
    return nullptr;
  return m->items[static_cast<std::size_t>(position)].subMenu;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  TMenu* m = FindMenu(menu);
  if (!m)
    return static_cast<UINT>(-1);
  const int i = IndexOf(*m, item, flags);
  if (i < 0)
    return static_cast<UINT>(-1);
  const TMenuItem& it = m->items[static_cast<std::size_t>(i)];
  return it.state | it.type | (it.subMenu ? MF_POPUP : 0);
}

int GetMenuString(HMENU menu, UINT item, char* buffer, int maxCount, UINT flags) {
  TMenu* m = FindMenu(menu);
  if (!m)
    return 0;
  const int i = IndexOf(*m, item, flags);
  if (i < 0)
    return 0;
  const std::string& t = m->items[static_cast<std::size_t>(i)].text;
  if (!buffer || maxCount <= 0)
    return static_cast<int>(t.size());
  const int n = std::min(static_cast<int>(t.size()), maxCount - 1);
  std::copy_n(t.data(), n, buffer);
  buffer[n] = 0;
  return n;
}

int EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  TMenu* m = FindMenu(menu);
  if (!m)
    return -1;
  const int i = IndexOf(*m, item, enable & MF_BYPOSITION);
  if (i < 0)
    return -1;
  TMenuItem& it = m->items[static_cast<std::size_t>(i)];
  const int old = static_cast<int>(it.state & (MF_GRAYED | MF_DISABLED));
  it.state = (it.state & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return old;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
  TMenu* m = FindMenu(menu);
  if (!m)
    return static_cast<DWORD>(-1);
  const int i = IndexOf(*m, item, check & MF_BYPOSITION);
  if (i < 0)
    return static_cast<DWORD>(-1);
  TMenuItem& it = m->items[static_cast<std::size_t>(i)];
  const DWORD old = it.state & MF_CHECKED;
  it.state = (it.state & ~MF_CHECKED) | (check & MF_CHECKED);
  return old;
}

BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition) {
  TMenu* m = FindMenu(menu);
  if (!m)
    return 0;
  for (TMenuItem& it : m->items)
    it.state &= ~MF_DEFAULT;
  if (item == static_cast<UINT>(-1))
    return 1;
  const int i = IndexOf(*m, item, byPosition ? MF_BYPOSITION : 0);
  if (i < 0)
    return 0;
  m->items[static_cast<std::size_t>(i)].state |= MF_DEFAULT;
  return 1;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const TRect*) {
  if (!FindMenu(menu) || !IsWindow(owner))
    return 0;
  const UINT chosen = RunMenu(menu, flags, x, y, owner, false);
  if (flags & TPM_RETURNCMD)
    return static_cast<BOOL>(chosen);
  if (chosen && !(flags & TPM_NONOTIFY))
    PostMessage(owner, WM_COMMAND, chosen, 0);
  return chosen ? 1 : 0;
}

BOOL EndMenu() {
  gEndMenu = true;
  WindowManager().Wake();
  return 1;
}

BOOL GetMenuItemRect(HWND, HMENU menu, UINT item, TRect* rect) {
  TMenu* m = FindMenu(menu);
  if (!m || !rect || !m->window || item >= m->items.size())
    return 0;
  TPoint origin{};
  if (!ClientToScreen(m->window, &origin))
    return 0;
  *rect = m->items[item].rect.Offset(origin.X, origin.Y);
  return 1;
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
  if (!IsWindow(hwnd))
    return nullptr;
  auto& table = SystemMenus();
  // Forget the copies of windows that are gone.
  for (auto it = table.begin(); it != table.end();) {
    if (!IsWindow(it->first)) {
      DestroyMenu(it->second);
      it = table.erase(it);
    } else {
      ++it;
    }
  }
  auto found = table.find(hwnd);
  if (revert) {
    if (found != table.end()) {
      DestroyMenu(found->second);
      table.erase(found);
    }
    return nullptr;
  }
  if (found != table.end())
    return found->second;
  HMENU menu = CreatePopupMenu();
  AppendMenu(menu, MF_STRING, SC_RESTORE, "&Restore");
  AppendMenu(menu, MF_STRING, SC_MOVE, "&Move");
  AppendMenu(menu, MF_STRING, SC_SIZE, "&Size");
  AppendMenu(menu, MF_STRING, SC_MINIMIZE, "Mi&nimize");
  AppendMenu(menu, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
  AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenu(menu, MF_STRING | MF_DEFAULT, SC_CLOSE, "&Close\tAlt+F4");
  table[hwnd] = menu;
  return menu;
}

namespace wm {

void ShowSystemMenu(HWND hwnd, TPoint screen) {
  TWindow* w = WindowManager().Find(hwnd);
  if (!w)
    return;
  HMENU menu = GetSystemMenu(hwnd, FALSE);
  const DWORD style = w->style;
  const bool minimized = style & WS_MINIMIZE, maximized = style & WS_MAXIMIZE;
  auto enable = [menu](WPARAM id, bool on) {
    EnableMenuItem(menu, static_cast<UINT>(id), on ? MF_ENABLED : MF_GRAYED);
  };
  enable(SC_RESTORE, minimized || maximized);
  enable(SC_MOVE, !maximized);
  enable(SC_SIZE, (style & WS_THICKFRAME) && !minimized && !maximized);
  enable(SC_MINIMIZE, (style & WS_MINIMIZEBOX) && !minimized);
  enable(SC_MAXIMIZE, (style & WS_MAXIMIZEBOX) && !maximized);
  enable(SC_CLOSE, !(w->cls->style & CS_NOCLOSE));
  const UINT chosen = RunMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN, screen.X, screen.Y, hwnd, true);
  if (chosen && IsWindow(hwnd))
    SendMessage(hwnd, WM_SYSCOMMAND, chosen, MAKELPARAM(screen.X, screen.Y));
}

}  // namespace wm
