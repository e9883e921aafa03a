// The Frost skin as the program meets it: a folder in the skin manager's skin directory, listed
// among the skins, loaded into the skin tables and switched to and from at run time.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "framework/TStringList.h"
#include "skin/store/TskSkinManager.h"
#include "tests/tools/skinart/SkinLookups.h"
#include "tools/skinart/FrostSkin.h"

namespace {

using namespace skin_lookups;

const std::string kSkins = PROJECT1_SKIN_SOURCES;  // resources/skins: Frost and Greenline

// Whole file as bytes; a file that cannot be opened gives an empty vector, which the generator
// test reports as missing.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Weighted brightness from 0 to 255: white gives 255, and pure blue gives 0.11 × 255 ≈ 28.
double Luminance(TColor c) {
  return 0.3 * GetRValue(c) + 0.59 * GetGValue(c) + 0.11 * GetBValue(c);
}

// SetUp points the manager at the source skins folder and selects Frost, so each test starts with
// Frost's tables loaded.
class FrostSkinTest : public testing::Test {
 protected:
  void SetUp() override {
    fManager.SetSkinDirectory(kSkins);
    fManager.SetSkinName("Frost");
    ASSERT_TRUE(fManager.Active()) << "the folder " << kSkins << "/Frost loads";
  }
  const TskSkinTables& Tables() const { return fManager.Tables(); }
  int Mask(const std::string& section, const std::string& key) const {
    return fManager.FindMask(fManager.FindSection(section), section, key);
  }
  const TskGeneralData& Section(const char* name) const {
    // A negative index from FindSection wraps to a huge size_t, which at() rejects with
    // std::out_of_range.
    return Tables().GeneralData().at(static_cast<std::size_t>(fManager.FindSection(name)));
  }
  // Key-colour pixels in the first row of a frame's top-left corner: the wider the rounding,
  // the more of them.
  int KeyPixelsInFirstRow(const char* section) const {
    const int index = Mask(section, "BORDERSMASK");
    const TskMaskData& m = Tables().Masks().at(static_cast<std::size_t>(index));
    int count = 0;
    // Counts along the frame's top row from its left edge, stopping at the first face pixel or at
    // the left border's width, so the result never exceeds that width.
    while (count < Tables().MaskBorderLeft(index) &&
           IsKeyPixel(Picture(Tables(), m), m.R.Left + count, m.R.Top))
      ++count;
    return count;
  }

