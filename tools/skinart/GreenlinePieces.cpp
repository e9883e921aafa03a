#include "tools/skinart/GreenlinePieces.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace greenline {

namespace {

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

}  // namespace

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

TPiece Tab(TTurn turn) {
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

TPiece Arrow(TTurn turn) {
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
TPiece CaptionButton(int height, TSign sign, bool close) {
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

TPiece CornerAccent(TTurn turn) {
  TPiece p;
  p.notation = TNotation::Glyph;
  p.w = p.h = 5;
  p.matte = RGB(44, 58, 50);  // the group box's colour, behind the anti-aliased edge
  p.draw = [turn](int) {
    TSkinCell c(5, 5);
    c.Fill([](float x, float y) { return InRoundFrame(x, y, 0, 0, 14, 14, 4.5f, 1.2f); },
           Rgba(kLineHot));
    return turn(c);
  };
  return p;
}

TPiece Glaze() {
  TPiece p;
  p.notation = TNotation::Texture;
  p.maskType = 1;
  p.drawMode = 10;
  p.w = p.h = 1;
  p.draw = [](int) {
    TSkinCell c(1, 1);
    c.At(0, 0) = Rgba(kLine, 0.08f);
    return c;
  };
  return p;
}

}  // namespace greenline
