/*
 * Fills the four-corner gradient as four triangles meeting at the rectangle's centre, each pixel
 * mixed from its triangle's vertex colours by integer weights. FourCornerVertices turns gradient
 * entries into five vertices with 16-bit channels, FillFourCornerGradient hands the four triangles
 * on, and FillGradientTriangle writes the pixel bytes through the bitmap's rows.
 */
#include "skin/paint/GradientFill.h"

#include <algorithm>
#include <cstdint>

#include "skin/paint/PixelRows.h"

std::array<TvkTriVertex, 5> FourCornerVertices(const TRect& r, const TskGradArray& grad) {
  std::array<TvkTriVertex, 5> v;
  const int xs[5] = {r.Left, r.Left + r.Width() / 2, r.Right, r.Right, r.Left};
  const int ys[5] = {r.Top, r.Top + r.Height() / 2, r.Top, r.Bottom, r.Bottom};
  for (std::size_t i = 0; i < v.size(); ++i) {
    v[i].X = xs[i];
    v[i].Y = ys[i];
    // With an empty array vertex 0 keeps the zero colour, black, and each later vertex copies it.
    if (i < grad.size()) {
      const TColor c = grad[i].Color1;
      // The shift gives a 16-bit channel: 255 becomes 0xFF00, which the fill's final shift right
      // by 8 turns back into 255.
      v[i].Red = static_cast<std::uint16_t>(GetRValue(c) << 8);
      v[i].Green = static_cast<std::uint16_t>(GetGValue(c) << 8);
      v[i].Blue = static_cast<std::uint16_t>(GetBValue(c) << 8);
    } else if (i > 0) {
      v[i].Red = v[i - 1].Red;
      v[i].Green = v[i - 1].Green;
      v[i].Blue = v[i - 1].Blue;
    }
  }
  return v;
}

void FillFourCornerGradient(TBitmap& bmp, const TRect& clip, const std::array<TvkTriVertex, 5>& v) {
  FillGradientTriangle(bmp, clip, v[0], v[1], v[2]);
  FillGradientTriangle(bmp, clip, v[1], v[2], v[3]);
  FillGradientTriangle(bmp, clip, v[0], v[1], v[4]);
  FillGradientTriangle(bmp, clip, v[4], v[1], v[3]);
}

void FillGradientTriangle(TBitmap& bmp, const TRect& clip, const TvkTriVertex& a,
                          const TvkTriVertex& b0, const TvkTriVertex& c0) {
  using std::int64_t;
  // Work in doubled coordinates so that pixel centres (x + 0.5, y + 0.5) are integers.
  const int64_t ax = 2 * int64_t{a.X}, ay = 2 * int64_t{a.Y};
  int64_t bx = 2 * int64_t{b0.X}, by = 2 * int64_t{b0.Y};
  int64_t cx = 2 * int64_t{c0.X}, cy = 2 * int64_t{c0.Y};
  const TvkTriVertex* b = &b0;
  const TvkTriVertex* c = &c0;
  // Twice the triangle's signed area in doubled units; it equals the sum of the three weights at
  // any point, so dividing by it normalises the mix.
  int64_t area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
  if (area == 0)
    return;
  if (area < 0) {  // counter-clockwise on screen: swap to keep every weight non-negative inside
    std::swap(bx, cx);
    std::swap(by, cy);
    std::swap(b, c);
    area = -area;
  }
  // The clip is cut to the bitmap and intersected with the vertices' bounding box; a pixel at the
  // largest X or Y has its centre outside the triangle, so exclusive Right and Bottom lose
  // nothing.
  const TRect box = TRect{std::max({0, clip.Left}), std::max({0, clip.Top}),
                          std::min(clip.Right, bmp.Width()), std::min(clip.Bottom, bmp.Height())}
                        .Intersect({std::min({a.X, b->X, c->X}), std::min({a.Y, b->Y, c->Y}),
                                    std::max({a.X, b->X, c->X}), std::max({a.Y, b->Y, c->Y})});
  if (box.IsEmpty())
    return;
  const TvkRows rows = RowsOf(bmp);
  // The weights of a, b and c at a point P are the edge functions of the opposite edges; they
  // change by a constant along a row.
  const int64_t wa_dx = -(cy - by) * 2, wb_dx = -(ay - cy) * 2, wc_dx = -(by - ay) * 2;
  const int64_t colour[3][3] = {
      {a.Blue, b->Blue, c->Blue}, {a.Green, b->Green, c->Green}, {a.Red, b->Red, c->Red}};
  for (int y = box.Top; y < box.Bottom; ++y) {
    const int64_t px = 2 * int64_t{box.Left} + 1, py = 2 * int64_t{y} + 1;
    int64_t wa = (cx - bx) * (py - by) - (cy - by) * (px - bx);
    int64_t wb = (ax - cx) * (py - cy) - (ay - cy) * (px - cx);
    int64_t wc = (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    std::uint8_t* d = rows.Row(y) + 3 * box.Left;
    for (int x = box.Left; x < box.Right; ++x, d += 3, wa += wa_dx, wb += wb_dx, wc += wc_dx) {
      if (wa < 0 || wb < 0 || wc < 0)
        continue;
      for (int k = 0; k < 3; ++k) {
        // Example: at the centroid of a triangle whose only red vertex is 0xFF00, that vertex
        // weighs a third, giving about 0x5500 and a red byte of 0x55.
        const int64_t v = (wa * colour[k][0] + wb * colour[k][1] + wc * colour[k][2]) / area;
        d[k] = static_cast<std::uint8_t>(v >> 8);
      }
    }
  }
}
