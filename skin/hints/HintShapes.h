// The geometry and the pixel work of hint windows, apart from the windows themselves: the body
// rectangle and tail tip, the shape masks (rounded rectangle or ellipse with a tail, balloon with
// a chain of bubbles), the one-pixel outline and the soft shadows. Masks are 24-bit bitmaps,
// white outside the shape and grey levels inside (black for an opaque body).
#pragma once

#include "framework/TBitmap.h"
#include "platform/Types.h"
#include "skin/hints/TskHintManager.h"

struct THintShape {
  TskHintStyle Style = hsSimply;  // hsSimply, hsComics, hsEllipse or hsBalloon
  int Width = 0;                  // the window's size
  int Height = 0;
  TRect Body;  // the body rectangle (GetBodyRect)
  TPoint Tip;  // where the tail points
  TskMousePosition MousePos = mpLeftTop;
  int Radius = 0;        // corner size of the comic body
  int ShadowOffset = 0;  // the hint's ShadowOffset (bubble placement uses it)
  int BubbleCount = 5;
  int BubbleDivisor = 4;
};

inline bool TailAtBottom(TskMousePosition p) {
  return p == mpLeftBottom || p == mpRightBottom;
}

// The body of a hint of the style in a W x H window with shadow offset s (0 without shadow).
TRect HintBodyRect(TskHintStyle style, bool skinMode, int width, int height, int s, int exOffset,
                   TskMousePosition mousePos);
// The tail's tip: 3 pixels in from the corner that faces the anchor.
TPoint HintTailTip(TskMousePosition mousePos, int width, int height);

// The grey level of an opaque-or-not body in a shape mask: black on layered displays, else
// max(0, min(255, 2a - 255)) with a = transparency * 255 div 100.
int ShapeGrey(int transparency, bool layered);
// A new mask of the window's size: white, with the shape of the style filled at the grey level
// (rectangle: the body in black; comic and ellipse: body and tail in `grey`; balloon: the
// balloon figure of one layer at level `balloonLevel`).
void DrawShapeMask(TBitmap& mask, const THintShape& shape, int grey, int balloonLevel);
// Layer f of the balloon figure (f = 0..n) at base level c: the body ellipse inset by f and the
// bubbles towards the tip, in the grey L(f) = clamp(round((n - f) * (255 - c) / (n + 1)) + c).
void DrawBalloonFigure(TCanvas& canvas, const THintShape& shape, int f, int n, int c);
// The one-pixel outline of the shape of a mask: inside pixels at the top or left edge of the
// shape get `top`, the others at its bottom or right edge `bottom`.
void OutlineShape(TBitmap& bmp, const TBitmap& mask, TColor top, TColor bottom);
// The soft black shadow of the shape, blended into bmp; level is the shadow's transparency of
// its core in percent, blur the width of its soft edge.
void PaintHintShadow(TBitmap& bmp, const THintShape& shape, int level, int blur);
// round((100 - shadowTransparency) * t / 100 + shadowTransparency), t limited below by 0.
int ShadowLevel(int shadowTransparency, int transparency);
