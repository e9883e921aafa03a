/*
 * Checks painting through the WmTest fixture: the order of WM_NCPAINT, WM_ERASEBKGND and WM_PAINT
 * under RedrawWindow and UpdateWindow, suspension by WM_SETREDRAW, window and screen device
 * contexts, composition of overlapping and layered windows, window regions, WM_PRINT and
 * WindowFromDC. Messages are observed through gLog, which PaintSequence reduces to the three paint
 * messages, and output through the fixture's Pixel, which reads the composed screen. Handlers set
 * in gHandler paint with PaintSolid or with their own brushes, and Pump lets queued paints run.
 */
#include <gtest/gtest.h>

#include "WmFixture.h"

namespace {

// The paint-related entries of gLog as (window, message) pairs, in delivery order.
std::vector<std::pair<HWND, UINT>> PaintSequence() {
  std::vector<std::pair<HWND, UINT>> out;
  for (const TLogged& l : gLog) {
    if (l.msg == WM_NCPAINT || l.msg == WM_ERASEBKGND || l.msg == WM_PAINT) out.push_back({l.hwnd, l.msg});
  }
  return out;
}

TEST_F(WmTest, UpdateNowPaintsBeforeReturningAndReachesChildrenOnRequest) {
  HWND top = Top({0, 0, 200, 200});
  HWND child = Child(top, {10, 10, 60, 60});
  Pump();
  gLog.clear();
  // RDW_UPDATENOW delivers the frame, erase and paint messages before RedrawWindow returns, but
  // only to top unless RDW_ALLCHILDREN is added.
  RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
  EXPECT_EQ(PaintSequence(), (std::vector<std::pair<HWND, UINT>>{{top, WM_NCPAINT}, {top, WM_ERASEBKGND}, {top, WM_PAINT}}));
  gLog.clear();
  RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
  // With RDW_ALLCHILDREN the child gets the same full sequence after its parent.
  EXPECT_EQ(PaintSequence(), (std::vector<std::pair<HWND, UINT>>{{top, WM_NCPAINT},
                                                                  {top, WM_ERASEBKGND},
                                                                  {top, WM_PAINT},
                                                                  {child, WM_NCPAINT},
                                                                  {child, WM_ERASEBKGND},
                                                                  {child, WM_PAINT}}));
  // Nothing is left for the queue.
  gLog.clear();
  Pump();
  EXPECT_TRUE(PaintSequence().empty());
  // Without UPDATENOW the paint waits for the loop; RDW_NOERASE skips the background.
  RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_NOERASE);
  EXPECT_TRUE(PaintSequence().empty());
  Pump();
  // Pump then delivers only WM_PAINT, because RDW_NOERASE and no RDW_FRAME leave nothing to erase
  // or frame.
  EXPECT_EQ(PaintSequence(), (std::vector<std::pair<HWND, UINT>>{{top, WM_PAINT}}));
}

// While redraw is off, invalidation, RDW_UPDATENOW and a caption change all paint nothing, and a
// DC from GetDC clips to an empty region.
TEST_F(WmTest, SetRedrawFalseSuspendsAllPaintingUntilTrue) {
  HWND top = Top({0, 0, 100, 100});
  Pump();
  SendMessage(top, WM_SETREDRAW, FALSE, 0);
  gLog.clear();
  InvalidateRect(top, nullptr, TRUE);
  RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
  SetWindowText(top, "new caption");  // the native caption is not drawn either
  Pump();
  EXPECT_TRUE(PaintSequence().empty());
  HDC dc = GetDC(top);
  TRect clip;
  EXPECT_EQ(GetClipBox(dc, &clip), NULLREGION);
  ReleaseDC(top, dc);
  // TRUE alone does not repaint.
  SendMessage(top, WM_SETREDRAW, TRUE, 0);
  Pump();
  EXPECT_TRUE(PaintSequence().empty());
  // An explicit invalidation after TRUE paints again.
  RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_FALSE(PaintSequence().empty());
}

// Paints a marker colour straight onto the window, then invalidates with erase. The WM_ERASEBKGND
// answer decides what Pixel(50,50) shows: the BTNFACE class brush under default handling, or the
// marker when the handler returns 1. In both cases BeginPaint must report fErase as false.
TEST_F(WmTest, EraseAnswerDecidesWhetherTheBackgroundIsTouched) {
  struct TCase {
    const char* name;
    std::optional<LRESULT> answer;  // none: default erase with the class brush
    TColor expected;
  };
  const TColor face = static_cast<TColor>(GetSysColor(COLOR_BTNFACE));
  for (const TCase& c : {TCase{"default erases", std::nullopt, face}, TCase{"answer 1 leaves it", 1, RGB(1, 2, 3)}}) {
    HWND top = Top({0, 0, 100, 100}, WS_POPUP | WS_VISIBLE);
    Pump();
    // Paint a marker, then invalidate with erase.
    HDC dc = GetDC(top);
    HBRUSH b = CreateSolidBrush(RGB(1, 2, 3));
    TRect r{0, 0, 100, 100};
    FillRect(dc, &r, b);
    DeleteObject(b);
    ReleaseDC(top, dc);
    bool fErase = false;
    gHandler = [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (m == WM_ERASEBKGND && c.answer) return c.answer;
      if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        // Takes the window from the latest log entry, which assumes the message is logged before
        // gHandler runs.
        HWND self = gLog.back().hwnd;
        BeginPaint(self, &ps);
        fErase = ps.fErase;
        EndPaint(self, &ps);
        return 0;
      }
      return std::nullopt;
    };
    InvalidateRect(top, nullptr, TRUE);
    UpdateWindow(top);
    EXPECT_EQ(Pixel(50, 50), c.expected) << c.name;
    EXPECT_FALSE(fErase) << c.name;
    // Cleared before the next case, because the handler holds references to this iteration's
    // locals.
    gHandler = nullptr;
    DestroyWindow(top);
  }
}

