// The three load steps of `TskSkinTables`: masks, patterns and general data from an options text,
// each followed by the entries of the common sections.
#include <string_view>

#include "skin/store/SkinText.h"
#include "skin/store/TskSkinTables.h"

namespace {

// Section names are upper-cased before they are compared with this, so "GlobalInfo" in a file
// matches too.
const std::string kGlobalInfo = "GLOBALINFO";
// More parents than this in one PARENTCLASS chain means the chain loops back on itself.
constexpr int kMaxParentDepth = 64;

bool Contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

bool IsPatternKey(const std::string& key) {
  const std::string upper = SkinUpperCase(key);
  return upper == "PATTERN" || upper == "HOTPATTERN";
}

// Expects text that is already upper-cased; callers pass SkinUpperCase results, so ".jpg" in the
// file still counts.
bool IsPictureName(const std::string& upperValue) {
  return Contains(upperValue, ".JPG") || Contains(upperValue, ".JPEG");
}

// The `length` characters from the 1-based position `from`, fewer at the end of the text.
std::string Field(const std::string& text, std::size_t from, std::size_t length) {
  // A `from` of 0 wraps to a huge unsigned value and gives empty text, as a start past the end
  // does. substr clips the length, so Field("@0010,0020", 7, 4) is "0020".
  if (from - 1 >= text.size())
    return {};
  return text.substr(from - 1, length);
}
std::int16_t FieldNumber(const std::string& text, std::size_t from, std::size_t length) {
  // The field goes through ParseSkinInteger, so a field that is not a number raises EConvertError;
  // the result is narrowed to 16 bits.
  return static_cast<std::int16_t>(ParseSkinInteger(Field(text, from, length)));
}

// The maximal runs of characters that are not in `separators`.
std::vector<std::string> Words(const std::string& text, std::string_view separators) {
  // Separators at the start, at the end or in a row yield no empty words: Words("!a.bmp!!3", "!")
  // is {"a.bmp", "3"}.
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    if (separators.find(text[i]) != std::string_view::npos) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && separators.find(text[end]) == std::string_view::npos)
      ++end;
    words.push_back(text.substr(i, end - i));
    i = end;
  }
  return words;
}

// Widths of a piece written as all zero: the border width when there is one, else a third of a
// state image (horizontally: width over image count; vertically: height over the halves that a
// mask type implies). Divisors below 1 count as 1.
void DeriveBorderWidths(TskMaskData& m) {
  // The check is on the sum of the four widths, not on each one.
  if (m.WL + m.WT + m.WR + m.WB != 0)
    return;
  if (m.BorderWidth != 0) {
    m.WL = m.WT = m.WR = m.WB = m.BorderWidth;
    return;
  }
  // Example: a 90x40 piece with ImageCount 3 and MaskType 1 gives columns 9 and rows 6, so WL = WR
  // = 10 and WT = WB = 6.
  const int columns = (m.ImageCount < 1 ? 1 : m.ImageCount) * 3;
  const int rows = (m.MaskType + 1 < 1 ? 1 : m.MaskType + 1) * 3;
  m.WL = m.WR = static_cast<std::int16_t>(m.R.Width() / columns);
  m.WT = m.WB = static_cast<std::int16_t>(m.R.Height() / rows);
}

TRect RectangleField(const std::string& value) {
  // Four 4-character numbers at columns 2, 7, 12 and 17, each after a one-character separator:
  // "@0010,0020,0030,0040" gives 10, 20, 30 and 40.
  return {FieldNumber(value, 2, 4), FieldNumber(value, 7, 4), FieldNumber(value, 12, 4),
          FieldNumber(value, 17, 4)};
}

TskControlBevel BevelOf(std::int32_t value) {
  // Any number outside the bevel range becomes cbNone rather than an unchecked enum value.
  return value >= cbNone && value <= cbLoweredHard ? static_cast<TskControlBevel>(value) : cbNone;
}

