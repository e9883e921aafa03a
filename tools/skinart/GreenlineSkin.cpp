#include "tools/skinart/GreenlineSkin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>

#include "platform/BmpWriter.h"
#include "platform/Gdi.h"
#include "tools/skinart/SkinCell.h"

namespace {

// --- Palette ------------------------------------------------------------------------------------

constexpr TColor kGround = RGB(22, 28, 24);      // form client
constexpr TColor kGroundTop = RGB(30, 38, 33);   // form gradient, top
constexpr TColor kGroundLow = RGB(17, 21, 19);   // form gradient, bottom
constexpr TColor kFrameFill = RGB(14, 18, 16);   // the window frame between its lines
constexpr TColor kFrameInner = RGB(34, 44, 38);  // inner bevel line of the frame
constexpr TColor kLineDim = RGB(44, 86, 58);     // outlines of idle parts
constexpr TColor kLine = RGB(58, 128, 80);       // outlines of normal parts
constexpr TColor kLineHot = RGB(86, 210, 118);   // outlines of hot parts
constexpr TColor kLinePressed = RGB(66, 168, 96);
constexpr TColor kText = RGB(196, 228, 204);
constexpr TColor kTextDim = RGB(138, 166, 148);
constexpr TColor kTextHot = RGB(234, 255, 238);
constexpr TColor kGreenText = RGB(110, 235, 140);  // edit text
constexpr TColor kGreenTextHot = RGB(156, 255, 178);
constexpr TColor kTrack = RGB(16, 20, 18);
constexpr TColor kShadowGreen = RGB(0, 128, 0);  // the skin's standard glow (32768)
constexpr TColor kBlack = RGB(0, 0, 0);
constexpr TColor kWhite = RGB(255, 255, 255);
constexpr TColor kKey = RGB(255, 0, 255);  // see-through pixels of skin pictures

// --- Pieces -------------------------------------------------------------------------------------

enum class TNotation { Glyph, Border, Texture };

// One image piece of Master.bmp: `states` state images of w x h side by side; with maskType 1
// the alpha half (0 opaque .. 255 see-through) follows h rows below.
struct TPiece {
  TNotation notation = TNotation::Border;
  int states = 1;
  int maskType = 0;
  int w = 0, h = 0;
  int wl = 0, wt = 0, wr = 0, wb = 0;  // border widths of a frame
  int drawMode = 0;
  int borderWidth = 0;
  // Fully see-through corner pixels of a frame become the key colour, so that the painters take
  // the parent's pixel there and window regions get holes. Edges never hold the key colour.
  bool keyCorners = false;
  // Mask type 0: partly covered pixels are mixed with this colour, uncovered ones become the key.
  TColor matte = kGround;
  std::function<TSkinCell(int state)> draw;
  TRect rect{};  // in the picture, set by the layout
};

std::string Fixed(int value, int digits, char mark) {
  char text[16];
  std::snprintf(text, sizeof text, "%c%0*d", mark, digits, value);
  return text;
}

std::string Notation(const TPiece& p) {
  const TRect& r = p.rect;
  std::string v;
  switch (p.notation) {
    case TNotation::Glyph:
      v = Fixed(r.Left, 4, '@') + Fixed(r.Top, 4, '@') + Fixed(r.Right, 4, '@') +
          Fixed(r.Bottom, 4, '@') + Fixed(p.states, 1, '@') + Fixed(p.maskType, 1, '@');
      break;
    case TNotation::Border:
      v = Fixed(r.Left, 4, '^') + Fixed(r.Top, 4, '^') + Fixed(r.Right, 4, '^') +
          Fixed(r.Bottom, 4, '^') + Fixed(p.wl, 4, '^') + Fixed(p.wt, 4, '^') +
          Fixed(p.wr, 4, '^') + Fixed(p.wb, 4, '^') + Fixed(p.states, 1, '^') +
          Fixed(p.maskType, 1, '^') + Fixed(p.drawMode, 1, '^') + Fixed(p.borderWidth, 1, '^');
      break;
    case TNotation::Texture:
      v = Fixed(r.Left, 4, '~') + Fixed(r.Top, 4, '~') + Fixed(r.Right, 4, '~') +
          Fixed(r.Bottom, 4, '~') + Fixed(p.drawMode, 2, '~') + Fixed(p.maskType, 1, '~');
      break;
  }
  return v;
}

std::uint8_t Byte(float v) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

void PutPixel(TDib& dib, int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  std::uint8_t* p = dib.Row(y) + 3 * x;
  p[0] = b;
  p[1] = g;
  p[2] = r;
}

// A drawn colour never equals the key by accident.
void PutColour(TDib& dib, int x, int y, float r, float g, float b) {
  std::uint8_t R = Byte(r), G = Byte(g), B = Byte(b);
  if (R == 255 && G == 0 && B == 255)
    R = 254;
  PutPixel(dib, x, y, R, G, B);
}

bool InCorner(const TPiece& p, int x, int y) {
  return (x < p.wl || x >= p.w - p.wr) && (y < p.wt || y >= p.h - p.wb);
}

constexpr float kSeeThrough = 0.35f;

// The nearly see-through pixels that the outside of the state image reaches without crossing
// drawn pixels: the area around a rounded outline, not the hollow inside it.
std::vector<bool> Outside(const TSkinCell& cell) {
  const int w = cell.Width(), h = cell.Height();
  std::vector<bool> outside(static_cast<std::size_t>(w) * h, false);
  std::vector<std::pair<int, int>> todo;
  for (int x = 0; x < w; ++x) {
    todo.push_back({x, 0});
    todo.push_back({x, h - 1});
  }
  for (int y = 0; y < h; ++y) {
    todo.push_back({0, y});
    todo.push_back({w - 1, y});
  }
  while (!todo.empty()) {
    const auto [x, y] = todo.back();
    todo.pop_back();
    if (x < 0 || y < 0 || x >= w || y >= h)
      continue;
    const std::size_t i = static_cast<std::size_t>(y) * w + x;
    if (outside[i] || cell.At(x, y).a >= kSeeThrough)
      continue;
    outside[i] = true;
    todo.insert(todo.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
  }
  return outside;
}

// Cuts the state images of a piece into `dib` at (left, top) in the skin's picture form.
void Render(const TPiece& p, TDib& dib, int left, int top) {
  for (int s = 0; s < p.states; ++s) {
    const TSkinCell cell = p.draw(s);
    if (cell.Width() != p.w || cell.Height() != p.h)
      throw std::logic_error("a piece drew a state image of the wrong size");
    const std::vector<bool> outside = Outside(cell);
    for (int y = 0; y < p.h; ++y) {
      for (int x = 0; x < p.w; ++x) {
        const TRgba& c = cell.At(x, y);
        const int dx = left + s * p.w + x;
        const int dy = top + y;
        if (p.maskType == 0) {
          if (c.a < 0.5f) {
            PutPixel(dib, dx, dy, 255, 0, 255);
          } else {
            const TRgba m = Rgba(p.matte);
            PutColour(dib, dx, dy, c.r * c.a + m.r * (1 - c.a), c.g * c.a + m.g * (1 - c.a),
                      c.b * c.a + m.b * (1 - c.a));
          }
          continue;
        }
        const bool key = p.notation == TNotation::Glyph
                             ? c.a <= 0.0f
                             : p.keyCorners && InCorner(p, x, y) &&
                                   outside[static_cast<std::size_t>(y) * p.w + x];
        if (key) {
          PutPixel(dib, dx, dy, 255, 0, 255);
          PutPixel(dib, dx, dy + p.h, 255, 255, 255);
        } else {
          PutColour(dib, dx, dy, c.r, c.g, c.b);
          const std::uint8_t seeThrough = Byte(255.0f * (1.0f - c.a));
          PutPixel(dib, dx, dy + p.h, seeThrough, seeThrough, seeThrough);
        }
      }
    }
  }
}

// --- Drawing helpers ----------------------------------------------------------------------------

using TPoints = std::vector<std::pair<float, float>>;

// A vertical blend from `top` to `bottom` over [y0, y1).
std::function<TRgba(float, float)> Vertical(TColor top, TColor bottom, float y0, float y1,
                                            float alpha = 1.0f) {
  return [=](float, float y) {
    const float t = std::clamp((y - y0) / std::max(1.0f, y1 - y0), 0.0f, 1.0f);
    return Mix(Rgba(top, alpha), Rgba(bottom, alpha), t);
  };
}

auto Stroke(float ax, float ay, float bx, float by, float width) {
  return [=](float x, float y) { return SegmentDistance(x, y, ax, ay, bx, by) <= width / 2; };
}

auto Any(std::function<bool(float, float)> a, std::function<bool(float, float)> b) {
  return [=](float x, float y) { return a(x, y) || b(x, y); };
}

TColor Pick(int state, TColor normal, TColor hot, TColor pressed) {
  return state == 0 ? normal : state == 1 ? hot : pressed;
}

// --- The pieces ---------------------------------------------------------------------------------

// The window frame: an outline, a dark band and an inner bevel, three pixels in all, with
// rounded bottom corners. State 0 inactive, 1 active.
TPiece FormFrame() {
  TPiece p;
  p.states = 2;
  p.maskType = 1;
  p.w = p.h = 8;
  p.wl = p.wt = p.wr = p.wb = 3;
  p.keyCorners = true;
  p.draw = [](int s) {
    TSkinCell c(8, 8);
    const TColor outline = s ? kLine : kLineDim;
    auto shape = [](float x, float y) { return InRoundRect(x, y, 0, -8, 8, 8, 3.5f); };
    c.Fill(shape, Rgba(outline));
    c.Fill([](float x, float y) { return InRoundRect(x, y, 1, -8, 7, 7, 2.5f); }, Rgba(kFrameFill));
    c.Fill([](float x, float y) { return InRoundRect(x, y, 2, -8, 6, 6, 1.5f); },
           Rgba(kFrameInner));
    // The interior is left see-through: the section's own background shows there.
    for (int y = 0; y < 5; ++y)
      for (int x = 3; x < 5; ++x)
        c.At(x, y) = {};
    return c;
  };
  return p;
}

// The caption band's frame: rounded top corners, the side frame of the window and a separator
// line at the bottom; the middle stays see-through over the section's gradient.
TPiece TitleFrame() {
  TPiece p;
  p.states = 2;
  p.maskType = 1;
  p.w = 20;
  p.h = 22;
  p.wl = p.wr = 8;
  p.wt = 7;
  p.wb = 3;
  p.keyCorners = true;
  p.draw = [](int s) {
    TSkinCell c(20, 22);
    const TColor outline = s ? kLine : kLineDim;
    c.Fill([](float x, float y) { return InRoundFrame(x, y, 0, 0, 20, 40, 6.5f, 1); },
           Rgba(outline));
    c.Fill([](float x, float y) { return InRoundFrame(x, y, 1, 1, 19, 40, 5.5f, 2) && y >= 3; },
           Rgba(kFrameFill));
    c.Fill([](float x, float y) { return InRoundFrame(x, y, 1, 1, 19, 40, 5.5f, 1) && y < 3; },
           Rgba(kWhite, 0.16f));
    c.Fill([](float x, float y) { return (x < 1 || x >= 19) && y >= 6; }, Rgba(outline));
    c.Fill([](float x, float y) { return ((x >= 1 && x < 3) || (x >= 17 && x < 19)) && y >= 6; },
           Rgba(kFrameFill));
    c.Fill([](float x, float y) { return x >= 3 && x < 17 && y >= 20 && y < 21; },
           Rgba(kBlack, 0.55f));
    c.Fill([](float x, float y) { return x >= 3 && x < 17 && y >= 21; },
           Rgba(s ? kLine : kLineDim));
    return c;
  };
  return p;
}

// A darker plate behind the caption buttons, fading in from the left.
TPiece TitleBar() {
  TPiece p;
  p.states = 2;
  p.maskType = 1;
  p.w = 24;
  p.h = 22;
  p.wl = 8;
  p.wr = p.wt = p.wb = 3;
  p.drawMode = 4;
  p.draw = [](int s) {
    TSkinCell c(24, 22);
    c.Fill([](float x, float y) { return x < 21 && y >= 3 && y < 19; },
           [s](float x, float) {
             const float fade = std::clamp(x / 8.0f, 0.0f, 1.0f);
             return Rgba(RGB(6, 10, 8), (s ? 0.34f : 0.26f) * fade);
           });
    return c;
  };
  return p;
}

// A faint woven texture for the form's ground, 8 x 8, repeated.
TPiece GroundTexture() {
  TPiece p;
  p.notation = TNotation::Texture;
  p.w = p.h = 8;
  p.draw = [](int) {
    TSkinCell c(8, 8);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        const bool weave = ((x / 2 + y / 2) % 2 == 0) ? (x % 2 == 0) : (y % 2 == 0);
        const float lift = weave ? 2.5f : -1.5f;
        TRgba g = Rgba(kGround);
        g.r += lift;
        g.g += lift * 1.2f;
        g.b += lift;
        c.At(x, y) = g;
      }
    }
    return c;
  };
  return p;
}

