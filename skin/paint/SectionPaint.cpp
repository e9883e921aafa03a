/*
 * Paints a skin section's background into a rectangle of a 24-bit bitmap. PaintSection and
 * PaintSectionLite take the state's options (OptionsOf) and pattern (ResolvePattern) into a
 * TLayers, and PaintBackground either paints the layers straight into the target or, for a
 * see-through section, into a work bitmap that is blended over the parent's image. PaintLayers
 * draws the image layer, then the gradient (blended over the image when there is one), then a
 * base-colour fill or tint. In state 0 an alpha pattern of mode 10 may go over the result, and
 * PaintSectionFull and PaintSectionToDC add corner images and the border mask. TLayers.tileRef is
 * shifted to match whichever bitmap the layers are painted into, and the global BgFillColor and
 * MaskFillColor are read throughout.
 */
#include "skin/paint/SectionPaint.h"

#include <algorithm>
#include <memory>

#include "platform/Gdi.h"
#include "skin/paint/BitmapBlend.h"
#include "skin/paint/BitmapFactory.h"
#include "skin/paint/Gradient.h"
#include "skin/paint/MaskedCopy.h"
#include "skin/paint/PieceCopy.h"
#include "skin/store/TskSkinManager.h"

namespace {

// The options of one state of a section.
struct TSectionOptions {
  TColor color = 0;
  int imagePercent = 0;
  int gradientPercent = 0;
  // Only tells whether the state has a gradient (null or empty means the colour stands in for it);
  // gradient is what PaintGradient draws.
  const std::string* gradientData = nullptr;
  const TskGradArray* gradient = nullptr;
  // Percent see-through: 0 or less paints the layers directly, 100 or more shows only the parent,
  // and values between blend the layers over the parent.
  int transparency = 0;
};

TSectionOptions OptionsOf(const TskGeneralData& g, int state, TColor customColor) {
  TSectionOptions o;
  // State 0 takes the normal options; every other state takes the hot ones.
  if (state == 0) {
    o = {g.Color,         g.ImagePercent,   g.GradientPercent,
         &g.GradientData, &g.GradientArray, g.Transparency};
  } else {
    o = {g.HotColor,         g.HotImagePercent,   g.HotGradientPercent,
         &g.HotGradientData, &g.HotGradientArray, g.HotTransparency};
  }
  // With a custom colour the zeroed percents send PaintLayers straight to its fill branch, and the
  // zero transparency skips the see-through path, so r is filled with customColor alone.
  if (!SameRgb(customColor, clFuchsia)) {
    o.color = customColor;
    o.imagePercent = 0;
    o.gradientPercent = 0;
    o.transparency = 0;
  }
  return o;
}

// What the image layer draws: a mask of the skin's table, or a pattern picture.
struct TPattern {
  // ResolvePattern sets at most one of the two; both null means the image layer falls back to the
  // base colour.
  const TskMaskData* mask = nullptr;
  const TBitmap* picture = nullptr;
};

// The two painters differ in a few steps of the layers.
enum class TVariant { Section, Lite };

struct TLayers {
  TVariant variant = TVariant::Section;
  TSectionOptions options;
  TPattern pattern;
  // The reference as the pixel routines read it: the parent pixel behind destination (x, y) is
  // (tileRef.X + x, tileRef.Y + y).
  TParentBgRef tileRef;
};

// clFuchsia stands for "no colour" in every colour this file tests.
bool IsSet(TColor color) {
  return !SameRgb(color, clFuchsia);
}

// The result can be inverted when a and b do not meet; callers test it with IsEmptyRect.
TRect Intersect(TRect a, const TRect& b) {
  a.Left = std::max(a.Left, b.Left);
  a.Top = std::max(a.Top, b.Top);
  a.Right = std::min(a.Right, b.Right);
  a.Bottom = std::min(a.Bottom, b.Bottom);
  return a;
}

bool IsEmptyRect(const TRect& r) {
  return r.Right <= r.Left || r.Bottom <= r.Top;
}

// One copy of the tile rectangle `tile` of src with its top-left at (x, y), limited to clip.
void CopyTile(TBitmap& bmp, const TBitmap& src, const TRect& tile, int x, int y,
              const TRect& clip) {
  // The source start moves by as much as clipping moved the placed start: a tile at {10, 0, 30,
  // 20} placed at x = -5 with the clip starting at 0 is read from source column 10 + 0 + 5 = 15.
  const TRect placed = Intersect({x, y, x + tile.Width(), y + tile.Height()}, clip);
  if (IsEmptyRect(placed))
    return;
  CopyPixels(bmp, placed.Left, placed.Top, src, tile.Left + placed.Left - x,
             tile.Top + placed.Top - y, placed.Width(), placed.Height());
}

// Tiles over r from its top-left, the last column and row cut.
void TileOver(TBitmap& bmp, const TBitmap& src, const TRect& tile, const TRect& r) {
  // The steps are the tile's size, so callers pass only non-empty tiles; a zero step would never
  // advance.
  for (int y = r.Top; y < r.Bottom; y += tile.Height()) {
    for (int x = r.Left; x < r.Right; x += tile.Width())
      CopyTile(bmp, src, tile, x, y, r);
  }
}

// The fill modes of a plain pattern mask. Returns the part of r that the caller fills with the
// colour (empty when the pattern covers r).
TRect FillPlainPattern(TBitmap& bmp, const TRect& r, const TskMaskData& mask, const TBitmap& src) {
  const TRect tile = mask.R;
  const int tw = tile.Width(), th = tile.Height();
  if (tw <= 0 || th <= 0)
    return r;
  const TRect none{};
  // Modes 0 and 1 cover r (tiled or stretched); 2, 3, 6 and 7 lay one row or column of tiles along
  // an edge; 4 and 5 stretch one edge strip; 10 lays whole rows. The returned rectangle is what
  // remains for the colour fill.
  switch (mask.DrawMode) {
    case 0:
      TileOver(bmp, src, tile, r);
      return none;
    case 1:
      StretchPiece(bmp, r, src, tile, COLORONCOLOR);
      return none;
    case 2:
      for (int x = r.Left; x < r.Right; x += tw)
        CopyTile(bmp, src, tile, x, r.Top, r);
      // For r {0, 0, 100, 50} and a tile 20 high, the top row of tiles leaves {0, 20, 100, 50} to
      // be filled.
      return {r.Left, r.Top + th, r.Right, r.Bottom};
    case 3:
      for (int y = r.Top; y < r.Bottom; y += th)
        CopyTile(bmp, src, tile, r.Left, y, r);
      return {r.Left + tw, r.Top, r.Right, r.Bottom};
    case 4: {
      // Stretched across only: the rows that lie inside r are the tile's first rows.
      const int rows = std::min(th, r.Height());
      StretchPiece(bmp, {r.Left, r.Top, r.Right, r.Top + rows}, src,
                   {tile.Left, tile.Top, tile.Right, tile.Top + rows}, COLORONCOLOR);
      // When the tile is taller than r this rectangle is inverted, so IsEmptyRect stops the
      // caller's fill.
      return {r.Left, r.Top + th, r.Right, r.Bottom};
    }
    case 5: {
      const int columns = std::min(tw, r.Width());
      StretchPiece(bmp, {r.Left, r.Top, r.Left + columns, r.Bottom}, src,
                   {tile.Left, tile.Top, tile.Left + columns, tile.Bottom}, COLORONCOLOR);
      return {r.Left + tw, r.Top, r.Right, r.Bottom};
    }
    case 6:
      for (int x = r.Left; x < r.Right; x += tw)
        CopyTile(bmp, src, tile, x, r.Bottom - th, r);
      // The row sits on r's bottom edge; a tile taller than r is clipped at r's top by CopyTile.
      return {r.Left, r.Top, r.Right, r.Bottom - th};
    case 7:
      for (int y = r.Top; y < r.Bottom; y += th)
        CopyTile(bmp, src, tile, r.Right - tw, y, r);
      return {r.Left, r.Top, r.Right - tw, r.Bottom};
    case 10:
      // Rows of whole tiles (each ending with a cut tile); the strip below is left as it is.
      for (int y = r.Top; y + th <= r.Bottom; y += th) {
        for (int x = r.Left; x < r.Right; x += tw)
          CopyTile(bmp, src, tile, x, y, r);
      }
      return none;
    default:
      // Modes no skin defines paint nothing.
      return r;
  }
}

// An alpha pattern (two-half mask): tiles of its first state image through its alpha half.
// Returns false when the mode draws nothing, so that all of r remains.
bool PaintAlphaPattern(TBitmap& bmp, const TRect& r, const TskMaskData& mask, int mode,
                       const TParentBgRef& tileRef) {
  // w is one state image's width and h half the mask's height; the tiles come from the first state
  // image's top half.
  const TBitmap* src = MaskSource(mask);
  const int w = mask.R.Width() / std::max<int>(1, mask.ImageCount);
  const int h = mask.R.Height() / 2;
  if (mode != 0 && mode != 10)
    return false;
  // Without a source or with an empty image nothing is drawn, yet true keeps the caller from
  // filling r with the colour.
  if (src == nullptr || w <= 0 || h <= 0)
    return true;
  const TvkMaskPiece piece{mask.R, mask.ImageCount, mask.MaskType};
  const TRect srcRect{mask.R.Left, mask.R.Top, mask.R.Left + w, mask.R.Top + h};
  if (mode == 0) {
    CopyMaskedTiles(r, srcRect, bmp, piece, tileRef, *src);
    return true;
  }
  // Mode 10: whole tiles only; the strips right of and below them show the parent.
  const int wholeColumns = r.Width() >= w ? r.Width() / w : 0;
  const int wholeRows = r.Height() >= h ? r.Height() / h : 0;
  const int xEnd = r.Left + (wholeRows > 0 ? wholeColumns * w : (r.Width() / w) * w);
  const int yEnd = r.Top + wholeRows * h;
  if (wholeRows > 0 && wholeColumns > 0)
    CopyMaskedTiles({r.Left, r.Top, xEnd, yEnd}, srcRect, bmp, piece, tileRef, *src);
  for (const TRect strip :
       {TRect{xEnd, r.Top, r.Right, r.Bottom}, TRect{r.Left, yEnd, xEnd, r.Bottom}}) {
    if (IsEmptyRect(strip))
      continue;
    // The strips show the parent when its image is ready, else MaskFillColor when it is set, else
    // keep their pixels.
    if (tileRef.Ready)
      CopyFromParent(bmp, strip, tileRef, {strip.Left, strip.Top});
    else if (IsSet(MaskFillColor))
      FillRect24(bmp, strip, MaskFillColor);
  }
  return true;
}

void PaintLayers(TBitmap& bmp, const TRect& r, const TLayers& layers) {
  const TSectionOptions& o = layers.options;
  bool imagePainted = false;
  if (o.imagePercent > 0) {
    TRect remaining = r;
    if (layers.pattern.picture != nullptr) {
      const TBitmap& picture = *layers.pattern.picture;
      // The picture is tiled from r's top-left; an empty picture still counts as painted and
      // leaves no colour fill.
      if (!picture.Empty())
        TileOver(bmp, picture, {0, 0, picture.Width(), picture.Height()}, r);
      remaining = {};
      imagePainted = true;
    } else if (const TskMaskData* mask = layers.pattern.mask) {
      imagePainted = true;
      // A MaskType above 0 marks an alpha (two-half) mask; a plain mask without a source keeps all
      // of r for the colour fill.
      if (mask->MaskType > 0) {
        if (PaintAlphaPattern(bmp, r, *mask, mask->DrawMode, layers.tileRef))
          remaining = {};
      } else if (const TBitmap* src = MaskSource(*mask)) {
        remaining = FillPlainPattern(bmp, r, *mask, *src);
      }
    }
    if (!IsEmptyRect(remaining))
      FillRect24(bmp, Intersect(remaining, r), o.color);
  }

  // With an image already painted, the gradient (or the colour when the state has none) goes into
  // a work bitmap of r's size that is blended over it.
  if (o.gradientPercent > 0) {
    const bool noGradient = o.gradientData == nullptr || o.gradientData->empty();
    if (imagePainted) {
      std::unique_ptr<TBitmap> work = NewBitmap24(r.Width(), r.Height());
      const TRect all{0, 0, r.Width(), r.Height()};
      if (noGradient)
        FillRect24(*work, all, o.color);
      else
        PaintGradient(*work, all, *o.gradient);
      // For an image percent of 40 both variants give 102; for 100 the Section variant gives 255
      // and the Lite variant (25600 div 100) mod 256 = 0.
      const int alpha = layers.variant == TVariant::Section
                            ? std::min(255, o.imagePercent * 255 / 100)
                            : (o.imagePercent * 256 / 100) % 256;
      BlendBitmapRect(bmp, *work, static_cast<BYTE>(alpha), {r.Left, r.Top}, all);
    } else if (noGradient) {
      FillRect24(bmp, r, o.color);
    } else {
      PaintGradient(bmp, r, *o.gradient);
    }
  }

  const int sum = o.gradientPercent + o.imagePercent;
  // The fill replaces every layer; a sum from 1 to 99 tints them instead (image 30 plus gradient
  // 20 tints at 50), and a sum of 100 (or above 100 in the Section variant) leaves them as
  // painted.
  const bool fill = layers.variant == TVariant::Section ? sum == 0 : (sum == 0 || sum > 100);
  if (fill) {
    // A see-through section with BgFillColor set is filled with that colour in place of its own.
    const bool parentColour = o.transparency != 0 && IsSet(BgFillColor);
    FillRect24(bmp, r, parentColour ? BgFillColor : o.color);
  } else if (sum >= 1 && sum <= 99) {
    TintRect(bmp, {r.Left, r.Top, r.Right - 1, r.Bottom - 1}, sum, o.color);
  }
}

TParentBgRef Shifted(TParentBgRef ref, int dx, int dy) {
  ref.X += dx;
  ref.Y += dy;
  return ref;
}

TskSkinManager* ManagerOr(TskSkinManager* manager) {
  return manager != nullptr ? manager : DefaultManager;
}

// Index -1 is looked up under PATTERN or HOTPATTERN only when lookUp is set; a valid mask wins
// over a pattern picture of the same key, and a picture index outside the table or without an
// image gives no pattern.
TPattern ResolvePattern(const TskSkinManager& mgr, int sectionIndex, const std::string& name,
                        int state, int patternIndex, int hotPatternIndex, bool lookUp) {
  const char* key = state == 0 ? "PATTERN" : "HOTPATTERN";
  int index = state == 0 ? patternIndex : hotPatternIndex;
  if (index == -1 && lookUp)
    index = mgr.FindMask(sectionIndex, name, key);
  if (mgr.IsValidMask(index))
    return {&mgr.Tables().Masks()[static_cast<size_t>(index)], nullptr};
  if (lookUp) {
    const int picture = mgr.FindPattern(sectionIndex, name, key);
    const TskPatternArray& patterns = mgr.Tables().Patterns();
    if (picture >= 0 && picture < static_cast<int>(patterns.size()) && patterns[picture].Image)
      return {nullptr, patterns[static_cast<size_t>(picture)].Image.get()};
  }
  return {};
}

// The alpha overlay of state 0: an alpha pattern of mode 10 over the finished rectangle, from
// the pattern index, or from the hot pattern index when the pattern index is none or plain.
void PaintAlphaOverlay(const TskSkinManager& mgr, int patternIndex, int hotPatternIndex,
                       TBitmap& bmp, const TRect& r, const TParentBgRef& tileRef) {
  const TskMaskArray& masks = mgr.Tables().Masks();
  // Only an alpha mask drawn in mode 10 can serve as the overlay.
  auto isAlpha10 = [&](int index) {
    return mgr.IsValidMask(index) && masks[static_cast<size_t>(index)].MaskType > 0 &&
           masks[static_cast<size_t>(index)].DrawMode == 10;
  };
  int overlay = -1;
  // The hot index serves only when the pattern index is -1 or names a valid plain mask.
  if (isAlpha10(patternIndex)) {
    overlay = patternIndex;
  } else if ((patternIndex == -1 || (mgr.IsValidMask(patternIndex) &&
                                     masks[static_cast<size_t>(patternIndex)].MaskType == 0)) &&
             isAlpha10(hotPatternIndex)) {
    overlay = hotPatternIndex;
  }
  if (overlay >= 0)
    PaintAlphaPattern(bmp, r, masks[static_cast<size_t>(overlay)], 10, tileRef);
}

// The see-through steps and the layers, shared by both painters.
void PaintBackground(TLayers layers, TBitmap& bmp, const TRect& r, const TParentBgRef& ref,
                     TPoint offset) {
  // The tile reference is shifted to the coordinates the layers are painted in: with offset (5, 7)
  // and r.Left 20, target x = 25 reads parent column ref.X + 10, and in the work bitmap the same
  // pixel, x = 5, reads ref.X + 5 + 5.
  const int transparency = layers.options.transparency;
  if (!ref.Ready || transparency <= 0) {
    layers.tileRef = Shifted(ref, offset.X - r.Left, offset.Y - r.Top);
    PaintLayers(bmp, r, layers);
    return;
  }
  auto putParent = [&] {
    // When the parent's image is the target itself, putting the parent leaves the target as it is.
    if (ref.Bmp == &bmp)
      return;
    if (layers.variant == TVariant::Section && IsSet(BgFillColor))
      FillRect24(bmp, r, BgFillColor);
    else
      CopyFromParent(bmp, r, ref, offset);
  };
  if (transparency >= 100) {
    putParent();
    return;
  }
  // The layers are painted into the work bitmap before the parent goes into the target, then
  // blended over it with weight transparency * 255 div 100 (40 gives 102).
  std::unique_ptr<TBitmap> work = NewBitmap24(r.Width(), r.Height());
  layers.tileRef = Shifted(ref, offset.X, offset.Y);
  PaintLayers(*work, {0, 0, r.Width(), r.Height()}, layers);
  putParent();
  BlendBitmapRect(bmp, *work, static_cast<BYTE>(std::min(255, transparency * 255 / 100)),
                  {r.Left, r.Top}, {0, 0, r.Width(), r.Height()});
}

bool Inside(const TBitmap& bmp, const TRect& r) {
  return r.Left >= 0 && r.Top >= 0 && r.Right <= bmp.Width() && r.Bottom <= bmp.Height();
}

}  // namespace

