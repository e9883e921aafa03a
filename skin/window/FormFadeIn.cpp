#include "skin/window/FormFadeIn.h"

#include <chrono>
#include <thread>

#include "platform/WindowPaint.h"
#include "skin/paint/BitmapBlend.h"
#include "skin/window/TskSkinProvider.h"

namespace {

HWND gFadeWindow = nullptr;

LRESULT FadeWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      // Each step draws directly; a queued paint only validates.
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

// Registered again after the window layer forgets its classes (a reset between tests).
const char* FadeWindowClass() {
  static const char* const name = "TvkFadeWindow";
  WNDCLASS existing{};
  if (!GetClassInfo(nullptr, name, &existing)) {
    WNDCLASS wc{};
    wc.lpfnWndProc = FadeWindowProc;
    wc.lpszClassName = name;
    RegisterClass(wc);
  }
  return name;
}

void DrawFrame(HWND window, TBitmap& frame) {
  HDC dc = GetDC(window);
  if (dc == nullptr)
    return;
  BitBlt(dc, 0, 0, frame.Width(), frame.Height(), frame.Canvas().Handle(), 0, 0, SRCCOPY);
  ReleaseDC(window, dc);
}

}  // namespace

int FadeStepCount(int timeMs) {
  return timeMs > 7 ? timeMs >> 3 : 0;
}

int FadeWeight(int step, int count) {
  if (count <= 0)
    return 255;
  return std::min(255, step * (255 / count));
}

HWND RunningFadeWindow() {
  return gFadeWindow;
}

void RunFormFadeIn(TCustomForm& form, TskSkinProvider* provider, int timeMs,
                   const std::function<void(const TBitmap& frame)>& onStep) {
  if (!form.HandleAllocated() || gFadeWindow != nullptr)
    return;
  const HWND hwnd = form.Handle();
  TRect bounds;
  GetWindowRect(hwnd, &bounds);
  if (bounds.IsEmpty())
    return;
  const int width = bounds.Width();
  const int height = bounds.Height();

  TBitmap formImage(width, height, pf24bit);
  if (provider != nullptr) {
    provider->PaintWindowImage(formImage);
  } else {
    SendMessage(hwnd, WM_PRINT, reinterpret_cast<WPARAM>(formImage.Canvas().Handle()),
                PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN);
  }
  // What the screen shows there now; the form itself is not drawn over it yet.
  TBitmap screenImage(width, height, pf24bit);
  {
    HDC screen = GetDC(nullptr);
    BitBlt(screenImage.Canvas().Handle(), 0, 0, width, height, screen, bounds.Left, bounds.Top,
           SRCCOPY);
    ReleaseDC(nullptr, screen);
  }

  gFadeWindow = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE,
                               FadeWindowClass(), "", WS_POPUP, bounds.Left, bounds.Top, width,
                               height, nullptr, nullptr, nullptr, nullptr);
  const HWND output = gFadeWindow;
  if (output == nullptr)
    return;
  if (provider != nullptr) {
    provider->CollectCornerRects();
    SetWindowRgn(output, provider->MakeFormRegion(), FALSE);
  }
  SetWindowPos(output, HWND_TOP, bounds.Left, bounds.Top, width, height,
               SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOOWNERZORDER | SWP_NOREDRAW);
  DrawFrame(output, screenImage);

  const int count = FadeStepCount(timeMs);
  TBitmap frame(width, height, pf24bit);
  for (int i = 0; i < count; ++i) {
    frame.Assign(screenImage);
    // BlendBitmaps weighs what the destination holds: the screen keeps 255 - weight.
    BlendBitmaps(frame, formImage, static_cast<BYTE>(255 - FadeWeight(i, count)));
    DrawFrame(output, frame);
    if (onStep)
      onStep(frame);
    std::this_thread::sleep_for(std::chrono::milliseconds(8));
  }
  DrawFrame(output, formImage);
  if (onStep)
    onStep(formImage);
  gFadeWindow = nullptr;
  DestroyWindow(output);
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}
