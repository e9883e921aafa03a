// The internal skin as the program receives it: the container packed at build time from the
// committed skin folder, unpacked and loaded into the skin tables.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>

#include "skin/store/TskIniText.h"
#include "skin/store/TskSkinTables.h"
#include "skin/store/TvkSkinConvertor.h"
#include "tests/tools/skinart/SkinLookups.h"
#include "tools/skinart/GreenlineSkin.h"

namespace {

using namespace skin_lookups;

// Reads the whole file as raw bytes; a missing or unreadable file leaves the stream failed, so the
// result is empty, which the sources test reports as missing.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Copies exactly DataSize bytes from the stream's memory, so the text needs no terminating NUL;
// the caller must already have checked that Options() is not null.
std::string OptionsText(const TvkSkinConvertor& convertor) {
  TMemoryStream* options = convertor.Options();
  const auto* bytes = reinterpret_cast<const char*>(options->Memory());
  return std::string(bytes, static_cast<std::size_t>(options->DataSize()));
}

// Loads the packed internal skin once for the whole suite; every test reads the same static
// convertor, options text and tables, so no test may change them.
class InternalSkinTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    convertor_ = nullptr;
    LoadSkinFile(PROJECT1_INTERNAL_SKIN, convertor_, true);
    ASSERT_NE(convertor_, nullptr) << "the build packs " << PROJECT1_INTERNAL_SKIN;
    ASSERT_NE(convertor_->Options(), nullptr);
    // The tables are built in two steps: the options text is parsed into TskIniText, then
    // LoadFromOptions reads it together with a source that points at the convertor.
    options_ = std::make_unique<TskIniText>(OptionsText(*convertor_));
    tables_ = std::make_unique<TskSkinTables>();
    tables_->LoadFromOptions(*options_, TskSkinSource{convertor_.get(), ""});
  }
  static void TearDownTestSuite() {
    // Released in the reverse order of their creation in SetUpTestSuite: tables first, the
    // convertor last.
    tables_.reset();
    options_.reset();
    convertor_.reset();
  }

  // Looks a mask up by section name and key through FindMask, which also searches parent sections,
  // unlike FindMaskExact; a result of -1 means not found.
  static int Mask(const std::string& section, const std::string& key) {
    return tables_->FindMask(tables_->FindSection(section), section, key);
  }

  // The picture a mask is cut from.
  static const TBitmap& Picture(const TskMaskData& m) {
    return m.Bmp ? *m.Bmp : tables_->MasterBitmap();
  }

  // Reads three bytes per pixel from row y, so the picture must be 24-bit and x, y must lie inside
  // it; the key colour 255, 0, 255 is the same in either channel order.
  static bool IsKey(const TBitmap& picture, int x, int y) {
    const std::uint8_t* p = picture.ScanLine(y) + 3 * x;
    return p[0] == 255 && p[1] == 0 && p[2] == 255;
  }

  static std::unique_ptr<TvkSkinConvertor> convertor_;
  static std::unique_ptr<TskIniText> options_;
  static std::unique_ptr<TskSkinTables> tables_;
};

std::unique_ptr<TvkSkinConvertor> InternalSkinTest::convertor_;
std::unique_ptr<TskIniText> InternalSkinTest::options_;
std::unique_ptr<TskSkinTables> InternalSkinTest::tables_;

// A plain test without the fixture: it needs no loaded skin, only the generator and the committed
// folder, compared byte for byte, file by file.
TEST(InternalSkinSourcesTest, CommittedFilesAreWhatTheGeneratorDraws) {
  // Regenerate with: build/release/tools/skinart/skinart_gen resources/skins/Greenline
  for (const TSkinFile& file : DrawGreenlineSkin()) {
    SCOPED_TRACE(file.Name);
    const std::vector<std::uint8_t> committed =
        ReadFile(std::string(PROJECT1_GREENLINE_SOURCES) + "/" + file.Name);
    ASSERT_FALSE(committed.empty()) << "missing from the skin folder";
    EXPECT_TRUE(committed == file.Data)
        << "the committed file differs from the generator's drawing";
  }
}