// A mask R 90 by 40 with ImageCount 3 and MaskType 1 gives 30 by 20; a negative MaskType counts as
// 0.
TSize MaskStateImageSize(const TskMaskData& mask) {
  return {mask.R.Width() / std::max<int>(1, mask.ImageCount),
          mask.R.Height() / (std::max<int>(0, mask.MaskType) + 1)};
}

// The mask's own bitmap is preferred over its manager's master bitmap.
const TBitmap* MaskSource(const TskMaskData& mask) {
  if (mask.Bmp)
    return mask.Bmp.get();
  if (mask.Manager != nullptr)
    return &mask.Manager->Tables().MasterBitmap();
  return nullptr;
}

void PaintSection(int sectionIndex, const std::string& sectionName, const TParentBgRef& ref,
                  TColor customColor, int hotPatternIndex, int patternIndex,
                  TskSkinManager* manager, TBitmap* bmp, TPoint offset, TRect r, int state) {
  TskSkinManager* mgr = ManagerOr(manager);
  if (mgr == nullptr || !mgr->IsValidSection(sectionIndex) || bmp == nullptr || IsEmptyRect(r) ||
      bmp->Empty())
    return;
  const TskGeneralData& section = mgr->Tables().GeneralData()[static_cast<size_t>(sectionIndex)];
  TLayers layers;
  layers.options = OptionsOf(section, state, customColor);
  // The pattern is resolved only when the image layer will be drawn, so a custom colour, which
  // zeroes imagePercent, skips the lookup.
  if (layers.options.imagePercent > 0) {
    layers.pattern =
        ResolvePattern(*mgr, sectionIndex, sectionName, state, patternIndex, hotPatternIndex, true);
  }
  PaintBackground(layers, *bmp, r, ref, offset);
  if (state == 0) {
    // The overlay goes onto the finished target at r, so the reference gets the same shift as the
    // direct path of PaintBackground.
    PaintAlphaOverlay(*mgr, patternIndex, hotPatternIndex, *bmp, r,
                      Shifted(ref, offset.X - r.Left, offset.Y - r.Top));
  }
}

