// The pixel routines on a 702 x 454 bitmap, beside a memcpy of the same pixel bytes in the same
// run, so that every figure can be read as a share of the machine's copy speed.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "skin/paint/BitmapBlend.h"
#include "skin/paint/Gradient.h"
#include "skin/paint/KeyedCopy.h"
#include "skin/paint/MaskedCopy.h"
#include "skin/paint/SoftShadow.h"

namespace {

// At 24 bits, PixelBytes gives 702 * 454 * 3 = 956,124 bytes per pass. That figure is the unit for
// every byte rate in this file.
constexpr int kWidth = 702;
constexpr int kHeight = 454;

// Fills each pixel with seeded bytes. When keyShare > 0, each pixel is instead set, with that
// probability, to bytes FF 00 FF, which is clFuchsia in either byte order. The keyed routines
// below therefore find about that share of key pixels.
TBitmap Random(int w, int h, unsigned seed, TPixelFormat format = pf24bit, double keyShare = 0) {
  TBitmap b;
  b.SetPixelFormat(format);
  b.SetSize(w, h);
  std::mt19937 rng(seed);
  std::bernoulli_distribution key(keyShare);
  // 32-bit bitmaps get 4 random bytes per pixel, and every other format gets 3.
  const int bpp = format == pf32bit ? 4 : 3;
  for (int y = 0; y < h; ++y) {
    // Writing through ScanLine touches only pixel bytes and leaves any row padding as it is.
    std::uint8_t* row = b.ScanLine(y);
    for (int x = 0; x < w; ++x) {
      for (int k = 0; k < bpp; ++k)
        row[bpp * x + k] = static_cast<std::uint8_t>(rng());
      // key(rng) draws from the same rng, so a keyed bitmap differs from an unkeyed one with the
      // same seed even outside its key pixels.
      if (keyShare > 0 && key(rng)) {
        row[3 * x] = 0xFF;
        row[3 * x + 1] = 0;
        row[3 * x + 2] = 0xFF;
      }
    }
  }
  return b;
}

// The product is built in 64 bits so that multiplying it by the iteration count cannot overflow.
std::int64_t PixelBytes() {
  return std::int64_t{kWidth} * kHeight * 3;
}

// Keeps the result bitmap observable and reports PixelBytes per pass whatever the bitmap's format.
// Every figure can then be read against BM_Memcpy.
void Finish(benchmark::State& state, const TBitmap& b) {
  benchmark::DoNotOptimize(b.Dib()->Bits());
  benchmark::ClobberMemory();
  state.SetBytesProcessed(state.iterations() * PixelBytes());
}

void BM_Memcpy(benchmark::State& state) {
  const std::size_t bytes = static_cast<std::size_t>(PixelBytes());
  // The two buffers start with different fill values, so the copy really changes b on its first
  // pass.
  std::vector<std::uint8_t> a(bytes, 1), b(bytes, 2);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), bytes);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * PixelBytes());
}
BENCHMARK(BM_Memcpy);

void BM_BlendBitmaps(benchmark::State& state) {
  // Seeds 1 and 2 for destination and source recur across the benchmarks, so they all start from
  // the same pixels.
  TBitmap dst = Random(kWidth, kHeight, 1);
  const TBitmap src = Random(kWidth, kHeight, 2);
  for (auto _ : state)
    BlendBitmaps(dst, src, 100);
  Finish(state, dst);
}
BENCHMARK(BM_BlendBitmaps);

void BM_BlendBitmapRect(benchmark::State& state) {
  TBitmap dst = Random(kWidth, kHeight, 1);
  const TBitmap src = Random(kWidth, kHeight, 2);
  // The rectangle covers the whole bitmap. Comparing this with BM_BlendBitmaps shows the cost of
  // the rectangle handling.
  for (auto _ : state)
    BlendBitmapRect(dst, src, 100, {0, 0}, {0, 0, kWidth, kHeight});
  Finish(state, dst);
}
BENCHMARK(BM_BlendBitmapRect);

// Percent 37 towards this colour has rounding halves in all three channels.
void BM_TintRect(benchmark::State& state) {
  TBitmap b = Random(kWidth, kHeight, 3);
  for (auto _ : state)
    TintRect(b, {0, 0, kWidth - 1, kHeight - 1}, 37, RGB(50, 150, 250));
  Finish(state, b);
}
BENCHMARK(BM_TintRect);

