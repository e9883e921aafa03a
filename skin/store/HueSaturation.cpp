#include "skin/store/HueSaturation.h"

#include <algorithm>
#include <cstdint>

#include "skin/store/PixelMath.h"

TColor ShiftSaturation(TColor color, int amount) {
  if (amount == 0)
    return color;
  const std::int64_t sum = GetRValue(color) + GetGValue(color) + GetBValue(color);
  // X + amount * (sum / 3 - X) / 100 == (300 X + amount * (sum - 3 X)) / 300, exactly.
  auto channel = [&](std::int64_t x) {
    return ClampByte(DivRoundHalfEven(300 * x + amount * (sum - 3 * x), 300));
  };
  return RGB(channel(GetRValue(color)), channel(GetGValue(color)), channel(GetBValue(color)));
}

TColor RotateHue(int degrees, TColor color) {
  const int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
  const int v = std::max({r, g, b});
  const int delta = v - std::min({r, g, b});
  if (v == 0 || delta == 0)
    return color;  // saturation 0
  // The hue is hueNum / delta degrees: 60 (G - B) / delta with red the maximum, 120 + 60 (B - R)
  // / delta with green, 240 + 60 (R - G) / delta otherwise, plus 360 when negative.
  std::int64_t hueNum;
  if (r == v) {
    hueNum = 60 * (g - b);
  } else if (g == v) {
    hueNum = 120 * delta + 60 * (b - r);
  } else {
    hueNum = 240 * delta + 60 * (r - g);
  }
  if (hueNum < 0)
    hueNum += 360 * delta;
  std::int64_t hue = DivRoundHalfEven(hueNum + std::int64_t{degrees} * delta, delta) % 360;
  if (hue < 0)
    hue += 360;
  // With S = delta / V and f = (hue mod 60) / 60: p = V (1 - S) = V - delta,
  // q = V (1 - f S) = V - m delta / 60 and t = V (1 - (1 - f) S) = V - (60 - m) delta / 60.
  const int sector = static_cast<int>(hue / 60);
  const std::int64_t m = hue % 60;
  const int p = v - delta;
  const int q = ClampByte(DivRoundHalfEven(60 * v - m * delta, 60));
  const int t = ClampByte(DivRoundHalfEven(60 * v - (60 - m) * delta, 60));
  switch (sector) {
    case 0:
      return RGB(v, t, p);
    case 1:
      return RGB(q, v, p);
    case 2:
      return RGB(p, v, t);
    case 3:
      return RGB(p, q, v);
    case 4:
      return RGB(t, p, v);
    default:
      return RGB(v, p, q);
  }
}
