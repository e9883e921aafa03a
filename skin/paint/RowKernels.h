// Row loops shared by the pixel routines, over the bytes of one row: plain loops that the compiler
// turns into vector code, and for the blend and the tint hand-vectorised forms chosen once at run
// time by what the processor offers. Every form gives the same bytes.
#pragma once

#include <cstdint>
#include <vector>

// d = (d * alpha + s * (255 - alpha) + 127) div 256. The weights add to 255 and the divisor is
// 256, so no result needs clamping. d and s do not overlap.
void BlendBytes(std::uint8_t* d, const std::uint8_t* s, int count, unsigned alpha);

// d = Round((d * percent + c * (100 - percent)) / 100), half to even, for percent 0..100, with
// c[i] the tint colour's channel for byte i. d and c do not overlap.
void TintBytes(std::uint8_t* d, const std::uint8_t* c, int count, unsigned percent);

// The forms of the blend and tint loops that this processor can run, the plain loops first; the
// routines above use the last. Listed so that tests can hold every form to the formulas.
struct TvkRowKernels {
  const char* Name;
  void (*Blend)(std::uint8_t* d, const std::uint8_t* s, int count, unsigned alpha);
  void (*Tint)(std::uint8_t* d, const std::uint8_t* c, int count, unsigned percent);
};
const std::vector<TvkRowKernels>& AvailableRowKernels();

// d = (C * 256 + m * (d - C)) div 256 with color[i] = C for the channel of byte i.
void TintMaskedBytes(std::uint8_t* __restrict d, const std::uint8_t* __restrict m,
                     const std::uint16_t* __restrict color, int count);

// out = (x * m + y * (256 - m)) div 256. The weights add to 256, so no result exceeds 255.
void MixBytes(std::uint8_t* __restrict out, const std::uint8_t* __restrict x,
              const std::uint8_t* __restrict y, const std::uint8_t* __restrict m, int count);

// The same in place: x = (x * m + y * (256 - m)) div 256.
void MixBytesInPlace(std::uint8_t* __restrict x, const std::uint8_t* __restrict y,
                     const std::uint8_t* __restrict m, int count);
