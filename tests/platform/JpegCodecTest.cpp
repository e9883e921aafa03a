/*
 * Tests the JPEG codec by round-tripping pictures made of flat colour blocks and checking the
 * centre of each block within a small tolerance. Decoding is also tried on greyscale, CMYK, YCCK
 * and progressive streams built with jpeg_fixture::Encode. Every decoded picture must come back as
 * 24 bpp. Errors are provoked by cutting a valid stream at every length, by patching its frame
 * header, by bad encoder arguments and by a missing file. Decode errors arrive as EInvalidGraphic
 * with a message that starts with "JPEG: ".
 */
#include "platform/JpegCodec.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/platform/JpegFixture.h"

namespace {

// Lossy coding moves flat colours only slightly at quality 95; this is the allowed distance.
constexpr int kTolerance = 6;

struct TRgb {
  int r, g, b;
};

// Pictures are made of flat 16 x 16 blocks (one chroma-subsampled coding unit each). Every pixel
// of a block's inner 8 x 8 must be near the block's colour; the edges blend with the neighbours.
constexpr int kBlock = 16;

void ExpectBlocks(const TDib& dib, const std::vector<TRgb>& blocks, int blocksPerRow,
                  const std::string& what) {
  ASSERT_EQ(dib.BitsPerPixel(), 24) << what;
  int worst = 0;
  for (int y = 0; y < dib.Height(); ++y) {
    for (int x = 0; x < dib.Width(); ++x) {
      // Keeps only positions 4 to 11 within each block on both axes, which is the inner 8 by 8.
      // For example x = 20 gives 20 % 16 = 4 and is kept, while x = 15 is skipped.
      if (x % kBlock < 4 || x % kBlock >= 12 || y % kBlock < 4 || y % kBlock >= 12)
        continue;
      // The block index is the block row times blocksPerRow plus the block column: pixel (20, 17)
      // with 4 blocks per row is block 1 * 4 + 1 = 5.
      const TRgb& e = blocks[(y / kBlock) * blocksPerRow + x / kBlock];
      const std::uint8_t* p = dib.Row(y) + x * 3;
      // Bytes are stored blue, green, red, so p[0] is compared with b and p[2] with r. worst keeps
      // the largest single-channel error seen.
      worst = std::max({worst, std::abs(p[0] - e.b), std::abs(p[1] - e.g), std::abs(p[2] - e.r)});
    }
  }
  EXPECT_LE(worst, kTolerance) << what;
}

const std::vector<TRgb> kBlocks = {{255, 0, 0}, {0, 255, 0},   {0, 0, 255},   {255, 255, 255},
                                   {0, 0, 0},   {255, 255, 0}, {128, 64, 32}, {16, 200, 100}};

TDib BlockPicture(int bitsPerPixel) {
  // 24 bpp pictures are made top-down and 32 bpp pictures bottom-up, so the round trip covers both
  // row orders.
  TDib dib(4 * kBlock, 2 * kBlock, bitsPerPixel, bitsPerPixel == 24);
  for (int y = 0; y < dib.Height(); ++y) {
    for (int x = 0; x < dib.Width(); ++x) {
      const TRgb& c = kBlocks[(y / kBlock) * 4 + x / kBlock];
      std::uint8_t* p = dib.Row(y) + x * dib.BytesPerPixel();
      p[0] = static_cast<std::uint8_t>(c.b);
      p[1] = static_cast<std::uint8_t>(c.g);
      p[2] = static_cast<std::uint8_t>(c.r);
      if (bitsPerPixel == 32)
        p[3] = 7;
    }
  }
  return dib;
}

TEST(JpegCodecTest, ColourRoundTrip) {
  for (int bpp : {24, 32}) {
    const TDib dib = LoadJpeg(SaveJpegToMemory(BlockPicture(bpp), 95));
    EXPECT_EQ(dib.Width(), 4 * kBlock);
    EXPECT_EQ(dib.Height(), 2 * kBlock);
    // The decoder returns top-down rows even for the bottom-up 32 bpp source.
    EXPECT_TRUE(dib.TopDown());
    ExpectBlocks(dib, kBlocks, 4, std::to_string(bpp) + " bpp source");
  }
}

TEST(JpegCodecTest, GreyCmykAndYcckBecomeRgb) {
  // Two blocks side by side.
  const auto fill = [](int components, std::vector<std::uint8_t> left,
                       std::vector<std::uint8_t> right) {
    std::vector<std::uint8_t> out;
    for (int y = 0; y < kBlock; ++y) {
      for (int x = 0; x < 2 * kBlock; ++x) {
        const auto& s = x < kBlock ? left : right;
        // Each pixel copies the first `components` bytes of the left or right sample, giving a
        // picture of 32 by 16 pixels made of two blocks.
        out.insert(out.end(), s.begin(), s.begin() + components);
      }
    }
    return out;
  };
  struct TCase {
    const char* name;
    std::vector<std::uint8_t> jpeg;
    std::vector<TRgb> expected;
  };
  using jpeg_fixture::Encode;
  // Expected colours are red, green, blue for the left and right block.
  const TCase cases[] = {
      {"grey",
       Encode(2 * kBlock, kBlock, JCS_GRAYSCALE, JCS_GRAYSCALE, false, fill(1, {40}, {220})),
       {{40, 40, 40}, {220, 220, 220}}},
      // Without the Adobe marker, samples are ink amounts: C=0 M=128 Y=255 K=0 is orange.
      {"plain cmyk",
       Encode(2 * kBlock, kBlock, JCS_CMYK, JCS_CMYK, false,
              fill(4, {0, 128, 255, 0}, {0, 0, 0, 255})),
       {{255, 127, 0}, {0, 0, 0}}},
      // With it, samples are inverted: 255 means no ink.
      {"adobe cmyk",
       Encode(2 * kBlock, kBlock, JCS_CMYK, JCS_CMYK, true,
              fill(4, {255, 127, 0, 255}, {255, 255, 255, 128})),
       {{255, 127, 0}, {128, 128, 128}}},
      {"adobe ycck",
       Encode(2 * kBlock, kBlock, JCS_CMYK, JCS_YCCK, true,
              fill(4, {255, 127, 0, 255}, {0, 255, 255, 255})),
       {{255, 127, 0}, {0, 255, 255}}},
  };
  for (const TCase& c : cases)
    ExpectBlocks(LoadJpeg(c.jpeg), c.expected, 2, c.name);
}

TEST(JpegCodecTest, ProgressiveStreamsDecode) {
  std::vector<std::uint8_t> rgb;
  for (int y = 0; y < 2 * kBlock; ++y) {
    for (int x = 0; x < 4 * kBlock; ++x) {
      const TRgb& c = kBlocks[(y / kBlock) * 4 + x / kBlock];
      rgb.insert(rgb.end(), {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
                             static_cast<std::uint8_t>(c.b)});
    }
  }
  // rgb holds the same block picture as BlockPicture, but as interleaved red, green, blue bytes in
  // top-down order.
  ExpectBlocks(
      LoadJpeg(jpeg_fixture::Encode(4 * kBlock, 2 * kBlock, JCS_RGB, JCS_YCbCr, false, rgb, true)),
      kBlocks, 4, "progressive");
}

// Returns the EInvalidGraphic message, or "(no error)" if decoding succeeds. Any other exception
// type propagates and fails the test.
std::string ErrorOf(const std::vector<std::uint8_t>& data) {
  try {
    LoadJpeg(data);
  } catch (const EInvalidGraphic& e) {
    return e.Message();
  }
  return "(no error)";
}

TEST(JpegCodecTest, EveryTruncationIsAnError) {
  const std::vector<std::uint8_t> full = SaveJpegToMemory(BlockPicture(24), 90);
  // Every prefix, from empty up to one byte short, must fail. rfind with position 0 returns 0 only
  // when the message begins with "JPEG: ".
  for (std::size_t length = 0; length < full.size(); ++length) {
    const std::string message = ErrorOf({full.begin(), full.begin() + length});
    EXPECT_EQ(message.rfind("JPEG: ", 0), 0u) << "length " << length << ": " << message;
  }
}

// Offset of the start-of-frame segment's height field.
std::size_t FrameSizeAt(const std::vector<std::uint8_t>& jpeg) {
  // Looks for the SOF0 (baseline) or SOF2 (progressive) marker. After the two marker bytes come a
  // two-byte length and one precision byte, so the height starts at i + 5, followed by the width.
  for (std::size_t i = 2; i + 1 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2))
      return i + 5;
  }
  // Returns 0 after recording a failure, so the callers still run but patch the wrong bytes.
  ADD_FAILURE() << "no frame header";
  return 0;
}

