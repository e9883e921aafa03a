// Creation of working bitmaps. The caller owns the result.
#pragma once

#include <memory>

#include "framework/TBitmap.h"

// A bitmap of 24 (32) bits per pixel: the format is chosen before the size, so the pixels are
// allocated once, in that format, and start black.
std::unique_ptr<TBitmap> NewBitmap24(int width, int height);
std::unique_ptr<TBitmap> NewBitmap32(int width, int height);
// A 24-bit bitmap of the other bitmap's size.
std::unique_ptr<TBitmap> NewBitmapLike(const TBitmap& other);
