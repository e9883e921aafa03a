// Plain reference versions of the pixel routines: pixel by pixel, in the order and with the
// clipping steps that define each routine, written for clarity rather than speed. Tests hold the
// fast routines to these bit for bit; nothing else calls them.
#pragma once

#include <vector>

#include "framework/TBitmap.h"
#include "platform/Gdi.h"
#include "platform/Types.h"
#include "skin/paint/Gradient.h"
#include "skin/paint/PaintTypes.h"

namespace reference {

void BlendBitmaps(TBitmap& dst, const TBitmap& src, BYTE alpha);
void BlendBitmapRect(TBitmap& dst, const TBitmap& src, BYTE alpha, TPoint p, TRect r);
void TintRect(TBitmap& bmp, TRect r, int percent, TColor color);
void MixRectKeyed(TBitmap& dst, int x, int y, TColor key, double factor, TRect r,
                  const TBitmap& src);
void MakeGray(TBitmap& bmp);
void TintThroughMask(TBitmap& bmp, const TBitmap& mask, TColor color);
void MixThroughMaskBitmap(TBitmap& p, const TBitmap& q, const TBitmap& mask, TRect r);
void BlendTo32(TBitmap& target, const TBitmap& a, const TBitmap& b, int weight,
               const TBitmap* mask);

void CopyRectKeyed(TBitmap& dst, const TBitmap& src, int x, int y, TColor key, TRect r);
void CopyRectKeyedOverParent(TBitmap& dst, const TBitmap& src, int x, bool useParent,
                             const TParentBgRef& ref, TColor key, TRect r, int y);
std::vector<TRect> ScanKeyRuns(const TBitmap& bmp, TColor key);
HRGN RegionWithoutKey(const TBitmap& bmp, TColor key);

void CopyThroughMask(TRect dstRect, TRect srcRect, TBitmap& dst, const TvkMaskPiece& mask,
                     bool isCorner, const TParentBgRef& ref, const TBitmap& src);
void CopyMaskedTile(TRect dstRect, TRect srcRect, TBitmap& dst, const TvkMaskPiece& mask,
                    const TParentBgRef& ref, const TBitmap& master);
void CopyGlyphThroughMask(TRect dstRect, TRect srcRect, TBitmap& dst, const TvkMaskPiece& mask,
                          int mode, const TBitmap& src);

void PaintSoftShadow(TBitmap& bmp, TRect r, int transparency, int radius, int blur, TColor color);

void PaintGradient(TBitmap& bmp, TRect r, const TskGradArray& grad);

}  // namespace reference
