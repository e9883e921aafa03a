/*
 * Checks the PNG codec against streams built by png_fixture::Encode from known samples, and
 * against its own output. DecodeCases covers each colour type and bit depth, tRNS transparency and
 * Adam7. Pixels flattens a TDib into B, G, R, A per pixel, so 24 and 32 bpp results compare alike.
 * Gradient gives pixels distinct channel values for round trips through memory and files. ErrorOf
 * turns a failed load into its message, so truncated and corrupted streams can be checked for the
 * "PNG: " prefix or a named fault.
 */
#include "platform/PngCodec.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/platform/PngFixture.h"

namespace {

using png_fixture::Encode;
using png_fixture::TPngLayout;
using TBgra = std::array<int, 4>;

std::vector<TBgra> Pixels(const TDib& dib) {
  std::vector<TBgra> out;
  const int bpp = dib.BytesPerPixel();
  for (int y = 0; y < dib.Height(); ++y) {
    const std::uint8_t* row = dib.Row(y);
    for (int x = 0; x < dib.Width(); ++x) {
      const std::uint8_t* p = row + x * bpp;
      // 24 bpp pixels report alpha 255, so they match the expected tables.
      out.push_back({p[0], p[1], p[2], bpp == 4 ? p[3] : 255});
    }
  }
  return out;
}

struct TDecodeCase {
  const char* name;
  TPngLayout layout;
  int bitsPerPixel;
  std::vector<TBgra> expected;  // row-major, alpha 255 for 24 bpp results
};

std::vector<TDecodeCase> DecodeCases() {
  std::vector<TDecodeCase> cases;
  // Grey at every depth: samples scale to the full 8-bit range.
  cases.push_back({"grey1",
                   {4, 1, 1, 0, false, {0, 1, 1, 0}, {}, {}},
                   24,
                   {{0, 0, 0, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {0, 0, 0, 255}}});
  // Sub-8-bit grey scales by 255 / (2^depth - 1): 2-bit values 1 and 2 become 85 and 170, and
  // 4-bit 5 becomes 5 x 17 = 85.
  cases.push_back(
      {"grey2",
       {4, 1, 2, 0, false, {0, 1, 2, 3}, {}, {}},
       24,
       {{0, 0, 0, 255}, {85, 85, 85, 255}, {170, 170, 170, 255}, {255, 255, 255, 255}}});
  cases.push_back({"grey4",
                   {3, 1, 4, 0, false, {0, 5, 15}, {}, {}},
                   24,
                   {{0, 0, 0, 255}, {85, 85, 85, 255}, {255, 255, 255, 255}}});
  // 0x8080 becomes 128, the nearest 8-bit value.
  cases.push_back({"grey16",
                   {2, 1, 16, 0, false, {0x8080, 0xFFFF}, {}, {}},
                   24,
                   {{128, 128, 128, 255}, {255, 255, 255, 255}}});
  // A grey tRNS key makes that grey transparent and the picture 32 bpp.
  cases.push_back(
      {"grey8_trns", {2, 1, 8, 0, false, {7, 9}, {}, {0, 7}}, 32, {{7, 7, 7, 0}, {9, 9, 9, 255}}});
  // Grey+alpha samples alternate grey then alpha, giving grey 10 with alpha 20 and grey 30 with
  // alpha 40.
  cases.push_back({"greyalpha8",
                   {2, 1, 8, 4, false, {10, 20, 30, 40}, {}, {}},
                   32,
                   {{10, 10, 10, 20}, {30, 30, 30, 40}}});
  // Channel order: PNG stores R, G, B; the bitmap holds B, G, R.
  cases.push_back({"rgb8",
                   {2, 2, 8, 2, false, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {}, {}},
                   24,
                   {{3, 2, 1, 255}, {6, 5, 4, 255}, {9, 8, 7, 255}, {12, 11, 10, 255}}});
  // 16-bit samples are rounded, not cut to their high byte: 0x22FF comes out as 0x23 while 0x1100
  // gives 0x11.
  cases.push_back({"rgb16",
                   {1, 1, 16, 2, false, {0x1100, 0x22FF, 0xFFFF}, {}, {}},
                   24,
                   {{255, 0x23, 0x11, 255}}});
  // The RGB tRNS body holds three 16-bit values, here the key (4, 5, 6), so only the second pixel
  // becomes transparent.
  cases.push_back({"rgb8_trns",
                   {2, 1, 8, 2, false, {1, 2, 3, 4, 5, 6}, {}, {0, 4, 0, 5, 0, 6}},
                   32,
                   {{3, 2, 1, 255}, {6, 5, 4, 0}}});
  cases.push_back({"rgba8",
                   {2, 1, 8, 6, false, {1, 2, 3, 0, 4, 5, 6, 200}, {}, {}},
                   32,
                   {{3, 2, 1, 0}, {6, 5, 4, 200}}});
  // 0x8000 rounds up to 0x80, and 0x4000 gives 0x40.
  cases.push_back({"rgba16",
                   {1, 1, 16, 6, false, {0xFFFF, 0, 0x8000, 0x4000}, {}, {}},
                   32,
                   {{0x80, 0, 255, 0x40}}});
  // Palette entries; a tRNS shorter than the palette leaves the rest opaque.
  cases.push_back({"palette2_trns",
                   {4, 1, 2, 3, false, {0, 1, 2, 1}, {10, 11, 12, 20, 21, 22, 30, 31, 32}, {128}},
                   32,
                   {{12, 11, 10, 128}, {22, 21, 20, 255}, {32, 31, 30, 255}, {22, 21, 20, 255}}});
  // Indices 2, 0, 1 pick the third, first and second RGB triples, swapped to B, G, R. Without tRNS
  // the result stays 24 bpp.
  cases.push_back({"palette8",
                   {3, 1, 8, 3, false, {2, 0, 1}, {10, 11, 12, 20, 21, 22, 30, 31, 32}, {}},
                   24,
                   {{32, 31, 30, 255}, {12, 11, 10, 255}, {22, 21, 20, 255}}});
  // Adam7: every pass must land on its own pixels.
  {
    // A 9 x 9 image reaches every Adam7 pass, including those starting at column or row 4. Sample
    // i * 3 stays below 256 for i < 81 and gives each pixel a distinct value.
    TPngLayout layout{9, 9, 8, 0, true, {}, {}, {}};
    std::vector<TBgra> expected;
    for (std::uint32_t i = 0; i < 81; ++i) {
      layout.samples.push_back(i * 3);
      expected.push_back(
          {static_cast<int>(i * 3), static_cast<int>(i * 3), static_cast<int>(i * 3), 255});
    }
    cases.push_back({"interlaced_grey", layout, 24, expected});
  }
  return cases;
}

TEST(PngCodecTest, DecodesEveryColourTypeAndDepth) {
  for (const TDecodeCase& c : DecodeCases()) {
    SCOPED_TRACE(c.name);
    const TDib dib = LoadPng(Encode(c.layout));
    EXPECT_EQ(dib.Width(), static_cast<int>(c.layout.width));
    EXPECT_EQ(dib.Height(), static_cast<int>(c.layout.height));
    EXPECT_EQ(dib.BitsPerPixel(), c.bitsPerPixel);
    EXPECT_TRUE(dib.TopDown());
    EXPECT_EQ(Pixels(dib), c.expected);
  }
}

// Channel values depend on x and y in different ways (x * 7, y * 13, x + y, x * y), so a misplaced
// pixel or a swapped channel shows up in the comparison.
TDib Gradient(int width, int height, int bitsPerPixel, bool topDown) {
  TDib dib(width, height, bitsPerPixel, topDown);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = dib.Row(y) + x * dib.BytesPerPixel();
      p[0] = static_cast<std::uint8_t>(x * 7);
      p[1] = static_cast<std::uint8_t>(y * 13);
      p[2] = static_cast<std::uint8_t>(x + y);
      if (bitsPerPixel == 32)
        p[3] = static_cast<std::uint8_t>(x * y);
    }
  }
  return dib;
}

