#include "tools/skinart/FrostPieces.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace frost {

using skinart::TNotation;

namespace {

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

TColor Darker(TColor c, int percent) {
  return RGB(GetRValue(c) * percent / 100, GetGValue(c) * percent / 100,
             GetBValue(c) * percent / 100);
}

bool InCircle(float x, float y, float cx, float cy, float r) {
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

// A square frame piece of `size` with borders `border` and the given state count: a rounded
// outline of radius `r` in the state's colour and a white inner light along the top.
TPiece Outline(int size, int border, float r, int states, std::function<TColor(int)> line,
               float light) {
  TPiece p;
  p.states = states;
  p.maskType = 1;
  p.w = p.h = size;
  p.wl = p.wt = p.wr = p.wb = border;
  p.keyCorners = true;
  p.draw = [size, r, line, light](int s) {
    TSkinCell c(size, size);
    const float n = static_cast<float>(size);
    c.Fill([n, r](float x, float y) { return InRoundFrame(x, y, 0, 0, n, n, r, 1); },
           Rgba(line(s)));
    if (light > 0)
      c.Fill([n, r](float x, float y) { return InRoundFrame(x, y, 1, 1, n - 1, n - 1, r - 1, 1); },
             Rgba(kWhite, light));
    return c;
  };
  return p;
}

}  // namespace

// --- The pieces ---------------------------------------------------------------------------------

// The window frame: four pixels, an outline, a pale band and a white inner line, with wide
// rounded bottom corners. State 0 inactive, 1 active.
TPiece FormFrame() {
  TPiece p;
  p.states = 2;
  p.maskType = 1;
  p.w = p.h = 12;
  p.wl = p.wt = p.wr = p.wb = 4;
  p.keyCorners = true;
  p.draw = [](int s) {
    TSkinCell c(12, 12);
    c.Fill([](float x, float y) { return InRoundFrame(x, y, 0, -12, 12, 12, 5.5f, 1); },
           Rgba(s ? kEdge : kEdgeIdle));
    c.Fill([](float x, float y) { return InRoundFrame(x, y, 1, -12, 11, 11, 4.5f, 2); },
           Rgba(kBand));
    c.Fill([](float x, float y) { return InRoundFrame(x, y, 3, -12, 9, 9, 2.5f, 1); },
           Rgba(kWhite, 0.8f));
    return c;
  };
  return p;
}

// The caption band's frame: wide rounded top corners, the side frame of the window and a light
// line at the bottom; the middle stays see-through over the section's blue gradient.
TPiece TitleFrame() {
  TPiece p;
  p.states = 2;
  p.maskType = 1;
  p.w = 24;
  p.h = 26;
  p.wl = p.wr = 10;
  p.wt = 10;
  p.wb = 3;
  p.keyCorners = true;
  p.draw = [](int s) {
    TSkinCell c(24, 26);
    const TColor outline = s ? kEdge : kEdgeIdle;
    c.Fill([](float x, float y) { return InRoundFrame(x, y, 0, 0, 24, 48, 9.5f, 1); },
           Rgba(outline));
    c.Fill([](float x, float y) { return InRoundFrame(x, y, 1, 1, 23, 48, 8.5f, 1) && y < 5; },
           Rgba(kWhite, 0.45f));
    c.Fill([](float x, float y) { return (x >= 1 && x < 4) || (x >= 20 && x < 23); },
           [](float x, float y) {
             // The frame's band below the rounding, the inner white line beside the caption.
             const bool inner = (x >= 3 && x < 4) || (x >= 20 && x < 21);
             return y < 9 ? Rgba(kBand, 0) : inner ? Rgba(kWhite, 0.8f) : Rgba(kBand);
           });
    c.Fill([](float x, float y) { return x >= 4 && x < 20 && y >= 23 && y < 24; },
           Rgba(kWhite, 0.35f));
    c.Fill([](float x, float y) { return x >= 4 && x < 20 && y >= 24; },
           Rgba(s ? kCaptionLow : kEdgeIdle));
    return c;
  };
  return p;
}

// A lighter glaze behind the caption buttons, fading in from the left.
TPiece TitleBar() {
  TPiece p;
  p.states = 2;
  p.maskType = 1;
  p.w = 24;
  p.h = 26;
  p.wl = 10;
  p.wr = p.wt = p.wb = 3;
  p.drawMode = 4;
  p.draw = [](int s) {
    TSkinCell c(24, 26);
    c.Fill([](float x, float y) { return x < 20 && y >= 4 && y < 22; },
           [s](float x, float) {
             const float fade = std::clamp(x / 10.0f, 0.0f, 1.0f);
             return Rgba(kWhite, (s ? 0.16f : 0.22f) * fade);
           });
    return c;
  };
  return p;
}

// Push buttons: a round-cornered outline with a white inner light; the pressed state shades the
// face.
TPiece ButtonFrame() {
  TPiece p = Outline(20, 7, 6.5f, 3, [](int s) { return Pick(s, kEdge, kEdgeHot, kEdgePressed); },
                     0.7f);
  p.drawMode = 4;
  const auto plain = p.draw;
  p.draw = [plain](int s) {
    TSkinCell c = plain(s);
    if (s == 2)
      c.Fill([](float x, float y) { return InRoundRect(x, y, 1, 1, 19, 19, 5.5f); },
             Vertical(kEdgePressed, kEdgePressed, 1, 19, 0.18f));
    return c;
  };
  return p;
}

TPiece HugeButtonFrame() {
  TPiece p;
  p.states = 3;
  p.maskType = 1;
  p.w = p.h = 40;
  p.wl = p.wt = p.wr = p.wb = 14;
  p.drawMode = 4;
  p.keyCorners = true;
  p.draw = [](int s) {
    TSkinCell c(40, 40);
    c.Fill([](float x, float y) { return InRoundFrame(x, y, 0, 0, 40, 40, 13.5f, 1.5f); },
           Rgba(Pick(s, kEdge, kEdgeHot, kEdgePressed)));
    c.Fill([](float x, float y) { return InRoundFrame(x, y, 1.5f, 1.5f, 38.5f, 38.5f, 12, 1.5f); },
           Rgba(s == 2 ? kEdgePressed : kWhite, s == 2 ? 0.2f : 0.75f));
    return c;
  };
  return p;
}

// An edit frame: grey outline, blue when focused, with a faint inner shadow along the top.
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
           Rgba(s ? kEdgeHot : kEdgeIdle));
    c.Fill([](float x, float y) { return InRoundFrame(x, y, 1, 1, 7, 7, 0.6f, 1); },
           Rgba(s ? RGB(214, 230, 250) : RGB(236, 239, 244)));
    return c;
  };
  return p;
}

