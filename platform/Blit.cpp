// Pixel access, bit-block transfers with ternary raster operations, and stretching.
#include <cstring>
#include <vector>

#include "platform/Gdi.h"
#include "platform/GdiTable.h"

using namespace gdi;

namespace gdi {

// Applies a binary raster operation to pixels x0 up to x1 on row y. The colour is laid out as B,
// G, R plus a zero fourth byte, the order pixels have in the bitmap, so the plain copy writes it
// directly. Other operations combine each colour byte with the pixel's byte through Rop2Byte, and
// the fourth byte of a 32-bit pixel with zero.
void SpanRop2(TDib& dib, int y, int x0, int x1, COLORREF color, int rop2) {
  const int bpp = dib.BytesPerPixel();
  std::uint8_t* p = dib.Row(y) + x0 * bpp;
  const std::uint8_t c[4] = {GetBValue(static_cast<TColor>(color)),
                             GetGValue(static_cast<TColor>(color)),
                             GetRValue(static_cast<TColor>(color)), 0};
  const int n = x1 - x0;
  if (rop2 == R2_COPYPEN) {
    if (bpp == 4) {
      std::uint32_t v;
      // The four bytes, zero fourth byte included, go as one 32-bit store per pixel.
      std::memcpy(&v, c, 4);
      for (int i = 0; i < n; ++i)
        std::memcpy(p + i * 4, &v, 4);
    } else {
      for (int i = 0; i < n; ++i, p += 3) {
        p[0] = c[0];
        p[1] = c[1];
        p[2] = c[2];
      }
    }
    return;
  }
  for (int i = 0; i < n; ++i, p += bpp) {
    for (int k = 0; k < bpp; ++k)
      p[k] = Rop2Byte(rop2, c[k], p[k]);
  }
}

// Blends the colour into pixels x0 up to x1 of row y, with one coverage byte per pixel and
// coverage[0] belonging to x0: 0 leaves the pixel, 255 replaces it, and values between mix the
// two.
void SpanBlend(TDib& dib, int y, int x0, int x1, COLORREF color, const std::uint8_t* coverage) {
  const int bpp = dib.BytesPerPixel();
  std::uint8_t* p = dib.Row(y) + x0 * bpp;
  const int c[3] = {GetBValue(static_cast<TColor>(color)), GetGValue(static_cast<TColor>(color)),
                    GetRValue(static_cast<TColor>(color))};
  for (int i = 0; i < x1 - x0; ++i, p += bpp) {
    const int a = coverage[i];
    if (a == 0)
      continue;
    if (a == 255) {
      p[0] = static_cast<std::uint8_t>(c[0]);
      p[1] = static_cast<std::uint8_t>(c[1]);
      p[2] = static_cast<std::uint8_t>(c[2]);
    } else {
      for (int k = 0; k < 3; ++k) {
        // Rounded division by 255 of d * (255 - a) + c * a.
        const int v = p[k] * (255 - a) + c[k] * a + 128;
        // For d = 0, c = 255, a = 128: v = 32640 + 128 = 32768, and (32768 + 128) >> 8 = 128,
        // which equals 255 * 128 / 255.
        p[k] = static_cast<std::uint8_t>((v + (v >> 8)) >> 8);
      }
    }
    // Every pixel touched, blended or replaced, gets a zero fourth byte on 32-bit bitmaps.
    if (bpp == 4)
      p[3] = 0;
  }
}

}  // namespace gdi

