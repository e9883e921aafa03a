// Plain rectangle copies and fills between bitmaps, shared by the section and border painters:
// every routine clips to both bitmaps and does nothing for an empty or fully clipped rectangle.
#pragma once

#include "framework/TBitmap.h"
#include "platform/Types.h"
#include "skin/paint/PaintTypes.h"

// Copies w x h pixels from (sx, sy) of src (24 or 32 bits) to (dx, dy) of a 24-bit dst.
void CopyPixels(TBitmap& dst, int dx, int dy, const TBitmap& src, int sx, int sy, int w, int h);

// Fills r (exclusive Right and Bottom) of a 24-bit bitmap with the colour's RGB bytes.
void FillRect24(TBitmap& bmp, TRect r, TColor color);

// Puts the parent's image behind r: the parent's pixels from (ref.X + from.X, ref.Y + from.Y),
// r's size, to r's top-left. Nothing when the reference has no image.
void CopyFromParent(TBitmap& dst, TRect r, const TParentBgRef& ref, TPoint from);

// Stretches the source rectangle over the destination rectangle with the platform's stretching
// copy in the given mode (COLORONCOLOR, HALFTONE).
void StretchPiece(TBitmap& dst, TRect dstRect, const TBitmap& src, TRect srcRect, int mode);