// The integer and text fields of a section, with their keys and defaults.
struct TIntField {
  const char* key;
  // A pointer to member, so ReadSection and AddCommonGeneralData fill every row of the table
  // through the same loop; a row added here is read by both.
  std::int32_t TskGeneralData::*member;
  std::int32_t fallback;
};
const TIntField kIntFields[] = {
    {"COLOR", &TskGeneralData::Color, 16777215},
    {"SHADOWBLUR", &TskGeneralData::ShadowBlur, 6},
    {"SHADOWOFFSET", &TskGeneralData::ShadowOffset, 3},
    {"SHADOWTRANSPARENCY", &TskGeneralData::ShadowTransparency, 50},
    {"TRANSPARENCY", &TskGeneralData::Transparency, 0},
    {"GRADIENTPERCENT", &TskGeneralData::GradientPercent, 0},
    {"IMAGEPERCENT", &TskGeneralData::ImagePercent, 0},
    {"FADINGINTERVALIN", &TskGeneralData::FadingIntervalIn, 5},
    {"FADINGINTERVALOUT", &TskGeneralData::FadingIntervalOut, 5},
    {"FADINGITERATIONS", &TskGeneralData::FadingIterations, 5},
    {"HOTCOLOR", &TskGeneralData::HotColor, 16777215},
    {"HOTTRANSPARENCY", &TskGeneralData::HotTransparency, 0},
    {"HOTGRADIENTPERCENT", &TskGeneralData::HotGradientPercent, 0},
    {"HOTIMAGEPERCENT", &TskGeneralData::HotImagePercent, 0},
    {"BORDERCOLOR1", &TskGeneralData::BorderColor1, 0},
    {"BORDERCOLOR2", &TskGeneralData::BorderColor2, 0},
};
// Indexed in step with FontColor and HotFontColor; index 0 defaults to 0 and indexes 1 to 4
// default to -1 in ReadSection.
const char* const kFontKeys[5] = {"FONTCOLOR", "TCLEFT", "TCTOP", "TCRIGHT", "TCBOTTOM"};
const char* const kHotFontKeys[5] = {"HOTFONTCOLOR", "HOTTCLEFT", "HOTTCTOP", "HOTTCRIGHT",
                                     "HOTTCBOTTOM"};
struct TBoolField {
  const char* key;
  bool TskGeneralData::*member;
};
const TBoolField kBoolFields[] = {
    {"RESERVEDBOOLEAN", &TskGeneralData::ReservedBoolean},
    {"SHADOWENABLED", &TskGeneralData::ShadowEnabled},
    {"SHOWFOCUS", &TskGeneralData::ShowFocus},
    {"FADINGENABLED", &TskGeneralData::FadingEnabled},
};

// Case-insensitive; any text other than "TRUE" is false.
bool IsTrue(const std::string& text) {
  return SkinUpperCase(text) == "TRUE";
}

// Reads of the options text that fall back along the PARENTCLASS chain: a value missing from a
// section (an integer that is absent, not a number or -1; a text that is absent or "?") is
// asked of its parent, then of the parent's parent. The chain ends at an empty PARENTCLASS, one
// that names its own section, one that comes back to a section already asked, or after
// kMaxParentDepth steps.
class TInheritedReader {
 public:
  // Keeps a reference, so the options text has to outlive the reader.
  explicit TInheritedReader(const TskIniText& options) : fOptions(options) {}

  // Because -1 marks a missing value, a section that stores -1 is treated as missing and its
  // parent is asked instead.
  std::int32_t Int(const std::string& section, const char* key, std::int32_t fallback) const {
    std::int32_t found = fallback;
    Walk(section, [&](const std::string& s) {
      const std::int32_t v = fOptions.ReadInteger(s, key, -1);
      if (v == -1)
        return false;
      found = v;
      return true;
    });
    return found;
  }

  std::string Text(const std::string& section, const char* key, const std::string& fallback) const {
    std::string found = fallback;
    Walk(section, [&](const std::string& s) {
      std::string v = fOptions.ReadString(s, key, "?");
      if (v == "?")
        return false;
      found = std::move(v);
      return true;
    });
    return found;
  }

