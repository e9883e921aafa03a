/*
 * Works one pixel at a time through Channel and SetChannel, which index a scan line with 3 or 4
 * bytes per pixel by the bitmap's format, so each routine reads as its formula. The blend routines
 * fill a TvkFastSum24 and run SumBlend over it in the accessor's own order. The masked copies
 * share ClipArea for their rectangle, BlendMasked for the alpha formula and ParentPixel for
 * see-through pixels. Many routines return early for an empty bitmap through Usable24, and
 * PaintSoftShadow builds a grey mask from round-rectangle row spans and tints a copy of the area
 * through it.
 */
#include "skin/paint/PixelReference.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "skin/paint/BitmapFactory.h"
#include "skin/paint/PixelMath.h"
#include "skin/paint/SoftShadow.h"
#include "skin/paint/TvkFast.h"

namespace reference {
namespace {

// Channel k (0 blue, 1 green, 2 red) of pixel (x, y), through the scan line of row y.
int Channel(const TBitmap& b, int x, int y, int k) {
  // Only pf32bit counts 4 bytes per pixel; every other format is indexed as 3.
  const int bytes = b.PixelFormat() == pf32bit ? 4 : 3;
  return b.ScanLine(y)[bytes * x + k];
}
void SetChannel(TBitmap& b, int x, int y, int k, int v) {
  const int bytes = b.PixelFormat() == pf32bit ? 4 : 3;
  b.ScanLine(y)[bytes * x + k] = static_cast<std::uint8_t>(v);
}
TColor PixelAt(const TBitmap& b, int x, int y) {
  return RGB(Channel(b, x, y, 2), Channel(b, x, y, 1), Channel(b, x, y, 0));
}
void SetPixelAt(TBitmap& b, int x, int y, TColor c) {
  SetChannel(b, x, y, 0, GetBValue(c));
  SetChannel(b, x, y, 1, GetGValue(c));
  SetChannel(b, x, y, 2, GetRValue(c));
}
int ChannelOf(TColor c, int k) {
  return k == 0 ? GetBValue(c) : (k == 1 ? GetGValue(c) : GetRValue(c));
}
bool Inside(const TBitmap& b, int x, int y) {
  return x >= 0 && y >= 0 && x < b.Width() && y < b.Height();
}
// False only for an empty bitmap; otherwise the format goes to RequirePixelFormat with pf24bit
// before true is returned.
bool Usable24(const TBitmap& b) {
  if (b.Empty())
    return false;
  RequirePixelFormat(b, pf24bit);
  return true;
}

// The blend loop exactly as the accessor defines it: rows from DstRect.Bottom - 1 up, bytes from
// the right.
void SumBlend(const TvkFastSum24& s) {
  for (int y = s.DstRect.Bottom - 1; y >= s.DstRect.Top; --y) {
    // Source rows are aligned with destination rows by their bottoms, and bytes by three times the
    // left offset; with equal rectangles both offsets are zero.
    const int srcRow = y - (s.DstRect.Bottom - s.SrcRect.Bottom);
    for (int b = 3 * s.DstRect.Right - 1; b >= 3 * s.DstRect.Left; --b) {
      // Alpha weighs the destination: alpha 128, d 200 and s 100 give (25600 + 12700 + 127) / 256
      // = 150.
      std::uint8_t* d = s.DstStart + y * s.DstStride + b;
      const std::uint8_t* src =
          s.SrcStart + srcRow * s.SrcStride + (b - 3 * (s.DstRect.Left - s.SrcRect.Left));
      *d = static_cast<std::uint8_t>((*d * s.Alpha + *src * (255 - s.Alpha) + 127) / 256);
    }
  }
}

}  // namespace

void BlendBitmaps(TBitmap& dst, const TBitmap& src, BYTE alpha) {
  // Only bitmaps of equal size are blended; any difference leaves dst as it is.
  if (dst.Width() != src.Width() || dst.Height() != src.Height())
    return;
  TvkFastSum24 s;
  if (!s.Bind(&src, &dst))
    return;
  s.Alpha = alpha;
  s.DstRect = {0, 0, dst.Width(), dst.Height()};
  s.SrcRect = {0, 0, dst.Width(), dst.Height()};
  SumBlend(s);
}

void BlendBitmapRect(TBitmap& dst, const TBitmap& src, BYTE alpha, TPoint p, TRect r) {
  TvkFastSum24 s;
  if (!s.Bind(&src, &dst))
    return;
  // Each negative start moves both starts by the same amount, so destination and source pixels
  // stay paired: p.X -5 with r.Left 10 becomes p.X 0 and r.Left 15.
  if (p.X < 0) {
    r.Left += -p.X;
    p.X = 0;
  }
  if (p.Y < 0) {
    r.Top += -p.Y;
    p.Y = 0;
  }
  if (r.Left < 0) {
    p.X += -r.Left;
    r.Left = 0;
  }
  if (r.Top < 0) {
    p.Y += -r.Top;
    r.Top = 0;
  }
  if (r.Right > src.Width())
    r.Right = src.Width();
  if (r.Bottom > src.Height())
    r.Bottom = src.Height();
  // Right and Bottom are cut so the copy fits in dst from p; width and height then come from the
  // clipped r.
  if (p.X + (r.Right - r.Left) > dst.Width())
    r.Right = dst.Width() + r.Left - p.X;
  if (p.Y + (r.Bottom - r.Top) > dst.Height())
    r.Bottom = dst.Height() + r.Top - p.Y;
  const int w = r.Right - r.Left, h = r.Bottom - r.Top;
  if (w <= 0 || h <= 0)
    return;
  // Both rectangles have the same size, so SumBlend's bottom and left offsets pair each
  // destination pixel with its source pixel.
  s.DstRect = {p.X, p.Y, p.X + w, p.Y + h};
  s.SrcRect = {r.Left, r.Top, r.Left + w, r.Top + h};
  s.Alpha = alpha;
  SumBlend(s);
}

void TintRect(TBitmap& bmp, TRect r, int percent, TColor color) {
  if (!Usable24(bmp))
    return;
  if (r.Left < 0)
    r.Left = 0;
  if (r.Top < 0)
    r.Top = 0;
  // Right and Bottom are inclusive here: they are clipped to the last pixel, and both loops run up
  // to them.
  if (r.Right > bmp.Width() - 1)
    r.Right = bmp.Width() - 1;
  if (r.Bottom > bmp.Height() - 1)
    r.Bottom = bmp.Height() - 1;
  for (int y = r.Top; y <= r.Bottom; ++y) {
    for (int x = r.Left; x <= r.Right; ++x) {
      for (int k = 0; k < 3; ++k) {
        // Round(D * p + C * q) with p = percent / 100 and q = 1 - p, on the exact value.
        const std::int64_t num = std::int64_t{Channel(bmp, x, y, k)} * percent +
                                 std::int64_t{ChannelOf(color, k)} * (100 - std::int64_t{percent});
        // Example: channel 200, colour channel 100 and percent 30 give (20000 * 0 + 6000 + 7000) /
        // 100 = 130.
        SetChannel(bmp, x, y, k, ClampByte(DivRoundHalfEven(num, 100)));
      }
    }
  }
}

void MixRectKeyed(TBitmap& dst, int x, int y, TColor key, double factor, TRect r,
                  const TBitmap& src) {
  if (!Usable24(dst) || !Usable24(src))
    return;
  // A negative source start moves the destination start by the same amount; destination pixels
  // outside dst are skipped one by one below.
  if (r.Left < 0) {
    x += -r.Left;
    r.Left = 0;
  }
  if (r.Top < 0) {
    y += -r.Top;
    r.Top = 0;
  }
  if (r.Right > src.Width() - 1)
    r.Right = src.Width() - 1;
  if (r.Bottom > src.Height() - 1)
    r.Bottom = src.Height() - 1;
  // A key whose top byte is 0xFF turns keying off, so every pixel is mixed.
  const bool noKey = (static_cast<std::uint32_t>(key) >> 24) == 0xFF;
  for (int sy = r.Top; sy <= r.Bottom; ++sy) {
    for (int sx = r.Left; sx <= r.Right; ++sx) {
      const int dx = x + sx - r.Left, dy = y + sy - r.Top;
      if (!Inside(dst, dx, dy))
        continue;
      if (!noKey && SameRgb(PixelAt(src, sx, sy), key))
        continue;
      for (int k = 0; k < 3; ++k) {
        const double s = Channel(src, sx, sy, k), d = Channel(dst, dx, dy, k);
        // Factor 0 gives the source and 1 the destination: s 200, d 100 and factor 0.25 give 175,
        // rounded into a byte by RoundToByte.
        SetChannel(dst, dx, dy, k, RoundToByte(s - factor * (s - d)));
      }
    }
  }
}

void MakeGray(TBitmap& bmp) {
  if (!Usable24(bmp))
    return;
  for (int y = 0; y < bmp.Height(); ++y) {
    for (int x = 0; x < bmp.Width(); ++x) {
      // The integer mean of the three channels, truncated: 10, 20 and 31 give 20.
      const int g = (Channel(bmp, x, y, 0) + Channel(bmp, x, y, 1) + Channel(bmp, x, y, 2)) / 3;
      SetPixelAt(bmp, x, y, RGB(g, g, g));
    }
  }
}

void TintThroughMask(TBitmap& bmp, const TBitmap& mask, TColor color) {
  if (bmp.Width() != mask.Width() || bmp.Height() != mask.Height())
    return;
  if (!Usable24(bmp) || !Usable24(mask))
    return;
  for (int y = 0; y < bmp.Height(); ++y) {
    for (int x = 0; x < bmp.Width(); ++x) {
      for (int k = 0; k < 3; ++k) {
        const int c = ChannelOf(color, k), d = Channel(bmp, x, y, k), m = Channel(mask, x, y, k);
        // m weighs the bitmap against the colour: c 0, d 200 and m 128 give 100, while m 0 gives
        // the colour itself.
        SetChannel(bmp, x, y, k, (c * 256 + m * (d - c)) / 256);
      }
    }
  }
}

void MixThroughMaskBitmap(TBitmap& p, const TBitmap& q, const TBitmap& mask, TRect r) {
  // The rectangle must end inside p, or nothing changes; Left and Top are then clamped to 0, and
  // pixels outside q or mask are skipped.
  if (p.Width() < r.Right || p.Height() < r.Bottom)
    return;
  if (!Usable24(p) || !Usable24(q) || !Usable24(mask))
    return;
  for (int y = std::max(r.Top, 0); y < r.Bottom; ++y) {
    for (int x = std::max(r.Left, 0); x < r.Right; ++x) {
      if (!Inside(q, x, y) || !Inside(mask, x, y))
        continue;
      for (int k = 0; k < 3; ++k) {
        const int m = Channel(mask, x, y, k);
        // The mask channel weighs p against q over 256, so mask 0 gives q.
        SetChannel(p, x, y, k, (Channel(p, x, y, k) * m + Channel(q, x, y, k) * (256 - m)) / 256);
      }
    }
  }
}

void BlendTo32(TBitmap& target, const TBitmap& a, const TBitmap& b, int weight,
               const TBitmap* mask) {
  if (a.Width() != b.Width() || a.Height() != b.Height())
    return;
  if (target.Empty() || !Usable24(a) || !Usable24(b))
    return;
  // target is held to pf32bit; only the three colour bytes of each pixel are written, through
  // Channel's 4-byte indexing.
  RequirePixelFormat(target, pf32bit);
  if (mask != nullptr && !Usable24(*mask))
    return;
  // Without a mask, the clamped weight serves as every channel's m: a weight of 300 acts as 255.
  const int w = std::clamp(weight, 0, 255);
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      // The loop covers a's size; pixels beyond target or mask are skipped.
      if (!Inside(target, x, y) || (mask != nullptr && !Inside(*mask, x, y)))
        continue;
      for (int k = 0; k < 3; ++k) {
        const int m = mask != nullptr ? Channel(*mask, x, y, k) : w;
        SetChannel(target, x, y, k,
                   (Channel(a, x, y, k) * m + Channel(b, x, y, k) * (256 - m)) / 256);
      }
    }
  }
}

