// Decoding speed of the picture codecs on a 702 x 454 picture (the size of the program's main
// window): a smooth gradient with a little noise, so the compressed sizes are those of a
// photograph-like skin background rather than of a flat fill.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/BmpCodec.h"
#include "platform/JpegCodec.h"
#include "platform/PngCodec.h"

namespace {

// 702 x 454 is 318,708 pixels, the item count Report adds for each iteration.
constexpr int kWidth = 702;
constexpr int kHeight = 454;

// The seed is fixed, so every call yields the same pixels and each codec gets the same encoded
// size from run to run.
TDib Picture(int bitsPerPixel) {
  TDib dib(kWidth, kHeight, bitsPerPixel, true);
  std::uint32_t seed = 12345;
  for (int y = 0; y < kHeight; ++y) {
    std::uint8_t* row = dib.Row(y);
    for (int x = 0; x < kWidth; ++x) {
      // A linear congruential step; unsigned wraparound gives the modulo 2^32.
      seed = seed * 1664525u + 1013904223u;
      const int noise = static_cast<int>(seed >> 29);  // 0..7
      std::uint8_t* p = row + x * dib.BytesPerPixel();
      p[0] = static_cast<std::uint8_t>(x * 255 / kWidth + noise);
      p[1] = static_cast<std::uint8_t>(y * 255 / kHeight + noise);
      // The blue channel stays at or below 127 before noise: (701 + 453) * 128 / 1156 = 127.
      p[2] = static_cast<std::uint8_t>((x + y) * 128 / (kWidth + kHeight) + noise);
      if (bitsPerPixel == 32)
        p[3] = static_cast<std::uint8_t>(255 - y * 255 / kHeight);
    }
  }
  return dib;
}

// A bottom-up 24-bit BMP file of the picture, as a paint program would save it.
std::vector<std::uint8_t> BmpFile(const TDib& dib) {
  // Each BMP row is padded to a multiple of 4 bytes: 702 * 3 = 2106 becomes 2108, so pixels = 2108
  // * 454 = 957,032.
  const std::uint32_t stride = static_cast<std::uint32_t>((dib.Width() * 3 + 3) & ~3);
  const std::uint32_t pixels = stride * static_cast<std::uint32_t>(dib.Height());
  std::vector<std::uint8_t> out;
  const auto put = [&out](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
      out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  out.push_back('B');
  out.push_back('M');
  // The 54 bytes are the 14-byte file header plus the 40-byte info header, so the file is 957,086
  // bytes long.
  put(54 + pixels, 4);
  put(0, 4);
  put(54, 4);
  put(40, 4);
  put(static_cast<std::uint32_t>(dib.Width()), 4);
  // A positive height marks the rows as stored bottom-up.
  put(static_cast<std::uint32_t>(dib.Height()), 4);
  put(1, 2);
  put(24, 2);
  put(0, 4);
  put(pixels, 4);
  // These 16 zero bytes cover both resolutions and both palette counts.
  put(0, 16);
  for (int y = dib.Height() - 1; y >= 0; --y) {
    // Copies stride bytes from each DIB row, starting at the last row, which gives the bottom-up
    // order.
    out.insert(out.end(), dib.Row(y), dib.Row(y) + stride);
  }
  return out;
}

void Report(benchmark::State& state, std::size_t encodedBytes) {
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
  state.counters["encoded_KiB"] = static_cast<double>(encodedBytes) / 1024.0;
}

void BM_DecodePng24(benchmark::State& state) {
  // The picture is encoded once, before the loop, so only decoding is timed.
  const std::vector<std::uint8_t> data = SavePngToMemory(Picture(24));
  for (auto _ : state)
    benchmark::DoNotOptimize(LoadPng(data));
  Report(state, data.size());
}
BENCHMARK(BM_DecodePng24)->Unit(benchmark::kMillisecond);

void BM_DecodePng32(benchmark::State& state) {
  const std::vector<std::uint8_t> data = SavePngToMemory(Picture(32));
  for (auto _ : state)
    benchmark::DoNotOptimize(LoadPng(data));
  Report(state, data.size());
}
BENCHMARK(BM_DecodePng32)->Unit(benchmark::kMillisecond);

void BM_DecodeJpeg(benchmark::State& state) {
  const std::vector<std::uint8_t> data = SaveJpegToMemory(Picture(24), 90);
  for (auto _ : state)
    benchmark::DoNotOptimize(LoadJpeg(data));
  Report(state, data.size());
}
BENCHMARK(BM_DecodeJpeg)->Unit(benchmark::kMillisecond);

void BM_DecodeBmp24(benchmark::State& state) {
  const std::vector<std::uint8_t> data = BmpFile(Picture(24));
  for (auto _ : state)
    benchmark::DoNotOptimize(LoadBmp(data));
  Report(state, data.size());
}
BENCHMARK(BM_DecodeBmp24)->Unit(benchmark::kMillisecond);

void BM_EncodePng24(benchmark::State& state) {
  const TDib dib = Picture(24);
  std::size_t size = 0;
  for (auto _ : state)
    size = SavePngToMemory(dib).size();
  Report(state, size);
}
BENCHMARK(BM_EncodePng24)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
