// The classic look: system colours, edges, the default frame (borders, caption, icon, caption
// buttons, client edge, standard scroll bars) and the system icons.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "platform/IconPicture.h"
#include "platform/NonClient.h"
#include "platform/WindowManager.h"
#include "platform/WindowPaint.h"

namespace {

// GetSysColor and GetSysColorBrush accept only indices in [0, kSysColorCount). Anything outside
// gives 0 (black) or a null brush.
constexpr int kSysColorCount = 31;

// Indexed by the value of each COLOR_ constant, so order carries meaning. The unnamed entry 25
// keeps every later colour at its index, and inserting or removing an entry would shift all the
// colours after it.
constexpr TColor kClassicColors[kSysColorCount] = {
    RGB(212, 208, 200),  // COLOR_SCROLLBAR
    RGB(58, 110, 165),   // COLOR_BACKGROUND
    RGB(10, 36, 106),    // COLOR_ACTIVECAPTION
    RGB(128, 128, 128),  // COLOR_INACTIVECAPTION
    RGB(212, 208, 200),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(212, 208, 200),  // COLOR_ACTIVEBORDER
    RGB(212, 208, 200),  // COLOR_INACTIVEBORDER
    RGB(128, 128, 128),  // COLOR_APPWORKSPACE
    RGB(10, 36, 106),    // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(212, 208, 200),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(212, 208, 200),  // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(64, 64, 64),     // COLOR_3DDKSHADOW
    RGB(212, 208, 200),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    RGB(181, 181, 181),  // 25, unused
    RGB(0, 0, 128),      // COLOR_HOTLIGHT
    RGB(166, 202, 240),  // COLOR_GRADIENTACTIVECAPTION
    RGB(192, 192, 192),  // COLOR_GRADIENTINACTIVECAPTION
    RGB(10, 36, 106),    // COLOR_MENUHILIGHT
    RGB(212, 208, 200),  // COLOR_MENUBAR
};

// Keeps one brush per distinct colour, created on first use and never released here. Callers share
// the returned brush and must not delete it.
HBRUSH Brush(TColor c) {
  static std::map<TColor, HBRUSH> cache;
  auto it = cache.find(c);
  if (it != cache.end())
    return it->second;
  HBRUSH b = CreateSolidBrush(static_cast<COLORREF>(c));
  cache[c] = b;
  return b;
}

// Empty rectangles return before Brush is called, so they never create a cached brush.
void Fill(HDC dc, const TRect& r, TColor c) {
  if (r.IsEmpty())
    return;
  FillRect(dc, &r, Brush(c));
}

// One pixel tall with x1 exclusive: HLine(dc, 2, 5, 7, c) fills x = 2, 3 and 4 on row 7. VLine is
// the same with x and y swapped.
void HLine(HDC dc, int x0, int x1, int y, TColor c) {
  Fill(dc, {x0, y, x1, y + 1}, c);
}
void VLine(HDC dc, int x, int y0, int y1, TColor c) {
  Fill(dc, {x, y0, x + 1, y1}, c);
}

// A small picture in the caption: drawn directly, not from a resource.
void DrawGlyph(HDC dc, const TRect& box, LRESULT which, bool pressed, bool enabled, bool zoomed) {
  // A pressed button moves its picture one pixel right and down, which goes with the sunken edge
  // DrawCaptionButton draws for it.
  const int off = pressed ? 1 : 0;
  const TColor ink = enabled ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_GRAYTEXT);
  // The centre is rounded down and the glyph's shapes are laid out around it. A box at Left 100
  // and 16 wide gives cx = 108, or 109 when pressed.
  const int cx = box.Left + box.Width() / 2 + off;
  const int cy = box.Top + box.Height() / 2 + off;
  switch (which) {
    case HTCLOSE:
      // Two crossing diagonals, two pixels thick.
      for (int i = -3; i <= 3; ++i) {
        // Each i fills a 2 x 1 run on row cy + i - 1, and the two runs move in opposite x
        // directions. Over i = -3..3 this makes seven rows from cy - 4 to cy + 2, with the strokes
        // crossing at i = 0.
        Fill(dc, {cx + i - 1, cy + i - 1, cx + i + 1, cy + i}, ink);
        Fill(dc, {cx - i - 1, cy + i - 1, cx - i + 1, cy + i}, ink);
      }
      break;
    case HTMINBUTTON:
      // The minimise mark is a bar 6 pixels wide and 2 rows tall, sitting below the centre.
      Fill(dc, {cx - 4, cy + 2, cx + 2, cy + 4}, ink);
      break;
    case HTMAXBUTTON:
      // When zoomed, the button shows two overlapping windows. The back one is only its 2-row top
      // and its right side, up and to the right. The front one, lower left, has a 2-row top, two
      // sides and a bottom row.
      if (zoomed) {
        Fill(dc, {cx - 2, cy - 5, cx + 4, cy - 3}, ink);
        VLine(dc, cx + 3, cy - 3, cy + 1, ink);
        Fill(dc, {cx - 4, cy - 2, cx + 2, cy}, ink);
        VLine(dc, cx - 4, cy, cy + 3, ink);
        VLine(dc, cx + 1, cy, cy + 3, ink);
        HLine(dc, cx - 4, cx + 2, cy + 3, ink);
      } else {
        // The unzoomed picture is one window 9 pixels wide: a 2-row top edge, then single-pixel
        // sides and bottom down to row cy + 3.
        Fill(dc, {cx - 5, cy - 5, cx + 4, cy - 3}, ink);
        VLine(dc, cx - 5, cy - 3, cy + 3, ink);
        VLine(dc, cx + 3, cy - 3, cy + 3, ink);
        HLine(dc, cx - 5, cx + 4, cy + 3, ink);
      }
      break;
    case HTHELP:
      // The question mark is built from one-pixel lines. The hook is rows cy - 4 to cy - 1, the
      // stem is rows cy to cy + 1, and the dot is row cy + 3, with row cy + 2 left empty as the
      // gap.
      HLine(dc, cx - 2, cx + 2, cy - 4, ink);
      VLine(dc, cx - 3, cy - 3, cy - 1, ink);
      VLine(dc, cx + 2, cy - 3, cy - 1, ink);
      HLine(dc, cx, cx + 2, cy - 1, ink);
      VLine(dc, cx, cy, cy + 2, ink);
      VLine(dc, cx, cy + 3, cy + 4, ink);
      break;
    default:
      break;
  }
}

