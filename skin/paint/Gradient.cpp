#include "skin/paint/Gradient.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "skin/paint/GradientFill.h"
#include "skin/paint/PixelMath.h"
#include "skin/paint/PixelRows.h"
#include "skin/paint/TvkFast.h"

namespace {

using std::uint8_t;

// Channels in pixel byte order: blue, green, red.
void SplitColor(TColor c, int out[3]) {
  out[0] = GetBValue(c);
  out[1] = GetGValue(c);
  out[2] = GetRValue(c);
}

// Steps single-precision accumulators from colour 1 towards colour 2 in n steps, as the bands
// define them: the accumulators start at colour 1's channels and add (c2 - c1) / n (a double)
// after each row or column.
class TBandStepper {
 public:
  TBandStepper(TColor c1, TColor c2, int n) {
    int a[3], b[3];
    SplitColor(c1, a);
    SplitColor(c2, b);
    for (int k = 0; k < 3; ++k) {
      fAcc[k] = static_cast<float>(a[k]);
      fStep[k] = static_cast<double>(b[k] - a[k]) / n;
    }
  }
  // The current colour's bytes in pixel order, then one step on.
  void Next(uint8_t out[3]) {
    for (int k = 0; k < 3; ++k) {
      out[k] = static_cast<uint8_t>(RoundToByte(fAcc[k]));
      fAcc[k] = static_cast<float>(fAcc[k] + fStep[k]);
    }
  }

 private:
  float fAcc[3];
  double fStep[3];
};

void FillRow(uint8_t* row, int count, const uint8_t px[3]) {
  if (count <= 0)
    return;
  row[0] = px[0];
  row[1] = px[1];
  row[2] = px[2];
  // Doubling copies of the first pixel.
  int done = 1;
  while (done < count) {
    const int n = std::min(done, count - done);
    std::memcpy(row + 3 * done, row, static_cast<std::size_t>(3 * n));
    done += n;
  }
}

void PaintVerticalBands(TBitmap& bmp, const TRect& r, const TskGradArray& grad) {
  const TvkRows rows = RowsOf(bmp);
  const int height = r.Height();
  const int last = r.Bottom - 1;
  int start = r.Top;
  for (std::size_t k = 0; k < grad.size(); ++k) {
    int end = start + grad[k].Percent * height / 100;
    end = k + 1 == grad.size() ? last : std::min(end, last);
    if (end - start <= 0)
      continue;
    TBandStepper stepper(grad[k].Color1, grad[k].Color2, end - start);
    for (int y = start; y <= end; ++y) {
      uint8_t px[3];
      stepper.Next(px);
      FillRow(rows.Row(y) + 3 * r.Left, r.Width(), px);
    }
    start = end;
  }
}

void PaintHorizontalBands(TBitmap& bmp, const TRect& r, const TskGradArray& grad) {
  // Every row is the same: compose one, then copy it.
  std::vector<uint8_t> line(static_cast<std::size_t>(r.Width()) * 3);
  const double perPercent = r.Width() / 100.0;
  const int last = r.Right - 1;
  int start = r.Left;
  // Painted bands follow one another from Left, so the painted columns are Left..start.
  bool painted = false;
  for (std::size_t k = 0; k < grad.size(); ++k) {
    int end = static_cast<int>(std::nearbyint(grad[k].Percent * perPercent + start));
    end = k + 1 == grad.size() ? last : std::min(end, last);
    if (end - start <= 0)
      continue;
    TBandStepper stepper(grad[k].Color1, grad[k].Color2, end - start);
    for (int x = start; x <= end; ++x)
      stepper.Next(&line[3 * (x - r.Left)]);
    start = end;
    painted = true;
  }
  if (!painted)
    return;
  const std::size_t bytes = static_cast<std::size_t>(3 * (start - r.Left + 1));
  const TvkRows rows = RowsOf(bmp);
  for (int y = r.Top; y < r.Bottom; ++y)
    std::memcpy(rows.Row(y) + 3 * r.Left, line.data(), bytes);
}

}  // namespace

void PaintGradient(TBitmap& bmp, TRect r, const TskGradArray& grad) {
  if (grad.empty() || !HasPixelsOfFormat(bmp, pf24bit))
    return;
  r.Right = std::min(r.Right, bmp.Width());
  r.Bottom = std::min(r.Bottom, bmp.Height());
  r.Left = std::max(r.Left, 0);
  r.Top = std::max(r.Top, 0);
  if (r.IsEmpty())
    return;
  switch (grad[0].Mode) {
    case 0:
      PaintVerticalBands(bmp, r, grad);
      break;
    case 1:
      PaintHorizontalBands(bmp, r, grad);
      break;
    case 2:
      FillFourCornerGradient(bmp, r, FourCornerVertices(r, grad));
      break;
    default:
      break;
  }
}