// A rounded frame for controls: outline per state, a top highlight and, in the third state, a
// darkened middle (the pressed look); see-through elsewhere.
TPiece ButtonFrame() {
  TPiece p;
  p.states = 3;
  p.maskType = 1;
  p.w = p.h = 18;
  p.wl = p.wt = p.wr = p.wb = 6;
  p.drawMode = 4;
  p.keyCorners = true;
  p.draw = [](int s) {
    TSkinCell c(18, 18);
    c.Fill([](float x, float y) { return InRoundFrame(x, y, 0, 0, 18, 18, 4.5f, 1); },
           Rgba(Pick(s, kLine, kLineHot, kLinePressed)));
    if (s < 2) {
      c.Fill([](float x, float y) { return InRoundFrame(x, y, 1, 1, 17, 17, 3.5f, 1) && y < 3; },
             Rgba(kWhite, s ? 0.22f : 0.14f));
    } else {
      c.Fill([](float x, float y) { return InRoundRect(x, y, 1, 1, 17, 17, 3.5f); },
             Vertical(kBlack, kBlack, 1, 17, 0.28f));
      c.Fill([](float x, float y) { return InRoundFrame(x, y, 1, 1, 17, 17, 3.5f, 1) && y < 4; },
             Rgba(kBlack, 0.35f));
    }
    return c;
  };
  return p;
}

// The large button of ButtonHuge.bmp: 40 x 40 per state, double outline with a soft glow.
TPiece HugeButtonFrame() {
  TPiece p;
  p.states = 3;
  p.maskType = 1;
  p.w = p.h = 40;
  p.wl = p.wt = p.wr = p.wb = 12;
  p.drawMode = 4;
  p.keyCorners = true;
  p.draw = [](int s) {
    TSkinCell c(40, 40);
    const TColor line = Pick(s, kLine, kLineHot, kLinePressed);
    c.Fill([](float x, float y) { return InRoundFrame(x, y, 0, 0, 40, 40, 10.5f, 1); },
           Rgba(RGB(8, 12, 10)));
    c.Fill([](float x, float y) { return InRoundFrame(x, y, 1, 1, 39, 39, 9.5f, 1.5f); },
           Rgba(line));
    c.Fill([](float x, float y) { return InRoundFrame(x, y, 2.5f, 2.5f, 37.5f, 37.5f, 8, 2.5f); },
           Rgba(line, s == 1 ? 0.30f : 0.12f));
    if (s < 2)
      c.Fill([](float x,
                float y) { return InRoundFrame(x, y, 2.5f, 2.5f, 37.5f, 37.5f, 8, 1) && y < 8; },
             Rgba(kWhite, 0.22f));
    else
      c.Fill([](float x, float y) { return InRoundRect(x, y, 2.5f, 2.5f, 37.5f, 37.5f, 8); },
             Rgba(kBlack, 0.25f));
    return c;
  };
  return p;
}