void DrawCaptionButton(HDC dc, const TRect& box, LRESULT which, bool pressed, bool enabled,
                       bool zoomed) {
  // The box is checked here because DrawEdge gets a copy and the glyph is centred on the full box.
  // Without BF_ADJUST the edge rings do not move the glyph.
  if (box.IsEmpty())
    return;
  TRect r = box;
  Fill(dc, r, GetSysColor(COLOR_BTNFACE));
  DrawEdge(dc, &r, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  DrawGlyph(dc, box, which, pressed, enabled, zoomed);
}

// Set by LoadIcon when the IDI_APPLICATION picture is first built.
HICON gApplicationIcon = nullptr;

struct TIconData {
  TDib picture;
};

// A function-local static, so the table exists before the first icon is created. Each entry owns
// its picture, and erasing the entry frees it.
std::map<HICON, std::unique_ptr<TIconData>>& Icons() {
  static std::map<HICON, std::unique_ptr<TIconData>> icons;
  return icons;
}

// Each new icon takes the next counter value as its handle, so handles are not handed out twice
// within a run.
std::uintptr_t gNextIcon = 0x100;

}  // namespace

DWORD GetSysColor(int index) {
  if (index < 0 || index >= kSysColorCount)
    return 0;
  return static_cast<DWORD>(kClassicColors[index]);
}

HBRUSH GetSysColorBrush(int index) {
  if (index < 0 || index >= kSysColorCount)
    return nullptr;
  return Brush(kClassicColors[index]);
}

