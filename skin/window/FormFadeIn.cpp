/*
 * Fades a form in by laying a topmost, non-activating popup over it that shows the form's captured
 * image blended over what lay beneath, then removing that popup and redrawing the form.
 * RunFormFadeIn captures the image (through the provider, or by WM_PRINT), picks the layered path
 * when UpdateLayeredWindow can be looked up and the read-back path otherwise, raises the weight
 * from FadeWeight every 8 ms, and ends at weight 255. Each frame goes to the per-call callback and
 * to the process-wide observer. gFadeWindow is the shared state: it is set while a fade runs,
 * makes any second call return at once, and is cleared just before the popup is destroyed.
 */
#include "skin/window/FormFadeIn.h"

#include <chrono>
#include <thread>

#include "platform/WindowPaint.h"
#include "skin/paint/BitmapBlend.h"
#include "skin/window/TskSkinProvider.h"

namespace {

// Non-null exactly while a fade runs; RunFormFadeIn tests it on entry, so fades never nest.
HWND gFadeWindow = nullptr;
// Process-wide; it is called after the per-call callback for every frame of every fade.
std::function<void(HWND, const TBitmap&, int)> gObserver;

// Erasing is swallowed (returning 1) so the class background never flashes between frames. Clicks
// return MA_NOACTIVATE, so the overlay never takes activation away from the form.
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
  // GetClassInfo is checked first, so calling this for every fade registers the class at most once
  // while it stays registered.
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

// Copies the whole bitmap to the window at 0,0 through a fresh window DC; when no DC is obtained,
// that frame is simply skipped.
void DrawFrame(HWND window, TBitmap& frame) {
  HDC dc = GetDC(window);
  if (dc == nullptr)
    return;
  BitBlt(dc, 0, 0, frame.Width(), frame.Height(), frame.Canvas().Handle(), 0, 0, SRCCOPY);
  ReleaseDC(window, dc);
}

}  // namespace

int FadeStepCount(int timeMs) {
  // Shifting by 3 divides by 8, one step per 8 ms sleep: 100 ms gives 12 steps, while 7 ms or less
  // gives 0, so only the final image is shown.
  return timeMs > 7 ? timeMs >> 3 : 0;
}

int FadeWeight(int step, int count) {
  if (count <= 0)
    return 255;
  // The per-step increment is 255 div count, so the last loop weight stays below 255: with 12
  // steps it is 21 per step, giving 0, 21 … 231, and the full 255 comes from the final draw. With
  // no steps the weight is 255.
  return std::min(255, step * (255 / count));
}

HWND RunningFadeWindow() {
  return gFadeWindow;
}

void SetFadeInObserver(std::function<void(HWND, const TBitmap&, int)> observer) {
  gObserver = std::move(observer);
}

