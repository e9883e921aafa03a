// Loading a skin the size of the program's internal one: a container of an options file of about
// 9 KB (60 sections) and two bitmaps of 23 KB and 56 KB, unpacked and then read into the tables.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "skin/store/TskSkinTables.h"
#include "skin/store/TvkSkinPacker.h"

namespace {

// A 24 bpp bottom-up BMP file with a simple pattern.
std::vector<std::uint8_t> Bmp(int width, int height) {
  // Each BMP row is padded to a multiple of four bytes: width 150 gives 450 bytes, rounded to 452;
  // width 110 gives 330, rounded to 332, so Master.bmp holds 332 x 70 = 23240 pixel bytes.
  const std::uint32_t stride = static_cast<std::uint32_t>((width * 3 + 3) & ~3);
  const std::uint32_t pixels = stride * static_cast<std::uint32_t>(height);
  std::vector<std::uint8_t> out;
  // Writes the low bytes of v, least significant first, as the little-endian BMP fields need.
  const auto put = [&out](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
      out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  out.push_back('B');
  out.push_back('M');
  // File size: the 54 header bytes (14 of file header, 40 of info header) plus the padded pixels.
  put(54 + pixels, 4);
  put(0, 4);
  put(54, 4);
  put(40, 4);
  put(static_cast<std::uint32_t>(width), 4);
  // A positive height makes the rows bottom-up.
  put(static_cast<std::uint32_t>(height), 4);
  put(1, 2);
  put(24, 2);
  put(0, 4);
  put(pixels, 4);
  put(0, 16);
  for (std::uint32_t i = 0; i < pixels; ++i)
    out.push_back(static_cast<std::uint8_t>((i * 7) % 251));
  return out;
}

std::string Options() {
  std::string text = "[GLOBALINFO]\nMASTERBITMAP=MASTER.BMP\nVERSION=5.41\nCOLOR=15790320\n";
  // Each section after the first names section s/2 as its parent, so chains run back to SECTION0,
  // e.g. 13 to 6 to 3 to 1 to 0; every tenth section, six in all, adds a PATTERN line.
  for (int s = 0; s < 60; ++s) {
    const std::string n = std::to_string(s);
    text += "[SECTION" + n + "]\n";
    if (s > 0)
      text += "PARENTCLASS=SECTION" + std::to_string(s / 2) + "\n";
    text += "COLOR=" + std::to_string(s * 1000) + "\nFONTCOLOR=0\nTCLEFT=-1\nSHOWFOCUS=TRUE\n";
    text += "GRADIENTDATA=16753188;16777215;99;0;0;16777215;16777215;0;0;0\n";
    text += "BORDERSMASK=^0054^0000^0081^0009^0000^0000^0000^0000^3^0^5^0\n";
    text += "GLYPHMASK=@0054@0048@0102@0065@3@0\n";
    if (s % 10 == 0)
      text += "PATTERN=!BUTTONHUGE.BMP!3!1!1\n";
  }
  return text;
}

void BM_UnpackAndLoadSkin(benchmark::State& state) {
  TvkSkinPacker packer;
  packer.Add("Options.dat", Options());
  packer.Add("ButtonHuge.bmp", Bmp(150, 124));
  packer.Add("Master.bmp", Bmp(110, 70));
  // Packed once outside the timed loop, so each iteration measures only the copy into a stream,
  // the unpack and the load.
  const std::vector<std::uint8_t> packed = packer.Pack();
  for (auto _ : state) {
    TMemoryStream source;
    source.WriteBuffer(packed.data(), static_cast<std::int64_t>(packed.size()));
    // Declared after source, so it is destroyed before the stream it borrows.
    TvkSkinConvertor convertor;
    convertor.SetBorrowedPackedData(&source);
    convertor.Unpack();
    const TMemoryStream& options = *convertor.Options();
    const TskIniText text(std::string_view(reinterpret_cast<const char*>(options.Memory()),
                                           static_cast<std::size_t>(options.DataSize())));
    TskSkinTables tables;
    tables.LoadFromOptions(text, {&convertor, ""});
    benchmark::DoNotOptimize(tables.Masks().size());
  }
  state.counters["packed_KiB"] = static_cast<double>(packed.size()) / 1024.0;
}
BENCHMARK(BM_UnpackAndLoadSkin)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
