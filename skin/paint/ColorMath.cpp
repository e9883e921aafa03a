/*
 * Linear interpolation between two colours, channel by channel, keeping the first colour's top
 * byte.
 */
#include "skin/paint/ColorMath.h"

#include <cstdint>

#include "skin/paint/PixelMath.h"

TColor LerpColor(TColor a, TColor b, double factor) {
  // Factor 0.4, A 200, B 100: 0.4 * 100 + 100 = 140.
  auto channel = [factor](int ca, int cb) { return RoundToByte(factor * (ca - cb) + cb); };
  const TColor rgb = RGB(channel(GetRValue(a), GetRValue(b)), channel(GetGValue(a), GetGValue(b)),
                         channel(GetBValue(a), GetBValue(b)));
  return static_cast<TColor>(static_cast<DWORD>(rgb) | (static_cast<DWORD>(a) & 0xFF000000u));
}
