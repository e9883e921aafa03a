// Feeds arbitrary text to the options model, as an options file and as common sections, with
// every image name answered by one small bitmap: loading must succeed or raise EConvertError, and
// every lookup and accessor on the result must stay within the tables.
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/Exceptions.h"
#include "skin/store/TskSkinTables.h"

namespace {

// A 3 x 2, 24 bpp bottom-up BMP file.
std::vector<std::uint8_t> SmallBmp() {
  std::vector<std::uint8_t> b = {'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  40,
                                 0,   0,   0,  3, 0, 0, 0, 2, 0, 0, 0,  1, 0, 24, 0};
  b.resize(54, 0);
  b.resize(78, 0x7F);
  return b;
}

void Exercise(const TskSkinTables& t) {
  for (int s = 0; s < static_cast<int>(t.GeneralData().size()); ++s) {
    const std::string& name = t.GeneralData()[static_cast<std::size_t>(s)].SectionName;
    for (const char* key : {"BORDERSMASK", "PATTERN", "HOTPATTERN", "GLYPHMASK"}) {
      t.FindMask(s, name, key);
      t.FindTexture(s, name, key);
      t.FindPattern(s, name, key);
    }
  }
  for (int m = 0; m < static_cast<int>(t.Masks().size()); ++m) {
    t.MaskBorderLeft(m);
    t.MaskBorderTop(m);
    t.MaskBorderRight(m);
    t.MaskBorderBottom(m);
    t.MaskStateSize(m);
  }
  t.GlobalColor();
  t.GlobalFontColor();
  t.GlobalHotColor();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  TskSkinTables tables;
  tables.SetFileReader([](const std::string&) { return SmallBmp(); });
  try {
    tables.LoadFromOptions(TskIniText(text), {});
  } catch (const EConvertError&) {
  }
  Exercise(tables);
  tables.SetCommonSections(TskIniText::FromCommonSections(text));
  try {
    tables.LoadFromOptions(TskIniText("[GLOBALINFO]\nMASTERBITMAP=M.BMP\n[BUTTON]\nCOLOR=1\n"), {});
  } catch (const EConvertError&) {
  }
  Exercise(tables);
  return 0;
}
