// Value types and process-wide state shared by the pixel routines and the painters built on them.
#pragma once

#include "platform/Types.h"

class TBitmap;

// Where a control's background can be read in its parent's cached image.
struct TParentBgRef {
  TBitmap* Bmp = nullptr;  // the parent's cached image; not owned
  int X = 0;               // offset of the control's client origin inside Bmp, in pixels
  int Y = 0;
  bool Ready = false;  // Bmp holds a valid image and may be read
};

// Colour for see-through background areas and corner pixels while a control is painted over a
// parent without a cached image; clFuchsia when unset. A painter sets it for the duration of one
// control's painting and resets it afterwards. Plain process-wide data, user-interface thread only.
inline TColor BgFillColor = clFuchsia;
// Colour for the key pixels of masked images in the same situation; clFuchsia when unset.
inline TColor MaskFillColor = clFuchsia;

// The part of a skin mask record that the masked copies read: the piece's rectangle in its
// source bitmap, the number of state images side by side, and the mask type (0: plain image with
// clFuchsia as see-through key; 1: picture in the upper half, per-channel alpha in the lower
// half). The skin tables convert their mask records into this view.
struct TvkMaskPiece {
  TRect R;
  int ImageCount = 1;
  int MaskType = 0;
};

// The disabled look of a control image, as a set of bits.
enum TskDisabledKind : unsigned { dkBlended = 1u << 0, dkGrayed = 1u << 1 };
using TskDisabledKinds = unsigned;

// Key colours compare on their blue, green and red bytes only.
constexpr bool SameRgb(TColor a, TColor b) {
  return ((static_cast<DWORD>(a) ^ static_cast<DWORD>(b)) & 0x00FFFFFFu) == 0;
}
