#include "framework/TIniFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "framework/Exceptions.h"
#include "framework/TStringList.h"
#include "tests/platform/os/TempDir.h"

namespace {

class TIniFileTest : public ::testing::Test {
 protected:
  TTempDir dir{"p1-ini"};
  std::string path = dir / "config.ini";
};

}  // namespace

TEST_F(TIniFileTest, ReadsSectionsAndKeysTheProfileWay) {
  WriteTextFile(path,
                "; settings\r\n"
                "top=ignored before any section\r\n"
                "[Settings]\r\n"
                "IP=192.168.0.10\r\n"
                "  Pass  =  pass = word with blanks  \r\n"
                "Empty=\r\n"
                "NoEquals\r\n"
                ";Commented=1\r\n"
                "ip=second ignored\r\n"
                "[ Other ]\n"
                "Key=\"quoted\"\n"
                "[settings]\n"
                "Late=from the second copy\n");
  TIniFile ini(path);
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"Settings", "IP", "192.168.0.10"},
      {"SETTINGS", "ip", "192.168.0.10"},
      {"Settings", "Pass", "pass = word with blanks"},
      {"Settings", "Empty", ""},
      {"Settings", "NoEquals", "<default>"},
      {"Settings", "Commented", "<default>"},
      {"Settings", "Late", "<default>"},  // only the first section of a name is read
      {"Other", "Key", "\"quoted\""},     // values are plain: quotes stay
      {"Missing", "IP", "<default>"},
      {"", "top", "<default>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ini.ReadString(c.section, c.key, "<default>"), c.value) << c.section << "/" << c.key;
  }
  EXPECT_EQ(TIniFile(dir / "absent.ini").ReadString("Settings", "IP", ""), "");
  EXPECT_TRUE(ini.SectionExists("other"));
  EXPECT_TRUE(ini.ValueExists("Settings", "empty"));
  EXPECT_FALSE(ini.ValueExists("Settings", "NoEquals"));
  TStringList keys;
  ini.ReadSection("Settings", keys);
  EXPECT_EQ(keys.Items(), (std::vector<std::string>{"IP", "Pass", "Empty", "ip"}));
  ini.ReadSections(keys);
  EXPECT_EQ(keys.Items(), (std::vector<std::string>{"Settings", "Other", "settings"}));
}

TEST_F(TIniFileTest, LongValuesAreCutToTheReadBuffer) {
  TIniFile ini(path);
  const std::string longValue(3000, 'x');
  ini.WriteString("Settings", "Pass", longValue);
  EXPECT_EQ(ini.ReadString("Settings", "Pass", ""), std::string(2047, 'x'));
  ini.WriteString("Settings", "Pass", std::string(2047, 'y'));
  EXPECT_EQ(ini.ReadString("Settings", "Pass", "").size(), 2047u);
}

TEST_F(TIniFileTest, WritesCreateSectionsAndKeysAndKeepEverythingElse) {
  TIniFile ini(path);
  ini.WriteString("Settings", "IP", "");
  ini.WriteString("Settings", "Pass", "");
  EXPECT_EQ(ReadTextFile(path), "[Settings]\r\nIP=\r\nPass=\r\n") << "empty values are written";
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "the file holds a password";

  WriteTextFile(path, "; keep me\n[Settings]\nIP=old\n\n[Other]\nx=1\n", 0644);
  ini.WriteString("settings", "ip", "10.0.0.1");
  ini.WriteString("Settings", "Pass", "a=b c");
  ini.WriteString("Third", "k", "v");
  EXPECT_EQ(ReadTextFile(path),
            "; keep me\r\n[Settings]\r\nip=10.0.0.1\r\nPass=a=b c\r\n\r\n[Other]\r\nx=1\r\n\r\n"
            "[Third]\r\nk=v\r\n");
  EXPECT_EQ(ini.ReadString("Settings", "Pass", ""), "a=b c");
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  ini.DeleteKey("Settings", "IP");
  ini.EraseSection("Other");
  EXPECT_EQ(ReadTextFile(path), "; keep me\r\n[Settings]\r\nPass=a=b c\r\n\r\n[Third]\r\nk=v\r\n");
  ini.WriteInteger("Third", "n", -12);
  ini.WriteBool("Third", "b", true);
  EXPECT_EQ(ini.ReadInteger("Third", "n", 0), -12);
  EXPECT_EQ(ini.ReadInteger("Third", "k", 5), 5);
  EXPECT_TRUE(ini.ReadBool("Third", "b", false));
  EXPECT_FALSE(ini.ReadBool("Third", "missing", false));
}

TEST_F(TIniFileTest, AFailedWriteRaisesUnableToWriteAndChangesNothing) {
  const std::string victim = dir / "victim.txt";
  WriteTextFile(victim, "do not touch");
  const std::string link = dir / "link.ini";
  ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
  const std::string readOnly = dir / "readonly.ini";
  WriteTextFile(readOnly, "[Settings]\r\nIP=1\r\n", 0444);

  struct Case {
    const char* what;
    std::string file;
    std::string value;
  } cases[] = {
      {"symbolic link", link, "x"},
      {"read-only file", readOnly, "x"},
      {"folder that does not exist", dir / "no such folder/config.ini", "x"},
      {"the target is a folder", dir.Path(), "x"},
      {"a line break would inject a key", path, "pw\r\nIP=evil"},
  };
  for (const Case& c : cases) {
    try {
      TIniFile(c.file).WriteString("Settings", "Pass", c.value);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const EIniFileException& e) {
      EXPECT_EQ(e.Message(), "Unable to write to " + c.file) << c.what;
    }
  }
  EXPECT_EQ(ReadTextFile(victim), "do not touch");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadTextFile(readOnly), "[Settings]\r\nIP=1\r\n");
  EXPECT_FALSE(std::filesystem::exists(path));
}
