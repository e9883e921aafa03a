// Row loops shared by the pixel routines: plain loops over the bytes of one row that the compiler
// turns into vector code. Every intermediate value fits in 16 bits.
#pragma once

#include <cstdint>

// out = (X * M + Y * (256 - M)) div 256 per byte. The weights add to 256, so no result exceeds
// 255.
inline void MixBytes(std::uint8_t* __restrict out, const std::uint8_t* __restrict x,
                     const std::uint8_t* __restrict y, const std::uint8_t* __restrict m,
                     int count) {
  for (int i = 0; i < count; ++i) {
    out[i] = static_cast<std::uint8_t>(
        (x[i] * m[i] + y[i] * static_cast<std::uint16_t>(256 - m[i])) >> 8);
  }
}

// The same in place: X = (X * M + Y * (256 - M)) div 256.
inline void MixBytesInPlace(std::uint8_t* __restrict x, const std::uint8_t* __restrict y,
                            const std::uint8_t* __restrict m, int count) {
  for (int i = 0; i < count; ++i) {
    x[i] = static_cast<std::uint8_t>(
        (x[i] * m[i] + y[i] * static_cast<std::uint16_t>(256 - m[i])) >> 8);
  }
}
