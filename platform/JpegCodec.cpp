#include "platform/JpegCodec.h"

// jpeglib.h needs FILE and size_t declared first.
#include <cstddef>
#include <cstdio>
//
#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>

// libjpeg reports a fatal error through error_exit, which must not return: it longjmps back to
// the setjmp of the current call sequence. As in the PNG codec, each libjpeg call sequence runs in
// a small function (Read*/Write* below) whose frame holds no object with a destructor; the
// bitmap, row buffers and the owners of the libjpeg structs live in the callers and survive the
// jump, and the caller turns the recorded message into an exception.

namespace {

struct TJpegErrors {
  jpeg_error_mgr manager;  // first member: libjpeg hands back a pointer to it
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void OnJpegError(j_common_ptr info) {
  auto* errors = reinterpret_cast<TJpegErrors*>(info->err);
  if (info->err->msg_code == JWRN_JPEG_EOF) {
    std::snprintf(errors->message, sizeof errors->message, "data truncated");
  } else {
    info->err->format_message(info, errors->message);
  }
  std::longjmp(errors->jump, 1);
}

// Warnings are dropped except the end of data: libjpeg would fill the rest of the picture with
// grey and carry on, which would hide a truncated file.
void OnJpegMessage(j_common_ptr info, int level) {
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
    OnJpegError(info);
}

void OnJpegProgress(j_common_ptr info) {
  if (!info->is_decompressor)
    return;
  auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
  if (decompress->input_scan_number > kMaxJpegScans) {
    auto* errors = reinterpret_cast<TJpegErrors*>(info->err);
    std::snprintf(errors->message, sizeof errors->message, "more than %d scans", kMaxJpegScans);
    std::longjmp(errors->jump, 1);
  }
}

void InitErrors(TJpegErrors& errors) {
  jpeg_std_error(&errors.manager);
  errors.manager.error_exit = OnJpegError;
  errors.manager.emit_message = OnJpegMessage;
  errors.message[0] = '\0';
}

[[noreturn]] void Fail(const char* message) {
  throw EInvalidGraphic(std::string("JPEG: ") + message);
}

struct TDecoder {
  jpeg_decompress_struct info;
  TJpegErrors errors;
  jpeg_progress_mgr progress;
  bool created = false;
};

struct TJpegHeader {
  JDIMENSION width;
  JDIMENSION height;
  bool cmyk;
  bool inverted;
};

bool ReadHeader(TDecoder* d, const std::uint8_t* data, std::size_t size, TJpegHeader* header) {
  if (setjmp(d->errors.jump))
    return false;
  jpeg_create_decompress(&d->info);
  d->created = true;
  d->progress.progress_monitor = OnJpegProgress;
  d->info.progress = &d->progress;
  jpeg_mem_src(&d->info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&d->info, TRUE);
  const J_COLOR_SPACE space = d->info.jpeg_color_space;
  header->cmyk = space == JCS_CMYK || space == JCS_YCCK;
  header->inverted = header->cmyk && d->info.saw_Adobe_marker;
  d->info.out_color_space = header->cmyk ? JCS_CMYK : JCS_EXT_BGR;
  jpeg_calc_output_dimensions(&d->info);
  header->width = d->info.output_width;
  header->height = d->info.output_height;
  return true;
}

// Decodes into the rows; CMYK rows go through the scratch row and are converted to BGR.
bool ReadPixels(TDecoder* d, std::uint8_t** rows, std::uint8_t* scratch, bool cmyk, bool inverted) {
  if (setjmp(d->errors.jump))
    return false;
  jpeg_start_decompress(&d->info);
  const JDIMENSION width = d->info.output_width;
  while (d->info.output_scanline < d->info.output_height) {
    std::uint8_t* row = rows[d->info.output_scanline];
    JSAMPROW target = cmyk ? scratch : row;
    if (jpeg_read_scanlines(&d->info, &target, 1) != 1) {
      std::snprintf(d->errors.message, sizeof d->errors.message, "data truncated");
      return false;
    }
    if (cmyk) {
      for (JDIMENSION x = 0; x < width; ++x) {
        const std::uint8_t* s = scratch + x * 4;
        const unsigned c = inverted ? s[0] : 255 - s[0];
        const unsigned m = inverted ? s[1] : 255 - s[1];
        const unsigned y = inverted ? s[2] : 255 - s[2];
        const unsigned k = inverted ? s[3] : 255 - s[3];
        row[x * 3 + 0] = static_cast<std::uint8_t>((y * k + 127) / 255);
        row[x * 3 + 1] = static_cast<std::uint8_t>((m * k + 127) / 255);
        row[x * 3 + 2] = static_cast<std::uint8_t>((c * k + 127) / 255);
      }
    }
  }
  jpeg_finish_decompress(&d->info);
  return true;
}

// Owns the decoder and releases libjpeg's memory whatever way decoding ends.
struct TDecoderOwner {
  std::unique_ptr<TDecoder> decoder = std::make_unique<TDecoder>();
  ~TDecoderOwner() {
    if (decoder->created)
      jpeg_destroy_decompress(&decoder->info);
  }
};

struct TEncoder {
  jpeg_compress_struct info;
  TJpegErrors errors;
  bool created = false;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
};

struct TEncoderOwner {
  std::unique_ptr<TEncoder> encoder = std::make_unique<TEncoder>();
  ~TEncoderOwner() {
    if (encoder->created)
      jpeg_destroy_compress(&encoder->info);
    std::free(encoder->buffer);
  }
};

bool WriteImage(TEncoder* e, const TDib* dib, int quality) {
  if (setjmp(e->errors.jump))
    return false;
  jpeg_create_compress(&e->info);
  e->created = true;
  jpeg_mem_dest(&e->info, &e->buffer, &e->size);
  e->info.image_width = static_cast<JDIMENSION>(dib->Width());
  e->info.image_height = static_cast<JDIMENSION>(dib->Height());
  e->info.input_components = dib->BytesPerPixel();
  e->info.in_color_space = dib->BitsPerPixel() == 32 ? JCS_EXT_BGRX : JCS_EXT_BGR;
  jpeg_set_defaults(&e->info);
  jpeg_set_quality(&e->info, quality, TRUE);
  jpeg_start_compress(&e->info, TRUE);
  while (e->info.next_scanline < e->info.image_height) {
    // libjpeg's row type is not const, but compressing only reads the rows.
    JSAMPROW row = const_cast<JSAMPROW>(dib->Row(static_cast<int>(e->info.next_scanline)));
    jpeg_write_scanlines(&e->info, &row, 1);
  }
  jpeg_finish_compress(&e->info);
  return true;
}

}  // namespace

bool IsJpeg(std::span<const std::uint8_t> data) {
  return data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

TDib LoadJpeg(std::span<const std::uint8_t> data) {
  if (data.empty())
    Fail("no data");
  if (!IsJpeg(data)) {
    const bool prefix =
        data[0] == 0xFF && (data.size() < 2 || (data[1] == 0xD8 && data.size() < 3));
    Fail(prefix ? "data truncated" : "not a JPEG stream");
  }
  TDecoderOwner owner;
  TDecoder* d = owner.decoder.get();
  InitErrors(d->errors);
  d->info.err = &d->errors.manager;

  TJpegHeader header{};
  if (!ReadHeader(d, data.data(), data.size(), &header))
    Fail(d->errors.message);
  CheckPictureSize("JPEG", header.width, header.height);

  TDib dib(static_cast<int>(header.width), static_cast<int>(header.height), 24, true);
  std::vector<std::uint8_t*> rows(header.height);
  for (JDIMENSION y = 0; y < header.height; ++y)
    rows[y] = dib.Row(static_cast<int>(y));
  std::vector<std::uint8_t> scratch(header.cmyk ? static_cast<std::size_t>(header.width) * 4 : 0);
  if (!ReadPixels(d, rows.data(), scratch.data(), header.cmyk, header.inverted)) {
    Fail(d->errors.message);
  }
  return dib;
}

TDib LoadJpeg(const std::string& path) {
  return LoadJpeg(ReadPictureFile(path));
}

std::vector<std::uint8_t> SaveJpegToMemory(const TDib& dib, int quality) {
  if (dib.Width() == 0 || dib.Height() == 0)
    Fail("cannot save an empty picture");
  if (quality < 1 || quality > 100)
    Fail("quality must be between 1 and 100");
  TEncoderOwner owner;
  TEncoder* e = owner.encoder.get();
  InitErrors(e->errors);
  e->info.err = &e->errors.manager;
  if (!WriteImage(e, &dib, quality))
    Fail(e->errors.message);
  return std::vector<std::uint8_t>(e->buffer, e->buffer + e->size);
}

void SaveJpeg(const TDib& dib, const std::string& path, int quality) {
  WritePictureFile(path, SaveJpegToMemory(dib, quality));
}