TEST(JpegCodecTest, BadDataNamesTheFault) {
  const std::vector<std::uint8_t> good = SaveJpegToMemory(BlockPicture(24), 90);
  const std::size_t at = FrameSizeAt(good);
  const auto withSize = [&](int w, int h) {
    std::vector<std::uint8_t> data = good;
    // Writes height then width, each big-endian: for example a width of 60000 is written as 0xEA
    // then 0x60.
    data[at] = static_cast<std::uint8_t>(h >> 8);
    data[at + 1] = static_cast<std::uint8_t>(h);
    data[at + 2] = static_cast<std::uint8_t>(w >> 8);
    data[at + 3] = static_cast<std::uint8_t>(w);
    return data;
  };
  std::vector<std::uint8_t> lossless = good;
  // at - 4 is the marker's second byte, and setting it to 0xC3 makes the frame SOF3.
  lossless[at - 4] = 0xC3;  // a lossless frame, which the decoder does not support
  struct TCase {
    const char* name;
    std::vector<std::uint8_t> data;
    const char* fragment;
  };
  // The two size cases, 60000 wide and 16000 by 16000 (256,000,000 pixels), only need "out of
  // range" somewhere in the message.
  const TCase cases[] = {
      {"empty", {}, "JPEG: no data"},
      {"png", {0x89, 'P', 'N', 'G'}, "JPEG: not a JPEG stream"},
      {"lossless", lossless, "JPEG: Unsupported JPEG process"},
      {"zero width", withSize(0, 16), "JPEG: Empty JPEG image"},
      {"too wide", withSize(60000, 16), "out of range"},
      {"too many pixels", withSize(16000, 16000), "out of range"},
  };
  for (const TCase& c : cases) {
    const std::string message = ErrorOf(c.data);
    EXPECT_NE(message.find(c.fragment), std::string::npos) << c.name << ": " << message;
  }
}

TEST(JpegCodecTest, FilesAndEncoderArguments) {
  // The process id keeps the file name apart from other test processes running at the same time.
  const std::string path =
      ::testing::TempDir() + "jpeg_codec_test_" + std::to_string(getpid()) + ".jpg";
  SaveJpeg(BlockPicture(24), path, 95);
  ExpectBlocks(LoadJpeg(path), kBlocks, 4, "file");
  std::remove(path.c_str());
  // Once the file is removed, loading the same path must fail as a file error, not as a graphic
  // error.
  EXPECT_THROW(LoadJpeg(path), EPictureFileError);
  // A zero-width picture and qualities 0 and 101 are refused, while the qualities 90 and 95 used
  // above are accepted.
  EXPECT_THROW(SaveJpegToMemory(TDib(0, 3, 24)), EInvalidGraphic);
  EXPECT_THROW(SaveJpegToMemory(BlockPicture(24), 0), EInvalidGraphic);
  EXPECT_THROW(SaveJpegToMemory(BlockPicture(24), 101), EInvalidGraphic);
}

}  // namespace