void PaintSectionFull(int sectionIndex, const std::string& sectionName, const TParentBgRef& ref,
                      TskSkinManager* manager, TBitmap* bmp, TPoint offset, TRect r, int state,
                      bool fillCentre) {
  TskSkinManager* mgr = ManagerOr(manager);
  // Unlike PaintSection, a rectangle reaching outside the bitmap paints nothing at all.
  if (bmp == nullptr || IsEmptyRect(r) || !Inside(*bmp, r) || mgr == nullptr ||
      !mgr->IsValidSection(sectionIndex))
    return;
  // No custom colour and -1 for both indexes, so the state's own colour is used and its patterns
  // are looked up.
  PaintSection(sectionIndex, sectionName, ref, clFuchsia, -1, -1, mgr, bmp, offset, r, state);
  // Corner images go over the background; the border mask comes last, reading the parent with the
  // reference shifted by the offset only.
  PaintCornerImages(bmp, r, state, sectionIndex, sectionName, mgr);
  const int border = mgr->FindMask(sectionIndex, sectionName, "BORDERSMASK");
  if (mgr->IsValidMask(border)) {
    PaintBorderMask(bmp, r, fillCentre, true, state,
                    mgr->Tables().Masks()[static_cast<size_t>(border)],
                    Shifted(ref, offset.X, offset.Y));
  }
}

