// Copies through the alpha half of two-half images: the picture lies in the upper half of the
// mask piece's rectangle and a per-channel alpha picture height(R) div 2 rows further down. Each
// channel becomes D = (D * M + S * (256 - M)) div 256: M = 0 gives the source, M = 255 keeps
// almost all of the destination. Copy width and height are the smaller of the two rectangles,
// limited by both bitmaps (the alpha rows included); negative starts shift both rectangles
// together. Pictures and destinations are 24-bit; another format raises
// EAssertionFailed("Bitmap format is not supported").
#pragma once

#include "framework/TBitmap.h"
#include "platform/Types.h"
#include "skin/paint/PaintTypes.h"

// One piece of a border (or any two-half image) from src. With isCorner set, clFuchsia picture
// pixels are not blended: they take the parent's pixel at (ref.X + x, ref.Y + y) of destination
// (x, y) when the reference is Ready (24-bit or 32-bit parent image; positions outside it keep
// the destination), else MaskFillColor, or clFuchsia itself when that is unset. Without the flag
// every pixel is blended.
void CopyThroughMask(TRect dstRect, TRect srcRect, TBitmap& dst, const TvkMaskPiece& mask,
                     bool isCorner, const TParentBgRef& ref, const TBitmap& src);

// One tile of an alpha-masked pattern read from the skin's master bitmap. A clFuchsia picture
// pixel takes the parent's pixel when MaskFillColor is unset and the reference is Ready,
// MaskFillColor when it is set, and otherwise keeps the destination. A Ready reference without
// a parent image paints nothing.
void CopyMaskedTile(TRect dstRect, TRect srcRect, TBitmap& dst, const TvkMaskPiece& mask,
                    const TParentBgRef& ref, const TBitmap& master);

// The area covered with tiles of srcRect's size from its top-left, the last tile of a row or
// column cut at the area's edge: the same pixels as one CopyMaskedTile per tile, in one pass.
void CopyMaskedTiles(TRect area, TRect srcRect, TBitmap& dst, const TvkMaskPiece& mask,
                     const TParentBgRef& ref, const TBitmap& master);

// A glyph image: clFuchsia picture pixels keep the destination; mode 1 blends with the alpha,
// any other mode with min(M + 100, 255), the fainter disabled look. A mask of type 0 has no
// alpha half and is copied with CopyRectKeyed and the key clFuchsia. Width and height are limited
// to one state image of the glyph.
void CopyGlyphThroughMask(TRect dstRect, TRect srcRect, TBitmap& dst, const TvkMaskPiece& mask,
                          int mode, const TBitmap& src);

// The copy area after clipping: the top-left pixel in destination and source, and the size.
struct TvkMaskedSpan {
  int dstX = 0, dstY = 0, srcX = 0, srcY = 0, width = 0, height = 0;
  bool Empty() const { return width <= 0 || height <= 0; }
};
// The clipping shared by the masked copies; alphaRows is the distance of the alpha half.
TvkMaskedSpan ClipMaskedCopy(TRect dstRect, TRect srcRect, const TBitmap& dst, const TBitmap& src,
                             int alphaRows, int maxWidth, int maxHeight);
