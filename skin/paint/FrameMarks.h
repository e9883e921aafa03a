// Small drawing aids of captions and frames: the dotted focus mark, the two-colour 3D frame, and
// the copy of a control's border strips from its cached image into its window frame.
#pragma once

#include "framework/Graphics.h"
#include "platform/Types.h"

// A dotted frame on every third pixel, each black dot with a white one up and to the left. With
// w, h the rectangle's size, for i = 0 .. w div 3 the black dots sit at (Left + 3i, Top) and
// (Left + 3i, Bottom), for j = 0 .. h div 3 at (Left, Top + 3j) and (Right, Top + 3j): Right and
// Bottom are lines of the mark here, not exclusive edges.
void DrawFocusDots(TCanvas& canvas, const TRect& rect);

// Draws `width` nested one-pixel frames, the top and left sides in topLeft and the bottom and
// right sides in bottomRight, without fill. The rectangle comes back shrunk by the width on
// every side and the width comes back 0.
void DrawFrame3D(HDC dc, TRect& rect, TColor topLeft, int& width, TColor bottomRight);

// Copies the four border bands of width b of a W x H area from the same places of the source:
// left (0, 0)-(b, H), top (b, 0)-(W, b), right (W - b, b)-(W, H), bottom (b, H - b)-(W, H).
void CopyBorderStrips(HDC destination, int b, HDC source, int height, int width);
