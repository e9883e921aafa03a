/*
 * Checks EncodeBmp24 and SaveBmp24. Pictures of several sizes and depths must read back through
 * LoadBmp with every channel intact. The header must declare a plain bottom-up 24-bit file with
 * its pixels at byte 54. Saving into a directory that no longer exists must throw
 * EPictureFileError.
 */
#include "platform/BmpWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/BmpCodec.h"

namespace {

// A pixel value that differs per channel, column and row, so that swapped channels, mirrored
// rows or shifted columns all show.
std::uint8_t Channel(int x, int y, int c) {
  // 31x + 7y + 85c wraps modulo 256; for example, (1, 2, 1) gives 31 + 14 + 85 = 130.
  return static_cast<std::uint8_t>(31 * x + 7 * y + 85 * c);
}

TDib Pattern(int width, int height, int bits, bool topDown) {
  TDib dib(width, height, bits, topDown);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < dib.BytesPerPixel(); ++c)
        dib.Row(y)[dib.BytesPerPixel() * x + c] = Channel(x, y, c);
  return dib;
}

TEST(BmpWriterTest, RoundTripsThroughTheReaderForEveryRowPadding) {
  struct Case {
    int width, height, bits;
    bool topDown;
  };
  // Widths 1..4 give row paddings 1, 2, 3 and 0 bytes.
  const Case cases[] = {{1, 1, 24, true}, {2, 3, 24, false}, {3, 2, 24, true},
                        {4, 5, 24, true}, {5, 4, 32, true},  {7, 3, 32, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " +
                 std::to_string(c.bits) + (c.topDown ? " top-down" : " bottom-up"));
    const std::vector<std::uint8_t> file =
        EncodeBmp24(Pattern(c.width, c.height, c.bits, c.topDown));
    // Rows of 3 bytes per pixel are rounded up to a multiple of 4: width 5 gives 15 bytes, stored
    // as 16.
    const std::size_t rowBytes = (static_cast<std::size_t>(c.width) * 3 + 3) / 4 * 4;
    // The 54 bytes are the 14-byte file header and a 40-byte info header, with no palette.
    EXPECT_EQ(file.size(), 54 + rowBytes * c.height);
    const TDib back = LoadBmp(file);
    ASSERT_EQ(back.Width(), c.width);
    ASSERT_EQ(back.Height(), c.height);
    // 32-bit sources also come back at 24 bits, so only the first three channels are compared.
    ASSERT_EQ(back.BitsPerPixel(), 24);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        for (int ch = 0; ch < 3; ++ch)
          ASSERT_EQ(back.Row(y)[3 * x + ch], Channel(x, y, ch)) << "pixel " << x << "," << y;
  }
}

TEST(BmpWriterTest, HeaderDeclaresThePlainBottomUpForm) {
  const std::vector<std::uint8_t> file = EncodeBmp24(Pattern(3, 2, 24, true));
  auto at32 = [&](std::size_t i) {
    return file[i] | file[i + 1] << 8 | file[i + 2] << 16 |
           static_cast<std::uint32_t>(file[i + 3]) << 24;
  };
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  EXPECT_EQ(at32(2), file.size());
  EXPECT_EQ(at32(10), 54u);
  EXPECT_EQ(at32(14), 40u);
  EXPECT_EQ(static_cast<std::int32_t>(at32(22)), 2);  // positive height: bottom-up
  EXPECT_EQ(file[28], 24);
  EXPECT_EQ(at32(30), 0u);  // uncompressed
  // The first stored row is the picture's bottom row.
  EXPECT_EQ(file[54], Channel(0, 1, 0));
}

TEST(BmpWriterTest, SaveWritesTheFileAndReportsAnUnwritablePath) {
  const auto dir = std::filesystem::temp_directory_path() / "bmpwriter_test";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "out.bmp").string();
  SaveBmp24(Pattern(2, 2, 24, true), path);
  EXPECT_EQ(LoadBmp(path).Row(1)[3], Channel(1, 1, 0));
  // Once the directory is removed, the second path's parent does not exist, so that save must
  // fail.
  std::filesystem::remove_all(dir);
  EXPECT_THROW(SaveBmp24(Pattern(2, 2, 24, true), (dir / "missing" / "out.bmp").string()),
               EPictureFileError);
}

}  // namespace
