/*
 * Keeps a bitmap's pixels in one TDib that ScanLine and a lazily made GDI canvas share. Each path
 * that replaces the storage (Reallocate, SetDib, Assign) first calls ReleaseCanvasHandle, and the
 * canvas rebuilds its DC through MakeCanvasHandle on its next use. Size, format and row-order
 * changes reallocate black pixels, while SetDib and LoadFromStream copy decoded rows in.
 */
#include "framework/TBitmap.h"

#include <algorithm>
#include <cstring>
#include "platform/Assert.h"

#include "framework/Streams.h"
#include "platform/PictureDecoder.h"

TBitmap::TBitmap(int width, int height, TPixelFormat format) : fFormat(format) {
  Reallocate(width, height);
}

TBitmap::TBitmap(const TBitmap& other) : TGraphic() {
  Assign(other);
}

TBitmap& TBitmap::operator=(const TBitmap& other) {
  if (this != &other)
    Assign(other);
  return *this;
}

TBitmap::~TBitmap() {
  ReleaseCanvasHandle();
}

const TClassInfo& TBitmap::StaticClassInfo() {
  static const TClassInfo info("TBitmap", &TPersistent::StaticClassInfo());
  return info;
}

// The old bitmap is selected back before deletion, since GDI will not delete a bitmap still
// selected into a DC. The canvas loses its handle first, so it cannot keep drawing on the freed
// DC.
void TBitmap::ReleaseCanvasHandle() {
  if (!fCanvasDC)
    return;
  if (fCanvas)
    fCanvas->SetHandle(nullptr);
  SelectObject(fCanvasDC, fCanvasOldBitmap);
  DeleteObject(fCanvasBitmap);
  DeleteDC(fCanvasDC);
  fCanvasDC = nullptr;
  fCanvasBitmap = nullptr;
  fCanvasOldBitmap = nullptr;
}

// The DC's GDI bitmap is built on the TDib's own pixels, so canvas drawing and ScanLine reach the
// same memory.
HDC TBitmap::MakeCanvasHandle() {
  fCanvasDC = CreateCompatibleDC(nullptr);
  if (fDib) {
    fCanvasBitmap = CreateBitmapOnDib(fDib.get());
    fCanvasOldBitmap = SelectObject(fCanvasDC, fCanvasBitmap);
  }
  return fCanvasDC;
}

TCanvas& TBitmap::Canvas() {
  if (!fCanvas) {
    fCanvas = std::make_unique<TCanvas>();
    fCanvas->OnRequireHandle = [this] { return MakeCanvasHandle(); };
  }
  return *fCanvas;
}

TColor TBitmap::TransparentColor() const {
  if (fTransparentColor != clDefault || !fDib)
    return fTransparentColor;
  // Height() - 1 is the bottom row because rows count from the top. Its first pixel's bytes are
  // blue, green, red, hence the reversed order.
  const std::uint8_t* p = fDib->Row(fDib->Height() - 1);
  return RGB(p[2], p[1], p[0]);
}

void TBitmap::Draw(TCanvas& canvas, const TRect& rect) {
  if (!fDib)
    return;
  const bool key = Transparent();
  // Opaque 24-bit bitmaps are stretched by GDI from the canvas DC with the target's copy mode.
  // 32-bit or transparent ones go to DrawDibOn with the key colour.
  if (!key && fFormat == pf24bit) {
    HDC src = Canvas().Handle();
    StretchBlt(canvas.Handle(), rect.Left, rect.Top, rect.Width(), rect.Height(), src, 0, 0,
               Width(), Height(), static_cast<DWORD>(canvas.CopyMode()));
    return;
  }
  DrawDibOn(canvas.Handle(), rect, *fDib, key, ColorToRGB(TransparentColor()), false);
}

void TBitmap::SetDib(TDib dib) {
  ReleaseCanvasHandle();
  fFormat = dib.BitsPerPixel() == 32 ? pf32bit : pf24bit;
  // Keep the bottom-up storage that ScanLine users expect.
  auto stored = std::make_unique<TDib>(dib.Width(), dib.Height(), dib.BitsPerPixel(), false);
  // Only each row's pixel bytes are copied (30 for a 10-pixel 24-bit row), so the two images' row
  // padding may differ.
  const std::size_t rowBytes = static_cast<std::size_t>(dib.Width()) * dib.BytesPerPixel();
  for (int y = 0; y < dib.Height(); ++y)
    std::memcpy(stored->Row(y), dib.Row(y), rowBytes);
  // A picture without width or height leaves the bitmap empty.
  fDib = dib.Width() > 0 && dib.Height() > 0 ? std::move(stored) : nullptr;
}

void TBitmap::LoadFromStream(TStream& stream) {
  const std::vector<std::uint8_t> bytes = ReadStreamBytes(stream);
  SetDib(LoadPicture(std::span<const std::uint8_t>(bytes)));
}

void TBitmap::Assign(const TPersistent& source) {
  if (const auto* b = dynamic_cast<const TBitmap*>(&source)) {
    Assign(*b);
    return;
  }
  TPersistent::Assign(source);
}

std::vector<std::uint8_t> ReadStreamBytes(TStream& stream) {
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[65536];
  for (;;) {
    // Reads 64 KiB chunks until Read returns zero or less.
    const std::int64_t n = stream.Read(buffer, sizeof buffer);
    if (n <= 0)
      break;
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  return bytes;
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
  if (format == fFormat)
    return;
  fFormat = format;
  if (fDib)
    Reallocate(fDib->Width(), fDib->Height());
}

void TBitmap::SetTopDown(bool topDown) {
  if (topDown == fTopDown)
    return;
  fTopDown = topDown;
  if (fDib)
    Reallocate(fDib->Width(), fDib->Height());
}

void TBitmap::SetSize(int width, int height) {
  // An unchanged size keeps the pixels; any other size reallocates.
  if (width == Width() && height == Height() && (fDib || width == 0 || height == 0))
    return;
  Reallocate(width, height);
}

void TBitmap::Reallocate(int width, int height) {
  // The canvas DC wraps the old pixels, so it is released before they are freed.
  ReleaseCanvasHandle();
  if (width <= 0 || height <= 0) {
    fDib.reset();
    return;
  }
  // Bitmaps are kept bottom-up like the classic device-independent sections unless asked
  // otherwise, so that code that measures the row distance instead of assuming it keeps working.
  auto dib = std::make_unique<TDib>(width, height, fFormat == pf32bit ? 32 : 24, fTopDown);
  dib->Clear(0);
  fDib = std::move(dib);
}

std::uint8_t* TBitmap::ScanLine(int y) {
  P1_ASSERT(fDib && y >= 0 && y < fDib->Height(), "scan line out of range");
  return fDib->Row(y);
}

const std::uint8_t* TBitmap::ScanLine(int y) const {
  P1_ASSERT(fDib && y >= 0 && y < fDib->Height(), "scan line out of range");
  return fDib->Row(y);
}

void TBitmap::Assign(const TBitmap& source) {
  if (&source == this)
    return;
  // The transparent colour is not copied and stays this bitmap's own.
  ReleaseCanvasHandle();
  fFormat = source.fFormat;
  fTopDown = source.fTopDown;
  fDib = source.fDib ? std::make_unique<TDib>(*source.fDib) : nullptr;
}
