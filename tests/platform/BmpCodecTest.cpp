/*
 * Checks LoadBmp against BMP files produced by the fixture's Encode. One 5 x 3 reference picture
 * is stored in every header size, bit depth, compression and mask layout, and each must decode to
 * the same B, G, R, A pixels. Hand-written RLE streams must decode index by index, and malformed
 * or truncated files must raise EInvalidGraphic with a message that starts with "BMP: ". Build
 * turns a TFormat into a TBmpLayout, Expected computes what the reader should return for the same
 * TFormat, and Pixels flattens the decoded TDib so the two compare as vectors. Each test loops
 * over a table of cases and names the case in its failure output.
 */
#include "platform/BmpCodec.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tests/platform/BmpFixture.h"

namespace {

using bmp_fixture::Encode;
using bmp_fixture::Put16;
using bmp_fixture::Put32;
using bmp_fixture::TBmpLayout;
using TBgra = std::array<int, 4>;

// Reads rows from y = 0 upward, which is the top row as Build and Expected number them, and yields
// one B, G, R, A quadruple per pixel. A 3-byte pixel is given alpha 255, so 24-bit and 32-bit
// results meet the same expectations.
std::vector<TBgra> Pixels(const TDib& dib) {
  std::vector<TBgra> out;
  const int bpp = dib.BytesPerPixel();
  for (int y = 0; y < dib.Height(); ++y) {
    for (int x = 0; x < dib.Width(); ++x) {
      const std::uint8_t* p = dib.Row(y) + x * bpp;
      out.push_back({p[0], p[1], p[2], bpp == 4 ? p[3] : 255});
    }
  }
  return out;
}

// The reference picture: 5 x 3 (odd widths need row padding at every depth), colours whose
// channels are 0 or 255 so that any mask width holds them exactly.
constexpr int kWidth = 5;
constexpr int kHeight = 3;
constexpr std::uint32_t kColours[8] = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF,
                                       0xFFFF00, 0x00FFFF, 0xFF00FF, 0xFFFFFF};

// Gives the palette index of a pixel; each row shifts the sequence by 3 so adjacent rows differ.
// With 8 colours, (4, 2) gives (4 + 6) % 8 = 2; with 2 colours the result is a checkerboard of
// indices 0 and 1.
int IndexAt(int x, int y, int colours) {
  return (x + 3 * y) % colours;
}
// Checkerboard alpha of only 0 and 255, so even a two-bit or four-bit alpha field holds it
// exactly: (1, 0) gives 255 and (1, 1) gives 0.
int AlphaAt(int x, int y) {
  return (x + y) % 2 ? 255 : 0;
}

// One row of the DecodesEveryLayout table. headerSize and compression go into the file unchanged.
// expectAlpha means the reader should return 32 bits carrying the AlphaAt pattern; otherwise it
// returns 24 bits, read back as alpha 255.
struct TFormat {
  const char* name;
  int headerSize;
  int bitsPerPixel;
  std::uint32_t compression;
  std::vector<std::uint32_t> masks;  // bit-field layouts; empty for the default ones
  bool topDown;
  bool expectAlpha;
};

// Every channel of kColours is 0 or 255, so a set channel fills its whole field and a clear one
// leaves it empty, which is exact at any field width: red 255 under mask 0x7C00 gives 0x7C00.
std::uint32_t Widen(std::uint32_t channel, std::uint32_t mask) {
  return channel ? mask : 0;
}