// An edit frame: two pixels, a green outline and a dark inner line; state 1 when focused.
TPiece EditFrame() {
  TPiece p;
  p.states = 2;
  p.maskType = 1;
  p.w = p.h = 8;
  p.wl = p.wt = p.wr = p.wb = 2;
  p.keyCorners = true;
  p.draw = [](int s) {
    TSkinCell c(8, 8);
    c.Fill([](float x, float y) { return InRoundFrame(x, y, 0, 0, 8, 8, 1.6f, 1); },
           Rgba(s ? kLineHot : kLine));
    c.Fill([](float x, float y) { return InRoundFrame(x, y, 1, 1, 7, 7, 0.6f, 1); },
           Rgba(s ? RGB(10, 40, 20) : RGB(6, 10, 8)));
    return c;
  };
  return p;
}

// A plain rounded outline with a faint inner light: group boxes, panels, page controls.
TPiece BoxFrame(TColor outline) {
  TPiece p;
  p.maskType = 1;
  p.w = p.h = 14;
  p.wl = p.wt = p.wr = p.wb = 5;
  p.keyCorners = true;
  p.draw = [outline](int) {
    TSkinCell c(14, 14);
    c.Fill([](float x, float y) { return InRoundFrame(x, y, 0, 0, 14, 14, 4.5f, 1); },
           Rgba(outline));
    c.Fill([](float x, float y) { return InRoundFrame(x, y, 1, 1, 13, 13, 3.5f, 1); },
           Rgba(kWhite, 0.05f));
    return c;
  };
  return p;
}

// A recessed trough: the gauge's frame and the status bar's panels.
TPiece Trough(bool keyCorners) {
  TPiece p;
  p.maskType = 1;
  p.w = p.h = 12;
  p.wl = p.wt = p.wr = p.wb = 4;
  p.keyCorners = keyCorners;
  p.draw = [](int) {
    TSkinCell c(12, 12);
    c.Fill([](float x, float y) { return InRoundFrame(x, y, 0, 0, 12, 12, 3.5f, 1); },
           Rgba(kLineDim));
    c.Fill([](float x, float y) { return InRoundFrame(x, y, 1, 1, 11, 11, 2.5f, 1) && y < 6; },
           Rgba(kBlack, 0.45f));
    c.Fill([](float x, float y) { return InRoundFrame(x, y, 1, 1, 11, 11, 2.5f, 1) && y >= 6; },
           Rgba(kWhite, 0.06f));
    return c;
  };
  return p;
}

// The filled part of a progress bar: rounded, with a glossy top and a darker lower rim.
TPiece ProgressFrame() {
  TPiece p;
  p.maskType = 1;
  p.w = p.h = 12;
  p.wl = p.wt = p.wr = p.wb = 4;
  p.keyCorners = true;
  p.draw = [](int) {
    TSkinCell c(12, 12);
    c.Fill([](float x, float y) { return InRoundFrame(x, y, 0, 0, 12, 12, 3.5f, 1); },
           Rgba(RGB(24, 96, 44)));
    c.Fill([](float x, float y) { return InRoundRect(x, y, 1, 1, 11, 4, 1.5f); },
           Rgba(kWhite, 0.28f));
    c.Fill([](float x, float y) { return InRoundFrame(x, y, 1, 1, 11, 11, 2.5f, 1) && y >= 9; },
           Rgba(kBlack, 0.25f));
    return c;
  };
  return p;
}

// The status bar's own frame: one separator line along its top.
TPiece StatusTopLine() {
  TPiece p;
  p.maskType = 1;
  p.w = p.h = 8;
  p.wt = 2;
  p.wl = p.wr = p.wb = 1;
  p.draw = [](int) {
    TSkinCell c(8, 8);
    c.Fill([](float, float y) { return y < 1; }, Rgba(kBlack, 0.6f));
    c.Fill([](float, float y) { return y >= 1 && y < 2; }, Rgba(kLineDim));
    return c;
  };
  return p;
}

// A vertical etched line between status panels. The status bar paints it one pixel narrower
// than the piece: columns 0, 1 and 3 show, a shadow line and a light line.
TPiece DividerLine() {
  TPiece p;
  p.maskType = 1;
  p.w = 4;
  p.h = 8;
  p.wl = p.wr = 1;
  p.wt = p.wb = 2;
  p.draw = [](int) {
    TSkinCell c(4, 8);
    c.Fill([](float x, float) { return x >= 1 && x < 3; }, Rgba(kBlack, 0.6f));
    c.Fill([](float x, float) { return x >= 3; }, Rgba(kLineDim, 0.8f));
    return c;
  };
  return p;
}

// The groove of a track bar; menus draw their dividers with it (two rows: shadow, light).
TPiece SliderChannel() {
  TPiece p;
  p.w = 12;
  p.h = 4;
  p.wl = p.wr = 2;
  p.wt = p.wb = 2;
  p.drawMode = 1;
  p.draw = [](int) {
    TSkinCell c(12, 4);
    const TColor rows[4] = {RGB(6, 9, 7), RGB(12, 16, 14), RGB(26, 36, 30), RGB(52, 80, 60)};
    for (int y = 0; y < 4; ++y)
      c.Fill([y](float, float py) { return py >= y && py < y + 1; }, Rgba(rows[y]));
    return c;
  };
  return p;
}

// The popup menu's frame: outline and dark band, three pixels, small rounded corners.
TPiece MenuFrame() {
  TPiece p;
  p.maskType = 1;
  p.w = p.h = 10;
  p.wl = p.wt = p.wr = p.wb = 3;
  p.borderWidth = 3;
  p.keyCorners = true;
  p.draw = [](int) {
    TSkinCell c(10, 10);
    c.Fill([](float x, float y) { return InRoundFrame(x, y, 0, 0, 10, 10, 3, 1); }, Rgba(kLine));
    c.Fill([](float x, float y) { return InRoundFrame(x, y, 1, 1, 9, 9, 2, 2); }, Rgba(kFrameFill));
    return c;
  };
  return p;
}

// The selection of a menu item: a rounded green pill, drawn only in the hot state.
TPiece MenuItemFrame() {
  TPiece p;
  p.states = 2;
  p.maskType = 1;
  p.w = p.h = 12;
  p.wl = p.wt = p.wr = p.wb = 4;
  p.drawMode = 2;
  p.keyCorners = true;
  p.draw = [](int s) {
    TSkinCell c(12, 12);
    if (s == 0)
      return c;
    c.Fill([](float x, float y) { return InRoundFrame(x, y, 0, 0, 12, 12, 3.5f, 1); },
           Rgba(kLineHot));
    c.Fill([](float x, float y) { return InRoundFrame(x, y, 1, 1, 11, 11, 2.5f, 1) && y < 3; },
           Rgba(kWhite, 0.25f));
    return c;
  };
  return p;
}

// The frame of hint windows: square, so it needs no parent behind its corners.
TPiece HintFrame() {
  TPiece p;
  p.maskType = 1;
  p.w = p.h = 6;
  p.wl = p.wt = p.wr = p.wb = 2;
  p.draw = [](int) {
    TSkinCell c(6, 6);
    c.Fill([](float x, float y) { return x < 1 || y < 1 || x >= 5 || y >= 5; }, Rgba(kLine));
    c.Fill(
        [](float x, float y) {
          return (x >= 1 && x < 2) || (y >= 1 && y < 2) || (x >= 4 && x < 5) || (y >= 4 && y < 5);
        },
        Rgba(kShadowGreen, 0.35f));
    return c;
  };
  return p;
}

// A tab with rounded outer corners, open towards its page. Drawn for the top and turned for the
// other sides. States: normal, hot, selected.
TSkinCell TabCell(int s) {
  // The body is the section's own colour; the piece draws the outline and a light top edge.
  TSkinCell c(16, 16);
  c.Fill([](float x, float y) { return InRoundFrame(x, y, 0, 0, 16, 24, 4.5f, 1); },
         Rgba(Pick(s, kLineDim, kLineHot, kLine)));
  c.Fill([](float x, float y) { return InRoundFrame(x, y, 1, 1, 15, 23, 3.5f, 1) && y < 3; },
         Rgba(kWhite, s == 2 ? 0.18f : 0.08f));
  return c;
}

