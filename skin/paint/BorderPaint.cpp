// The nine-slice border painter, corner images, glyph states and the key runs of border corners
// (declared in SectionPaint.h).
#include <algorithm>
#include <functional>

#include "skin/paint/BitmapBlend.h"
#include "skin/paint/KeyedCopy.h"
#include "skin/paint/MaskedCopy.h"
#include "skin/paint/PieceCopy.h"
#include "skin/paint/PixelRows.h"
#include "skin/paint/SectionPaint.h"
#include "skin/store/TskSkinManager.h"

namespace {

// Borders that do not fit the extent shrink symmetrically; an odd extent takes one more from the
// far side, and nothing goes below 0.
void ShrinkBorders(int& nearSide, int& farSide, int extent) {
  if (extent >= nearSide + farSide)
    return;
  const int excess = nearSide + farSide - extent;
  nearSide -= excess / 2;
  farSide -= excess / 2;
  if (extent % 2 != 0)
    farSide -= 1;
  nearSide = std::max(nearSide, 0);
  farSide = std::max(farSide, 0);
}

// Whole pieces of `step` from `start` while the next one still ends before `end`, then one cut
// piece up to `end`: calls place(position, length) for each.
void TileRun(int start, int end, int step, const std::function<void(int, int)>& place) {
  if (step <= 0)
    return;
  int p = start;
  for (; p < end - step; p += step)
    place(p, step);
  if (end > p)
    place(p, end - p);
}

TRect Sized(int x, int y, int w, int h) {
  return {x, y, x + w, y + h};
}

}  // namespace

void PaintBorderMask(TBitmap* bmp, TRect r, bool fillCentre, bool useParentForCorners, int state,
                     const TskMaskData& mask, const TParentBgRef& ref) {
  if (bmp == nullptr || bmp->Empty())
    return;
  if (state == 0 && (mask.DrawMode & 2) != 0)
    return;
  if (r.Width() < 2 || r.Height() < 2 || mask.Manager == nullptr)
    return;
  // A border mask without a state image has nothing to paint.
  if (mask.ImageCount < 1)
    return;
  const TBitmap* src = MaskSource(mask);
  if (src == nullptr || src->Empty())
    return;

  int wl = mask.WL, wt = mask.WT, wr = mask.WR, wb = mask.WB;
  ShrinkBorders(wl, wr, r.Width());
  ShrinkBorders(wt, wb, r.Height());
  const int s = std::clamp(state, 0, mask.ImageCount - 1);
  const TSize image = MaskStateImageSize(mask);
  const int w = image.cx, h = image.cy;
  const int mw = std::max(0, w - wl - wr), mh = std::max(0, h - wt - wb);
  const int sx = mask.R.Left + s * w, sy = mask.R.Top;
  const int L = r.Left, T = r.Top, Rt = r.Right, B = r.Bottom;
  const bool plain = mask.MaskType == 0;
  const bool stretch = plain && (mask.DrawMode & 1) != 0;
  const TvkMaskPiece piece{mask.R, mask.ImageCount, mask.MaskType};
  TBitmap& dst = *bmp;

  auto corner = [&](int x, int y, int cw, int ch, int fromX, int fromY) {
    if (cw <= 0 || ch <= 0)
      return;
    if (plain) {
      CopyRectKeyedOverParent(dst, *src, x, useParentForCorners, ref, clFuchsia,
                              {fromX, fromY, fromX + cw - 1, fromY + ch - 1}, y);
    } else {
      CopyThroughMask(Sized(x, y, cw, ch), Sized(fromX, fromY, cw, ch), dst, piece, true, ref,
                      *src);
    }
  };
  // One piece of an edge or the centre: dest (x, y) of cw x ch, no more than the source piece.
  auto middle = [&](int x, int y, int cw, int ch, int fromX, int fromY) {
    if (plain)
      CopyPixels(dst, x, y, *src, fromX, fromY, cw, ch);
    else
      CopyThroughMask(Sized(x, y, cw, ch), Sized(fromX, fromY, cw, ch), dst, piece, false, ref,
                      *src);
  };
  // An edge or the centre: area from the source piece (fromX, fromY, pw x ph), tiled or
  // stretched. Skipped when the piece has no middle size.
  auto area = [&](TRect to, int fromX, int fromY, int pw, int ph) {
    if (pw <= 0 || ph <= 0 || to.Width() <= 0 || to.Height() <= 0)
      return;
    if (stretch) {
      StretchPiece(dst, to, *src, Sized(fromX, fromY, pw, ph), HALFTONE);
      return;
    }
    TileRun(to.Top, to.Bottom, ph, [&](int y, int rows) {
      TileRun(to.Left, to.Right, pw,
              [&](int x, int columns) { middle(x, y, columns, rows, fromX, fromY); });
    });
  };

  corner(L, T, wl, wt, sx, sy);
  area({L, T + wt, L + wl, B - wb}, sx, sy + wt, wl, mh);
  area({L + wl, T, Rt - wr, T + wt}, sx + wl, sy, mw, wt);
  corner(L, B - wb, wl, wb, sx, sy + h - wb);
  area({L + wl, B - wb, Rt - wr, B}, sx + wl, sy + h - wb, mw, wb);
  corner(Rt - wr, B - wb, wr, wb, sx + wl + mw, sy + h - wb);
  corner(Rt - wr, T, wr, wt, sx + wl + mw, sy);
  area({Rt - wr, T + wt, Rt, B - wb}, sx + wl + mw, sy + wt, wr, mh);
  if (fillCentre && (mask.DrawMode & 4) != 0)
    area({L + wl, T + wt, Rt - wr, B - wb}, sx + wl, sy + wt, mw, mh);
}