// Stores the reference picture the way the format lays it out.
TBmpLayout Build(const TFormat& f) {
  TBmpLayout layout;
  layout.headerSize = f.headerSize;
  layout.width = kWidth;
  // The fixture writes a negative height for top-down storage.
  layout.height = f.topDown ? -kHeight : kHeight;
  layout.bitsPerPixel = f.bitsPerPixel;
  layout.compression = f.compression;
  layout.masks = f.masks;
  // A 1-bit picture can index only two palette entries, so it uses colours 0 and 1; every other
  // depth cycles through all eight.
  const int colours = f.bitsPerPixel == 1 ? 2 : 8;
  if (f.bitsPerPixel <= 8)
    layout.palette.assign(kColours, kColours + colours);
  // Rows are padded to whole 32-bit words. Five pixels at 4 bpp are 20 bits, one word, 4 bytes; at
  // 16 bpp they are 80 bits, three words, 12 bytes; at 24 bpp 120 bits, four words, 16 bytes.
  const std::size_t stride = ((kWidth * f.bitsPerPixel + 31) / 32) * 4;
  for (int line = 0; line < kHeight; ++line) {
    const int y = f.topDown ? line : kHeight - 1 - line;
    std::vector<std::uint8_t> row;
    std::uint32_t bits = 0;
    int used = 0;
    for (int x = 0; x < kWidth; ++x) {
      const std::uint32_t c = kColours[IndexAt(x, y, colours)];
      const std::uint32_t r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
      switch (f.bitsPerPixel) {
        case 1:
        case 4:
        case 8:
          // Indices are packed from the most significant bits: each new index shifts the earlier
          // ones up, and a byte is emitted once 8 bits have gathered, so at 4 bpp indices 1 and 4
          // become 0x14.
          bits = (bits << f.bitsPerPixel) | static_cast<std::uint32_t>(IndexAt(x, y, colours));
          used += f.bitsPerPixel;
          if (used == 8) {
            row.push_back(static_cast<std::uint8_t>(bits));
            bits = 0;
            used = 0;
          }
          break;
        case 24:
          // 24-bit pixels are stored blue first.
          row.insert(row.end(), {static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(g),
                                 static_cast<std::uint8_t>(r)});
          break;
        // At 16 and 32 bits the pixel value is built from masks and stored little-endian.
        default: {
          std::vector<std::uint32_t> m = f.masks;
          // Without given masks the defaults apply: 5-5-5 for 16 bits, and one byte per channel in
          // the low three bytes for 32 bits.
          if (m.empty()) {
            m = f.bitsPerPixel == 16 ? std::vector<std::uint32_t>{0x7C00, 0x03E0, 0x001F}
                                     : std::vector<std::uint32_t>{0xFF0000, 0xFF00, 0xFF};
          }
          std::uint32_t v = Widen(r, m[0]) | Widen(g, m[1]) | Widen(b, m[2]);
          // Only four-mask layouts carry alpha.
          if (m.size() > 3)
            v |= Widen(AlphaAt(x, y), m[3]);
          // Uncompressed 32-bit pixels carry an unused byte; it must not leak into the result.
          if (f.masks.empty() && f.bitsPerPixel == 32)
            v |= 0x55000000;
          if (f.bitsPerPixel == 16) {
            Put16(row, v);
          } else {
            Put32(row, v);
          }
        }
      }
    }
    // A part-filled last byte has its bits moved to the top. Five pixels at 4 bpp leave one index
    // in the low nibble, which is shifted left by 4; at 1 bpp the five bits are shifted left by 3.
    if (used > 0)
      row.push_back(static_cast<std::uint8_t>(bits << (8 - used)));
    // Pads the row with zeros up to the stride; for example, 10 bytes of 16-bit pixels become 12.
    row.resize(stride, 0);
    layout.pixels.insert(layout.pixels.end(), row.begin(), row.end());
  }
  return layout;
}

// Builds the expected decode top row first, from the same IndexAt and kColours as Build, in B, G,
// R order. Alpha follows AlphaAt only when expectAlpha is set and is 255 otherwise.
std::vector<TBgra> Expected(const TFormat& f) {
  std::vector<TBgra> out;
  const int colours = f.bitsPerPixel == 1 ? 2 : 8;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const std::uint32_t c = kColours[IndexAt(x, y, colours)];
      out.push_back({static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                     static_cast<int>((c >> 16) & 0xFF), f.expectAlpha ? AlphaAt(x, y) : 255});
    }
  }
  return out;
}

