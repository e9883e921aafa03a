// One image piece of a skin's pictures, as the skin designs in this folder describe it: its
// notation in the options file, its states, border widths and how to draw each state image.
#pragma once

#include <functional>

#include "platform/Types.h"
#include "tools/skinart/SkinCell.h"

namespace skinart {

inline constexpr TColor kKey = RGB(255, 0, 255);  // see-through pixels of skin pictures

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
  TColor matte = RGB(22, 28, 24);
  std::function<TSkinCell(int state)> draw;
  TRect rect{};  // in the picture, set by the layout
};

// Turns applied to pieces drawn in one direction (tabs and arrows are drawn for the top).
using TTurn = std::function<TSkinCell(const TSkinCell&)>;
// The usual turns of a piece drawn for the top (or the top-left corner).
TSkinCell AsDrawn(const TSkinCell& c);
TSkinCell ToBottom(const TSkinCell& c);
TSkinCell ToLeft(const TSkinCell& c);
TSkinCell ToRight(const TSkinCell& c);

}  // namespace skinart