namespace {

// Rows store B, G, R, so the bytes are taken in reverse to build the COLORREF.
COLORREF ReadPixel(const TDib& dib, int x, int y) {
  const std::uint8_t* p = dib.Row(y) + x * dib.BytesPerPixel();
  return static_cast<COLORREF>(RGB(p[2], p[1], p[0]));
}

// Ternary operations on one byte; the truth table is indexed by P*4 + S*2 + D.
std::uint8_t Rop3Byte(unsigned code, std::uint8_t p, std::uint8_t s, std::uint8_t d) {
  // Each set bit i of the code is one combination of P, S and D. The result is the OR over those
  // combinations of the operands, each taken plain or inverted, bit by bit. For 0xCC the set bits
  // 2, 3, 6 and 7 are exactly those with S set, so the result is S.
  std::uint8_t r = 0;
  for (unsigned i = 0; i < 8; ++i) {
    if (!((code >> i) & 1))
      continue;
    const std::uint8_t tp = (i & 4) ? p : static_cast<std::uint8_t>(~p);
    const std::uint8_t ts = (i & 2) ? s : static_cast<std::uint8_t>(~s);
    const std::uint8_t td = (i & 1) ? d : static_cast<std::uint8_t>(~d);
    r |= tp & ts & td;
  }
  return r;
}

// Minterms that differ only in S are two bits apart, and the shift lines them up; equal halves
// mean S never changes the result. For 0xF0 both sides give 0x30, so no source is read; for 0xCC
// they give 0x33 and 0x00.
bool UsesSource(unsigned code) {
  return ((code >> 2) & 0x33) != (code & 0x33);
}
// Compares the minterms with P set (the high nibble) with those with P clear.
bool UsesPattern(unsigned code) {
  return ((code >> 4) & 0x0F) != (code & 0x0F);
}
// Compares the odd bits (D set) with the even ones (D clear).
bool UsesDestination(unsigned code) {
  return ((code >> 1) & 0x55) != (code & 0x55);
}

// One row of a ternary operation. DB and SB are the destination's and source's bytes per
// pixel (SB 0: no source); the pattern is B, G, R.
template <int DB, int SB, class Op>
void RowLoop(std::uint8_t* d, const std::uint8_t* s, int n, const std::uint8_t* pat, Op op) {
  // SB is a template constant, so the source branches fold away; without a source the operation
  // sees 0 for S.
  for (int i = 0; i < n; ++i, d += DB) {
    const std::uint8_t* sp = SB ? s + i * SB : nullptr;
    d[0] = op(pat[0], SB ? sp[0] : 0, d[0]);
    d[1] = op(pat[1], SB ? sp[1] : 0, d[1]);
    d[2] = op(pat[2], SB ? sp[2] : 0, d[2]);
    // The fourth byte takes no pattern: it combines the source's fourth byte, or 0 when the source
    // has none, with the destination's.
    if constexpr (DB == 4)
      d[3] = op(0, SB == 4 ? sp[3] : 0, d[3]);
  }
}

// Turns the run-time byte counts into one of six instantiations; any db other than 3 is treated as
// 4, and any sb other than 0 or 3 as 4.
template <class Op>
void RowDispatch(int db, int sb, std::uint8_t* d, const std::uint8_t* s, int n,
                 const std::uint8_t* pat, Op op) {
  if (db == 3) {
    if (sb == 0)
      RowLoop<3, 0>(d, s, n, pat, op);
    else if (sb == 3)
      RowLoop<3, 3>(d, s, n, pat, op);
    else
      RowLoop<3, 4>(d, s, n, pat, op);
  } else {
    if (sb == 0)
      RowLoop<4, 0>(d, s, n, pat, op);
    else if (sb == 3)
      RowLoop<4, 3>(d, s, n, pat, op);
    else
      RowLoop<4, 4>(d, s, n, pat, op);
  }
}

using TRowFn = void (*)(int db, int sb, std::uint8_t* d, const std::uint8_t* s, int n,
                        const std::uint8_t* pat, unsigned code);

// Op holds no state, so the capture-free lambda converts to a plain function pointer; the code
// argument is ignored because Op already fixes the operation.
template <class Op>
TRowFn MakeRow() {
  return [](int db, int sb, std::uint8_t* d, const std::uint8_t* s, int n, const std::uint8_t* pat,
            unsigned) { RowDispatch(db, sb, d, s, n, pat, Op{}); };
}

// Each operation is a functor over the pattern, source and destination bytes; the casts to void
// stop warnings about operands an expression ignores.
#define P1_ROP(name, expr)                                                          \
  struct name {                                                                     \
    std::uint8_t operator()(std::uint8_t P, std::uint8_t S, std::uint8_t D) const { \
      (void)P;                                                                      \
      (void)S;                                                                      \
      (void)D;                                                                      \
      return static_cast<std::uint8_t>(expr);                                       \
    }                                                                               \
  }
P1_ROP(TOpSrcCopy, S);
P1_ROP(TOpSrcInvert, S ^ D);
P1_ROP(TOpSrcAnd, S& D);
P1_ROP(TOpSrcPaint, S | D);
P1_ROP(TOpNotSrcCopy, ~S);
P1_ROP(TOpPatCopy, P);
P1_ROP(TOpPatInvert, P ^ D);
P1_ROP(TOpDstInvert, ~D);
P1_ROP(TOpBlack, 0);
P1_ROP(TOpWhite, 0xFF);
#undef P1_ROP

// Copies rows where the plain copy can use memcpy.
void CopyRow(int db, int sb, std::uint8_t* d, const std::uint8_t* s, int n, const std::uint8_t* pat,
             unsigned) {
  // Equal pixel sizes make the row a byte copy, and memmove keeps it correct if the ranges
  // overlap. Otherwise channels are copied one by one, with the fourth byte taken from a 32-bit
  // source or set to 0.
  if (db == sb) {
    std::memmove(d, s, static_cast<std::size_t>(n) * db);
  } else {
    RowDispatch(db, sb, d, s, n, pat, TOpSrcCopy{});
  }
}

// Common codes get dedicated functors. Any other code falls back to evaluating its truth table per
// byte through Rop3Byte, with the code passed in at call time.
TRowFn RowFor(unsigned code) {
  switch (code) {
    case 0xCC:
      return CopyRow;
    case 0x66:
      return MakeRow<TOpSrcInvert>();
    case 0x88:
      return MakeRow<TOpSrcAnd>();
    case 0xEE:
      return MakeRow<TOpSrcPaint>();
    case 0x33:
      return MakeRow<TOpNotSrcCopy>();
    case 0xF0:
      return MakeRow<TOpPatCopy>();
    case 0x5A:
      return MakeRow<TOpPatInvert>();
    case 0x55:
      return MakeRow<TOpDstInvert>();
    case 0x00:
      return MakeRow<TOpBlack>();
    case 0xFF:
      return MakeRow<TOpWhite>();
    default:
      return [](int db, int sb, std::uint8_t* d, const std::uint8_t* s, int n,
                const std::uint8_t* pat, unsigned c) {
        RowDispatch(db, sb, d, s, n, pat, [c](std::uint8_t P, std::uint8_t S, std::uint8_t D) {
          return Rop3Byte(c, P, S, D);
        });
      };
  }
}

void PatternBytes(TDcObject& dc, std::uint8_t pat[3]) {
  const TBrushObject& b = CurrentBrush(dc);
  // A hollow brush paints as black, like an empty pattern.
  const COLORREF c = b.style == BS_NULL ? 0 : b.color;
  pat[0] = GetBValue(static_cast<TColor>(c));
  pat[1] = GetGValue(static_cast<TColor>(c));
  pat[2] = GetRValue(static_cast<TColor>(c));
}

}  // namespace

