/*
 * Registers form-reading properties for the stored-skin collection classes and copies a stored
 * skin's collections into a TskSkinTables. Each StaticClassInfo builds its property table once,
 * mapping property names to setters made by small helpers that convert form values or raise
 * EReadError on a value of the wrong kind. Pictures go through ReadStoredPicture, and nested
 * collections are rebuilt item by item by the form reader. Once a skin has been read,
 * LoadStoredMasks, LoadStoredPatterns and LoadStoredGeneralData each empty their table, convert
 * the collection items into table entries with upper-cased section and property names, and end by
 * appending the common sections.
 */
#include "skin/store/TskStoredSkins.h"

#include <cstring>
#include <sstream>

#include "framework/FormReader.h"
#include "skin/store/SkinText.h"
#include "skin/store/TskSkinTables.h"

namespace {

// Form-data setters for plain members.
void Assign(int& to, const TFormValue& v) {
  // The integer from the form is narrowed to int.
  to = static_cast<int>(formvalue::Integer(v));
}
void Assign(std::string& to, const TFormValue& v) {
  to = formvalue::String(v);
}
void Assign(bool& to, const TFormValue& v) {
  to = formvalue::Boolean(v);
}

// The Assign overload is chosen by the member's type, so a member type with no overload fails at
// compile time rather than at read time.
template <typename T, typename M>
void Field(TClassInfo& info, const char* name, M T::*member) {
  // The member pointer is captured by value; the setter does not use the reader.
  publish::Property<T>(info, name,
                       [member](T& o, const TFormValue& v, TFormReader&) { Assign(o.*member, v); });
}
template <typename T>
void ColorField(TClassInfo& info, const char* name, TColor T::*member) {
  publish::Property<T>(info, name, [member](T& o, const TFormValue& v, TFormReader&) {
    o.*member = formvalue::Color(v);
  });
}
template <typename T>
void BevelField(TClassInfo& info, const char* name, TskControlBevel T::*member) {
  publish::Property<T>(info, name, [member](T& o, const TFormValue& v, TFormReader&) {
    o.*member =
        static_cast<TskControlBevel>(formvalue::Enum(v, {{"cbNone", cbNone},
                                                         {"cbRaisedSoft", cbRaisedSoft},
                                                         {"cbLoweredSoft", cbLoweredSoft},
                                                         {"cbRaisedHard", cbRaisedHard},
                                                         {"cbLoweredHard", cbLoweredHard}}));
  });
}
template <typename T>
void PictureField(TClassInfo& info, const char* name, TBitmap T::*member) {
  publish::Property<T>(info, name, [member](T& o, const TFormValue& v, TFormReader&) {
    // Only binary data is accepted; any other kind raises EReadError.
    if (v.Kind != TFormValueKind::kBinary)
      throw EReadError("Invalid property value");
    // The binary bytes are held in the value's string and are viewed as bytes in place, without
    // copying.
    ReadStoredPicture(o.*member,
                      std::span<const std::uint8_t>(
                          reinterpret_cast<const std::uint8_t*>(v.Text.data()), v.Text.size()));
  });
}
template <typename T, typename Coll>
void CollectionField(TClassInfo& info, const char* name, Coll& (T::*getter)()) {
  publish::Property<T>(info, name, [getter](T& o, const TFormValue& v, TFormReader& r) {
    if (v.Kind != TFormValueKind::kCollection)
      throw EReadError("Invalid property value");
    // Clearing first means a second read replaces the items instead of adding to them;
    // BeginUpdate/EndUpdate bracket the whole rebuild.
    Coll& collection = (o.*getter)();
    collection.BeginUpdate();
    collection.Clear();
    for (const TFormCollectionItem& item : v.CollectionItems)
      r.ReadProperties(*collection.Add(), item.Properties);
    collection.EndUpdate();
  });
}

std::vector<std::string> BlankWords(const std::string& text) {
  // Splits on any whitespace: "  1 2\t3 " gives "1", "2", "3".
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;)
    words.push_back(w);
  return words;
}