TEST(BmpCodecTest, DecodesEveryLayout) {
  // Header sizes run 12, 40, 52, 56, 108 and 124. Rows with compression 3 or 6 carry explicit
  // masks, which the fixture writes after a 40-byte header and inside larger ones.
  const TFormat formats[] = {
      {"core 1", 12, 1, 0, {}, false, false},
      {"core 4", 12, 4, 0, {}, false, false},
      {"core 8", 12, 8, 0, {}, false, false},
      {"core 24", 12, 24, 0, {}, false, false},
      {"info 1", 40, 1, 0, {}, false, false},
      {"info 4", 40, 4, 0, {}, false, false},
      {"info 8 top-down", 40, 8, 0, {}, true, false},
      {"info 16 (5-5-5)", 40, 16, 0, {}, false, false},
      {"info 24", 40, 24, 0, {}, false, false},
      {"info 24 top-down", 40, 24, 0, {}, true, false},
      {"info 32, unused byte", 40, 32, 0, {}, false, false},
      {"info 16 bit fields 5-6-5", 40, 16, 3, {0xF800, 0x07E0, 0x001F}, false, false},
      {"info 32 bit fields B-G-R-X", 40, 32, 3, {0x0000FF00, 0x00FF0000, 0xFF000000}, true, false},
      {"info 32 alpha bit fields", 40, 32, 6, {0xFF000000, 0xFF0000, 0xFF00, 0xFF}, false, true},
      {"v2 16 bit fields 4-4-4", 52, 16, 3, {0x0F00, 0x00F0, 0x000F}, false, false},
      {"v3 32 bit fields R-G-B-A", 56, 32, 3, {0xFF000000, 0xFF0000, 0xFF00, 0xFF}, false, true},
      {"v4 16 bit fields 4-4-4-4", 108, 16, 3, {0x0F00, 0x00F0, 0x000F, 0xF000}, true, true},
      {"v5 32 bit fields 10-10-10", 124, 32, 3, {0x3FF00000, 0x000FFC00, 0x000003FF}, false, false},
      {"v5 32 plain", 124, 32, 0, {}, false, false},
  };
  for (const TFormat& f : formats) {
    SCOPED_TRACE(f.name);
    const TDib dib = LoadBmp(Encode(Build(f)));
    ASSERT_EQ(dib.Width(), kWidth);
    ASSERT_EQ(dib.Height(), kHeight);
    // Formats without alpha decode to 24 bits per pixel, and alpha formats to 32.
    EXPECT_EQ(dib.BitsPerPixel(), f.expectAlpha ? 32 : 24);
    EXPECT_EQ(Pixels(dib), Expected(f));
  }
}

