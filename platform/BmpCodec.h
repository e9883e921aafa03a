// BMP pictures: our own reader.
//
// Accepted: the file header ("BM") followed by a core header (12 bytes, 16-bit sizes) or an info
// header of 40, 52, 56, 108 or 124 bytes; 1, 4, 8, 16, 24 and 32 bits per pixel; uncompressed,
// RLE8, RLE4 (with end-of-line, end-of-bitmap and delta escapes) and bit-field pixels (16 and 32
// bits, any contiguous masks, given after a 40-byte header or inside a longer one); rows stored
// bottom-up (positive height) or top-down (negative height).
//
// The result is stored top-down with 24 bits per pixel, or 32 with straight alpha when the
// source declares an alpha channel through a non-zero alpha mask (bit-field compression with an
// alpha mask). The fourth byte of uncompressed 32-bit pixels is unused by the format and ignored.
// Palette indices past the end of the palette give black, as do pixels an RLE stream skips with
// its end-of-line, delta or end-of-bitmap escapes. An RLE stream may stop without its
// end-of-bitmap escape once it has reached past the last line; a shorter one is truncated.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/Dib.h"
#include "platform/PictureError.h"

// True when the bytes begin with the BMP file signature "BM".
bool IsBmp(std::span<const std::uint8_t> data);

// Decode a whole BMP file held in memory or on disk. Throws EInvalidGraphic ("BMP: ...") for
// data that is truncated, corrupt, unsupported or beyond the picture size limits, and
// EPictureFileError when the file cannot be read.
TDib LoadBmp(std::span<const std::uint8_t> data);
TDib LoadBmp(const std::string& path);
