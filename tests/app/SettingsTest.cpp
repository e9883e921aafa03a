/*
 * Checks the store that keeps the receiver address and password as the IP and Pass keys of a
 * [Settings] section in config.ini, inside a fresh temporary folder for each test. Load and Save
 * run against files written by hand. The cases are a first run, a round trip that keeps foreign
 * lines, case-blind section and key matching with long values cut, refused writes that raise
 * EIniFileException and leave the file as it was, and a folder standing where the file should be.
 */
#include "app/Settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/Exceptions.h"
#include "tests/platform/os/TempDir.h"

namespace {

class SettingsTest : public ::testing::Test {
 protected:
  TTempDir dir{"p1-settings"};
  // Members are built in declaration order, so dir exists before settings and path use it. The
  // trailing slash makes Path() equal path.
  TSettingsFile settings{dir.Path() + "/"};
  std::string path = dir / "config.ini";
};

}  // namespace

TEST_F(SettingsTest, FirstRunGivesEmptyFieldsAndSavingCreatesBothKeys) {
  EXPECT_EQ(settings.Path(), path);
  const TReceiverSettings loaded = settings.Load();
  EXPECT_EQ(loaded.Address, "");
  EXPECT_EQ(loaded.Password, "");

  settings.Save(loaded);
  // Both keys are written even when empty, each line ending in CR LF.
  EXPECT_EQ(ReadTextFile(path), "[Settings]\r\nIP=\r\nPass=\r\n");
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  // Masking with 07777 keeps only the permission and special bits, so the check demands exactly
  // owner read and write.
  EXPECT_EQ(info.st_mode & 07777, 0600u) << "the file holds the password";
}

TEST_F(SettingsTest, SavedValuesLoadBackAndOtherLinesStay) {
  WriteTextFile(path, "; kept\r\n[Settings]\r\nPass=old\r\nOther=1\r\n[More]\r\nX=y\r\n", 0600);
  // The password holds a space and an '=', and it must survive the round trip unchanged.
  settings.Save({"dream.box.lan", "pa ss=w@rd"});

  const TReceiverSettings loaded = settings.Load();
  EXPECT_EQ(loaded.Address, "dream.box.lan");
  EXPECT_EQ(loaded.Password, "pa ss=w@rd");
  const std::string text = ReadTextFile(path);
  for (const char* kept : {"; kept\r\n", "Other=1\r\n", "[More]\r\nX=y\r\n"}) {
    EXPECT_NE(text.find(kept), std::string::npos) << kept << " in\n" << text;
  }
}

TEST_F(SettingsTest, LoadReadsOnlyItsOwnSectionAndCutsLongValues) {
  const std::string longValue(3000, 'a');
  WriteTextFile(path,
                "[Other]\r\nIP=wrong\r\n[settings]\r\nip=10.1.1.1\r\nPass=" + longValue + "\r\n");
  const TReceiverSettings loaded = settings.Load();
  EXPECT_EQ(loaded.Address, "10.1.1.1");
  // Of the 3000 characters, only the first 2047 come back.
  EXPECT_EQ(loaded.Password, longValue.substr(0, 2047));
}

TEST_F(SettingsTest, ARejectedWriteRaisesAndLeavesTheFileAsItWas) {
  const std::string before = "[Settings]\r\nIP=1.2.3.4\r\nPass=old\r\n";
  const std::string expected = "Unable to write to " + path;

  // A read-only file stays read-only (for the superuser too).
  WriteTextFile(path, before, 0400);
  try {
    settings.Save({"5.6.7.8", "new"});
    FAIL() << "a read-only file must refuse the write";
  } catch (const EIniFileException& e) {
    EXPECT_EQ(e.Message(), expected);
  }
  EXPECT_EQ(ReadTextFile(path), before);

  // When the address cannot be written, the password after it is not written either.
  chmod(path.c_str(), 0600);
  try {
    settings.Save({"bad\r\naddress", "new"});
    FAIL() << "a value with a line break must be refused";
  } catch (const EIniFileException& e) {
    EXPECT_EQ(e.Message(), expected);
  }
  EXPECT_EQ(ReadTextFile(path), before);

  // A failure of the second key leaves the first one written.
  EXPECT_THROW(settings.Save({"5.6.7.8", "bad\npassword"}), EIniFileException);
  EXPECT_EQ(settings.Load().Address, "5.6.7.8");
  EXPECT_EQ(settings.Load().Password, "old");
}

TEST_F(SettingsTest, AFolderInPlaceOfTheFileReadsEmptyAndRefusesWrites) {
  ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
  EXPECT_EQ(settings.Load().Address, "");
  EXPECT_EQ(settings.Load().Password, "");
  EXPECT_THROW(settings.Save({"a", "b"}), EIniFileException);
}