TEST(BmpCodecTest, NarrowAndWideFieldsScaleToEightBits) {
  // One pixel per case: 16-bit 5-6-5 and 32-bit 2-10-10-10 (A-R-G-B) fields.
  struct TCase {
    const char* name;
    int bitsPerPixel;
    std::vector<std::uint32_t> masks;
    std::uint32_t pixel;
    TBgra expected;
  };
  // In the 2-10-10-10 case the blue field 0x0FF keeps its top eight bits, 0x3F; green 0x200 gives
  // 0x80 and red 0x3FF gives 0xFF.
  const TCase cases[] = {
      // Five-bit 16 is 16 * 255 / 31 = 131.6; six-bit 32 is 129.5; both round to nearest.
      {"5-6-5 mid",
       16,
       {0xF800, 0x07E0, 0x001F},
       (16u << 11) | (32u << 5) | 1u,
       {8, 130, 132, 255}},
      {"5-6-5 full", 16, {0xF800, 0x07E0, 0x001F}, 0xFFFF, {255, 255, 255, 255}},
      // Ten-bit fields keep their top eight bits; a two-bit alpha of 1 is 85.
      {"2-10-10-10",
       32,
       {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000},
       (1u << 30) | (0x3FFu << 20) | (0x200u << 10) | 0x0FFu,
       {0x3F, 0x80, 0xFF, 85}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TBmpLayout layout;
    // A 56-byte header holds all four masks inside it, so the alpha mask of the 2-10-10-10 case is
    // written too.
    layout.headerSize = 56;
    layout.width = 1;
    layout.height = 1;
    layout.bitsPerPixel = c.bitsPerPixel;
    layout.compression = 3;
    layout.masks = c.masks;
    // A 16-bit pixel fills only 2 bytes, so two zero bytes pad the single row to 4.
    if (c.bitsPerPixel == 16) {
      Put16(layout.pixels, c.pixel);
      Put16(layout.pixels, 0);
    } else {
      Put32(layout.pixels, c.pixel);
    }
    EXPECT_EQ(Pixels(LoadBmp(Encode(layout))), std::vector<TBgra>{c.expected});
  }
}

TEST(BmpCodecTest, PaletteRulesAndComputedOffset) {
  // Two palette entries declared for an 8-bit picture: index 1 is the second, index 200 lies past
  // the palette and gives black. bfOffBits is left 0, so the pixel data is found after the table.
  TBmpLayout layout;
  layout.width = 3;
  layout.height = 1;
  layout.bitsPerPixel = 8;
  layout.palette = {0x102030, 0x405060};
  // coloursUsed makes the table two entries long, so the reader must place the pixels at 14 + 40 +
  // 2 * 4 = 62 bytes. The fourth pixel byte is row padding.
  layout.coloursUsed = 2;
  layout.pixels = {1, 200, 0, 0};
  layout.zeroOffset = true;
  EXPECT_EQ(Pixels(LoadBmp(Encode(layout))),
            (std::vector<TBgra>{{0x60, 0x50, 0x40, 255}, {0, 0, 0, 255}, {0x30, 0x20, 0x10, 255}}));
}

// RLE streams written by hand. A 4 x 3 picture, palette index i is colour kColours[i].
struct TRleCase {
  const char* name;
  int bitsPerPixel;
  bool topDown;
  std::vector<std::uint8_t> stream;
  std::vector<int> indices;  // top row first; -1 for a pixel the stream skips (black)
};

// Each stream uses these codes: a non-zero count followed by a value is a run; 0x00 0x00 ends a
// line; 0x00 0x01 ends the bitmap; 0x00 0x02 dx dy moves the position; and 0x00 n starts n literal
// indices, padded to an even byte count.
std::vector<TRleCase> RleCases() {
  // In the first case the bottom line gets a run of two 1s, then literal indices 2, 3 and 4, of
  // which only 2 and 3 fit the 4-pixel line. In the delta case one pixel of index 2 lands at the
  // bottom left. The delta 2, 1 then moves two right and one line up to x = 3, one pixel of 4 goes
  // there, and the end of bitmap leaves the top line black.
  return {
      {"rle8 runs, absolute, end of line",
       8,
       false,
       {/* bottom line */ 0x02, 0x01, 0x00, 0x03, 0x02, 0x03, 0x04, 0x00 /* pad */,
        /* a run longer than the line is clipped */ 0x00, 0x00, 0x06, 0x05, 0x00, 0x00,
        /* top line */ 0x04, 0x07, 0x00, 0x01},
       {7, 7, 7, 7, 5, 5, 5, 5, 1, 1, 2, 3}},
      {"rle8 delta and early end of bitmap",
       8,
       false,
       {0x01, 0x02, 0x00, 0x02, 0x02, 0x01, 0x01, 0x04, 0x00, 0x01},
       {-1, -1, -1, -1, -1, -1, -1, 4, 2, -1, -1, -1}},
      {"rle8 top-down",
       8,
       true,
       {0x04, 0x01, 0x00, 0x00, 0x04, 0x02, 0x00, 0x00, 0x04, 0x03, 0x00, 0x01},
       {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3}},
      {"rle4 runs alternate nibbles, odd absolute run",
       4,
       false,
       {0x04, 0x12, 0x00, 0x00, /* absolute 3: nibbles 5,6,7 in two bytes */ 0x00, 0x03, 0x56, 0x70,
        0x00, 0x00, 0x03, 0x34, 0x00, 0x01},
       {3, 4, 3, -1, 5, 6, 7, -1, 1, 2, 1, 2}},
  };
}

// Compression 1 marks an 8-bit stream and 2 a 4-bit one. The whole 8-entry palette is written so
// indices 0..7 map to kColours, and the stream itself becomes the pixel data with no row padding.
TBmpLayout RleSpec(const TRleCase& c) {
  TBmpLayout layout;
  layout.width = 4;
  layout.height = c.topDown ? -3 : 3;
  layout.bitsPerPixel = c.bitsPerPixel;
  layout.compression = c.bitsPerPixel == 8 ? 1 : 2;
  layout.palette.assign(kColours, kColours + 8);
  layout.pixels = c.stream;
  return layout;
}

// Index -1 marks a pixel the stream never wrote; it is expected as opaque black.
std::vector<TBgra> FromIndices(const std::vector<int>& indices) {
  std::vector<TBgra> out;
  for (int i : indices) {
    const std::uint32_t c = i < 0 ? 0 : kColours[i];
    out.push_back({static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                   static_cast<int>((c >> 16) & 0xFF), 255});
  }
  return out;
}

TEST(BmpCodecTest, DecodesRleStreams) {
  for (const TRleCase& c : RleCases()) {
    SCOPED_TRACE(c.name);
    const TDib dib = LoadBmp(Encode(RleSpec(c)));
    EXPECT_EQ(dib.BitsPerPixel(), 24);
    EXPECT_EQ(Pixels(dib), FromIndices(c.indices));
  }
}

// Returns the message of an EInvalidGraphic, or "(no error)" when the load succeeds; any other
// exception escapes to the test.
std::string ErrorOf(const std::vector<std::uint8_t>& data) {
  try {
    LoadBmp(data);
  } catch (const EInvalidGraphic& e) {
    return e.Message();
  }
  return "(no error)";
}

TEST(BmpCodecTest, EveryTruncationOfAnUncompressedFileIsAnError) {
  // Rows of 4 bytes at 8 bpp and 12 at 24 bpp have no padding, so every byte is needed.
  for (int bpp : {8, 24}) {
    TBmpLayout layout;
    layout.width = 4;
    layout.height = 2;
    layout.bitsPerPixel = bpp;
    if (bpp == 8)
      layout.palette = {0x111111, 0x222222, 0x333333};
    // Two rows of four pixels with every byte 1: 8 bytes at 8 bpp, indexing the second palette
    // entry, or 24 bytes at 24 bpp.
    layout.pixels.assign(static_cast<std::size_t>(bpp / 8) * 8, 1);
    const std::vector<std::uint8_t> full = Encode(layout);
    ASSERT_NO_THROW(LoadBmp(full));
    // Every prefix, from the empty one up to one byte short of the full file, must fail, whether
    // it cuts the file header, the info header, the palette or the pixel rows.
    for (std::size_t length = 0; length < full.size(); ++length) {
      const std::string message = ErrorOf({full.begin(), full.begin() + length});
      // rfind from position 0 matches only at the start, so this is a prefix test.
      EXPECT_EQ(message.rfind("BMP: ", 0), 0u)
          << bpp << " bpp, length " << length << ": " << message;
    }
  }
}

TEST(BmpCodecTest, TruncatedRleIsAnErrorUnlessEveryLineWasReached) {
  for (const TRleCase& c : RleCases()) {
    const std::vector<std::uint8_t> full = Encode(RleSpec(c));
    const std::vector<TBgra> expected = FromIndices(c.indices);
    // Encode puts the RLE stream last, so the stream begins this many bytes from the start.
    const std::size_t pixelStart = full.size() - c.stream.size();
    for (std::size_t length = 0; length < full.size(); ++length) {
      const std::vector<std::uint8_t> cut(full.begin(), full.begin() + length);
      try {
        // Only a cut that keeps every line (the final end-of-bitmap gone) may decode.
        EXPECT_EQ(Pixels(LoadBmp(cut)), expected) << c.name << ", length " << length;
        // A cut that decodes may have lost at most the last two bytes, the final end-of-bitmap.
        // Any other cut must throw with the "BMP: " prefix.
        EXPECT_GE(length, pixelStart + c.stream.size() - 2) << c.name;
      } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(e.Message().rfind("BMP: ", 0), 0u) << e.Message();
      }
    }
  }
}