TPiece Tab(std::function<TSkinCell(const TSkinCell&)> turn) {
  TPiece p;
  p.states = 3;
  p.maskType = 1;
  p.w = p.h = 16;
  p.wl = p.wt = p.wr = p.wb = 5;
  p.keyCorners = true;
  p.draw = [turn](int s) { return turn(TabCell(s)); };
  return p;
}

// Scroll bar parts, all 16 pixels across (the bar's thickness). Their sections share the track's
// colour, so see-through pixels show the track.
TPiece ScrollButton() {
  TPiece p;
  p.states = 3;
  p.maskType = 1;
  p.w = p.h = 16;
  p.wl = p.wr = 8;
  p.wt = p.wb = 7;
  p.draw = [](int s) {
    TSkinCell c(16, 16);
    if (s == 0)
      return c;
    c.Fill([](float x, float y) { return InRoundRect(x, y, 1, 1, 15, 15, 3.5f); },
           Rgba(s == 1 ? RGB(40, 60, 46) : RGB(26, 40, 30)));
    c.Fill([](float x, float y) { return InRoundFrame(x, y, 1, 1, 15, 15, 3.5f, 1); },
           Rgba(s == 1 ? kLine : kLineDim));
    return c;
  };
  return p;
}

// An arrow pointing up, anti-aliased; turned for the other directions.
TSkinCell ArrowUp(int s) {
  TSkinCell c(16, 16);
  const TColor colour = Pick(s, RGB(112, 150, 122), kLineHot, RGB(200, 255, 212));
  c.Fill(
      [](float x, float y) {
        return InPolygon(x, y, TPoints{{8, 5}, {12.5f, 10.5f}, {3.5f, 10.5f}});
      },
      Rgba(colour));
  return c;
}

TPiece Arrow(std::function<TSkinCell(const TSkinCell&)> turn) {
  TPiece p;
  p.notation = TNotation::Glyph;
  p.states = 3;
  p.maskType = 1;
  p.w = p.h = 16;
  p.draw = [turn](int s) { return turn(ArrowUp(s)); };
  return p;
}

// The thumb of a horizontal bar: a pill inset from the bar's edges. Edge pieces cover the whole
// thickness, so the thumb needs no middle.
TSkinCell ThumbH(int s) {
  TSkinCell c(12, 16);
  const TColor body = Pick(s, RGB(56, 84, 66), RGB(70, 140, 92), RGB(90, 186, 118));
  c.Fill(
      [](float x, float y) { return InRoundRect(x, y, 0.5f, 3, 11.5f, 13, 5); },
      Vertical(body, RGB(GetRValue(body) * 3 / 4, GetGValue(body) * 3 / 4, GetBValue(body) * 3 / 4),
               3, 13));
  c.Fill([](float x, float y) { return InRoundFrame(x, y, 0.5f, 3, 11.5f, 13, 5, 1) && y < 6; },
         Rgba(kWhite, 0.18f));
  return c;
}

TPiece Thumb(bool vertical) {
  TPiece p;
  p.states = 3;
  p.maskType = 1;
  p.w = vertical ? 16 : 12;
  p.h = vertical ? 12 : 16;
  p.wl = p.wr = vertical ? 8 : 5;
  p.wt = p.wb = vertical ? 5 : 8;
  p.draw = [vertical](int s) { return vertical ? ThumbH(s).Transposed() : ThumbH(s); };
  return p;
}

// The track: a faint groove along the middle, lighter when hot, darker when pressed.
TPiece Track(bool vertical) {
  TPiece p;
  p.states = 3;
  p.maskType = 1;
  p.w = vertical ? 16 : 4;
  p.h = vertical ? 4 : 16;
  p.wl = p.wr = vertical ? 8 : 1;
  p.wt = p.wb = vertical ? 1 : 8;
  p.draw = [vertical](int s) {
    TSkinCell c(4, 16);
    c.Fill([](float, float y) { return y >= 7 && y < 9; }, Rgba(s == 2   ? kBlack
                                                                : s == 1 ? kLineDim
                                                                         : RGB(8, 11, 9),
                                                                s == 1 ? 0.7f : 0.9f));
    return vertical ? c.Transposed() : c;
  };
  return p;
}

// --- Glyphs -------------------------------------------------------------------------------------

// A caption button: a rounded face inside the 18-pixel cell with its sign on top. Key colour
// around the face; faces are opaque, so the sign is smoothed against the face.
TPiece CaptionButton(int height, std::function<void(TSkinCell&, TRgba)> sign, bool close) {
  TPiece p;
  p.notation = TNotation::Glyph;
  p.states = 3;
  p.w = 18;
  p.h = height;
  p.matte = RGB(30, 40, 34);
  p.draw = [height, sign, close](int s) {
    TSkinCell c(18, height);
    const float top = (height - 15) / 2.0f;
    TColor face0 = RGB(34, 44, 38), face1 = close ? RGB(178, 44, 44) : RGB(44, 112, 64),
           face2 = close ? RGB(124, 28, 28) : RGB(30, 78, 44);
    const TColor face = Pick(s, face0, face1, face2);
    c.Fill([top](float x, float y) { return InRoundRect(x, y, 1, top, 17, top + 15, 3.5f); },
           Vertical(face,
                    RGB(GetRValue(face) * 4 / 5, GetGValue(face) * 4 / 5, GetBValue(face) * 4 / 5),
                    top, top + 15));
    c.Fill([top](float x, float y) { return InRoundFrame(x, y, 1, top, 17, top + 15, 3.5f, 1); },
           Rgba(s == 0  ? kLineDim
                : close ? RGB(230, 110, 110)
                        : kLineHot));
    sign(c, Rgba(s == 0 ? kText : kTextHot));
    return c;
  };
  return p;
}

void CloseSign(TSkinCell& c, TRgba colour) {
  const float cy = c.Height() / 2.0f;
  c.Fill(Any(Stroke(5.5f, cy - 3.5f, 12.5f, cy + 3.5f, 1.9f),
             Stroke(12.5f, cy - 3.5f, 5.5f, cy + 3.5f, 1.9f)),
         colour);
}

void MaxSign(TSkinCell& c, TRgba colour) {
  const float cy = c.Height() / 2.0f;
  c.Fill(
      [cy](float x, float y) {
        return InRoundFrame(x, y, 5, cy - 4, 13, cy + 4, 1, 1.3f) ||
               (x >= 5 && x < 13 && y >= cy - 4 && y < cy - 2);
      },
      colour);
}

void MinSign(TSkinCell& c, TRgba colour) {
  const float cy = c.Height() / 2.0f;
  c.Fill([cy](float x, float y) { return x >= 5 && x < 13 && y >= cy + 2 && y < cy + 4; }, colour);
}

void RestoreSign(TSkinCell& c, TRgba colour) {
  const float cy = c.Height() / 2.0f;
  c.Fill(
      [cy](float x, float y) {
        const bool back =
            InRoundFrame(x, y, 7, cy - 5, 13, cy + 1, 0.5f, 1.2f) && !(x < 11 && y >= cy - 3);
        const bool front = InRoundFrame(x, y, 5, cy - 2, 11, cy + 4, 0.5f, 1.2f) ||
                           (x >= 5 && x < 11 && y >= cy - 2 && y < cy - 1);
        return back || front;
      },
      colour);
}

void HelpSign(TSkinCell& c, TRgba colour) {
  const float cy = c.Height() / 2.0f;
  c.Fill(
      [cy](float x, float y) {
        const float dx = x - 9, dy = y - (cy - 1.5f);
        const float d = std::sqrt(dx * dx + dy * dy);
        const bool hook = d >= 1.8f && d <= 3.4f && !(dy > 0 && dx < 0.5f);
        const bool stem = x >= 8.2f && x < 9.8f && y >= cy && y < cy + 2.5f;
        const bool dot = x >= 8.2f && x < 9.8f && y >= cy + 3.5f && y < cy + 5;
        return hook || stem || dot;
      },
      colour);
}

// The blank face of user caption buttons.
void NoSign(TSkinCell&, TRgba) {}