// A five-word colour text, or the text colour 0 with no contours.
std::array<TColor, 5> FontColors(const std::string& text) {
  const std::vector<std::string> words = BlankWords(text);
  // Any count other than exactly five, including an empty text, gives the default.
  if (words.size() != 5)
    return {0, -1, -1, -1, -1};
  std::array<TColor, 5> out{};
  for (std::size_t i = 0; i < 5; ++i)
    out[i] = ParseSkinInteger(words[i]);
  return out;
}

int AtLeastOne(int value) {
  return value < 1 ? 1 : value;
}

}  // namespace

// --- classes ---------------------------------------------------------------------------------

const TClassInfo& TskSkinGeneral::StaticClassInfo() {
  // The function-local static is built once, on the first call; later calls return the same table.
  static const TClassInfo info = [] {
    using C = TskSkinGeneral;
    // TCollectionItem's class info is the parent, so properties it registers are found for this
    // class too.
    TClassInfo i("TskSkinGeneral", &TCollectionItem::StaticClassInfo());
    Field(i, "Name", &C::Name);
    Field(i, "SectionName", &C::SectionName);
    Field(i, "ParentClass", &C::ParentClass);
    ColorField(i, "Color", &C::Color);
    ColorField(i, "HotColor", &C::HotColor);
    ColorField(i, "ShadowColor", &C::ShadowColor);
    ColorField(i, "BorderColor1", &C::BorderColor1);
    ColorField(i, "BorderColor2", &C::BorderColor2);
    BevelField(i, "Bevel", &C::Bevel);
    BevelField(i, "HotBevel", &C::HotBevel);
    Field(i, "ShadowBlur", &C::ShadowBlur);
    Field(i, "ShadowOffset", &C::ShadowOffset);
    Field(i, "ShadowTransparency", &C::ShadowTransparency);
    Field(i, "Transparency", &C::Transparency);
    Field(i, "HotTransparency", &C::HotTransparency);
    Field(i, "GradientPercent", &C::GradientPercent);
    Field(i, "HotGradientPercent", &C::HotGradientPercent);
    Field(i, "ImagePercent", &C::ImagePercent);
    Field(i, "HotImagePercent", &C::HotImagePercent);
    Field(i, "FadingIntervalIn", &C::FadingIntervalIn);
    Field(i, "FadingIntervalOut", &C::FadingIntervalOut);
    Field(i, "FadingIterations", &C::FadingIterations);
    Field(i, "ShadowEnabled", &C::ShadowEnabled);
    Field(i, "ShadowDontUse", &C::ShadowDontUse);
    Field(i, "ReservedBoolean", &C::ReservedBoolean);
    Field(i, "ShowFocus", &C::ShowFocus);
    Field(i, "FadingEnabled", &C::FadingEnabled);
    Field(i, "GradientData", &C::GradientData);
    Field(i, "HotGradientData", &C::HotGradientData);
    // FontColor and HotFontColor are read as plain text; LoadStoredGeneralData later splits them
    // with FontColors.
    Field(i, "FontColor", &C::FontColor);
    Field(i, "HotFontColor", &C::HotFontColor);
    return i;
  }();
  return info;
}

const TClassInfo& TskSkinImage::StaticClassInfo() {
  static const TClassInfo info = [] {
    using C = TskSkinImage;
    TClassInfo i("TskSkinImage", &TCollectionItem::StaticClassInfo());
    Field(i, "Name", &C::Name);
    Field(i, "SectionName", &C::SectionName);
    Field(i, "PropertyName", &C::PropertyName);
    // Picture data is stored under the dotted name "Image.Data" and decoded by ReadStoredPicture.
    PictureField(i, "Image.Data", &C::Image);
    Field(i, "Left", &C::Left);
    Field(i, "Top", &C::Top);
    Field(i, "Right", &C::Right);
    Field(i, "Bottom", &C::Bottom);
    Field(i, "ImageCount", &C::ImageCount);
    Field(i, "MaskType", &C::MaskType);
    Field(i, "BorderWidth", &C::BorderWidth);
    Field(i, "StretchMode", &C::StretchMode);
    // ImgType maps its three identifiers inline, since no helper handles TvkImgType.
    publish::Property<C>(i, "ImgType", [](C& o, const TFormValue& v, TFormReader&) {
      o.ImgType = static_cast<TvkImgType>(formvalue::Enum(v, {{"itisaBorder", itisaBorder},
                                                              {"itisaTexture", itisaTexture},
                                                              {"itisaGlyph", itisaGlyph}}));
    });
    Field(i, "WL", &C::WL);
    Field(i, "WT", &C::WT);
    Field(i, "WR", &C::WR);
    Field(i, "WB", &C::WB);
    return i;
  }();
  return info;
}

