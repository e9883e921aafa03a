// Renders a sheet of the drawing layer's output (text in several faces, sizes, alignments and
// rotations, shapes, gradients, raster operations and stretching) into a PNG file.
//   platform_demo OUTPUT.png
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "platform/Gdi.h"
#include "platform/PngCodec.h"

namespace {

// Negative heights ask for the character height and positive ones for the cell height, as in
// Win32's LOGFONT; escapement is in tenths of a degree and is copied to the orientation so that
// the glyphs turn with the line.
HFONT MakeFont(const char* face, int height, int weight = FW_NORMAL, bool italic = false,
               int escapement = 0, bool underline = false, bool strike = false) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfItalic = italic ? 1 : 0;
  lf.lfUnderline = underline ? 1 : 0;
  lf.lfStrikeOut = strike ? 1 : 0;
  lf.lfEscapement = lf.lfOrientation = escapement;
  // Copies at most LF_FACESIZE - 1 characters; the zeroed LOGFONT supplies the terminator.
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

// Creates and deletes a brush on each call, so callers hold no brush.
void Fill(HDC dc, TRect r, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

// Each drawing helper selects its font, draws, puts the old font back and only then deletes its
// own, so that no font is deleted while it is still selected into the DC.
void Label(HDC dc, int x, int y, const char* text) {
  HFONT f = MakeFont("Arial", -11, FW_BOLD);
  HGDIOBJ old = SelectObject(dc, f);
  SetTextColor(dc, RGB(60, 60, 60));
  TextOut(dc, x, y, text, -1);
  SelectObject(dc, old);
  DeleteObject(f);
}

void TextSection(HDC dc) {
  Label(dc, 10, 8, "Faces and sizes");
  const char* faces[] = {"MS Sans Serif", "Arial",           "Segoe UI", "Tahoma",
                         "Courier New",   "Times New Roman", "Verdana"};
  // Seven faces at a 19 px pitch end the list at y = 26 + 7 * 19 = 159, where the row of sizes
  // starts.
  int y = 26;
  for (const char* face : faces) {
    HFONT f = MakeFont(face, -13);
    HGDIOBJ old = SelectObject(dc, f);
    SetTextColor(dc, RGB(0, 0, 0));
    const std::string line =
        std::string(face) + ": The quick brown fox jumps over the lazy dog 0123";
    TextOut(dc, 10, y, line.c_str(), -1);
    SelectObject(dc, old);
    DeleteObject(f);
    y += 19;
  }
  // The last size is positive and so gives a cell height, for comparison with the character
  // heights before it.
  const int sizes[] = {-8, -11, -16, -24, 30};
  int x = 10;
  for (int s : sizes) {
    HFONT f = MakeFont("Segoe UI", s);
    HGDIOBJ old = SelectObject(dc, f);
    // TextOut does no prefix processing, so the "&" is drawn as it stands.
    TextOut(dc, x, y, "Aa&g", 4);
    TSize size{};
    GetTextExtentPoint32(dc, "Aa&g", 4, &size);
    // Each sample is placed after the measured width of the one before, plus 12 px.
    x += size.cx + 12;
    SelectObject(dc, old);
    DeleteObject(f);
  }
  y += 36;
  struct TStyle {
    const char* name;
    int weight;
    bool italic, underline, strike;
  } styles[] = {{"Bold", FW_BOLD, false, false, false},
                {"Italic", FW_NORMAL, true, false, false},
                {"Underline", FW_NORMAL, false, true, false},
                {"Strike-out", FW_NORMAL, false, false, true},
                {"Bold italic", FW_BOLD, true, false, false}};
  x = 10;
  for (const TStyle& s : styles) {
    HFONT f = MakeFont("Tahoma", -14, s.weight, s.italic, 0, s.underline, s.strike);
    HGDIOBJ old = SelectObject(dc, f);
    TextOut(dc, x, y, s.name, -1);
    TSize size{};
    GetTextExtentPoint32(dc, s.name, -1, &size);
    x += size.cx + 16;
    SelectObject(dc, old);
    DeleteObject(f);
  }
}

void DrawTextSection(HDC dc) {
  Label(dc, 10, 240, "DrawText: alignment, wrapping, prefixes, ellipsis, opaque background");
  HFONT f = MakeFont("MS Sans Serif", -11);
  HGDIOBJ old = SelectObject(dc, f);
  // Nine boxes of 104 x 30 at a pitch of 110 x 34, with the column set by the alignment and the
  // row by the vertical alignment.
  const UINT aligns[] = {DT_LEFT, DT_CENTER, DT_RIGHT};
  const UINT valigns[] = {DT_TOP, DT_VCENTER, DT_BOTTOM};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      TRect r = Bounds(10 + i * 110, 258 + j * 34, 104, 30);
      Fill(dc, r, RGB(235, 240, 250));
      SetBkMode(dc, TRANSPARENT);
      // DT_VCENTER and DT_BOTTOM take effect only with DT_SINGLELINE; without DT_NOPREFIX the "&"
      // underlines the "S" instead of showing.
      DrawText(dc, "&Save file", -1, &r, aligns[i] | valigns[j] | DT_SINGLELINE);
    }
  }
  TRect wrap = Bounds(350, 258, 160, 98);
  Fill(dc, wrap, RGB(250, 245, 230));
  DrawText(
      dc,
      "Word wrapping keeps every line inside the rectangle; a tab\there expands, and && shows an "
      "ampersand.",
      -1, &wrap, DT_WORDBREAK | DT_EXPANDTABS);
  TRect ell = Bounds(520, 258, 170, 20);
  Fill(dc, ell, RGB(230, 250, 230));
  DrawText(dc, "A long caption that is shortened with an ellipsis", -1, &ell,
           DT_SINGLELINE | DT_END_ELLIPSIS);
  TRect opaque = Bounds(520, 284, 170, 20);
  // Only this call paints a background; the transparent mode and black text are put back right
  // after it.
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, RGB(255, 255, 0));
  SetTextColor(dc, RGB(128, 0, 0));
  DrawText(dc, "Opaque background", -1, &opaque, DT_SINGLELINE);
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  TRect rtl = Bounds(520, 310, 170, 20);
  Fill(dc, rtl, RGB(240, 230, 250));
  DrawText(dc, "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 (RTL)", -1, &rtl,
           DT_SINGLELINE | DT_RIGHT | DT_RTLREADING);
  SelectObject(dc, old);
  DeleteObject(f);
}