// The options file is not counted among the images; the two pictures come back in name order.
TEST_F(InternalSkinTest, ContainerHoldsTheOptionsAndBothPictures) {
  EXPECT_EQ(convertor_->ImageCount(), 2);
  ASSERT_EQ(convertor_->Images().size(), 2u);
  EXPECT_EQ(convertor_->Images()[0].Name, "ButtonHuge.bmp");
  EXPECT_EQ(convertor_->Images()[1].Name, "Master.bmp");
  EXPECT_TRUE(convertor_->Images()[0].IsBitmap);
  EXPECT_TRUE(convertor_->Images()[1].IsBitmap);
  EXPECT_FALSE(tables_->MasterBitmap().Empty());
}

TEST_F(InternalSkinTest, EverySectionTheEngineAsksForIsFound) {
  // FindSection returns a section index of 0 or more, or -1 when the section is absent.
  for (const char* name : kWindowSections)
    EXPECT_GE(tables_->FindSection(name), 0) << name;
  // Left out on purpose: without ICOLINE popup menus draw no icon column, and without DIVIDERV
  // their dividers come from the track bar's channel.
  EXPECT_EQ(tables_->FindSection("ICOLINE"), -1);
  EXPECT_EQ(tables_->FindSection("DIVIDERV"), -1);
}

TEST_F(InternalSkinTest, EveryImageTheEngineLooksUpIsFound) {
  for (const auto& [section, key] : kWindowImages)
    EXPECT_GE(Mask(section, key), 0) << section << "/" << key;
  // Looked up without the parent fallback.
  EXPECT_GE(tables_->FindMaskExact("COMBOBTN", "BORDERSMASK"), 0);
  EXPECT_GE(tables_->FindMaskExact("COMBOBOX", "GLYPHMASK"), 0);
  const int form = tables_->FindSection("FORM");
  EXPECT_GE(tables_->FindTexture(form, "FORM", "PATTERN"), 0);
  EXPECT_GE(tables_->FindTexture(form, "FORM", "HOTPATTERN"), 0);
  // The large button frame comes from its own picture.
  ASSERT_GE(Mask("BUTTON_HUGE", "BORDERSMASK"), 0);
  // A non-null Bmp means the mask is cut from its own picture rather than from the master bitmap,
  // as Picture shows.
  EXPECT_NE(tables_->Masks()[Mask("BUTTON_HUGE", "BORDERSMASK")].Bmp, nullptr);
}

TEST_F(InternalSkinTest, EveryPieceLiesInsideItsPictureAndSplitsIntoWholeStates) {
  ExpectPiecesInsideTheirPictures(*tables_);
}

TEST_F(InternalSkinTest, KeyColourOfFramesStaysInTheirCorners) {
  ExpectKeyColourOnlyInFrameCorners(*tables_);
}

TEST_F(InternalSkinTest, WindowCornersAreRounded) {
  // The window region loses the key-colour pixels of the frames' corners: the caption's and the
  // popup menu's top-left pixel, and the bottom-left pixel of the window frame.
  for (const char* section : {"FORMTITLE", "MAINMENU"}) {
    const int index = Mask(section, "BORDERSMASK");
    ASSERT_GE(index, 0) << section;
    const TskMaskData& m = tables_->Masks()[index];
    EXPECT_TRUE(IsKey(Picture(m), m.R.Left, m.R.Top)) << section;
  }
  const int index = Mask("FORM", "BORDERSMASK");
  const TskMaskData& form = tables_->Masks()[index];
  EXPECT_EQ(form.ImageCount, 2) << "one image for inactive, one for active windows";
  const TSize state = tables_->MaskStateSize(index);
  // Each state image sits state.cx pixels right of the previous one, so state s starts at R.Left +
  // s * cx and its bottom-left pixel is on row R.Top + cy - 1; with cx 40, state 1 is checked at
  // R.Left + 40.
  for (int s = 0; s < form.ImageCount; ++s)
    EXPECT_TRUE(IsKey(Picture(form), form.R.Left + s * state.cx, form.R.Top + state.cy - 1))
        << "state " << s;
}