TPiece BoxFrame(TColor outline) {
  return Outline(16, 6, 5.5f, 1, [outline](int) { return outline; }, 0.6f);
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
           Rgba(kEdgeIdle));
    c.Fill([](float x, float y) { return InRoundFrame(x, y, 1, 1, 11, 11, 2.5f, 1) && y < 6; },
           Rgba(RGB(60, 80, 110), 0.18f));
    c.Fill([](float x, float y) { return InRoundFrame(x, y, 1, 1, 11, 11, 2.5f, 1) && y >= 6; },
           Rgba(kWhite, 0.7f));
    return c;
  };
  return p;
}

// The filled part of a progress bar: a pill with a glossy top half.
TPiece ProgressFrame() {
  TPiece p;
  p.maskType = 1;
  p.w = p.h = 12;
  p.wl = p.wt = p.wr = p.wb = 4;
  p.keyCorners = true;
  p.draw = [](int) {
    TSkinCell c(12, 12);
    c.Fill([](float x, float y) { return InRoundFrame(x, y, 0, 0, 12, 12, 4.5f, 1); },
           Rgba(kCaptionLow));
    c.Fill([](float x, float y) { return InRoundRect(x, y, 1, 1, 11, 6, 2.5f); },
           Rgba(kWhite, 0.35f));
    return c;
  };
  return p;
}

// The status bar's own frame: a white line over a grey one along its top.
TPiece StatusTopLine() {
  TPiece p;
  p.maskType = 1;
  p.w = p.h = 8;
  p.wt = 2;
  p.wl = p.wr = p.wb = 1;
  p.draw = [](int) {
    TSkinCell c(8, 8);
    c.Fill([](float, float y) { return y < 1; }, Rgba(kEdgeIdle));
    c.Fill([](float, float y) { return y >= 1 && y < 2; }, Rgba(kWhite, 0.9f));
    return c;
  };
  return p;
}

