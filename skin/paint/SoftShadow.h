// The soft rounded shadow and the disabled look of control images.
#pragma once

#include <vector>

#include "framework/TBitmap.h"
#include "platform/Types.h"
#include "skin/paint/PaintTypes.h"

// Paints a soft shadow of the colour into r of a 24-bit bitmap. With w, h the size of r,
// b = min(w div 2, h div 2, blur) and a corner size min(w div 2, h div 2, radius), a grey mask
// of r's size holds white outside, E = transparency * 255 div 100 in the core (the rounded
// rectangle inset by b) and levels fading from E to white over the b pixels in between; the
// colour is blended in through it as TintThroughMask does. Transparency is limited to 0..100;
// negative blur and radius count as 0. Pixels of r outside the bitmap are skipped.
void PaintSoftShadow(TBitmap& bmp, TRect r, int transparency, int radius, int blur, TColor color);

// The mask levels of the shadow's insets 0..b before the core is painted: L(0) = 255 and
// L(k) = E + Round((255 - E) / (b + 1) * (b - k + 1)) for k >= 1.
std::vector<int> SoftShadowLevels(int core, int b);

// The columns [From, To) of row y that a filled rounded rectangle (left, top, right, bottom;
// exclusive right and bottom) covers; its corners are quarter ellipses `corner` pixels wide and
// high. A pixel is covered when its centre lies inside the figure.
struct TvkSpan {
  int From = 0;
  int To = 0;
};
TvkSpan RoundRectRowSpan(int left, int top, int right, int bottom, int corner, int y);

// The disabled look of a control's composed image. With dkGrayed: MakeGray. With dkBlended: when
// the reference is Ready, the parent's image from (ref.X + p.X, ref.Y + p.Y), of the bitmap's
// size, is mixed in with MixRectKeyed, factor 0.4 and no key (60 % parent, 40 % control);
// otherwise the whole bitmap is tinted halfway towards BgFillColor, or towards controlColor (the
// control's colour as RGB) when BgFillColor is unset.
void ApplyDisabledLook(TBitmap& bmp, TskDisabledKinds kind, TColor controlColor, TPoint p,
                       const TParentBgRef& ref);