void BM_MixRectKeyed(benchmark::State& state) {
  TBitmap dst = Random(kWidth, kHeight, 1);
  // About a tenth of the source pixels are the key colour, so the keyed routines run both their
  // keyed and unkeyed branches.
  const TBitmap src = Random(kWidth, kHeight, 2, pf24bit, 0.1);
  for (auto _ : state)
    MixRectKeyed(dst, 0, 0, clFuchsia, 0.4, {0, 0, kWidth - 1, kHeight - 1}, src);
  Finish(state, dst);
}
BENCHMARK(BM_MixRectKeyed);

void BM_CopyBitmapKeyed(benchmark::State& state) {
  TBitmap dst = Random(kWidth, kHeight, 1);
  const TBitmap src = Random(kWidth, kHeight, 2, pf24bit, 0.1);
  for (auto _ : state)
    CopyBitmapKeyed(dst, src, 0, 0, clFuchsia);
  Finish(state, dst);
}
BENCHMARK(BM_CopyBitmapKeyed);

void BM_CopyRectKeyedOverParent(benchmark::State& state) {
  TBitmap dst = Random(kWidth, kHeight, 1);
  // The parent is 10 pixels larger each way and is referenced at offset 5, 5, so the destination
  // area lies inside it with a 5-pixel border.
  TBitmap parent = Random(kWidth + 10, kHeight + 10, 4);
  const TBitmap src = Random(kWidth, kHeight, 2, pf24bit, 0.1);
  const TParentBgRef ref{&parent, 5, 5, true};
  for (auto _ : state) {
    CopyRectKeyedOverParent(dst, src, 0, true, ref, clFuchsia, {0, 0, kWidth - 1, kHeight - 1}, 0);
  }
  Finish(state, dst);
}
BENCHMARK(BM_CopyRectKeyedOverParent);

// Two-half images: the source is twice as high, picture above alpha.
void BM_CopyThroughMask(benchmark::State& state) {
  TBitmap dst = Random(kWidth, kHeight, 1);
  const TBitmap src = Random(kWidth, 2 * kHeight, 2, pf24bit, 0.1);
  // The mask piece spans the full double-height source, covering both halves.
  const TvkMaskPiece mask{{0, 0, kWidth, 2 * kHeight}, 1, 1};
  // The corner argument runs the routine once with false and once with true.
  const bool corner = state.range(0) != 0;
  for (auto _ : state) {
    CopyThroughMask({0, 0, kWidth, kHeight}, {0, 0, kWidth, kHeight}, dst, mask, corner, {}, src);
  }
  Finish(state, dst);
}
BENCHMARK(BM_CopyThroughMask)->Arg(0)->Arg(1)->ArgName("corner");

void BM_CopyMaskedTile(benchmark::State& state) {
  TBitmap dst = Random(kWidth, kHeight, 1);
  TBitmap parent = Random(kWidth, kHeight, 4);
  const TBitmap src = Random(kWidth, 2 * kHeight, 2, pf24bit, 0.1);
  const TvkMaskPiece mask{{0, 0, kWidth, 2 * kHeight}, 1, 1};
  for (auto _ : state) {
    CopyMaskedTile({0, 0, kWidth, kHeight}, {0, 0, kWidth, kHeight}, dst, mask,
                   {&parent, 0, 0, true}, src);
  }
  Finish(state, dst);
}
BENCHMARK(BM_CopyMaskedTile);

void BM_CopyGlyphThroughMask(benchmark::State& state) {
  TBitmap dst = Random(kWidth, kHeight, 1);
  const TBitmap src = Random(kWidth, 2 * kHeight, 2, pf24bit, 0.1);
  const TvkMaskPiece mask{{0, 0, kWidth, 2 * kHeight}, 1, 1};
  for (auto _ : state) {
    CopyGlyphThroughMask({0, 0, kWidth, kHeight}, {0, 0, kWidth, kHeight}, dst, mask, 1, src);
  }
  Finish(state, dst);
}
BENCHMARK(BM_CopyGlyphThroughMask);

void BM_MakeGray(benchmark::State& state) {
  const TBitmap original = Random(kWidth, kHeight, 5);
  // MakeGray works in place, so every pass after the first gets input that is already gray.
  TBitmap b = original;
  for (auto _ : state)
    MakeGray(b);
  Finish(state, b);
}
BENCHMARK(BM_MakeGray);