void PaintSectionToDC(int sectionIndex, const std::string& sectionName, const TParentBgRef& ref,
                      TskSkinManager* manager, HDC dc, TPoint offset, TRect r, int state,
                      bool fillCentre) {
  // The section is painted at the work bitmap's origin and then copied to r's top-left in the
  // context, between SaveDC and RestoreDC.
  if (r.Left < 0 || r.Top < 0 || IsEmptyRect(r))
    return;
  std::unique_ptr<TBitmap> work = NewBitmap24(r.Width(), r.Height());
  PaintSectionFull(sectionIndex, sectionName, ref, manager, work.get(), offset,
                   {0, 0, r.Width(), r.Height()}, state, fillCentre);
  const int saved = SaveDC(dc);
  BitBlt(dc, r.Left, r.Top, r.Width(), r.Height(), work->Canvas().Handle(), 0, 0, SRCCOPY);
  RestoreDC(dc, saved);
}

void PaintSectionLite(int sectionIndex, int patternIndex, int hotPatternIndex,
                      TskSkinManager* manager, TBitmap* bmp, TPoint offset, TRect r, int state,
                      const TParentBgRef& ref, const std::string& sectionName, int borderMaskIndex,
                      bool fillCentre) {
  TskSkinManager* mgr = ManagerOr(manager);
  if (mgr == nullptr || !mgr->IsValidSection(sectionIndex) || bmp == nullptr || IsEmptyRect(r) ||
      bmp->Empty())
    return;
  const TskGeneralData& section = mgr->Tables().GeneralData()[static_cast<size_t>(sectionIndex)];
  TLayers layers;
  // The Lite variant changes the gradient weight, the fill rule and how the parent is put, and
  // never looks patterns up.
  layers.variant = TVariant::Lite;
  layers.options = OptionsOf(section, state, clFuchsia);
  if (layers.options.imagePercent > 0) {
    layers.pattern = ResolvePattern(*mgr, sectionIndex, sectionName, state, patternIndex,
                                    hotPatternIndex, false);
  }
  PaintBackground(layers, *bmp, r, ref, offset);
  if (state == 0) {
    PaintAlphaOverlay(*mgr, patternIndex, hotPatternIndex, *bmp, r,
                      Shifted(ref, offset.X - r.Left, offset.Y - r.Top));
  }
  // The border mask is the caller's index rather than the section's BORDERSMASK, and no corner
  // images are painted.
  if (mgr->IsValidMask(borderMaskIndex)) {
    PaintBorderMask(bmp, r, fillCentre, true, state,
                    mgr->Tables().Masks()[static_cast<size_t>(borderMaskIndex)],
                    Shifted(ref, offset.X, offset.Y));
  }
}
