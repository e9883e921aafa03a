// JPEG pictures through libjpeg-turbo.
//
// Decoding gives 24 bits per pixel, stored top-down. Colour (YCbCr, RGB) and greyscale pictures
// decode directly; CMYK and YCCK pictures are converted to RGB (the inverted samples that an
// Adobe marker announces are taken into account). A stream that ends early is an error, not a
// picture with a grey tail. Progressive pictures are refused beyond kMaxJpegScans scans, which
// keeps a hostile stream from making decoding arbitrarily slow.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/Dib.h"
#include "platform/PictureError.h"

constexpr int kMaxJpegScans = 1000;

// True when the bytes begin with a JPEG start-of-image marker.
bool IsJpeg(std::span<const std::uint8_t> data);

// Decode a whole JPEG stream. Throws EInvalidGraphic ("JPEG: ...") for data that is truncated,
// corrupt, unsupported or beyond the picture size limits, and EPictureFileError when the file
// cannot be read.
TDib LoadJpeg(std::span<const std::uint8_t> data);
TDib LoadJpeg(const std::string& path);

// Encode a 24 or 32 bpp bitmap (the fourth byte is dropped) as a baseline YCbCr JPEG of the given
// quality (1..100). Throws EInvalidGraphic for an empty bitmap or a quality out of range.
std::vector<std::uint8_t> SaveJpegToMemory(const TDib& dib, int quality = 90);
void SaveJpeg(const TDib& dib, const std::string& path, int quality = 90);