TEST(PngCodecTest, SaveThenLoadKeepsEveryPixel) {
  // Odd widths exercise row padding; bottom-up sources must come back in picture order.
  for (int bpp : {24, 32}) {
    for (bool topDown : {true, false}) {
      SCOPED_TRACE(std::to_string(bpp) + (topDown ? " top-down" : " bottom-up"));
      const TDib source = Gradient(5, 3, bpp, topDown);
      const TDib loaded = LoadPng(SavePngToMemory(source));
      EXPECT_EQ(loaded.BitsPerPixel(), bpp);
      EXPECT_EQ(Pixels(loaded), Pixels(source));
    }
  }
}

TEST(PngCodecTest, FileRoundTripAndFileErrors) {
  // The process id in the name keeps concurrent test runs from sharing the file.
  const std::string path =
      ::testing::TempDir() + "png_codec_test_" + std::to_string(getpid()) + ".png";
  const TDib source = Gradient(4, 4, 32, true);
  SavePng(source, path);
  EXPECT_EQ(Pixels(LoadPng(path)), Pixels(source));
  // Once the file is removed, loading the same path must fail with EPictureFileError.
  std::remove(path.c_str());
  EXPECT_THROW(LoadPng(path), EPictureFileError);
  EXPECT_THROW(SavePng(source, "/nonexistent-dir/x.png"), EPictureFileError);
  // A 0 x 0 picture cannot be saved.
  EXPECT_THROW(SavePngToMemory(TDib(0, 0, 24)), EInvalidGraphic);
}