// A vertical etched line between status panels (the status bar shows columns 0, 1 and 3).
TPiece DividerLine() {
  TPiece p;
  p.maskType = 1;
  p.w = 4;
  p.h = 8;
  p.wl = p.wr = 1;
  p.wt = p.wb = 2;
  p.draw = [](int) {
    TSkinCell c(4, 8);
    c.Fill([](float x, float) { return x >= 1 && x < 3; }, Rgba(kEdgeIdle, 0.9f));
    c.Fill([](float x, float) { return x >= 3; }, Rgba(kWhite, 0.9f));
    return c;
  };
  return p;
}

// The groove of a track bar; menus draw their dividers with it.
TPiece SliderChannel() {
  TPiece p;
  p.w = 12;
  p.h = 4;
  p.wl = p.wr = 2;
  p.wt = p.wb = 2;
  p.drawMode = 1;
  p.draw = [](int) {
    TSkinCell c(12, 4);
    const TColor rows[4] = {RGB(226, 231, 238), RGB(170, 182, 200), RGB(252, 253, 255),
                            RGB(234, 238, 244)};
    for (int y = 0; y < 4; ++y)
      c.Fill([y](float, float py) { return py >= y && py < y + 1; }, Rgba(rows[y]));
    return c;
  };
  return p;
}

// The popup menu's frame: a blue outline and a white band, rounded.
TPiece MenuFrame() {
  TPiece p;
  p.maskType = 1;
  p.w = p.h = 12;
  p.wl = p.wt = p.wr = p.wb = 3;
  p.borderWidth = 3;
  p.keyCorners = true;
  p.draw = [](int) {
    TSkinCell c(12, 12);
    c.Fill([](float x, float y) { return InRoundFrame(x, y, 0, 0, 12, 12, 4, 1); }, Rgba(kEdge));
    c.Fill([](float x, float y) { return InRoundFrame(x, y, 1, 1, 11, 11, 3, 2); },
           Rgba(RGB(250, 251, 253)));
    return c;
  };
  return p;
}

// The selection of a menu item: a rounded blue outline, drawn only in the hot state.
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
    c.Fill([](float x, float y) { return InRoundFrame(x, y, 0, 0, 12, 12, 4.5f, 1); },
           Rgba(kEdgeHot));
    c.Fill([](float x, float y) { return InRoundFrame(x, y, 1, 1, 11, 11, 3.5f, 1) && y < 4; },
           Rgba(kWhite, 0.45f));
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
    c.Fill([](float x, float y) { return x < 1 || y < 1 || x >= 5 || y >= 5; }, Rgba(kEdge));
    c.Fill(
        [](float x, float y) {
          return (x >= 1 && x < 2) || (y >= 1 && y < 2) || (x >= 4 && x < 5) || (y >= 4 && y < 5);
        },
        Rgba(kWhite, 0.8f));
    return c;
  };
  return p;
}

// A tab with wide rounded outer corners, open towards its page; normal, hot, selected.
TPiece Tab(TTurn turn) {
  TPiece p;
  p.states = 3;
  p.maskType = 1;
  p.w = p.h = 16;
  p.wl = p.wt = p.wr = p.wb = 6;
  p.keyCorners = true;
  p.draw = [turn](int s) {
    TSkinCell c(16, 16);
    c.Fill([](float x, float y) { return InRoundFrame(x, y, 0, 0, 16, 24, 5.5f, 1); },
           Rgba(Pick(s, kEdgeIdle, kEdgeHot, kEdge)));
    c.Fill([](float x, float y) { return InRoundFrame(x, y, 1, 1, 15, 23, 4.5f, 1) && y < 4; },
           Rgba(kWhite, s == 2 ? 0.9f : 0.5f));
    if (s == 2)
      c.Fill([](float x, float y) { return x >= 2 && x < 14 && y >= 1 && y < 3; }, Rgba(kEdgeHot));
    return turn(c);
  };
  return p;
}

// Scroll bar parts, all 16 pixels across (the bar's thickness).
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
    c.Fill([](float x, float y) { return InCircle(x, y, 8, 8, 6.5f); },
           Rgba(s == 1 ? RGB(206, 222, 244) : RGB(176, 198, 230)));
    return c;
  };
  return p;
}