void RotatedSection(HDC dc) {
  Label(dc, 710, 8, "Rotated");
  // Tenths of a degree: 900 and -2700 both read upward, 450 diagonally and 2700 downward.
  const int angles[] = {900, -2700, 450, 2700};
  int x = 715;
  for (int a : angles) {
    HFONT f = MakeFont("Arial", -14, FW_BOLD, false, a);
    HGDIOBJ old = SelectObject(dc, f);
    SetTextColor(dc, RGB(0, 64, 160));
    const std::string text = "Escapement " + std::to_string(a);
    // Downward text starts near the top, at y 40; the others start at 200 and run upward.
    TextOut(dc, x, a == 2700 ? 40 : 200, text.c_str(), -1);
    SelectObject(dc, old);
    DeleteObject(f);
    // The diagonal line needs more room to its right than the vertical ones.
    x += a == 450 ? 100 : 36;
  }
}

void ShapeSection(HDC dc) {
  Label(dc, 10, 370, "Shapes, pens and brushes");
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HPEN wide = CreatePen(PS_SOLID, 3, RGB(160, 0, 0));
  HBRUSH blue = CreateSolidBrush(RGB(120, 160, 230));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, blue);
  Rectangle(dc, 10, 390, 70, 440);
  Ellipse(dc, 80, 390, 150, 440);
  RoundRect(dc, 160, 390, 230, 440, 20, 20);
  // The last two point pairs give the radial ends of the arc, which is drawn counterclockwise from
  // the first to the second.
  Pie(dc, 240, 390, 300, 450, 240, 420, 270, 390);
  Chord(dc, 310, 390, 370, 450, 370, 420, 310, 420);
  // The null brush leaves the wide circle and the arc unfilled.
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  SelectObject(dc, wide);
  Arc(dc, 380, 390, 440, 450, 440, 420, 380, 420);
  Ellipse(dc, 450, 390, 510, 450);
  SelectObject(dc, pen);
  const TPoint star[] = {{550, 390}, {565, 445}, {520, 410}, {580, 410}, {535, 445}};
  SelectObject(dc, blue);
  // The five points cross, so ALTERNATE leaves the centre pentagon empty while WINDING below fills
  // it.
  SetPolyFillMode(dc, ALTERNATE);
  Polygon(dc, star, 5);
  SetPolyFillMode(dc, WINDING);
  TPoint star2[5];
  for (int i = 0; i < 5; ++i)
    star2[i] = {star[i].X + 70, star[i].Y};
  Polygon(dc, star2, 5);
  const TPoint line[] = {{670, 395}, {700, 445}, {730, 395}, {760, 445}};
  Polyline(dc, line, 4);
  // R2_NOT twice restores: the second band is drawn once, the third twice.
  Fill(dc, Bounds(780, 390, 100, 55), RGB(200, 120, 40));
  SetROP2(dc, R2_NOT);
  Rectangle(dc, 790, 395, 830, 440);
  Rectangle(dc, 835, 395, 875, 440);
  Rectangle(dc, 835, 395, 875, 440);
  SetROP2(dc, R2_COPYPEN);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(wide);
  DeleteObject(blue);
}