TEST_F(InternalSkinTest, CaptionGlyphsFitTheCaption) {
  struct Glyph {
    const char* key;
    int width, height;
  };
  // Expected size of one state image per caption glyph; the normal and help glyphs are shorter
  // than the others.
  const Glyph glyphs[] = {{"BICONCLOSE", 18, 19},
                          {"BICONMAX", 18, 19},
                          {"BICONMIN", 18, 19},
                          {"BICONNORM", 18, 18},
                          {"BICONHELP", 18, 17}};
  for (const Glyph& g : glyphs) {
    const int index = Mask("GLOBALINFO", g.key);
    ASSERT_GE(index, 0) << g.key;
    const TSize size = tables_->MaskStateSize(index);
    EXPECT_EQ(size.cx, g.width) << g.key;
    EXPECT_EQ(size.cy, g.height) << g.key;
    EXPECT_EQ(tables_->Masks()[index].ImageCount, 3) << g.key << ": normal, hot, pressed";
    // MaskType 0 means the mask has no alpha half: its height is not split in two, and the
    // key-colour check in the lookups skips it.
    EXPECT_EQ(tables_->Masks()[index].MaskType, 0) << g.key;
  }
  // Only the big glyphs exist, so every window and dialog uses them.
  EXPECT_EQ(Mask("GLOBALINFO", "SICONCLOSE"), -1);
  const TSize grip = tables_->MaskStateSize(Mask("GLOBALINFO", "GRIPIMAGE"));
  EXPECT_EQ(grip.cx, 13);
  EXPECT_EQ(grip.cy, 13);
}

TEST_F(InternalSkinTest, ScrollPartsSpanTheBarThickness) {
  // Scroll bars are 16 pixels thick; their parts cover it with border pieces alone.
  for (const char* section : {"SCROLLSLIDERH", "SCROLLBAR1H", "SCROLLBAR2H"}) {
    const int index = Mask(section, "BORDERSMASK");
    EXPECT_EQ(tables_->MaskBorderTop(index) + tables_->MaskBorderBottom(index), 16) << section;
  }
  for (const char* section : {"SCROLLSLIDERV", "SCROLLBAR1V", "SCROLLBAR2V"}) {
    const int index = Mask(section, "BORDERSMASK");
    EXPECT_EQ(tables_->MaskBorderLeft(index) + tables_->MaskBorderRight(index), 16) << section;
  }
  for (const char* section :
       {"SCROLLBTNTOP", "SCROLLBTNBOTTOM", "SCROLLBTNLEFT", "SCROLLBTNRIGHT"}) {
    // Scroll buttons are checked by their whole state size, one 16 by 16 square per state,
    // matching the bar thickness above.
    const TSize size = tables_->MaskStateSize(Mask(section, "BORDERSMASK"));
    EXPECT_EQ(size.cx, 16) << section;
    EXPECT_EQ(size.cy, 16) << section;
  }
}

TEST_F(InternalSkinTest, ValuesTheWindowsRelyOn) {
  const TskSkinData& skin = tables_->SkinData();
  // 32768 is 0x008000: red and blue 0, and green 128 as GetGValue reads it.
  EXPECT_EQ(skin.Shadow1Color, 32768) << "the green glow of the status labels";
  EXPECT_EQ(skin.Shadow1Blur, 10);
  EXPECT_EQ(skin.Shadow1Offset, 0);
  EXPECT_EQ(skin.BISpace, 0);
  EXPECT_DOUBLE_EQ(skin.Version, 5.41);
  const TskGeneralData& global = tables_->GeneralData()[tables_->FindSection("GLOBALINFO")];
  EXPECT_EQ(global.FontColor[1], 0) << "the status labels' text colour";
  const TskGeneralData& edit = tables_->GeneralData()[tables_->FindSection("EDIT")];
  EXPECT_EQ(edit.Color, 0);
  EXPECT_EQ(edit.HotColor, 0);
  // Text must stand out from the ground it is drawn on.
  auto luminance = [](TColor c) {
    return 0.3 * GetRValue(c) + 0.59 * GetGValue(c) + 0.11 * GetBValue(c);
  };
  for (const char* section :
       {"FORM", "EDIT", "BUTTON", "MENUITEM", "CHECKBOX", "STATUSBAR", "GROUPBOX"}) {
    const TskGeneralData& g = tables_->GeneralData()[tables_->FindSection(section)];
    EXPECT_GT(luminance(g.FontColor[0]) - luminance(g.Color), 80) << section;
  }
}

}  // namespace