// A chevron pointing up; turned for the other directions.
TPiece Arrow(TTurn turn) {
  TPiece p;
  p.notation = TNotation::Glyph;
  p.states = 3;
  p.maskType = 1;
  p.w = p.h = 16;
  p.draw = [turn](int s) {
    TSkinCell c(16, 16);
    const TColor colour = Pick(s, RGB(96, 110, 132), kEdgeHot, kEdgePressed);
    c.Fill(Any(Stroke(4.5f, 10, 8, 6, 1.8f), Stroke(8, 6, 11.5f, 10, 1.8f)), Rgba(colour));
    return turn(c);
  };
  return p;
}

// The thumb of a horizontal bar: a slim rounded bar inset from the bar's edges.
TSkinCell ThumbH(int s) {
  TSkinCell c(12, 16);
  const TColor body = Pick(s, RGB(176, 188, 206), RGB(120, 160, 216), RGB(80, 126, 196));
  c.Fill([](float x, float y) { return InRoundRect(x, y, 0.5f, 4, 11.5f, 12, 4); }, Rgba(body));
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

// The track: a hairline along the middle, darker when hot or pressed.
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
    c.Fill([](float, float y) { return y >= 7.5f && y < 8.5f; },
           Rgba(Pick(s, RGB(200, 208, 220), RGB(170, 186, 210), RGB(150, 166, 190))));
    return vertical ? c.Transposed() : c;
  };
  return p;
}

// --- Glyphs -------------------------------------------------------------------------------------

namespace {

void DrawSign(TSkinCell& c, TCaptionSign sign, TRgba colour) {
  const float m = c.Width() / 2.0f;
  switch (sign) {
    case TCaptionSign::Close:
      c.Fill(Any(Stroke(m - 3.2f, m - 3.2f, m + 3.2f, m + 3.2f, 1.5f),
                 Stroke(m + 3.2f, m - 3.2f, m - 3.2f, m + 3.2f, 1.5f)),
             colour);
      break;
    case TCaptionSign::Max:
      c.Fill([m](float x, float y) { return InRoundFrame(x, y, m - 4, m - 4, m + 4, m + 4, 1.5f, 1.3f); },
             colour);
      break;
    case TCaptionSign::Min:
      c.Fill(Stroke(m - 4, m + 2.5f, m + 4, m + 2.5f, 1.5f), colour);
      break;
    case TCaptionSign::Restore:
      c.Fill(
          [m](float x, float y) {
            const bool back = InRoundFrame(x, y, m - 2, m - 4.5f, m + 4.5f, m + 2, 1, 1.2f) &&
                              !(x < m + 2.5f && y >= m - 2.5f);
            return back || InRoundFrame(x, y, m - 4.5f, m - 2, m + 2, m + 4.5f, 1, 1.2f);
          },
          colour);
      break;
    case TCaptionSign::Help:
      c.Fill(
          [m](float x, float y) {
            const float dx = x - m, dy = y - (m - 2);
            const float d = std::sqrt(dx * dx + dy * dy);
            const bool hook = d >= 1.9f && d <= 3.3f && !(dy > 0 && dx < 0.5f);
            const bool stem = std::fabs(x - m) < 0.75f && y >= m - 0.5f && y < m + 2;
            return hook || stem || InCircle(x, y, m, m + 3.8f, 0.95f);
          },
          colour);
      break;
    case TCaptionSign::None:
      break;
  }
}

}  // namespace