void GradientSection(HDC dc) {
  Label(dc, 10, 460, "Gradients");
  // Each vertex is x and y, then red, green, blue and alpha as 16-bit intensities, where 0xFF00 is
  // full.
  TRIVERTEX v[5] = {{10, 480, 0xFF00, 0, 0, 0},
                    {110, 530, 0xFF00, 0xFF00, 0xFF00, 0},
                    {210, 480, 0, 0xFF00, 0, 0},
                    {210, 580, 0, 0, 0xFF00, 0},
                    {10, 580, 0xFF00, 0xFF00, 0, 0}};
  // Four triangles over the five vertices, all sharing the middle vertex 1.
  GRADIENT_TRIANGLE tris[4] = {{0, 1, 2}, {1, 2, 3}, {0, 1, 4}, {4, 1, 3}};
  GradientFill(dc, v, 5, tris, 4, GRADIENT_FILL_TRIANGLE);
  TRIVERTEX h[2] = {{230, 480, 0, 0x4000, 0x8000, 0}, {430, 525, 0xFF00, 0xFF00, 0xFF00, 0}};
  // Indices of the upper-left and lower-right vertices; the vertical fill below reuses it.
  GRADIENT_RECT gr{0, 1};
  GradientFill(dc, h, 2, &gr, 1, GRADIENT_FILL_RECT_H);
  TRIVERTEX vv[2] = {{230, 535, 0x8000, 0, 0, 0}, {430, 580, 0xFF00, 0xE000, 0x8000, 0}};
  GradientFill(dc, vv, 2, &gr, 1, GRADIENT_FILL_RECT_V);
}

void BlitSection(HDC dc) {
  Label(dc, 450, 460, "Blits: SRCINVERT, StretchBlt nearest and halftone");
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = 16;
  bi.bmiHeader.biHeight = 16;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  // 16 x 16 at 32 bits per pixel, with a positive height and so bottom-up.
  HBITMAP checker = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, nullptr, nullptr, 0);
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, checker);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x)
      SetPixel(mem, x, y, ((x / 4 + y / 4) % 2) ? RGB(20, 20, 20) : RGB(240, 200, 60));
  }
  BitBlt(dc, 450, 480, 16, 16, mem, 0, 0, SRCCOPY);
  Fill(dc, Bounds(475, 480, 40, 40), RGB(0, 128, 255));
  // Combines the checker with the blue fill by XOR.
  BitBlt(dc, 480, 485, 16, 16, mem, 0, 0, SRCINVERT);
  // Nearest-neighbour scaling, against halftone averaging next; the last blit shrinks 16 px to 10.
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchBlt(dc, 530, 480, 100, 100, mem, 0, 0, 16, 16, SRCCOPY);
  SetStretchBltMode(dc, HALFTONE);
  StretchBlt(dc, 640, 480, 100, 100, mem, 0, 0, 16, 16, SRCCOPY);
  StretchBlt(dc, 750, 480, 10, 10, mem, 0, 0, 16, 16, SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(checker);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: platform_demo OUTPUT.png\n");
    return 2;
  }
  try {
    TDib sheet(900, 600, 24, true);
    // The sections draw through the DC onto this bitmap, and the sheet is what SavePng writes
    // afterwards.
    HBITMAP bitmap = CreateBitmapOnDib(&sheet);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, bitmap);
    Fill(dc, {0, 0, 900, 600}, RGB(255, 255, 255));
    SetBkMode(dc, TRANSPARENT);
    TextSection(dc);
    DrawTextSection(dc);
    RotatedSection(dc);
    ShapeSection(dc);
    GradientSection(dc);
    BlitSection(dc);
    // The DC is deleted before the bitmap that is selected into it.
    DeleteDC(dc);
    DeleteObject(bitmap);
    SavePng(sheet, argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "platform_demo: %s\n", e.what());
    return 1;
  }
  return 0;
}
