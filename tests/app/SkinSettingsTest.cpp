/*
 * Checks the optional skin choice read from a [Skin] section of skin.ini in the program folder,
 * and how ApplyTo hands it to a TskSkinManager. The fixture writes skin.ini with mode 0600 into a
 * temporary folder and loads it with that folder as the program folder. Loading is driven by a
 * table of file texts and then by an empty program folder. Applying starts from the shipped
 * Greenline skin and checks the FORM ground colour after each step.
 */
#include "app/SkinSettings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "skin/store/TskSkinManager.h"
#include "tests/platform/os/TempDir.h"

namespace {

const std::string kShippedSkins = P1_SKIN_SOURCES;  // resources/skins: Frost and Greenline

class SkinSettingsTest : public ::testing::Test {
 protected:
  TSkinSettings LoadText(const std::string& text) {
    WriteTextFile(dir / "skin.ini", text, 0600);
    return TSkinSettings::Load(dir.Path() + "/");
  }
  TTempDir dir{"p1-skin-settings"};
};

TEST_F(SkinSettingsTest, KeysAreOptionalAndANameIsAnEntryOfTheSkinFolder) {
  struct Case {
    const char* text;  // nullptr: no file
    const char* directory;
    const char* name;
  };
  // Section and key names match regardless of case, and the name is trimmed. The directory is kept
  // as written, and a name with a parent-folder part, by slash or backslash, reads as empty.
  const Case cases[] = {
      {nullptr, "", ""},
      {"[Other]\r\nName=Frost\r\n", "", ""},
      {"[Skin]\r\nName=Frost\r\n", "", "Frost"},
      {"[skin]\r\ndirectory=Skins\r\n", "Skins", ""},
      {"[Skin]\r\nDirectory=/opt/skins\r\nName= Frost \r\n", "/opt/skins", "Frost"},
      {"[Skin]\r\nDirectory=c:\\Skins\r\nName=\r\n", "c:\\Skins", ""},
      {"[Skin]\r\nName=../Frost\r\n", "", ""},
      {"[Skin]\r\nName=..\\..\\Frost\r\n", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "no file");
    const TSkinSettings settings =
        c.text ? LoadText(c.text) : TSkinSettings::Load(dir.Path() + "/");
    EXPECT_EQ(settings.Directory, c.directory);
    EXPECT_EQ(settings.Name, c.name);
  }
  // Without a program folder nothing is read, not even a skin.ini in the current folder.
  LoadText("[Skin]\r\nName=Frost\r\n");
  const std::string previous = std::filesystem::current_path().string();
  // The working directory is restored before the check, so a failing expectation cannot leave
  // later tests running in the temporary folder.
  std::filesystem::current_path(dir.Path());
  const TSkinSettings none = TSkinSettings::Load("");
  std::filesystem::current_path(previous);
  EXPECT_EQ(none.Name, "");
}

TEST_F(SkinSettingsTest, NamedSkinReplacesTheStartingSkinAndNothingChangesWithoutIt) {
  TskSkinManager manager(nullptr);
  manager.SetSkinDirectory(kShippedSkins);
  manager.SetSkinName("Greenline");
  ASSERT_TRUE(manager.Active());
  auto groundColour = [&manager] {
    const int form = manager.FindSection("FORM");
    // TColor(-1) stands for a skin with no FORM section.
    return form < 0 ? TColor(-1)
                    : manager.Tables().GeneralData()[static_cast<std::size_t>(form)].Color;
  };
  const TColor greenline = groundColour();

  TSkinSettings{}.ApplyTo(manager);
  EXPECT_EQ(manager.SkinDirectory(), kShippedSkins);
  EXPECT_EQ(manager.SkinName(), "Greenline");
  EXPECT_EQ(groundColour(), greenline);

  TSkinSettings{"", "Frost"}.ApplyTo(manager);
  EXPECT_EQ(manager.SkinName(), "Frost");
  ASSERT_TRUE(manager.Active());
  EXPECT_FALSE(manager.IsPacked());
  EXPECT_EQ(groundColour(), RGB(234, 238, 244)) << "Frost's light ground";

  // A folder alone changes where skins are listed, not the skin in use.
  TSkinSettings{dir.Path(), ""}.ApplyTo(manager);
  EXPECT_EQ(manager.SkinDirectory(), dir.Path());
  EXPECT_EQ(manager.SkinName(), "Frost");
  EXPECT_EQ(groundColour(), RGB(234, 238, 244));
}

}  // namespace