 private:
  template <typename Ask>
  void Walk(const std::string& section, Ask ask) const {
    std::vector<std::string> asked;
    std::string current = section;
    // The bound allows up to kMaxParentDepth + 1 sections to be asked.
    for (int depth = 0; depth <= kMaxParentDepth; ++depth) {
      if (ask(current))
        return;
      // Names are stored upper-cased so that a loop back to a section spelled in another case is
      // still caught; "button" naming "BUTTON" as its parent passes the equality test but fails
      // here on the next step.
      asked.push_back(SkinUpperCase(current));
      const std::string parent = fOptions.ReadString(current, "PARENTCLASS", "?");
      if (parent.empty() || parent == "?" || parent == current)
        return;
      for (const std::string& a : asked) {
        if (a == SkinUpperCase(parent))
          return;
      }
      current = parent;
    }
  }

  const TskIniText& fOptions;
};

}  // namespace

// Clears the masks, so it runs before LoadPatterns, which adds its small pictures to fMasks
// without clearing them. The master bitmap is loaded first because AddCommonMasks checks whether
// it is empty.
void TskSkinTables::LoadMasks(const TskIniText& options, const TskSkinSource& source) {
  fMasks.clear();
  fMasterBitmap = TBitmap();
  const std::string master = options.ReadString(kGlobalInfo, "MASTERBITMAP", "");
  if (!master.empty()) {
    // A failed load leaves fMasterBitmap empty, which makes AddCommonMasks skip every "#" value.
    if (auto bitmap = LoadImage(source, master, master, false))
      fMasterBitmap.Assign(*bitmap);
  }
  for (const std::string& section : options.Sections()) {
    const bool global = SkinUpperCase(section) == kGlobalInfo;
    for (const std::string& key : options.Keys(section)) {
      // MASTERBITMAP has already been used above and must not become a mask.
      if (global && SkinUpperCase(key) == "MASTERBITMAP")
        continue;
      const std::string value = options.ReadString(section, key, "");
      // Empty values are skipped here, which AddMaskFromValue depends on when it reads value[0].
      if (!value.empty())
        AddMaskFromValue(source, section, key, value);
    }
  }
  if (!fCommon.Empty())
    AddCommonMasks(source);
}

