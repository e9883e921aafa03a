/*
 * Keeps an off-screen 32-bit copy of the screen and generates input for the window manager. Window
 * changes and surface damage only widen a single dirty rectangle, with drop shadows included.
 * Reads through ScreenBuffer, Capture, PixelAt or SaveScreenPng recompose just that rectangle:
 * first the desktop colour, then each visible window's surface with its shadow and any layered
 * alpha. fPlaces remembers where each top-level window was last drawn, so its old area is
 * repainted after it moves or disappears. The input helpers only queue events or callbacks;
 * ProcessPending then pumps them, and Wait and Wake block and release the caller.
 */
#include "platform/HeadlessScreen.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/PngCodec.h"
#include "platform/WindowManager.h"
#include "platform/WindowPaint.h"

namespace {

// The shadow is the window shape shifted 4 pixels right and down. Dirty rectangles grow by the
// same amount so that the shadow is repainted too.
constexpr int kShadowOffset = 4;

// Alpha is forced to 255, so the screen stays opaque whatever the surface's alpha is.
void PutOpaque(std::uint8_t* d, const std::uint8_t* s) {
  d[0] = s[0];
  d[1] = s[1];
  d[2] = s[2];
  d[3] = 255;
}

}  // namespace

// Returns null when the presenter is not a THeadlessScreen.
THeadlessScreen* HeadlessScreen() {
  return dynamic_cast<THeadlessScreen*>(&WindowManager().Presenter());
}

// The whole screen starts dirty, so the first read composes the desktop.
THeadlessScreen::THeadlessScreen(int width, int height)
    : fWidth(width),
      fHeight(height),
      fWorkArea{0, 0, width, height},
      fScreen(width, height, 32),
      fDirty{0, 0, width, height} {}

// Keeps one bounding rectangle. Dirty {0,0,10,10} plus {50,50,60,60} becomes {0,0,60,60}, so the
// pixels between them are recomposed as well. Parts off screen are clipped away, and a rectangle
// wholly outside is ignored.
void THeadlessScreen::AddDirty(const TRect& r) {
  const TRect clipped = r.Intersect({0, 0, fWidth, fHeight});
  if (clipped.IsEmpty())
    return;
  if (fDirty.IsEmpty()) {
    fDirty = clipped;
    return;
  }
  fDirty = {std::min(fDirty.Left, clipped.Left), std::min(fDirty.Top, clipped.Top),
            std::max(fDirty.Right, clipped.Right), std::max(fDirty.Bottom, clipped.Bottom)};
}

// A window that moved, changed shape, alpha or z-order, or went away: the screen is composed
// again where it was before (its place is remembered from the last change) and where it is now,
// drop shadow included.
void THeadlessScreen::TopLevelChanged(HWND topLevel) {
  // now stays empty for a window that is missing, hidden or minimised; that empty value marks it
  // as gone.
  TRect now;
  if (TWindow* w = WindowManager().Find(topLevel);
      w && (w->style & WS_VISIBLE) && !(w->style & WS_MINIMIZE)) {
    const int grow = (w->cls->style & CS_DROPSHADOW) ? kShadowOffset : 0;
    const TRect r = wm::ScreenRectOf(*w);
    now = {r.Left, r.Top, r.Right + grow, r.Bottom + grow};
  }
  // The old place is always dirtied, and the entry is dropped only when the window has no current
  // place.
  if (const auto it = fPlaces.find(topLevel); it != fPlaces.end()) {
    AddDirty(it->second);
    if (now.IsEmpty())
      fPlaces.erase(it);
  }
  if (!now.IsEmpty()) {
    AddDirty(now);
    fPlaces[topLevel] = now;
  }
}

