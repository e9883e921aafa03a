// What the picture codecs share: their exception classes, the bound on decoded sizes and the
// raw-file helpers they read and write through.
//
// Every decoder returns a `TDib` stored top-down. Pixels are blue-green-red(-alpha) bytes; where a
// decoder returns 32 bits per pixel the fourth byte is straight (not premultiplied) alpha, 255
// meaning opaque. Decoders never read outside the bytes they are given and never allocate from a
// header's claims beyond the limits below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/Exception.h"

// The data is not a picture the codec can decode: truncated, corrupt, unsupported or too large.
// The message begins with the format ("BMP: ", "PNG: ", "JPEG: ") and names the fault.
P1_DECLARE_EXCEPTION(EInvalidGraphic, Exception);
// A picture file could not be opened, read or written; the message names the file.
P1_DECLARE_EXCEPTION(EPictureFileError, Exception);

// Bounds on a decoded picture, checked against the header before any pixel memory is allocated.
// Skin pictures are at most screen-sized; these leave ample room for that.
constexpr int kMaxPictureSide = 16384;
constexpr std::int64_t kMaxPicturePixels = std::int64_t{1} << 26;  // 64 Mpixel, 256 MiB at 32 bpp

// Throws EInvalidGraphic ("<format>: picture size W x H is out of range") unless both sides are
// positive, no side exceeds kMaxPictureSide and the area does not exceed kMaxPicturePixels.
void CheckPictureSize(const char* format, std::int64_t width, std::int64_t height);

// Reads a whole file; throws EPictureFileError naming the file when it cannot be read.
std::vector<std::uint8_t> ReadPictureFile(const std::string& path);
// Writes a whole file, replacing it; throws EPictureFileError naming the file on failure.
void WritePictureFile(const std::string& path, std::span<const std::uint8_t> data);