void CopyRectKeyed(TBitmap& dst, const TBitmap& src, int x, int y, TColor key, TRect r) {
  // Forwards with useParent false, so key pixels keep the destination; y is passed as the last
  // argument.
  CopyRectKeyedOverParent(dst, src, x, false, TParentBgRef{}, key, r, y);
}

void CopyRectKeyedOverParent(TBitmap& dst, const TBitmap& src, int x, bool useParent,
                             const TParentBgRef& ref, TColor key, TRect r, int y) {
  TvkFast24 parent;
  // The parent image is bound before the format checks and used only when asked for, Ready, and
  // successfully bound.
  const bool fromParent = useParent && ref.Ready && parent.Bind(ref.Bmp);
  if (!Usable24(dst) || !Usable24(src))
    return;
  if (r.Left < 0)
    r.Left = 0;
  if (r.Top < 0)
    r.Top = 0;
  // Inclusive bounds are clipped to the source's last pixel, as in TintRect.
  if (r.Right > src.Width() - 1)
    r.Right = src.Width() - 1;
  if (r.Bottom > src.Height() - 1)
    r.Bottom = src.Height() - 1;
  for (int sy = r.Top; sy <= r.Bottom; ++sy) {
    const int dy = y + sy - r.Top;
    // With a parent in use, the copy ends at the first row, and in each row at the first column,
    // that falls at or beyond the parent image's bottom or right edge, even for non-key pixels.
    if (fromParent && ref.Y + dy >= parent.Height)
      break;
    if (dy < 0 || dy >= dst.Height())
      continue;
    for (int sx = r.Left; sx <= r.Right; ++sx) {
      const int dx = x + sx - r.Left;
      if (fromParent && ref.X + dx >= parent.Width)
        break;
      if (dx < 0 || dx >= dst.Width())
        continue;
      const TColor s = PixelAt(src, sx, sy);
      if (!SameRgb(s, key)) {
        SetPixelAt(dst, dx, dy, s);
      } else if (fromParent && ref.X + dx >= 0 && ref.Y + dy >= 0) {
        SetPixelAt(dst, dx, dy, parent.Pixel(ref.X + dx, ref.Y + dy));
      }
    }
  }
}