// The DC's offset moves logical coordinates to surface ones. A missing DC, a DC without a bitmap,
// or a point outside the clip gives CLR_INVALID; the one-pixel read is reported to the DC before
// it happens.
COLORREF GetPixel(HDC handle, int x, int y) {
  TDcObject* dc = FindDC(handle);
  if (!dc)
    return CLR_INVALID;
  TDib* dib = dc->Target();
  const TPoint s = dc->LogicalToSurface();
  const TPoint p{x + s.X, y + s.Y};
  if (!dib || !dc->Clip().Contains(p))
    return CLR_INVALID;
  dc->NotifyRead({p.X, p.Y, p.X + 1, p.Y + 1});
  return ReadPixel(*dib, p.X, p.Y);
}

// The colour's top byte is dropped, both when writing and in the value returned.
COLORREF SetPixel(HDC handle, int x, int y, COLORREF color) {
  TDcObject* dc = FindDC(handle);
  if (!dc)
    return CLR_INVALID;
  TDib* dib = dc->Target();
  const TPoint s = dc->LogicalToSurface();
  const TPoint p{x + s.X, y + s.Y};
  if (!dib || !dc->Clip().Contains(p))
    return CLR_INVALID;
  SpanRop2(*dib, p.Y, p.X, p.X + 1, color & 0xFFFFFF, R2_COPYPEN);
  dc->NotifyWrite({p.X, p.Y, p.X + 1, p.Y + 1});
  return color & 0xFFFFFF;
}

BOOL SetPixelV(HDC dc, int x, int y, COLORREF color) {
  return SetPixel(dc, x, y, color) != CLR_INVALID;
}

