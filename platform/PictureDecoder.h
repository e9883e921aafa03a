// Decoding a picture whose format is known only from its bytes: BMP, PNG or JPEG, recognised by
// their signatures.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/Dib.h"
#include "platform/PictureError.h"

enum class TPictureKind { Unknown, Bmp, Png, Jpeg };

TPictureKind DetectPictureKind(std::span<const std::uint8_t> data);

// Decodes with the codec of the detected kind (see BmpCodec.h, PngCodec.h, JpegCodec.h for what
// each returns). Throws EInvalidGraphic "Picture: unknown format" for bytes of no known kind,
// and what the codec throws otherwise.
TDib LoadPicture(std::span<const std::uint8_t> data);
TDib LoadPicture(const std::string& path);
