// The skinned caption buttons and the window menu, driven by real input on the headless screen:
// hit codes of every button per border style and state, the hot and pressed images, clicks that
// act only when released on the button, caption and icon double clicks, and the window menu's
// items and commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "skin/paint/PieceCopy.h"
#include "skin/paint/SectionPaint.h"
#include "skin/window/TskSystemMenu.h"
#include "tests/skin/paint/PaintTestSupport.h"
#include "tests/skin/window/ProviderFixture.h"

namespace {

using painttest::PixelOf;

class CaptionButtonsTest : public TskSkinProviderTest {
 protected:
  THeadlessScreen& Screen() { return *HeadlessScreen(); }
  void Pump() { THeadlessScreen::ProcessPending(); }

  LRESULT HitAt(TPoint screen) {
    return SendMessage(Hwnd(), WM_NCHITTEST, 0, MAKELPARAM(screen.X, screen.Y));
  }

  // The button's rectangle of the cache as it must look: the clean caption from ButtonsBackup
  // with the mask's state image drawn over it in the given mode.
  TBitmap ExpectedButton(const TFrameButtonData& button, int state, int mode) {
    TBitmap expected(*fProvider->SkinData().CacheBmp());
    TBitmap& backup = fProvider->ButtonsBackup();
    const int left = expected.Width() - backup.Width() - 1;
    const TRect& b = button.Bounds;
    CopyPixels(expected, b.Left, b.Top, backup, b.Left - left, b.Top, b.Width(), b.Height());
    const TskMaskData& mask = fManager->Tables().Masks()[static_cast<std::size_t>(button.MaskIndex)];
    PaintGlyphState(&expected, {b.Left, b.Top}, state, mask, mode);
    return expected;
  }

  // Compares the button's rectangle of the cache and of the screen with the expectation.
  void ExpectButtonLooks(const TFrameButtonData& button, int state, int mode, const char* what) {
    const TBitmap expected = ExpectedButton(button, state, mode);
    const TBitmap& cache = *fProvider->SkinData().CacheBmp();
    const TRect r = WindowRect();
    const TRect& b = button.Bounds;
    for (int y = b.Top; y < b.Bottom; ++y) {
      for (int x = b.Left; x < b.Right; ++x) {
        ASSERT_EQ(PixelOf(cache, x, y), PixelOf(expected, x, y)) << what << " at " << x << "," << y;
        ASSERT_EQ(HeadlessScreen()->PixelAt(r.Left + x, r.Top + y), PixelOf(expected, x, y))
            << what << " on the screen at " << x << "," << y;
      }
    }
  }