void BM_TintThroughMask(benchmark::State& state) {
  TBitmap b = Random(kWidth, kHeight, 1);
  const TBitmap mask = Random(kWidth, kHeight, 2);
  for (auto _ : state)
    TintThroughMask(b, mask, RGB(10, 20, 30));
  Finish(state, b);
}
BENCHMARK(BM_TintThroughMask);

void BM_MixThroughMaskBitmap(benchmark::State& state) {
  TBitmap p = Random(kWidth, kHeight, 1);
  const TBitmap q = Random(kWidth, kHeight, 2), mask = Random(kWidth, kHeight, 3);
  for (auto _ : state)
    MixThroughMaskBitmap(p, q, mask, {0, 0, kWidth, kHeight});
  Finish(state, p);
}
BENCHMARK(BM_MixThroughMaskBitmap);

void BM_BlendTo32(benchmark::State& state) {
  TBitmap target = Random(kWidth, kHeight, 1, pf32bit);
  // The target is 32-bit and the two sources are 24-bit. Finish still counts 3 bytes per pixel.
  const TBitmap a = Random(kWidth, kHeight, 2), b = Random(kWidth, kHeight, 3);
  for (auto _ : state)
    BlendTo32(target, a, b, 77, nullptr);
  Finish(state, target);
}
BENCHMARK(BM_BlendTo32);

void BM_ScanKeyRuns(benchmark::State& state) {
  const TBitmap b = Random(kWidth, kHeight, 2, pf24bit, 0.1);
  // ScanKeyRuns only reads, so its result is kept alive here and Finish is not needed.
  for (auto _ : state)
    benchmark::DoNotOptimize(ScanKeyRuns(b, clFuchsia));
  state.SetBytesProcessed(state.iterations() * PixelBytes());
}
BENCHMARK(BM_ScanKeyRuns);

void BM_PaintGradient(benchmark::State& state) {
  TBitmap b = Random(kWidth, kHeight, 1);
  TskGradArray grad;
  // The benchmark argument 0, 1 or 2 replaces the fourth field of the gradient description, which
  // ArgName calls kind. The other fields stay fixed.
  ParseGradient("16753188;16777215;60;" + std::to_string(state.range(0)) +
                    ";0;16777215;255;40;0;0;65280;255;0;0;0;0;0;0;0;0;16711680;0;0;0;0",
                grad);
  for (auto _ : state)
    PaintGradient(b, {0, 0, kWidth, kHeight}, grad);
  Finish(state, b);
}
BENCHMARK(BM_PaintGradient)->Arg(0)->Arg(1)->Arg(2)->ArgName("kind");

void BM_PaintSoftShadowWhole(benchmark::State& state) {
  TBitmap b = Random(kWidth, kHeight, 1);
  for (auto _ : state)
    PaintSoftShadow(b, {0, 0, kWidth, kHeight}, 40, 8, 13, clBlack);
  Finish(state, b);
}
BENCHMARK(BM_PaintSoftShadowWhole);

// The target case: a 200 x 100 rectangle with a blur of 13.
void BM_PaintSoftShadow200x100(benchmark::State& state) {
  TBitmap b = Random(kWidth, kHeight, 1);
  // Only the 200 x 100 rectangle is shadowed, so no byte rate is set. The figure is time per call
  // in microseconds.
  for (auto _ : state)
    PaintSoftShadow(b, {100, 100, 300, 200}, 40, 0, 13, clBlack);
  benchmark::DoNotOptimize(b.Dib()->Bits());
}
BENCHMARK(BM_PaintSoftShadow200x100)->Unit(benchmark::kMicrosecond);

void BM_ApplyDisabledLook(benchmark::State& state) {
  TBitmap b = Random(kWidth, kHeight, 1);
  TBitmap parent = Random(kWidth, kHeight, 2);
  for (auto _ : state) {
    // Both the grayed and the blended looks are requested together, over a 24-bit parent of the
    // same size.
    ApplyDisabledLook(b, dkGrayed | dkBlended, clBlack, {0, 0}, {&parent, 0, 0, true});
  }
  Finish(state, b);
}
BENCHMARK(BM_ApplyDisabledLook);

}  // namespace

BENCHMARK_MAIN();
