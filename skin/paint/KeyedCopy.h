// Copies that leave the destination alone, or show the parent's image, where the source has the
// key colour. Keys compare on blue, green and red; the key's top byte plays no part. Source
// rectangles have inclusive Right and Bottom here. All bitmaps are 24-bit; another format raises
// EAssertionFailed("Bitmap format is not supported").
#pragma once

#include <vector>

#include "framework/TBitmap.h"
#include "platform/Gdi.h"
#include "platform/Types.h"
#include "skin/paint/PaintTypes.h"

// Copies the source rectangle r to (x, y). r is clipped to the source; a negative Left or Top
// becomes 0 without moving the destination point. Destination pixels outside the destination are
// skipped.
void CopyRectKeyed(TBitmap& dst, const TBitmap& src, int x, int y, TColor key, TRect r);

// CopyRectKeyed of the whole source.
void CopyBitmapKeyed(TBitmap& dst, const TBitmap& src, int x, int y, TColor key);

// As CopyRectKeyed; when useParent is set and the reference is Ready with a parent image of at
// least 2x2 pixels (which must be 24-bit), a key pixel at destination (dx, dy) takes the parent's
// pixel at (ref.X + dx, ref.Y + dy) instead, and the copy stops at the parent image's right and
// bottom edges. Key pixels whose parent position lies left of or above the parent image keep the
// destination.
void CopyRectKeyedOverParent(TBitmap& dst, const TBitmap& src, int x, bool useParent,
                             const TParentBgRef& ref, TColor key, TRect r, int y);

// The maximal horizontal runs of key pixels, rows top to bottom and runs left to right, each as a
// rectangle (Left, Y, Right, Y + 1) with exclusive Right.
std::vector<TRect> ScanKeyRuns(const TBitmap& bmp, TColor key);

// A new region of the whole bitmap (0, 0, width, height) minus every run of key pixels; the
// caller deletes it. An empty bitmap gives an empty region.
HRGN RegionWithoutKey(const TBitmap& bmp, TColor key);