// Each edge bit draws one ring one pixel wide and shrinks r on the sides named in flags. Outer
// bits are handled before inner ones, so an edge with both draws two nested rings. With BF_RECT |
// BF_ADJUST, {0, 0, 20, 10} ends as {2, 2, 18, 8}.
BOOL DrawEdge(HDC dc, TRect* rect, UINT edge, UINT flags) {
  if (!rect)
    return 0;
  TRect r = *rect;
  const TColor light = GetSysColor(COLOR_3DLIGHT), hilite = GetSysColor(COLOR_BTNHIGHLIGHT);
  const TColor shadow = GetSysColor(COLOR_BTNSHADOW), dark = GetSysColor(COLOR_3DDKSHADOW);
  // The bottom and right lines are drawn after the top and left ones, so at the top-right and
  // bottom-left corners the bottomRight colour wins.
  auto ring = [&](TColor topLeft, TColor bottomRight) {
    // Once the rectangle is used up, the remaining rings and shrinking stop.
    if (r.IsEmpty())
      return;
    if (flags & BF_TOP)
      HLine(dc, r.Left, r.Right, r.Top, topLeft);
    if (flags & BF_LEFT)
      VLine(dc, r.Left, r.Top, r.Bottom, topLeft);
    if (flags & BF_BOTTOM)
      HLine(dc, r.Left, r.Right, r.Bottom - 1, bottomRight);
    if (flags & BF_RIGHT)
      VLine(dc, r.Right - 1, r.Top, r.Bottom, bottomRight);
    if (flags & BF_LEFT)
      ++r.Left;
    if (flags & BF_TOP)
      ++r.Top;
    if (flags & BF_RIGHT)
      --r.Right;
    if (flags & BF_BOTTOM)
      --r.Bottom;
  };
  if (edge & BDR_RAISEDOUTER)
    ring(light, dark);
  if (edge & BDR_SUNKENOUTER)
    ring(shadow, hilite);
  if (edge & BDR_RAISEDINNER)
    ring(hilite, shadow);
  if (edge & BDR_SUNKENINNER)
    ring(dark, light);
  // Fills only what is left inside the rings. The rings already drawn have shrunk r.
  if (flags & BF_MIDDLE)
    Fill(dc, r, GetSysColor(COLOR_BTNFACE));
  if (flags & BF_ADJUST)
    *rect = r;
  return 1;
}

