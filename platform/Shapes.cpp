// Rectangles, lines, polygons, ellipses, arcs and gradients. Every shape is first turned into
// pixel regions (the pen's and the brush's, disjoint), which are then painted once each through
// the clip, so that a non-idempotent ROP2 such as R2_NOT touches every pixel exactly once.
#include <cmath>
#include <map>
#include <vector>

#include "platform/Gdi.h"
#include "platform/GdiTable.h"

using namespace gdi;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Collects pixel spans in any order and turns them into a region.
class TSpanCollector {
 public:
  // Empty or reversed spans are dropped.
  void Add(int y, int x0, int x1) {
    if (x0 < x1)
      fRows[y].emplace_back(x0, x1);
  }
  void AddPixel(int x, int y) { Add(y, x, x + 1); }
  void AddRect(const TRect& r) {
    for (int y = r.Top; y < r.Bottom; ++y)
      Add(y, r.Left, r.Right);
  }
  // Each row's spans are sorted by left, and AddBand merges the overlaps left by stamped pen
  // squares or crossing lines, so every pixel appears once. The map is cleared, so the collector
  // can be reused.
  TRegion Finish() {
    TRegionBuilder builder;
    for (auto& [y, spans] : fRows) {
      std::sort(spans.begin(), spans.end());
      builder.AddBand(y, y + 1, spans);
    }
    fRows.clear();
    return builder.Finish();
  }

 private:
  // Keyed by row, so Finish feeds the builder top to bottom whatever order spans were added in.
  std::map<int, std::vector<std::pair<int, int>>> fRows;
};

// Paints each pixel of the region that lies inside the DC's clip exactly once through SpanRop2;
// nothing happens without a target bitmap or when the clipped region is empty.
void PaintRegion(TDcObject& dc, const TRegion& region, COLORREF color, int rop2) {
  TDib* dib = dc.Target();
  if (!dib || region.IsEmpty())
    return;
  const TRegion visible = region.Intersect(dc.Clip());
  if (visible.IsEmpty())
    return;
  // These four ROP2 codes do not depend on the destination; only the others announce the bounds as
  // read before pixels are combined.
  if (rop2 != R2_COPYPEN && rop2 != R2_BLACK && rop2 != R2_WHITE && rop2 != R2_NOTCOPYPEN) {
    dc.NotifyRead(visible.Bounds());
  }
  for (const TRect& r : visible.Rects()) {
    for (int y = r.Top; y < r.Bottom; ++y)
      SpanRop2(*dib, y, r.Left, r.Right, color, rop2);
  }
  // Writes are announced once, for the bounding box of the clipped region.
  dc.NotifyWrite(visible.Bounds());
}

// Pen and brush regions of one shape, in surface coordinates.
struct TShape {
  TRegion pen;
  TRegion fill;
};

// Taking the pen out of the fill keeps the two regions disjoint, so a pixel receives the brush or
// the pen but never both; a null brush or a null pen skips its part.
void PaintShape(TDcObject& dc, TShape& shape) {
  const TPenObject& pen = CurrentPen(dc);
  const TBrushObject& brush = CurrentBrush(dc);
  if (brush.style != BS_NULL)
    PaintRegion(dc, shape.fill.Subtract(shape.pen), brush.color, dc.state.rop2);
  if (pen.style != PS_NULL)
    PaintRegion(dc, shape.pen, pen.color, dc.state.rop2);
}

// Zero for a null pen; any other width below one counts as one.
int PenWidth(TDcObject& dc) {
  const TPenObject& pen = CurrentPen(dc);
  return pen.style == PS_NULL ? 0 : std::max(1, pen.width);
}

