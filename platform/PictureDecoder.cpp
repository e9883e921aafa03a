/*
 * Checks the bytes against the PNG, then JPEG, then BMP signature, and the first match picks the
 * codec that decodes them. The path overload reads the whole file first, so file errors come
 * before any decoding.
 */
#include "platform/PictureDecoder.h"

#include "platform/BmpCodec.h"
#include "platform/JpegCodec.h"
#include "platform/PngCodec.h"

TPictureKind DetectPictureKind(std::span<const std::uint8_t> data) {
  if (IsPng(data))
    return TPictureKind::Png;
  if (IsJpeg(data))
    return TPictureKind::Jpeg;
  if (IsBmp(data))
    return TPictureKind::Bmp;
  return TPictureKind::Unknown;
}

TDib LoadPicture(std::span<const std::uint8_t> data) {
  switch (DetectPictureKind(data)) {
    case TPictureKind::Png:
      return LoadPng(data);
    case TPictureKind::Jpeg:
      return LoadJpeg(data);
    case TPictureKind::Bmp:
      return LoadBmp(data);
    case TPictureKind::Unknown:
      break;
  }
  throw EInvalidGraphic("Picture: unknown format");
}

TDib LoadPicture(const std::string& path) {
  return LoadPicture(ReadPictureFile(path));
}
