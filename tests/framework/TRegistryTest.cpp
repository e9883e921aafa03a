#include "framework/TRegistry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "framework/Exceptions.h"
#include "tests/platform/os/TempDir.h"

namespace {

class TRegistryTest : public ::testing::Test {
 protected:
  TTempDir dir{"p1-registry"};
  std::string store = dir / "registry.reg";
  TScopedEnv env{"PROJECT1_REGISTRY", store.c_str()};

  void Store(const std::string& values) {
    WriteTextFile(
        store, "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\VideoLAN\\VLC]\r\n" + values, 0600);
  }

  // The version probe: open with full access, read "Version", and report what came out.
  std::string Probe() {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    reg.SetAccess(KEY_ALL_ACCESS);
    reg.OpenKey("\\SOFTWARE\\VideoLAN\\VLC\\", false);
    return "Lib version: " + reg.ReadString("Version");
  }
};

}  // namespace

TEST_F(TRegistryTest, VersionProbeReadsStringValuesAndRefusesOtherTypes) {
  struct Case {
    const char* what;
    const char* values;
    const char* label;  // nullptr: raises the type error
  } cases[] = {
      {"string", "\"Version\"=\"0.8.6b\"\r\n", "Lib version: 0.8.6b"},
      {"name in other case", "\"VERSION\"=\"0.8.6b\"\r\n", "Lib version: 0.8.6b"},
      {"expandable string", "\"Version\"=hex(2):30,2e,39,00\r\n", "Lib version: 0.9"},
      {"text up to the first NUL", "\"Version\"=hex(1):31,00,32,00\r\n", "Lib version: 1"},
      {"string without NUL", "\"Version\"=hex(1):31,32\r\n", "Lib version: 12"},
      {"missing value", "\"Other\"=\"x\"\r\n", "Lib version: "},
      {"empty binary value", "\"Version\"=hex:\r\n", "Lib version: "},
      {"empty string value", "\"Version\"=hex(1):\r\n", "Lib version: "},
      {"dword", "\"Version\"=dword:00000086\r\n", nullptr},
      {"binary", "\"Version\"=hex:30,2e,38\r\n", nullptr},
      {"multi-string", "\"Version\"=hex(7):61,00,00\r\n", nullptr},
  };
  for (const Case& c : cases) {
    Store(c.values);
    if (c.label != nullptr) {
      EXPECT_EQ(Probe(), c.label) << c.what;
      continue;
    }
    try {
      Probe();
      ADD_FAILURE() << c.what << ": no error";
    } catch (const ERegistryException& e) {
      EXPECT_EQ(e.Message(), "Invalid data type for 'Version'") << c.what;
    }
  }
}

TEST_F(TRegistryTest, MissingKeysAndReadOnlyStoresCountAsNoKey) {
  EXPECT_EQ(Probe(), "Lib version: ") << "no store at all";
  Store("\"Version\"=\"0.8.6b\"\r\n");
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  EXPECT_FALSE(reg.OpenKey("\\SOFTWARE\\VideoLAN\\VLC2", false));
  EXPECT_FALSE(reg.OpenKey("\\SOFTWARE\\VideoLAN\\VLC\\Sub", false)) << "opening never creates";
  EXPECT_EQ(reg.CurrentKey(), nullptr);
  EXPECT_EQ(reg.ReadString("Version"), "") << "no key open";
  EXPECT_EQ(reg.GetDataSize("Version"), -1);
  TRegistry user;  // a new object works on HKEY_CURRENT_USER
  EXPECT_FALSE(user.OpenKey("\\SOFTWARE\\VideoLAN\\VLC", false));

  ASSERT_EQ(chmod(store.c_str(), 0444), 0);
  EXPECT_EQ(Probe(), "Lib version: ")
      << "full access to a read-only store fails, as for a missing key";
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\SOFTWARE\\VideoLAN\\VLC"));
  EXPECT_EQ(reg.ReadString("Version"), "0.8.6b") << "reading alone still works";
  EXPECT_THROW(reg.WriteString("Version", "x"), ERegistryException);
}

TEST_F(TRegistryTest, WritesRoundTripAndRelativeKeysResolveBelowTheCurrentOne) {
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\VideoLAN", true));
  ASSERT_TRUE(reg.OpenKey("VLC", true));
  EXPECT_EQ(reg.CurrentPath(), "SOFTWARE\\VideoLAN\\VLC");
  reg.WriteString("Version", "0.8.6b");
  reg.WriteExpandString("Path", "%ProgramFiles%");
  reg.WriteInteger("Count", -2);
  reg.CloseKey();
  EXPECT_EQ(Probe(), "Lib version: 0.8.6b");

  ASSERT_TRUE(reg.OpenKeyReadOnly("\\software\\videolan\\vlc"));
  EXPECT_EQ(reg.GetDataType("Version"), rdString);
  EXPECT_EQ(reg.GetDataType("Path"), rdExpandString);
  EXPECT_EQ(reg.ReadString("Path"), "%ProgramFiles%");
  EXPECT_EQ(reg.ReadInteger("Count"), -2);
  EXPECT_EQ(reg.GetDataSize("Version"), 7);
  EXPECT_THROW(reg.ReadInteger("Version"), ERegistryException);
  try {
    reg.ReadInteger("Nothing");
    ADD_FAILURE();
  } catch (const ERegistryException& e) {
    EXPECT_EQ(e.Message(), "Failed to get data for 'Nothing'");
  }
  EXPECT_TRUE(reg.KeyExists("\\SOFTWARE\\VideoLAN"));
  EXPECT_FALSE(reg.KeyExists("Sub"));
  ASSERT_TRUE(reg.OpenKey("\\SOFTWARE", false));
  EXPECT_TRUE(reg.DeleteKey("VideoLAN"));
  EXPECT_EQ(Probe(), "Lib version: ");
}