// The first character of the value picks the layout; a value that fits none of them adds nothing.
void TskSkinTables::AddMaskFromValue(const TskSkinSource& source, const std::string& section,
                                     const std::string& key, const std::string& value) {
  TskMaskData m;
  m.Manager = fManager;
  m.SectionName = section;
  m.PropertyName = key;
  switch (value[0]) {
    case '@':  // a glyph cut from the master bitmap
      m.R = RectangleField(value);
      // The glyph layout continues after the rectangle with a one-digit image count at column 22
      // and a one-digit mask type at column 24.
      m.ImageCount = FieldNumber(value, 22, 1);
      m.MaskType = FieldNumber(value, 24, 1);
      m.ImgType = itisaGlyph;
      break;
    case '^':  // a border frame cut from the master bitmap
      m.R = RectangleField(value);
      m.WL = FieldNumber(value, 22, 4);
      m.WT = FieldNumber(value, 27, 4);
      m.WR = FieldNumber(value, 32, 4);
      m.WB = FieldNumber(value, 37, 4);
      m.ImageCount = FieldNumber(value, 42, 1);
      m.MaskType = FieldNumber(value, 44, 1);
      m.DrawMode = FieldNumber(value, 46, 1);
      m.BorderWidth = FieldNumber(value, 48, 1);
      m.ImgType = itisaBorder;
      DeriveBorderWidths(m);
      break;
    case '~':  // a texture cut from the master bitmap
      m.R = RectangleField(value);
      m.DrawMode = FieldNumber(value, 22, 2);
      // The mask type is optional for a texture; a value shorter than 25 characters gets 0.
      m.MaskType = value.size() < 25 ? 0 : FieldNumber(value, 25, 1);
      m.ImageCount = 1;
      m.ImgType = itisaTexture;
      break;
    case '!': {  // a bitmap of its own: name, image count, mask type, kind[, four widths]
      // The leading "!" is a separator, so fields[0] is the file name; this ".BMP" test does not
      // change the case of the name.
      const std::vector<std::string> fields = Words(value, "!");
      if (fields.empty() || !Contains(fields[0], ".BMP"))
        return;
      const auto number = [&fields](std::size_t i) {
        return static_cast<std::int16_t>(ParseSkinInteger(i < fields.size() ? fields[i] : ""));
      };
      m.ImageCount = number(1);
      m.MaskType = number(2);
      const std::int16_t kind = number(3);
      // Kind 1 is a texture, kind 2 a glyph, and any other number a border.
      m.ImgType = kind == 1 ? itisaTexture : kind == 2 ? itisaGlyph : itisaBorder;
      if (fields.size() > 4) {
        std::int16_t* widths[4] = {&m.WL, &m.WT, &m.WR, &m.WB};
        // Only as many widths as the value gives are set.
        for (std::size_t i = 0; i < 4 && 4 + i < fields.size(); ++i)
          *widths[i] = number(4 + i);
      }
      m.DrawMode = 4;
      m.Bmp = LoadImage(source, fields[0], fields[0], false);
      if (!m.Bmp)
        return;
      // The rectangle covers the whole bitmap, so it can only be set after the load has succeeded.
      m.R = {0, 0, m.Bmp->Width(), m.Bmp->Height()};
      // Widths are derived only when the value gave none of its own.
      if (fields.size() <= 4)
        DeriveBorderWidths(m);
      break;
    }
    default:
      // Values containing "#" go to AddHashMask; a lone "#" adds nothing.
      if (Contains(value, "#")) {
        if (value != "#")
          AddHashMask(section, key, value);
        return;
      }
      if (!Contains(SkinUpperCase(value), ".BMP"))
        return;
      // A plain bitmap file: three states over a mask half, a border.
      m.SectionName = SkinUpperCase(section);
      m.PropertyName = SkinUpperCase(key);
      m.Bmp = LoadImage(source, value, value, false);
      if (!m.Bmp)
        return;
      m.R = {0, 0, m.Bmp->Width(), m.Bmp->Height()};
      m.ImageCount = 3;
      m.MaskType = 1;
      m.ImgType = itisaBorder;
      DeriveBorderWidths(m);
      break;
  }
  // Reached only through a break; every early return leaves fMasks unchanged.
  fMasks.push_back(std::move(m));
}

namespace {

// The words of a "#" value: with parentheses, the text before the first one and then the content
// of each group, "# (left, top, right, bottom) (image count, mask type, border width, draw mode)";
// without, the runs between blanks. Numbers inside a word are separated by commas or blanks.
std::vector<std::string> HashWords(const std::string& value) {
  // Example: "# (0,0,30,20) (3,1,2,1)" gives {"# ", "0,0,30,20", "3,1,2,1"}.
  const std::size_t open = value.find('(');
  if (open == std::string::npos)
    return Words(value, " ");
  std::vector<std::string> words = {value.substr(0, open)};
  std::size_t at = open;
  while (at < value.size() && value[at] == '(') {
    // find yields npos for an unclosed group, and the min turns that into the end of the text, so
    // the group takes the rest of the value; the next search from there ends the loop.
    const std::size_t close = std::min(value.find(')', at), value.size());
    words.push_back(value.substr(at + 1, close - at - 1));
    at = value.find('(', close);
    if (at == std::string::npos)
      break;
  }
  return words;
}

}  // namespace