TPiece SmallRestore() {
  TPiece p;
  p.notation = TNotation::Glyph;
  p.states = 3;
  p.w = p.h = 14;
  p.matte = RGB(30, 40, 34);
  p.draw = [](int s) {
    TSkinCell c(14, 14);
    const TColor face = Pick(s, RGB(34, 44, 38), RGB(44, 112, 64), RGB(30, 78, 44));
    c.Fill([](float x, float y) { return InRoundRect(x, y, 0, 0, 14, 14, 3); }, Rgba(face));
    c.Fill([](float x, float y) { return InRoundFrame(x, y, 0, 0, 14, 14, 3, 1); },
           Rgba(s == 0 ? kLineDim : kLineHot));
    c.Fill(
        [](float x, float y) {
          return InRoundFrame(x, y, 5, 3, 11, 8, 0.5f, 1) ||
                 InRoundFrame(x, y, 3, 6, 9, 11, 0.5f, 1.2f);
        },
        Rgba(s == 0 ? kText : kTextHot));
    return c;
  };
  return p;
}

// Check box and radio glyphs, 13 x 13: normal, hot, pressed.
enum class TMark { None, Check, Partial };

TPiece ChoiceGlyph(bool round, TMark mark, int size) {
  TPiece p;
  p.notation = TNotation::Glyph;
  p.states = 3;
  p.maskType = 1;
  p.w = p.h = size;
  p.draw = [round, mark, size](int s) {
    TSkinCell c(size, size);
    const float n = static_cast<float>(size);
    const float r = round ? n / 2 : 2.5f;
    c.Fill([n, r](float x, float y) { return InRoundRect(x, y, 0, 0, n, n, r); },
           Vertical(s == 2 ? RGB(4, 8, 6) : RGB(8, 12, 10), RGB(20, 28, 23), 0, n));
    c.Fill([n, r](float x, float y) { return InRoundFrame(x, y, 0, 0, n, n, r, 1); },
           Rgba(Pick(s, kLine, kLineHot, kLinePressed)));
    const TRgba green = Rgba(s == 1 ? RGB(140, 255, 160) : RGB(96, 226, 126));
    if (mark == TMark::Check && !round) {
      c.Fill(Any(Stroke(n * 0.24f, n * 0.52f, n * 0.43f, n * 0.72f, n * 0.16f),
                 Stroke(n * 0.43f, n * 0.72f, n * 0.78f, n * 0.28f, n * 0.16f)),
             green);
    } else if (mark == TMark::Check) {
      c.Fill(
          [n](float x, float y) {
            return InRoundRect(x, y, n * 0.3f, n * 0.3f, n * 0.7f, n * 0.7f, n * 0.2f);
          },
          green);
    } else if (mark == TMark::Partial) {
      c.Fill(
          [n, round](float x, float y) {
            return InRoundRect(x, y, n * 0.3f, n * 0.3f, n * 0.7f, n * 0.7f, round ? n * 0.2f : 1);
          },
          Rgba(RGB(70, 110, 80)));
    }
    return c;
  };
  return p;
}

// The check mark of menu items, without a box.
TPiece MenuCheck() {
  TPiece p;
  p.notation = TNotation::Glyph;
  p.states = 3;
  p.maskType = 1;
  p.w = p.h = 11;
  p.draw = [](int s) {
    TSkinCell c(11, 11);
    c.Fill(Any(Stroke(2, 5.8f, 4.5f, 8.3f, 1.8f), Stroke(4.5f, 8.3f, 9, 2.7f, 1.8f)),
           Rgba(Pick(s, RGB(96, 226, 126), kTextHot, kTextHot)));
    return c;
  };
  return p;
}

// The size grip: a triangle of raised dots in the bottom-right corner.
TPiece Grip() {
  TPiece p;
  p.notation = TNotation::Glyph;
  p.maskType = 1;
  p.w = p.h = 13;
  p.draw = [](int) {
    TSkinCell c(13, 13);
    for (int row = 0; row < 4; ++row) {
      for (int col = 0; col < 4; ++col) {
        if (row + col < 3)
          continue;
        const float x = 1.5f + 3 * col, y = 1.5f + 3 * row;
        c.Fill(
            [x, y](float px, float py) {
              return px >= x + 0.5f && px < x + 2.5f && py >= y + 0.5f && py < y + 2.5f;
            },
            Rgba(kBlack, 0.6f));
        c.Fill(
            [x, y](float px, float py) { return px >= x && px < x + 2 && py >= y && py < y + 2; },
            Rgba(kLine));
      }
    }
    return c;
  };
  return p;
}

// --- The options text ---------------------------------------------------------------------------

std::string Colour(TColor c) {
  return std::to_string(c);
}

// Gradient data: steps of (first colour, second colour, percent, kind).
struct TStep {
  TColor from, to;
  int percent;
};
std::string Gradient(std::initializer_list<TStep> steps, int kind) {
  std::string s;
  for (const TStep& st : steps) {
    if (!s.empty())
      s += ";";
    s += Colour(st.from) + ";" + Colour(st.to) + ";" + std::to_string(st.percent) + ";" +
         std::to_string(kind) + ";0";
  }
  return s;
}

struct TLine {
  std::string key;
  std::string value;              // literal, or
  const TPiece* piece = nullptr;  // a piece of Master.bmp, written in its notation
};

struct TSection {
  std::string name;
  std::string comment;
  std::vector<TLine> lines;
};

class TSkinBuilder {
 public:
  TPiece* Add(TPiece piece) {
    fPieces.push_back(std::make_unique<TPiece>(std::move(piece)));
    return fPieces.back().get();
  }
  TSection& Section(std::string name, std::string comment) {
    fSections.push_back({std::move(name), std::move(comment), {}});
    return fSections.back();
  }
  const std::vector<std::unique_ptr<TPiece>>& Pieces() const { return fPieces; }
  const std::vector<TSection>& Sections() const { return fSections; }

 private:
  std::vector<std::unique_ptr<TPiece>> fPieces;
  std::vector<TSection> fSections;
};

void Set(TSection& s, std::string key, std::string value) {
  s.lines.push_back({std::move(key), std::move(value)});
}
void Set(TSection& s, std::string key, TColor value) {
  Set(s, std::move(key), Colour(value));
}
void Set(TSection& s, std::string key, int value, bool) {
  Set(s, std::move(key), std::to_string(value));
}
void Set(TSection& s, std::string key, const TPiece* piece) {
  s.lines.push_back({std::move(key), {}, piece});
}

// Text colours of a section: normal and hot, with an optional one-pixel shadow below.
void Text(TSection& s, TColor normal, TColor hot, TColor shadow = -1) {
  Set(s, "FONTCOLOR", normal);
  Set(s, "HOTFONTCOLOR", hot);
  if (shadow != -1) {
    Set(s, "TCBOTTOM", shadow);
    Set(s, "HOTTCBOTTOM", shadow);
  }
}

void Fill(TSection& s, TColor colour, TColor hot) {
  Set(s, "COLOR", colour);
  Set(s, "HOTCOLOR", hot);
}

void Gradients(TSection& s, const std::string& normal, const std::string& hot) {
  Set(s, "GRADIENTPERCENT", 100, true);
  Set(s, "GRADIENTDATA", normal);
  Set(s, "HOTGRADIENTPERCENT", 100, true);
  Set(s, "HOTGRADIENTDATA", hot);
}

