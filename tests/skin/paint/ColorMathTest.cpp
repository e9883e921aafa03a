/*
 * Checks LerpColor, ShiftSaturation and RotateHue against fixed worked figures and against exact
 * oracles. Q keeps every intermediate value as a reduced fraction, so the oracles decide each
 * rounding exactly, rounding halves to even. SaturationOracle and HueOracle restate the two
 * formulas over Q. The sweep tests compare the real functions with the oracles over strided RGB
 * grids and chosen amounts or angles. The worked-figure tests pin down which argument the weight
 * applies to, the top byte, clamping and the direction of rotation.
 */
#include "skin/paint/ColorMath.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <numeric>

#include "tests/skin/paint/PaintTestSupport.h"

using painttest::Hex;

namespace {

// Exact rational numbers, so that the formulas can be followed step by step as they are stated,
// with no floating-point error deciding a rounding.
struct Q {
  std::int64_t n, d;
  // The sign is moved into the numerator, so every Q has a positive denominator, and the fraction
  // is reduced: Q(4, -6) becomes -2/3.
  Q(std::int64_t num = 0, std::int64_t den = 1) : n(num), d(den) {
    if (d < 0) {
      n = -n;
      d = -d;
    }
    // For n == 0 the gcd is d, so Q(0, 5) reduces to 0/1.
    const std::int64_t g = std::gcd(n < 0 ? -n : n, d);
    if (g > 1) {
      n /= g;
      d /= g;
    }
  }
  friend Q operator+(Q a, Q b) { return Q(a.n * b.d + b.n * a.d, a.d * b.d); }
  friend Q operator-(Q a, Q b) { return Q(a.n * b.d - b.n * a.d, a.d * b.d); }
  friend Q operator*(Q a, Q b) { return Q(a.n * b.n, a.d * b.d); }
  friend Q operator/(Q a, Q b) { return Q(a.n * b.d, a.d * b.n); }
  // Comparing cross products keeps the order only because both denominators are positive after
  // construction.
  friend bool operator<(Q a, Q b) { return a.n * b.d < b.n * a.d; }
  // C++ division truncates toward zero, so a negative numerator takes the ceiling of -n/d and
  // negates it: -7/2 gives -((7 + 1) / 2) = -4.
  std::int64_t Floor() const { return n >= 0 ? n / d : -((-n + d - 1) / d); }
  // rest lies in [0, 1). 5/2 has floor 2 and rest 1/2, so it stays 2; 7/2 has floor 3 and goes to
  // 4; -3/2 has floor -2 and stays -2.
  std::int64_t RoundHalfEven() const {
    const std::int64_t f = Floor();
    const Q rest = *this - Q(f);
    if (Q(1, 2) < rest)
      return f + 1;
    if (rest < Q(1, 2))
      return f;
    return f % 2 == 0 ? f : f + 1;
  }
};

int Clamp(std::int64_t v) {
  return v < 0 ? 0 : (v > 255 ? 255 : static_cast<int>(v));
}

// Each channel moves amount percent of the way toward the mean of the three, so 100 gives grey and
// negative amounts push away from it. For RGB(10, 20, 31) the mean is 61/3; at 100 every channel
// becomes 20.33, which rounds to 20.
TColor SaturationOracle(TColor c, int amount) {
  // Zero returns the colour untouched, top byte included, as the first worked figure checks.
  if (amount == 0)
    return c;
  const int ch[3] = {GetRValue(c), GetGValue(c), GetBValue(c)};
  const Q avg = Q(ch[0] + ch[1] + ch[2], 3);
  int out[3];
  for (int k = 0; k < 3; ++k) {
    const Q x(ch[k]);
    out[k] = Clamp((x + Q(amount) * (avg - x) / Q(100)).RoundHalfEven());
  }
  return RGB(out[0], out[1], out[2]);
}

// HSV model: V is the largest channel and S is delta / V. The hue in degrees is taken from
// whichever channel is largest, then rotated, rounded half to even to whole degrees and wrapped
// into [0, 360). The colour is rebuilt from sector i = hue / 60 and fraction f through p, q and t.
TColor HueOracle(int degrees, TColor c) {
  const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
  const int v = std::max({r, g, b});
  const int delta = v - std::min({r, g, b});
  // Black (v == 0) and any grey (delta == 0) have zero saturation and come back unchanged.
  const Q s = v == 0 ? Q(0) : Q(delta, v);
  if (s.n == 0)
    return c;
  Q h;
  // Red is tested first, so a tie for largest picks red, then green.
  if (r == v) {
    h = Q(60) * Q(g - b) / Q(delta);
  } else if (g == v) {
    h = Q(120) + Q(60) * Q(b - r) / Q(delta);
  } else {
    h = Q(240) + Q(60) * Q(r - g) / Q(delta);
  }
  // The red branch goes negative when b > g: RGB(255, 0, 255) gives -60, which becomes 300.
  if (h < Q(0))
    h = h + Q(360);
  // % on a negative int64 keeps the sign. Red turned by -120 gives -120 here, and the next line
  // makes it 240.
  std::int64_t hue = (h + Q(degrees)).RoundHalfEven() % 360;
  if (hue < 0)
    hue += 360;
  const Q hh = Q(hue) / Q(60);
  const std::int64_t i = hh.Floor();
  const Q f = hh - Q(i);
  const Q V(v);
  const int p = Clamp((V * (Q(1) - s)).RoundHalfEven());
  const int q = Clamp((V * (Q(1) - f * s)).RoundHalfEven());
  const int t = Clamp((V * (Q(1) - (Q(1) - f) * s)).RoundHalfEven());
  // hue < 360 keeps i in 0..5, and default is sector 5. For hue 240, i = 4 and f = 0 with s = 1,
  // so t = p = 0 and the result is RGB(0, 0, 255).
  switch (i) {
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

}  // namespace

TEST(ColorMathTest, LerpWorkedFiguresAndTopByte) {
  // The weight belongs to the first colour: 0 * 0.4 + 255 * 0.6 = 153 = 0x99.
  EXPECT_EQ(LerpColor(clBlack, clWhite, 0.4), 0x999999);
  // The first colour's top byte is carried into the result.
  EXPECT_EQ(LerpColor(static_cast<TColor>(0x12000000), clWhite, 0.4), 0x12999999);
  EXPECT_EQ(LerpColor(RGB(10, 20, 30), RGB(200, 100, 0), 1.0), RGB(10, 20, 30));
  EXPECT_EQ(LerpColor(RGB(10, 20, 30), RGB(200, 100, 0), 0.0), RGB(200, 100, 0));
  // A weight of 2 gives 0 * 2 + 255 * (1 - 2) = -255, which clamps to 0.
  EXPECT_EQ(LerpColor(RGB(0, 0, 0), RGB(255, 255, 255), 2.0), RGB(0, 0, 0)) << "clamped";
  // 3 * 0.5 = 1.5 rounds to 2, 5 * 0.5 = 2.5 rounds to 2, and 0.5 rounds to 0.
  EXPECT_EQ(LerpColor(RGB(3, 5, 1), RGB(0, 0, 0), 0.5), RGB(2, 2, 0)) << "1.5, 2.5, 0.5";
}

// Covers all 65536 pairs of red values against the exact fraction (2a + 3b) / 5, which is 0.4 of
// the first plus 0.6 of the second.
TEST(ColorMathTest, LerpAtPointFourIsTwoFifthsRoundedHalfToEven) {
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      const int expected = static_cast<int>(Q(2 * a + 3 * b, 5).RoundHalfEven());
      ASSERT_EQ(GetRValue(LerpColor(RGB(a, 0, 0), RGB(b, 0, 0), 0.4)), expected) << a << " " << b;
    }
  }
}

