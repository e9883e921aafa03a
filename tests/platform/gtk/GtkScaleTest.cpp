// The GTK presenter on a desktop of scale 2 (GDK_SCALE): windows keep their classic sizes in our
// window system and show at twice them on the screen; the pointer maps back, shapes and screen
// captures follow; GTK windows carry their window's icon. Its own process: GTK takes the scale
// once, when it starts.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>

#include "platform/Dib.h"
#include "platform/Gdi.h"
#include "platform/Window.h"
#include "platform/WindowManager.h"
#include "platform/WindowPaint.h"
#include "platform/gtk/GtkHost.h"
#include "platform/gtk/GtkPresenter.h"
#include "platform/gtk/GtkScale.h"
#include "tests/platform/gtk/XvfbFixture.h"

// X headers last: they define macros (None, Bool, Status) that our headers must not see.
#include "tests/platform/gtk/GtkGuiFixture.h"

using namespace gtktest;

namespace {

constexpr int kScale = 2;

TXvfb& Server() {
  static TXvfb xvfb("2048x1536x24");
  return xvfb;
}

int gClicked = 0;
HWND gButton = nullptr;

LRESULT ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED &&
      reinterpret_cast<HWND>(lParam) == gButton)
    ++gClicked;
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

class GtkScaleTest : public TWindowsTest {
 protected:
  GtkScaleTest() : TWindowsTest("GuiScaleWindow", "Scale test") {}

  static void SetUpTestSuite() {
    ASSERT_TRUE(Server().Running()) << "Xvfb did not start";
    ::setenv("GDK_SCALE", "2", 1);
    const char* argv[] = {"test"};
    ASSERT_TRUE(InstallPresenter(1, argv)) << "no GTK display on " << Server().Display();
    WNDCLASS wc;
    wc.lpfnWndProc = ParentProc;
    wc.lpszClassName = "GuiScaleWindow";
    wc.hbrBackground = COLOR_BTNFACE + 1;
    ASSERT_NE(RegisterClass(wc), 0);
  }
};

TEST_F(GtkScaleTest, AWindowShowsAtTwiceItsSizeAndAClickAtTheDoubledPositionReachesItsButton) {
  const TColor face = GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(WindowManager().Presenter().ScreenRect(), (TRect{0, 0, 1024, 768}));
  HWND top = MakeTop({100, 120, 500, 420});
  gButton = CreateWindowEx(0, "button", "Press", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 40, 30, 120,
                           40, top, nullptr, nullptr, nullptr);
  ASSERT_NE(gButton, nullptr);
  ASSERT_TRUE(WaitShown(top));
  EXPECT_EQ(DeviceRect(top), (TRect{200, 240, 1000, 840}));
  ASSERT_TRUE(Pump([&] { return DevicePixel(600, 700) == face; }, 5000)) << "never painted";

  // The screen shows the surface enlarged: a logical pixel is a block of 2 x 2 device pixels.
  TPoint inside{300, 200};
  ClientToScreen(top, &inside);
  for (int d = 0; d < 4; ++d)
    EXPECT_EQ(DevicePixel(inside.X * kScale + d % 2, inside.Y * kScale + d / 2), face) << d;
  // Our screen, as a capture reads it, is the logical one. A logical pixel is the mean of its
  // device pixels, which the smooth enlargement mixed with an eighth of its neighbours: the
  // frame's outer column (light grey) lies beside a white one.
  EXPECT_EQ(ScreenPixel(inside.X, inside.Y), face);
  EXPECT_EQ(ScreenPixel(99, 300), RGB(0, 0, 0));
  const TColor light = GetSysColor(COLOR_3DLIGHT), edge = ScreenPixel(100, 300);
  for (int shift : {0, 8, 16})
    EXPECT_NEAR(static_cast<int>((edge >> shift) & 0xFF), static_cast<int>((light >> shift) & 0xFF),
                8)
        << std::hex << edge;

  // The device pixel left of the button's doubled left edge is the parent's; the one on the
  // edge is the button's.
  TRect button;
  GetWindowRect(gButton, &button);
  const int y = (button.Top + button.Height() / 2) * kScale + 1;
  gClicked = 0;
  DeviceClick(button.Left * kScale - 1, y);
  Pump([] { return false; }, 300);
  EXPECT_EQ(gClicked, 0) << "a click beside the button reached it";
  DeviceClick(button.Left * kScale, y);
  EXPECT_TRUE(Pump([] { return gClicked == 1; }, 3000)) << "the click did not reach the button";
  DeviceClick((button.Right - 1) * kScale + 1, (button.Bottom - 1) * kScale + 1);
  EXPECT_TRUE(Pump([] { return gClicked == 2; }, 3000)) << "the button's last device pixel";
}

TEST_F(GtkScaleTest, TheShapeOfARegionFollowsTheScale) {
  HWND top = MakeTop({200, 200, 400, 400});
  SetWindowRgn(top, CreateEllipticRgn(0, 0, 200, 200), TRUE);
  ASSERT_TRUE(WaitShown(top));
  const TColor face = GetSysColor(COLOR_BTNFACE);
  ASSERT_TRUE(Pump([&] { return DevicePixel(600, 600) == face; }, 5000)) << "never painted";
  // In device pixels: the ellipse spans 400 x 400 from (400, 400). Its top and bottom centre
  // are the window's; its corners and the device pixels just beyond it show the empty screen.
  EXPECT_EQ(DevicePixel(600, 560), face);
  EXPECT_EQ(DevicePixel(600, 790), face);
  EXPECT_EQ(DevicePixel(790, 600), face);
  EXPECT_EQ(DevicePixel(410, 410), RGB(0, 0, 0));
  EXPECT_EQ(DevicePixel(790, 790), RGB(0, 0, 0));
  EXPECT_EQ(DevicePixel(600, 801), RGB(0, 0, 0));
  std::system("import -window root gtk_scale_shape.png");
}

