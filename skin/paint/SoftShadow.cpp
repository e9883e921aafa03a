/*
 * Paints a soft rounded shadow into a 24-bit bitmap and gives control images their disabled look.
 * For each row, PaintSoftShadow builds a one-byte mask by painting nested rounded rectangles from
 * the outside inwards. Each rectangle takes its level from SoftShadowLevels and its columns from
 * RoundRectRowSpan, and the colour is then blended into the bitmap's pixels through that mask.
 * ApplyDisabledLook greys and/or blends a finished image, reading the parent's cached image
 * through a TParentBgRef when one is ready.
 */
#include "skin/paint/SoftShadow.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "skin/paint/BitmapBlend.h"
#include "skin/paint/PixelMath.h"
#include "skin/paint/PixelRows.h"
#include "skin/paint/TvkFast.h"

// The levels fall linearly towards core without reaching it. For example, core 127 and b 3 give
// 255, 223, 191, 159, and the core itself is painted afterwards. b = 0 yields just {255}.
std::vector<int> SoftShadowLevels(int core, int b) {
  std::vector<int> levels(static_cast<std::size_t>(b) + 1);
  levels[0] = 255;
  for (int k = 1; k <= b; ++k) {
    // The product is widened to 64 bits before the division by b + 1.
    levels[k] = ClampByte(core + DivRoundHalfEven(std::int64_t{255 - core} * (b - k + 1), b + 1));
  }
  return levels;
}

TvkSpan RoundRectRowSpan(int left, int top, int right, int bottom, int corner, int y) {
  if (y < top || y >= bottom || left >= right)
    return {};
  const double a = std::max(corner, 0) / 2.0;  // the corner ellipse's radius
  const double centre = y + 0.5;
  double dy = 0.0;
  // dy is the vertical distance from the row's centre into a corner band. Rows in the straight
  // middle keep dy 0 and get no inset.
  if (centre < top + a) {
    dy = top + a - centre;
  } else if (centre > bottom - a) {
    dy = centre - (bottom - a);
  }
  double inset = 0.0;
  if (dy > 0.0)
    inset = a - std::sqrt(std::max(0.0, a * a - dy * dy));
  // Columns whose centre x + 0.5 lies in [left + inset, right - inset].
  const int from = static_cast<int>(std::ceil(left + inset - 0.5));
  const int to = static_cast<int>(std::floor(right - inset - 0.5)) + 1;
  // A row where the two insets cross yields an empty span.
  if (to <= from)
    return {};
  return {from, to};
}

void PaintSoftShadow(TBitmap& bmp, TRect r, int transparency, int radius, int blur, TColor color) {
  const int w = r.Width(), h = r.Height();
  if (w <= 0 || h <= 0)
    return;
  if (!HasPixelsOfFormat(bmp, pf24bit))
    return;
  // Blur and corner are capped at half the smaller side so the insets never pass the rectangle's
  // middle. For example, a 10 x 6 rectangle with blur 5 gets b = 3.
  const int b = std::max(0, std::min({w / 2, h / 2, blur}));
  const int corner = std::max(0, std::min({w / 2, h / 2, radius}));
  // Integer arithmetic: transparency 50 gives 12750 / 100 = 127.
  const int core = std::clamp(transparency, 0, 100) * 255 / 100;
  const std::vector<int> levels = SoftShadowLevels(core, b);
  // The part of r inside the bitmap, in r's own coordinates.
  const int colFrom = std::max(0, -r.Left), colTo = std::min(w, bmp.Width() - r.Left);
  const int rowFrom = std::max(0, -r.Top), rowTo = std::min(h, bmp.Height() - r.Top);
  if (colFrom >= colTo || rowFrom >= rowTo)
    return;
  // B, G, R order matches the byte order of a 24-bit pixel.
  const std::uint16_t channel[3] = {GetBValue(color), GetGValue(color), GetRValue(color)};
  std::vector<std::uint8_t> level(static_cast<std::size_t>(w));
  const TvkRows rows = RowsOf(bmp);
  for (int y = rowFrom; y < rowTo; ++y) {
    // The mask row: the insets painted from the outside in, then the core again with E.
    std::memset(level.data(), 255, level.size());
    for (int k = 0; k <= b + 1; ++k) {
      // The pass k = b + 1 repaints the inset-b rectangle with core, so the innermost level is
      // core rather than levels[b].
      const int inset = std::min(k, b);
      const TvkSpan span = RoundRectRowSpan(inset, inset, w - inset, h - inset, corner, y);
      if (span.To <= span.From)
        continue;
      std::memset(level.data() + span.From, k <= b ? levels[k] : core,
                  static_cast<std::size_t>(span.To - span.From));
    }
    // d starts at the first visible column in bitmap coordinates, while x stays in r's coordinates
    // to index the mask.
    std::uint8_t* d = rows.Row(r.Top + y) + 3 * (r.Left + colFrom);
    for (int x = colFrom; x < colTo; ++x, d += 3) {
      const std::uint16_t m = level[x];
      for (int k = 0; k < 3; ++k) {
        // m = 0 gives the pure shadow colour; m = 255 keeps 255/256 of the pixel plus 1/256 of the
        // colour.
        d[k] = static_cast<std::uint8_t>((channel[k] * (256 - m) + m * d[k]) >> 8);
      }
    }
  }
}

void ApplyDisabledLook(TBitmap& bmp, TskDisabledKinds kind, TColor controlColor, TPoint p,
                       const TParentBgRef& ref) {
  // An empty bitmap is left alone whatever kinds are set.
  if (bmp.Empty())
    return;
  // The kinds combine and greying runs first, so a blend mixes the already grey image.
  if ((kind & dkGrayed) != 0)
    MakeGray(bmp);
  if ((kind & dkBlended) == 0)
    return;
  if (ref.Ready && ref.Bmp != nullptr) {
    // The position in the parent's image is the reference's offset plus the control's position p.
    const int x = ref.X + p.X, y = ref.Y + p.Y;
    constexpr TColor kNoKey = static_cast<TColor>(0xFF000000u);
    // The rectangle is inclusive, so its right and bottom are width - 1 and height - 1.
    MixRectKeyed(bmp, 0, 0, kNoKey, 0.4, {x, y, x + bmp.Width() - 1, y + bmp.Height() - 1},
                 *ref.Bmp);
  } else {
    // BgFillColor equal to clFuchsia counts as unset, the same test IsSet uses for the binding.
    TintRect(bmp, {0, 0, bmp.Width() - 1, bmp.Height() - 1}, 50,
             SameRgb(BgFillColor, clFuchsia) ? controlColor : BgFillColor);
  }
}
