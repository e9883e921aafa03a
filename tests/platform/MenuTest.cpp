// Cascading popup menus and the menu bar: mouse and keyboard tracking, mnemonics and the menu
// loop's messages to the owner.
#include <gtest/gtest.h>

#include "WmFixture.h"
#include "platform/Menu.h"

namespace {

TPoint Centre(const TRect& r) {
  return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

// Whether the item (by position) of `menu` is open on the screen right now.
bool IsOpen(HMENU menu) {
  TRect r;
  return GetMenuItemRect(nullptr, menu, 0, &r) != 0;
}

class MenuTest : public WmTest {
 protected:
  void SetUp() override {
    WmTest::SetUp();
    form = Top({100, 100, 500, 400}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    SetActiveWindow(form);
    deeper = CreatePopupMenu();
    AppendMenu(deeper, MF_STRING, 21, "&Leaf");
    recent = CreatePopupMenu();
    AppendMenu(recent, MF_STRING, 11, "&First");
    AppendMenu(recent, MF_STRING, 12, "&Second");
    AppendMenu(recent, MF_POPUP, reinterpret_cast<std::uintptr_t>(deeper), "Deeper");
    locked = CreatePopupMenu();
    AppendMenu(locked, MF_STRING, 31, "Hidden");
    menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, 1, "&Open");
    AppendMenu(menu, MF_POPUP, reinterpret_cast<std::uintptr_t>(recent), "&Recent");
    AppendMenu(menu, MF_POPUP | MF_GRAYED, reinterpret_cast<std::uintptr_t>(locked), "Locked");
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING, 3, "&Exit");
    AppendMenu(menu, MF_STRING, 4, "&Export");
  }
  void TearDown() override {
    DestroyMenu(menu);
    WmTest::TearDown();
  }
  UINT Track() { return TrackPopupMenu(menu, TPM_RETURNCMD, 150, 150, 0, form, nullptr); }
  int MenuWindows() const {
    int n = 0;
    for (HWND t : WindowManager().TopLevels())
      n += GetClassNameOf(t) == "#32768";
    return n;
  }
  std::vector<TLogged> Logged(UINT msg) const {
    std::vector<TLogged> out;
    for (const TLogged& l : gLog) {
      if (l.hwnd == form && l.msg == msg)
        out.push_back(l);
    }
    return out;
  }
  HWND form = nullptr;
  HMENU menu = nullptr, recent = nullptr, deeper = nullptr, locked = nullptr;
};

TEST_F(MenuTest, HoveringASubmenuItemCascadesAndAClickDeepInsideChooses) {
  TRect recentItem, second, leaf;
  bool lockedOpened = true, recentBeside = false;
  Screen().Run([&] {
    TRect lockedItem;
    GetMenuItemRect(form, menu, 2, &lockedItem);
    Screen().MouseMove(Centre(lockedItem).X, Centre(lockedItem).Y);
    Screen().Run([&] {
      lockedOpened = IsOpen(locked);  // a grayed item opens nothing
      GetMenuItemRect(form, menu, 1, &recentItem);
      Screen().MouseMove(Centre(recentItem).X, Centre(recentItem).Y);
      Screen().Run([&] {
        GetMenuItemRect(form, recent, 1, &second);
        GetMenuItemRect(form, recent, 2, &leaf);
        recentBeside = second.Left >= recentItem.Right && second.Top >= recentItem.Top;
        Screen().MouseMove(Centre(leaf).X, Centre(leaf).Y);  // "Deeper" opens a third level
        Screen().Run([&] {
          GetMenuItemRect(form, deeper, 0, &leaf);
          // Back on "Second": the third level closes, the second stays.
          Screen().MouseMove(Centre(second).X, Centre(second).Y);
          Screen().Run([&] {
            EXPECT_FALSE(IsOpen(deeper));
            EXPECT_TRUE(IsOpen(recent));
            EXPECT_EQ(MenuWindows(), 2);
            Screen().Click(Centre(second).X, Centre(second).Y);
          });
        });
      });
    });
  });
  gLog.clear();
  EXPECT_EQ(Track(), 12u);
  EXPECT_FALSE(lockedOpened);
  EXPECT_TRUE(recentBeside);
  EXPECT_FALSE(leaf.IsEmpty());
  EXPECT_EQ(MenuWindows(), 0);
  EXPECT_FALSE(IsOpen(recent));
  // Each popup was announced with its position in the parent; the submenu item was reported by
  // position with MF_POPUP; the loop ended with the "menu closed" selection.
  const auto inits = Logged(WM_INITMENUPOPUP);
  ASSERT_EQ(inits.size(), 3u);
  EXPECT_EQ(reinterpret_cast<HMENU>(inits[1].wParam), recent);
  EXPECT_EQ(LOWORD(inits[1].lParam), 1);
  EXPECT_EQ(reinterpret_cast<HMENU>(inits[2].wParam), deeper);
  EXPECT_EQ(LOWORD(inits[2].lParam), 2);
  bool popupSelect = false;
  for (const TLogged& l : Logged(WM_MENUSELECT)) {
    if (reinterpret_cast<HMENU>(l.lParam) == menu && LOWORD(l.wParam) == 1)
      popupSelect = (HIWORD(l.wParam) & MF_POPUP) != 0;
  }
  EXPECT_TRUE(popupSelect);
  const auto selects = Logged(WM_MENUSELECT);
  ASSERT_FALSE(selects.empty());
  EXPECT_EQ(selects.back().wParam, static_cast<WPARAM>(MAKELONG(0, 0xFFFF)));
  EXPECT_EQ(selects.back().lParam, 0);
  EXPECT_EQ(Only(MessagesOf(form), {WM_ENTERMENULOOP, WM_EXITMENULOOP}),
            (std::vector<UINT>{WM_ENTERMENULOOP, WM_EXITMENULOOP}));
}

TEST_F(MenuTest, ABreakStartsAColumnBesideTheOthersAndItsItemsAreChosenThere) {
  HMENU columns = CreatePopupMenu();
  AppendMenu(columns, MF_STRING, 51, "Short");
  AppendMenu(columns, MF_STRING, 52, "A longer item");
  AppendMenu(columns, MF_STRING | MF_MENUBREAK, 53, "Right");
  AppendMenu(columns, MF_STRING | MF_MENUBARBREAK, 54, "Far");
  TRect r[4] = {};
  TRect window{};
  Screen().Run([&] {
    for (UINT i = 0; i < 4; ++i)
      GetMenuItemRect(nullptr, columns, i, &r[i]);
    for (HWND t : WindowManager().TopLevels())
      if (GetClassNameOf(t) == "#32768")
        GetWindowRect(t, &window);
    Screen().Click(Centre(r[2]).X, Centre(r[2]).Y);
  });
  EXPECT_EQ(TrackPopupMenu(columns, TPM_RETURNCMD, 150, 150, 0, form, nullptr), 53u);
  // The first column as wide as its widest item; each break 4 pixels to the right, at the top.
  EXPECT_EQ(r[0].Width(), r[1].Width());
  EXPECT_EQ(r[2].Top, r[0].Top);
  EXPECT_EQ(r[2].Left, r[0].Right + 4);
  EXPECT_EQ(r[3].Top, r[0].Top);
  EXPECT_EQ(r[3].Left, r[2].Right + 4);
  // The window holds the columns side by side and the tallest column.
  EXPECT_EQ(window.Width(), r[3].Right - r[0].Left + 2 * 3);
  EXPECT_EQ(window.Height(), r[1].Bottom - r[0].Top + 2 * 3);
  DestroyMenu(columns);
}

TEST_F(MenuTest, KeyboardWalksTheLevelsAndMnemonicsChoose) {
  struct TCase {
    const char* name;
    std::function<void()> keys;
    UINT chosen;
  };
  auto press = [](std::initializer_list<int> keys) {
    for (int k : keys)
      Screen().KeyPress(k);
  };
  const TCase cases[] = {
      // Down to "Recent", Right opens it on its first item, down to "Deeper", Right opens the
      // third level, Left closes only that one, Up to "Second".
      {"arrows",
       [&] {
         press({VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_DOWN, VK_RIGHT, VK_LEFT, VK_UP, VK_RETURN});
       },
       12},
      // Escape closes the submenu only; the next Escape dismisses.
      {"escape twice",
       [&] {
         press({VK_DOWN, VK_DOWN, VK_RETURN, VK_ESCAPE, VK_ESCAPE});
       },
       0},
      {"escape then choose",
       [&] {
         press({VK_DOWN, VK_DOWN, VK_RETURN, VK_ESCAPE, VK_UP, VK_RETURN});
       },
       1},
      // The separator and the grayed submenu are passed over by the arrows.
      {"up wraps past separator",
       [&] {
         press({VK_UP, VK_UP, VK_RETURN});
       },
       3},
      // A unique mnemonic opens its submenu (on the first item) or chooses its item.
      {"mnemonics", [&] { Screen().TypeText("rs"); }, 12},
      {"mnemonic upper case", [&] { Screen().KeyPress('O', 'O'); }, 1},
      // A shared mnemonic only selects, in turn.
      {"shared mnemonic",
       [&] {
         Screen().TypeText("ee");
         press({VK_RETURN});
       },
       4},
  };
  for (const TCase& c : cases) {
    c.keys();
    EXPECT_EQ(Track(), c.chosen) << c.name;
    EXPECT_EQ(MenuWindows(), 0) << c.name;
    Pump();
  }
}

TEST_F(MenuTest, AnUnknownCharacterAsksTheOwner) {
  struct TCase {
    LRESULT answer;
    UINT chosen;
  };
  const TCase cases[] = {
      {MAKELONG(0, MNC_EXECUTE), 1},  // carry out item 0
      {MAKELONG(5, MNC_SELECT), 4},   // select item 5; Enter chooses it
      {MAKELONG(0, MNC_CLOSE), 0},    // close the menu
      {MAKELONG(0, MNC_IGNORE), 4},   // nothing happens: Up then selects the last item
  };
  for (const TCase& c : cases) {
    WPARAM asked = 0;
    gHandler = [&](HWND, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
      if (m == WM_MENUCHAR) {
        asked = w;
        EXPECT_EQ(reinterpret_cast<HMENU>(l), menu);
        return c.answer;
      }
      return std::nullopt;
    };
    Screen().TypeText("z");
    if (HIWORD(c.answer) == MNC_IGNORE)
      Screen().KeyPress(VK_UP);  // the menu is still open and takes the arrow
    Screen().KeyPress(VK_RETURN);
    EXPECT_EQ(Track(), c.chosen) << HIWORD(c.answer);
    EXPECT_EQ(LOWORD(asked), 'z');
    EXPECT_TRUE(HIWORD(asked) & MF_POPUP);
    Pump();
  }
}

class MenuBarTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    file = CreatePopupMenu();
    AppendMenu(file, MF_STRING, 101, "&New");
    AppendMenu(file, MF_STRING, 102, "&Quit");
    edit = CreatePopupMenu();
    AppendMenu(edit, MF_STRING, 201, "&Copy");
    AppendMenu(edit, MF_POPUP, reinterpret_cast<std::uintptr_t>(recent), "&Recent");
    bar = CreateMenu();
    AppendMenu(bar, MF_POPUP, reinterpret_cast<std::uintptr_t>(file), "&File");
    AppendMenu(bar, MF_POPUP, reinterpret_cast<std::uintptr_t>(edit), "&Edit");
    // `recent` now belongs to both menus: take it out of the popup menu first.
    RemoveMenu(menu, 1, MF_BYPOSITION);
  }
  void TearDown() override {
    SetMenu(form, nullptr);
    DestroyMenu(bar);
    MenuTest::TearDown();
  }
  std::vector<WPARAM> Commands() const {
    std::vector<WPARAM> out;
    for (const TLogged& l : gLog) {
      if (l.hwnd == form && l.msg == WM_COMMAND)
        out.push_back(l.wParam);
    }
    return out;
  }
  HMENU bar = nullptr, file = nullptr, edit = nullptr;
};