// Created once on the first call and shared for the rest of the process. Callers must not delete
// it.
HFONT GetCaptionFont() {
  static HFONT font =
      CreateFont(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
  return font;
}

HFONT GetMessageFont() {
  static HFONT font =
      CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
  return font;
}

// Only SPI_GETWORKAREA and SPI_GETNONCLIENTMETRICS are answered, and the two unnamed parameters
// are ignored. Null data, any other action, or a cbSize that is not exactly
// sizeof(NONCLIENTMETRICS) returns 0 and leaves the data untouched.
BOOL SystemParametersInfo(UINT action, UINT, void* data, UINT) {
  if (!data)
    return 0;
  if (action == SPI_GETWORKAREA)
    return SystemParametersInfoWorkArea(static_cast<TRect*>(data));
  if (action != SPI_GETNONCLIENTMETRICS)
    return 0;
  auto* ncm = static_cast<NONCLIENTMETRICS*>(data);
  if (ncm->cbSize != sizeof(NONCLIENTMETRICS))
    return 0;
  ncm->iBorderWidth = 1;
  ncm->iScrollWidth = GetSystemMetrics(SM_CXVSCROLL);
  ncm->iScrollHeight = GetSystemMetrics(SM_CYHSCROLL);
  ncm->iCaptionWidth = GetSystemMetrics(SM_CXSIZE);
  // The reported caption heights are one row less than the matching SM_ metric.
  ncm->iCaptionHeight = GetSystemMetrics(SM_CYCAPTION) - 1;
  ncm->iSmCaptionWidth = GetSystemMetrics(SM_CXSMSIZE);
  ncm->iSmCaptionHeight = GetSystemMetrics(SM_CYSMCAPTION) - 1;
  ncm->iMenuWidth = GetSystemMetrics(SM_CXMENUSIZE);
  ncm->iMenuHeight = GetSystemMetrics(SM_CYMENUSIZE);
  // Both caption fonts come from the bold caption font; the menu, status and message fonts come
  // from the normal one.
  GetObject(GetCaptionFont(), sizeof(LOGFONT), &ncm->lfCaptionFont);
  GetObject(GetCaptionFont(), sizeof(LOGFONT), &ncm->lfSmCaptionFont);
  GetObject(GetMessageFont(), sizeof(LOGFONT), &ncm->lfMenuFont);
  GetObject(GetMessageFont(), sizeof(LOGFONT), &ncm->lfStatusFont);
  GetObject(GetMessageFont(), sizeof(LOGFONT), &ncm->lfMessageFont);
  return 1;
}

// --- icons -------------------------------------------------------------------------------------

HICON CreateIconFromDib(const TDib& picture) {
  // Only 32-bit pictures become icons; other depths get a null handle and nothing is stored.
  if (picture.BitsPerPixel() != 32)
    return nullptr;
  const HICON h = reinterpret_cast<HICON>(gNextIcon++);
  Icons()[h] = std::make_unique<TIconData>(TIconData{picture});
  return h;
}

namespace {

// The system icons are drawn once into pictures: a framed window for the application icon and
// the classic round and triangular signs for message boxes.
TDib MakeSystemIcon(int id, int size) {
  // Pixels that put writes are fully opaque. All others keep the cleared value, and DrawIconEx
  // skips any pixel with alpha 0.
  TDib dib(size, size, 32);
  dib.Clear(0);
  // Writes in the DIB's B, G, R, A byte order. Points outside the square are ignored.
  auto put = [&](int x, int y, TColor c) {
    if (x < 0 || y < 0 || x >= size || y >= size)
      return;
    std::uint8_t* p = dib.Row(y) + x * 4;
    p[0] = GetBValue(c);
    p[1] = GetGValue(c);
    p[2] = GetRValue(c);
    p[3] = 255;
  };
  // For size 32 both c and radius are 15.5, so the circle reaches the middle of each border row
  // and column.
  const double c = (size - 1) / 2.0;
  const double radius = size / 2.0 - 0.5;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double dx = x - c, dy = y - c;
      const bool inCircle = dx * dx + dy * dy <= radius * radius;
      switch (id) {
        case IDI_HAND:
          if (inCircle) {
            // The white cross keeps pixels whose |dx| and |dy| differ by less than size / 10,
            // which covers both diagonals, and stops at |dx| < size / 4. For size 32 that is a
            // band of 3.2 cut off at 8.
            const bool cross =
                std::abs(std::abs(dx) - std::abs(dy)) < size / 10.0 && std::abs(dx) < size / 4.0;
            put(x, y, cross ? RGB(255, 255, 255) : RGB(220, 0, 0));
          }
          break;
        case IDI_ASTERISK:
        case IDI_QUESTION:
          if (inCircle) {
            // IDI_ASTERISK and IDI_QUESTION get the same picture. For size 32 the white column is
            // |dx| < 3.17. Its body is dy > -4 and its dot is -11.43 < dy < -8, so there is a blue
            // gap between them.
            const bool mark = std::abs(dx) < size / 12.0 + 0.5 &&
                              (dy > -size / 8.0 || (dy < -size / 4.0 && dy > -size / 2.8));
            put(x, y, mark ? RGB(255, 255, 255) : RGB(0, 0, 200));
          }
          break;
        case IDI_EXCLAMATION: {
          // A triangle with a point at the top.
          const double half = (y + 1) / 2.0;
          if (std::abs(dx) <= half) {
            const bool mark =
                std::abs(dx) < size / 12.0 + 0.5 &&
                ((y > size / 4 && y < size * 2 / 3) || (y > size * 3 / 4 && y < size - 3));
            put(x, y, mark ? RGB(0, 0, 0) : RGB(255, 220, 0));
          }
          break;
        }
        default: {
          // Any other id, including IDI_APPLICATION, draws a window: a black one-pixel frame, a
          // title band on rows 1 to size / 4 (1 to 8 at 32), and a white body.
          const bool frame = x == 0 || y == 0 || x == size - 1 || y == size - 1;
          const bool title = y > 0 && y < size / 4 + 1;
          put(x, y, frame ? RGB(0, 0, 0) : title ? RGB(10, 36, 106) : RGB(255, 255, 255));
          break;
        }
      }
    }
  }
  return dib;
}

}  // namespace