std::vector<TRect> ScanKeyRuns(const TBitmap& bmp, TColor key) {
  std::vector<TRect> runs;
  if (!Usable24(bmp))
    return runs;
  for (int y = 0; y < bmp.Height(); ++y) {
    int start = -1;
    // x runs one past the last pixel, which counts as not key, so a run reaching the right edge is
    // closed: key at x 2 to 4 of width 5 gives {2, y, 5, y + 1}.
    for (int x = 0; x <= bmp.Width(); ++x) {
      const bool isKey = x < bmp.Width() && SameRgb(PixelAt(bmp, x, y), key);
      if (isKey && start < 0)
        start = x;
      if (!isKey && start >= 0) {
        runs.push_back({start, y, x, y + 1});
        start = -1;
      }
    }
  }
  return runs;
}

HRGN RegionWithoutKey(const TBitmap& bmp, TColor key) {
  // Starts as the whole bitmap and subtracts each one-row key run; each temporary region is
  // deleted at once, and the caller owns the region returned.
  HRGN region = CreateRectRgn(0, 0, bmp.Width(), bmp.Height());
  for (const TRect& run : ScanKeyRuns(bmp, key)) {
    HRGN cut = CreateRectRgnIndirect(&run);
    CombineRgn(region, region, cut, RGN_DIFF);
    DeleteObject(cut);
  }
  return region;
}

