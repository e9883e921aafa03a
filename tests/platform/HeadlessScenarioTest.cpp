// One scripted session on the headless screen: windows, a click, typing into an edit, the
// system menu, a message box, a popup menu and a caption drag, each checked on the screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include "WmFixture.h"
#include "platform/Controls/Controls.h"
#include "platform/Menu.h"
#include "platform/PngCodec.h"

namespace {

bool SameDib(const TDib& a, const TDib& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height())
    return false;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      for (int k = 0; k < 3; ++k) {
        if (a.Row(y)[x * a.BytesPerPixel() + k] != b.Row(y)[x * b.BytesPerPixel() + k])
          return false;
      }
    }
  }
  return true;
}

// Counts pixels of a colour inside a screen rectangle.
int CountColour(const TRect& r, TColor c) {
  int n = 0;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x)
      n += HeadlessScreen()->PixelAt(x, y) == c;
  return n;
}

class HeadlessScenarioTest : public WmTest {};

TEST_F(HeadlessScenarioTest, ScriptedSessionShowsExactlyWhatHappened) {
  const TColor desktop = static_cast<TColor>(GetSysColor(COLOR_BACKGROUND));
  const TColor face = static_cast<TColor>(GetSysColor(COLOR_BTNFACE));
  const TColor window = static_cast<TColor>(GetSysColor(COLOR_WINDOW));
  const TColor highlight = static_cast<TColor>(GetSysColor(COLOR_HIGHLIGHT));

  // A main window with a client of 702 x 454 and an edit.
  HWND form =
      Top({100, 80, 100 + 708, 80 + 479},
          WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE, 0, "Receiver");
  HWND edit = CreateWindowEx(WS_EX_CLIENTEDGE, "edit", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL,
                             20, 20, 200, 21, form, reinterpret_cast<HMENU>(1), nullptr, nullptr);
  Pump();
  EXPECT_EQ(Pixel(50, 50), desktop);
  EXPECT_EQ(Pixel(100 + 3 + 400, 80 + 22 + 300), face);            // the form's client
  EXPECT_EQ(Pixel(100 + 3 + 22 + 150, 80 + 22 + 22 + 8), window);  // the empty edit

  // Click into the edit and type: the caret goes there and the text appears, in black.
  Screen().Click(100 + 3 + 22 + 10, 80 + 22 + 22 + 8);
  Screen().TypeText("192.168.0.10");
  Pump();
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_EQ(GetWindowTextOf(edit), "192.168.0.10");
  const TRect editArea{100 + 3 + 22, 80 + 22 + 22, 100 + 3 + 22 + 196, 80 + 22 + 22 + 17};
  int dark = 0;
  for (int y = editArea.Top; y < editArea.Bottom; ++y)
    for (int x = editArea.Left; x < editArea.Right; ++x) {
      const TColor c = Pixel(x, y);
      dark += GetRValue(c) + GetGValue(c) + GetBValue(c) < 300;
    }
  EXPECT_GT(dark, 60);  // twelve characters of text

  // The system menu: a "#32768" window under the caption, showing a highlighted item on hover.
  int menuPixels = 0, hotPixels = 0;
  std::string menuClass;
  Screen().KeyDown(VK_MENU);
  Screen().KeyPress(VK_SPACE, ' ');
  Screen().KeyUp(VK_MENU);
  Screen().Run([&] {
    HMENU sys = GetSystemMenu(form, FALSE);
    TRect item;
    GetMenuItemRect(form, sys, 1, &item);
    Screen().MouseMove(item.Left + 10, item.Top + 5);
    Screen().Run([&, item] {
      TRect menuRect;
      HWND menuWindow = WindowFromPoint({item.Left + 10, item.Top + 5});
      menuClass = GetClassNameOf(menuWindow);
      GetWindowRect(menuWindow, &menuRect);
      menuPixels = CountColour(menuRect, static_cast<TColor>(GetSysColor(COLOR_MENU)));
      hotPixels = CountColour(item, highlight);
      Screen().KeyPress(VK_ESCAPE);
    });
  });
  Pump();
  EXPECT_EQ(menuClass, "#32768");
  EXPECT_GT(menuPixels, 500);
  EXPECT_GT(hotPixels, 100);
  EXPECT_EQ(Pixel(100 + 3 + 400, 80 + 22 + 300), face);  // gone again

  // A message box over the form: its caption is active, the form's inactive.
  TColor boxCaption = 0, formCaption = 0;
  TRect boxRect{};
  Screen().Run([&] {
    HWND box = GetActiveWindow();
    GetWindowRect(box, &boxRect);
    boxCaption = Pixel(boxRect.Left + 3, boxRect.Top + 5);
    formCaption = Pixel(100 + 3, 80 + 5);
    Screen().KeyPress(VK_RETURN);
  });
  EXPECT_EQ(MessageBox(form, "Connected.", "Information", MB_OK | MB_ICONINFORMATION), IDOK);
  EXPECT_EQ(boxCaption, static_cast<TColor>(GetSysColor(COLOR_ACTIVECAPTION)));
  EXPECT_EQ(formCaption, static_cast<TColor>(GetSysColor(COLOR_INACTIVECAPTION)));
  Pump();
  EXPECT_EQ(Pixel(boxRect.Left + boxRect.Width() / 2, boxRect.Top + boxRect.Height() / 2),
            face);  // the form again
  EXPECT_EQ(Pixel(100 + 3, 80 + 5), static_cast<TColor>(GetSysColor(COLOR_ACTIVECAPTION)));

  // A popup menu at a point.
  HMENU popup = CreatePopupMenu();
  AppendMenu(popup, MF_STRING, 10, "Connect");
  AppendMenu(popup, MF_STRING, 11, "Exit");
  TColor atMenu = 0;
  Screen().Run([&] {
    atMenu = Pixel(305, 305);
    TRect r;
    GetMenuItemRect(nullptr, popup, 0, &r);
    Screen().Click(r.Left + 5, r.Top + 5);
  });
  EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 300, 300, 0, form, nullptr), 10);
  EXPECT_EQ(atMenu, static_cast<TColor>(GetSysColor(COLOR_MENU)));
  DestroyMenu(popup);

  // Drag the window by its caption: the screen shows it at the new place.
  const TDib before = Screen().Capture();
  Screen().Drag({400, 90}, {300, 190}, 5);
  Pump();
  TRect r;
  GetWindowRect(form, &r);
  EXPECT_EQ(r, (TRect{0, 180, 708, 659}));
  EXPECT_EQ(Pixel(750, 100), desktop);  // where the form's right part was
  const TDib after = Screen().Capture();
  // Every pixel of the window moved by (-100, +100).
  bool moved = true;
  for (int y = 80; y < 80 + 479 && moved; y += 7)
    for (int x = 100; x < 100 + 708 && moved; x += 7) {
      const std::uint8_t* a = before.Row(y) + x * 4;
      const std::uint8_t* b = after.Row(y + 100) + (x - 100) * 4;
      moved = a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
    }
  EXPECT_TRUE(moved);

  // The screen as a PNG file reads back identical.
  const auto path =
      std::filesystem::temp_directory_path() / ("wm_screen_" + std::to_string(::getpid()) + ".png");
  Screen().SaveScreenPng(path.string());
  const TDib loaded = LoadPng(path.string());
  std::filesystem::remove(path);
  EXPECT_TRUE(SameDib(loaded, after));
}

}  // namespace
