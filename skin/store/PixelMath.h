// Exact integer helpers for the colour formulas. Rounding is half to even, on the exact value of
// the formula: 2.5 gives 2 and 3.5 gives 4.
#pragma once

#include <cstdint>

// num / den rounded half to even; den must be positive.
constexpr std::int64_t DivRoundHalfEven(std::int64_t num, std::int64_t den) {
  std::int64_t q = num / den;
  std::int64_t r = num % den;
  if (r < 0) {  // make q the floor and r the non-negative remainder
    --q;
    r += den;
  }
  if (2 * r > den || (2 * r == den && (q & 1) != 0))
    ++q;
  return q;
}

constexpr int ClampByte(std::int64_t v) {
  return v < 0 ? 0 : (v > 255 ? 255 : static_cast<int>(v));
}

// A floating-point channel value rounded half to even and limited to 0..255 (NaN gives 0). Adding
// and taking away 1.5 * 2^52 leaves a unit in the last place of 1, so the sum is rounded to an
// integer in the current (nearest, ties to even) mode: the result of std::nearbyint without a
// library call. Without fast-math options the compiler must not fold (v + c) - c into v.
inline int RoundToByte(double v) {
  if (!(v > 0.0))
    return 0;
  if (v >= 255.0)
    return 255;
  return static_cast<int>((v + 0x1.8p52) - 0x1.8p52);
}