// A caption button: a round glossy face with a thin sign. Key colour around the circle; the
// face is opaque, so its edge is smoothed against the caption's blue.
TPiece CaptionButton(TCaptionSign sign) {
  TPiece p;
  p.notation = TNotation::Glyph;
  p.states = 3;
  p.w = p.h = 19;
  p.matte = RGB(58, 112, 190);
  p.draw = [sign](int s) {
    TSkinCell c(19, 19);
    const bool close = sign == TCaptionSign::Close;
    const TColor face = Pick(s, RGB(226, 234, 246), close ? RGB(226, 84, 70) : RGB(150, 196, 250),
                             close ? RGB(170, 50, 40) : RGB(92, 146, 222));
    c.Fill([](float x, float y) { return InCircle(x, y, 9.5f, 9.5f, 8.5f); },
           Vertical(face, Darker(face, 84), 1, 18));
    c.Fill([](float x, float y) { return InCircle(x, y, 9.5f, 9.5f, 8.5f) && !InCircle(x, y, 9.5f, 9.5f, 7.5f); },
           Rgba(s == 0 ? RGB(120, 146, 184) : close ? RGB(140, 30, 24) : kEdgePressed));
    c.Fill([](float x, float y) { return InRoundRect(x, y, 4.5f, 2.5f, 14.5f, 8, 3); },
           Rgba(kWhite, 0.35f));
    DrawSign(c, sign, Rgba(s == 0 ? RGB(40, 64, 104) : kWhite));
    return c;
  };
  return p;
}

TPiece SmallRestore() {
  TPiece p;
  p.notation = TNotation::Glyph;
  p.states = 3;
  p.w = p.h = 14;
  p.matte = RGB(58, 112, 190);
  p.draw = [](int s) {
    TSkinCell c(14, 14);
    const TColor face = Pick(s, RGB(226, 234, 246), RGB(150, 196, 250), RGB(92, 146, 222));
    c.Fill([](float x, float y) { return InCircle(x, y, 7, 7, 6.5f); }, Rgba(face));
    DrawSign(c, TCaptionSign::Restore, Rgba(s == 0 ? RGB(40, 64, 104) : kWhite));
    return c;
  };
  return p;
}

// Check box and radio glyphs: white faces with a blue outline; normal, hot, pressed.
TPiece ChoiceGlyph(bool round, TMark mark, int size) {
  TPiece p;
  p.notation = TNotation::Glyph;
  p.states = 3;
  p.maskType = 1;
  p.w = p.h = size;
  p.draw = [round, mark, size](int s) {
    TSkinCell c(size, size);
    const float n = static_cast<float>(size);
    const float r = round ? n / 2 : 3.0f;
    c.Fill([n, r](float x, float y) { return InRoundRect(x, y, 0, 0, n, n, r); },
           Vertical(kWhite, s == 2 ? RGB(200, 214, 234) : RGB(226, 232, 242), 0, n));
    c.Fill([n, r](float x, float y) { return InRoundFrame(x, y, 0, 0, n, n, r, 1); },
           Rgba(Pick(s, kEdge, kEdgeHot, kEdgePressed)));
    const TRgba blue = Rgba(s == 1 ? kEdgeHot : RGB(36, 92, 176));
    if (mark == TMark::Check && !round) {
      c.Fill(Any(Stroke(n * 0.25f, n * 0.5f, n * 0.43f, n * 0.7f, n * 0.14f),
                 Stroke(n * 0.43f, n * 0.7f, n * 0.76f, n * 0.3f, n * 0.14f)),
             blue);
    } else if (mark == TMark::Check) {
      c.Fill([n](float x, float y) { return InCircle(x, y, n / 2, n / 2, n * 0.22f); }, blue);
    } else if (mark == TMark::Partial) {
      c.Fill(
          [n](float x, float y) {
            return InRoundRect(x, y, n * 0.28f, n * 0.42f, n * 0.72f, n * 0.58f, 0.5f);
          },
          Rgba(RGB(120, 140, 170)));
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
    c.Fill(Any(Stroke(2, 5.8f, 4.5f, 8.3f, 1.5f), Stroke(4.5f, 8.3f, 9, 2.7f, 1.5f)),
           Rgba(Pick(s, RGB(36, 92, 176), kTextHot, kTextHot)));
    return c;
  };
  return p;
}

// The size grip: three diagonal lines in the bottom-right corner.
TPiece Grip() {
  TPiece p;
  p.notation = TNotation::Glyph;
  p.maskType = 1;
  p.w = p.h = 13;
  p.draw = [](int) {
    TSkinCell c(13, 13);
    for (int i = 0; i < 3; ++i) {
      const float d = 3.5f + 4 * i;
      c.Fill(Stroke(12, 13 - d + 1, 13 - d + 1, 12, 1.2f), Rgba(kWhite));
      c.Fill(Stroke(12, 13 - d, 13 - d, 12, 1.2f), Rgba(kEdgeIdle));
    }
    return c;
  };
  return p;
}

}  // namespace frost