TEST_F(MenuBarTest, TheBarTakesItsRowFromTheClientAndIsPainted) {
  TRect before, after, window;
  GetClientRect(form, &before);
  TPoint originBefore{0, 0};
  ClientToScreen(form, &originBefore);
  ASSERT_TRUE(SetMenu(form, bar));
  EXPECT_EQ(GetMenu(form), bar);
  GetClientRect(form, &after);
  TPoint originAfter{0, 0};
  ClientToScreen(form, &originAfter);
  EXPECT_EQ(after.Height(), before.Height() - GetSystemMetrics(SM_CYMENU));
  EXPECT_EQ(originAfter.Y, originBefore.Y + GetSystemMetrics(SM_CYMENU));
  GetWindowRect(form, &window);
  TRect fileItem, editItem;
  ASSERT_TRUE(GetMenuItemRect(form, bar, 0, &fileItem));
  ASSERT_TRUE(GetMenuItemRect(form, bar, 1, &editItem));
  EXPECT_EQ(fileItem.Top, originBefore.Y);
  EXPECT_EQ(fileItem.Bottom, originAfter.Y);
  EXPECT_EQ(editItem.Left, fileItem.Right);
  EXPECT_EQ(SendMessage(form, WM_NCHITTEST, 0, MAKELPARAM(Centre(fileItem).X, Centre(fileItem).Y)),
            HTMENU);
  // The bar is drawn: menu colour with the item's text on it.
  Pump();
  const auto menuColour = static_cast<TColor>(GetSysColor(COLOR_MENU));
  EXPECT_EQ(Pixel(editItem.Right + 20, Centre(editItem).Y), menuColour);
  int text = 0;
  for (int y = fileItem.Top; y < fileItem.Bottom; ++y) {
    for (int x = fileItem.Left; x < fileItem.Right; ++x)
      text += Pixel(x, y) != menuColour;
  }
  EXPECT_GT(text, 20);
  // Child windows have no menu bar; a stale menu is refused.
  HWND child = Child(form, {0, 0, 10, 10});
  EXPECT_FALSE(SetMenu(child, bar));
  HMENU gone = CreateMenu();
  DestroyMenu(gone);
  EXPECT_FALSE(SetMenu(form, gone));
  ASSERT_TRUE(SetMenu(form, nullptr));
  GetClientRect(form, &after);
  EXPECT_EQ(after, before);
}