  static std::vector<HWND> VisibleMenus() {
    std::vector<HWND> out;
    for (HWND h : WindowManager().TopLevels())
      if (GetClassNameOf(h) == "#32768" && IsWindowVisible(h))
        out.push_back(h);
    return out;
  }
};

// Every laid-out button answers its own hit code at its centre; the caption between answers
// HTCAPTION, the icon HTSYSMENU, and a style without a caption has no buttons.
TEST_F(CaptionButtonsTest, HitCodesOfEveryButtonPerBorderStyleAndState) {
  struct Case {
    const char* name;
    TBorderStyle style;
    TBorderIcons icons;
    bool maximized;
    std::vector<int> buttons;  // right to left
    bool icon;
  };
  const Case cases[] = {
      {"main window", bsSingle, biSystemMenu | biMinimize, false, {kButtonClose, kButtonMin}, true},
      {"sizeable", bsSizeable, biSystemMenu | biMinimize | biMaximize, false,
       {kButtonClose, kButtonMax, kButtonMin}, true},
      {"sizeable, maximized", bsSizeable, biSystemMenu | biMinimize | biMaximize, true,
       {kButtonClose, kButtonMax, kButtonMin}, true},
      {"help beside maximize", bsSingle, biSystemMenu | biMaximize | biMinimize | biHelp, false,
       {kButtonClose, kButtonMax, kButtonMin, kButtonHelp}, true},
      {"dialog with help", bsDialog, biSystemMenu | biHelp, false, {kButtonClose, kButtonHelp},
       false},
      {"tool window", bsToolWindow, biSystemMenu, false, {kButtonClose}, false},
      {"no system menu", bsSingle, 0, false, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewSkinnedForm(c.style, c.icons);
    ShowAndSettle();
    if (c.maximized) {
      SendMessage(Hwnd(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
      Pump();
      ASSERT_TRUE(IsZoomed(Hwnd()));
    }
    // From the frame leftwards, without gaps (the skin's button spacing is 0).
    int right = WindowRect().Width() - fProvider->FrameThickX();
    for (const int id : c.buttons) {
      const TFrameButtonData* button = fProvider->ButtonData(id);
      ASSERT_FALSE(button->Bounds.IsEmpty()) << id;
      EXPECT_EQ(button->Bounds.Right, right) << id;
      EXPECT_EQ(button->Bounds.Width(), 18) << id;
      right = button->Bounds.Left;
      EXPECT_EQ(HitAt(CentreOf(button->Bounds)), id);
    }
    for (const int id : {kButtonClose, kButtonMax, kButtonMin, kButtonHelp}) {
      if (std::find(c.buttons.begin(), c.buttons.end(), id) == c.buttons.end()) {
        EXPECT_TRUE(fProvider->ButtonData(id)->Bounds.IsEmpty()) << id << " is laid out";
      }
    }
    const int captionY = (fProvider->FrameThickY() + fProvider->CaptionBandHeight()) / 2;
    EXPECT_EQ(HitAt(OnScreen(right - 30, captionY)), HTCAPTION);
    EXPECT_EQ(HitAt(OnScreen(fProvider->FrameThickX() + 4, captionY)),
              c.icon ? HTSYSMENU : HTCAPTION);
    delete fForm;
  }
}

// Hovering makes a button hot (state image 1), pressing makes it pressed (image 2), leaving
// makes it normal again; an inactive window draws its buttons in the disabled look.
TEST_F(CaptionButtonsTest, HotAndPressedImages) {
  NewSkinnedForm(bsSingle);
  ShowAndSettle();
  const TFrameButtonData& close = fProvider->BtnCloseData;
  const TFrameButtonData& minimize = fProvider->BtnMinData;
  ASSERT_GE(close.MaskIndex, 0);
  ExpectButtonLooks(close, 0, 1, "normal");

  const TPoint centre = CentreOf(close.Bounds);
  Screen().MouseMove(centre.X, centre.Y);
  Pump();
  EXPECT_EQ(close.BtnState, 1);
  ExpectButtonLooks(close, 1, 1, "hot");
  ExpectButtonLooks(minimize, 0, 1, "the other button");

  Screen().ButtonDown(centre.X, centre.Y);
  Pump();
  EXPECT_EQ(close.BtnState, 2);
  ExpectButtonLooks(close, 2, 1, "pressed");

  // Off the button with the mouse button still down: normal again, and nothing happens on
  // release.
  const TPoint client = CentreOf({0, 60, WindowRect().Width(), 120});
  Screen().MouseMove(client.X, client.Y);
  Pump();
  EXPECT_EQ(close.BtnState, 0);
  ExpectButtonLooks(close, 0, 1, "left while pressed");
  Screen().ButtonUp(client.X, client.Y);
  Pump();
  EXPECT_TRUE(IsWindowVisible(Hwnd()));

  // Out of the window: a hot button does not stay hot.
  Screen().MouseMove(centre.X, centre.Y);
  Pump();
  ASSERT_EQ(close.BtnState, 1);
  Screen().MouseMove(5, 5);
  Pump();
  EXPECT_EQ(close.BtnState, 0);
  ExpectButtonLooks(close, 0, 1, "after leaving the window");

  TCustomForm* other = fApp->CreateForm<TForm>();
  other->SetBounds(600, 500, 100, 80);
  other->Show();
  Pump();
  ASSERT_FALSE(fProvider->FormIsActive());
  ExpectButtonLooks(close, 0, 2, "inactive");
  ExpectButtonLooks(minimize, 0, 2, "inactive");
}

// A button acts when the press and the release are both on it; a press taken off and brought
// back makes it hot, not pressed, so the release does nothing.
TEST_F(CaptionButtonsTest, AButtonActsOnlyWhenReleasedOnIt) {
  NewSkinnedForm(bsSingle);
  ShowAndSettle();
  const TPoint minimize = CentreOf(fProvider->BtnMinData.Bounds);
  const TPoint caption = OnScreen(60, 10);

  Screen().Drag(minimize, caption);
  Pump();
  EXPECT_FALSE(IsIconic(Hwnd())) << "released on the caption";

  Screen().ButtonDown(minimize.X, minimize.Y);
  Screen().MouseMove(caption.X, caption.Y);
  Screen().MouseMove(minimize.X, minimize.Y);
  Pump();
  EXPECT_EQ(fProvider->BtnMinData.BtnState, 1) << "back on the button: hot, not pressed";
  Screen().ButtonUp(minimize.X, minimize.Y);
  Pump();
  EXPECT_FALSE(IsIconic(Hwnd())) << "dragged off and back";

  Screen().Click(minimize.X, minimize.Y);
  Pump();
  EXPECT_TRUE(IsIconic(Hwnd())) << "a click on minimize";
  EXPECT_EQ(fProvider->SkinData().CacheBmp()->Width(), 0) << "the cache is released";

  SendMessage(Hwnd(), WM_SYSCOMMAND, SC_RESTORE, 0);
  Pump();
  ASSERT_FALSE(IsIconic(Hwnd()));
  EXPECT_EQ(fProvider->SkinData().CacheBmp()->Width(), WindowRect().Width());

  // Close closes the form (through SC_CLOSE and the form's OnClose).
  bool closed = false;
  fForm->OnClose = [&](TObject*, TCloseAction&) { closed = true; };
  const TPoint close = CentreOf(fProvider->BtnCloseData.Bounds);
  Screen().Click(close.X, close.Y);
  Pump();
  EXPECT_TRUE(closed);
}

// A double click on the caption toggles the maximized state only where the window can be
// maximized; a double click on the icon closes the window.
TEST_F(CaptionButtonsTest, DoubleClicksOnTheCaptionAndTheIcon) {
  NewSkinnedForm(bsSingle);  // close and minimize only, like the main window
  ShowAndSettle();
  TPoint caption = OnScreen(80, 10);
  const TRect before = WindowRect();
  Screen().DoubleClick(caption.X, caption.Y);
  Pump();
  EXPECT_FALSE(IsZoomed(Hwnd()));
  EXPECT_EQ(WindowRect(), before);
  delete fForm;

  NewSkinnedForm(bsSizeable, biSystemMenu | biMinimize | biMaximize);
  ShowAndSettle();
  caption = OnScreen(80, 10);
  Screen().DoubleClick(caption.X, caption.Y);
  Pump();
  EXPECT_TRUE(IsZoomed(Hwnd()));
  caption = OnScreen(80, 10);
  Screen().DoubleClick(caption.X, caption.Y);
  Pump();
  EXPECT_FALSE(IsZoomed(Hwnd()));

  // The icon's double click, as the window gets it (a real first press opens the window menu,
  // whose loop takes the second one).
  bool closed = false;
  fForm->OnClose = [&](TObject*, TCloseAction&) { closed = true; };
  const TPoint icon = CentreOf(fProvider->IconRect());
  SendMessage(Hwnd(), WM_NCLBUTTONDBLCLK, HTSYSMENU, MAKELPARAM(icon.X, icon.Y));
  Pump();
  EXPECT_TRUE(closed);
}

// The main window's menu: Restore (disabled), Move, Size (disabled), Minimize, a separator and
// Close with Alt+F4; Maximize hidden. Other styles and states by the same rules.
TEST_F(CaptionButtonsTest, TheWindowMenuItemsFollowTheFormsStyleAndState) {
  struct Expected {
    bool visible, enabled;
  };
  struct Case {
    const char* name;
    TBorderStyle style;
    TBorderIcons icons;
    bool maximized;
    Expected restore, move, size, minimize, maximize, close;
  };
  const Case cases[] = {
      {"main window", bsSingle, biSystemMenu | biMinimize, false, {true, false}, {true, true},
       {true, false}, {true, true}, {false, false}, {true, true}},
      {"sizeable", bsSizeable, biSystemMenu | biMinimize | biMaximize, false, {true, false},
       {true, true}, {true, true}, {true, true}, {true, true}, {true, true}},
      {"sizeable, maximized", bsSizeable, biSystemMenu | biMinimize | biMaximize, true,
       {true, true}, {true, false}, {true, true}, {true, true}, {true, false}, {true, true}},
      {"dialog", bsDialog, biSystemMenu, false, {false, false}, {true, true}, {false, true},
       {false, true}, {false, false}, {true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewSkinnedForm(c.style, c.icons);
    ShowAndSettle();
    if (c.maximized) {
      SendMessage(Hwnd(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
      Pump();
    }
    TskSystemMenu* menu = fProvider->SystemMenu();
    ASSERT_NE(menu, nullptr);
    menu->RefreshItems();
    const std::pair<TMenuItem*, Expected> items[] = {
        {menu->ItemRestore, c.restore},   {menu->ItemMove, c.move},
        {menu->ItemSize, c.size},         {menu->ItemMinimize, c.minimize},
        {menu->ItemMaximize, c.maximize}, {menu->ItemClose, c.close},
    };
    for (const auto& [item, expected] : items) {
      EXPECT_EQ(item->Visible(), expected.visible) << item->Caption();
      if (expected.visible) {
        EXPECT_EQ(item->Enabled(), expected.enabled) << item->Caption();
      }
    }
    delete fForm;
  }
  NewSkinnedForm(bsSingle);
  ShowAndSettle();
  TskSystemMenu* menu = fProvider->SystemMenu();
  ASSERT_NE(menu, nullptr);
  std::vector<std::string> captions;
  for (int i = 0; i < menu->Items().Count(); ++i)
    captions.push_back(menu->Items().Items(i)->Caption());
  EXPECT_EQ(captions, (std::vector<std::string>{"Restore", "Move", "Size", "Minimize", "Maximize",
                                                "-", "Close"}));
  EXPECT_EQ(menu->ItemClose->ShortCut(), ShortCut(VK_F4, ssAlt));
  EXPECT_EQ(menu->ItemRestore->Name(), "ItemRestore");
}

// Alt+Space, a click on the icon and a right click on the caption open the window menu (below
// the icon, below the icon, at the cursor); its items run their commands.
TEST_F(CaptionButtonsTest, TheWindowMenuOpensFromTheKeyboardTheIconAndTheCaption) {
  NewSkinnedForm(bsSingle);
  ShowAndSettle();
  const TPoint belowIcon = fProvider->SystemMenuPoint();
  const TRect r = WindowRect();
  EXPECT_EQ(belowIcon.X, r.Left + fProvider->FrameThickX());
  EXPECT_EQ(belowIcon.Y, r.Top + fProvider->FrameThickY() + fProvider->IconSize().cy);

  // Opens the menu with `open`, notes where it shows and chooses `item` (null: Escape).
  const auto openAndChoose = [&](const std::function<void()>& open, TMenuItem* item) {
    TPoint shownAt{-1, -1};
    open();
    Screen().Run([&] {
      const auto menus = VisibleMenus();
      if (menus.empty())
        return;
      TRect m;
      GetWindowRect(menus.front(), &m);
      shownAt = {m.Left, m.Top};
      if (item == nullptr) {
        Screen().KeyPress(VK_ESCAPE);
        return;
      }
      TMenu* menu = fProvider->SystemMenu();
      // Hidden items are not in the shown menu.
      UINT shown = 0;
      for (int i = 0; i < menu->Items().IndexOf(item); ++i)
        shown += menu->Items().Items(i)->Visible() ? 1 : 0;
      TRect rect;
      ASSERT_TRUE(GetMenuItemRect(nullptr, menu->Handle(), shown, &rect));
      Screen().Click(rect.Left + 5, rect.Top + 3);
    });
    Pump();
    return shownAt;
  };
  TskSystemMenu* menu = fProvider->SystemMenu();
  EXPECT_EQ(openAndChoose(
                [&] {
                  Screen().KeyDown(VK_MENU);
                  Screen().KeyPress(VK_SPACE, ' ');
                  Screen().KeyUp(VK_MENU);
                },
                nullptr),
            belowIcon);
  EXPECT_TRUE(VisibleMenus().empty());
  const TPoint icon = CentreOf(fProvider->IconRect());
  EXPECT_EQ(openAndChoose([&] { Screen().Click(icon.X, icon.Y); }, nullptr), belowIcon);
  const TPoint caption = OnScreen(90, 10);
  EXPECT_EQ(openAndChoose([&] { Screen().Click(caption.X, caption.Y, VK_RBUTTON); },
                          menu->ItemMinimize),
            caption);
  EXPECT_TRUE(IsIconic(Hwnd())) << "Minimize from the menu";
  SendMessage(Hwnd(), WM_SYSCOMMAND, SC_RESTORE, 0);
  Pump();
  ASSERT_FALSE(IsIconic(Hwnd()));
  bool closed = false;
  fForm->OnClose = [&](TObject*, TCloseAction&) { closed = true; };
  openAndChoose([&] { Screen().Click(caption.X, caption.Y, VK_RBUTTON); }, menu->ItemClose);
  EXPECT_TRUE(closed) << "Close from the menu";
}

// With MakeSkinMenu the window menu starts with "Available skins" and a separator, rebuilt at
// every opening, listing the manager's skins with the current one checked.
TEST_F(CaptionButtonsTest, TheSkinListIsRebuiltAtEveryOpening) {
  NewSkinnedForm(bsSingle);
  fProvider->SetMakeSkinMenu(true);
  ShowAndSettle();
  for (int opening = 0; opening < 2; ++opening) {
    bool shown = false;
    Screen().Run([&] {
      shown = !VisibleMenus().empty();
      Screen().KeyPress(VK_ESCAPE);
    });
    fProvider->PopupSystemMenu(20, 20);
    EXPECT_TRUE(shown);
    TMenuItem& items = fProvider->SystemMenu()->Items();
    ASSERT_GE(items.Count(), 2);
    EXPECT_EQ(items.Items(0)->Caption(), "Available skins");
    EXPECT_TRUE(items.Items(1)->IsLine());
    EXPECT_FALSE(items.Items(2)->IsLine());
    EXPECT_EQ(items.Count(), 9);
    ASSERT_EQ(items.Items(0)->Count(), 1);
    EXPECT_EQ(items.Items(0)->Items(0)->Caption(), "Greenline (internal)");
    EXPECT_TRUE(items.Items(0)->Items(0)->Checked());
  }
}

}  // namespace