  TskSkinManager fManager{nullptr};
};

TEST(FrostSkinSourcesTest, CommittedFilesAreWhatTheGeneratorDraws) {
  // Regenerate with: build/release/tools/skinart/skinart_gen --skin Frost resources/skins/Frost
  for (const TSkinFile& file : DrawFrostSkin()) {
    SCOPED_TRACE(file.Name);
    const std::vector<std::uint8_t> committed = ReadFile(kSkins + "/Frost/" + file.Name);
    ASSERT_FALSE(committed.empty()) << "missing from the skin folder";
    EXPECT_TRUE(committed == file.Data)
        << "the committed file differs from the generator's drawing";
  }
}

TEST_F(FrostSkinTest, ListedAmongTheSkinsOfTheSkinDirectoryAndLoadedFromItsFolder) {
  TStringList names;
  fManager.GetSkinNames(names, skBoth);
  EXPECT_GE(names.IndexOf("Frost"), 0);
  EXPECT_GE(names.IndexOf("Greenline"), 0);
  EXPECT_EQ(fManager.SkinName(), "Frost");
  EXPECT_FALSE(fManager.IsPacked()) << "a folder skin, not a container";
  EXPECT_FALSE(Tables().MasterBitmap().Empty());
  const int huge = Mask("BUTTON_HUGE", "BORDERSMASK");
  ASSERT_GE(huge, 0);
  EXPECT_NE(Tables().Masks()[static_cast<std::size_t>(huge)].Bmp, nullptr)
      << "the large button frame comes from ButtonHuge.bmp";
}

TEST_F(FrostSkinTest, EverySectionAndImageTheWindowsLookUpIsFound) {
  for (const char* name : kWindowSections)
    EXPECT_GE(fManager.FindSection(name), 0) << name;
  // Each pair names a section and an image key the windows look up; a negative mask index means
  // not found.
  for (const auto& [section, key] : kWindowImages)
    EXPECT_GE(Mask(section, key), 0) << section << "/" << key;
  EXPECT_GE(fManager.FindMaskExact("COMBOBTN", "BORDERSMASK"), 0);
  EXPECT_GE(fManager.FindMaskExact("COMBOBOX", "GLYPHMASK"), 0);
}

TEST_F(FrostSkinTest, PiecesAreWholeAndFramesKeepTheKeyColourInTheirCorners) {
  ExpectPiecesInsideTheirPictures(Tables());
  ExpectKeyColourOnlyInFrameCorners(Tables());
}

TEST_F(FrostSkinTest, CaptionButtonsAreRoundThreeStateGlyphs) {
  for (const char* key : {"BICONCLOSE", "BICONMAX", "BICONMIN", "BICONNORM", "BICONHELP"}) {
    const int index = Mask("GLOBALINFO", key);
    ASSERT_GE(index, 0) << key;
    const TskMaskData& m = Tables().Masks()[static_cast<std::size_t>(index)];
    // Each state is 19 by 19, and the three states sit side by side, so state s starts s × 19
    // pixels right of m.R.Left.
    const TSize size = Tables().MaskStateSize(index);
    EXPECT_EQ(size.cx, 19) << key;
    EXPECT_EQ(size.cy, 19) << key;
    EXPECT_EQ(m.ImageCount, 3) << key << ": normal, hot, pressed";
    // Round: every corner is see-through, the middle of each edge is the face.
    const TBitmap& picture = Picture(Tables(), m);
    for (int s = 0; s < 3; ++s) {
      // State 2, for example, starts 38 pixels right of the mask's left edge.
      const int x0 = m.R.Left + s * size.cx, y0 = m.R.Top;
      // (0,0) and (18,18) are opposite corners of the 19-pixel square and must be see-through;
      // (9,1), one row below the middle of the top edge, must be face.
      EXPECT_TRUE(IsKeyPixel(picture, x0, y0)) << key << " state " << s;
      EXPECT_TRUE(IsKeyPixel(picture, x0 + 18, y0 + 18)) << key << " state " << s;
      EXPECT_FALSE(IsKeyPixel(picture, x0 + 9, y0 + 1)) << key << " state " << s;
    }
  }
}

TEST_F(FrostSkinTest, ALightSkinWithReadableText) {
  EXPECT_GT(Luminance(Section("FORM").Color), 200) << "a light ground";
  for (const char* section :
       {"FORM", "EDIT", "BUTTON", "MENUITEM", "CHECKBOX", "STATUSBAR", "GROUPBOX", "HINT"}) {
    const TskGeneralData& g = Section(section);
    // Each ground must be at least 80 brighter than its first text colour: dark text on light
    // grounds.
    EXPECT_GT(Luminance(g.Color) - Luminance(g.FontColor[0]), 80) << section;
  }
  // The status labels draw their text in GLOBALINFO's second text colour, haloed by the glow.
  const TskGeneralData& global = Section("GLOBALINFO");
  // The status text must be more than 120 darker than the form ground and more than 80 darker than
  // Shadow1Color.
  EXPECT_GT(Luminance(Section("FORM").Color) - Luminance(global.FontColor[1]), 120);
  EXPECT_GT(Luminance(Tables().SkinData().Shadow1Color) - Luminance(global.FontColor[1]), 80);
  // The active caption: white text on the blue gradient.
  const TskGeneralData& title = Section("FORMTITLE");
  // The order is reversed here: the first text colour must be at least 80 brighter than HotColor.
  EXPECT_GT(Luminance(title.FontColor[1]) - Luminance(title.HotColor), 80);
}

TEST_F(FrostSkinTest, SwitchingBetweenTheShippedSkinsAtRunTime) {
  const TColor frostGround = Section("FORM").Color;
  // Frost's values are taken before switching away, so the switch back can be checked against
  // them.
  const int frostRounding = KeyPixelsInFirstRow("FORMTITLE");

  fManager.SetSkinName("Greenline");
  ASSERT_TRUE(fManager.Active());
  EXPECT_EQ(fManager.SkinName(), "Greenline");
  EXPECT_NE(Section("FORM").Color, frostGround);
  EXPECT_LT(Luminance(Section("FORM").Color), 60) << "Greenline's dark ground";
  EXPECT_GT(frostRounding, KeyPixelsInFirstRow("FORMTITLE"))
      << "Frost rounds its window corners wider";

  fManager.SetSkinName("Frost");
  ASSERT_TRUE(fManager.Active());
  // Switching back must restore the same ground colour and corner rounding, so the second load of
  // Frost keeps nothing of Greenline.
  EXPECT_EQ(Section("FORM").Color, frostGround);
  EXPECT_EQ(KeyPixelsInFirstRow("FORMTITLE"), frostRounding);
}

}  // namespace
