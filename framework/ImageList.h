// A list of equally sized images, drawn by index (menu item glyphs).
#pragma once

#include <memory>
#include <vector>

#include "framework/Classes.h"
#include "framework/TBitmap.h"

class TCustomImageList : public TComponent {
  P1_DECLARE_CLASS()

 public:
  explicit TCustomImageList(TComponent* owner);
  ~TCustomImageList() override;

  int Width() const { return fWidth; }
  int Height() const { return fHeight; }
  // Changing the size drops every image.
  void SetWidth(int width);
  void SetHeight(int height);
  int Count() const { return static_cast<int>(fImages.size()); }

  // Cuts the bitmap into Width-wide images from the left (a strip); returns the index of the
  // first added image, or -1 when the bitmap is narrower than one image. Pixels of `maskColor`
  // (clNone: none) are left out when drawing.
  int Add(const TBitmap& strip, TColor maskColor = clNone);
  void Delete(int index);
  void Clear();
  // Draws an image with its top-left corner at (x, y); a disabled image is drawn greyed.
  // An index outside the list draws nothing.
  void Draw(TCanvas& canvas, int x, int y, int index, bool enabled = true);

 private:
  struct TImage {
    TBitmap bitmap;
    TColor mask = clNone;
  };
  int fWidth = 16;
  int fHeight = 16;
  std::vector<std::unique_ptr<TImage>> fImages;
};

class TImageList : public TCustomImageList {
  P1_DECLARE_CLASS()

 public:
  using TCustomImageList::TCustomImageList;
};
