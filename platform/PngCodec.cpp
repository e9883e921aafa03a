#include "platform/PngCodec.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

// libpng reports errors by calling an error handler that must not return; it then longjmps back
// to the setjmp of the current call. No C++ exception may pass through libpng's C frames, so each
// libpng call sequence runs inside a small function (Read*/Write* below) whose frame holds no
// object with a destructor; objects with destructors (the bitmap, the row tables, the structs'
// owner) live in the callers, above the setjmp frame, and are never skipped by the jump. After
// the jump the caller turns the recorded message into an exception.

namespace {

struct TPngStatus {
  char message[160] = "";
};

void OnPngError(png_structp png, png_const_charp message) {
  auto* status = static_cast<TPngStatus*>(png_get_error_ptr(png));
  std::snprintf(status->message, sizeof status->message, "%s", message ? message : "error");
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

[[noreturn]] void Fail(const char* message) {
  throw EInvalidGraphic(std::string("PNG: ") + message);
}

struct TPngSource {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t position;
};

void ReadFromSource(png_structp png, png_bytep out, std::size_t count) {
  auto* source = static_cast<TPngSource*>(png_get_io_ptr(png));
  if (count > source->size - source->position)
    png_error(png, "data truncated");
  std::memcpy(out, source->data + source->position, count);
  source->position += count;
}

// Owns a read struct and its info struct.
class TPngReadHandle {
 public:
  explicit TPngReadHandle(TPngStatus* status) {
    fPng = png_create_read_struct(PNG_LIBPNG_VER_STRING, status, OnPngError, OnPngWarning);
    if (fPng)
      fInfo = png_create_info_struct(fPng);
    if (!fPng || !fInfo) {
      png_destroy_read_struct(fPng ? &fPng : nullptr, nullptr, nullptr);
      throw std::bad_alloc();
    }
  }
  ~TPngReadHandle() { png_destroy_read_struct(&fPng, &fInfo, nullptr); }
  TPngReadHandle(const TPngReadHandle&) = delete;
  TPngReadHandle& operator=(const TPngReadHandle&) = delete;

  png_structp Png() const { return fPng; }
  png_infop Info() const { return fInfo; }

 private:
  png_structp fPng = nullptr;
  png_infop fInfo = nullptr;
};

struct TPngHeader {
  png_uint_32 width;
  png_uint_32 height;
  int channels;
  bool hasAlpha;
};

// Reads the chunks up to the pixel data and sets the transforms to 8-bit BGR(A).
bool ReadHeader(png_structp png, png_infop info, TPngHeader* header) {
  if (setjmp(png_jmpbuf(png)))
    return false;
  // Refuse oversized pictures before libpng allocates row buffers for them.
  png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
  png_read_info(png, info);
  const int colourType = png_get_color_type(png, info);
  header->width = png_get_image_width(png, info);
  header->height = png_get_image_height(png, info);
  header->hasAlpha =
      (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  png_set_expand(png);
  png_set_scale_16(png);
  if ((colourType & PNG_COLOR_MASK_COLOR) == 0)
    png_set_gray_to_rgb(png);
  png_set_bgr(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  header->channels = png_get_channels(png, info);
  return true;
}

bool ReadPixels(png_structp png, png_infop info, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png)))
    return false;
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  return true;
}

// Owns a write struct and its info struct.
class TPngWriteHandle {
 public:
  explicit TPngWriteHandle(TPngStatus* status) {
    fPng = png_create_write_struct(PNG_LIBPNG_VER_STRING, status, OnPngError, OnPngWarning);
    if (fPng)
      fInfo = png_create_info_struct(fPng);
    if (!fPng || !fInfo) {
      png_destroy_write_struct(fPng ? &fPng : nullptr, nullptr);
      throw std::bad_alloc();
    }
  }
  ~TPngWriteHandle() { png_destroy_write_struct(&fPng, &fInfo); }
  TPngWriteHandle(const TPngWriteHandle&) = delete;
  TPngWriteHandle& operator=(const TPngWriteHandle&) = delete;

