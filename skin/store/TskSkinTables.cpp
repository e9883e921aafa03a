/*
 * Locates skin files, decodes their pictures and answers lookups over the mask, pattern and
 * general-data tables of a loaded skin. Paths go through FindSkinFile, which walks a path one
 * component at a time and falls back to a case-blind match in each folder. ReadSkinFile, or a
 * reader set in its place, feeds LoadImage, which turns container items or files into 24 bpp
 * bitmaps through DecodeBitmap. FindMask, FindTexture and FindPattern share FindWithFallback,
 * which climbs the ParentClass chain of the general-data table, so inherited results appear only
 * once that table is filled. The border and colour helpers return defaults on a bad index or a
 * missing GLOBALINFO section.
 */
#include "skin/store/TskSkinTables.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/PictureDecoder.h"
#include "platform/os/Path.h"
#include "skin/store/SkinText.h"

namespace {

// System colours as the framework writes them: the high bit set, the index in the low byte.
constexpr TColor SystemColor(int index) {
  // The index stays in the low bits under the high bit: index 15 becomes 0x8000000F, a negative
  // TColor, which is the case ResolveClassicColor tests for.
  return static_cast<TColor>(0x80000000u | static_cast<unsigned>(index));
}
// Fallbacks for GlobalColor and GlobalHotColor when the skin has no GLOBALINFO section.
constexpr TColor kBtnFace = SystemColor(15);
constexpr TColor kWindow = SystemColor(5);

bool SameName(const std::string& a, const std::string& b) {
  // Both sides are upper-cased, so "Skin.INI" and "skin.ini" match whichever side came from the
  // disk.
  return SkinUpperCase(a) == SkinUpperCase(b);
}

// Finds `name` in `folder` as written, else the first entry whose name matches without regard
// to case.
std::optional<std::filesystem::path> FindEntry(const std::filesystem::path& folder,
                                               const std::string& name) {
  // The error_code overloads make a missing or unreadable folder yield nullopt, because the
  // iterator then starts at its end, instead of throwing.
  std::error_code error;
  const std::filesystem::path exact = folder / name;
  if (std::filesystem::exists(exact, error))
    return exact;
  // An empty folder (the first component of a relative path) is scanned as the current directory,
  // while the returned path stays relative because an empty folder joined with a file name is just
  // that name.
  const std::filesystem::path where = folder.empty() ? std::filesystem::path(".") : folder;
  // The first match in directory order wins, so when two entries differ only by case, which one is
  // returned depends on that order.
  for (const auto& entry : std::filesystem::directory_iterator(where, error)) {
    if (SameName(entry.path().filename().string(), name))
      return folder / entry.path().filename();
  }
  return std::nullopt;
}

// Decodes BMP, JPEG or PNG (recognised by content) into a 24 bpp bitmap; null when the bytes
// are not a picture we can decode.
std::unique_ptr<TBitmap> DecodeBitmap(std::span<const std::uint8_t> bytes) {
  std::optional<TDib> dib;
  try {
    // Only EInvalidGraphic is turned into null; any other exception from the decoder reaches the
    // caller.
    dib = LoadPicture(bytes);
  } catch (const EInvalidGraphic&) {
    return nullptr;
  }
  // Rows are copied one at a time because the source may store more than 3 bytes per pixel: 3-byte
  // rows are copied whole, and wider pixels (step 4, say) keep their first three bytes only.
  auto bitmap = std::make_unique<TBitmap>(dib->Width(), dib->Height(), pf24bit);
  const int step = dib->BytesPerPixel();
  for (int y = 0; y < dib->Height(); ++y) {
    const std::uint8_t* from = dib->Row(y);
    std::uint8_t* to = bitmap->ScanLine(y);
    if (step == 3) {
      std::memcpy(to, from, static_cast<std::size_t>(dib->Width()) * 3);
    } else {
      for (int x = 0; x < dib->Width(); ++x)
        std::memcpy(to + x * 3, from + x * step, 3);
    }
  }
  return bitmap;
}

// Keeps the divisors in the mask-size arithmetic from being zero or negative.
int AtLeastOne(int value) {
  return value < 1 ? 1 : value;
}

}  // namespace

std::optional<std::string> FindSkinFile(const std::string& path, bool folder) {
  const std::string portable = os::NativePath(path);
  // A leading "/" anchors the walk at the root; otherwise it starts from an empty path, relative
  // to the current directory.
  std::filesystem::path resolved = !portable.empty() && portable[0] == '/' ? "/" : "";
  std::size_t at = 0;
  // The <= lets the text after the last slash be read. Trace "a//b/": parts "a", "", "b", "", and
  // the two empty ones are skipped.
  while (at <= portable.size()) {
    const std::size_t end = std::min(portable.find('/', at), portable.size());
    const std::string part = portable.substr(at, end - at);
    at = end + 1;
    if (part.empty() || part == ".")
      continue;
    if (part == "..") {
      // ".." is appended without checking; the next FindEntry searches relative to it.
      resolved /= "..";
      continue;
    }
    const auto found = FindEntry(resolved, part);
    if (!found)
      return std::nullopt;
    resolved = *found;
  }
  std::error_code error;
  // An entry whose kind cannot be read counts as the wrong kind.
  const bool kindMatches = folder ? std::filesystem::is_directory(resolved, error)
                                  : std::filesystem::is_regular_file(resolved, error);
  if (!kindMatches)
    return std::nullopt;
  return resolved.string();
}

