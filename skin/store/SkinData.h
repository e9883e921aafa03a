// The records of a loaded skin: general data per section, image pieces (masks), large pictures
// (patterns) and the skin's identity.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/TBitmap.h"
#include "platform/Types.h"
#include "skin/store/GradientData.h"

class TskSkinManager;

enum TskControlBevel { cbNone, cbRaisedSoft, cbLoweredSoft, cbRaisedHard, cbLoweredHard };
enum TvkImgType { itisaBorder, itisaTexture, itisaGlyph };

// One section of the skin. FontColor and HotFontColor hold the text colour followed by the
// contour colours left, top, right, bottom (-1: no contour).
struct TskGeneralData {
  std::string ParentClass;
  std::string SectionName;
  TColor Color = 0xFFFFFF;
  TskControlBevel Bevel = cbNone;
  std::array<TColor, 5> FontColor = {0, -1, -1, -1, -1};
  std::array<TColor, 5> HotFontColor = {0, -1, -1, -1, -1};
  bool ReservedBoolean = false;
  std::int32_t ShadowBlur = 6;
  TColor ShadowColor = 0;
  bool ShadowEnabled = false;
  std::int32_t ShadowOffset = 3;
  std::int32_t ShadowTransparency = 50;
  std::int32_t Transparency = 0;
  std::int32_t GradientPercent = 0;
  std::string GradientData = " ";
  TskGradArray GradientArray;
  std::int32_t ImagePercent = 0;
  bool ShowFocus = false;
  bool FadingEnabled = false;
  std::int32_t FadingIntervalIn = 5;
  std::int32_t FadingIntervalOut = 5;
  std::int32_t FadingIterations = 5;
  TColor HotColor = 0xFFFFFF;
  std::int32_t HotTransparency = 0;
  TskControlBevel HotBevel = cbNone;
  std::int32_t HotGradientPercent = 0;
  std::string HotGradientData;
  TskGradArray HotGradientArray;
  std::int32_t HotImagePercent = 0;
  TColor BorderColor1 = 0;
  TColor BorderColor2 = 0;
};

// One image piece: a rectangle of the master bitmap, or (with Bmp) a bitmap of its own whose
// rectangle is 0, 0, width, height. Own bitmaps are 24 bits per pixel.
struct TskMaskData {
  std::unique_ptr<TBitmap> Bmp;
  std::string SectionName;
  std::string PropertyName;
  TRect R;
  std::int16_t ImageCount = 0;  // state images side by side
  std::int16_t MaskType = 0;    // 1: the lower half is an alpha mask for the upper half
  std::int16_t BorderWidth = 0;
  std::int16_t DrawMode = 0;
  TvkImgType ImgType = itisaBorder;
  TskSkinManager* Manager = nullptr;
  std::int16_t WL = 0, WT = 0, WR = 0, WB = 0;  // border widths; 0 means derive
};

// One large picture (more than 89,999 pixels), drawn as decoded.
struct TskPatternData {
  std::unique_ptr<TBitmap> Image;
  std::string SectionName;   // upper-cased
  std::string PropertyName;  // upper-cased
};

struct TskSkinData {
  std::string SkinFolder;  // with a trailing separator; empty for a stored skin
  bool Loaded = false;
  double Version = 0;
  std::string Author;
  std::string Description;
  std::int32_t Shadow1Color = 0;
  std::int32_t Shadow1Offset = 0;
  std::int32_t Shadow1Blur = -1;
  std::int32_t Shadow1Transparency = 0;
  std::int32_t BorderColor = 0;
  std::int32_t BISpace = 0;
};

using TskGeneralDataArray = std::vector<TskGeneralData>;
using TskMaskArray = std::vector<TskMaskData>;
using TskPatternArray = std::vector<TskPatternData>;
