/*
 * Keeps equally sized 24-bit images cut from bitmap strips and draws one by index through
 * DrawDibOn. An image is drawn either with its key colour left out or, when disabled, recoloured
 * into a two-tone greyed form. Width and Height are published for form reading, and changing
 * either empties the list. TImageList only adds class registration, so forms can create it.
 */
#include "framework/ImageList.h"

#include <algorithm>
#include <cstring>

#include "framework/FormReader.h"

const TClassInfo& TCustomImageList::StaticClassInfo() {
  static const TClassInfo info = [] {
    using C = TCustomImageList;
    TClassInfo i("TCustomImageList", &TComponent::StaticClassInfo());
    publish::Int(i, "Width", &C::SetWidth);
    publish::Int(i, "Height", &C::SetHeight);
    return i;
  }();
  return info;
}

const TClassInfo& TImageList::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassInfo i("TImageList", &TCustomImageList::StaticClassInfo(),
                 [](TComponent* owner) -> TComponent* { return new TImageList(owner); });
    RegisterClass(i);
    return i;
  }();
  return info;
}

TCustomImageList::TCustomImageList(TComponent* owner) : TComponent(owner) {}
TCustomImageList::~TCustomImageList() = default;

// Sizes below 1 become 1; a real change drops all images, because they were cut at the old size.
void TCustomImageList::SetWidth(int width) {
  width = std::max(width, 1);
  if (width == fWidth)
    return;
  fWidth = width;
  Clear();
}

void TCustomImageList::SetHeight(int height) {
  height = std::max(height, 1);
  if (height == fHeight)
    return;
  fHeight = height;
  Clear();
}

// Works on a 24-bit copy, so each pixel is 3 bytes and slices can be copied with memcpy. A
// 40-pixel strip at width 16 yields images at x = 0 and 16, and the last 8 columns are dropped.
// Rows beyond the strip's height are not copied. The returned index is the list's count before
// adding.
int TCustomImageList::Add(const TBitmap& strip, TColor maskColor) {
  if (strip.Empty() || strip.Width() < fWidth)
    return -1;
  TBitmap source(strip);
  source.SetPixelFormat(pf24bit);
  const int first = Count();
  const int rows = std::min(fHeight, source.Height());
  for (int x = 0; x + fWidth <= source.Width(); x += fWidth) {
    auto image = std::make_unique<TImage>();
    image->bitmap.SetPixelFormat(pf24bit);
    image->bitmap.SetSize(fWidth, fHeight);
    image->mask = maskColor;
    for (int y = 0; y < rows; ++y)
      std::memcpy(image->bitmap.ScanLine(y), source.ScanLine(y) + 3 * x,
                  static_cast<std::size_t>(3 * fWidth));
    fImages.push_back(std::move(image));
  }
  return first;
}

// Out-of-range indexes are ignored rather than reported.
void TCustomImageList::Delete(int index) {
  if (index < 0 || index >= Count())
    return;
  fImages.erase(fImages.begin() + index);
}

void TCustomImageList::Clear() {
  fImages.clear();
}

void TCustomImageList::Draw(TCanvas& canvas, int x, int y, int index, bool enabled) {
  if (index < 0 || index >= Count())
    return;
  TImage& image = *fImages[static_cast<std::size_t>(index)];
  const TDib* pixels = image.bitmap.Dib();
  if (!pixels)
    return;
  // clNone turns keying off; otherwise the key is resolved to RGB so it can be compared with the
  // stored pixel bytes.
  const bool keyed = image.mask != clNone;
  const TColor key = keyed ? ColorToRGB(image.mask) : 0;
  if (enabled) {
    DrawDibOn(canvas.Handle(), {x, y, x + fWidth, y + fHeight}, *pixels, keyed, key, false);
    return;
  }
  // Disabled: every drawn pixel becomes the shadow colour, brighter ones the face colour.
  TBitmap grey(image.bitmap);
  const TColor shadow = ColorToRGB(clBtnShadow);
  const TColor face = ColorToRGB(clBtnHighlight);
  for (int row = 0; row < fHeight; ++row) {
    std::uint8_t* p = grey.ScanLine(row);
    for (int col = 0; col < fWidth; ++col, p += 3) {
      // Key pixels keep their colour, so DrawDibOn still leaves them out.
      if (keyed && RGB(p[2], p[1], p[0]) == key)
        continue;
      // A channel sum above 576 (average above 192) counts as light: (200, 200, 200) becomes the
      // highlight colour, while (192, 192, 192) becomes the shadow colour.
      const bool light = p[0] + p[1] + p[2] > 3 * 192;
      const TColor c = light ? face : shadow;
      p[0] = GetBValue(c);
      p[1] = GetGValue(c);
      p[2] = GetRValue(c);
    }
  }
  DrawDibOn(canvas.Handle(), {x, y, x + fWidth, y + fHeight}, *grey.Dib(), keyed, key, false);
}
