// Skins stored in form data. A stored skin is either a packed container kept as the binary
// property "Data" (the usual form: the main window's "Greenline (internal)"), or, in an older
// form, collections that hold the sections, image pieces and patterns directly. A non-empty
// Data takes precedence over the collections. The program only reads stored skins.
//
// Pictures in form data ("Image.Data", "MasterBitmap.Data") are a 32-bit little-endian byte
// count followed by that many bytes of a BMP, PNG or JPEG file.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "framework/Classes.h"
#include "framework/Streams.h"
#include "framework/TBitmap.h"
#include "skin/store/SkinData.h"

class TskSkinTables;

// One section of the collection form. FontColor and HotFontColor hold five integers separated
// by blanks: the text colour, then the contour colours left, top, right, bottom.
class TskSkinGeneral : public TCollectionItem {
  P1_DECLARE_CLASS()

 public:
  using TCollectionItem::TCollectionItem;

  std::string Name, SectionName, ParentClass;
  TColor Color = 0, HotColor = 0, ShadowColor = 0, BorderColor1 = 0, BorderColor2 = 0;
  TskControlBevel Bevel = cbNone, HotBevel = cbNone;
  int ShadowBlur = 0, ShadowOffset = 0, ShadowTransparency = 0, Transparency = 0,
      HotTransparency = 0, GradientPercent = 0, HotGradientPercent = 0, ImagePercent = 0,
      HotImagePercent = 0, FadingIntervalIn = 0, FadingIntervalOut = 0, FadingIterations = 0;
  bool ShadowEnabled = false, ShadowDontUse = false, ReservedBoolean = false, ShowFocus = false,
       FadingEnabled = false;
  std::string GradientData, HotGradientData, FontColor, HotFontColor;
};

// One image piece of the collection form: its own picture (Image, used when Name is not empty)
// or a rectangle of the master bitmap.
class TskSkinImage : public TCollectionItem {
  P1_DECLARE_CLASS()

 public:
  using TCollectionItem::TCollectionItem;

  std::string Name, SectionName, PropertyName;
  TBitmap Image;
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int ImageCount = 0, MaskType = 0, BorderWidth = 0, StretchMode = 0;
  TvkImgType ImgType = itisaBorder;
  int WL = 0, WT = 0, WR = 0, WB = 0;
};

// One large picture of the collection form; items with the same Name share one picture.
class TskSkinPattern : public TCollectionItem {
  P1_DECLARE_CLASS()

 public:
  using TCollectionItem::TCollectionItem;

  std::string Name, SectionName, PropertyName;
  TBitmap Image;  // the decoded picture; empty when the item stores none
};

// A typed collection: Items(i) is the item class.
template <typename Item>
class TskTypedCollection : public TCollection {
 public:
  explicit TskTypedCollection(TPersistent* owner)
      : TCollection(owner, [](TCollection* c) { return std::make_unique<Item>(c); }) {}
  Item* Items(int index) const { return static_cast<Item*>(TCollection::Items(index)); }
  Item* Add() { return static_cast<Item*>(TCollection::Add()); }
};
using TskSkinGenerals = TskTypedCollection<TskSkinGeneral>;
using TskSkinImages = TskTypedCollection<TskSkinImage>;
using TskSkinPatterns = TskTypedCollection<TskSkinPattern>;

class TskStoredSkin : public TCollectionItem {
  P1_DECLARE_CLASS()

 public:
  explicit TskStoredSkin(TCollection* collection);

  std::string Name;
  TskSkinGenerals& GeneralData() { return fGeneralData; }
  const TskSkinGenerals& GeneralData() const { return fGeneralData; }
  TskSkinImages& Images() { return fImages; }
  const TskSkinImages& Images() const { return fImages; }
  TskSkinPatterns& Patterns() { return fPatterns; }
  const TskSkinPatterns& Patterns() const { return fPatterns; }
  TBitmap MasterBitmap;
  TColor Shadow1Color = 0;
  int Shadow1Offset = 0;
  int Shadow1Blur = -1;
  int Shadow1Transparency = 0;
  TColor BorderColor = 0xFF00FF;  // clFuchsia
  double Version = 0;
  std::string Author;
  std::string Description;

  // The packed container; empty for the collection form. Reading the "Data" property replaces
  // its contents.
  TMemoryStream& Data() { return fData; }
  void ReadData(std::span<const std::uint8_t> bytes);
  // The "Data" property as it is written: the whole stream, also when empty.
  std::string WriteData() const;

 private:
  TskSkinGenerals fGeneralData;
  TskSkinImages fImages;
  TskSkinPatterns fPatterns;
  TMemoryStream fData;
};

class TskStoredSkins : public TskTypedCollection<TskStoredSkin> {
 public:
  using TskTypedCollection::TskTypedCollection;
  // The index of the first skin whose Name equals `name` exactly; -1 when none.
  int FindStoredSkin(const std::string& name) const;
};

// Reads the "<count><picture bytes>" form of a picture property into `bitmap`; an empty value
// empties it. Raises EReadError for a count that disagrees with the bytes or a picture that does
// not decode.
void ReadStoredPicture(TBitmap& bitmap, std::span<const std::uint8_t> bytes);

// The three load steps for the collection form. Each empties its own table (and, for masks, the
// master bitmap) and ends with the entries of the tables' common sections; `manager` becomes
// the masks' Manager.
void LoadStoredMasks(const TskStoredSkin& skin, TskSkinTables& tables, TskSkinManager* manager);
void LoadStoredPatterns(const TskStoredSkin& skin, TskSkinTables& tables);
void LoadStoredGeneralData(const TskStoredSkin& skin, TskSkinTables& tables);
