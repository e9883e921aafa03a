// Row addressing for the pixel loops: the start of row 0 and the signed distance between rows,
// taken once per call so that loops never go through per-pixel calls.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/TBitmap.h"

struct TvkRows {
  std::uint8_t* Start = nullptr;
  std::ptrdiff_t Step = 0;

  std::uint8_t* Row(int y) const { return Start + y * Step; }
};

// The rows of a non-empty bitmap.
inline TvkRows RowsOf(const TBitmap& bitmap) {
  // The pixel routines write through rows of bitmaps that their callers own; a source is only
  // ever read.
  TDib* dib = const_cast<TDib*>(bitmap.Dib());
  return {dib->Row(0), dib->RowStep()};
}

// True when the bitmap has pixels to work on; raises EAssertionFailed when it has pixels of
// another format than the routine works on.
bool HasPixelsOfFormat(const TBitmap& bitmap, TPixelFormat format);