void DescribeSkin(TSkinBuilder& b) {
  // Pieces of Master.bmp.
  TPiece* formFrame = b.Add(FormFrame());
  TPiece* titleFrame = b.Add(TitleFrame());
  TPiece* titleBar = b.Add(TitleBar());
  TPiece* texture = b.Add(GroundTexture());
  TPiece* buttonFrame = b.Add(ButtonFrame());
  TPiece* editFrame = b.Add(EditFrame());
  TPiece* boxFrame = b.Add(BoxFrame(kLineDim));
  TPiece* panelFrame = b.Add(BoxFrame(RGB(36, 58, 44)));
  TPiece* gaugeFrame = b.Add(Trough(true));
  TPiece* panelTrough = b.Add(Trough(false));
  TPiece* progress = b.Add(ProgressFrame());
  TPiece* statusLine = b.Add(StatusTopLine());
  TPiece* divider = b.Add(DividerLine());
  TPiece* channel = b.Add(SliderChannel());
  TPiece* menuFrame = b.Add(MenuFrame());
  TPiece* menuItem = b.Add(MenuItemFrame());
  TPiece* hintFrame = b.Add(HintFrame());
  TPiece* tabTop = b.Add(Tab([](const TSkinCell& c) { return c; }));
  TPiece* tabBottom = b.Add(Tab([](const TSkinCell& c) { return c.FlippedVertically(); }));
  TPiece* tabLeft = b.Add(Tab([](const TSkinCell& c) { return c.Transposed(); }));
  TPiece* tabRight =
      b.Add(Tab([](const TSkinCell& c) { return c.Transposed().FlippedHorizontally(); }));
  TPiece* scrollButton = b.Add(ScrollButton());
  TPiece* arrowUp = b.Add(Arrow([](const TSkinCell& c) { return c; }));
  TPiece* arrowDown = b.Add(Arrow([](const TSkinCell& c) { return c.FlippedVertically(); }));
  TPiece* arrowLeft = b.Add(Arrow([](const TSkinCell& c) { return c.Transposed(); }));
  TPiece* arrowRight =
      b.Add(Arrow([](const TSkinCell& c) { return c.Transposed().FlippedHorizontally(); }));
  TPiece* thumbH = b.Add(Thumb(false));
  TPiece* thumbV = b.Add(Thumb(true));
  TPiece* trackH = b.Add(Track(false));
  TPiece* trackV = b.Add(Track(true));
  TPiece* close = b.Add(CaptionButton(19, CloseSign, true));
  TPiece* maximize = b.Add(CaptionButton(19, MaxSign, false));
  TPiece* minimize = b.Add(CaptionButton(19, MinSign, false));
  TPiece* restore = b.Add(CaptionButton(18, RestoreSign, false));
  TPiece* help = b.Add(CaptionButton(17, HelpSign, false));
  TPiece* userButton = b.Add(CaptionButton(19, NoSign, false));
  TPiece* smallRestore = b.Add(SmallRestore());
  TPiece* boxChecked = b.Add(ChoiceGlyph(false, TMark::Check, 13));
  TPiece* boxUnchecked = b.Add(ChoiceGlyph(false, TMark::None, 13));
  TPiece* boxGrayed = b.Add(ChoiceGlyph(false, TMark::Partial, 13));
  TPiece* radioChecked = b.Add(ChoiceGlyph(true, TMark::Check, 13));
  TPiece* radioUnchecked = b.Add(ChoiceGlyph(true, TMark::None, 13));
  TPiece* radioGrayed = b.Add(ChoiceGlyph(true, TMark::Partial, 13));
  TPiece* smallChecked = b.Add(ChoiceGlyph(false, TMark::Check, 11));
  TPiece* smallUnchecked = b.Add(ChoiceGlyph(false, TMark::None, 11));
  TPiece* smallGrayed = b.Add(ChoiceGlyph(false, TMark::Partial, 11));
  TPiece* menuCheck = b.Add(MenuCheck());
  TPiece* grip = b.Add(Grip());

  const std::string groundGradient =
      Gradient({{kGroundTop, kGround, 40}, {kGround, kGroundLow, 60}}, 0);
  const std::string buttonGradient = Gradient({{RGB(50, 63, 55), RGB(32, 41, 36), 100}}, 0);
  const std::string buttonHotGradient = Gradient({{RGB(46, 92, 60), RGB(26, 54, 36), 100}}, 0);
  const std::string barGradient = Gradient({{RGB(34, 43, 37), RGB(20, 25, 22), 100}}, 0);

  TSection* s = &b.Section(
      "GLOBALINFO", "Skin-wide values: identity, the standard glow, global colours and glyphs.");
  Set(*s, "MASTERBITMAP", "MASTER.BMP");
  Set(*s, "VERSION", "5.41");
  Set(*s, "AUTHOR", "Project1");
  Set(*s, "DESCRIPTION", "Greenline: green lines and text on a dark ground");
  Set(*s, "SHADOW1COLOR", kShadowGreen);
  Set(*s, "SHADOW1OFFSET", 0, true);
  Set(*s, "SHADOW1BLUR", 10, true);
  Set(*s, "SHADOW1TRANSPARENCY", 0, true);
  Set(*s, "BISPACE", 0, true);
  Set(*s, "BORDERCOLOR", kKey);
  Fill(*s, kGround, RGB(28, 36, 31));
  Set(*s, "FONTCOLOR", kText);
  Set(*s, "TCLEFT", kBlack);
  Set(*s, "HOTFONTCOLOR", kTextHot);
  Set(*s, "BOXCHECKED", boxChecked);
  Set(*s, "BOXUNCHECKED", boxUnchecked);
  Set(*s, "BOXGRAYED", boxGrayed);
  Set(*s, "RADIOCHECKED", radioChecked);
  Set(*s, "RADIOUNCHECKED", radioUnchecked);
  Set(*s, "RADIOGRAYED", radioGrayed);
  Set(*s, "SMALLCHECKED", smallChecked);
  Set(*s, "SMALLUNCHECKED", smallUnchecked);
  Set(*s, "SMALLGRAYED", smallGrayed);
  Set(*s, "CHECK", menuCheck);
  Set(*s, "BICONCLOSE", close);
  Set(*s, "BICONMAX", maximize);
  Set(*s, "BICONNORM", restore);
  Set(*s, "BICONMIN", minimize);
  Set(*s, "BICONHELP", help);
  Set(*s, "SICONNORM", smallRestore);
  Set(*s, "TITLEBUTTON", userButton);
  Set(*s, "GRIPIMAGE", grip);

  s = &b.Section("FORM",
                 "Windows: the textured ground, a three-pixel frame (image 1 while active).");
  Fill(*s, kGround, kGround);
  Set(*s, "IMAGEPERCENT", 70, true);
  Set(*s, "HOTIMAGEPERCENT", 70, true);
  Set(*s, "GRADIENTPERCENT", 30, true);
  Set(*s, "GRADIENTDATA", groundGradient);
  Set(*s, "HOTGRADIENTPERCENT", 30, true);
  Set(*s, "HOTGRADIENTDATA", groundGradient);
  Set(*s, "PATTERN", texture);
  Set(*s, "HOTPATTERN", texture);
  Set(*s, "BORDERSMASK", formFrame);
  Set(*s, "TITLEBAR", titleBar);
  Text(*s, kText, kTextHot);

  s = &b.Section("FORMTITLE",
                 "The caption band; the hot options paint the active window's caption.");
  Fill(*s, RGB(30, 38, 33), RGB(30, 52, 38));
  Gradients(*s, Gradient({{RGB(40, 50, 44), RGB(22, 28, 24), 100}}, 0),
            Gradient({{RGB(38, 74, 50), RGB(18, 36, 25), 100}}, 0));
  Set(*s, "BORDERSMASK", titleFrame);
  Text(*s, kTextDim, kTextHot, kBlack);

  s = &b.Section("DIALOG", "System dialogs: as windows.");
  Set(*s, "PARENTCLASS", "FORM");

  s = &b.Section("MDIAREA", "The client area of a multiple-document window.");
  Fill(*s, kGroundLow, kGroundLow);

  s = &b.Section("MAINMENU", "Popup menus: the ground and the frame of the menu window.");
  Fill(*s, RGB(24, 30, 26), RGB(24, 30, 26));
  Gradients(*s, Gradient({{RGB(30, 38, 33), RGB(20, 25, 22), 100}}, 0),
            Gradient({{RGB(30, 38, 33), RGB(20, 25, 22), 100}}, 0));
  Set(*s, "BORDERSMASK", menuFrame);
  Text(*s, kText, kTextHot);

  s = &b.Section("MENUITEM", "Menu items: see-through; the selected one is a green pill.");
  Fill(*s, RGB(24, 30, 26), RGB(38, 120, 62));
  Set(*s, "TRANSPARENCY", 100, true);
  Set(*s, "HOTGRADIENTPERCENT", 100, true);
  Set(*s, "HOTGRADIENTDATA", Gradient({{RGB(52, 150, 78), RGB(28, 96, 48), 100}}, 0));
  Set(*s, "BORDERSMASK", menuItem);
  Text(*s, kText, RGB(244, 255, 246));

  s = &b.Section("MENULINE", "The menu line of a window.");
  Fill(*s, RGB(26, 33, 29), RGB(26, 33, 29));
  Gradients(*s, barGradient, barGradient);
  Text(*s, kText, kTextHot);

  s = &b.Section("EXTRALINE", "The band at the left edge of popup menus.");
  Fill(*s, RGB(20, 60, 34), RGB(20, 60, 34));
  Gradients(*s, Gradient({{RGB(16, 40, 24), RGB(30, 96, 50), 100}}, 0),
            Gradient({{RGB(16, 40, 24), RGB(30, 96, 50), 100}}, 0));
  Text(*s, kTextHot, kTextHot);

  s = &b.Section("TOOLBAR", "Tool bars, and the title items of menus.");
  Fill(*s, RGB(28, 36, 31), RGB(28, 36, 31));
  Gradients(*s, barGradient, barGradient);
  Text(*s, RGB(120, 220, 145), RGB(120, 220, 145));

  s = &b.Section("TRACKBAR", "Track bars; their channel also draws the dividers of menus.");
  Fill(*s, kGround, kGround);
  Set(*s, "TRANSPARENCY", 100, true);
  Set(*s, "SLIDERCHANNEL", channel);
  Text(*s, kText, kTextHot);

  s = &b.Section(
      "BUTTON",
      "Push buttons: a rounded green outline over a soft gradient; fades between states.");
  Fill(*s, RGB(40, 50, 44), RGB(34, 70, 46));
  Gradients(*s, buttonGradient, buttonHotGradient);
  Set(*s, "BORDERSMASK", buttonFrame);
  Set(*s, "SHOWFOCUS", "TRUE");
  Set(*s, "FADINGENABLED", "TRUE");
  Set(*s, "FADINGITERATIONS", 6, true);
  Text(*s, kText, kTextHot, kBlack);

  s = &b.Section("BUTTON_HUGE", "Large buttons, framed from ButtonHuge.bmp.");
  Set(*s, "PARENTCLASS", "BUTTON");
  Set(*s, "BORDERSMASK", "!BUTTONHUGE.BMP!3!1!0!12!12!12!12");

  s = &b.Section("BUTTON_BIG", "As large buttons.");
  Set(*s, "PARENTCLASS", "BUTTON_HUGE");

  s = &b.Section("SPEEDBUTTON", "Speed buttons: as push buttons.");
  Set(*s, "PARENTCLASS", "BUTTON");
  s = &b.Section("SPEEDBUTTON_SMALL", "Small speed buttons and spin buttons.");
  Set(*s, "PARENTCLASS", "BUTTON");
  s = &b.Section("TOOLBUTTON", "Tool bar buttons: see-through until the mouse comes.");
  Set(*s, "PARENTCLASS", "BUTTON");
  Set(*s, "TRANSPARENCY", 100, true);
  s = &b.Section("ROUNDTBN", "Round tool buttons: as push buttons.");
  Set(*s, "PARENTCLASS", "BUTTON");
  s = &b.Section("COLHEADER", "Column headers of list views.");
  Set(*s, "PARENTCLASS", "BUTTON");
  Set(*s, "FADINGENABLED", "FALSE");

  s = &b.Section("WEBBUTTON", "Link buttons: text only, underlined when hot.");
  Fill(*s, kGround, kGround);
  Set(*s, "TRANSPARENCY", 100, true);
  Set(*s, "HOTTRANSPARENCY", 100, true);
  Text(*s, RGB(96, 220, 128), RGB(160, 255, 180));

  s = &b.Section("EDIT", "Edits, memos and lists: green text on black in a two-pixel frame.");
  Fill(*s, kBlack, kBlack);
  Set(*s, "BORDERSMASK", editFrame);
  Text(*s, kGreenText, kGreenTextHot);

  s = &b.Section("COMBOBOX", "Combo boxes: as edits, with a drop arrow.");
  Set(*s, "PARENTCLASS", "EDIT");
  Set(*s, "GLYPHMASK", arrowDown);

  s = &b.Section("COMBOBTN", "The drop button of combo boxes.");
  Fill(*s, RGB(40, 50, 44), RGB(34, 70, 46));
  Gradients(*s, buttonGradient, buttonHotGradient);
  Set(*s, "BORDERSMASK", buttonFrame);
  Text(*s, kText, kTextHot);

  s = &b.Section("CHECKBOX",
                 "Check boxes, static texts of dialogs and group box captions: see-through.");
  Fill(*s, kGround, kGround);
  Set(*s, "TRANSPARENCY", 100, true);
  Set(*s, "HOTTRANSPARENCY", 100, true);
  Text(*s, kText, kTextHot);

  s = &b.Section("RADIOBUTTON", "Radio buttons: as check boxes.");
  Set(*s, "PARENTCLASS", "CHECKBOX");

  s = &b.Section("GROUPBOX", "Group boxes: a lighter, rounded panel; green captions.");
  Fill(*s, RGB(44, 58, 50), RGB(44, 58, 50));
  Set(*s, "TRANSPARENCY", 75, true);
  Set(*s, "HOTTRANSPARENCY", 75, true);
  Set(*s, "BORDERSMASK", boxFrame);
  Text(*s, RGB(120, 220, 145), RGB(150, 245, 172));

  s = &b.Section("PANEL", "Panels.");
  Fill(*s, RGB(26, 33, 29), RGB(26, 33, 29));
  Set(*s, "BORDERSMASK", panelFrame);
  Text(*s, kText, kTextHot);

  s = &b.Section("PANEL_LOW", "Lowered panels: darker.");
  Set(*s, "PARENTCLASS", "PANEL");
  Fill(*s, RGB(16, 20, 18), RGB(16, 20, 18));

  s = &b.Section("BARPANEL", "Panels on bars.");
  Set(*s, "PARENTCLASS", "PANEL");

  s = &b.Section("BAR", "Bars and flat tool bars.");
  Fill(*s, RGB(28, 36, 31), RGB(28, 36, 31));
  Gradients(*s, barGradient, barGradient);
  Text(*s, kText, kTextHot);

  s = &b.Section("BARTITLE", "Title bands of bars.");
  Fill(*s, RGB(30, 52, 38), RGB(30, 52, 38));
  Gradients(*s, Gradient({{RGB(38, 74, 50), RGB(18, 36, 25), 100}}, 0),
            Gradient({{RGB(38, 74, 50), RGB(18, 36, 25), 100}}, 0));
  Text(*s, kTextHot, kTextHot, kBlack);

  s = &b.Section("DRAGBAR", "Drag handles of bars.");
  Set(*s, "PARENTCLASS", "BAR");
  s = &b.Section("GRIPH", "Horizontal grips of bars.");
  Set(*s, "PARENTCLASS", "BAR");

  s = &b.Section("SPLITTER", "Splitters.");
  Fill(*s, RGB(18, 23, 20), RGB(44, 86, 58));

  s = &b.Section("PAGECONTROL", "Page controls: the framed page.");
  Fill(*s, RGB(26, 33, 29), RGB(26, 33, 29));
  Set(*s, "BORDERSMASK", boxFrame);
  Text(*s, kText, kTextHot);
  for (const char* name : {"PAGECONTROLBOTTOM", "PAGECONTROLLEFT", "PAGECONTROLRIGHT", "TABCONTROL",
                           "TABCONTROLBOTTOM", "TABCONTROLLEFT", "TABCONTROLRIGHT", "TABSHEET"}) {
    s = &b.Section(name, "As page controls.");
    Set(*s, "PARENTCLASS", "PAGECONTROL");
  }

  const std::pair<const char*, TPiece*> tabs[] = {
      {"TABTOP", tabTop}, {"TABBOTTOM", tabBottom}, {"TABLEFT", tabLeft}, {"TABRIGHT", tabRight}};
  for (const auto& [name, piece] : tabs) {
    s = &b.Section(name, "Tabs: rounded on the outer side; normal, hot, selected.");
    Fill(*s, RGB(26, 33, 29), RGB(30, 50, 37));
    Set(*s, "BORDERSMASK", piece);
    Text(*s, kTextDim, kTextHot);
  }

  s = &b.Section("STATUSBAR", "Status bars: a separator line on top and recessed panels.");
  Fill(*s, RGB(26, 33, 29), RGB(26, 33, 29));
  Gradients(*s, barGradient, barGradient);
  Set(*s, "BORDERSMASK", statusLine);
  Set(*s, "STATUSPANELMASK", panelTrough);
  Text(*s, RGB(150, 200, 165), kTextHot);

  s = &b.Section("DIVIDER", "Dividers between status panels.");
  Fill(*s, RGB(26, 33, 29), RGB(26, 33, 29));
  Set(*s, "TRANSPARENCY", 100, true);
  Set(*s, "BORDERSMASK", divider);

  s = &b.Section("GAUGE", "Gauges: a dark trough; white figures with a dark outline.");
  Fill(*s, RGB(8, 12, 10), RGB(8, 12, 10));
  Set(*s, "BORDERSMASK", gaugeFrame);
  Set(*s, "FONTCOLOR", RGB(236, 255, 240));
  Set(*s, "HOTFONTCOLOR", RGB(236, 255, 240));
  for (const char* side : {"TCLEFT", "TCTOP", "TCRIGHT", "TCBOTTOM"})
    Set(*s, side, RGB(4, 24, 10));

  s = &b.Section("PROGRESSH", "The filled part of horizontal gauges: a glossy green bar.");
  Fill(*s, RGB(60, 180, 90), RGB(60, 180, 90));
  Gradients(*s,
            Gradient({{RGB(104, 228, 132), RGB(40, 150, 70), 45},
                      {RGB(40, 150, 70), RGB(26, 110, 50), 55}},
                     0),
            Gradient({{RGB(104, 228, 132), RGB(40, 150, 70), 45},
                      {RGB(40, 150, 70), RGB(26, 110, 50), 55}},
                     0));
  Set(*s, "BORDERSMASK", progress);

  s = &b.Section("PROGRESSV", "The filled part of vertical gauges.");
  Fill(*s, RGB(60, 180, 90), RGB(60, 180, 90));
  Gradients(*s,
            Gradient({{RGB(104, 228, 132), RGB(40, 150, 70), 45},
                      {RGB(40, 150, 70), RGB(26, 110, 50), 55}},
                     1),
            Gradient({{RGB(104, 228, 132), RGB(40, 150, 70), 45},
                      {RGB(40, 150, 70), RGB(26, 110, 50), 55}},
                     1));
  Set(*s, "BORDERSMASK", progress);

  s = &b.Section("HINT", "Hints painted from the skin.");
  Fill(*s, RGB(20, 28, 23), RGB(20, 28, 23));
  Gradients(*s, Gradient({{RGB(30, 44, 35), RGB(16, 22, 18), 100}}, 0),
            Gradient({{RGB(30, 44, 35), RGB(16, 22, 18), 100}}, 0));
  Set(*s, "BORDERSMASK", hintFrame);
  Text(*s, kText, kTextHot);

  // Scroll bars: every part shares the track's colour.
  const std::pair<const char*, TPiece*> buttons[] = {{"SCROLLBTNTOP", arrowUp},
                                                     {"SCROLLBTNBOTTOM", arrowDown},
                                                     {"SCROLLBTNLEFT", arrowLeft},
                                                     {"SCROLLBTNRIGHT", arrowRight}};
  for (const auto& [name, arrow] : buttons) {
    s = &b.Section(name, "Scroll bar arrow buttons.");
    Fill(*s, kTrack, kTrack);
    Set(*s, "BORDERSMASK", scrollButton);
    Set(*s, "GLYPHMASK", arrow);
  }
  s = &b.Section("SCROLLSLIDERH", "The thumb of horizontal scroll bars.");
  Fill(*s, kTrack, kTrack);
  Set(*s, "BORDERSMASK", thumbH);
  s = &b.Section("SCROLLSLIDERV", "The thumb of vertical scroll bars.");
  Fill(*s, kTrack, kTrack);
  Set(*s, "BORDERSMASK", thumbV);
  for (const char* name : {"SCROLLBAR1H", "SCROLLBAR2H"}) {
    s = &b.Section(name, "The track of horizontal scroll bars, before and after the thumb.");
    Fill(*s, kTrack, RGB(20, 26, 22));
    Set(*s, "BORDERSMASK", trackH);
  }
  for (const char* name : {"SCROLLBAR1V", "SCROLLBAR2V"}) {
    s = &b.Section(name, "The track of vertical scroll bars, before and after the thumb.");
    Fill(*s, kTrack, RGB(20, 26, 22));
    Set(*s, "BORDERSMASK", trackV);
  }
}

