// A fixture for window-manager tests: a fresh headless screen per test and a window class whose
// procedure logs every message and lets the test answer chosen ones.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/HeadlessScreen.h"
#include "platform/Window.h"
#include "platform/WindowManager.h"
#include "platform/WindowPaint.h"

struct TLogged {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

inline std::vector<TLogged> gLog;
// Answers a message instead of DefWindowProc when it returns a value.
inline std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> gHandler;

inline LRESULT LoggingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  gLog.push_back({hwnd, msg, wParam, lParam});
  if (gHandler) {
    if (auto r = gHandler(hwnd, msg, wParam, lParam)) return *r;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

class WmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowManager().Reset();
    gLog.clear();
    gHandler = nullptr;
    WNDCLASS wc;
    wc.lpfnWndProc = LoggingProc;
    wc.lpszClassName = "TestWindow";
    wc.hbrBackground = COLOR_BTNFACE + 1;
    wc.style = CS_DBLCLKS;
    ASSERT_NE(RegisterClass(wc), 0);
  }
  void TearDown() override {
    gHandler = nullptr;
    WindowManager().Reset();
    gLog.clear();
  }

  static HWND Top(const TRect& r, DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
                  DWORD exStyle = 0, const char* text = "Top") {
    return CreateWindowEx(exStyle, "TestWindow", text, style, r.Left, r.Top, r.Width(), r.Height(), nullptr,
                          nullptr, nullptr, nullptr);
  }
  static HWND Child(HWND parent, const TRect& r, DWORD style = WS_VISIBLE, int id = 0) {
    return CreateWindowEx(0, "TestWindow", "", WS_CHILD | style, r.Left, r.Top, r.Width(), r.Height(), parent,
                          reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
  }
  // Messages of one window (or all windows) in the order they arrived.
  static std::vector<UINT> MessagesOf(HWND hwnd = nullptr) {
    std::vector<UINT> out;
    for (const TLogged& l : gLog) {
      if (!hwnd || l.hwnd == hwnd) out.push_back(l.msg);
    }
    return out;
  }
  static std::vector<UINT> Only(const std::vector<UINT>& messages, std::initializer_list<UINT> keep) {
    std::vector<UINT> out;
    for (UINT m : messages) {
      if (std::find(keep.begin(), keep.end(), m) != keep.end()) out.push_back(m);
    }
    return out;
  }
  static bool Received(HWND hwnd, UINT msg) {
    for (const TLogged& l : gLog) {
      if (l.hwnd == hwnd && l.msg == msg) return true;
    }
    return false;
  }
  static void Pump() { THeadlessScreen::ProcessPending(); }
  static THeadlessScreen& Screen() { return *HeadlessScreen(); }
  static TColor Pixel(int x, int y) { return Screen().PixelAt(x, y); }
};

// A procedure that fills its client with one colour, for screen read-back tests.
inline LRESULT PaintSolid(HWND hwnd, TColor color) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  TRect r;
  GetClientRect(hwnd, &r);
  HBRUSH b = CreateSolidBrush(static_cast<COLORREF>(color));
  FillRect(dc, &r, b);
  DeleteObject(b);
  EndPaint(hwnd, &ps);
  return 0;
}