// The HINSTANCE is ignored, and only ids in the closed range IDI_APPLICATION..IDI_ASTERISK are
// accepted. Each picture is built once at 32 x 32 and its handle cached, so callers share it and
// must not destroy it.
HICON LoadIcon(HINSTANCE, int resourceId) {
  static std::map<int, HICON> loaded;
  if (resourceId < IDI_APPLICATION || resourceId > IDI_ASTERISK)
    return nullptr;
  auto it = loaded.find(resourceId);
  if (it != loaded.end())
    return it->second;
  const HICON h = CreateIconFromDib(MakeSystemIcon(resourceId, 32));
  loaded[resourceId] = h;
  if (resourceId == IDI_APPLICATION)
    gApplicationIcon = h;
  return h;
}

// Only IMAGE_ICON with a known handle is copied. A width or height of zero or less keeps the
// source size. The result is a new handle, separate from the source.
HICON CopyImage(HICON icon, UINT type, int width, int height, UINT) {
  auto it = Icons().find(icon);
  if (type != IMAGE_ICON || it == Icons().end())
    return nullptr;
  const TDib& src = it->second->picture;
  if (width <= 0)
    width = src.Width();
  if (height <= 0)
    height = src.Height();
  TDib out(width, height, 32);
  // Area-averaging reduction keeps small copies readable.
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Each destination pixel averages the source span [x0, x1), which is at least one pixel.
      // Going 32 to 16, x = 3 averages source 6 to 7. Going 16 to 32, x = 3 samples only source 1.
      const int x0 = x * src.Width() / width, x1 = std::max(x0 + 1, (x + 1) * src.Width() / width);
      const int y0 = y * src.Height() / height,
                y1 = std::max(y0 + 1, (y + 1) * src.Height() / height);
      int sum[4] = {0, 0, 0, 0};
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx)
          for (int k = 0; k < 4; ++k)
            sum[k] += src.Row(sy)[sx * 4 + k];
      const int n = (x1 - x0) * (y1 - y0);
      for (int k = 0; k < 4; ++k)
        out.Row(y)[x * 4 + k] = static_cast<std::uint8_t>(sum[k] / n);
    }
  }
  return CreateIconFromDib(out);
}

// The pointer stays valid until DestroyIcon erases the handle. Other icons being added or removed
// do not move it.
const TDib* IconPicture(HICON icon) {
  auto it = Icons().find(icon);
  return it == Icons().end() ? nullptr : &it->second->picture;
}

// Returns 1 only the first time a known handle is destroyed; later calls, and unknown handles,
// give 0.
BOOL DestroyIcon(HICON icon) {
  return Icons().erase(icon) ? 1 : 0;
}

// Scales by sampling the nearest source pixel. The last three parameters are ignored.
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT, HBRUSH, UINT) {
  auto it = Icons().find(icon);
  if (it == Icons().end())
    return 0;
  const TDib& src = it->second->picture;
  if (width <= 0)
    width = src.Width();
  if (height <= 0)
    height = src.Height();
  // Blend through GetPixel / SetPixel: icons are small and the DC decides clip and origin.
  for (int yy = 0; yy < height; ++yy) {
    const int sy = yy * src.Height() / height;
    for (int xx = 0; xx < width; ++xx) {
      const int sx = xx * src.Width() / width;
      const std::uint8_t* s = src.Row(sy) + sx * 4;
      // Alpha 0 leaves the destination alone and alpha 255 overwrites it. Anything between is
      // blended with the pixel read back from the DC.
      const int a = s[3];
      if (a == 0)
        continue;
      TColor out = RGB(s[2], s[1], s[0]);
      if (a < 255) {
        const COLORREF under = GetPixel(dc, x + xx, y + yy);
        // The point is clipped or unreadable, so nothing is drawn there.
        if (under == CLR_INVALID)
          continue;
        // The blend is rounded: f = 255, b = 0, a = 128 gives (32640 + 127) / 255 = 128.
        auto mix = [a](int f, int b) { return (f * a + b * (255 - a) + 127) / 255; };
        out = RGB(mix(s[2], GetRValue(static_cast<TColor>(under))),
                  mix(s[1], GetGValue(static_cast<TColor>(under))),
                  mix(s[0], GetBValue(static_cast<TColor>(under))));
      }
      SetPixelV(dc, x + xx, y + yy, static_cast<COLORREF>(out));
    }
  }
  return 1;
}

