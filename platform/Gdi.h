// The drawing interface: device contexts, bitmaps, regions, pens, brushes, shapes and blits,
// with the classic names and contracts. Every handle is checked against the object table: a
// stale, foreign or null handle is refused (0, FALSE or CLR_INVALID), never followed.
//
// Coordinates: drawing calls take logical coordinates. Device = logical - window origin +
// viewport origin. Clip regions given as regions (SelectClipRgn, GetClipRgn) are in device
// coordinates; IntersectClipRect and ExcludeClipRect take logical ones. A DC drawing on a
// surface adds its device origin and is limited to its base clip (the visible part of a window).
//
// Pixels: 0x00BBGGRR colours; drawing on 32-bit bitmaps writes 0 into the alpha byte, except
// 32-to-32-bit copies, which keep the source's alpha. The drawing interface belongs to the
// user-interface thread.
#pragma once

#include "platform/Dib.h"
#include "platform/GdiTypes.h"
#include "platform/Region.h"
#include "platform/Types.h"

// --- Objects -------------------------------------------------------------------------------

HGDIOBJ GetStockObject(int which);
// Refuses stock objects (they stay, TRUE is returned), objects selected into a DC (FALSE) and
// unknown handles (FALSE).
BOOL DeleteObject(HGDIOBJ object);
DWORD GetObjectType(HGDIOBJ object);
// Copies the object's description: BITMAP, LOGPEN, LOGBRUSH or LOGFONT. With a null buffer
// returns the size needed; returns the bytes written, 0 for an unknown handle or short buffer.
int GetObject(HGDIOBJ object, int size, void* buffer);

// --- Device contexts -------------------------------------------------------------------------

// A memory DC holding a 1 x 1 stock bitmap until a bitmap is selected. The reference DC only
// decides the format of later compatible bitmaps.
HDC CreateCompatibleDC(HDC reference);
BOOL DeleteDC(HDC dc);
// Selects a bitmap (memory DCs only; a bitmap can be selected into one DC at a time), pen,
// brush or font and returns the previous object of that kind. Selecting a region sets the
// clip as SelectClipRgn does and returns the region kind. Returns null on refusal.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);
int GetDeviceCaps(HDC dc, int index);

// Returns the new save level (1 for the first save), 0 on failure.
int SaveDC(HDC dc);
// level > 0 restores the state saved at that level; level < 0 counts back from the latest
// save (-1 = latest). States above the restored one are dropped.
BOOL RestoreDC(HDC dc, int level);

BOOL SetWindowOrgEx(HDC dc, int x, int y, TPoint* previous);
BOOL GetWindowOrgEx(HDC dc, TPoint* origin);
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, TPoint* previous);
BOOL SetViewportOrgEx(HDC dc, int x, int y, TPoint* previous);
BOOL GetViewportOrgEx(HDC dc, TPoint* origin);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, TPoint* previous);
// The device origin of a surface DC in surface coordinates ((0, 0) for memory DCs).
BOOL GetDCOrgEx(HDC dc, TPoint* origin);
BOOL LPtoDP(HDC dc, TPoint* points, int count);
BOOL DPtoLP(HDC dc, TPoint* points, int count);

// Clipping. Each returns the resulting region kind (NULLREGION, SIMPLEREGION, COMPLEXREGION)
// or RGN_ERROR.
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int OffsetClipRgn(HDC dc, int dx, int dy);
// A null region removes the DC's own clip (mode RGN_COPY).
int SelectClipRgn(HDC dc, HRGN region);
int ExtSelectClipRgn(HDC dc, HRGN region, int mode);
// The bounds of what can be drawn (own clip, base clip and bitmap), in logical coordinates;
// NULLREGION and an empty rectangle when nothing can be drawn.
int GetClipBox(HDC dc, TRect* rect);
// Copies the DC's own clip (device coordinates) into the region: 1 when there is one, 0 when
// there is none (the region is left untouched), -1 on error.
int GetClipRgn(HDC dc, HRGN region);
BOOL PtVisible(HDC dc, int x, int y);
BOOL RectVisible(HDC dc, const TRect* rect);

COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
int SetROP2(HDC dc, int mode);
int GetROP2(HDC dc);
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);
int SetPolyFillMode(HDC dc, int mode);
int GetPolyFillMode(HDC dc);
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
BOOL MoveToEx(HDC dc, int x, int y, TPoint* previous);
BOOL GetCurrentPositionEx(HDC dc, TPoint* position);