namespace {

// The copy area of the masked copies: the smaller size of the two rectangles, negative starts
// shifting both, limited by both bitmaps with the alpha rows below the picture.
struct TArea {
  int dx, dy, sx, sy, w, h;
};
// Example: dr.Left -3 and sr.Left 5, both 8 wide, give dx 0, sx 8 and w 5.
TArea ClipArea(TRect dr, TRect sr, const TBitmap& dst, const TBitmap& src, int alphaRows) {
  TArea a{dr.Left,
          dr.Top,
          sr.Left,
          sr.Top,
          std::min(dr.Width(), sr.Width()),
          std::min(dr.Height(), sr.Height())};
  if (a.dx < 0) {
    a.w += a.dx;
    a.sx -= a.dx;
    a.dx = 0;
  }
  if (a.dy < 0) {
    a.h += a.dy;
    a.sy -= a.dy;
    a.dy = 0;
  }
  if (a.sx < 0) {
    a.w += a.sx;
    a.dx -= a.sx;
    a.sx = 0;
  }
  if (a.sy < 0) {
    a.h += a.sy;
    a.dy -= a.sy;
    a.sy = 0;
  }
  if (a.dx + a.w > dst.Width())
    a.w = dst.Width() - a.dx;
  if (a.sx + a.w > src.Width())
    a.w = src.Width() - a.sx;
  if (a.dy + a.h > dst.Height())
    a.h = dst.Height() - a.dy;
  // The alpha rows must also lie inside src: height 40, sy 0 and alphaRows 20 limit h to 20.
  if (a.sy + a.h + alphaRows > src.Height())
    a.h = src.Height() - a.sy - alphaRows;
  return a;
}

void BlendMasked(TBitmap& dst, int dx, int dy, const TBitmap& src, int sx, int sy, int alphaRows,
                 int extra) {
  for (int k = 0; k < 3; ++k) {
    // M comes from the same pixel alphaRows lower, plus extra, capped at 255: M 100 with extra 100
    // gives 200.
    const int m = std::min(Channel(src, sx, sy + alphaRows, k) + extra, 255);
    SetChannel(dst, dx, dy, k,
               (Channel(dst, dx, dy, k) * m + Channel(src, sx, sy, k) * (256 - m)) / 256);
  }
}

// The parent's pixel behind destination (x, y), read by the parent image's format; false when
// the image cannot be read there.
bool ParentPixel(const TParentBgRef& ref, int x, int y, TColor& out) {
  if (ref.Bmp == nullptr)
    return false;
  const int px = ref.X + x, py = ref.Y + y;
  if (ref.Bmp->PixelFormat() == pf32bit) {
    TvkFast32 f;
    if (!f.Bind(ref.Bmp) || px < 0 || py < 0 || px >= f.Width || py >= f.Height)
      return false;
    // Only the low three bytes of the 32-bit pixel are kept.
    out = f.Pixel(px, py) & 0xFFFFFF;
    return true;
  }
  TvkFast24 f;
  if (!f.Bind(ref.Bmp) || px < 0 || py < 0 || px >= f.Width || py >= f.Height)
    return false;
  out = f.Pixel(px, py);
  return true;
}

}  // namespace

