// The tables of a loaded skin and their lookups. The skin manager owns one `TskSkinTables`: it
// sets where the images come from, runs the three load steps (masks, patterns, general data) on
// an options text, and answers the painters' lookups from the tables. Every load rebuilds the
// tables, so indexes found before a load are invalid after it.
//
// Lookups are linear scans from index 0 with names compared exactly (case-sensitive); -1 means
// "not found".
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "skin/store/SkinData.h"
#include "skin/store/TskIniText.h"
#include "skin/store/TvkSkinConvertor.h"

// Where a skin's images come from: the items of an unpacked container when there is one, else
// files under SkinFolder (a folder name ending in a separator; "\" and "/" both separate). A name
// that contains ":" is a full path and is used alone. Common sections always read files.
struct TskSkinSource {
  const TvkSkinConvertor* Convertor = nullptr;
  std::string SkinFolder;
};

// Reads a whole file named the way skins name files; nothing when it cannot be read.
using TskFileReader =
    std::function<std::optional<std::vector<std::uint8_t>>(const std::string& path)>;
// Turns a colour that may name a system colour (a negative value) into RGB.
using TskColorResolver = std::function<TColor(TColor)>;

// The file (or, with `folder`, the folder) that a skin path names, as a path of this system: the
// path rules of the port apply (both separators, a drive prefix maps to the drive root), and a
// path component that does not exist as written is looked up in its folder without regard to
// case, as skin files written for a case-blind file system expect. Nothing when there is none.
std::optional<std::string> FindSkinFile(const std::string& path, bool folder = false);

// The default file reader: the whole file that FindSkinFile finds.
std::optional<std::vector<std::uint8_t>> ReadSkinFile(const std::string& path);

// The default resolver: system colours (0x80000000 | index) take the classic scheme's values;
// other values are returned unchanged.
TColor ResolveClassicColor(TColor color);

// Pictures with more pixels than this stay patterns; smaller ones become texture masks.
constexpr std::int64_t kMaxTexturePixels = 89999;

class TskSkinTables {
 public:
  explicit TskSkinTables(TskSkinManager* manager = nullptr);

  const TskGeneralDataArray& GeneralData() const { return fGeneralData; }
  TskGeneralDataArray& GeneralData() { return fGeneralData; }
  const TskMaskArray& Masks() const { return fMasks; }
  TskMaskArray& Masks() { return fMasks; }
  const TskPatternArray& Patterns() const { return fPatterns; }
  TskPatternArray& Patterns() { return fPatterns; }
  // 24 bits per pixel, clFuchsia see-through; empty when the skin names none or it is missing.
  const TBitmap& MasterBitmap() const { return fMasterBitmap; }
  TBitmap& MasterBitmap() { return fMasterBitmap; }
  const TskSkinData& SkinData() const { return fSkinData; }
  TskSkinData& SkinData() { return fSkinData; }

  void SetFileReader(TskFileReader reader);
  void SetColorResolver(TskColorResolver resolver);
  // INI text added to every skin after each load step; an empty text adds nothing.
  void SetCommonSections(TskIniText common) { fCommon = std::move(common); }
  const TskIniText& CommonSections() const { return fCommon; }

  // The load steps, to be run in this order. Each empties its own table (and, for masks, the
  // master bitmap) first and ends with the entries of the common sections. Non-numeric text where
  // the notation needs a number raises EConvertError and ends the step.
  void LoadMasks(const TskIniText& options, const TskSkinSource& source);
  void LoadPatterns(const TskIniText& options, const TskSkinSource& source);
  void LoadGeneralData(const TskIniText& options);
  void LoadFromOptions(const TskIniText& options, const TskSkinSource& source);
  // The common sections' entries alone, for a skin whose tables were filled another way (a
  // stored skin's collections); each does nothing while the common sections are empty.
  void AppendCommonMasks(const TskSkinSource& source);
  void AppendCommonPatterns(const TskSkinSource& source);
  void AppendCommonGeneralData();
  // Releases every table and the master bitmap.
  void Clear();

  int FindSection(const std::string& name) const;
  // The mask of the section and key; when the section has none, the same lookup in its
  // PARENTCLASS section, and so on (a chain that comes back to a section ends). -1 for a
  // negative section index or an empty section name.
  int FindMask(int sectionIndex, const std::string& sectionName, const std::string& key) const;
  int FindMaskExact(const std::string& sectionName, const std::string& key) const;
  // As FindMask over texture masks only.
  int FindTexture(int sectionIndex, const std::string& sectionName, const std::string& key) const;
  // As FindMask over the pattern table.
  int FindPattern(int sectionIndex, const std::string& sectionName, const std::string& key) const;

  // Border widths and the size of one state image; divisors below 1 count as 1, and an invalid
  // index gives 0.
  int MaskBorderLeft(int mask) const;
  int MaskBorderTop(int mask) const;
  int MaskBorderRight(int mask) const;
  int MaskBorderBottom(int mask) const;
  TSize MaskStateSize(int mask) const;

  TColor GlobalColor() const;      // GLOBALINFO's Color; clBtnFace without GLOBALINFO
  TColor GlobalFontColor() const;  // its FontColor[0]; clFuchsia without GLOBALINFO
  TColor GlobalHotColor() const;   // its HotColor; clWindow without GLOBALINFO

  bool IsValidSection(int index) const {
    return index >= 0 && index < static_cast<int>(fGeneralData.size());
  }
  bool IsValidMask(int index) const {
    return index >= 0 && index < static_cast<int>(fMasks.size());
  }

 private:
  template <typename Table, typename Accept>
  int FindWithFallback(const Table& table, int sectionIndex, const std::string& sectionName,
                       const std::string& key, Accept accept) const;
  std::unique_ptr<TBitmap> LoadImage(const TskSkinSource& source, const std::string& containerName,
                                     const std::string& fileName, bool filesOnly) const;
  void AddMaskFromValue(const TskSkinSource& source, const std::string& section,
                        const std::string& key, const std::string& value);
  void AddHashMask(const std::string& section, const std::string& key, const std::string& value);
  void AddCommonMasks(const TskSkinSource& source);
  void AddCommonPatterns(const TskSkinSource& source);
  void AddCommonGeneralData();
  TskGeneralData ReadSection(const TskIniText& options, const std::string& section) const;

  TskSkinManager* fManager;
  TskGeneralDataArray fGeneralData;
  TskMaskArray fMasks;
  TskPatternArray fPatterns;
  TBitmap fMasterBitmap;
  TskSkinData fSkinData;
  TskIniText fCommon;
  TskFileReader fReadFile;
  TskColorResolver fResolveColor;
};