// GetWindowDC's origin is the window's top-left corner and its clip box is the whole 200 by 150
// window. An oversized red fill therefore covers the frame and the client area, but nothing
// outside the window and not the child.
TEST_F(WmTest, WindowDCCoversTheFrameAndClipsChildrenAndTheOutside) {
  HWND top = Top({100, 100, 300, 250}, WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE);
  HWND child = Child(top, {10, 10, 60, 60});
  Pump();
  HDC dc = GetWindowDC(top);
  TRect clip;
  GetClipBox(dc, &clip);
  EXPECT_EQ(clip, (TRect{0, 0, 200, 150}));
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  TRect all{-50, -50, 400, 400};
  FillRect(dc, &all, red);
  ReleaseDC(top, dc);
  DeleteObject(red);
  TRect client;
  GetClientRect(top, &client);
  TPoint origin{0, 0};
  ClientToScreen(top, &origin);
  EXPECT_EQ(Pixel(100, 100), RGB(255, 0, 0));  // the frame's corner: origin at the window's top-left
  EXPECT_EQ(Pixel(299, 249), RGB(255, 0, 0));
  EXPECT_NE(Pixel(99, 99), RGB(255, 0, 0));    // nothing beyond the window
  // origin is the client area's top-left on screen; 20 pixels in from it lies inside the child at
  // {10, 10, 60, 60}.
  EXPECT_NE(Pixel(origin.X + 20, origin.Y + 20), RGB(255, 0, 0));  // the child is cut out
  (void)child;
}

// back paints blue and front paints green; they overlap from 100 to 200, where front must win.
TEST_F(WmTest, ScreenComposesWindowsInZOrderWithLayeredAlpha) {
  HWND back = Top({0, 0, 200, 200}, WS_POPUP | WS_VISIBLE);
  HWND front = Top({100, 100, 300, 300}, WS_POPUP | WS_VISIBLE);
  gHandler = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_PAINT) return PaintSolid(h, h == back ? RGB(0, 0, 255) : RGB(0, 255, 0));
    return std::nullopt;
  };
  Pump();
  EXPECT_EQ(Pixel(50, 50), RGB(0, 0, 255));
  EXPECT_EQ(Pixel(150, 150), RGB(0, 255, 0));  // front wins where they overlap
  EXPECT_EQ(Pixel(250, 50), static_cast<TColor>(GetSysColor(COLOR_BACKGROUND)));
  // GetDC(0) reads what the screen shows.
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetPixel(screen, 150, 150), static_cast<COLORREF>(RGB(0, 255, 0)));
  // R2_NOT drawn twice on the screen restores it.
  SetROP2(screen, R2_NOT);
  MoveToEx(screen, 90, 150, nullptr);
  LineTo(screen, 120, 150);
  EXPECT_EQ(Pixel(95, 150), RGB(255, 255, 0));
  MoveToEx(screen, 90, 150, nullptr);
  LineTo(screen, 120, 150);
  EXPECT_EQ(Pixel(95, 150), RGB(0, 0, 255));
  ReleaseDC(nullptr, screen);

  // A layered window with a constant alpha of 128 over blue.
  SetWindowLong(front, GWL_EXSTYLE, WS_EX_LAYERED);
  // A constant alpha of 128 over blue gives about 128 green and 255 - 128 = 127 blue.
  SetLayeredWindowAttributes(front, 0, 128, LWA_ALPHA);
  const TColor mixed = Pixel(150, 150);
  EXPECT_NEAR(GetGValue(mixed), 128, 1);
  EXPECT_NEAR(GetBValue(mixed), 127, 1);

  // Per-pixel alpha through UpdateLayeredWindow: a premultiplied half-transparent red square
  // with a fully transparent column, which also lets clicks through.
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = 200;
  bi.bmiHeader.biHeight = -200;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, bmp);
  TDib* dib = GetBitmapDib(bmp);
  // Bytes are in B, G, R, A order and premultiplied: red 128 with alpha 128 is full red at half
  // opacity, and columns 0 to 9 are all zero, which makes them fully transparent.
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 200; ++x) {
      std::uint8_t* p = dib->Row(y) + x * 4;
      const bool hole = x < 10;
      p[0] = 0;
      p[1] = 0;
      p[2] = hole ? 0 : 128;
      p[3] = hole ? 0 : 128;
    }
  }
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  TPoint src{0, 0};
  TSize size{200, 200};
  EXPECT_TRUE(UpdateLayeredWindow(front, screen, nullptr, &size, mem, &src, 0, &blend, ULW_ALPHA));
  // A premultiplied blend over blue gives R = 128 and B = 255 * (255 - 128) / 255 = 127.
  const TColor halfRed = Pixel(150, 150);  // over blue: (128, 0, 127)
  EXPECT_NEAR(GetRValue(halfRed), 128, 1);
  EXPECT_NEAR(GetBValue(halfRed), 127, 1);
  EXPECT_EQ(Pixel(105, 150), RGB(0, 0, 255));
  // Screen x 105 falls in the transparent columns, so the point hits back; at x 150 it hits front.
  EXPECT_EQ(WindowFromPoint({105, 150}), back);
  EXPECT_EQ(WindowFromPoint({150, 150}), front);
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
}