// The operation code is bits 16 to 23 of rop. The source DC is looked up only when the code reads
// the source, so pattern-only operations accept any source handle, null included.
BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
            int sourceY, DWORD rop) {
  TDcObject* d = FindDC(destination);
  if (!d)
    return FALSE;
  const unsigned code = (rop >> 16) & 0xFF;
  TDcObject* s = nullptr;
  if (UsesSource(code)) {
    s = FindDC(source);
    if (!s)
      return FALSE;
  }
  TDib* dd = d->Target();
  TDib* sd = s ? s->Target() : nullptr;
  if (!dd || (s && !sd))
    return FALSE;
  // Sizes of zero or below succeed without drawing; PatBlt and StretchBlt normalise negative sizes
  // before they get here.
  if (width <= 0 || height <= 0)
    return TRUE;

  const TPoint dOff = d->LogicalToSurface();
  const TRect destRect = Bounds(x + dOff.X, y + dOff.Y, width, height);
  // Example: a destination at (10, 20) and a source at (5, 5), both with zero offsets, give delta
  // (-5, -15), so destination pixel (10, 20) reads source pixel (5, 5).
  TPoint delta{};  // source surface = destination surface + delta
  if (s) {
    const TPoint sOff = s->LogicalToSurface();
    delta = {sourceX + sOff.X - destRect.Left, sourceY + sOff.Y - destRect.Top};
  }
  // The part of the destination whose source pixels exist.
  TRect reach = destRect;
  // The source's bounds, moved into destination space: with delta.X = -5 and a source 100 pixels
  // wide, destination columns 5 up to 105 remain.
  if (sd)
    reach = reach.Intersect(TRect{0, 0, sd->Width(), sd->Height()}.Offset(-delta.X, -delta.Y));
  const TRegion& clip = d->Clip();
  // box bounds everything drawn and is what the DCs are told about. A destination lying wholly
  // outside the clip or the source succeeds without work.
  const TRect box = clip.Bounds().Intersect(reach);
  if (box.IsEmpty())
    return TRUE;

  if (s)
    s->NotifyRead(box.Offset(delta.X, delta.Y));
  if (UsesDestination(code))
    d->NotifyRead(box);

  // A copy within one bitmap reads from a snapshot so that overlapping pieces stay correct.
  std::unique_ptr<TDib> snapshot;
  const TDib* src = sd;
  TPoint srcDelta = delta;
  // Only the source rectangle that box needs is copied. srcDelta then maps destination row yy to
  // snapshot row yy - box.Top, since from.Top = box.Top + delta.Y.
  if (sd == dd) {
    const TRect from = box.Offset(delta.X, delta.Y);
    snapshot = std::make_unique<TDib>(from.Width(), from.Height(), sd->BitsPerPixel(), true);
    for (int row = 0; row < from.Height(); ++row) {
      std::memcpy(snapshot->Row(row), sd->Row(from.Top + row) + from.Left * sd->BytesPerPixel(),
                  static_cast<std::size_t>(from.Width()) * sd->BytesPerPixel());
    }
    src = snapshot.get();
    srcDelta = {delta.X - from.Left, delta.Y - from.Top};
  }

  std::uint8_t pat[3] = {0, 0, 0};
  if (UsesPattern(code))
    PatternBytes(*d, pat);
  const TRowFn row = RowFor(code);
  const int db = dd->BytesPerPixel();
  const int sb = src ? src->BytesPerPixel() : 0;
  // Each rectangle of the clip inside reach is drawn row by row, so pixels outside reach are never
  // touched.
  ForEachClipRect(clip, reach, [&](const TRect& piece) {
    for (int yy = piece.Top; yy < piece.Bottom; ++yy) {
      std::uint8_t* dp = dd->Row(yy) + piece.Left * db;
      const std::uint8_t* sp =
          src ? src->Row(yy + srcDelta.Y) + (piece.Left + srcDelta.X) * sb : nullptr;
      row(db, sb, dp, sp, piece.Width(), pat, code);
    }
  });
  d->NotifyWrite(box);
  return TRUE;
}

// Operations that read a source are refused, because no source is given.
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
  const unsigned code = (rop >> 16) & 0xFF;
  if (UsesSource(code))
    return FALSE;
  // Negative sizes extend left or up from the point.
  if (width < 0) {
    // For x = 10 and width = -4, the filled columns become 6 to 9.
    x += width;
    width = -width;
  }
  if (height < 0) {
    y += height;
    height = -height;
  }
  return BitBlt(dc, x, y, width, height, nullptr, 0, 0, rop);
}

