/*
 * Provides the size check and whole-file I/O the picture code shares, turning failures into
 * exceptions: EInvalidGraphic for sizes out of range, EPictureFileError carrying the path and the
 * C library's error text for file problems. Open files are held by a unique_ptr whose deleter
 * closes them on every exit.
 */
#include "platform/PictureError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

struct TFileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using TFilePtr = std::unique_ptr<std::FILE, TFileCloser>;

[[noreturn]] void ThrowFileError(const char* what, const std::string& path, int error) {
  throw EPictureFileError(std::string(what) + " '" + path + "': " + std::strerror(error));
}

}  // namespace

void CheckPictureSize(const char* format, std::int64_t width, std::int64_t height) {
  // Thanks to short-circuit evaluation, the product is only computed after both sides have passed
  // their own bounds.
  if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide ||
      width * height > kMaxPicturePixels) {
    throw EInvalidGraphic(std::string(format) + ": picture size " + std::to_string(width) + " x " +
                          std::to_string(height) + " is out of range");
  }
}

std::vector<std::uint8_t> ReadPictureFile(const std::string& path) {
  TFilePtr file(std::fopen(path.c_str(), "rb"));
  if (!file)
    ThrowFileError("cannot open picture file", path, errno);
  std::vector<std::uint8_t> data;
  // Grows with what is really read; a file's reported size is not trusted for the allocation.
  std::uint8_t chunk[65536];
  for (;;) {
    // A short read ends the loop, whether from end of file or an error, and ferror afterwards
    // tells the two apart; a file whose size is an exact multiple of 64 KiB needs one more read,
    // which returns 0.
    const std::size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
    data.insert(data.end(), chunk, chunk + got);
    if (got < sizeof chunk)
      break;
  }
  if (std::ferror(file.get()))
    ThrowFileError("cannot read picture file", path, errno);
  return data;
}

void WritePictureFile(const std::string& path, std::span<const std::uint8_t> data) {
  TFilePtr file(std::fopen(path.c_str(), "wb"));
  if (!file)
    ThrowFileError("cannot create picture file", path, errno);
  if (std::fwrite(data.data(), 1, data.size(), file.get()) != data.size()) {
    ThrowFileError("cannot write picture file", path, errno);
  }
  // release hands the FILE to fclose so the deleter does not close it again, and a failing close,
  // such as unflushed buffered data, is reported too.
  if (std::fclose(file.release()) != 0)
    ThrowFileError("cannot write picture file", path, errno);
}
