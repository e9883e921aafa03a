// Writes the seed corpus of the picture decoders' fuzz targets: small pictures in the variants
// each decoder handles. Regenerate with
//   build/release/tests/platform/make_codec_corpus tests/platform/corpus
#include <cstdio>
#include <string>
#include <vector>

#include "platform/JpegCodec.h"
#include "platform/PngCodec.h"
#include "tests/platform/BmpFixture.h"
#include "tests/platform/JpegFixture.h"
#include "tests/platform/PngFixture.h"

namespace {

// Writes the bytes through WritePictureFile, then prints the path and byte count so a regeneration
// run lists each seed it produced.
void Write(const std::string& path, const std::vector<std::uint8_t>& data) {
  WritePictureFile(path, data);
  std::printf("%s (%zu bytes)\n", path.c_str(), data.size());
}

// Fills each pixel from its position: first byte x * 32, second y * 32, third (x ^ y) * 16, plus x
// * 30 as a fourth byte at 32 bits. At x = 3, y = 1 that gives 96, 32, 32; the casts wrap, so at x
// = 8 the first byte is 0 again.
TDib Pattern(int width, int height, int bitsPerPixel) {
  TDib dib(width, height, bitsPerPixel, true);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = dib.Row(y) + x * dib.BytesPerPixel();
      p[0] = static_cast<std::uint8_t>(x * 32);
      p[1] = static_cast<std::uint8_t>(y * 32);
      p[2] = static_cast<std::uint8_t>((x ^ y) * 16);
      if (bitsPerPixel == 32)
        p[3] = static_cast<std::uint8_t>(x * 30);
    }
  }
  return dib;
}

// Every layout is 6 pixels wide; the height is passed through as given, sign included.
bmp_fixture::TBmpLayout Bmp(int header, int bpp, std::uint32_t compression, int height) {
  bmp_fixture::TBmpLayout layout;
  layout.headerSize = header;
  layout.width = 6;
  layout.height = height;
  layout.bitsPerPixel = bpp;
  layout.compression = compression;
  if (bpp <= 8) {
    // The palette is capped at 16 entries even for 8 bits per pixel, which keeps the seeds small.
    for (int i = 0; i < (1 << bpp) && i < 16; ++i)
      layout.palette.push_back(0x102030u * i);
    // The 12-byte header gets no coloursUsed value; every other header records the palette size.
    if (header != 12)
      layout.coloursUsed = static_cast<std::uint32_t>(layout.palette.size());
  }
  // Only the uncompressed and bitfields cases get raw rows here; the RLE cases start with no pixel
  // bytes and supply their own stream.
  if (compression == 0 || compression == 3) {
    // Rows are padded to a multiple of 4 bytes: 24 bits gives (144 + 31) / 32 * 4 = 20 bytes, and
    // 1 bit gives 4. Four rows are always written, matching the height of 4 or -4.
    const std::size_t stride = ((6 * bpp + 31) / 32) * 4;
    for (std::size_t i = 0; i < stride * 4; ++i)
      layout.pixels.push_back(static_cast<std::uint8_t>(i * 7));
  }
  return layout;
}

}  // namespace

int main(int argc, char** argv) {
  // Any other argument count prints usage and exits with 2, so no files are written.
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s corpus-folder\n", argv[0]);
    return 2;
  }
  const std::string root = argv[1];
  using bmp_fixture::Encode;
  Write(root + "/bmp/core8.bmp", Encode(Bmp(12, 8, 0, 4)));
  Write(root + "/bmp/info1.bmp", Encode(Bmp(40, 1, 0, 4)));
  Write(root + "/bmp/info4_topdown.bmp", Encode(Bmp(40, 4, 0, -4)));
  Write(root + "/bmp/info24.bmp", Encode(Bmp(40, 24, 0, 4)));
  Write(root + "/bmp/info16.bmp", Encode(Bmp(40, 16, 0, 4)));
  {
    auto layout = Bmp(40, 16, 3, 4);
    layout.masks = {0xF800, 0x07E0, 0x001F};
    Write(root + "/bmp/bitfields565.bmp", Encode(layout));
  }
  {
    auto layout = Bmp(124, 32, 3, 4);
    layout.masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    Write(root + "/bmp/v5_alpha.bmp", Encode(layout));
  }
  {
    auto layout = Bmp(40, 8, 1, 4);
    // This replaces the empty pixel bytes that Bmp leaves for compression 1.
    layout.pixels = {3, 1, 0, 3, 2, 3, 4, 0, 0, 0, 0, 2, 2, 1, 4, 5, 0, 0, 6, 9, 0, 1};
    Write(root + "/bmp/rle8.bmp", Encode(layout));
  }
  {
    auto layout = Bmp(40, 4, 2, 4);
    layout.pixels = {4, 0x12, 0, 0, 0, 3, 0x56, 0x70, 0, 0, 0, 2, 1, 1, 6, 0x34, 0, 1};
    Write(root + "/bmp/rle4.bmp", Encode(layout));
  }

  using png_fixture::TPngLayout;
  Write(root + "/png/rgb.png", SavePngToMemory(Pattern(7, 5, 24)));
  Write(root + "/png/rgba.png", SavePngToMemory(Pattern(7, 5, 32)));
  Write(root + "/png/grey1.png",
        png_fixture::Encode({9, 2, 1, 0, false, std::vector<std::uint32_t>(18, 1), {}, {}}));
  Write(root + "/png/grey16_trns.png",
        png_fixture::Encode({2, 2, 16, 0, false, {0, 0x1234, 0xFFFF, 7}, {}, {0x12, 0x34}}));
  Write(root + "/png/palette4_trns.png",
        png_fixture::Encode(
            {3, 2, 4, 3, false, {0, 1, 2, 2, 1, 0}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 128}}));
  {
    TPngLayout layout{9, 9, 8, 2, true, {}, {}, {}};
    for (std::uint32_t i = 0; i < 81 * 3; ++i)
      layout.samples.push_back(i % 256);
    Write(root + "/png/interlaced.png", png_fixture::Encode(layout));
  }

  Write(root + "/jpeg/baseline.jpg", SaveJpegToMemory(Pattern(16, 16, 24), 75));
  {
    // The products wrap modulo 256, giving every byte value over the 768 samples.
    std::vector<std::uint8_t> rgb(16 * 16 * 3);
    for (std::size_t i = 0; i < rgb.size(); ++i)
      rgb[i] = static_cast<std::uint8_t>(i * 5);
    Write(root + "/jpeg/progressive.jpg",
          jpeg_fixture::Encode(16, 16, JCS_RGB, JCS_YCbCr, false, rgb, true));
    std::vector<std::uint8_t> grey(16 * 8, 90);
    Write(root + "/jpeg/grey.jpg",
          jpeg_fixture::Encode(16, 8, JCS_GRAYSCALE, JCS_GRAYSCALE, false, grey));
    std::vector<std::uint8_t> cmyk(8 * 8 * 4, 200);
    // The fixture takes 4 components for CMYK input; the stream is stored as YCCK with the Adobe
    // marker written.
    Write(root + "/jpeg/ycck.jpg", jpeg_fixture::Encode(8, 8, JCS_CMYK, JCS_YCCK, true, cmyk));
  }
  return 0;
}