const TClassInfo& TskSkinPattern::StaticClassInfo() {
  static const TClassInfo info = [] {
    using C = TskSkinPattern;
    TClassInfo i("TskSkinPattern", &TCollectionItem::StaticClassInfo());
    Field(i, "Name", &C::Name);
    Field(i, "SectionName", &C::SectionName);
    Field(i, "PropertyName", &C::PropertyName);
    PictureField(i, "Image.Data", &C::Image);
    return i;
  }();
  return info;
}

const TClassInfo& TskStoredSkin::StaticClassInfo() {
  static const TClassInfo info = [] {
    using C = TskStoredSkin;
    TClassInfo i("TskStoredSkin", &TCollectionItem::StaticClassInfo());
    Field(i, "Name", &C::Name);
    CollectionField(i, "GeneralData", &C::GeneralData);
    CollectionField(i, "Images", &C::Images);
    CollectionField(i, "Patterns", &C::Patterns);
    PictureField(i, "MasterBitmap.Data", &C::MasterBitmap);
    ColorField(i, "Shadow1Color", &C::Shadow1Color);
    Field(i, "Shadow1Offset", &C::Shadow1Offset);
    Field(i, "Shadow1Blur", &C::Shadow1Blur);
    Field(i, "Shadow1Transparency", &C::Shadow1Transparency);
    ColorField(i, "BorderColor", &C::BorderColor);
    // Version is accepted in float or integer form.
    publish::Property<C>(i, "Version", [](C& o, const TFormValue& v, TFormReader&) {
      if (v.Kind == TFormValueKind::kFloat)
        o.Version = v.Float;
      else
        o.Version = static_cast<double>(formvalue::Integer(v));
    });
    Field(i, "Author", &C::Author);
    Field(i, "Description", &C::Description);
    publish::Property<C>(i, "Data", [](C& o, const TFormValue& v, TFormReader&) {
      if (v.Kind != TFormValueKind::kBinary)
        throw EReadError("Invalid property value");
      // The raw bytes go to ReadData, which keeps them in fData.
      o.ReadData(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(v.Text.data()),
                                               v.Text.size()));
    });
    return i;
  }();
  return info;
}

TskStoredSkin::TskStoredSkin(TCollection* collection)
    : TCollectionItem(collection), fGeneralData(this), fImages(this), fPatterns(this) {}

void TskStoredSkin::ReadData(std::span<const std::uint8_t> bytes) {
  // The stream is cleared and then rewound after writing, so later reads start at the first byte;
  // empty input leaves an empty stream.
  fData.Clear();
  if (!bytes.empty())
    fData.Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  fData.Seek(0, soBeginning);
}

std::string TskStoredSkin::WriteData() const {
  // Returns the whole contents whatever the stream position is.
  return std::string(reinterpret_cast<const char*>(fData.Memory()),
                     static_cast<std::size_t>(fData.DataSize()));
}

int TskStoredSkins::FindStoredSkin(const std::string& name) const {
  for (int i = 0; i < Count(); ++i) {
    // Exact, case-sensitive name; the first match wins.
    if (Items(i)->Name == name)
      return i;
  }
  return -1;
}

void ReadStoredPicture(TBitmap& bitmap, std::span<const std::uint8_t> bytes) {
  // Layout: a 4-byte count followed by exactly that many picture bytes. Empty input, or a count of
  // 0, clears the bitmap.
  if (bytes.empty()) {
    bitmap = TBitmap();
    return;
  }
  std::uint32_t count = 0;
  if (bytes.size() < 4)
    throw EReadError("Invalid picture data");
  std::memcpy(&count, bytes.data(), 4);  // little-endian on every platform we build for
  // The count must cover every remaining byte exactly: 104 bytes need a count of 100, and extra
  // trailing bytes are rejected too.
  if (count != bytes.size() - 4)
    throw EReadError("Invalid picture data");
  if (count == 0) {
    bitmap = TBitmap();
    return;
  }
  TMemoryStream stream;
  stream.Write(bytes.data() + 4, count);
  stream.Seek(0, soBeginning);
  try {
    bitmap.LoadFromStream(stream);
  } catch (const Exception& e) {
    // Decoder errors become EReadError and keep the decoder's message.
    throw EReadError("Invalid picture data: " + e.Message());
  }
}