namespace {

// Per destination index: the source indexes and 16-bit weights (summing to 65536) that feed it;
// an empty list means the destination pixel has no source and stays untouched.
struct TTaps {
  // The taps of destination i are the index and weight entries from start[i] up to start[i + 1].
  std::vector<int> start;  // offset into index/weight, size n + 1
  std::vector<int> index;
  std::vector<std::uint32_t> weight;
};

// Maps n destination pixels onto the source interval [s0, s0 + sn) (mirrored when flip),
// keeping only source pixels in [0, limit).
TTaps MakeTaps(int n, int s0, int sn, bool flip, int limit, bool average) {
  TTaps t;
  t.start.reserve(static_cast<std::size_t>(n) + 1);
  std::vector<std::pair<int, double>> raw;
  for (int i = 0; i < n; ++i) {
    t.start.push_back(static_cast<int>(t.index.size()));
    // Mirroring reverses which source interval each destination pixel takes.
    const int k = flip ? n - 1 - i : i;
    raw.clear();
    // Nearest sampling picks the source pixel under the centre of the destination pixel, floor((2k
    // + 1) * sn / (2n)). With n = 4 and sn = 2, k = 0 to 3 give offsets 0, 0, 1, 1.
    if (!average) {
      const int src = s0 + static_cast<int>((2 * static_cast<long long>(k) + 1) * sn /
                                            (2 * static_cast<long long>(n)));
      if (src >= 0 && src < limit)
        raw.emplace_back(src, 1.0);
    } else {
      // Averaging weights each source pixel by how much of destination pixel k's interval [a, b)
      // it covers. With n = 2 and sn = 3, k = 0 covers [0, 1.5): pixel 0 weighs 1 and pixel 1
      // weighs 0.5.
      const double a = static_cast<double>(k) * sn / n, b = static_cast<double>(k + 1) * sn / n;
      for (int m = static_cast<int>(a); m < b; ++m) {
        const double w = std::min<double>(m + 1, b) - std::max<double>(m, a);
        // Slivers left by floating-point error are dropped, and so are pixels outside the source.
        // Dividing by the total of what remains keeps the weights summing to one at the edges; a
        // pixel with nothing left gets no taps.
        if (w > 1e-9 && s0 + m >= 0 && s0 + m < limit)
          raw.emplace_back(s0 + m, w);
      }
    }
    double total = 0;
    for (auto& r : raw)
      total += r.second;
    std::uint32_t given = 0;
    for (std::size_t j = 0; j < raw.size(); ++j) {
      // The last tap takes what is left, so the weights sum to exactly 65536; the 1 and 0.5
      // example above gives 43691 and 21845. The cap stops rounding from pushing an earlier sum
      // past 65536.
      std::uint32_t w = j + 1 == raw.size()
                            ? 65536 - given
                            : static_cast<std::uint32_t>(raw[j].second / total * 65536.0 + 0.5);
      if (w + given > 65536)
        w = 65536 - given;
      given += w;
      t.index.push_back(raw[j].first);
      t.weight.push_back(w);
    }
  }
  t.start.push_back(static_cast<int>(t.index.size()));
  return t;
}

}  // namespace