void CopyThroughMask(TRect dstRect, TRect srcRect, TBitmap& dst, const TvkMaskPiece& mask,
                     bool isCorner, const TParentBgRef& ref, const TBitmap& src) {
  if (!Usable24(dst) || !Usable24(src))
    return;
  // Half the piece's height, rounded down: a 41-row piece puts its alpha 20 rows below the
  // picture.
  const int alphaRows = std::max(0, mask.R.Height() / 2);
  const TArea a = ClipArea(dstRect, srcRect, dst, src, alphaRows);
  for (int y = 0; y < a.h; ++y) {
    for (int x = 0; x < a.w; ++x) {
      const int dx = a.dx + x, dy = a.dy + y;
      // Only corner pieces treat clFuchsia specially; a Ready reference that cannot be read at
      // (dx, dy) leaves the destination as it is.
      if (isCorner && SameRgb(PixelAt(src, a.sx + x, a.sy + y), clFuchsia)) {
        TColor c;
        if (ref.Ready) {
          if (ParentPixel(ref, dx, dy, c))
            SetPixelAt(dst, dx, dy, c);
        } else {
          SetPixelAt(dst, dx, dy, SameRgb(MaskFillColor, clFuchsia) ? clFuchsia : MaskFillColor);
        }
        continue;
      }
      BlendMasked(dst, dx, dy, src, a.sx + x, a.sy + y, alphaRows, 0);
    }
  }
}

void CopyMaskedTile(TRect dstRect, TRect srcRect, TBitmap& dst, const TvkMaskPiece& mask,
                    const TParentBgRef& ref, const TBitmap& master) {
  // A Ready reference without a parent image ends the call before anything is painted.
  if (ref.Ready && (ref.Bmp == nullptr || ref.Bmp->Empty()))
    return;
  if (!Usable24(dst) || !Usable24(master))
    return;
  const int alphaRows = std::max(0, mask.R.Height() / 2);
  const TArea a = ClipArea(dstRect, srcRect, dst, master, alphaRows);
  // Computed once, because the fill colour outranks the parent's pixel for every key pixel of the
  // tile.
  const bool fillSet = !SameRgb(MaskFillColor, clFuchsia);
  for (int y = 0; y < a.h; ++y) {
    for (int x = 0; x < a.w; ++x) {
      const int dx = a.dx + x, dy = a.dy + y;
      if (SameRgb(PixelAt(master, a.sx + x, a.sy + y), clFuchsia)) {
        TColor c;
        if (!fillSet && ref.Ready) {
          if (ParentPixel(ref, dx, dy, c))
            SetPixelAt(dst, dx, dy, c);
        } else if (fillSet) {
          SetPixelAt(dst, dx, dy, MaskFillColor);
        }
        continue;
      }
      BlendMasked(dst, dx, dy, master, a.sx + x, a.sy + y, alphaRows, 0);
    }
  }
}