std::optional<std::vector<std::uint8_t>> ReadSkinFile(const std::string& path) {
  // Relative names resolve against the current directory, so callers prefix the skin folder first,
  // as LoadImage does.
  const std::optional<std::string> resolved = FindSkinFile(path);
  if (!resolved)
    return std::nullopt;
  std::ifstream file(*resolved, std::ios::binary);
  if (!file)
    return std::nullopt;
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                  std::istreambuf_iterator<char>());
  // Only badbit counts as failure; reaching the end of the file is the normal way the copy stops.
  if (file.bad())
    return std::nullopt;
  return bytes;
}

TColor ResolveClassicColor(TColor color) {
  // Non-negative values are already RGB and pass through.
  if (color >= 0)
    return color;
  // Only the low byte selects the colour; any index not listed falls through to black.
  switch (static_cast<std::uint32_t>(color) & 0xFF) {
    case 5:   // window
    case 14:  // highlighted text
    case 20:  // button highlight
      return RGB(255, 255, 255);
    case 13:
      return RGB(10, 36, 106);  // highlight
    case 15:
      return RGB(212, 208, 200);  // button face
    case 16:                      // button shadow
    case 17:                      // grey text
      return RGB(128, 128, 128);
    case 24:
      return RGB(255, 255, 225);  // tooltip background
    default:
      return RGB(0, 0, 0);  // window text, button text, tooltip text and the rest
  }
}

TskSkinTables::TskSkinTables(TskSkinManager* manager)
    : fManager(manager), fReadFile(ReadSkinFile), fResolveColor(ResolveClassicColor) {}

void TskSkinTables::SetFileReader(TskFileReader reader) {
  // An empty function restores the default, so fReadFile is never an empty callable.
  fReadFile = reader ? std::move(reader) : TskFileReader(ReadSkinFile);
}

void TskSkinTables::SetColorResolver(TskColorResolver resolver) {
  // As with the reader, an empty resolver restores ResolveClassicColor.
  fResolveColor = resolver ? std::move(resolver) : TskColorResolver(ResolveClassicColor);
}

void TskSkinTables::Clear() {
  // fSkinData, fCommon and the two hooks are left as they are.
  fMasks.clear();
  fMasterBitmap = TBitmap();
  fPatterns.clear();
  fGeneralData.clear();
}

void TskSkinTables::LoadFromOptions(const TskIniText& options, const TskSkinSource& source) {
  // The steps run in the header's order; an exception from one step reaches the caller and the
  // later steps do not run.
  LoadMasks(options, source);
  LoadPatterns(options, source);
  LoadGeneralData(options);
}

std::unique_ptr<TBitmap> TskSkinTables::LoadImage(const TskSkinSource& source,
                                                  const std::string& containerName,
                                                  const std::string& fileName,
                                                  bool filesOnly) const {
  std::unique_ptr<TBitmap> bitmap;
  // The container is used only when there is a converter and filesOnly is false; a name the
  // container lacks gives null, with no fallback to a file.
  if (source.Convertor != nullptr && !filesOnly) {
    if (const TvkImageItem* item = source.Convertor->FindImage(containerName)) {
      const TMemoryStream& data = *item->Data;
      bitmap = DecodeBitmap({data.Memory(), static_cast<std::size_t>(data.DataSize())});
    }
  } else {
    const std::string path =
        fileName.find(':') != std::string::npos ? fileName : source.SkinFolder + fileName;
    if (const auto bytes = fReadFile(path))
      bitmap = DecodeBitmap(*bytes);
  }
  // A decode with zero width counts as no image, so callers only need to test for null.
  if (bitmap && bitmap->Width() == 0)
    bitmap.reset();
  return bitmap;
}

int TskSkinTables::FindSection(const std::string& name) const {
  for (std::size_t i = 0; i < fGeneralData.size(); ++i) {
    // Exact, case-sensitive comparison; with duplicate section names the first one wins.
    if (fGeneralData[i].SectionName == name)
      return static_cast<int>(i);
  }
  return -1;
}

template <typename Table, typename Accept>
int TskSkinTables::FindWithFallback(const Table& table, int sectionIndex,
                                    const std::string& sectionName, const std::string& key,
                                    Accept accept) const {
  if (sectionIndex < 0 || sectionName.empty())
    return -1;
  std::string name = sectionName;
  // Each step moves to a parent section; more steps than sections means the chain loops.
  for (std::size_t step = 0; step <= fGeneralData.size(); ++step) {
    for (std::size_t i = 0; i < table.size(); ++i) {
      // The first matching entry in table order is returned.
      if (table[i].SectionName == name && table[i].PropertyName == key && accept(table[i])) {
        return static_cast<int>(i);
      }
    }
    // The parent is read from the entry at sectionIndex, not looked up by sectionName, so on the
    // first pass the caller's index and name must name the same section.
    if (!IsValidSection(sectionIndex))
      return -1;
    const std::string& parent = fGeneralData[static_cast<std::size_t>(sectionIndex)].ParentClass;
    // A section that names itself as its parent ends the search.
    if (parent.empty() || parent == name)
      return -1;
    // The parent is found by exact name; a parent that is not in the table ends the search.
    sectionIndex = FindSection(parent);
    if (sectionIndex < 0)
      return -1;
    name = parent;
  }
  return -1;
}

