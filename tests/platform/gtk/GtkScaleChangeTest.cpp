// The desktop's scale changing while windows are shown: GTK follows the desktop's settings
// (XSETTINGS, as a desktop session publishes them; GDK_SCALE is unset), and the presenter's
// windows follow with their shapes and input. Its own process: the settings are read from the
// start.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/Dib.h"
#include "platform/Gdi.h"
#include "platform/Window.h"
#include "platform/WindowManager.h"
#include "platform/WindowPaint.h"
#include "platform/gtk/GtkHost.h"
#include "platform/gtk/GtkPresenter.h"
#include "tests/platform/gtk/XvfbFixture.h"

// X headers last: they define macros (None, Bool, Status) that our headers must not see.
#include "tests/platform/gtk/GtkGuiFixture.h"

#include <X11/Xatom.h>

using namespace gtktest;

namespace {

TXvfb& Server() {
  static TXvfb xvfb("2048x1536x24");
  return xvfb;
}

// A settings manager of the desktop session, reduced to one setting: the window scale. It owns
// the screen's settings selection on a connection of its own and publishes the settings as a
// property of its window.
class TSettingsManager {
 public:
  explicit TSettingsManager(const std::string& display) {
    fX = XOpenDisplay(display.c_str());
    if (!fX)
      return;
    fWindow = XCreateSimpleWindow(fX, DefaultRootWindow(fX), 0, 0, 1, 1, 0, 0, 0);
    fSettings = XInternAtom(fX, "_XSETTINGS_SETTINGS", False);
    Publish(1);
    const Atom selection = XInternAtom(fX, "_XSETTINGS_S0", False);
    XSetSelectionOwner(fX, selection, fWindow, CurrentTime);
    XEvent manager{};
    manager.xclient.type = ClientMessage;
    manager.xclient.window = DefaultRootWindow(fX);
    manager.xclient.message_type = XInternAtom(fX, "MANAGER", False);
    manager.xclient.format = 32;
    manager.xclient.data.l[0] = CurrentTime;
    manager.xclient.data.l[1] = static_cast<long>(selection);
    manager.xclient.data.l[2] = static_cast<long>(fWindow);
    XSendEvent(fX, DefaultRootWindow(fX), False, StructureNotifyMask, &manager);
    XSync(fX, False);
  }
  ~TSettingsManager() {
    if (fX)
      XCloseDisplay(fX);
  }
  bool Running() const {
    return fX && XGetSelectionOwner(fX, XInternAtom(fX, "_XSETTINGS_S0", False)) == fWindow;
  }

  // The settings as the protocol lays them out: byte order, serial, count, then each setting
  // (type 0 = integer, name padded to 4 bytes, serial of its last change, value).
  void Publish(int scale) {
    const std::string name = "Gdk/WindowScalingFactor";
    std::string data;
    auto card32 = [&](std::uint32_t v) {
      data.append(reinterpret_cast<const char*>(&v), 4);  // in this machine's order, said below
    };
    const std::uint16_t one = 1;
    const bool littleEndian = *reinterpret_cast<const std::uint8_t*>(&one) == 1;
    data.push_back(littleEndian ? 0 : 1);  // LSBFirst 0, MSBFirst 1
    data.append(3, '\0');
    card32(++fSerial);
    card32(1);
    data.push_back(0);
    data.push_back(0);
    const std::uint16_t length = static_cast<std::uint16_t>(name.size());
    data.append(reinterpret_cast<const char*>(&length), 2);
    data += name;
    data.append((4 - name.size() % 4) % 4, '\0');
    card32(fSerial);
    card32(static_cast<std::uint32_t>(scale));
    XChangeProperty(fX, fWindow, fSettings, fSettings, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()),
                    static_cast<int>(data.size()));
    XSync(fX, False);
  }

 private:
  Display* fX = nullptr;
  ::Window fWindow = 0;
  Atom fSettings = 0;
  std::uint32_t fSerial = 0;
};

int gClicks = 0;

LRESULT ClickProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_LBUTTONDOWN)
    ++gClicks;
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