// Returns the EInvalidGraphic message, or "(no error)" if LoadPng accepted the data; any other
// exception type propagates and fails the test.
std::string ErrorOf(const std::vector<std::uint8_t>& data) {
  try {
    LoadPng(data);
  } catch (const EInvalidGraphic& e) {
    return e.Message();
  }
  return "(no error)";
}

TEST(PngCodecTest, EveryTruncationIsAnError) {
  const std::vector<std::uint8_t> full = SavePngToMemory(Gradient(6, 5, 32, true));
  // Every prefix, from 0 bytes up to one short of the whole stream, must be rejected. rfind at
  // position 0 tests that the message starts with "PNG: ", and "(no error)" fails that test.
  for (std::size_t length = 0; length < full.size(); ++length) {
    const std::vector<std::uint8_t> cut(full.begin(), full.begin() + length);
    const std::string message = ErrorOf(cut);
    EXPECT_EQ(message.rfind("PNG: ", 0), 0u) << "length " << length << ": " << message;
  }
}

// Writes v big-endian, the byte order PNG uses.
void SetBe32(std::vector<std::uint8_t>& data, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    data[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// Rewrites IHDR's size fields and its CRC, leaving the rest as it was.
std::vector<std::uint8_t> WithSize(std::vector<std::uint8_t> data, std::uint32_t w,
                                   std::uint32_t h) {
  // The offsets follow the fixed layout: 8 signature bytes, then IHDR's 4-byte length and 4-byte
  // type, so width sits at 16 and height at 20. The 13-byte body ends at 29, where the CRC over
  // type and body (17 bytes from offset 12) goes.
  SetBe32(data, 16, w);
  SetBe32(data, 20, h);
  SetBe32(data, 29, static_cast<std::uint32_t>(crc32(0, data.data() + 12, 17)));
  return data;
}

TEST(PngCodecTest, BadDataNamesTheFault) {
  const std::vector<std::uint8_t> good = SavePngToMemory(Gradient(3, 3, 24, true));
  std::vector<std::uint8_t> badCrc = good;
  badCrc[20] ^= 1;  // height byte inside IHDR, CRC left stale
  std::vector<std::uint8_t> badData = good;
  badData[good.size() - 20] ^= 0xFF;  // inside the compressed stream
  struct TCase {
    const char* name;
    std::vector<std::uint8_t> data;
    const char* fragment;
  };
  // Both resized headers carry a valid CRC, so they must be rejected on the size itself; 16000 x
  // 16000 is 256,000,000 pixels.
  const TCase cases[] = {
      {"empty", {}, "PNG: no data"},
      {"not png", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}, "PNG: not a PNG stream"},
      {"header crc", badCrc, "PNG: "},
      {"pixel data", badData, "PNG: "},
      {"wider than libpng is allowed to go", WithSize(good, 20000, 1), "PNG: "},
      {"too many pixels", WithSize(good, 16000, 16000), "out of range"},
  };
  for (const TCase& c : cases) {
    const std::string message = ErrorOf(c.data);
    EXPECT_NE(message.find(c.fragment), std::string::npos) << c.name << ": " << message;
  }
}

}  // namespace