// windowRect is in window coordinates and is shifted by the window's screen origin. An unknown
// window dirties the whole screen.
void THeadlessScreen::SurfaceDamaged(HWND topLevel, const TRect& windowRect) {
  TWindow* w = WindowManager().Find(topLevel);
  if (!w) {
    fDirty = {0, 0, fWidth, fHeight};
    return;
  }
  const TRect r = wm::ScreenRectOf(*w);
  // The drop shadow of a window follows its pixels.
  const int grow = (w->cls->style & CS_DROPSHADOW) ? kShadowOffset : 0;
  const TRect damaged = windowRect.Offset(r.Left, r.Top);
  AddDirty({damaged.Left, damaged.Top, damaged.Right + grow, damaged.Bottom + grow});
}

// Returns once woken or once the deadline passes. fWoken is consumed, so a Wake that comes before
// Wait is not lost, but several Wakes collapse into one.
void THeadlessScreen::Wait(std::optional<TClock::time_point> deadline) {
  std::unique_lock lock(fWakeLock);
  if (deadline) {
    fWakeSignal.wait_until(lock, *deadline, [this] { return fWoken; });
  } else {
    fWakeSignal.wait(lock, [this] { return fWoken; });
  }
  fWoken = false;
}

void THeadlessScreen::Wake() {
  {
    std::lock_guard lock(fWakeLock);
    fWoken = true;
  }
  // The flag is set under the lock and the notify happens after the lock is released.
  fWakeSignal.notify_one();
}

TDib THeadlessScreen::Capture() {
  return *ScreenBuffer();
}

TDib* THeadlessScreen::ScreenBuffer() {
  if (!fDirty.IsEmpty())
    Compose();
  return &fScreen;
}

// Outside the screen it returns clNone. Pixels are stored blue, green, red, as Compose writes
// them.
TColor THeadlessScreen::PixelAt(int x, int y) {
  TDib* s = ScreenBuffer();
  if (x < 0 || y < 0 || x >= s->Width() || y >= s->Height())
    return clNone;
  const std::uint8_t* p = s->Row(y) + x * 4;
  return RGB(p[2], p[1], p[0]);
}

void THeadlessScreen::SaveScreenPng(const std::string& path) {
  SavePng(*ScreenBuffer(), path);
}

namespace {

// v div 255 for 0 <= v <= 65152 without a division: the blends of layered windows run it for
// every channel of every pixel of each fade step.
constexpr unsigned Div255(unsigned v) {
  // The static_assert below checks every value in the range at compile time. The bound is the
  // largest constant-alpha blend term: 255 * 255 + 127 = 65152.
  return (v * 0x8081u) >> 23;
}

constexpr bool Div255IsExact() {
  for (unsigned v = 0; v <= 65152; ++v) {
    if (Div255(v) != v / 255)
      return false;
  }
  return true;
}
static_assert(Div255IsExact(), "the multiply-shift must equal the division over the blend range");

}  // namespace