// --- Layout and output --------------------------------------------------------------------------

// Shelf packing in the order the pieces were added, one key-colour pixel between pieces.
TSize LayOut(const std::vector<std::unique_ptr<TPiece>>& pieces) {
  constexpr int kShelfWidth = 256;
  int x = 0, y = 0, shelf = 0, width = 0;
  for (const auto& p : pieces) {
    const int w = p->w * p->states;
    const int h = p->h * (p->maskType + 1);
    if (x > 0 && x + w > kShelfWidth) {
      x = 0;
      y += shelf + 1;
      shelf = 0;
    }
    p->rect = {x, y, x + w, y + h};
    x += w + 1;
    shelf = std::max(shelf, h);
    width = std::max(width, p->rect.Right);
  }
  return {width, y + shelf};
}

// A 24-bit picture filled with the key colour through the drawing layer, so that everything no
// piece covers is see-through.
TDib KeyedPicture(TSize size) {
  TDib dib(size.cx, size.cy, 24, false);
  HBITMAP bitmap = CreateBitmapOnDib(&dib);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, bitmap);
  HBRUSH key = CreateSolidBrush(kKey);
  const TRect all{0, 0, size.cx, size.cy};
  FillRect(dc, &all, key);
  DeleteObject(key);
  SelectObject(dc, previous);
  DeleteDC(dc);
  DeleteObject(bitmap);
  return dib;
}

