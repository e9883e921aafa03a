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

// n = d * percent + add fits in 16 bits; n div 100 rounds half up, and an exact half (remainder
// 0) that landed on an odd value steps back to the even one.
P1_VECTOR_CLONES
void TintBytes(uint8_t* __restrict d, const uint16_t* __restrict add, int count, uint16_t percent) {
  for (int i = 0; i < count; ++i) {
    const uint16_t n = static_cast<uint16_t>(d[i] * percent + add[i]);
    const uint16_t q = static_cast<uint16_t>(n / 100);
    const uint16_t r = static_cast<uint16_t>(n - q * 100);
    d[i] = static_cast<uint8_t>(q - ((r == 0) & q & 1));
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
