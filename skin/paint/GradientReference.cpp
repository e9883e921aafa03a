/*
 * Paints the same three gradient kinds as the main painter, pixel by pixel through ScanLine.
 * Vertical bands step one colour per row and fill each row across; horizontal bands recompute
 * their band ends and colours for every row; the four-corner kind tests every pixel against all
 * four triangles with TriangleColor. The accumulators are floats stepped by doubles and rounded by
 * RoundToByte, the same arithmetic the band stepper of the main painter uses.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "skin/paint/PixelMath.h"
#include "skin/paint/PixelReference.h"
#include "skin/paint/TvkFast.h"

namespace reference {
namespace {

void PutPixel(TBitmap& b, int x, int y, const float acc[3]) {
  std::uint8_t* p = b.ScanLine(y) + 3 * x;
  // Accumulators hold red, green, blue.
  p[2] = static_cast<std::uint8_t>(RoundToByte(acc[0]));
  p[1] = static_cast<std::uint8_t>(RoundToByte(acc[1]));
  p[0] = static_cast<std::uint8_t>(RoundToByte(acc[2]));
}

// n is the band's last line minus its first, so the n + 1 drawn lines run from Color1 to Color2:
// red 0 to red 100 with n = 4 gives 0, 25, 50, 75, 100.
void StartBand(const TskGradEntry& item, int n, float acc[3], double step[3]) {
  const int c1[3] = {GetRValue(item.Color1), GetGValue(item.Color1), GetBValue(item.Color1)};
  const int c2[3] = {GetRValue(item.Color2), GetGValue(item.Color2), GetBValue(item.Color2)};
  for (int k = 0; k < 3; ++k) {
    step[k] = static_cast<double>(c2[k] - c1[k]) / n;
    acc[k] = static_cast<float>(c1[k]);
  }
}

void Advance(float acc[3], const double step[3]) {
  for (int k = 0; k < 3; ++k)
    acc[k] = static_cast<float>(acc[k] + step[k]);
}

// Whether the centre of pixel (x, y) lies in the triangle, and its colour there.
bool TriangleColor(const int vx[3], const int vy[3], const int col[3][3], int x, int y,
                   int out[3]) {
  using std::int64_t;
  auto edge = [](int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t px, int64_t py) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
  };
  const int64_t X[3] = {2 * int64_t{vx[0]}, 2 * int64_t{vx[1]}, 2 * int64_t{vx[2]}};
  const int64_t Y[3] = {2 * int64_t{vy[0]}, 2 * int64_t{vy[1]}, 2 * int64_t{vy[2]}};
  const int64_t px = 2 * int64_t{x} + 1, py = 2 * int64_t{y} + 1;
  const int64_t area = edge(X[0], Y[0], X[1], Y[1], X[2], Y[2]);
  if (area == 0)
    return false;
  int64_t w[3] = {edge(X[1], Y[1], X[2], Y[2], px, py), edge(X[2], Y[2], X[0], Y[0], px, py),
                  edge(X[0], Y[0], X[1], Y[1], px, py)};
  // Flipping every weight when the area is negative lets one inside test serve either vertex
  // order.
  for (int64_t& v : w) {
    if (area < 0)
      v = -v;
    if (v < 0)
      return false;
  }
  const int64_t a = area < 0 ? -area : area;
  for (int k = 0; k < 3; ++k) {
    // Division comes before the shift, so the 16-bit mix is truncated first and then brought down
    // to a byte.
    out[k] = static_cast<int>((w[0] * col[0][k] + w[1] * col[1][k] + w[2] * col[2][k]) / a >> 8);
  }
  return true;
}

}  // namespace

void PaintGradient(TBitmap& bmp, TRect r, const TskGradArray& grad) {
  if (grad.empty() || bmp.Empty())
    return;
  RequirePixelFormat(bmp, pf24bit);
  if (r.Right > bmp.Width())
    r.Right = bmp.Width();
  if (r.Bottom > bmp.Height())
    r.Bottom = bmp.Height();
  if (r.Left < 0)
    r.Left = 0;
  if (r.Top < 0)
    r.Top = 0;
  const int kind = grad[0].Mode;
  const int n = static_cast<int>(grad.size());
  if (kind == 0) {
    int s = r.Top;
    for (int k = 0; k < n; ++k) {
      // The last band always runs to the bottom row; each band's end row is drawn and becomes the
      // next band's start, so the next band repaints it with its own first colour.
      int e = s + grad[k].Percent * (r.Bottom - r.Top) / 100;
      if (k == n - 1) {
        e = std::min(r.Bottom, bmp.Height()) - 1;
      } else {
        e = std::min(e, std::min(r.Bottom, bmp.Height()) - 1);
      }
      // A band of zero or negative length is skipped without moving the start.
      if (e - s <= 0)
        continue;
      float acc[3];
      double step[3];
      StartBand(grad[k], e - s, acc, step);
      for (int y = s; y <= e; ++y) {
        for (int x = r.Left; x <= std::min(r.Right, bmp.Width()) - 1; ++x)
          PutPixel(bmp, x, y, acc);
        Advance(acc, step);
      }
      s = e;
    }
  } else if (kind == 1) {
    for (int y = r.Top; y < r.Bottom; ++y) {
      int s = r.Left;
      for (int k = 0; k < n; ++k) {
        // nearbyint rounds in the current rounding mode, to nearest with ties to even by default:
        // Percent 25 over a width of 200 puts the end 50 columns on.
        int e =
            static_cast<int>(std::nearbyint(grad[k].Percent * ((r.Right - r.Left) / 100.0) + s));
        if (k == n - 1) {
          e = std::min(r.Right, bmp.Width()) - 1;
        } else {
          e = std::min(e, std::min(r.Right, bmp.Width()) - 1);
        }
        if (e - s <= 0)
          continue;
        float acc[3];
        double step[3];
        StartBand(grad[k], e - s, acc, step);
        for (int x = s; x <= e; ++x) {
          PutPixel(bmp, x, y, acc);
          Advance(acc, step);
        }
        s = e;
      }
    }
  } else if (kind == 2) {
    if (r.Right <= r.Left || r.Bottom <= r.Top)
      return;
    const int vx[5] = {r.Left, r.Left + (r.Right - r.Left) / 2, r.Right, r.Right, r.Left};
    const int vy[5] = {r.Top, r.Top + (r.Bottom - r.Top) / 2, r.Top, r.Bottom, r.Bottom};
    int col[5][3];  // blue, green, red, 16 bits
    for (int i = 0; i < 5; ++i) {
      if (i < n) {
        col[i][0] = GetBValue(grad[i].Color1) << 8;
        col[i][1] = GetGValue(grad[i].Color1) << 8;
        col[i][2] = GetRValue(grad[i].Color1) << 8;
      } else {
        for (int k = 0; k < 3; ++k)
          col[i][k] = col[i - 1][k];
      }
    }
    // Pixels on an edge shared by two triangles are written by each, and the later triangle's
    // colour stays.
    const int triangles[4][3] = {{0, 1, 2}, {1, 2, 3}, {0, 1, 4}, {4, 1, 3}};
    for (int y = r.Top; y < r.Bottom; ++y) {
      for (int x = r.Left; x < r.Right; ++x) {
        for (const auto& t : triangles) {
          const int tx[3] = {vx[t[0]], vx[t[1]], vx[t[2]]};
          const int ty[3] = {vy[t[0]], vy[t[1]], vy[t[2]]};
          const int tc[3][3] = {{col[t[0]][0], col[t[0]][1], col[t[0]][2]},
                                {col[t[1]][0], col[t[1]][1], col[t[1]][2]},
                                {col[t[2]][0], col[t[2]][1], col[t[2]][2]}};
          int out[3];
          if (!TriangleColor(tx, ty, tc, x, y, out))
            continue;
          std::uint8_t* p = bmp.ScanLine(y) + 3 * x;
          p[0] = static_cast<std::uint8_t>(out[0]);
          p[1] = static_cast<std::uint8_t>(out[1]);
          p[2] = static_cast<std::uint8_t>(out[2]);
        }
      }
    }
  }
}

}  // namespace reference