TEST(GtkScaleChangeTest, ShownWindowsFollowANewScaleWithTheirShapeAndInput) {
  ASSERT_TRUE(Server().Running()) << "Xvfb did not start";
  ::unsetenv("GDK_SCALE");
  TSettingsManager settings(Server().Display());
  ASSERT_TRUE(settings.Running());
  const char* argv[] = {"test"};
  ASSERT_TRUE(InstallPresenter(1, argv)) << "no GTK display on " << Server().Display();

  WNDCLASS wc;
  wc.lpfnWndProc = ClickProc;
  wc.lpszClassName = "GuiScaleChange";
  wc.hbrBackground = COLOR_BTNFACE + 1;
  ASSERT_NE(RegisterClass(wc), 0);
  HWND top = CreateWindowEx(0, "GuiScaleChange", "Scale change", WS_POPUP | WS_VISIBLE, 200, 200,
                            200, 200, nullptr, nullptr, nullptr, nullptr);
  SetWindowRgn(top, CreateEllipticRgn(0, 0, 200, 200), TRUE);
  ASSERT_TRUE(Pump([&] { return DeviceRect(top).Width() == 200; }, 3000));
  Pump([] { return false; }, 200);
  const TColor face = GetSysColor(COLOR_BTNFACE);
  // Inside the ellipse near its top, and in its corner, at a device pixel per logical pixel
  // (d is the window's size on the device).
  auto shapeFollows = [&](int d) {
    const TRect r = DeviceRect(top);
    EXPECT_EQ(r.Width(), d);
    EXPECT_EQ(DevicePixel(r.Left + d / 2, r.Top + d / 100 + 1), face) << d;
    EXPECT_EQ(DevicePixel(r.Right - d / 20, r.Top + d / 2), face) << d;
    EXPECT_EQ(DevicePixel(r.Left + d / 20, r.Top + d / 20), RGB(0, 0, 0)) << d;
    EXPECT_EQ(DevicePixel(r.Right - d / 20, r.Bottom - d / 20), RGB(0, 0, 0)) << d;
  };
  shapeFollows(200);

  // The desktop goes to scale 2: the window doubles, its ellipse with it, and the pointer's
  // device pixels map back into it; our window keeps its logical size where GTK shows it.
  settings.Publish(2);
  ASSERT_TRUE(Pump([&] { return DeviceRect(top).Width() == 400; }, 5000));
  Pump([] { return false; }, 300);
  std::system("import -window root gtk_scale_change.png");
  EXPECT_EQ(WindowManager().Presenter().ScreenRect(), (TRect{0, 0, 1024, 768}));
  const TRect work = WindowManager().Presenter().WorkArea();
  EXPECT_EQ(work, (TRect{0, 0, 1024, 768}));
  shapeFollows(400);
  const TRect device = DeviceRect(top);
  TRect logical;
  GetWindowRect(top, &logical);
  EXPECT_EQ(logical, (TRect{device.Left / 2, device.Top / 2, device.Right / 2, device.Bottom / 2}));
  // A capture of our screen is the logical one at the new scale.
  const TDib screen = WindowManager().Presenter().Capture();
  ASSERT_EQ(screen.Width(), 1024);
  const std::uint8_t* p = screen.Row(logical.Top + 100) + (logical.Left + 100) * 4;
  EXPECT_EQ(RGB(p[2], p[1], p[0]), face);
  gClicks = 0;
  DeviceClick(device.Right - 20, device.Top + 200);
  EXPECT_TRUE(Pump([] { return gClicks == 1; }, 3000)) << "the click in the doubled window";

  // And back.
  settings.Publish(1);
  ASSERT_TRUE(Pump([&] { return DeviceRect(top).Width() == 200; }, 5000));
  Pump([] { return false; }, 300);
  shapeFollows(200);
  EXPECT_EQ(WindowManager().Presenter().ScreenRect(), (TRect{0, 0, 2048, 1536}));
  DestroyWindow(top);
}

}  // namespace