// --- Bitmaps ------------------------------------------------------------------------------

// A 24- or 32-bit bitmap; *bits receives the start of the pixel memory (the bottom row for a
// bottom-up bitmap). Other depths, compressions or sizes are refused with null.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, void* section,
                         DWORD offset);
// A cleared bitmap in the format of the DC's selected bitmap (32 bits when it has none).
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// A bitmap handle over pixel memory owned elsewhere; the TDib must outlive the handle.
HBITMAP CreateBitmapOnDib(TDib* dib);
// The pixel memory of a bitmap, or null for an unknown handle.
TDib* GetBitmapDib(HBITMAP bitmap);
// The bitmap's size in pixels.
BOOL GetBitmapDimensionEx(HBITMAP bitmap, TSize* size);

// --- Regions -------------------------------------------------------------------------------

HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const TRect* rect);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreateEllipticRgnIndirect(const TRect* rect);
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int cornerWidth,
                        int cornerHeight);
// A region that holds a copy of the value.
HRGN CreateRgnFromRegion(const TRegion& region);
// The region value of a handle, or null for an unknown handle.
const TRegion* GetRegionData(HRGN region);
// Replaces the region's pixels; FALSE for an unknown handle.
BOOL SetRegionData(HRGN region, const TRegion& value);
// The region of every pixel of the bitmap that is not the key colour (0x00BBGGRR).
HRGN CreateRgnFromBitmapKey(HBITMAP bitmap, COLORREF key);
int CombineRgn(HRGN destination, HRGN source1, HRGN source2, int mode);
int OffsetRgn(HRGN region, int dx, int dy);
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
BOOL PtInRegion(HRGN region, int x, int y);
BOOL RectInRegion(HRGN region, const TRect* rect);
int GetRgnBox(HRGN region, TRect* box);
BOOL EqualRgn(HRGN a, HRGN b);
BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush);
BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height);
BOOL InvertRgn(HDC dc, HRGN region);
BOOL PaintRgn(HDC dc, HRGN region);

// --- Pens, brushes ------------------------------------------------------------------------

HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* pen);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);

// --- Pixels and blits -----------------------------------------------------------------------

COLORREF GetPixel(HDC dc, int x, int y);
// Returns the colour set, CLR_INVALID when the point is clipped or the DC unknown.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
BOOL SetPixelV(HDC dc, int x, int y, COLORREF color);
// Source pixels outside the source bitmap or surface leave the destination untouched; the
// source DC's own clip does not limit the copy. The pattern is the destination's brush.
BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
            int sourceY, DWORD rop);
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
// Negative sizes mirror. COLORONCOLOR (and the two legacy modes) sample the nearest source
// pixel; HALFTONE averages the source area under each destination pixel.
BOOL StretchBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
                int sourceY, int sourceWidth, int sourceHeight, DWORD rop);

// --- Shapes -------------------------------------------------------------------------------

// Fills [left, right) x [top, bottom) with the brush; neither pen nor ROP2 applies.
int FillRect(HDC dc, const TRect* rect, HBRUSH brush);
int FrameRect(HDC dc, const TRect* rect, HBRUSH brush);
BOOL InvertRect(HDC dc, const TRect* rect);
// Lines exclude their end point. Shapes take bounding rectangles with exclusive right and
// bottom; the pen outlines them inside the rectangle (a wider pen grows inwards) and the
// brush fills the rest; ROP2 applies to both.
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const TPoint* points, int count);
BOOL Polygon(HDC dc, const TPoint* points, int count);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
// Arcs run counter-clockwise (as seen on the screen) from the radial through (xStart, yStart)
// to the radial through (xEnd, yEnd); equal radials give the whole ellipse.
BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
         int yEnd);
BOOL Pie(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
         int yEnd);
BOOL Chord(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
           int yEnd);
// GRADIENT_FILL_TRIANGLE interpolates the three vertex colours linearly (barycentric) over each
// triangle, vertices at pixel positions; the rectangle modes interpolate between the two
// corners' colours across (RECT_H) or down (RECT_V), the first and last column or row taking
// the corner colours exactly. Alpha is ignored.
BOOL GradientFill(HDC dc, const TRIVERTEX* vertices, DWORD count, void* mesh, DWORD meshCount,
                  DWORD mode);

#include "platform/GdiText.h"
#include "platform/SurfaceDC.h"
