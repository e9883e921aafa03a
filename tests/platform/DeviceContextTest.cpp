/*
 * Tests a GDI-style drawing layer. They cover selecting and deleting objects, rejecting stale or
 * wrong-kind handles, GetObject descriptions, DIB sections whose memory is shared with drawing, DC
 * save and restore, origins and clipping, and surface DCs that draw into a shared TDib and report
 * to an observer. Each test builds its DCs from TCanvasFixture, CreateCompatibleDC or
 * CreateSurfaceDC and releases what it creates itself.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "GdiFixture.h"
#include "platform/DcSavers.h"
#include "platform/Gdi.h"

namespace {

// A fresh memory DC starts with the black stock pen and the white stock brush, so the first
// selections must hand those back as the previous objects.
TEST(TGdiObjectsTest, SelectObjectReturnsThePreviousObjectOfItsKind) {
  TCanvasFixture c(4, 4);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
  HGDIOBJ oldPen = SelectObject(c.dc, pen);
  EXPECT_EQ(oldPen, GetStockObject(BLACK_PEN));
  HGDIOBJ oldBrush = SelectObject(c.dc, brush);
  EXPECT_EQ(oldBrush, GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetCurrentObject(c.dc, OBJ_PEN), pen);
  EXPECT_EQ(GetCurrentObject(c.dc, OBJ_BRUSH), brush);
  EXPECT_EQ(GetCurrentObject(c.dc, OBJ_BITMAP), c.bitmap);
  EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(c.dc)), OBJ_MEMDC);
  // Selected objects cannot be deleted; once deselected they can.
  EXPECT_FALSE(DeleteObject(pen));
  // Getting the pen back from this selection shows the DC held it until now; only after this does
  // DeleteObject succeed.
  EXPECT_EQ(SelectObject(c.dc, oldPen), pen);
  EXPECT_TRUE(DeleteObject(pen));
  SelectObject(c.dc, oldBrush);
  EXPECT_TRUE(DeleteObject(brush));
  // Stock objects survive deletion.
  EXPECT_TRUE(DeleteObject(GetStockObject(NULL_BRUSH)));
  EXPECT_EQ(GetObjectType(GetStockObject(NULL_BRUSH)), OBJ_BRUSH);
}

TEST(TGdiObjectsTest, StaleHandlesAreRefusedEverywhere) {
  HDC dc = CreateCompatibleDC(nullptr);
  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  ASSERT_TRUE(DeleteDC(dc));
  ASSERT_TRUE(DeleteObject(pen));
  // The refusals below must hold whether or not the slot is reused, so a stale handle has to be
  // told apart from the one that replaced it.
  HDC other = CreateCompatibleDC(nullptr);  // may take the freed slot
  EXPECT_FALSE(DeleteDC(dc));
  // The pen was deleted, so even a live DC yields null instead of a previous object.
  EXPECT_EQ(SelectObject(other, pen), nullptr);
  EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), nullptr);
  EXPECT_EQ(SetPixel(dc, 0, 0, 0), CLR_INVALID);
  EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
  // The destination is valid here; the call fails only because the source DC is stale.
  EXPECT_FALSE(BitBlt(other, 0, 0, 1, 1, dc, 0, 0, SRCCOPY));
  TRect r{0, 0, 1, 1};
  EXPECT_FALSE(FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
  EXPECT_EQ(DrawText(dc, "x", 1, &r, 0), 0);
  EXPECT_EQ(GetObjectType(pen), 0u);
  EXPECT_EQ(SaveDC(dc), 0);
  EXPECT_EQ(GetClipBox(dc, &r), RGN_ERROR);
  EXPECT_EQ(SetTextColor(dc, 0), CLR_INVALID);
  // A DC handle is not an object and an object handle is not a DC.
  EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(other)));
  EXPECT_FALSE(DeleteDC(reinterpret_cast<HDC>(GetStockObject(WHITE_BRUSH))));
  DeleteDC(other);
}

// GetObject returns the bytes it fills: the full struct size on success and 0 for a short buffer.
// With a null buffer it returns the size a caller must supply.
TEST(TGdiObjectsTest, GetObjectDescribesEachKind) {
  HPEN pen = CreatePen(PS_DOT, 1, RGB(9, 8, 7));
  LOGPEN lp{};
  ASSERT_EQ(GetObject(pen, sizeof lp, &lp), static_cast<int>(sizeof lp));
  EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_DOT));
  EXPECT_EQ(lp.lopnColor, static_cast<COLORREF>(RGB(9, 8, 7)));
  // A 2-byte buffer cannot hold a LOGPEN, so the result is 0 and not a partial count.
  EXPECT_EQ(GetObject(pen, 2, &lp), 0);  // short buffer
  LOGFONT lf{};
  lf.lfHeight = -13;
  lf.lfWeight = FW_BOLD;
  std::strcpy(lf.lfFaceName, "Arial");
  HFONT font = CreateFontIndirect(&lf);
  LOGFONT back{};
  ASSERT_EQ(GetObject(font, sizeof back, &back), static_cast<int>(sizeof back));
  EXPECT_EQ(back.lfHeight, -13);
  EXPECT_STREQ(back.lfFaceName, "Arial");
  EXPECT_EQ(GetObject(font, 0, nullptr), static_cast<int>(sizeof(LOGFONT)));
  DeleteObject(pen);
  DeleteObject(font);
}

// Four layouts are run: 24 and 32 bpp, each top-down (negative height) and bottom-up (positive
// height).
TEST(TDibSectionTest, RowsAreDirectlyAddressableAndCoherentWithDrawing) {
  for (int bpp : {24, 32}) {
    for (bool topDown : {true, false}) {
      BITMAPINFO bi{};
      bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
      bi.bmiHeader.biWidth = 5;
      bi.bmiHeader.biHeight = topDown ? -3 : 3;
      bi.bmiHeader.biPlanes = 1;
      bi.bmiHeader.biBitCount = static_cast<WORD>(bpp);
      void* bits = nullptr;
      HBITMAP bm = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
      ASSERT_NE(bm, nullptr);
      TDib* dib = GetBitmapDib(bm);
      ASSERT_EQ(bits, dib->Bits());
      BITMAP info{};
      GetObject(bm, sizeof info, &info);
      // Rows are padded to a multiple of 4 bytes. At 24 bpp, 5 pixels take 15 bytes, rounded up to
      // 16; at 32 bpp they take 20 bytes, which stays 20.
      const int stride = (5 * bpp / 8 + 3) & ~3;
      EXPECT_EQ(info.bmWidthBytes, stride);
      EXPECT_EQ(info.bmBitsPixel, bpp);
      // The picture's top row lives at the start of memory only for top-down bitmaps.
      auto* memory = static_cast<std::uint8_t*>(bits);
      // In a bottom-up bitmap with 3 rows, picture row 0 is the last one in memory, at 2*stride.
      // The negative RowStep makes Row(y) walk backward through memory.
      EXPECT_EQ(dib->Row(0), topDown ? memory : memory + 2 * stride);
      EXPECT_EQ(dib->RowStep(), topDown ? stride : -stride);

      HDC dc = CreateCompatibleDC(nullptr);
      HGDIOBJ old = SelectObject(dc, bm);
      // GDI writes are visible in memory...
      SetPixel(dc, 1, 0, RGB(10, 20, 30));
      const std::uint8_t* p = dib->Row(0) + 1 * (bpp / 8);
      // Pixels are stored blue, green, red, so RGB(10, 20, 30) appears as the bytes 30, 20, 10.
      EXPECT_EQ(p[0], 30);
      EXPECT_EQ(p[1], 20);
      EXPECT_EQ(p[2], 10);
      // ...and memory writes are visible to GDI.
      std::uint8_t* q = dib->Row(2) + 4 * (bpp / 8);
      q[0] = 1, q[1] = 2, q[2] = 3;
      EXPECT_EQ(GetPixel(dc, 4, 2), static_cast<COLORREF>(RGB(3, 2, 1)));
      SelectObject(dc, old);
      DeleteDC(dc);
      DeleteObject(bm);
    }
  }
}

TEST(TDibSectionTest, UnsupportedFormatsAreRefused) {
  BITMAPINFO bi{};
  bi.bmiHeader.biWidth = 4;
  bi.bmiHeader.biHeight = 4;
  bi.bmiHeader.biBitCount = 8;
  // The out pointer starts non-null, so the check after the failing call shows that the call wrote
  // null into it.
  void* bits = reinterpret_cast<void*>(1);
  EXPECT_EQ(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(bits, nullptr);
  bi.bmiHeader.biBitCount = 24;
  bi.bmiHeader.biWidth = 0;
  EXPECT_EQ(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  bi.bmiHeader.biWidth = 1 << 20;
  // A 1<<20 square at 24 bpp would need 2^40 pixels of 3 bytes each, 3 TiB, and is refused.
  bi.bmiHeader.biHeight = 1 << 20;
  EXPECT_EQ(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
}

TEST(TDibSectionTest, ABitmapLivesInOneDcAtATime) {
  TCanvasFixture c(2, 2);
  HDC other = CreateCompatibleDC(nullptr);
  // c.bitmap is already selected into c.dc, so a second DC cannot take it.
  EXPECT_EQ(SelectObject(other, c.bitmap), nullptr);
  // Bitmaps go only into memory DCs.
  TDib surface(4, 4, 32);
  HDC window = CreateSurfaceDC(&surface, {0, 0}, TRegion(TRect{0, 0, 4, 4}));
  EXPECT_EQ(SelectObject(window, c.bitmap), nullptr);
  // The bitmap is still selected into c.dc, so it cannot be deleted.
  EXPECT_FALSE(DeleteObject(c.bitmap));
  DeleteDC(other);
  DeleteDC(window);
}

// SaveDC returns the new depth. A positive RestoreDC level names a saved level, and a negative one
// counts back from the latest. Restoring discards that level and every level above it.
TEST(TDcStateTest, SaveAndRestoreNestAtPositiveAndNegativeLevels) {
  TCanvasFixture c(20, 20);
  SetTextColor(c.dc, 1);
  EXPECT_EQ(SaveDC(c.dc), 1);
  SetTextColor(c.dc, 2);
  SetWindowOrgEx(c.dc, 5, 5, nullptr);
  IntersectClipRect(c.dc, 0, 0, 10, 10);
  EXPECT_EQ(SaveDC(c.dc), 2);
  SetTextColor(c.dc, 3);
  EXPECT_EQ(SaveDC(c.dc), 3);
  SetTextColor(c.dc, 4);
  SetROP2(c.dc, R2_NOT);

  // Level 3 was saved before R2_NOT was set, so the ROP2 is back to the default.
  EXPECT_TRUE(RestoreDC(c.dc, -1));  // the latest save: colour 3
  EXPECT_EQ(GetTextColor(c.dc), 3u);
  EXPECT_EQ(GetROP2(c.dc), R2_COPYPEN);
  EXPECT_TRUE(RestoreDC(c.dc, 2));  // colour 2, origin and clip of that time
  EXPECT_EQ(GetTextColor(c.dc), 2u);
  TPoint org;
  GetWindowOrgEx(c.dc, &org);
  EXPECT_EQ(org, (TPoint{5, 5}));
  TRect box;
  EXPECT_EQ(GetClipBox(c.dc, &box), SIMPLEREGION);
  // The clip was logical 0..10 = device -5..5; the bitmap keeps device 0..5 = logical 5..10.
  EXPECT_EQ(box, (TRect{5, 5, 10, 10}));
  // Restoring level 2 removed levels 2 and 3, leaving a depth of 1.
  EXPECT_FALSE(RestoreDC(c.dc, 2));  // level 2 was consumed
  EXPECT_FALSE(RestoreDC(c.dc, 0));
  // -5 reaches past the single level that remains.
  EXPECT_FALSE(RestoreDC(c.dc, -5));
  EXPECT_TRUE(RestoreDC(c.dc, 1));
  EXPECT_EQ(GetTextColor(c.dc), 1u);
  EXPECT_EQ(GetClipBox(c.dc, &box), SIMPLEREGION);
  EXPECT_EQ(box, (TRect{0, 0, 20, 20}));
  // Restoring level 1 empties the stack, so numbering starts again at 1.
  EXPECT_EQ(SaveDC(c.dc), 1);
}

TEST(TDcStateTest, RestoreKeepsSelectionsDeletable) {
  TCanvasFixture c(4, 4);
  HBRUSH a = CreateSolidBrush(1);
  HBRUSH b = CreateSolidBrush(2);
  HGDIOBJ original = SelectObject(c.dc, a);
  SaveDC(c.dc);
  SelectObject(c.dc, b);
  RestoreDC(c.dc, -1);
  // Restoring reselects brush a, and ownership follows: b is free to delete, while a is held
  // again.
  EXPECT_EQ(GetCurrentObject(c.dc, OBJ_BRUSH), a);
  EXPECT_TRUE(DeleteObject(b));   // no longer selected
  EXPECT_FALSE(DeleteObject(a));  // selected again
  SelectObject(c.dc, original);
  EXPECT_TRUE(DeleteObject(a));
}

TEST(TDcStateTest, ScopedSaversPutStateBackOnEveryExit) {
  TCanvasFixture c(10, 10);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  {
    // The saver saves on construction and restores its own level on scope exit. TObjectSelection
    // puts its previous object back when destroyed, including during exception unwinding.
    TDCStateSaver outer(c.dc);
    ASSERT_TRUE(outer.Saved());
    SetWindowOrgEx(c.dc, 2, 2, nullptr);
    IntersectClipRect(c.dc, 0, 0, 1, 1);
    // Restoring the outer level also discards this deeper level, which is why SaveDC returns 1
    // after the scope.
    SaveDC(c.dc);  // an unbalanced inner save is dropped with the outer restore
    try {
      TObjectSelection sel(c.dc, red);
      EXPECT_EQ(GetCurrentObject(c.dc, OBJ_BRUSH), red);
      throw 1;
    } catch (int) {
    }
    // Unwinding destroyed sel, which put the default white brush back.
    EXPECT_EQ(GetCurrentObject(c.dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
  }
  TPoint org;
  GetWindowOrgEx(c.dc, &org);
  EXPECT_EQ(org, (TPoint{0, 0}));
  TRect box;
  EXPECT_EQ(GetClipBox(c.dc, &box), SIMPLEREGION);
  EXPECT_EQ(box, (TRect{0, 0, 10, 10}));
  EXPECT_EQ(SaveDC(c.dc), 1);
  EXPECT_TRUE(DeleteObject(red));
  // A refused selection restores nothing.
  TObjectSelection refused(c.dc, reinterpret_cast<HGDIOBJ>(std::uintptr_t{0x7FFFFF9}));
  EXPECT_EQ(refused.Previous(), nullptr);
}

TEST(TDcStateTest, OriginsMoveDrawingAndClipQueries) {
  TCanvasFixture c(20, 20);
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  // Device = logical - window origin + viewport origin. With window (4, 0) and viewport (0, 4),
  // logical (4, 0) maps to device (0, 4).
  SetWindowOrgEx(c.dc, 3, 0, nullptr);
  SetViewportOrgEx(c.dc, 0, 4, nullptr);
  OffsetWindowOrgEx(c.dc, 1, 0, nullptr);  // window origin (4, 0)
  const TRect r{4, 0, 5, 1};               // logical (4, 0) = device (0, 4)
  FillRect(c.dc, &r, black);
  EXPECT_EQ(c.At(0, 4), 0u);
  EXPECT_EQ(c.Count([](COLORREF v) { return v == 0; }), 1);
  TPoint pts[1] = {{4, 0}};
  LPtoDP(c.dc, pts, 1);
  EXPECT_EQ(pts[0], (TPoint{0, 4}));
  DPtoLP(c.dc, pts, 1);
  EXPECT_EQ(pts[0], (TPoint{4, 0}));
  // The clip box comes back in logical coordinates.
  TRect box;
  GetClipBox(c.dc, &box);
  // Device 0..20 on both axes maps back to logical x 4..24 and y -4..16.
  EXPECT_EQ(box, (TRect{4, -4, 24, 16}));
}

TEST(TDcStateTest, ClipOperationsAndEmptyClipDetection) {
  TCanvasFixture c(20, 20);
  TRect box;
  EXPECT_EQ(IntersectClipRect(c.dc, 2, 2, 12, 12), SIMPLEREGION);
  // Cutting a hole out of the rectangle makes the clip non-rectangular, while GetClipBox still
  // reports its bounding box.
  EXPECT_EQ(ExcludeClipRect(c.dc, 4, 4, 6, 6), COMPLEXREGION);
  EXPECT_EQ(GetClipBox(c.dc, &box), COMPLEXREGION);
  EXPECT_EQ(box, (TRect{2, 2, 12, 12}));
  HRGN got = CreateRectRgn(0, 0, 0, 0);
  // GetClipRgn returns 1 and copies the clip into got when a clip is set, and returns 0 when there
  // is none.
  EXPECT_EQ(GetClipRgn(c.dc, got), 1);
  EXPECT_FALSE(PtInRegion(got, 5, 5));
  EXPECT_TRUE(PtInRegion(got, 3, 3));
  // Drawing respects the clip.
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  const TRect all{0, 0, 20, 20};
  FillRect(c.dc, &all, black);
  // The 10x10 clip holds 100 pixels; the 2x2 hole leaves 96 painted black, and the hole and the
  // border stay white.
  EXPECT_EQ(c.Count([](COLORREF v) { return v == 0; }), 100 - 4);
  EXPECT_EQ(c.At(5, 5), 0xFFFFFFu);
  EXPECT_EQ(c.At(1, 1), 0xFFFFFFu);
  // Clipping to nothing is detectable.
  EXPECT_EQ(IntersectClipRect(c.dc, 30, 30, 40, 40), NULLREGION);
  EXPECT_EQ(GetClipBox(c.dc, &box), NULLREGION);
  EXPECT_TRUE(box.IsEmpty());
  // Removing the clip.
  EXPECT_EQ(SelectClipRgn(c.dc, nullptr), SIMPLEREGION);
  EXPECT_EQ(GetClipRgn(c.dc, got), 0);
  // ExtSelectClipRgn combines with the current clip.
  HRGN a = CreateRectRgn(0, 0, 10, 10);
  HRGN b = CreateRectRgn(5, 0, 15, 10);
  SelectClipRgn(c.dc, a);
  // The AND of x 0..10 and x 5..15 is x 5..10.
  EXPECT_EQ(ExtSelectClipRgn(c.dc, b, RGN_AND), SIMPLEREGION);
  GetClipBox(c.dc, &box);
  EXPECT_EQ(box, (TRect{5, 0, 10, 10}));
  // The selected region is copied: changing it later does not change the clip.
  SetRectRgn(a, 0, 0, 1, 1);
  // The clip is now a copy of b, so changing b afterwards leaves the box at 5..15.
  EXPECT_EQ(SelectClipRgn(c.dc, b), SIMPLEREGION);
  SetRectRgn(b, 0, 0, 1, 1);
  GetClipBox(c.dc, &box);
  EXPECT_EQ(box, (TRect{5, 0, 15, 10}));
  for (HRGN r : {got, a, b})
    DeleteObject(r);
}

// Records what a surface DC reports.
struct TRecorder : TSurfaceObserver {
  // Rectangles are kept in call order; the surface test expects a single fill to produce one write
  // rectangle in surface coordinates.
  std::vector<TRect> reads, writes;
  void WillRead(HDC, const TRect& r) override { reads.push_back(r); }
  void DidWrite(HDC, const TRect& r) override { writes.push_back(r); }
};

// A surface DC maps logical (0, 0) to its origin on the shared TDib and limits drawing to a base
// clip given in surface coordinates.
TEST(TSurfaceDcTest, OriginAndBaseClipPlaceAndLimitDrawing) {
  TDib surface(30, 20, 32);
  surface.Clear(0xFF);
  // A window at (10, 5) whose visible part excludes its right half.
  HDC dc = CreateSurfaceDC(&surface, {10, 5}, TRegion(TRect{10, 5, 20, 15}));
  ASSERT_NE(dc, nullptr);
  TRecorder rec;
  SetSurfaceDCObserver(dc, &rec);
  SetDCOwner(dc, 0xABC);
  EXPECT_EQ(GetDCOwner(dc), 0xABCu);
  EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(dc)), OBJ_DC);
  TRect box;
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  // The base clip 10..20 x 5..15, shifted by the origin (10, 5), becomes logical 0..10.
  EXPECT_EQ(box, (TRect{0, 0, 10, 10}));
  const TRect r{-5, -5, 100, 100};
  // The fill goes far past the window, yet only the base clip area turns black. The loop checks
  // this pixel by pixel using the first byte of each 4-byte pixel.
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 30; ++x) {
      const bool isBlack = surface.Row(y)[x * 4] == 0;
      ASSERT_EQ(isBlack, x >= 10 && x < 20 && y >= 5 && y < 15) << x << "," << y;
    }
  }
  ASSERT_EQ(rec.writes.size(), 1u);
  // The observer receives the clipped area in surface coordinates, not the rectangle that was
  // asked for.
  EXPECT_EQ(rec.writes[0], (TRect{10, 5, 20, 15}));
  // Moving the window and changing its visible part.
  SetSurfaceDCOrigin(dc, {0, 0});
  SetSurfaceDCBaseClip(dc, TRegion(TRect{0, 0, 2, 2}));
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_EQ(box, (TRect{0, 0, 2, 2}));
  EXPECT_EQ(GetPixel(dc, 0, 0), 0xFFFFFFu);
  EXPECT_EQ(rec.reads.size(), 1u);
  EXPECT_EQ(GetPixel(dc, 5, 5), CLR_INVALID);  // outside the visible part
  // An empty TRegion leaves nothing visible, so the clip box is NULLREGION.
  SetSurfaceDCBaseClip(dc, TRegion());
  EXPECT_EQ(GetClipBox(dc, &box), NULLREGION);
  // ResetDC brings back the defaults.
  SetTextColor(dc, 5);
  SaveDC(dc);
  // ResetDC restores the default text colour 0 and drops the save stack, so RestoreDC(-1) then
  // fails.
  ResetDC(dc);
  EXPECT_EQ(GetTextColor(dc), 0u);
  EXPECT_FALSE(RestoreDC(dc, -1));
  EXPECT_TRUE(DeleteDC(dc));
}

TEST(TSurfaceDcTest, ScreenProviderSuppliesScreenDcs) {
  // Without a provider GetScreenDC returns null; with one it returns whatever the provider
  // returns, and passing null returns it to the null result.
  EXPECT_EQ(GetScreenDC(), nullptr);
  // These are static so the lambda, which has no capture list, can still refer to screenDc.
  static TDib screen(8, 8, 32);
  static HDC screenDc = CreateSurfaceDC(&screen, {0, 0}, TRegion(TRect{0, 0, 8, 8}));
  SetScreenDCProvider([] { return screenDc; });
  EXPECT_EQ(GetScreenDC(), screenDc);
  SetScreenDCProvider(nullptr);
  EXPECT_EQ(GetScreenDC(), nullptr);
}

}  // namespace