void TskSkinTables::AddHashMask(const std::string& section, const std::string& key,
                                const std::string& value) {
  const std::vector<std::string> words = HashWords(value);
  const std::vector<std::string> rect = Words(words.size() > 1 ? words[1] : "", ", ");
  const auto at = [&rect](std::size_t i) {
    return ParseSkinInteger(i < rect.size() ? rect[i] : "");
  };
  TskMaskData m;
  m.Manager = fManager;
  m.SectionName = SkinUpperCase(section);
  m.PropertyName = SkinUpperCase(key);
  m.R = {at(0), at(1), at(2), at(3)};
  const std::vector<std::string> params = Words(words.size() > 2 ? words[2] : "", ", ");
  const auto param = [&params](std::size_t i, std::int32_t missing) {
    return i < params.size() ? ParseSkinInteger(params[i]) : missing;
  };
  // Missing parameters become 1, 0 and 0. ImageCount is kept at 1 or more and the other two at 0
  // or more, which also keeps DeriveBorderWidths from dividing by zero.
  m.ImageCount = static_cast<std::int16_t>(std::max(param(0, 1), 1));
  m.MaskType = static_cast<std::int16_t>(std::max(param(1, 0), 0));
  m.BorderWidth = static_cast<std::int16_t>(std::max(param(2, 0), 0));
  // PATTERN and HOTPATTERN, in any case, are textures with draw mode 0; every other key is a
  // border whose draw mode defaults to 1.
  if (IsPatternKey(key)) {
    m.ImgType = itisaTexture;
    m.DrawMode = 0;
  } else {
    m.ImgType = itisaBorder;
    m.DrawMode = static_cast<std::int16_t>(param(3, 1));
  }
  DeriveBorderWidths(m);
  fMasks.push_back(std::move(m));
}

// Reads the engine's common sections rather than the skin's own. "#" values are honoured only when
// a master bitmap was loaded; otherwise they fall through to the ".BMP" test and are usually
// dropped. GLOBALINFO is skipped.
void TskSkinTables::AddCommonMasks(const TskSkinSource& source) {
  const bool haveMaster = !fMasterBitmap.Empty();
  for (const std::string& section : fCommon.Sections()) {
    if (SkinUpperCase(section) == kGlobalInfo)
      continue;
    for (const std::string& key : fCommon.Keys(section)) {
      const std::string value = fCommon.ReadString(section, key, "-");
      if (haveMaster && Contains(value, "#")) {
        if (value != "#")
          AddHashMask(section, key, value);
        continue;
      }
      const std::string upper = SkinUpperCase(value);
      if (!Contains(upper, ".BMP"))
        continue;
      TskMaskData m;
      m.Manager = fManager;
      m.SectionName = SkinUpperCase(section);
      m.PropertyName = SkinUpperCase(key);
      // The name is passed upper-cased, with the last argument true, unlike the skin's own loads.
      m.Bmp = LoadImage(source, upper, upper, true);
      if (!m.Bmp)
        continue;
      fMasks.push_back(std::move(m));
    }
  }
}

// A no-op when no common sections are loaded; otherwise it adds them after whatever the tables
// already hold.
void TskSkinTables::AppendCommonMasks(const TskSkinSource& source) {
  if (!fCommon.Empty())
    AddCommonMasks(source);
}

void TskSkinTables::AppendCommonPatterns(const TskSkinSource& source) {
  if (!fCommon.Empty())
    AddCommonPatterns(source);
}

void TskSkinTables::AppendCommonGeneralData() {
  if (!fCommon.Empty())
    AddCommonGeneralData();
}

