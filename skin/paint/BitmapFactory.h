// Creation of working bitmaps (the caller owns the result) and solid fills through a device
// context.
#pragma once

#include <memory>

#include "framework/TBitmap.h"
#include "platform/Gdi.h"
#include "platform/Types.h"

// A bitmap of 24 (32) bits per pixel: the format is chosen before the size, so the pixels are
// allocated once, in that format, and start black.
std::unique_ptr<TBitmap> NewBitmap24(int width, int height);
std::unique_ptr<TBitmap> NewBitmap32(int width, int height);
// A 24-bit bitmap of the other bitmap's size.
std::unique_ptr<TBitmap> NewBitmapLike(const TBitmap& other);

// Fills the rectangle (exclusive right and bottom, logical coordinates) with a solid brush of the
// colour (RGB). The context's state is saved before and restored after, so its selected objects,
// origin and clip are as they were.
void FillSolidRect(HDC dc, const TRect& rect, TColor color);
