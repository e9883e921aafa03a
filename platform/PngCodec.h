// PNG pictures through libpng.
//
// Decoding expands every colour type to eight bits per channel: palette and grey pictures become
// RGB, 16-bit samples are scaled to 8 bits. A picture with an alpha channel or a transparency
// chunk (tRNS) decodes to 32 bits per pixel with straight alpha; any other to 24 bits per pixel.
// Gamma and colour-space chunks are ignored: samples are taken as stored.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/Dib.h"
#include "platform/PictureError.h"

// True when the bytes begin with the PNG signature.
bool IsPng(std::span<const std::uint8_t> data);

// Decode a whole PNG stream. Throws EInvalidGraphic ("PNG: ...") for anything that is not a
// complete, valid PNG within the picture size limits, EPictureFileError when the file cannot be
// read. The result is stored top-down.
TDib LoadPng(std::span<const std::uint8_t> data);
TDib LoadPng(const std::string& path);

// Encode a bitmap: 24 bpp as RGB, 32 bpp as RGBA with the fourth byte taken as straight alpha.
// Throws EInvalidGraphic for an empty bitmap, EPictureFileError when the file cannot be written.
std::vector<std::uint8_t> SavePngToMemory(const TDib& dib);
void SavePng(const TDib& dib, const std::string& path);