// --- loading the collection form --------------------------------------------------------------

void LoadStoredMasks(const TskStoredSkin& skin, TskSkinTables& tables, TskSkinManager* manager) {
  TskMaskArray& masks = tables.Masks();
  masks.clear();
  // The reset comes first, so an empty stored master bitmap leaves the table's master bitmap
  // empty.
  tables.MasterBitmap() = TBitmap();
  if (!skin.MasterBitmap.Empty()) {
    tables.MasterBitmap().Assign(skin.MasterBitmap);
    tables.MasterBitmap().SetPixelFormat(pf24bit);
    tables.MasterBitmap().SetTransparentColor(0xFF00FF);
  }
  for (int i = 0; i < skin.Images().Count(); ++i) {
    const TskSkinImage& item = *skin.Images().Items(i);
    TskMaskData m;
    // An item gets its own bitmap only when it has both a picture and a name; otherwise R comes
    // from the stored coordinates.
    if (!item.Image.Empty() && !item.Name.empty()) {
      m.Bmp = std::make_unique<TBitmap>();
      m.Bmp->Assign(item.Image);
      m.Bmp->SetPixelFormat(pf24bit);
      // R covers the whole bitmap of the item.
      m.R = {0, 0, m.Bmp->Width(), m.Bmp->Height()};
    } else {
      m.R = {item.Left, item.Top, item.Right, item.Bottom};
    }
    m.PropertyName = SkinUpperCase(item.PropertyName);
    m.SectionName = SkinUpperCase(item.SectionName);
    // An ImageCount of 0 counts as unset: the mask gets 3 images and MaskType 1, so ImageCount 0
    // with MaskType 5 becomes 3 and 1.
    m.ImageCount = static_cast<std::int16_t>(item.ImageCount == 0 ? 3 : item.ImageCount);
    m.MaskType = static_cast<std::int16_t>(item.ImageCount == 0 ? 1 : item.MaskType);
    m.BorderWidth = static_cast<std::int16_t>(item.BorderWidth);
    // PATTERN and HOTPATTERN entries are always textures, and keep the stored stretch mode only if
    // the item itself was marked as a texture.
    if (m.PropertyName == "PATTERN" || m.PropertyName == "HOTPATTERN") {
      m.ImgType = itisaTexture;
      m.DrawMode = static_cast<std::int16_t>(item.ImgType == itisaTexture ? item.StretchMode : 0);
    } else {
      m.DrawMode = static_cast<std::int16_t>(item.StretchMode);
      m.ImgType = item.ImgType;
    }
    m.WL = static_cast<std::int16_t>(item.WL);
    m.WT = static_cast<std::int16_t>(item.WT);
    m.WR = static_cast<std::int16_t>(item.WR);
    m.WB = static_cast<std::int16_t>(item.WB);
    // When all four widths are 0 they are filled here. R 90×60 with ImageCount 3 and MaskType 1
    // gives WL = WR = 90 / 9 = 10 and WT = WB = 60 / 6 = 10.
    if (m.WL == 0 && m.WT == 0 && m.WR == 0 && m.WB == 0) {
      if (m.BorderWidth != 0) {
        m.WL = m.WT = m.WR = m.WB = m.BorderWidth;
      } else {
        // Divisors below 1 (a negative image count or mask type) count as 1.
        m.WL = m.WR = static_cast<std::int16_t>(m.R.Width() / AtLeastOne(m.ImageCount * 3));
        m.WT = m.WB = static_cast<std::int16_t>(m.R.Height() / AtLeastOne(m.MaskType * 3 + 3));
      }
    }
    m.Manager = manager;
    masks.push_back(std::move(m));
  }
  // Common masks come from files under the skin folder, with no converter, and follow the stored
  // entries.
  tables.AppendCommonMasks(TskSkinSource{nullptr, tables.SkinData().SkinFolder});
}