void CopyGlyphThroughMask(TRect dstRect, TRect srcRect, TBitmap& dst, const TvkMaskPiece& mask,
                          int mode, const TBitmap& src) {
  const int count = mask.ImageCount < 1 ? 1 : mask.ImageCount;
  const int type = mask.MaskType < 0 ? 0 : mask.MaskType;
  // Example: a 60 x 40 piece with 3 images and type 1 gives 20 x 20 state images; type 0 keeps all
  // 40 rows.
  const int imageWidth = mask.R.Width() / count, imageHeight = mask.R.Height() / (type + 1);
  if (type == 0) {
    const int w = std::min({dstRect.Width(), srcRect.Width(), imageWidth});
    const int h = std::min({dstRect.Height(), srcRect.Height(), imageHeight});
    if (w > 0 && h > 0) {
      // CopyRectKeyed takes inclusive bounds, hence the - 1 on Right and Bottom.
      CopyRectKeyed(dst, src, dstRect.Left, dstRect.Top, clFuchsia,
                    {srcRect.Left, srcRect.Top, srcRect.Left + w - 1, srcRect.Top + h - 1});
    }
    return;
  }
  if (!Usable24(dst) || !Usable24(src))
    return;
  const int alphaRows = std::max(0, mask.R.Height() / 2);
  // The destination is cut to one state image before the shared clipping.
  dstRect.Right = std::min(dstRect.Right, dstRect.Left + imageWidth);
  dstRect.Bottom = std::min(dstRect.Bottom, dstRect.Top + imageHeight);
  const TArea a = ClipArea(dstRect, srcRect, dst, src, alphaRows);
  for (int y = 0; y < a.h; ++y) {
    for (int x = 0; x < a.w; ++x) {
      if (SameRgb(PixelAt(src, a.sx + x, a.sy + y), clFuchsia))
        continue;
      // Mode 1 blends with the alpha as it is; other modes add 100 to M, so the picture shows
      // fainter.
      BlendMasked(dst, a.dx + x, a.dy + y, src, a.sx + x, a.sy + y, alphaRows, mode == 1 ? 0 : 100);
    }
  }
}

void PaintSoftShadow(TBitmap& bmp, TRect r, int transparency, int radius, int blur, TColor color) {
  const int w = r.Right - r.Left, h = r.Bottom - r.Top;
  if (w <= 0 || h <= 0 || !Usable24(bmp))
    return;
  // Blur and corner radius are limited to half the smaller side; core turns the percentage into a
  // level: 40 gives 102.
  const int b = std::max(0, std::min({w / 2, h / 2, blur}));
  const int corner = std::max(0, std::min({w / 2, h / 2, radius}));
  const int core = std::clamp(transparency, 0, 100) * 255 / 100;
  // The rectangle's pixels in a work bitmap.
  auto work = NewBitmap24(w, h);
  // Pixels of r outside bmp are not copied into the work bitmap, and are not written back below.
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (Inside(bmp, r.Left + x, r.Top + y))
        SetPixelAt(*work, x, y, PixelAt(bmp, r.Left + x, r.Top + y));
    }
  }
  // The grey mask: white, then the insets from the outside in, then the core again.
  auto mask = NewBitmap24(w, h);
  // levels is read at indices 0 to b, one for each inset.
  const std::vector<int> levels = SoftShadowLevels(core, b);
  auto fill = [&](int inset, int level) {
    for (int y = 0; y < h; ++y) {
      const TvkSpan span = RoundRectRowSpan(inset, inset, w - inset, h - inset, corner, y);
      for (int x = span.From; x < span.To; ++x)
        SetPixelAt(*mask, x, y, RGB(level, level, level));
    }
  };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x)
      SetPixelAt(*mask, x, y, clWhite);
  }
  // Each pass paints a smaller rounded rectangle over the previous one, from inset 0 to b; the
  // inside at inset b then gets the core level.
  for (int k = 0; k <= b; ++k)
    fill(k, levels[k]);
  fill(b, core);
  // A lighter mask level keeps more of the original pixel, and a darker one takes more of the
  // colour.
  reference::TintThroughMask(*work, *mask, color);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (Inside(bmp, r.Left + x, r.Top + y))
        SetPixelAt(bmp, r.Left + x, r.Top + y, PixelAt(*work, x, y));
    }
  }
}

}  // namespace reference