// Pixels of a line from a to b, excluding b, stamped with a square of the pen width. Dotted
// and dashed styles apply to one-pixel pens.
void AddLine(TSpanCollector& out, TPoint a, TPoint b, int width, int style) {
  // Integer Bresenham walk with error term err = dx + dy, where dy is negative: a step moves x
  // when 2*err >= dy and y when 2*err <= dx, both on a diagonal step.
  int dx = std::abs(b.X - a.X), dy = -std::abs(b.Y - a.Y);
  const int sx = a.X < b.X ? 1 : -1, sy = a.Y < b.Y ? 1 : -1;
  int err = dx + dy;
  int x = a.X, y = a.Y;
  int step = 0;
  // Offset from the line pixel to its square's top-left: width 3 gives lead 1 and covers x-1..x+1;
  // width 4 also gives lead 1 and covers x-1..x+2.
  const int lead = (width - 1) / 2;
  // The walk stops on reaching b without drawing it, so a == b draws nothing.
  while (!(x == b.X && y == b.Y)) {
    bool on = true;
    if (width == 1) {
      // step counts pixels from a and restarts with each call. PS_DOT is on every other pixel;
      // PS_DASH is 6 on and 2 off; PS_DASHDOT is 6 on plus one pixel at step 8 in a period of 12;
      // PS_DASHDOTDOT adds dots at 8 and 11 in a period of 14. Other styles are solid.
      switch (style) {
        case PS_DOT:
          on = step % 2 == 0;
          break;
        case PS_DASH:
          on = step % 8 < 6;
          break;
        case PS_DASHDOT:
          on = step % 12 < 6 || step % 12 == 8;
          break;
        case PS_DASHDOTDOT:
          on = step % 14 < 6 || step % 14 == 8 || step % 14 == 11;
          break;
        default:
          break;
      }
    }
    if (on) {
      if (width == 1) {
        out.AddPixel(x, y);
      } else {
        out.AddRect({x - lead, y - lead, x - lead + width, y - lead + width});
      }
    }
    ++step;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

TRect Normalized(int l, int t, int r, int b) {
  return {std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

// Each side moves in by `by`; a rectangle too small for that becomes the empty rectangle, so a
// 3-wide rectangle deflated by 2 is empty.
TRect Deflate(const TRect& r, int by) {
  TRect d{r.Left + by, r.Top + by, r.Right - by, r.Bottom - by};
  return d.IsEmpty() ? TRect{} : d;
}

// Angle of a point about the centre, counter-clockwise on the screen, in [0, 2 pi).
double AngleOf(double px, double py, double cx, double cy) {
  // Screen y grows downward, so it is negated: a point straight above the centre gives pi/2, one
  // straight to the left gives pi.
  double a = std::atan2(-(py - cy), px - cx);
  if (a < 0)
    a += 2 * kPi;
  return a;
}

struct TWedge {
  double start = 0;
  double sweep = 2 * kPi;  // counter-clockwise extent
  // a is measured counter-clockwise from start and wrapped into [0, 2 pi); both ends are
  // inclusive, and a sweep of 2 pi or more accepts every angle.
  bool Contains(double a) const {
    if (sweep >= 2 * kPi)
      return true;
    double d = a - start;
    if (d < 0)
      d += 2 * kPi;
    return d <= sweep;
  }
};

// Start and end angles are taken about the rectangle's centre, and the arc runs counter-clockwise
// from start to end. Example: start to the right (0) and end above (pi/2) give a sweep of pi/2;
// swapped, they give 3 pi/2. Equal angles give 0, which becomes a full 2 pi.
TWedge MakeWedge(const TRect& r, int xs, int ys, int xe, int ye) {
  const double cx = (r.Left + r.Right) / 2.0, cy = (r.Top + r.Bottom) / 2.0;
  TWedge w;
  w.start = AngleOf(xs, ys, cx, cy);
  const double end = AngleOf(xe, ye, cx, cy);
  double sweep = end - w.start;
  if (sweep <= 0)
    sweep += 2 * kPi;
  w.sweep = sweep;
  return w;
}

// The pixels of a region whose centres lie in the wedge about the rectangle's centre.
TRegion InWedge(const TRegion& region, const TRect& r, const TWedge& wedge) {
  // A full wedge returns the region as it is, without a per-pixel test.
  if (wedge.sweep >= 2 * kPi)
    return region;
  const double cx = (r.Left + r.Right) / 2.0, cy = (r.Top + r.Bottom) / 2.0;
  TSpanCollector out;
  for (const TRect& rect : region.Rects()) {
    for (int y = rect.Top; y < rect.Bottom; ++y) {
      for (int x = rect.Left; x < rect.Right; ++x) {
        if (wedge.Contains(AngleOf(x + 0.5, y + 0.5, cx, cy)))
          out.AddPixel(x, y);
      }
    }
  }
  return out.Finish();
}

// Where the radial through (px, py) meets the ellipse inscribed in r, as a pixel position.
TPoint OnEllipse(const TRect& r, int px, int py) {
  const double cx = (r.Left + r.Right) / 2.0, cy = (r.Top + r.Bottom) / 2.0;
  // The semi-axes fall half a pixel short of the half sides so the result lands on the outermost
  // pixel centres: for r = (0,0,11,11), cx = 5.5, a = 5, and angle 0 gives x = floor(10.5) = 10,
  // the last column.
  const double a = std::max(0.0, r.Width() / 2.0 - 0.5), b = std::max(0.0, r.Height() / 2.0 - 0.5);
  const double ang = AngleOf(px, py, cx, cy);
  return {static_cast<int>(std::floor(cx + a * std::cos(ang))),
          static_cast<int>(std::floor(cy - b * std::sin(ang)))};
}

enum class TArcKind { Arc, Pie, Chord };

BOOL DrawArcShape(HDC handle, int l, int t, int r, int b, int xs, int ys, int xe, int ye,
                  TArcKind kind) {
  TDcObject* dc = FindDC(handle);
  if (!dc)
    return FALSE;
  // The rectangle and both end points move to surface coordinates together, so their angles about
  // the centre do not change.
  const TPoint o = dc->LogicalToSurface();
  TRect outer = Normalized(l, t, r, b).Offset(o.X, o.Y);
  xs += o.X, ys += o.Y, xe += o.X, ye += o.Y;
  const int w = PenWidth(*dc);
  // Without a pen, pies and chords fill one pixel less to the right and bottom, as Rectangle,
  // RoundRect and Ellipse do; an arc without a pen paints nothing.
  if (w == 0 && kind != TArcKind::Arc)
    outer = {outer.Left, outer.Top, outer.Right - 1, outer.Bottom - 1};
  if (outer.IsEmpty())
    return TRUE;
  const TWedge wedge = MakeWedge(outer, xs, ys, xe, ye);
  // The pen is the ring between the outer ellipse and the ellipse deflated by the pen width, kept
  // to the wedge.
  const TRect inner = Deflate(outer, w);
  TShape shape;
  if (w > 0) {
    shape.pen = InWedge(TRegion::Ellipse(outer).Subtract(TRegion::Ellipse(inner)), outer, wedge);
    const TPenObject& pen = CurrentPen(*dc);
    // A partial pie or chord adds its straight edges to the pen; they are clipped to the outer
    // ellipse so wide pen squares do not stick out of it.
    if (kind != TArcKind::Arc && wedge.sweep < 2 * kPi) {
      const TPoint ps = OnEllipse(outer, xs, ys), pe = OnEllipse(outer, xe, ye);
      TSpanCollector lines;
      if (kind == TArcKind::Pie) {
        const TPoint c{(outer.Left + outer.Right) / 2, (outer.Top + outer.Bottom) / 2};
        AddLine(lines, c, ps, w, pen.style);
        AddLine(lines, c, pe, w, pen.style);
        // AddLine draws nothing when the centre coincides with an end point, so the centre pixel
        // is added directly.
        lines.AddPixel(c.X, c.Y);
      } else {
        AddLine(lines, pe, ps, w, pen.style);
      }
      shape.pen = shape.pen.Union(lines.Finish().Intersect(TRegion::Ellipse(outer)));
    }
  }
  // The pie's fill is the ellipse inside the pen, or the whole ellipse without a pen, limited to
  // the same wedge.
  if (kind == TArcKind::Pie) {
    shape.fill = InWedge(TRegion::Ellipse(w > 0 ? inner : outer), outer, wedge);
  } else if (kind == TArcKind::Chord) {
    // The part of the ellipse on the arc's side of the chord from end to start.
    const TRegion ellipse = TRegion::Ellipse(w > 0 ? inner : outer);
    if (wedge.sweep >= 2 * kPi) {
      shape.fill = ellipse;
    } else {
      const TPoint ps = OnEllipse(outer, xs, ys), pe = OnEllipse(outer, xe, ye);
      const double cx = (outer.Left + outer.Right) / 2.0, cy = (outer.Top + outer.Bottom) / 2.0;
      // side is the cross product of the chord direction from ps to pe, taken between pixel
      // centres, with the vector to (x, y); its sign tells which side of the chord the point is
      // on.
      auto side = [&](double x, double y) {
        return (pe.X + 0.5 - (ps.X + 0.5)) * (y - (ps.Y + 0.5)) -
               (pe.Y + 0.5 - (ps.Y + 0.5)) * (x - (ps.X + 0.5));
      };
      // A point in the middle of the arc decides which side is inside.
      const double mid = wedge.start + wedge.sweep / 2;
      // The reference point lies along the arc's middle angle a full width and height from the
      // centre, beyond the ellipse on the arc's side of the chord.
      const double ref =
          side(cx + std::cos(mid) * outer.Width(), cy - std::sin(mid) * outer.Height());
      TSpanCollector out;
      for (const TRect& rect : ellipse.Rects()) {
        for (int y = rect.Top; y < rect.Bottom; ++y) {
          for (int x = rect.Left; x < rect.Right; ++x) {
            // A pixel is kept when its centre is on the reference's side or exactly on the chord.
            if (side(x + 0.5, y + 0.5) * ref >= 0)
              out.AddPixel(x, y);
          }
        }
      }
      shape.fill = out.Finish();
    }
  }
  // An arc has no fill and paints only its pen ring.
  if (kind == TArcKind::Arc) {
    if (w > 0)
      PaintRegion(*dc, shape.pen, CurrentPen(*dc).color, dc->state.rop2);
  } else {
    PaintShape(*dc, shape);
  }
  return TRUE;
}

}  // namespace

// Paints with the given brush's colour and R2_COPYPEN, whatever the DC's current brush and ROP2;
// unknown handles or a null rectangle give FALSE, a null brush succeeds without painting.
int FillRect(HDC handle, const TRect* rect, HBRUSH brushHandle) {
  TDcObject* dc = FindDC(handle);
  TBrushObject* brush = FindBrush(brushHandle);
  if (!dc || !brush || !rect)
    return FALSE;
  if (brush->style == BS_NULL)
    return TRUE;
  const TPoint o = dc->LogicalToSurface();
  PaintRegion(*dc, TRegion(rect->Offset(o.X, o.Y)), brush->color, R2_COPYPEN);
  return TRUE;
}

int FrameRect(HDC handle, const TRect* rect, HBRUSH brushHandle) {
  TDcObject* dc = FindDC(handle);
  TBrushObject* brush = FindBrush(brushHandle);
  if (!dc || !brush || !rect)
    return FALSE;
  if (brush->style == BS_NULL || rect->IsEmpty())
    return TRUE;
  const TPoint o = dc->LogicalToSurface();
  const TRect r = rect->Offset(o.X, o.Y);
  // A one-pixel border: the rectangle minus itself shrunk by one. If any side is shorter than
  // three pixels the inner rectangle is empty and the whole rectangle is painted.
  PaintRegion(*dc, TRegion(r).Subtract(TRegion(Deflate(r, 1))), brush->color, R2_COPYPEN);
  return TRUE;
}

BOOL InvertRect(HDC handle, const TRect* rect) {
  TDcObject* dc = FindDC(handle);
  if (!dc || !rect)
    return FALSE;
  const TPoint o = dc->LogicalToSurface();
  // R2_NOT ignores the colour and inverts each pixel once.
  PaintRegion(*dc, TRegion(rect->Offset(o.X, o.Y)), 0, R2_NOT);
  return TRUE;
}

BOOL FillRgn(HDC handle, HRGN regionHandle, HBRUSH brushHandle) {
  TDcObject* dc = FindDC(handle);
  TRegionObject* region = FindRegion(regionHandle);
  TBrushObject* brush = FindBrush(brushHandle);
  if (!dc || !region || !brush)
    return FALSE;
  if (brush->style == BS_NULL)
    return TRUE;
  const TPoint o = dc->LogicalToSurface();
  // The stored region is copied and moved to surface coordinates; the region object itself is not
  // changed.
  PaintRegion(*dc, region->region.Offsetted(o.X, o.Y), brush->color, R2_COPYPEN);
  return TRUE;
}

BOOL PaintRgn(HDC handle, HRGN regionHandle) {
  TDcObject* dc = FindDC(handle);
  TRegionObject* region = FindRegion(regionHandle);
  if (!dc || !region)
    return FALSE;
  // Unlike FillRgn, this uses the DC's current brush and ROP2.
  const TBrushObject& brush = CurrentBrush(*dc);
  if (brush.style == BS_NULL)
    return TRUE;
  const TPoint o = dc->LogicalToSurface();
  PaintRegion(*dc, region->region.Offsetted(o.X, o.Y), brush.color, dc->state.rop2);
  return TRUE;
}

BOOL InvertRgn(HDC handle, HRGN regionHandle) {
  TDcObject* dc = FindDC(handle);
  TRegionObject* region = FindRegion(regionHandle);
  if (!dc || !region)
    return FALSE;
  const TPoint o = dc->LogicalToSurface();
  PaintRegion(*dc, region->region.Offsetted(o.X, o.Y), 0, R2_NOT);
  return TRUE;
}

BOOL FrameRgn(HDC handle, HRGN regionHandle, HBRUSH brushHandle, int width, int height) {
  TDcObject* dc = FindDC(handle);
  TRegionObject* region = FindRegion(regionHandle);
  TBrushObject* brush = FindBrush(brushHandle);
  if (!dc || !region || !brush || width < 1 || height < 1)
    return FALSE;
  if (brush->style == BS_NULL)
    return TRUE;
  // The frame is the region minus the region eroded by width x height.
  TRegion eroded = region->region;
  // The region is intersected with its copies shifted by width and height in all eight directions
  // (and with itself), so a pixel survives only when those shifted positions are also in the
  // region. Example: for (0,0,10,10) with width 2 and height 1 the eroded region is (2,1,8,9),
  // leaving a frame two columns wide at the sides and one row at top and bottom.
  for (int dx = -width; dx <= width; dx += width) {
    for (int dy = -height; dy <= height; dy += height)
      eroded = eroded.Intersect(region->region.Offsetted(dx, dy));
  }
  const TPoint o = dc->LogicalToSurface();
  PaintRegion(*dc, region->region.Subtract(eroded).Offsetted(o.X, o.Y), brush->color, R2_COPYPEN);
  return TRUE;
}

BOOL LineTo(HDC handle, int x, int y) {
  TDcObject* dc = FindDC(handle);
  if (!dc)
    return FALSE;
  const TPoint o = dc->LogicalToSurface();
  // The current position moves to (x, y) even when the pen is null.
  const TPoint from = dc->state.position;
  dc->state.position = {x, y};
  const TPenObject& pen = CurrentPen(*dc);
  if (pen.style == PS_NULL)
    return TRUE;
  TSpanCollector c;
  // The end point is not drawn, so a chain of LineTo calls paints each shared vertex only once.
  AddLine(c, {from.X + o.X, from.Y + o.Y}, {x + o.X, y + o.Y}, std::max(1, pen.width), pen.style);
  PaintRegion(*dc, c.Finish(), pen.color, dc->state.rop2);
  return TRUE;
}

BOOL Polyline(HDC handle, const TPoint* points, int count) {
  TDcObject* dc = FindDC(handle);
  if (!dc || !points || count < 2)
    return FALSE;
  const TPenObject& pen = CurrentPen(*dc);
  if (pen.style == PS_NULL)
    return TRUE;
  const TPoint o = dc->LogicalToSurface();
  TSpanCollector c;
  // All segments go into one collector and are painted as one region, so pixels where segments
  // overlap are painted once even under R2_NOT; the final point is not drawn.
  for (int i = 0; i + 1 < count; ++i) {
    AddLine(c, {points[i].X + o.X, points[i].Y + o.Y},
            {points[i + 1].X + o.X, points[i + 1].Y + o.Y}, std::max(1, pen.width), pen.style);
  }
  PaintRegion(*dc, c.Finish(), pen.color, dc->state.rop2);
  return TRUE;
}

BOOL Polygon(HDC handle, const TPoint* points, int count) {
  TDcObject* dc = FindDC(handle);
  if (!dc || !points || count < 2)
    return FALSE;
  const TPoint o = dc->LogicalToSurface();
  // Works on a surface-coordinate copy; the caller's points are untouched.
  std::vector<TPoint> p(points, points + count);
  for (TPoint& q : p)
    q = {q.X + o.X, q.Y + o.Y};
  TShape shape;
  // Interior: pixel centres inside the polygon by the DC's fill mode.
  int top = p[0].Y, bottom = p[0].Y;
  for (const TPoint& q : p) {
    top = std::min(top, q.Y);
    bottom = std::max(bottom, q.Y);
  }
  const bool winding = dc->state.polyFillMode == WINDING;
  TSpanCollector fill;
  std::vector<std::pair<double, int>> crossings;
  // Rows run from the topmost to the bottommost vertex and are tested at their centre y + 0.5.
  for (int y = top; y < bottom; ++y) {
    const double cy = y + 0.5;
    crossings.clear();
    for (std::size_t i = 0; i < p.size(); ++i) {
      const TPoint a = p[i], b = p[(i + 1) % p.size()];
      // Horizontal edges never cross a row centre and are skipped.
      if (a.Y == b.Y)
        continue;
      const bool down = b.Y > a.Y;
      const double y0 = std::min(a.Y, b.Y), y1 = std::max(a.Y, b.Y);
      // Each edge covers the half-open range [y0, y1), so a vertex shared by two edges is counted
      // once.
      if (cy < y0 || cy >= y1)
        continue;
      const double x = a.X + (cy - a.Y) * (b.X - a.X) / static_cast<double>(b.Y - a.Y);
      crossings.emplace_back(x, down ? 1 : -1);
    }
    std::sort(crossings.begin(), crossings.end());
    int wind = 0;
    for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
      // WINDING adds +1 for a downward edge and -1 for an upward one and fills where the sum is
      // non-zero; the other mode counts crossings and fills where the count is odd.
      wind += winding ? crossings[i].second : 1;
      const bool inside = winding ? wind != 0 : (wind % 2) != 0;
      if (!inside)
        continue;
      // A pixel is filled when its centre x + 0.5 is at or past the left crossing and before the
      // right one: crossings 2.5 and 7.5 give x0 = 2 and x1 = 7, pixels 2 to 6.
      const int x0 = static_cast<int>(std::ceil(crossings[i].first - 0.5));
      const int x1 = static_cast<int>(std::ceil(crossings[i + 1].first - 0.5));
      fill.Add(y, x0, x1);
    }
  }
  shape.fill = fill.Finish();
  const TPenObject& pen = CurrentPen(*dc);
  if (pen.style != PS_NULL) {
    TSpanCollector outline;
    for (std::size_t i = 0; i < p.size(); ++i) {
      // The outline closes the polygon by joining the last point back to the first.
      AddLine(outline, p[i], p[(i + 1) % p.size()], std::max(1, pen.width), pen.style);
    }
    shape.pen = outline.Finish();
  }
  PaintShape(*dc, shape);
  return TRUE;
}

BOOL Rectangle(HDC handle, int left, int top, int right, int bottom) {
  TDcObject* dc = FindDC(handle);
  if (!dc)
    return FALSE;
  const TPoint o = dc->LogicalToSurface();
  TRect outer = Normalized(left, top, right, bottom).Offset(o.X, o.Y);
  const int w = PenWidth(*dc);
  TShape shape;
  if (w == 0) {
    // Without a pen the brush covers one pixel less to the right and bottom.
    shape.fill = TRegion(TRect{outer.Left, outer.Top, outer.Right - 1, outer.Bottom - 1});
  } else {
    // The pen takes w pixels inside the outer rectangle and the brush the rest: for (0,0,10,10)
    // and a one-pixel pen the brush fills (1,1,9,9). Too small a rectangle leaves an empty fill.
    const TRect inner = Deflate(outer, w);
    shape.pen = TRegion(outer).Subtract(TRegion(inner));
    shape.fill = TRegion(inner);
  }
  PaintShape(*dc, shape);
  return TRUE;
}

BOOL RoundRect(HDC handle, int left, int top, int right, int bottom, int cornerWidth,
               int cornerHeight) {
  TDcObject* dc = FindDC(handle);
  if (!dc)
    return FALSE;
  const TPoint o = dc->LogicalToSurface();
  TRect outer = Normalized(left, top, right, bottom).Offset(o.X, o.Y);
  const int w = PenWidth(*dc);
  // Negative corner sizes are taken as positive.
  cornerWidth = std::abs(cornerWidth);
  cornerHeight = std::abs(cornerHeight);
  TShape shape;
  if (w == 0) {
    shape.fill = TRegion::RoundRect({outer.Left, outer.Top, outer.Right - 1, outer.Bottom - 1},
                                    cornerWidth, cornerHeight);
  } else {
    const TRect inner = Deflate(outer, w);
    const TRegion outerRgn = TRegion::RoundRect(outer, cornerWidth, cornerHeight);
    // Inner corners shrink by twice the pen width so the inner curve follows the outer one: corner
    // width 20 with a 3-pixel pen gives 14.
    const TRegion innerRgn = TRegion::RoundRect(inner, std::max(0, cornerWidth - 2 * w),
                                                std::max(0, cornerHeight - 2 * w));
    shape.pen = outerRgn.Subtract(innerRgn);
    shape.fill = innerRgn;
  }
  PaintShape(*dc, shape);
  return TRUE;
}

BOOL Ellipse(HDC handle, int left, int top, int right, int bottom) {
  TDcObject* dc = FindDC(handle);
  if (!dc)
    return FALSE;
  const TPoint o = dc->LogicalToSurface();
  TRect outer = Normalized(left, top, right, bottom).Offset(o.X, o.Y);
  const int w = PenWidth(*dc);
  TShape shape;
  if (w == 0) {
    shape.fill = TRegion::Ellipse({outer.Left, outer.Top, outer.Right - 1, outer.Bottom - 1});
  } else {
    // The pen is the ring between the outer ellipse and the ellipse deflated by the pen width; the
    // brush fills the inner ellipse.
    const TRegion innerRgn = TRegion::Ellipse(Deflate(outer, w));
    shape.pen = TRegion::Ellipse(outer).Subtract(innerRgn);
    shape.fill = innerRgn;
  }
  PaintShape(*dc, shape);
  return TRUE;
}

BOOL Arc(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return DrawArcShape(dc, l, t, r, b, xs, ys, xe, ye, TArcKind::Arc);
}
BOOL Pie(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return DrawArcShape(dc, l, t, r, b, xs, ys, xe, ye, TArcKind::Pie);
}
BOOL Chord(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return DrawArcShape(dc, l, t, r, b, xs, ys, xe, ye, TArcKind::Chord);
}

namespace {

// Writes blue, green and red into the pixel's first three bytes and zero into the fourth byte of
// 32-bit targets; no ROP2 is applied here.
void PutColor(TDib& dib, int x, int y, int r, int g, int b) {
  const int bpp = dib.BytesPerPixel();
  std::uint8_t* p = dib.Row(y) + x * bpp;
  p[0] = static_cast<std::uint8_t>(b);
  p[1] = static_cast<std::uint8_t>(g);
  p[2] = static_cast<std::uint8_t>(r);
  if (bpp == 4)
    p[3] = 0;
}

// TRIVERTEX channels are 16-bit; dividing by 256 and rounding maps 0xFF00 to 255 and 0x8000 to
// 128, clamped to 0..255.
int Channel8(double v16) {
  return std::clamp(static_cast<int>(std::lround(v16 / 256.0)), 0, 255);
}

}  // namespace

BOOL GradientFill(HDC handle, const TRIVERTEX* vertices, DWORD count, void* mesh, DWORD meshCount,
                  DWORD mode) {
  TDcObject* dc = FindDC(handle);
  // Modes above GRADIENT_FILL_TRIANGLE are refused, as are null vertex or mesh pointers.
  if (!dc || !vertices || !mesh || mode > GRADIENT_FILL_TRIANGLE)
    return FALSE;
  TDib* dib = dc->Target();
  if (!dib)
    return FALSE;
  const TPoint o = dc->LogicalToSurface();
  const TRegion& clip = dc->Clip();
  // touched grows to the bounding box of every clipped mesh box and is announced written once at
  // the end; pixels are written directly, with no read notification.
  TRect touched;
  auto grow = [&](const TRect& r) {
    if (r.IsEmpty())
      return;
    touched = touched.IsEmpty()
                  ? r
                  : TRect{std::min(touched.Left, r.Left), std::min(touched.Top, r.Top),
                          std::max(touched.Right, r.Right), std::max(touched.Bottom, r.Bottom)};
  };
  if (mode == GRADIENT_FILL_TRIANGLE) {
    const auto* tris = static_cast<const GRADIENT_TRIANGLE*>(mesh);
    for (DWORD m = 0; m < meshCount; ++m) {
      const DWORD idx[3] = {tris[m].Vertex1, tris[m].Vertex2, tris[m].Vertex3};
      // A mesh entry naming a vertex index at or beyond count makes the call return FALSE.
      if (idx[0] >= count || idx[1] >= count || idx[2] >= count)
        return FALSE;
      const TRIVERTEX& a = vertices[idx[0]];
      const TRIVERTEX& b = vertices[idx[1]];
      const TRIVERTEX& c = vertices[idx[2]];
      // 64-bit coordinates keep the cross products below from overflowing int.
      const long long ax = a.x + o.X, ay = a.y + o.Y, bx = b.x + o.X, by = b.y + o.Y,
                      cx = c.x + o.X, cy = c.y + o.Y;
      // Twice the signed area; its sign gives the vertex order, and a zero-area triangle is
      // skipped.
      const long long area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
      if (area == 0)
        continue;
      // The box reaches one past the largest vertex coordinate, so pixels on the right and bottom
      // vertices are tested too.
      const TRect bounds{static_cast<int>(std::min({ax, bx, cx})),
                         static_cast<int>(std::min({ay, by, cy})),
                         static_cast<int>(std::max({ax, bx, cx})) + 1,
                         static_cast<int>(std::max({ay, by, cy})) + 1};
      const TRect box = bounds.Intersect(clip.Bounds());
      grow(box);
      for (int y = box.Top; y < box.Bottom; ++y) {
        ForEachClipSpan(clip, y, box.Left, box.Right, [&](int x0, int x1) {
          for (int x = x0; x < x1; ++x) {
            // Barycentric weights of the pixel position; edges are inclusive, so triangles
            // that share an edge leave no gap (they agree on the colours along it).
            const long long w0 = (bx - x) * (cy - y) - (by - y) * (cx - x);
            const long long w1 = (cx - x) * (ay - y) - (cy - y) * (ax - x);
            const long long w2 = (ax - x) * (by - y) - (ay - y) * (bx - x);
            // A pixel is inside when all three weights share the area's sign, zero included.
            const bool inside =
                area > 0 ? (w0 >= 0 && w1 >= 0 && w2 >= 0) : (w0 <= 0 && w1 <= 0 && w2 <= 0);
            if (!inside)
              continue;
            // The weights sum to area, so l0 + l1 + l2 = 1; at vertex a, w1 = w2 = 0 and w0 =
            // area, giving exactly a's colour.
            const double l0 = static_cast<double>(w0) / area, l1 = static_cast<double>(w1) / area,
                         l2 = static_cast<double>(w2) / area;
            PutColor(*dib, x, y, Channel8(l0 * a.Red + l1 * b.Red + l2 * c.Red),
                     Channel8(l0 * a.Green + l1 * b.Green + l2 * c.Green),
                     Channel8(l0 * a.Blue + l1 * b.Blue + l2 * c.Blue));
          }
        });
      }
    }
  } else {
    const auto* rects = static_cast<const GRADIENT_RECT*>(mesh);
    const bool horizontal = mode == GRADIENT_FILL_RECT_H;
    for (DWORD m = 0; m < meshCount; ++m) {
      if (rects[m].UpperLeft >= count || rects[m].LowerRight >= count)
        return FALSE;
      TRIVERTEX a = vertices[rects[m].UpperLeft];
      TRIVERTEX b = vertices[rects[m].LowerRight];
      // Swapped so that a is the left (horizontal) or top (vertical) vertex, where the gradient
      // starts.
      if ((horizontal ? a.x > b.x : a.y > b.y))
        std::swap(a, b);
      const TRect r = Normalized(a.x, a.y, b.x, b.y).Offset(o.X, o.Y);
      const int span = horizontal ? r.Width() : r.Height();
      const TRect box = r.Intersect(clip.Bounds());
      grow(box);
      for (int y = box.Top; y < box.Bottom; ++y) {
        ForEachClipSpan(clip, y, box.Left, box.Right, [&](int x0, int x1) {
          for (int x = x0; x < x1; ++x) {
            const int pos = horizontal ? x - r.Left : y - r.Top;
            // t runs from 0 at the first pixel to 1 at the last: a 5-pixel-wide horizontal
            // rectangle gives 0, 0.25, 0.5, 0.75 and 1. A span of 0 or 1 pixel takes a's colour.
            const double t = span > 1 ? static_cast<double>(pos) / (span - 1) : 0.0;
            PutColor(*dib, x, y, Channel8(a.Red + t * (b.Red - a.Red)),
                     Channel8(a.Green + t * (b.Green - a.Green)),
                     Channel8(a.Blue + t * (b.Blue - a.Blue)));
          }
        });
      }
    }
  }
  // Announces the union box of every mesh drawn, once for the whole call.
  dc->NotifyWrite(touched);
  return TRUE;
}