TEST(ColorMathTest, SaturationWorkedFigures) {
  EXPECT_EQ(ShiftSaturation(static_cast<TColor>(0x7F123456), 0), static_cast<TColor>(0x7F123456));
  EXPECT_EQ(ShiftSaturation(RGB(10, 20, 31), 100), RGB(20, 20, 20));
  // 1.5 gives 2, 3.5 gives 4 and 1 stays: halves go to the even neighbour.
  EXPECT_EQ(ShiftSaturation(RGB(1, 5, 0), 50), RGB(2, 4, 1));
  // The mean is 100; at -100 the red channel becomes 200 - (100 - 200) = 300, clamped to 255, and
  // blue becomes -100, clamped to 0.
  EXPECT_EQ(ShiftSaturation(RGB(200, 100, 0), -100), RGB(255, 100, 0)) << "clamped";
}

TEST(ColorMathTest, SaturationFollowsItsFormulaExactly) {
  // Amounts past ±100 reach both clamps. The strides 3, 5 and 7 give 86 x 52 x 37 colours per
  // amount.
  for (int amount : {-250, -100, -37, -1, 1, 33, 50, 99, 100, 101, 300}) {
    for (int r = 0; r < 256; r += 3) {
      for (int g = 0; g < 256; g += 5) {
        for (int b = 0; b < 256; b += 7) {
          const TColor c = RGB(r, g, b);
          ASSERT_EQ(ShiftSaturation(c, amount), SaturationOracle(c, amount))
              << Hex(c) << " amount " << amount;
        }
      }
    }
  }
}

TEST(ColorMathTest, HueWorkedFigures) {
  EXPECT_EQ(RotateHue(120, clRed), clLime);
  EXPECT_EQ(RotateHue(240, clRed), clBlue);
  EXPECT_EQ(RotateHue(-120, clRed), clBlue) << "negative angles turn the other way";
  EXPECT_EQ(RotateHue(720 + 120, clRed), clLime);
  // Greys and black have zero saturation, so no angle changes them, including angles past a full
  // turn in either direction.
  for (int degrees : {-725, -90, 0, 45, 180, 359, 1000}) {
    EXPECT_EQ(RotateHue(degrees, RGB(77, 77, 77)), RGB(77, 77, 77)) << degrees;
    EXPECT_EQ(RotateHue(degrees, clBlack), clBlack) << degrees;
  }
  EXPECT_EQ(RotateHue(0, RGB(200, 100, 50)), RGB(200, 100, 50));
}

TEST(ColorMathTest, HueFollowsTheModelExactly) {
  // The angles include exactly 360, values just past one and two turns, and negative ones, so the
  // wrap is exercised both ways.
  for (int degrees : {-725, -361, -121, -1, 1, 7, 30, 61, 119, 180, 269, 359, 360, 1000}) {
    for (int r = 0; r < 256; r += 5) {
      for (int g = 0; g < 256; g += 6) {
        for (int b = 0; b < 256; b += 7) {
          const TColor c = RGB(r, g, b);
          ASSERT_EQ(RotateHue(degrees, c), HueOracle(degrees, c)) << Hex(c) << " by " << degrees;
        }
      }
    }
  }
}