std::string OptionsText(const TSkinBuilder& b) {
  std::string text =
      "; Greenline (internal): the program's own skin.\n"
      "; Written by skinart_gen (tools/skinart); edit the generator, not this file.\n"
      "; Colours are 0x00BBGGRR in decimal; gradients are steps of\n"
      "; first colour;second colour;percent;kind;0. Image pieces use the @ (glyph), ^ (frame)\n"
      "; and ~ (texture) notations on MASTER.BMP, or ! on a bitmap of their own.\n";
  for (const TSection& s : b.Sections()) {
    text += "\n; " + s.comment + "\n[" + s.name + "]\n";
    for (const TLine& line : s.lines)
      text += line.key + "=" + (line.piece ? Notation(*line.piece) : line.value) + "\n";
  }
  // The options file is read as 8-bit text with CR LF line ends, like every INI file of the
  // program.
  std::string crlf;
  for (char c : text) {
    if (c == '\n')
      crlf += '\r';
    crlf += c;
  }
  return crlf;
}

}  // namespace

std::vector<TSkinFile> DrawGreenlineSkin() {
  TSkinBuilder builder;
  DescribeSkin(builder);

  const TSize masterSize = LayOut(builder.Pieces());
  TDib master = KeyedPicture(masterSize);
  for (const auto& piece : builder.Pieces())
    Render(*piece, master, piece->rect.Left, piece->rect.Top);

  TPiece huge = HugeButtonFrame();
  TDib hugeDib = KeyedPicture({huge.w * huge.states, huge.h * 2});
  Render(huge, hugeDib, 0, 0);

  const std::string options = OptionsText(builder);
  std::vector<TSkinFile> files;
  files.push_back({"Options.dat", {options.begin(), options.end()}});
  files.push_back({"ButtonHuge.bmp", EncodeBmp24(hugeDib)});
  files.push_back({"Master.bmp", EncodeBmp24(master)});
  return files;
}
