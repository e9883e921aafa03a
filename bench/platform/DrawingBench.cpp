// Drawing speed: a window-sized blit beside memcpy of the same bytes, a line of text with a warm
// glyph cache, and halftone stretching to a window-sized area.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

#include "platform/Gdi.h"

namespace {

// 702 x 454 is the window-sized area that every blit and the stretch target use; at 24 bits that
// is 702 * 454 * 3 = 956,124 pixel bytes, before any row padding the DIB may add to SizeInBytes.
constexpr int kWidth = 702;
constexpr int kHeight = 454;

// A DIB filled with seeded random bytes, with a bitmap made on it by CreateBitmapOnDib and
// selected into its own memory DC, so GDI calls can use dc while memcpy uses dib's bits.
struct TSurface {
  TDib dib;
  HBITMAP bitmap;
  HDC dc;
  TSurface(int w, int h, int bpp) : dib(w, h, bpp, false) {
    // The fixed seed 5 gives every run the same content, so timings from different runs can be
    // compared.
    std::mt19937 rng(5);
    for (std::size_t i = 0; i < dib.SizeInBytes(); ++i)
      dib.Bits()[i] = static_cast<std::uint8_t>(rng());
    bitmap = CreateBitmapOnDib(&dib);
    dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, bitmap);
  }
  // The DC is deleted before the bitmap because the bitmap stays selected into the DC until the DC
  // is gone.
  ~TSurface() {
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
};

// This is the baseline copy of the DIB's bytes. The blits report the same byte count, so their
// throughputs line up with it.
void BM_Memcpy702x454x24(benchmark::State& state) {
  TSurface src(kWidth, kHeight, 24), dst(kWidth, kHeight, 24);
  for (auto _ : state) {
    std::memcpy(dst.dib.Bits(), src.dib.Bits(), src.dib.SizeInBytes());
    // Nothing reads dst, so ClobberMemory stops the compiler from dropping or merging the copies.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * src.dib.SizeInBytes()));
}
BENCHMARK(BM_Memcpy702x454x24);

void BM_BitBltSrcCopy702x454x24(benchmark::State& state) {
  TSurface src(kWidth, kHeight, 24), dst(kWidth, kHeight, 24);
  for (auto _ : state) {
    BitBlt(dst.dc, 0, 0, kWidth, kHeight, src.dc, 0, 0, SRCCOPY);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * src.dib.SizeInBytes()));
}
BENCHMARK(BM_BitBltSrcCopy702x454x24);

void BM_BitBltSrcInvert702x454x24(benchmark::State& state) {
  TSurface src(kWidth, kHeight, 24), dst(kWidth, kHeight, 24);
  for (auto _ : state) {
    // SRCINVERT XORs the source into the destination, so dst is read as well as src. The result
    // toggles on each pass, but the work per pass stays the same.
    BitBlt(dst.dc, 0, 0, kWidth, kHeight, src.dc, 0, 0, SRCINVERT);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * src.dib.SizeInBytes()));
}
BENCHMARK(BM_BitBltSrcInvert702x454x24);

void BM_DrawText40CharsWarm(benchmark::State& state) {
  TSurface dst(400, 40, 24);
  LOGFONT lf{};
  // A negative lfHeight asks for a character height of 11 pixels, not a cell height.
  lf.lfHeight = -11;
  std::strcpy(lf.lfFaceName, "MS Sans Serif");
  HFONT font = CreateFontIndirect(&lf);
  SelectObject(dst.dc, font);
  // TRANSPARENT leaves the background unpainted, so only the glyphs are drawn.
  SetBkMode(dst.dc, TRANSPARENT);
  const char* text = "Connected to the receiver: ZDF HD (1080)";  // 40 characters
  TRect r{0, 0, 400, 40};
  DrawText(dst.dc, text, -1, &r, DT_SINGLELINE | DT_VCENTER);  // warms the glyph cache
  for (auto _ : state) {
    // Each pass gets a fresh box, so every call has the same input rectangle.
    TRect box{0, 0, 400, 40};
    benchmark::DoNotOptimize(DrawText(dst.dc, text, -1, &box, DT_SINGLELINE | DT_VCENTER));
  }
  // A stock font is selected back before the font is deleted, so it is never deleted while still
  // selected into dc.
  SelectObject(dst.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}
BENCHMARK(BM_DrawText40CharsWarm);

void BM_HalftoneStretch(benchmark::State& state) {
  // The source size comes from the arguments. 1404 x 908 is twice the target, so it shrinks by
  // half. 351 x 227 is half the target, so it enlarges two times. 1000 x 700 gives uneven ratios.
  const int sw = static_cast<int>(state.range(0)), sh = static_cast<int>(state.range(1));
  TSurface src(sw, sh, 24), dst(kWidth, kHeight, 24);
  // HALFTONE makes StretchBlt average source pixels instead of dropping them, which is the
  // costlier mode.
  SetStretchBltMode(dst.dc, HALFTONE);
  for (auto _ : state) {
    StretchBlt(dst.dc, 0, 0, kWidth, kHeight, src.dc, 0, 0, sw, sh, SRCCOPY);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_HalftoneStretch)
    ->Args({1404, 908})
    ->Args({1000, 700})
    ->Args({351, 227})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