// Only JPEG names are taken. Pictures above kMaxTexturePixels become patterns, and smaller ones
// become texture masks appended to fMasks.
void TskSkinTables::LoadPatterns(const TskIniText& options, const TskSkinSource& source) {
  fPatterns.clear();
  for (const std::string& section : options.Sections()) {
    for (const std::string& key : options.Keys(section)) {
      const std::string value = SkinUpperCase(options.ReadString(section, key, "-"));
      if (!IsPictureName(value))
        continue;
      std::unique_ptr<TBitmap> picture = LoadImage(source, value, value, false);
      if (!picture)
        continue;
      // Computed in 64 bits so that large dimensions cannot overflow the product.
      const std::int64_t pixels = static_cast<std::int64_t>(picture->Width()) * picture->Height();
      if (pixels > kMaxTexturePixels) {
        fPatterns.push_back({std::move(picture), SkinUpperCase(section), SkinUpperCase(key)});
        continue;
      }
      // A small picture is kept as a texture piece instead.
      TskMaskData m;
      m.Manager = fManager;
      m.SectionName = SkinUpperCase(section);
      m.PropertyName = SkinUpperCase(key);
      m.R = {0, 0, picture->Width(), picture->Height()};
      m.Bmp = std::move(picture);
      m.ImgType = itisaTexture;
      m.ImageCount = 1;
      fMasks.push_back(std::move(m));
    }
  }
  if (!fCommon.Empty())
    AddCommonPatterns(source);
}

// Unlike the skin's own pictures, every common picture becomes a pattern, whatever its size.
void TskSkinTables::AddCommonPatterns(const TskSkinSource& source) {
  for (const std::string& section : fCommon.Sections()) {
    for (const std::string& key : fCommon.Keys(section)) {
      const std::string value = SkinUpperCase(fCommon.ReadString(section, key, "-"));
      if (!IsPictureName(value))
        continue;
      std::unique_ptr<TBitmap> picture = LoadImage(source, value, value, true);
      if (picture)
        fPatterns.push_back({std::move(picture), SkinUpperCase(section), SkinUpperCase(key)});
    }
  }
}

// The skin-wide values come from GLOBALINFO; an unreadable VERSION gives 0.
void TskSkinTables::LoadGeneralData(const TskIniText& options) {
  fGeneralData.clear();
  TskSkinData& d = fSkinData;
  d.Version = TryParseSkinFloat(options.ReadString(kGlobalInfo, "VERSION", "0")).value_or(0);
  d.Author = options.ReadString(kGlobalInfo, "AUTHOR", "");
  d.Description = options.ReadString(kGlobalInfo, "DESCRIPTION", "");
  d.Shadow1Color = options.ReadInteger(kGlobalInfo, "SHADOW1COLOR", 0);
  // These three use ParseSkinInteger on the text, so a value that is present but not a number
  // raises EConvertError.
  d.Shadow1Offset = ParseSkinInteger(options.ReadString(kGlobalInfo, "SHADOW1OFFSET", "0"));
  d.Shadow1Blur = ParseSkinInteger(options.ReadString(kGlobalInfo, "SHADOW1BLUR", "-1"));
  d.Shadow1Transparency =
      ParseSkinInteger(options.ReadString(kGlobalInfo, "SHADOW1TRANSPARENCY", "0"));
  d.BISpace = options.ReadInteger(kGlobalInfo, "BISPACE", 0);
  d.BorderColor = options.ReadInteger(kGlobalInfo, "BORDERCOLOR", 0);
  // Every section gets an entry, GLOBALINFO included, in file order.
  for (const std::string& section : options.Sections())
    fGeneralData.push_back(ReadSection(options, section));
  // Runs last because common sections look up their parents among the entries already read and
  // skip names the skin already has.
  if (!fCommon.Empty())
    AddCommonGeneralData();
}

