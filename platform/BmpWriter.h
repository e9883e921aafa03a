// BMP pictures: the writer. Output is always the plain form every reader accepts: a 14-byte
// file header, a 40-byte info header, 24 bits per pixel, uncompressed, rows stored bottom-up and
// padded to four bytes, no palette. A 32-bit source loses its fourth byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Dib.h"

// The whole file in memory. The resolution fields hold 2835 pixels per metre (72 dpi).
std::vector<std::uint8_t> EncodeBmp24(const TDib& dib);
// Writes EncodeBmp24 to the file, replacing it. Throws EPictureFileError when the file cannot be
// written completely.
void SaveBmp24(const TDib& dib, const std::string& path);