// Only the ellipse is painted, so the corner (2,2) outside it shows the desktop colour, and
// GetWindowRgn copies back a complex region.
TEST_F(WmTest, WindowRegionClipsPaintingOfTheWindow) {
  HWND top = Top({0, 0, 100, 100}, WS_POPUP | WS_VISIBLE);
  gHandler = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_PAINT) return PaintSolid(h, RGB(200, 0, 0));
    return std::nullopt;
  };
  SetWindowRgn(top, CreateEllipticRgn(0, 0, 100, 100), TRUE);
  Pump();
  EXPECT_EQ(Pixel(50, 50), RGB(200, 0, 0));
  EXPECT_EQ(Pixel(2, 2), static_cast<TColor>(GetSysColor(COLOR_BACKGROUND)));  // corner is desktop
  HRGN probe = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(top, probe), COMPLEXREGION);
  EXPECT_TRUE(PtInRegion(probe, 50, 50));
  EXPECT_FALSE(PtInRegion(probe, 1, 1));
  DeleteObject(probe);
}

// WM_PRINT with the frame, client and children flags renders into the memory DC in window
// coordinates. The handler fills the client green and the child blue, whether it is asked through
// WM_PRINTCLIENT or through WM_PAINT with a DC in wParam.
TEST_F(WmTest, PrintRendersFrameClientAndChildrenIntoAGivenDC) {
  HWND top = Top({300, 300, 420, 400}, WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE);
  HWND child = Child(top, {5, 5, 25, 25});
  gHandler = [&](HWND h, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_PRINTCLIENT || (m == WM_PAINT && w)) {
      HDC dc = reinterpret_cast<HDC>(w);
      TRect r;
      GetClientRect(h, &r);
      HBRUSH b = CreateSolidBrush(h == child ? RGB(0, 0, 200) : RGB(0, 200, 0));
      FillRect(dc, &r, b);
      DeleteObject(b);
      return 0;
    }
    return std::nullopt;
  };
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateCompatibleBitmap(mem, 120, 100);
  HGDIOBJ old = SelectObject(mem, bmp);
  SendMessage(top, WM_PRINT, reinterpret_cast<WPARAM>(mem), PRF_NONCLIENT | PRF_CLIENT | PRF_CHILDREN);
  TRect wr;
  GetWindowRect(top, &wr);
  TPoint co{0, 0};
  ClientToScreen(top, &co);
  // Offset of the client area inside the window, which turns client points into bitmap points.
  // Client point (10,10) lies in the child at (5,5)-(25,25), while (40,40) belongs to top itself.
  const int cx = co.X - wr.Left, cy = co.Y - wr.Top;
  EXPECT_EQ(GetPixel(mem, cx + 40, cy + 40), static_cast<COLORREF>(RGB(0, 200, 0)));
  EXPECT_EQ(GetPixel(mem, cx + 10, cy + 10), static_cast<COLORREF>(RGB(0, 0, 200)));
  // The caption band is drawn: not the client colour, not black.
  const COLORREF caption = GetPixel(mem, 60, 8);
  EXPECT_NE(caption, static_cast<COLORREF>(RGB(0, 200, 0)));
  EXPECT_NE(caption, 0u);
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
}

// WindowFromDC names a window only while its DC is held; after ReleaseDC, and for a memory DC, it
// returns null.
TEST_F(WmTest, WindowFromDCNamesTheOwner) {
  HWND top = Top({0, 0, 50, 50}, WS_POPUP | WS_VISIBLE);
  HDC dc = GetWindowDC(top);
  EXPECT_EQ(WindowFromDC(dc), top);
  ReleaseDC(top, dc);
  EXPECT_EQ(WindowFromDC(dc), nullptr);
  HDC mem = CreateCompatibleDC(nullptr);
  EXPECT_EQ(WindowFromDC(mem), nullptr);
  DeleteDC(mem);
}

}  // namespace
