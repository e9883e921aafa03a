// Outside input must never crash the layer: every message number with empty or extreme
// integer parameters, to every system class, and calls with stale handles mixed in.
#include <gtest/gtest.h>

#include "WmFixture.h"
#include "platform/Menu.h"

namespace {

TEST_F(WmTest, EveryMessageWithOddParametersLeavesTheLayerConsistent) {
  const char* classes[] = {"TestWindow", "edit",   "button", "static",
                           "scrollbar",  "#32770", "#32768"};
  // Integer parameters only: pointer-carrying messages get null, which each must refuse.
  const std::pair<WPARAM, LPARAM> params[] = {{0, 0}, {0xFFFF, 0}, {~WPARAM{0} >> 1, 0}};
  for (const char* cls : classes) {
    HWND form = Top({0, 0, 300, 200});
    HWND target = CreateWindowEx(0, cls, "text", WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL,
                                 10, 10, 100, 50, form, nullptr, nullptr, nullptr);
    ASSERT_NE(target, nullptr) << cls;
    for (UINT msg = 0; msg < 0x400; ++msg) {
      for (const auto& [w, l] : params) {
        if (!IsWindow(target))
          break;  // WM_CLOSE and friends may end it: that is allowed
        SendMessage(target, msg, w, l);
      }
    }
    Pump();
    // Whatever happened, the layer still answers and paints.
    if (IsWindow(target)) {
      TRect r;
      EXPECT_TRUE(GetWindowRect(target, &r)) << cls;
      RedrawWindow(target, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
    }
    EXPECT_TRUE(DestroyWindow(form)) << cls;
    EXPECT_FALSE(IsWindow(target)) << cls;
    // The dead handles are refused by every kind of call.
    SendMessage(target, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("x"));
    EXPECT_FALSE(ShowWindow(target, SW_SHOW)) << cls;
    EXPECT_FALSE(SetWindowRgn(target, nullptr, TRUE)) << cls;
    EXPECT_FALSE(RedrawWindow(target, nullptr, nullptr, RDW_INVALIDATE)) << cls;
    EXPECT_EQ(GetWindowRgn(target, nullptr), RGN_ERROR) << cls;
    EXPECT_EQ(SetCapture(target), nullptr) << cls;
    EXPECT_FALSE(KillTimer(target, 1)) << cls;
    EXPECT_EQ(SetTimer(target, 1, 10, nullptr), 0u) << cls;
  }
  // Menus refuse stale handles too.
  HMENU menu = CreatePopupMenu();
  DestroyMenu(menu);
  EXPECT_FALSE(AppendMenu(menu, MF_STRING, 1, "x"));
  EXPECT_EQ(GetMenuItemCount(menu), -1);
  EXPECT_FALSE(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, GetDesktopWindow(), nullptr));
}

TEST_F(WmTest, DestroyingWindowsFromInsideNestedHandlersIsSafe) {
  // A child destroys its parent while handling a message sent by the parent's WM_PAINT.
  HWND form = Top({0, 0, 300, 200});
  HWND child = Child(form, {10, 10, 50, 50});
  gHandler = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (h == form && m == WM_PAINT) {
      SendMessage(child, WM_USER, 0, 0);
      return 0;  // no BeginPaint: the layer validates after the handler
    }
    if (h == child && m == WM_USER) {
      DestroyWindow(form);
      return 0;
    }
    return std::nullopt;
  };
  InvalidateRect(form, nullptr, TRUE);
  Pump();
  EXPECT_FALSE(IsWindow(form));
  EXPECT_FALSE(IsWindow(child));
  // A window destroyed during its own activation.
  HWND a = Top({0, 0, 100, 100});
  gHandler = [&](HWND h, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_ACTIVATE && LOWORD(w) != WA_INACTIVE && h != a) {
      DestroyWindow(h);
      return 0;
    }
    return std::nullopt;
  };
  HWND b = Top({0, 0, 100, 100});
  EXPECT_EQ(b, nullptr);  // it died while coming up (inside ShowWindow of CreateWindowEx)
  EXPECT_TRUE(IsWindow(a));
  Pump();
}

}  // namespace
