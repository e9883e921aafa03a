// A skin manager whose tables are filled by hand: a few sections and masks whose pixels are known,
// so that every expected pixel of a painter test follows from the painters' arithmetic.
#pragma once

#include <memory>
#include <string>

#include "skin/store/TskSkinManager.h"
#include "tests/skin/paint/PaintTestSupport.h"

namespace painttest {

// The colour that encodes a source position: red the column, green the row, blue a tag.
constexpr TColor At(int x, int y, int tag = 0) {
  return RGB(x, y, tag);
}

class THandMadeSkin {
 public:
  THandMadeSkin() {
    fManager.Tables().SkinData().Loaded = true;
    fManager.Tables().MasterBitmap().SetPixelFormat(pf24bit);
  }
  ~THandMadeSkin() {
    BgFillColor = clFuchsia;
    MaskFillColor = clFuchsia;
  }

  TskSkinManager& Manager() { return fManager; }
  TskSkinTables& Tables() { return fManager.Tables(); }
  TBitmap& Master() { return fManager.Tables().MasterBitmap(); }

  // A section with the given colour and no pattern, gradient or transparency; returns its index.
  int AddSection(const std::string& name, TColor color) {
    TskGeneralData g;
    g.SectionName = name;
    g.Color = color;
    g.HotColor = color;
    Tables().GeneralData().push_back(std::move(g));
    return static_cast<int>(Tables().GeneralData().size()) - 1;
  }
  TskGeneralData& Section(int index) { return Tables().GeneralData()[static_cast<size_t>(index)]; }

  struct TMaskShape {
    TRect r;
    int imageCount = 1;
    int maskType = 0;
    int drawMode = 0;
    int wl = 0, wt = 0, wr = 0, wb = 0;
  };
  // A mask cut from the master bitmap (or from `own` when given); returns its index.
  int AddMask(const std::string& section, const std::string& property, const TMaskShape& shape,
              std::unique_ptr<TBitmap> own = nullptr) {
    TskMaskData m;
    m.Bmp = std::move(own);
    m.SectionName = section;
    m.PropertyName = property;
    m.R = shape.r;
    m.ImageCount = static_cast<std::int16_t>(shape.imageCount);
    m.MaskType = static_cast<std::int16_t>(shape.maskType);
    m.DrawMode = static_cast<std::int16_t>(shape.drawMode);
    m.WL = static_cast<std::int16_t>(shape.wl);
    m.WT = static_cast<std::int16_t>(shape.wt);
    m.WR = static_cast<std::int16_t>(shape.wr);
    m.WB = static_cast<std::int16_t>(shape.wb);
    m.Manager = &fManager;
    Tables().Masks().push_back(std::move(m));
    return static_cast<int>(Tables().Masks().size()) - 1;
  }
  const TskMaskData& Mask(int index) const {
    return fManager.Tables().Masks()[static_cast<size_t>(index)];
  }

  // Master pixels of the rectangle encode their position relative to its top-left: At(x, y, tag).
  void Encode(TRect r, int tag) {
    EnsureMaster(r.Right, r.Bottom);
    for (int y = r.Top; y < r.Bottom; ++y) {
      for (int x = r.Left; x < r.Right; ++x)
        SetPixelOf(Master(), x, y, At(x - r.Left, y - r.Top, tag));
    }
  }
  void Fill(TRect r, TColor c) {
    EnsureMaster(r.Right, r.Bottom);
    for (int y = r.Top; y < r.Bottom; ++y) {
      for (int x = r.Left; x < r.Right; ++x)
        SetPixelOf(Master(), x, y, c);
    }
  }
  void EnsureMaster(int width, int height) {
    if (Master().Width() >= width && Master().Height() >= height)
      return;
    TBitmap bigger =
        MakeBitmap(std::max(width, Master().Width()), std::max(height, Master().Height()));
    for (int y = 0; y < Master().Height(); ++y) {
      for (int x = 0; x < Master().Width(); ++x)
        SetPixelOf(bigger, x, y, PixelOf(Master(), x, y));
    }
    Master() = bigger;
  }

 private:
  TskSkinManager fManager{nullptr};
};

}  // namespace painttest
