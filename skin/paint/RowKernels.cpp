#include "skin/paint/RowKernels.h"

// Clones for processors with 256-bit and 512-bit integer vectors, picked once at load time. Only
// with gcc: the clang build is the sanitizer build, where speed does not count.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define P1_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define P1_VECTOR_CLONES
#endif

using std::uint16_t;
using std::uint8_t;

P1_VECTOR_CLONES
void BlendBytes(uint8_t* __restrict d, const uint8_t* __restrict s, int count, unsigned alpha) {
  const uint16_t a = static_cast<uint16_t>(alpha);
  const uint16_t b = static_cast<uint16_t>(255 - alpha);
  for (int i = 0; i < count; ++i) {
    d[i] = static_cast<uint8_t>((d[i] * a + s[i] * b + 127) >> 8);
  }
}

// With N = d * percent + C * (100 - percent) and m = N + 50 (= d * percent + add, at most 25550),
// Round(N / 100) half to even is m div 200 + (m + 99) div 200: writing m = 200 a + b, the sum is
// 2 a + [b >= 101], which is m div 100 except that m = 200 a + 100 (N / 100 = 2 a + 1/2, a half
// above an even number) gives 2 a instead of 2 a + 1.
// For x up to 25649, x div 200 is the high half of x * 5243 shifted right by 4 (5243 / 2^20
// exceeds 1/200 by less than 0.005 / 25649), one multiply instead of the general division.
namespace {
inline uint16_t Div200(uint16_t x) {
  return static_cast<uint16_t>(static_cast<uint16_t>((static_cast<uint32_t>(x) * 5243u) >> 16) >>
                               4);
}
}  // namespace

P1_VECTOR_CLONES
void TintBytes(uint8_t* __restrict d, const uint16_t* __restrict add, int count, uint16_t percent) {
  for (int i = 0; i < count; ++i) {
    const uint16_t m = static_cast<uint16_t>(d[i] * percent + add[i]);
    d[i] = static_cast<uint8_t>(Div200(m) + Div200(static_cast<uint16_t>(m + 99)));
  }
}

// (C * 256 + m * (d - C)) div 256 == (C * (256 - m) + m * d) div 256, since the numerator is
// never negative; every term then fits in 16 bits.
P1_VECTOR_CLONES
void TintMaskedBytes(uint8_t* __restrict d, const uint8_t* __restrict m,
                     const uint16_t* __restrict color, int count) {
  for (int i = 0; i < count; ++i) {
    d[i] = static_cast<uint8_t>((color[i] * static_cast<uint16_t>(256 - m[i]) + m[i] * d[i]) >> 8);
  }
}

P1_VECTOR_CLONES
void MixBytes(uint8_t* __restrict out, const uint8_t* __restrict x, const uint8_t* __restrict y,
              const uint8_t* __restrict m, int count) {
  for (int i = 0; i < count; ++i) {
    out[i] = static_cast<uint8_t>((x[i] * m[i] + y[i] * static_cast<uint16_t>(256 - m[i])) >> 8);
  }
}

P1_VECTOR_CLONES
void MixBytesInPlace(uint8_t* __restrict x, const uint8_t* __restrict y,
                     const uint8_t* __restrict m, int count) {
  for (int i = 0; i < count; ++i) {
    x[i] = static_cast<uint8_t>((x[i] * m[i] + y[i] * static_cast<uint16_t>(256 - m[i])) >> 8);
  }
}