// Clears fDirty before drawing. It fills the desktop colour, then draws the top-level windows in
// the reverse of TopLevels() order, so windows earlier in that list end up on top.
void THeadlessScreen::Compose() {
  const TRect screen = fDirty;
  fDirty = {};
  auto& m = WindowManager();
  const TColor desk = static_cast<TColor>(GetSysColor(COLOR_BACKGROUND));
  for (int y = screen.Top; y < screen.Bottom; ++y) {
    std::uint8_t* row = fScreen.Row(y);
    for (int x = screen.Left; x < screen.Right; ++x) {
      row[x * 4 + 0] = GetBValue(desk);
      row[x * 4 + 1] = GetGValue(desk);
      row[x * 4 + 2] = GetRValue(desk);
      row[x * 4 + 3] = 255;
    }
  }
  const auto& tops = m.TopLevels();
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    TWindow* w = m.Find(*it);
    if (!w || !(w->style & WS_VISIBLE) || (w->style & WS_MINIMIZE) || !w->paint.surface)
      continue;
    const TDib& surface = *w->paint.surface;
    const TRect r = wm::ScreenRectOf(*w);
    // The shape is limited to both the window size and the surface size, so the source rows read
    // below stay inside the surface. It is then cut to the window's own shape, if any.
    TRegion shape(
        TRect{0, 0, std::min(r.Width(), surface.Width()), std::min(r.Height(), surface.Height())});
    if (w->paint.shape)
      shape = shape.Intersect(*w->paint.shape);
    const TRegion onScreen = shape.Offsetted(r.Left, r.Top).Intersect(screen);
    const bool layered = (w->exStyle & WS_EX_LAYERED) != 0;
    const int ca = layered ? w->paint.constantAlpha : 255;
    // Per-pixel alpha applies only to a layered window whose layered content carries it; other
    // layered windows blend by constant alpha.
    const bool perPixel = layered && w->paint.layeredContent && w->paint.perPixelAlpha;

    // The shadow is drawn before the window and darkens whatever lies beneath it. Each channel is
    // scaled by 160/255, so 200 becomes 125.
    if (w->cls->style & CS_DROPSHADOW) {
      // The shadow: the window's shape moved down and right, darkening what lies beneath.
      const TRegion shadow = shape.Offsetted(r.Left + kShadowOffset, r.Top + kShadowOffset)
                                 .Subtract(shape.Offsetted(r.Left, r.Top))
                                 .Intersect(screen);
      for (const TRect& s : shadow.Rects()) {
        for (int y = s.Top; y < s.Bottom; ++y) {
          std::uint8_t* d = fScreen.Row(y) + s.Left * 4;
          for (int x = s.Left; x < s.Right; ++x, d += 4) {
            for (int k = 0; k < 3; ++k)
              d[k] = static_cast<std::uint8_t>(d[k] * 160 / 255);
          }
        }
      }
    }

    for (const TRect& s : onScreen.Rects()) {
      for (int y = s.Top; y < s.Bottom; ++y) {
        std::uint8_t* d = fScreen.Row(y) + s.Left * 4;
        const std::uint8_t* src = surface.Row(y - r.Top) + (s.Left - r.Left) * 4;
        // Non-layered windows, and layered ones at full constant alpha without per-pixel alpha,
        // are copied directly.
        if (!layered || (ca == 255 && !perPixel)) {
          for (int x = s.Left; x < s.Right; ++x, d += 4, src += 4)
            PutOpaque(d, src);
        } else if (perPixel) {
          // Premultiplied source: out = src * ca + dst * (1 - srcAlpha * ca).
          for (int x = s.Left; x < s.Right; ++x, d += 4, src += 4) {
            // Example: with ca 128 and source alpha 255, a is Div255(32640) = 128, so the
            // destination keeps 127/255 of its value.
            const unsigned a = Div255(src[3] * unsigned(ca));
            for (int k = 0; k < 3; ++k) {
              const unsigned v = Div255(src[k] * unsigned(ca)) + Div255(d[k] * (255 - a));
              d[k] = static_cast<std::uint8_t>(v > 255 ? 255 : v);
            }
          }
        } else {
          // Adding 127 rounds to nearest. With source 255, destination 0 and ca 128: (32640 + 127)
          // / 255 = 128.
          for (int x = s.Left; x < s.Right; ++x, d += 4, src += 4) {
            for (int k = 0; k < 3; ++k)
              d[k] = static_cast<std::uint8_t>(
                  Div255(src[k] * unsigned(ca) + d[k] * unsigned(255 - ca) + 127));
          }
        }
      }
    }
  }
}

// --- input -------------------------------------------------------------------------------------

namespace {

// Events only join the window manager's input queue; nothing is handled until the message loop
// drains it.
void Queue(TInputEvent e) {
  WindowManager().QueueInput(std::move(e));
}

TInputEvent Mouse(TInputEvent::TKind kind, int x, int y, int button) {
  TInputEvent e;
  e.kind = kind;
  e.point = {x, y};
  e.button = button;
  return e;
}

}  // namespace

void THeadlessScreen::MouseMove(int x, int y) {
  Queue(Mouse(TInputEvent::TKind::MouseMove, x, y, 0));
}

