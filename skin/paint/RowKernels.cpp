#include "skin/paint/RowKernels.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

// Clones for processors with 256-bit and 512-bit integer vectors, picked once at load time. Only
// with gcc: the clang build is the sanitizer build, where speed does not count.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define P1_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define P1_VECTOR_CLONES
#endif

using std::uint16_t;
using std::uint32_t;
using std::uint8_t;

namespace {

// --- Blend: d = (d * a + s * (255 - a) + 127) div 256 ---------------------------------------

void BlendBytesPlain(uint8_t* __restrict d, const uint8_t* __restrict s, int count,
                     unsigned alpha) {
  const uint16_t a = static_cast<uint16_t>(alpha);
  const uint16_t b = static_cast<uint16_t>(255 - alpha);
  for (int i = 0; i < count; ++i) {
    d[i] = static_cast<uint8_t>((d[i] * a + s[i] * b + 127) >> 8);
  }
}

// --- Tint: Round((d * p + c * (100 - p)) / 100), half to even, p in 0..100 -------------------

// For x up to 25649, x div 200 is the high half of x * 5243 shifted right by 4 (5243 / 2^20
// exceeds 1/200 by less than 0.005 / 25649).
inline uint16_t Div200(uint16_t x) {
  return static_cast<uint16_t>(static_cast<uint16_t>((static_cast<uint32_t>(x) * 5243u) >> 16) >>
                               4);
}

// With N = d * p + c * (100 - p) and m = N + 50 (at most 25550), Round(N / 100) half to even is
// m div 200 + (m + 99) div 200: writing m = 200 a + b, the sum is 2 a + [b >= 101], which is
// m div 100 except that m = 200 a + 100 (N / 100 = 2 a + 1/2, a half above an even number) gives
// 2 a instead of 2 a + 1.
void TintBytesPlain(uint8_t* __restrict d, const uint8_t* __restrict c, int count,
                    unsigned percent) {
  const uint16_t p = static_cast<uint16_t>(percent), q = static_cast<uint16_t>(100 - percent);
  for (int i = 0; i < count; ++i) {
    const uint16_t m = static_cast<uint16_t>(d[i] * p + c[i] * q + 50);
    d[i] = static_cast<uint8_t>(Div200(m) + Div200(static_cast<uint16_t>(m + 99)));
  }
}

#if defined(__x86_64__)

// The vector forms multiply byte pairs (d, s) or (d, c) by a pair of weights that add to 255 or
// 100 with one multiply-add per 16 bits. That instruction takes the pixel bytes as signed, so
// they are biased by -128 (x ^ 0x80) and the bias, 128 times the weight sum, is added back:
// d * a + s * b = madd(a, b; d - 128, s - 128) + 128 * (a + b), every sum inside 16 bits.

#define P1_DEFINE_ROW_KERNELS(Suffix, Target, Vec, Bytes, Load, Store, Set1x8, Set1x16, Xor, \
                              UnpackLo, UnpackHi, MaddUbs, Add16, Srl16, MulHiU16, PackUs)   \
  __attribute__((target(Target))) void BlendBytes##Suffix(                                   \
      uint8_t* __restrict d, const uint8_t* __restrict s, int count, unsigned alpha) {       \
    const Vec weights = Set1x16(static_cast<short>(alpha | ((255 - alpha) << 8)));           \
    const Vec bias = Set1x8(static_cast<char>(0x80));                                        \
    const Vec round = Set1x16(128 * 255 + 127);                                              \
    int i = 0;                                                                               \
    for (; i + Bytes <= count; i += Bytes) {                                                 \
      const Vec vd = Xor(Load(d + i), bias);                                                 \
      const Vec vs = Xor(Load(s + i), bias);                                                 \
      const Vec lo = Srl16(Add16(MaddUbs(weights, UnpackLo(vd, vs)), round), 8);             \
      const Vec hi = Srl16(Add16(MaddUbs(weights, UnpackHi(vd, vs)), round), 8);             \
      Store(d + i, PackUs(lo, hi));                                                          \
    }                                                                                        \
    BlendBytesPlain(d + i, s + i, count - i, alpha);                                         \
  }                                                                                          \
  __attribute__((target(Target))) void TintBytes##Suffix(                                    \
      uint8_t* __restrict d, const uint8_t* __restrict c, int count, unsigned percent) {     \
    const Vec weights = Set1x16(static_cast<short>(percent | ((100 - percent) << 8)));       \
    const Vec bias = Set1x8(static_cast<char>(0x80));                                        \
    const Vec toM = Set1x16(128 * 100 + 50);                                                 \
    const Vec ninetyNine = Set1x16(99);                                                      \
    const Vec reciprocal = Set1x16(5243);                                                    \
    int i = 0;                                                                               \
    for (; i + Bytes <= count; i += Bytes) {                                                 \
      const Vec vd = Xor(Load(d + i), bias);                                                 \
      const Vec vc = Xor(Load(c + i), bias);                                                 \
      const Vec mLo = Add16(MaddUbs(weights, UnpackLo(vd, vc)), toM);                        \
      const Vec mHi = Add16(MaddUbs(weights, UnpackHi(vd, vc)), toM);                        \
      const Vec qLo = Add16(Srl16(MulHiU16(mLo, reciprocal), 4),                             \
                            Srl16(MulHiU16(Add16(mLo, ninetyNine), reciprocal), 4));         \
      const Vec qHi = Add16(Srl16(MulHiU16(mHi, reciprocal), 4),                             \
                            Srl16(MulHiU16(Add16(mHi, ninetyNine), reciprocal), 4));         \
      Store(d + i, PackUs(qLo, qHi));                                                        \
    }                                                                                        \
    TintBytesPlain(d + i, c + i, count - i, percent);                                        \
  }