TskGeneralData TskSkinTables::ReadSection(const TskIniText& options,
                                          const std::string& section) const {
  const TInheritedReader read(options);
  TskGeneralData g;
  g.SectionName = section;
  // Stored as written, without the fallback along the chain.
  g.ParentClass = options.ReadString(section, "PARENTCLASS", "");
  for (const TIntField& f : kIntFields)
    g.*f.member = read.Int(section, f.key, f.fallback);
  g.Color = fResolveColor(g.Color);
  // Read from the section itself only; unlike the table fields, it is not inherited.
  g.ShadowColor = options.ReadInteger(section, "SHADOWCOLOR", 0);
  g.Bevel = BevelOf(read.Int(section, "BEVEL", 0));
  g.HotBevel = BevelOf(read.Int(section, "HOTBEVEL", 0));
  for (int i = 0; i < 5; ++i) {
    g.FontColor[i] = read.Int(section, kFontKeys[i], i == 0 ? 0 : -1);
    g.HotFontColor[i] = read.Int(section, kHotFontKeys[i], i == 0 ? 0 : -1);
  }
  for (const TBoolField& f : kBoolFields)
    g.*f.member = IsTrue(read.Text(section, f.key, "FALSE"));
  // " " means no gradient, so the array is parsed only when some section in the chain gave a
  // value; the hot gradient defaults to empty text and is always parsed.
  g.GradientData = read.Text(section, "GRADIENTDATA", " ");
  if (g.GradientData != " ")
    ParseGradient(g.GradientData, g.GradientArray);
  g.HotGradientData = read.Text(section, "HOTGRADIENTDATA", "");
  ParseGradient(g.HotGradientData, g.HotGradientArray);
  return g;
}

// The parent is looked up one level deep, among the entries already in fGeneralData, which are the
// skin's own sections and the common sections added earlier in this loop. Its values are copied,
// with no further walk up the chain. A missing PARENTCLASS reads as "-1".
void TskSkinTables::AddCommonGeneralData() {
  for (const std::string& section : fCommon.Sections()) {
    if (FindSection(section) >= 0)
      continue;  // the skin's own section wins
    TskGeneralData g;
    g.SectionName = section;
    g.ParentClass = SkinUpperCase(fCommon.ReadString(section, "PARENTCLASS", "-1"));
    std::optional<TskGeneralData> parent;
    for (const TskGeneralData& e : fGeneralData) {
      if (SkinUpperCase(e.SectionName) == g.ParentClass) {
        parent = e;
        break;
      }
    }
    // A missing value comes from the parent entry when there is one, else from the defaults.
    const TskGeneralData defaults;
    // The defaults object is built once per section and is only read from.
    const TskGeneralData& from = parent ? *parent : defaults;
    const auto integer = [&](const char* key, std::int32_t inherited) {
      const std::int32_t v = fCommon.ReadInteger(section, key, -1);
      return v != -1 ? v : inherited;
    };
    const auto text = [&](const char* key, const std::string& inherited, bool& missing) {
      std::string v = fCommon.ReadString(section, key, "?");
      missing = v == "?";
      return missing ? inherited : v;
    };
    for (const TIntField& f : kIntFields)
      g.*f.member = integer(f.key, from.*f.member);
    g.ShadowColor = integer("SHADOWCOLOR", from.ShadowColor);
    g.Bevel = BevelOf(integer("BEVEL", from.Bevel));
    g.HotBevel = BevelOf(integer("HOTBEVEL", from.HotBevel));
    for (int i = 0; i < 5; ++i) {
      g.FontColor[i] = integer(kFontKeys[i], from.FontColor[i]);
      g.HotFontColor[i] = integer(kHotFontKeys[i], from.HotFontColor[i]);
    }
    bool missing = false;
    for (const TBoolField& f : kBoolFields) {
      // The flag tells an absent key apart from one whose text is not "TRUE"; an absent key takes
      // the parent's value.
      const std::string v = text(f.key, "", missing);
      g.*f.member = missing ? from.*f.member : IsTrue(v);
    }
    g.GradientData = text("GRADIENTDATA", from.GradientData, missing);
    // A missing gradient takes both the text and the parsed array from the parent. A present " "
    // is left unparsed, so the array keeps its default.
    if (missing) {
      g.GradientArray = from.GradientArray;
    } else if (g.GradientData != " ") {
      ParseGradient(g.GradientData, g.GradientArray);
    }
    g.HotGradientData = text("HOTGRADIENTDATA", from.HotGradientData, missing);
    if (missing) {
      g.HotGradientArray = from.HotGradientArray;
    } else {
      ParseGradient(g.HotGradientData, g.HotGradientArray);
    }
    fGeneralData.push_back(std::move(g));
  }
}
