/*
 * Checks that DetectPictureKind tells PNG, JPEG and BMP data apart by their signature and that
 * LoadPicture decodes each one; GIF and empty data are Unknown, and loading GIF throws
 * EInvalidGraphic.
 */
#include "platform/PictureDecoder.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/JpegCodec.h"
#include "platform/PngCodec.h"
#include "tests/platform/BmpFixture.h"

namespace {

TEST(PictureDecoderTest, DispatchesBySignature) {
  TDib source(3, 2, 32);
  source.Clear(200);
  bmp_fixture::TBmpLayout bmp;
  bmp.width = 4;
  bmp.height = 1;
  // Twelve bytes fill the 4 x 1 picture at 3 bytes a pixel, hence 24 bpp.
  bmp.pixels.assign(12, 9);
  struct TCase {
    const char* name;
    std::vector<std::uint8_t> data;
    TPictureKind kind;
    int width;
    int bitsPerPixel;
  };
  // JPEG holds no alpha, so the 32 bpp source comes back at 24 bpp.
  const TCase cases[] = {
      {"png", SavePngToMemory(source), TPictureKind::Png, 3, 32},
      {"jpeg", SaveJpegToMemory(source), TPictureKind::Jpeg, 3, 24},
      {"bmp", bmp_fixture::Encode(bmp), TPictureKind::Bmp, 4, 24},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DetectPictureKind(c.data), c.kind);
    const TDib dib = LoadPicture(c.data);
    EXPECT_EQ(dib.Width(), c.width);
    EXPECT_EQ(dib.BitsPerPixel(), c.bitsPerPixel);
  }
  const std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a'};
  EXPECT_EQ(DetectPictureKind(gif), TPictureKind::Unknown);
  try {
    LoadPicture(gif);
    ADD_FAILURE() << "decoded";
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), "Picture: unknown format");
  }
  EXPECT_EQ(DetectPictureKind({}), TPictureKind::Unknown);
}

}  // namespace
