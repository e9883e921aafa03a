// Painting of skin sections: a section's background layers (pattern, gradient, base colour) into
// a rectangle of a 24-bit bitmap, see-through against the parent's cached image, framed by the
// section's nine-slice border mask, with its corner images on top; plus the state images of
// glyph masks and the key-colour runs of border corners that window regions leave out.
//
// Control state: 0 selects the section's normal options, any other value the hot ones; the same
// value selects the state image of every mask, clamped to the mask's image count. Callers clear
// bit 7 of a state before painting with it.
//
// Offsets: `offset` is where the rectangle's top-left lies in the parent, relative to the parent
// reference, so the parent pixel behind destination pixel (x, y) of the rectangle r is
// (ref.X + offset.X + x - r.Left, ref.Y + offset.Y + y - r.Top). The border painters read the
// parent at (ref.X + x, ref.Y + y); the section painters shift the reference before they call
// them.
//
// Nothing is painted without a manager (none given and no default manager), with an invalid
// section or mask index, without a target bitmap or with an empty rectangle. The painters keep
// no state; they read BgFillColor and MaskFillColor, which the control painters set.
#pragma once

#include <string>
#include <vector>

#include "framework/TBitmap.h"
#include "platform/Gdi.h"
#include "platform/Types.h"
#include "skin/paint/PaintTypes.h"
#include "skin/store/SkinData.h"

class TskSkinManager;

// The background of a section: pattern, gradient and base colour in that order, or the parent's
// image for a see-through section, and the alpha overlay of an alpha pattern in state 0. A
// customColor other than clFuchsia replaces the section's colour and turns its pattern, gradient
// and transparency off. A pattern index of -1 is looked up (PATTERN for state 0, HOTPATTERN
// otherwise), falling back to the pattern pictures of the same name.
void PaintSection(int sectionIndex, const std::string& sectionName, const TParentBgRef& ref,
                  TColor customColor, int hotPatternIndex, int patternIndex,
                  TskSkinManager* manager, TBitmap* bmp, TPoint offset, TRect r, int state);

// The nine-slice border of a mask over r: corners, edges and (with fillCentre and DrawMode bit 4)
// the centre, from the state image of `state`. DrawMode bit 1 stretches edges and centre of a
// plain mask, bit 2 skips state 0. Borders wider than r shrink (see the source). Corners of a
// plain mask show the parent where they hold the key colour when useParentForCorners is set;
// those of a two-half mask take the parent or MaskFillColor there.
void PaintBorderMask(TBitmap* bmp, TRect r, bool fillCentre, bool useParentForCorners, int state,
                     const TskMaskData& mask, const TParentBgRef& ref);

// The masks IMGTOPLEFT, IMGTOPRIGHT, IMGBTMLEFT and IMGBTMRIGHT of the section, each in its
// corner of r.
void PaintCornerImages(TBitmap* bmp, TRect r, int state, int sectionIndex,
                       const std::string& sectionName, TskSkinManager* manager);

// PaintSection with the section's own colour and looked-up patterns, the corner images, then the
// section's BORDERSMASK with the reference shifted by the offset and corners showing the parent.
// Nothing when r is empty or not inside the bitmap.
void PaintSectionFull(int sectionIndex, const std::string& sectionName, const TParentBgRef& ref,
                      TskSkinManager* manager, TBitmap* bmp, TPoint offset, TRect r, int state,
                      bool fillCentre);

// PaintSectionFull into a work bitmap of r's size, copied to the context at r's top-left; the
// context's state is restored afterwards. Nothing for a negative origin or an empty rectangle.
void PaintSectionToDC(int sectionIndex, const std::string& sectionName, const TParentBgRef& ref,
                      TskSkinManager* manager, HDC dc, TPoint offset, TRect r, int state,
                      bool fillCentre);

// The variant of scroll bars and hint windows: the pattern indexes are the caller's (never
// looked up, no pattern pictures), the parent is copied without BgFillColor, the gradient over an
// image is weighted (image percent * 256 div 100) mod 256, and the base colour fills r when the
// two percents add to 0 or to more than 100. Then the given border mask, if valid.
void PaintSectionLite(int sectionIndex, int patternIndex, int hotPatternIndex,
                      TskSkinManager* manager, TBitmap* bmp, TPoint offset, TRect r, int state,
                      const TParentBgRef& ref, const std::string& sectionName, int borderMaskIndex,
                      bool fillCentre);

// One state image of a glyph mask at p (parts left of or above the bitmap are clipped). Mode 1
// is the normal look; any other mode the disabled one (half mixed for a plain mask, fainter for
// a two-half one).
void PaintGlyphState(TBitmap* bmp, TPoint p, int state, const TskMaskData& mask, int mode);

// Appends the runs of key-colour pixels of a border mask's corners (first state image; the top
// WT rows, or with `bottom` the last WB rows of the picture half) as one-row rectangles. Left
// corner runs keep their columns; right corner runs are moved right by targetWidth minus the
// state image's width. Rows count from rowOffset.
void MaskCornerRuns(std::vector<TRect>& runs, int targetWidth, const TskMaskData& mask, bool bottom,
                    int rowOffset);

// The size of one state image of a mask: width(R) div ImageCount by height(R) div
// (MaskType + 1), an image count below 1 counting as 1.
TSize MaskStateImageSize(const TskMaskData& mask);

// Where a mask's pixels lie: its own bitmap, else its manager's master bitmap (null when it has
// neither).
const TBitmap* MaskSource(const TskMaskData& mask);
