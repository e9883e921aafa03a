// The framework's bitmap: a device-independent bitmap with a pixel format and scan-line access.
// The pixel format is chosen before the size; changing either keeps the format and reallocates.
// Its canvas draws on the same pixels that ScanLine reaches; the canvas's DC is remade lazily
// after the pixel storage is reallocated.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/Graphics.h"
#include "platform/Dib.h"

enum class TPixelFormat { pf24bit, pf32bit };
using enum TPixelFormat;

class TBitmap : public TGraphic {
  P1_DECLARE_CLASS()

 public:
  TBitmap() = default;
  TBitmap(int width, int height, TPixelFormat format = pf24bit);
  TBitmap(const TBitmap& other);
  TBitmap& operator=(const TBitmap& other);
  virtual ~TBitmap();

  TPixelFormat PixelFormat() const { return fFormat; }
  void SetPixelFormat(TPixelFormat format);
  int Width() const override { return fDib ? fDib->Width() : 0; }
  int Height() const override { return fDib ? fDib->Height() : 0; }
  void SetWidth(int width) { SetSize(width, Height()); }
  void SetHeight(int height) { SetSize(Width(), height); }
  // Reallocates when the size changes; new pixels are black.
  void SetSize(int width, int height);
  bool Empty() const { return Width() == 0 || Height() == 0; }
  // Storage row order: bottom-up by default, like the classic device-independent sections.
  // Changing it reallocates (pixels become black); rows are still numbered from the top.
  bool TopDown() const { return fTopDown; }
  void SetTopDown(bool topDown);

  // Start of row y (0 = top). Requires 0 <= y < Height().
  std::uint8_t* ScanLine(int y);
  const std::uint8_t* ScanLine(int y) const;

  // The pixel storage; null while the bitmap is empty.
  TDib* Dib() { return fDib.get(); }
  const TDib* Dib() const { return fDib.get(); }

  // Copies format, size and pixels.
  void Assign(const TBitmap& source);
  void Assign(const TPersistent& source) override;

  TCanvas& Canvas();
  // The key colour left out when a transparent bitmap is drawn; clDefault means the colour of
  // the bottom-left pixel.
  TColor TransparentColor() const;
  void SetTransparentColor(TColor color) { fTransparentColor = color; }
  void Draw(TCanvas& canvas, const TRect& rect) override;
  // Reads a BMP, PNG or JPEG picture; the format follows the picture (32 bits with alpha).
  void LoadFromStream(TStream& stream) override;
  // Takes the pixels of a decoded picture.
  void SetDib(TDib dib);

 private:
  void Reallocate(int width, int height);
  void ReleaseCanvasHandle();
  HDC MakeCanvasHandle();

  TPixelFormat fFormat = pf24bit;
  bool fTopDown = false;
  std::unique_ptr<TDib> fDib;
  std::unique_ptr<TCanvas> fCanvas;
  HDC fCanvasDC = nullptr;
  HBITMAP fCanvasBitmap = nullptr;
  HGDIOBJ fCanvasOldBitmap = nullptr;
  TColor fTransparentColor = clDefault;
};

// Reads all bytes of a stream from its position.
std::vector<std::uint8_t> ReadStreamBytes(TStream& stream);