TEST_F(GtkScaleTest, AGtkWindowCarriesItsWindowsIconElseItsOwnersAtTheSizesDesktopsAskFor) {
  // A class whose windows answer WM_GETICON with a red picture of 40 x 40, and an owned window
  // of a class without an icon.
  TDib red(40, 40, 32);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      std::uint8_t* p = red.Row(y) + x * 4;
      p[0] = 0, p[1] = 0, p[2] = 255, p[3] = 255;
    }
  WNDCLASS wc;
  wc.lpfnWndProc = ParentProc;
  wc.lpszClassName = "GuiIconWindow";
  wc.hIcon = CreateIconFromDib(red);
  ASSERT_NE(RegisterClass(wc), 0);
  HWND owner = CreateWindowEx(0, "GuiIconWindow", "Owner", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE,
                              50, 50, 300, 200, nullptr, nullptr, nullptr, nullptr);
  fWindows.push_back(owner);
  HWND owned = CreateWindowEx(0, "GuiScaleWindow", "Owned", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE,
                              400, 50, 300, 200, owner, nullptr, nullptr, nullptr);
  fWindows.insert(fWindows.begin(), owned);
  ASSERT_EQ(GetWindow(owned, GW_OWNER), owner);
  ASSERT_TRUE(WaitShown(owner));
  ASSERT_TRUE(WaitShown(owned));
  for (HWND h : {owner, owned}) {
    GtkWindow* window = GTK_WINDOW(gtk_widget_get_toplevel(gtkhost::ContainerOf(h)));
    GList* icons = gtk_window_get_icon_list(window);
    std::vector<int> sizes;
    for (GList* i = icons; i; i = i->next) {
      GdkPixbuf* icon = GDK_PIXBUF(i->data);
      sizes.push_back(gdk_pixbuf_get_width(icon));
      EXPECT_EQ(gdk_pixbuf_get_height(icon), gdk_pixbuf_get_width(icon));
      const guchar* middle = gdk_pixbuf_get_pixels(icon) +
                             gdk_pixbuf_get_height(icon) / 2 * gdk_pixbuf_get_rowstride(icon) +
                             gdk_pixbuf_get_width(icon) / 2 * gdk_pixbuf_get_n_channels(icon);
      EXPECT_EQ((std::vector<int>{middle[0], middle[1], middle[2]}), (std::vector<int>{255, 0, 0}));
    }
    g_list_free(icons);
    EXPECT_EQ(sizes, (std::vector<int>{16, 24, 32, 40})) << GetWindowTextOf(h);
  }
}

TEST(GtkScaleMappingTest, PositionsWithFractionsFallOnTheLogicalPixelTheyLieIn) {
  const struct {
    double x, y;
    TPoint expected;
  } cases[] = {{10.0, 20.0, {10, 20}}, {10.5, 20.5, {10, 20}}, {10.999, 0.25, {10, 0}},
               {-0.5, -0.5, {-1, -1}}, {-1.0, 3.5, {-1, 3}},   {1023.5, 767.5, {1023, 767}}};
  for (const auto& c : cases)
    EXPECT_EQ(gtkscale::LogicalPixel(c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST(GtkScaleMappingTest, DevicePixelsReduceToTheRoundedMeanOfTheirBlocks) {
  // A device picture of 4 x 2 RGB pixels (padded rows) at scale 2: two logical pixels.
  const std::uint8_t rows[2][16] = {{10, 20, 30, 11, 21, 31, 200, 0, 0, 200, 0, 0, 9, 9, 9, 9},
                                    {12, 22, 32, 12, 22, 33, 0, 255, 0, 0, 255, 1, 9, 9, 9, 9}};
  TDib out(3, 1, 32);
  for (int i = 0; i < 12; i += 4) {
    out.Row(0)[i] = 4;
    out.Row(0)[i + 1] = 3;
    out.Row(0)[i + 2] = 2;
    out.Row(0)[i + 3] = 1;
  }
  gtkscale::ReduceDevicePixels(&rows[0][0], 16, 3, 4, 2, 2, out);
  const std::uint8_t* p = out.Row(0);
  // BGRA: the first block's means (11.25, 21.25, 31.5 -> 11, 21, 32), the second's (100, 127.5,
  // 0.25 -> 100, 128, 0); the third logical pixel has no device pixels and is kept.
  EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{32, 21, 11, 255}));
  EXPECT_EQ((std::vector<int>{p[4], p[5], p[6], p[7]}), (std::vector<int>{0, 128, 100, 255}));
  EXPECT_EQ((std::vector<int>{p[8], p[9], p[10], p[11]}), (std::vector<int>{4, 3, 2, 1}));
  // At scale 1 the pixels are copied.
  TDib same(4, 2, 32);
  gtkscale::ReduceDevicePixels(&rows[0][0], 16, 3, 4, 2, 1, same);
  EXPECT_EQ(same.Row(1)[4 * 3 + 0], 1);
  EXPECT_EQ(same.Row(1)[4 * 3 + 1], 255);
}

}  // namespace