inline __attribute__((target("avx512bw"))) __m512i Load512(const uint8_t* p) {
  return _mm512_loadu_si512(p);
}
inline __attribute__((target("avx512bw"))) void Store512(uint8_t* p, __m512i v) {
  _mm512_storeu_si512(p, v);
}
inline __attribute__((target("avx2"))) __m256i Load256(const uint8_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
inline __attribute__((target("avx2"))) void Store256(uint8_t* p, __m256i v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

P1_DEFINE_ROW_KERNELS(Avx512, "avx512bw", __m512i, 64, Load512, Store512, _mm512_set1_epi8,
                      _mm512_set1_epi16, _mm512_xor_si512, _mm512_unpacklo_epi8,
                      _mm512_unpackhi_epi8, _mm512_maddubs_epi16, _mm512_add_epi16,
                      _mm512_srli_epi16, _mm512_mulhi_epu16, _mm512_packus_epi16)
P1_DEFINE_ROW_KERNELS(Avx2, "avx2", __m256i, 32, Load256, Store256, _mm256_set1_epi8,
                      _mm256_set1_epi16, _mm256_xor_si256, _mm256_unpacklo_epi8,
                      _mm256_unpackhi_epi8, _mm256_maddubs_epi16, _mm256_add_epi16,
                      _mm256_srli_epi16, _mm256_mulhi_epu16, _mm256_packus_epi16)

#undef P1_DEFINE_ROW_KERNELS

#endif

std::vector<TvkRowKernels> DetectRowKernels() {
  std::vector<TvkRowKernels> sets{{"plain", BlendBytesPlain, TintBytesPlain}};
#if defined(__x86_64__)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2"))
    sets.push_back({"avx2", BlendBytesAvx2, TintBytesAvx2});
  if (__builtin_cpu_supports("avx512bw")) {
    sets.push_back({"avx512bw", BlendBytesAvx512, TintBytesAvx512});
  }
#endif
  return sets;
}

const TvkRowKernels& BestRowKernels() {
  static const TvkRowKernels best = DetectRowKernels().back();
  return best;
}

}  // namespace

const std::vector<TvkRowKernels>& AvailableRowKernels() {
  static const std::vector<TvkRowKernels> sets = DetectRowKernels();
  return sets;
}

void BlendBytes(uint8_t* d, const uint8_t* s, int count, unsigned alpha) {
  BestRowKernels().Blend(d, s, count, alpha);
}

void TintBytes(uint8_t* d, const uint8_t* c, int count, unsigned percent) {
  BestRowKernels().Tint(d, c, count, percent);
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