BOOL StretchBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
                int sourceY, int sourceWidth, int sourceHeight, DWORD rop) {
  const unsigned code = (rop >> 16) & 0xFF;
  // Operations without a source go to PatBlt, which receives only the destination arguments.
  if (!UsesSource(code))
    return PatBlt(destination, x, y, width, height, rop);
  TDcObject* d = FindDC(destination);
  TDcObject* s = FindDC(source);
  if (!d || !s)
    return FALSE;
  TDib* dd = d->Target();
  TDib* sd = s->Target();
  if (!dd || !sd)
    return FALSE;
  // A negative size on either side mirrors that axis; negative sizes on both sides mirror twice
  // and leave the image upright.
  bool flipX = false, flipY = false;
  if (width < 0) {
    x += width;
    width = -width;
    flipX = !flipX;
  }
  if (height < 0) {
    y += height;
    height = -height;
    flipY = !flipY;
  }
  if (sourceWidth < 0) {
    sourceX += sourceWidth;
    sourceWidth = -sourceWidth;
    flipX = !flipX;
  }
  if (sourceHeight < 0) {
    sourceY += sourceHeight;
    sourceHeight = -sourceHeight;
    flipY = !flipY;
  }
  if (width == 0 || height == 0 || sourceWidth == 0 || sourceHeight == 0)
    return TRUE;
  // An unmirrored copy at the same size needs no sampling, so it goes to BitBlt.
  if (!flipX && !flipY && width == sourceWidth && height == sourceHeight) {
    return BitBlt(destination, x, y, width, height, source, sourceX, sourceY, rop);
  }

  const TPoint dOff = d->LogicalToSurface();
  const TPoint sOff = s->LogicalToSurface();
  const TRect destRect = Bounds(x + dOff.X, y + dOff.Y, width, height);
  const TRegion& clip = d->Clip();
  const TRect box = clip.Bounds().Intersect(destRect);
  if (box.IsEmpty())
    return TRUE;
  // The HALFTONE stretch mode averages the covered source pixels; every other mode takes the
  // nearest one.
  const bool average = d->state.stretchMode == HALFTONE;
  const TTaps tx = MakeTaps(width, sourceX + sOff.X, sourceWidth, flipX, sd->Width(), average);
  const TTaps ty = MakeTaps(height, sourceY + sOff.Y, sourceHeight, flipY, sd->Height(), average);

  // Taps may reach any part of the source, so the whole source is reported as read.
  s->NotifyRead(TRect{0, 0, sd->Width(), sd->Height()});
  if (UsesDestination(code))
    d->NotifyRead(box);
  // A copy within one bitmap reads from a snapshot.
  std::unique_ptr<TDib> snapshot;
  const TDib* src = sd;
  if (sd == dd) {
    // The whole bitmap is copied, because taps are not limited to one rectangle of it.
    snapshot = std::make_unique<TDib>(*sd);
    src = snapshot.get();
  }
  const int sb = src->BytesPerPixel();
  const int db = dd->BytesPerPixel();
  std::uint8_t pat[3] = {0, 0, 0};
  if (UsesPattern(code))
    PatternBytes(*d, pat);
  const TRowFn rowFn = RowFor(code);

  // Sampled source row for the destination columns of the box, 4 bytes per pixel.
  std::vector<std::uint8_t> sample(static_cast<std::size_t>(box.Width()) * 4);
  // Each destination pixel is the sum over its taps of pixel * wx * wy. The weight products sum to
  // 2^32, so a sum of 255 needs more than 32 bits; the per-row sum h stays below 255 * 65536 and
  // fits in 32.
  std::vector<std::uint64_t> acc(static_cast<std::size_t>(box.Width()) * 4);
  for (int yy = box.Top; yy < box.Bottom; ++yy) {
    const int j = yy - destRect.Top;
    const int y0 = ty.start[j], y1 = ty.start[j + 1];
    // Destination rows that have no source row are left untouched.
    if (y0 == y1)
      continue;
    std::fill(acc.begin(), acc.end(), 0);
    for (int a = y0; a < y1; ++a) {
      const std::uint8_t* srow = src->Row(ty.index[a]);
      const std::uint64_t wy = ty.weight[a];
      for (int xx = box.Left; xx < box.Right; ++xx) {
        const int i = xx - destRect.Left;
        std::uint32_t h[4] = {0, 0, 0, 0};
        for (int b = tx.start[i]; b < tx.start[i + 1]; ++b) {
          const std::uint8_t* p = srow + tx.index[b] * sb;
          const std::uint32_t wx = tx.weight[b];
          h[0] += p[0] * wx;
          h[1] += p[1] * wx;
          h[2] += p[2] * wx;
          if (sb == 4)
            h[3] += p[3] * wx;
        }
        std::uint64_t* ac = &acc[static_cast<std::size_t>(xx - box.Left) * 4];
        for (int k = 0; k < 4; ++k)
          ac[k] += wy * h[k];
      }
    }
    for (std::size_t k = 0; k < acc.size(); ++k) {
      // Divides by 2^32 with rounding: a source that is 200 throughout gives 200 * 2^32, which
      // comes back as 200.
      sample[k] = static_cast<std::uint8_t>((acc[k] + (std::uint64_t{1} << 31)) >> 32);
    }
    // Write the pieces of the row that are inside the clip and have a source column.
    ForEachClipSpan(clip, yy, box.Left, box.Right, [&](int a, int b) {
      // Within each clipped span, columns without taps are skipped. Each run of columns with taps
      // goes to the row function at once, with the sample buffer serving as a source of 4 bytes
      // per pixel.
      int xx = a;
      while (xx < b) {
        while (xx < b && tx.start[xx - destRect.Left] == tx.start[xx - destRect.Left + 1])
          ++xx;
        const int run = xx;
        while (xx < b && tx.start[xx - destRect.Left] != tx.start[xx - destRect.Left + 1])
          ++xx;
        if (xx > run) {
          rowFn(db, 4, dd->Row(yy) + run * db,
                &sample[static_cast<std::size_t>(run - box.Left) * 4], xx - run, pat, code);
        }
      }
    });
  }
  // The whole box is reported as written, skipped pixels included.
  d->NotifyWrite(box);
  return TRUE;
}
