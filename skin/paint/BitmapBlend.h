// Blending, tinting and mixing of 24-bit bitmaps. All routines clip to every bitmap they touch;
// an empty or fully clipped rectangle does nothing. Colours are RGB values (system colours
// resolved beforehand); only their blue, green and red bytes are used. Bitmaps of another pixel
// format than a routine works on raise EAssertionFailed("Bitmap format is not supported").
#pragma once

#include "framework/TBitmap.h"
#include "platform/Types.h"

// Blends two bitmaps of equal size: D = (D * alpha + S * (255 - alpha) + 127) div 256. Nothing
// happens when the sizes differ or either bitmap is smaller than 2x2 pixels.
void BlendBitmaps(TBitmap& dst, const TBitmap& src, BYTE alpha);

// Blends the source rectangle r (clipped to both bitmaps) onto the destination with its top-left
// at p. Alpha is the weight of what the destination already holds.
void BlendBitmapRect(TBitmap& dst, const TBitmap& src, BYTE alpha, TPoint p, TRect r);

// Moves every pixel of r towards the colour: each channel becomes
// Round((D * percent + C * (100 - percent)) / 100), so percent is the share the pixel keeps.
// Here r.Right and r.Bottom are inclusive.
void TintRect(TBitmap& bmp, TRect r, int percent, TColor color);

// Mixes the source rectangle r (Right and Bottom inclusive) onto the destination at (x, y): each
// channel becomes Round(S - factor * (S - D)), so factor is the share the destination keeps.
// Source pixels equal to the key are skipped, unless the key's top byte is 0xFF (no key).
void MixRectKeyed(TBitmap& dst, int x, int y, TColor key, double factor, TRect r,
                  const TBitmap& src);

// Every pixel's three channels become (B + G + R) div 3.
void MakeGray(TBitmap& bmp);

// Blends the colour into the bitmap through a mask of the same size (else nothing), per channel:
// D = (C * 256 + M * (D - C)) div 256, so M = 255 keeps the bitmap and M = 0 gives the colour.
void TintThroughMask(TBitmap& bmp, const TBitmap& mask, TColor color);

// Mixes q under p through the mask inside r, in place in p: P = (P * M + Q * (256 - M)) div 256
// per channel. Nothing happens when r reaches beyond p; rows and columns beyond q or the mask are
// left alone.
void MixThroughMaskBitmap(TBitmap& p, const TBitmap& q, const TBitmap& mask, TRect r);

// Writes the blend of two equal-size 24-bit bitmaps (else nothing) into a 32-bit target:
// (A * w + B * (256 - w)) div 256 per channel, w the weight (limited to 0..255) or, with a mask,
// the mask's same channel. The target's fourth byte is left as it is.
void BlendTo32(TBitmap& target, const TBitmap& a, const TBitmap& b, int weight,
               const TBitmap* mask);