void PaintCornerImages(TBitmap* bmp, TRect r, int state, int sectionIndex,
                       const std::string& sectionName, TskSkinManager* manager) {
  TskSkinManager* mgr = manager != nullptr ? manager : DefaultManager;
  if (bmp == nullptr || mgr == nullptr || !mgr->IsValidSection(sectionIndex))
    return;
  const char* keys[4] = {"IMGTOPLEFT", "IMGTOPRIGHT", "IMGBTMLEFT", "IMGBTMRIGHT"};
  for (int corner = 0; corner < 4; ++corner) {
    const int index = mgr->FindMask(sectionIndex, sectionName, keys[corner]);
    if (!mgr->IsValidMask(index))
      continue;
    const TskMaskData& mask = mgr->Tables().Masks()[static_cast<size_t>(index)];
    const TSize size = MaskStateImageSize(mask);
    const bool right = corner == 1 || corner == 3, bottom = corner >= 2;
    const TPoint at{right ? r.Right - size.cx : r.Left, bottom ? r.Bottom - size.cy : r.Top};
    PaintGlyphState(bmp, at, state, mask, 1);
  }
}

void PaintGlyphState(TBitmap* bmp, TPoint p, int state, const TskMaskData& mask, int mode) {
  if (bmp == nullptr || bmp->Empty())
    return;
  const TSize size = MaskStateImageSize(mask);
  const int w = size.cx, h = size.cy;
  if (w <= 0 || h <= 0)
    return;
  const int s = std::clamp(state, 0, std::max(0, mask.ImageCount - 1));
  const TRect from = Sized(mask.R.Left + s * w, mask.R.Top, w, h);
  const TRect to = Sized(p.X, p.Y, w, h);
  const TvkMaskPiece piece{mask.R, mask.ImageCount, mask.MaskType};
  if (mask.Bmp) {
    CopyGlyphThroughMask(to, from, *bmp, piece, mode, *mask.Bmp);
    return;
  }
  if (mask.Manager == nullptr || mask.ImageCount == 0)
    return;
  const TBitmap& master = mask.Manager->Tables().MasterBitmap();
  if (master.Empty())
    return;
  const TRect inclusive{from.Left, from.Top, from.Right - 1, from.Bottom - 1};
  if (mask.MaskType == 0) {
    if (mode == 1)
      CopyRectKeyed(*bmp, master, p.X, p.Y, clFuchsia, inclusive);
    else
      MixRectKeyed(*bmp, p.X, p.Y, clFuchsia, 0.5, inclusive, master);
    return;
  }
  CopyGlyphThroughMask(to, from, *bmp, piece, mode, master);
}

void MaskCornerRuns(std::vector<TRect>& runs, int targetWidth, const TskMaskData& mask, bool bottom,
                    int rowOffset) {
  const TBitmap* src = MaskSource(mask);
  if (src == nullptr || !HasPixelsOfFormat(*src, pf24bit))
    return;
  const TSize image = MaskStateImageSize(mask);
  const int w = image.cx, h = image.cy;
  const int rows = bottom ? mask.WB : mask.WT;
  const int firstRow = mask.R.Top + (bottom ? h - mask.WB : 0);
  const TvkRows pixels = RowsOf(*src);
  auto isKey = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= src->Width() || y >= src->Height())
      return false;
    const std::uint8_t* px = pixels.Row(y) + 3 * x;
    return px[0] == 0xFF && px[1] == 0x00 && px[2] == 0xFF;
  };
  // Runs of the columns [from, to) of the state image (relative to its left edge), moved by
  // shift. A run ends at the end of its corner's row.
  auto scan = [&](int row, int from, int to, int shift) {
    const int y = firstRow + row;
    int x = from;
    while (x < to) {
      if (!isKey(mask.R.Left + x, y)) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < to && isKey(mask.R.Left + x, y))
        ++x;
      runs.push_back({start + shift, rowOffset + row, x + shift, rowOffset + row + 1});
    }
  };
  for (int row = 0; row < rows; ++row) {
    scan(row, 0, std::min<int>(mask.WL, w), 0);
    scan(row, std::max(0, w - mask.WR), w, targetWidth - w);
  }
}
