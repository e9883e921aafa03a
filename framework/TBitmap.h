// The framework's bitmap: a device-independent bitmap with a pixel format and scan-line access.
// The pixel format is chosen before the size; changing either keeps the format and reallocates.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Dib.h"

enum class TPixelFormat { pf24bit, pf32bit };
using enum TPixelFormat;

class TBitmap {
 public:
  TBitmap() = default;
  TBitmap(int width, int height, TPixelFormat format = pf24bit);
  TBitmap(const TBitmap& other);
  TBitmap& operator=(const TBitmap& other);
  virtual ~TBitmap();

  TPixelFormat PixelFormat() const { return fFormat; }
  void SetPixelFormat(TPixelFormat format);
  int Width() const { return fDib ? fDib->Width() : 0; }
  int Height() const { return fDib ? fDib->Height() : 0; }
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

 private:
  void Reallocate(int width, int height);

  TPixelFormat fFormat = pf24bit;
  bool fTopDown = false;
  std::unique_ptr<TDib> fDib;
};