void LoadStoredPatterns(const TskStoredSkin& skin, TskSkinTables& tables) {
  TskPatternArray& patterns = tables.Patterns();
  patterns.clear();
  const TskSkinPatterns& items = skin.Patterns();
  for (int i = 0; i < items.Count(); ++i) {
    const TskSkinPattern& item = *items.Items(i);
    const TBitmap* picture = &item.Image;
    if (picture->Empty()) {
      // Pictures are shared by name: the first other item of the name that holds one.
      for (int j = 0; j < items.Count(); ++j) {
        const TskSkinPattern& other = *items.Items(j);
        // The search skips the item itself and takes the first other item, in collection order,
        // that holds a picture.
        if (j != i && other.Name == item.Name && !other.Image.Empty()) {
          picture = &other.Image;
          break;
        }
      }
    }
    // Every item gets an entry, with an empty bitmap when no picture was found.
    auto image = std::make_unique<TBitmap>();
    if (!picture->Empty())
      image->Assign(*picture);
    patterns.push_back(
        {std::move(image), SkinUpperCase(item.SectionName), SkinUpperCase(item.PropertyName)});
  }
  // As with masks, the common patterns are read from files and go after the stored ones.
  tables.AppendCommonPatterns(TskSkinSource{nullptr, tables.SkinData().SkinFolder});
}

void LoadStoredGeneralData(const TskStoredSkin& skin, TskSkinTables& tables) {
  TskSkinData& d = tables.SkinData();
  // The skin-wide fields are copied before the table is rebuilt.
  d.Version = skin.Version;
  d.Author = skin.Author;
  d.Description = skin.Description;
  d.Shadow1Color = skin.Shadow1Color;
  d.Shadow1Offset = skin.Shadow1Offset;
  d.Shadow1Blur = skin.Shadow1Blur;
  d.Shadow1Transparency = skin.Shadow1Transparency;
  d.BorderColor = skin.BorderColor;
  TskGeneralDataArray& table = tables.GeneralData();
  table.clear();
  for (int i = 0; i < skin.GeneralData().Count(); ++i) {
    const TskSkinGeneral& s = *skin.GeneralData().Items(i);
    TskGeneralData& g = table.emplace_back();
    // A value that does not convert ends the copy of this item; the entry keeps what was
    // copied so far and the load goes on with the next item.
    try {
      g.SectionName = s.SectionName;
      g.ParentClass = s.ParentClass;
      g.Color = s.Color;
      g.Bevel = s.Bevel;
      g.ShadowBlur = s.ShadowBlur;
      g.ShadowOffset = s.ShadowOffset;
      g.ShadowColor = s.ShadowColor;
      g.ShadowTransparency = s.ShadowTransparency;
      g.ShadowEnabled = s.ShadowEnabled;
      g.ReservedBoolean = s.ReservedBoolean;
      g.Transparency = s.Transparency;
      g.GradientPercent = s.GradientPercent;
      g.ImagePercent = s.ImagePercent;
      g.GradientData = s.GradientData;
      // Each gradient text is parsed into its array right after it is copied.
      ParseGradient(g.GradientData, g.GradientArray);
      g.ShowFocus = s.ShowFocus;
      g.FadingEnabled = s.FadingEnabled;
      g.FadingIntervalIn = s.FadingIntervalIn;
      g.FadingIntervalOut = s.FadingIntervalOut;
      g.FadingIterations = s.FadingIterations;
      g.HotColor = s.HotColor;
      g.HotTransparency = s.HotTransparency;
      g.HotBevel = s.HotBevel;
      g.HotGradientPercent = s.HotGradientPercent;
      g.HotGradientData = s.HotGradientData;
      ParseGradient(g.HotGradientData, g.HotGradientArray);
      g.HotImagePercent = s.HotImagePercent;
      g.BorderColor1 = s.BorderColor1;
      g.BorderColor2 = s.BorderColor2;
      // HotFontColor is converted before FontColor, so a failed conversion of HotFontColor leaves
      // FontColor as emplace_back made it.
      g.HotFontColor = FontColors(s.HotFontColor);
      g.FontColor = FontColors(s.FontColor);
    } catch (const EConvertError&) {
    }
  }
  // Common sections go last, so for a duplicated section name FindSection returns the stored one.
  tables.AppendCommonGeneralData();
}