TEST_F(MenuBarTest, ClickingTheBarDropsItsPopupAndTheMouseMovesAlongTheBar) {
  SetMenu(form, bar);
  Pump();
  TRect fileItem, editItem;
  GetMenuItemRect(form, bar, 0, &fileItem);
  GetMenuItemRect(form, bar, 1, &editItem);
  TRect newItem{};
  bool fileClosedOnEdit = false;
  gLog.clear();
  Screen().Click(Centre(fileItem).X, Centre(fileItem).Y);
  Screen().Run([&] {
    GetMenuItemRect(form, file, 0, &newItem);
    Screen().MouseMove(Centre(editItem).X, Centre(editItem).Y);
    Screen().Run([&] {
      fileClosedOnEdit = !IsOpen(file) && IsOpen(edit);
      TRect copy;
      GetMenuItemRect(form, edit, 0, &copy);
      Screen().Click(Centre(copy).X, Centre(copy).Y);
    });
  });
  Pump();
  EXPECT_EQ(newItem.Top, fileItem.Bottom + 3);  // below the item, inside the popup's edge
  EXPECT_EQ(newItem.Left, fileItem.Left + 3);
  EXPECT_TRUE(fileClosedOnEdit);
  EXPECT_EQ(Commands(), std::vector<WPARAM>{201});
  EXPECT_EQ(MenuWindows(), 0);
  const auto enter = Logged(WM_ENTERMENULOOP);
  ASSERT_EQ(enter.size(), 1u);
  EXPECT_EQ(enter[0].wParam, 0u);  // not a popup menu's loop
  const auto init = Logged(WM_INITMENU);
  ASSERT_EQ(init.size(), 1u);
  EXPECT_EQ(reinterpret_cast<HMENU>(init[0].wParam), bar);
  // A second press on the open item closes it.
  gLog.clear();
  Screen().Click(Centre(fileItem).X, Centre(fileItem).Y);
  Screen().Run([&] { Screen().Click(Centre(fileItem).X, Centre(fileItem).Y); });
  Pump();
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(MenuWindows(), 0);
  EXPECT_TRUE(Received(form, WM_EXITMENULOOP));
}