// A move is queued first, so the press lands at the point even without an earlier MouseMove.
void THeadlessScreen::ButtonDown(int x, int y, int button) {
  Queue(Mouse(TInputEvent::TKind::MouseMove, x, y, 0));
  Queue(Mouse(TInputEvent::TKind::ButtonDown, x, y, button));
}

void THeadlessScreen::ButtonUp(int x, int y, int button) {
  Queue(Mouse(TInputEvent::TKind::ButtonUp, x, y, button));
}

void THeadlessScreen::Click(int x, int y, int button) {
  ButtonDown(x, y, button);
  ButtonUp(x, y, button);
}

void THeadlessScreen::DoubleClick(int x, int y) {
  Click(x, y);
  Click(x, y);
}

// steps is clamped to at least 1. Points are interpolated with integer division, so (0,0) to
// (10,0) in 3 steps moves to x = 3, 6, 10, and the last move always lands exactly on the target.
void THeadlessScreen::Drag(TPoint from, TPoint to, int steps) {
  ButtonDown(from.X, from.Y);
  steps = std::max(steps, 1);
  for (int i = 1; i <= steps; ++i) {
    MouseMove(from.X + (to.X - from.X) * i / steps, from.Y + (to.Y - from.Y) * i / steps);
  }
  ButtonUp(to.X, to.Y);
}

void THeadlessScreen::Wheel(int x, int y, int delta) {
  TInputEvent e = Mouse(TInputEvent::TKind::Wheel, x, y, 0);
  e.wheelDelta = delta;
  Queue(std::move(e));
}

void THeadlessScreen::KeyDown(int virtualKey, char character) {
  TInputEvent e;
  e.kind = TInputEvent::TKind::KeyDown;
  e.virtualKey = virtualKey;
  e.character = character;
  Queue(std::move(e));
}

void THeadlessScreen::KeyUp(int virtualKey) {
  TInputEvent e;
  e.kind = TInputEvent::TKind::KeyUp;
  e.virtualKey = virtualKey;
  Queue(std::move(e));
}

void THeadlessScreen::KeyPress(int virtualKey, char character) {
  KeyDown(virtualKey, character);
  KeyUp(virtualKey);
}

// Works byte by byte, so a multi-byte UTF-8 character becomes several presses. Letters use their
// upper-case code, and upper-case letters are wrapped in Shift. Digits use their own code. CR and
// LF both become Return carrying '\r'.
void THeadlessScreen::TypeText(const std::string& text) {
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    int vk = 0;
    bool shift = false;
    if (std::isalpha(u)) {
      vk = std::toupper(u);
      shift = std::isupper(u);
    } else if (std::isdigit(u)) {
      vk = u;
    } else if (c == ' ') {
      vk = VK_SPACE;
    } else if (c == '\r' || c == '\n') {
      vk = VK_RETURN;
      // This changes only the loop's own copy of the byte.
      c = '\r';
    } else if (c == '\t') {
      vk = VK_TAB;
    } else {
      vk = 0xBE;  // punctuation and other bytes: a key that types them
    }
    if (shift)
      KeyDown(VK_SHIFT);
    KeyPress(vk, c);
    if (shift)
      KeyUp(VK_SHIFT);
  }
}

// Runs as a queued callback, so the switch happens in order with the input queued before it.
void THeadlessScreen::SwitchToOtherProgram() {
  Run([] { wm::SwitchToOtherProgram(); });
}

void THeadlessScreen::ReturnFromOtherProgram() {
  Run([] { wm::ReturnFromOtherProgram(); });
}

void THeadlessScreen::Run(std::function<void()> step) {
  TInputEvent e;
  e.kind = TInputEvent::TKind::Callback;
  e.callback = std::move(step);
  Queue(std::move(e));
}

// Drains without blocking. WM_QUIT is posted again and the drain stops, so the caller's own loop
// still sees the quit.
void THeadlessScreen::ProcessPending() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}