void RunFormFadeIn(TCustomForm& form, TskSkinProvider* provider, int timeMs,
                   const std::function<void(const TBitmap& frame)>& onStep,
                   const TFadeInOptions& options) {
  // Nothing happens without a window handle or while another fade owns gFadeWindow.
  if (!form.HandleAllocated() || gFadeWindow != nullptr)
    return;
  const HWND hwnd = form.Handle();
  TRect bounds;
  GetWindowRect(hwnd, &bounds);
  if (bounds.IsEmpty())
    return;
  const int width = bounds.Width();
  const int height = bounds.Height();

  // The form's own image, at full opacity. A provider paints its skinned window image into it;
  // otherwise WM_PRINT asks the window to draw its frame, background, client area and children
  // into the bitmap's DC.
  TBitmap formImage(width, height, pf24bit);
  if (provider != nullptr) {
    provider->PaintWindowImage(formImage);
  } else {
    SendMessage(hwnd, WM_PRINT, reinterpret_cast<WPARAM>(formImage.Canvas().Handle()),
                PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN);
  }
  const int count = FadeStepCount(timeMs);
  // Every frame reaches the caller's callback first, then the observer, which also gets the output
  // window and the weight.
  const auto report = [&](const TBitmap& frame, int weight) {
    if (onStep)
      onStep(frame);
    if (gObserver)
      gObserver(gFadeWindow, frame, weight);
  };
  // Under a compositor the output window is layered: it shows the form's image with a growing
  // opacity and the compositor blends it with whatever lies beneath, other programs' windows
  // included. Without one the screen is read back (there it shows the truth) and the blend is
  // drawn into an ordinary window.
  const TUpdateLayeredWindowProc updateLayered = LookupUpdateLayeredWindow();
  const bool layered = updateLayered != nullptr;

  TBitmap screenImage;
  // A supplied background is used only on the read-back path, and only when its size matches the
  // window exactly; any other size falls back to reading the screen.
  if (!layered && options.Underneath != nullptr && options.Underneath->Width() == width &&
      options.Underneath->Height() == height) {
    screenImage.Assign(*options.Underneath);
  } else if (!layered) {
    // What the screen shows there now; the form itself is not drawn over it yet.
    screenImage.SetSize(width, height);
    screenImage.SetPixelFormat(pf24bit);
    // The screen DC is copied from the form's window rectangle, so the copy holds whatever is
    // visible there at this moment.
    HDC screen = GetDC(nullptr);
    BitBlt(screenImage.Canvas().Handle(), 0, 0, width, height, screen, bounds.Left, bounds.Top,
           SRCCOPY);
    ReleaseDC(nullptr, screen);
  }

  // WS_EX_TOOLWINDOW keeps the popup off the taskbar, and WS_EX_TOPMOST keeps it above the form it
  // covers. The popup has no owner and matches the form's bounds.
  gFadeWindow = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE |
                                   (layered ? WS_EX_LAYERED : 0),
                               FadeWindowClass(), "", WS_POPUP, bounds.Left, bounds.Top, width,
                               height, nullptr, nullptr, nullptr, nullptr);
  const HWND output = gFadeWindow;
  // When creation fails gFadeWindow stays null, so no fade counts as running and the form is left
  // as it was.
  if (output == nullptr)
    return;
  // The provider's region is given to the popup so its shape follows the form's skinned corners.
  if (provider != nullptr) {
    provider->CollectCornerRects();
    SetWindowRgn(output, provider->MakeFormRegion(), FALSE);
  }
  const TPoint origin{0, 0};
  const TSize size{width, height};
  // Puts formImage on the layered popup with a constant alpha equal to weight, so 0 shows only
  // what lies below and 255 shows the form alone.
  const auto showLayered = [&](int weight) {
    BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(weight), 0};
    updateLayered(output, nullptr, nullptr, &size, formImage.Canvas().Handle(), &origin, 0,
                  &blend, ULW_ALPHA);
  };
  // The layered popup gets alpha 0 before it is shown, and the read-back popup gets the screen
  // copy right after. Either way its first visible frame matches what was already there.
  if (layered)
    showLayered(0);
  SetWindowPos(output, HWND_TOP, bounds.Left, bounds.Top, width, height,
               SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOOWNERZORDER | SWP_NOREDRAW);
  if (!layered)
    DrawFrame(output, screenImage);

  TBitmap frame(width, height, pf24bit);
  for (int i = 0; i < count; ++i) {
    const int weight = FadeWeight(i, count);
    if (layered) {
      showLayered(weight);
      report(formImage, weight);
    } else {
      // The frame is reset from the untouched screen copy on every step, so each blend starts from
      // the background and blends never pile up.
      frame.Assign(screenImage);
      // BlendBitmaps weighs what the destination holds: the screen keeps 255 - weight.
      BlendBitmaps(frame, formImage, static_cast<BYTE>(255 - weight));
      DrawFrame(output, frame);
      report(frame, weight);
    }
    // The wait runs on the calling thread, so the call blocks for about count × 8 ms plus drawing
    // time.
    std::this_thread::sleep_for(std::chrono::milliseconds(8));
  }
  // The final frame is always the form image at full weight, even when there were no steps.
  if (layered)
    showLayered(255);
  else
    DrawFrame(output, formImage);
  report(formImage, 255);
  if (options.BeforeRemove)
    options.BeforeRemove();
  // gFadeWindow is cleared before the popup is destroyed, so RunningFadeWindow already reports
  // null while the destroy runs.
  gFadeWindow = nullptr;
  DestroyWindow(output);
  // RDW_UPDATENOW repaints the form and all its children at once, before the call returns.
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}