TEST_F(MenuBarTest, AltMnemonicsAndF10DriveTheBarFromTheKeyboard) {
  SetMenu(form, bar);
  Pump();
  struct TCase {
    const char* name;
    std::function<void()> keys;
    std::vector<WPARAM> commands;
  };
  auto alt = [](int vk, char c) {
    Screen().KeyDown(VK_MENU);
    Screen().KeyPress(vk, c);
    Screen().KeyUp(VK_MENU);
  };
  const TCase cases[] = {
      // Alt+F drops "File" on its first item; Right moves to "Edit" and drops it.
      {"alt+f, right, enter",
       [&] {
         alt('F', 'f');
         Screen().KeyPress(VK_RIGHT);
         Screen().KeyPress(VK_RETURN);
       },
       {201}},
      {"alt+f, q",
       [&] {
         alt('F', 'f');
         Screen().TypeText("q");
       },
       {102}},
      // Right on a submenu item cascades before it moves along the bar.
      {"alt+e, down, right, down, enter",
       [&] {
         alt('E', 'e');
         for (int k : {VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN})
           Screen().KeyPress(k);
       },
       {12}},
      // F10 selects "File" without opening it; Down opens it; Left wraps to "Edit".
      {"f10, down, left, enter",
       [&] {
         Screen().KeyPress(VK_F10);
         Screen().KeyPress(VK_DOWN);
         Screen().KeyPress(VK_LEFT);
         Screen().KeyPress(VK_RETURN);
       },
       {201}},
      {"f10, escape",
       [&] {
         Screen().KeyPress(VK_F10);
         Screen().KeyPress(VK_ESCAPE);
       },
       {}},
      {"alt+unknown", [&] { alt('Z', 'z'); }, {}},
  };
  for (const TCase& c : cases) {
    gLog.clear();
    c.keys();
    Pump();
    EXPECT_EQ(Commands(), c.commands) << c.name;
    EXPECT_EQ(MenuWindows(), 0) << c.name;
    EXPECT_EQ(GetCapture(), nullptr) << c.name;
  }
}

}  // namespace
