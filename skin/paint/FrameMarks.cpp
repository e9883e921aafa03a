/*
 * Draws small frame marks through canvas and GDI calls; the three functions share no state.
 * DrawFrame3D creates its two pens, draws with them inside a saved context state, and frees them
 * only after that state is restored.
 */
#include "skin/paint/FrameMarks.h"

#include "platform/DcSavers.h"

void DrawFocusDots(TCanvas& canvas, const TRect& r) {
  const int w = r.Width();
  const int h = r.Height();
  // With w = 7 the loop runs for i = 0, 1 and 2, so black dots fall at Left, Left + 3 and Left + 6
  // on both the top and bottom lines.
  for (int i = 0; i <= w / 3; ++i) {
    const int x = r.Left + 3 * i;
    canvas.SetPixel(x, r.Top, clBlack);
    canvas.SetPixel(x, r.Bottom, clBlack);
    canvas.SetPixel(x - 1, r.Top - 1, clWhite);
    canvas.SetPixel(x - 1, r.Bottom - 1, clWhite);
  }
  for (int j = 0; j <= h / 3; ++j) {
    const int y = r.Top + 3 * j;
    canvas.SetPixel(r.Left, y, clBlack);
    canvas.SetPixel(r.Right, y, clBlack);
    canvas.SetPixel(r.Left - 1, y - 1, clWhite);
    canvas.SetPixel(r.Right - 1, y - 1, clWhite);
  }
}

void DrawFrame3D(HDC dc, TRect& rect, TColor topLeft, int& width, TColor bottomRight) {
  HPEN topLeftPen = CreatePen(PS_SOLID, 1, ColorToRGB(topLeft));
  HPEN bottomRightPen = CreatePen(PS_SOLID, 1, ColorToRGB(bottomRight));
  // Right and Bottom become the last pixel so the lines lie inside the rectangle; the additions
  // after the loop undo this, so (0, 0, 10, 10) with width 2 comes back as (2, 2, 8, 8).
  rect.Right -= 1;
  rect.Bottom -= 1;
  {
    // The pens leave the context with its state, before they are freed.
    TDCStateSaver saved(dc);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    while (width > 0) {
      --width;
      SelectObject(dc, topLeftPen);
      const TPoint upper[3] = {
          {rect.Left, rect.Bottom}, {rect.Left, rect.Top}, {rect.Right, rect.Top}};
      Polyline(dc, upper, 3);
      SelectObject(dc, bottomRightPen);
      // The lower line ends at Left - 1 because a GDI line leaves out its end point, so it still
      // reaches column Left; the bottom-left and top-right corners end up in bottomRight, drawn
      // after the upper line.
      const TPoint lower[3] = {
          {rect.Right, rect.Top}, {rect.Right, rect.Bottom}, {rect.Left - 1, rect.Bottom}};
      Polyline(dc, lower, 3);
      rect = {rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1};
    }
  }
  rect.Right += 1;
  rect.Bottom += 1;
  DeleteObject(topLeftPen);
  DeleteObject(bottomRightPen);
}

void CopyBorderStrips(HDC destination, int b, HDC source, int height, int width) {
  const TRect bands[4] = {{0, 0, b, height},
                          {b, 0, width, b},
                          {width - b, b, width, height},
                          {b, height - b, width, height}};
  for (const TRect& band : bands) {
    BitBlt(destination, band.Left, band.Top, band.Width(), band.Height(), source, band.Left,
           band.Top, SRCCOPY);
  }
}