TEST(BmpCodecTest, BadHeadersNameTheFault) {
  // A valid 2 x 2 picture at 24 bits: rows of 6 bytes padded to 8, 16 bytes in all. Each case
  // spoils one part of it.
  const auto base = [] {
    TBmpLayout layout;
    layout.width = 2;
    layout.height = 2;
    layout.bitsPerPixel = 24;
    layout.pixels.assign(16, 0);
    return layout;
  };
  struct TCase {
    const char* name;
    std::vector<std::uint8_t> data;
    const char* message;
  };
  std::vector<TCase> cases;
  cases.push_back({"empty", {}, "BMP: no data"});
  cases.push_back({"wrong magic", {'G', 'I', 'F', '8', '9', 'a'}, "BMP: not a BMP stream"});
  {
    auto data = Encode(base());
    // Byte 14 is the low byte of the header-size field that follows the 14-byte file header; this
    // changes 40 to 20.
    data[14] = 20;
    cases.push_back({"header size", data, "BMP: unsupported header size 20"});
  }
  {
    auto layout = base();
    layout.bitsPerPixel = 3;
    cases.push_back({"bit depth", Encode(layout), "BMP: unsupported bit depth 3"});
  }
  {
    auto layout = base();
    layout.compression = 1;
    cases.push_back(
        {"rle8 at 24 bpp", Encode(layout), "BMP: unsupported compression 1 at 24 bits per pixel"});
  }
  {
    auto layout = base();
    layout.compression = 4;
    cases.push_back(
        {"embedded jpeg", Encode(layout), "BMP: unsupported compression 4 at 24 bits per pixel"});
  }
  // Zero or negative width, zero height, and sizes too large in one dimension or in their product
  // are all expected to fail; only the "out of range" part of the message is checked.
  for (auto [w, h] : {std::pair{0, 2}, {-2, 2}, {2, 0}, {20000, 1}, {1, -20000}, {10000, 10000}}) {
    auto layout = base();
    layout.width = w;
    layout.height = h;
    cases.push_back({"size", Encode(layout), "out of range"});
  }
  {
    auto layout = base();
    // A height of INT32_MIN has no positive counterpart in a 32-bit int, so it gets a case of its
    // own.
    layout.height = INT32_MIN;
    cases.push_back({"most negative height", Encode(layout), "out of range"});
  }
  {
    auto layout = base();
    layout.bitsPerPixel = 32;
    layout.compression = 3;
    // The red mask 0xF0F00000 has a gap of zero bits between its set bits.
    layout.masks = {0xF0F00000, 0xFF00, 0xFF};
    cases.push_back({"split mask", Encode(layout), "BMP: colour mask is not contiguous"});
  }
  {
    auto data = Encode(base());
    // Byte 10 is the low byte of bfOffBits: 54 becomes 0xF0 = 240, beyond the end of the 70-byte
    // file.
    data[10] = 0xF0;
    cases.push_back({"offset past end", data, "BMP: pixel data offset out of range"});
  }
  {
    auto data = Encode(base());
    // An offset of 20 points inside the headers.
    data[10] = 20;
    cases.push_back({"offset inside header", data, "BMP: pixel data offset out of range"});
  }
  {
    auto layout = base();
    layout.bitsPerPixel = 8;
    layout.coloursUsed = 0x40000000;  // a table larger than any file, with the offset computed
    layout.zeroOffset = true;
    layout.palette.assign(256, 0);
    cases.push_back({"huge declared table", Encode(layout), "BMP: palette truncated"});
  }
  {
    auto layout = base();
    layout.bitsPerPixel = 8;
    layout.palette = {1, 2};  // 256 entries implied, the offset left to be computed
    layout.zeroOffset = true;
    auto data = Encode(layout);
    cases.push_back({"short palette", data, "BMP: palette truncated"});
  }
  // Only a substring of the message is required, so the size cases can match "out of range"
  // wherever it appears.
  for (const TCase& c : cases) {
    const std::string message = ErrorOf(c.data);
    EXPECT_NE(message.find(c.message), std::string::npos) << c.name << ": " << message;
  }
}

}  // namespace
