// Row loops shared by the pixel routines: plain loops over the bytes of one row, which the
// compiler turns into vector code (with wider clones chosen at run time where the processor has
// them). Every intermediate value fits in 16 bits.
#pragma once

#include <cstdint>

// d = (d * alpha + s * (255 - alpha) + 127) div 256. The weights add to 255 and the divisor is
// 256, so no result needs clamping.
void BlendBytes(std::uint8_t* __restrict d, const std::uint8_t* __restrict s, int count,
                unsigned alpha);

// d = Round((d * percent + C * (100 - percent)) / 100) half to even, for percent 0..100, with
// add[i] = C * (100 - percent) + 50 for the channel of byte i.
void TintBytes(std::uint8_t* __restrict d, const std::uint16_t* __restrict add, int count,
               std::uint16_t percent);

// d = (C * 256 + m * (d - C)) div 256 with color[i] = C for the channel of byte i.
void TintMaskedBytes(std::uint8_t* __restrict d, const std::uint8_t* __restrict m,
                     const std::uint16_t* __restrict color, int count);

// out = (x * m + y * (256 - m)) div 256. The weights add to 256, so no result exceeds 255.
void MixBytes(std::uint8_t* __restrict out, const std::uint8_t* __restrict x,
              const std::uint8_t* __restrict y, const std::uint8_t* __restrict m, int count);

// The same in place: x = (x * m + y * (256 - m)) div 256.
void MixBytesInPlace(std::uint8_t* __restrict x, const std::uint8_t* __restrict y,
                     const std::uint8_t* __restrict m, int count);