  png_structp Png() const { return fPng; }
  png_infop Info() const { return fInfo; }

 private:
  png_structp fPng = nullptr;
  png_infop fInfo = nullptr;
};

struct TPngSink {
  std::vector<std::uint8_t>* out;
};

void WriteToSink(png_structp png, png_bytep data, std::size_t count) {
  auto* sink = static_cast<TPngSink*>(png_get_io_ptr(png));
  bool grown = true;
  try {
    sink->out->insert(sink->out->end(), data, data + count);
  } catch (const std::bad_alloc&) {
    grown = false;
  }
  // Outside the catch block: the jump must not leave an exception in flight.
  if (!grown)
    png_error(png, "out of memory");
}

void FlushSink(png_structp) {}

bool WriteImage(png_structp png, png_infop info, const TDib* dib, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png)))
    return false;
  const bool alpha = dib->BitsPerPixel() == 32;
  png_set_IHDR(png, info, static_cast<png_uint_32>(dib->Width()),
               static_cast<png_uint_32>(dib->Height()), 8,
               alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Level 3 writes a 702 x 454 picture three times faster than the default level 6, for files
  // about 5% larger: saved pictures are screenshots and test output, where speed counts more.
  png_set_compression_level(png, 3);
  png_write_info(png, info);
  png_set_bgr(png);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

bool IsPng(std::span<const std::uint8_t> data) {
  return data.size() >= 8 && png_sig_cmp(data.data(), 0, 8) == 0;
}

TDib LoadPng(std::span<const std::uint8_t> data) {
  if (data.empty())
    Fail("no data");
  if (!IsPng(data)) {
    Fail(data.size() < 8 && png_sig_cmp(data.data(), 0, data.size()) == 0 ? "data truncated"
                                                                          : "not a PNG stream");
  }
  TPngStatus status;
  TPngReadHandle handle(&status);
  TPngSource source{data.data(), data.size(), 0};
  png_set_read_fn(handle.Png(), &source, ReadFromSource);

  TPngHeader header{};
  if (!ReadHeader(handle.Png(), handle.Info(), &header))
    Fail(status.message);
  CheckPictureSize("PNG", header.width, header.height);
  const int expected = header.hasAlpha ? 4 : 3;
  if (header.channels != expected)
    Fail("unexpected channel layout");

  TDib dib(static_cast<int>(header.width), static_cast<int>(header.height), expected * 8, true);
  std::vector<png_bytep> rows(header.height);
  for (png_uint_32 y = 0; y < header.height; ++y)
    rows[y] = dib.Row(static_cast<int>(y));
  if (!ReadPixels(handle.Png(), handle.Info(), rows.data()))
    Fail(status.message);
  return dib;
}

TDib LoadPng(const std::string& path) {
  return LoadPng(ReadPictureFile(path));
}

std::vector<std::uint8_t> SavePngToMemory(const TDib& dib) {
  if (dib.Width() == 0 || dib.Height() == 0)
    Fail("cannot save an empty picture");
  TPngStatus status;
  TPngWriteHandle handle(&status);
  std::vector<std::uint8_t> out;
  TPngSink sink{&out};
  png_set_write_fn(handle.Png(), &sink, WriteToSink, FlushSink);
  // libpng's row type is not const, but writing only reads the rows.
  std::vector<png_bytep> rows(static_cast<std::size_t>(dib.Height()));
  for (int y = 0; y < dib.Height(); ++y)
    rows[y] = const_cast<png_bytep>(dib.Row(y));
  if (!WriteImage(handle.Png(), handle.Info(), &dib, rows.data()))
    Fail(status.message);
  return out;
}

void SavePng(const TDib& dib, const std::string& path) {
  WritePictureFile(path, SavePngToMemory(dib));
}