// --- the default frame ------------------------------------------------------------------------

namespace wm {

// Draws in window coordinates, starting at (0, 0) on a window DC. The order is borders, caption,
// menu bar, client edge, then scroll bars. Sending messages and painting the menu bar can run
// window code, so the window is looked up again after each before its fields are read.
void PaintDefaultFrame(HWND hwnd, HDC dc) {
  auto& m = WindowManager();
  TWindow* w = m.Find(hwnd);
  if (!w || !dc)
    return;
  const int width = w->rect.Width();
  const int height = w->rect.Height();
  const TFrameLayout l = FrameLayoutOf(*w);
  const bool active = w->ncActive;
  const TColor face = GetSysColor(COLOR_BTNFACE);

  // Borders: a raised edge, then face colour up to the border's width.
  TRect r{0, 0, width, height};
  // The raised edge takes the outer two pixels. Each further pixel of border is a ring in the
  // border colour, so border 4 puts that colour on rings 2 and 3.
  if (l.border >= 2) {
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
    for (int i = 2; i < l.border; ++i) {
      const TColor c = GetSysColor(active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER);
      HLine(dc, r.Left, r.Right, r.Top, c);
      HLine(dc, r.Left, r.Right, r.Bottom - 1, c);
      VLine(dc, r.Left, r.Top, r.Bottom, c);
      VLine(dc, r.Right - 1, r.Top, r.Bottom, c);
      r = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    }
  } else if (l.border == 1) {
    // A one-pixel border is a single frame in the window-frame colour.
    TRect b = r;
    FrameRect(dc, &b, Brush(GetSysColor(COLOR_WINDOWFRAME)));
  }

  if (!l.caption.IsEmpty()) {
    // Caption: a horizontal gradient, the icon, the text, the buttons, a face-coloured line below.
    const TColor c1 = GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    const TColor c2 =
        GetSysColor(active ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION);
    // TRIVERTEX channels are 16-bit, so each 8-bit value is shifted up: 106 becomes 0x6A00.
    TRIVERTEX v[2] = {
        {l.caption.Left, l.caption.Top, static_cast<std::uint16_t>(GetRValue(c1) << 8),
         static_cast<std::uint16_t>(GetGValue(c1) << 8),
         static_cast<std::uint16_t>(GetBValue(c1) << 8), 0},
        {l.caption.Right, l.caption.Bottom, static_cast<std::uint16_t>(GetRValue(c2) << 8),
         static_cast<std::uint16_t>(GetGValue(c2) << 8),
         static_cast<std::uint16_t>(GetBValue(c2) << 8), 0}};
    // Vertex 0 is the upper-left corner and vertex 1 the lower-right. If GradientFill refuses, a
    // solid fill in the first colour is used.
    GRADIENT_RECT gr{0, 1};
    if (!GradientFill(dc, v, 2, &gr, 1, GRADIENT_FILL_RECT_H))
      Fill(dc, l.caption, c1);
    // The caption's bottom is exclusive, so this line is the row just under the caption.
    HLine(dc, l.caption.Left, l.caption.Right, l.caption.Bottom, face);
    int textLeft = l.caption.Left + 3;
    if (!l.icon.IsEmpty()) {
      // WM_GETICON runs the window's own code, which may destroy the window; hence the second
      // lookup before w is used again.
      HICON icon = reinterpret_cast<HICON>(Send(hwnd, WM_GETICON, ICON_SMALL, 0));
      if ((w = m.Find(hwnd)) == nullptr)
        return;
      if (!icon)
        icon = LoadIcon(nullptr, IDI_APPLICATION);
      DrawIconEx(dc, l.icon.Left, l.icon.Top, icon, l.icon.Width(), l.icon.Height(), 0, nullptr,
                 DI_NORMAL);
      textLeft = l.icon.Right + 2;
    }
    int textRight = l.caption.Right - 2;
    // The text stops 2 pixels before the leftmost non-empty of these buttons, or 2 pixels inside
    // the caption when none is shown.
    for (const TRect* b : {&l.minimize, &l.help, &l.close}) {
      if (!b->IsEmpty())
        textRight = std::min(textRight, b->Left - 2);
    }
    TRect text{textLeft, l.caption.Top, textRight, l.caption.Bottom};
    HGDIOBJ oldFont = SelectObject(dc, GetCaptionFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    DrawText(dc, w->text.c_str(), -1, &text,
             DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, oldFont);
    const LRESULT pressed = w->paint.pressedButton;
    const bool zoomed = w->style & WS_MAXIMIZE;
    // The close button is shown disabled when the class has CS_NOCLOSE or SystemCloseDisabled
    // reports it.
    DrawCaptionButton(dc, l.close, HTCLOSE, pressed == HTCLOSE,
                      !(w->cls->style & CS_NOCLOSE) && !SystemCloseDisabled(hwnd), zoomed);
    DrawCaptionButton(dc, l.maximize, HTMAXBUTTON, pressed == HTMAXBUTTON, l.maximizeEnabled,
                      zoomed);
    DrawCaptionButton(dc, l.minimize, HTMINBUTTON, pressed == HTMINBUTTON, l.minimizeEnabled,
                      zoomed);
    DrawCaptionButton(dc, l.help, HTHELP, pressed == HTHELP, true, zoomed);
  }
  if (!l.menuBar.IsEmpty()) {
    PaintMenuBar(hwnd, dc, l.menuBar);
    if ((w = m.Find(hwnd)) == nullptr)
      return;
  }
  if (l.clientEdge) {
    TRect e = l.inner;
    // A clientEdge of 2 draws a two-ring sunken edge; any other nonzero value draws one sunken
    // ring.
    DrawEdge(dc, &e, l.clientEdge == 2 ? EDGE_SUNKEN : BDR_SUNKENOUTER, BF_RECT);
  }
  PaintStandardScrollBars(hwnd, dc, l);
}

// Skips windows that are hidden, have redraw turned off or have layered content. The window DC is
// released after painting.
void PaintDefaultFrameNow(HWND hwnd) {
  TWindow* w = WindowManager().Find(hwnd);
  if (!w || !IsShown(*w) || !w->redrawEnabled || w->paint.layeredContent)
    return;
  // A client area covering the whole window rectangle means there is no frame to paint.
  if (w->client == TRect{0, 0, w->rect.Width(), w->rect.Height()})
    return;  // no frame at all
  HDC dc = GetWindowDC(hwnd);
  if (!dc)
    return;
  PaintDefaultFrame(hwnd, dc);
  ReleaseDC(hwnd, dc);
}

// Setting the same button again does nothing, so there is no needless redraw.
void SetPressedCaptionButton(HWND hwnd, LRESULT button) {
  TWindow* w = WindowManager().Find(hwnd);
  if (!w || w->paint.pressedButton == button)
    return;
  w->paint.pressedButton = button;
  // Through WM_NCPAINT, so a window that draws its own frame draws the state too.
  w->paint.frameDue = true;
  // RDW_UPDATENOW paints the frame before this returns. RDW_NOCHILDREN keeps child windows out of
  // the repaint.
  RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_UPDATENOW | RDW_NOCHILDREN);
}

}  // namespace wm