int TskSkinTables::FindMask(int sectionIndex, const std::string& sectionName,
                            const std::string& key) const {
  return FindWithFallback(fMasks, sectionIndex, sectionName, key,
                          [](const TskMaskData&) { return true; });
}

int TskSkinTables::FindTexture(int sectionIndex, const std::string& sectionName,
                               const std::string& key) const {
  // A non-texture entry under the same key is passed over, and the search goes on to the parent
  // section.
  return FindWithFallback(fMasks, sectionIndex, sectionName, key,
                          [](const TskMaskData& m) { return m.ImgType == itisaTexture; });
}

int TskSkinTables::FindPattern(int sectionIndex, const std::string& sectionName,
                               const std::string& key) const {
  return FindWithFallback(fPatterns, sectionIndex, sectionName, key,
                          [](const TskPatternData&) { return true; });
}

int TskSkinTables::FindMaskExact(const std::string& sectionName, const std::string& key) const {
  // No parent fallback and no index; only the exact section and key match.
  if (sectionName.empty())
    return -1;
  for (std::size_t i = 0; i < fMasks.size(); ++i) {
    if (fMasks[i].SectionName == sectionName && fMasks[i].PropertyName == key)
      return static_cast<int>(i);
  }
  return -1;
}

int TskSkinTables::MaskBorderLeft(int mask) const {
  if (!IsValidMask(mask))
    return 0;
  const TskMaskData& m = fMasks[static_cast<std::size_t>(mask)];
  if (m.WL > 0)
    return m.WL;
  if (m.BorderWidth > 0)
    return m.BorderWidth;
  // Order is explicit width, then BorderWidth, then a third of one state's width: R 90 wide with
  // ImageCount 3 gives 90 / 9 = 10.
  return m.R.Width() / (AtLeastOne(m.ImageCount) * 3);
}

int TskSkinTables::MaskBorderRight(int mask) const {
  if (!IsValidMask(mask))
    return 0;
  const TskMaskData& m = fMasks[static_cast<std::size_t>(mask)];
  if (m.WR > 0)
    return m.WR;
  if (m.BorderWidth > 0)
    return m.BorderWidth;
  return m.R.Width() / (AtLeastOne(m.ImageCount) * 3);
}

int TskSkinTables::MaskBorderTop(int mask) const {
  if (!IsValidMask(mask))
    return 0;
  const TskMaskData& m = fMasks[static_cast<std::size_t>(mask)];
  if (m.WT > 0)
    return m.WT;
  if (m.BorderWidth > 0)
    return m.BorderWidth;
  // Vertically, MaskType + 1 is the number of state rows: R 60 high with MaskType 1 gives 60 / 6 =
  // 10.
  return m.R.Height() / (AtLeastOne(m.MaskType + 1) * 3);
}

int TskSkinTables::MaskBorderBottom(int mask) const {
  if (!IsValidMask(mask))
    return 0;
  const TskMaskData& m = fMasks[static_cast<std::size_t>(mask)];
  if (m.WB > 0)
    return m.WB;
  if (m.BorderWidth > 0)
    return m.BorderWidth;
  return m.R.Height() / (AtLeastOne(m.MaskType + 1) * 3);
}

TSize TskSkinTables::MaskStateSize(int mask) const {
  if (!IsValidMask(mask))
    return {};
  const TskMaskData& m = fMasks[static_cast<std::size_t>(mask)];
  if (m.Bmp)
    return {m.Bmp->Width() / 3, m.Bmp->Height() / 2};
  // R 90×60 with ImageCount 3 and MaskType 1 gives 30×30.
  return {m.R.Width() / AtLeastOne(m.ImageCount), m.R.Height() / AtLeastOne(m.MaskType + 1)};
}

TColor TskSkinTables::GlobalColor() const {
  const int i = FindSection("GLOBALINFO");
  // The stored Color is returned as it is; only the fallback goes through the resolver.
  return i < 0 ? fResolveColor(kBtnFace) : fGeneralData[static_cast<std::size_t>(i)].Color;
}

TColor TskSkinTables::GlobalFontColor() const {
  const int i = FindSection("GLOBALINFO");
  // Here it is the other way round: the stored colour is resolved and the clFuchsia fallback is
  // not.
  return i < 0 ? clFuchsia : fResolveColor(fGeneralData[static_cast<std::size_t>(i)].FontColor[0]);
}

TColor TskSkinTables::GlobalHotColor() const {
  const int i = FindSection("GLOBALINFO");
  return i < 0 ? fResolveColor(kWindow)
               : fResolveColor(fGeneralData[static_cast<std::size_t>(i)].HotColor);
}
