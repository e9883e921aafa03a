#include "app/PlayerLibrary.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>

#include "app/SystemFolders.h"
#include "framework/Exceptions.h"
#include "tests/platform/os/TempDir.h"

namespace {

constexpr char kVlcKey[] = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\VideoLAN\\VLC]\n";

// A private registry store and Program Files folder for each test.
class PlayerLibraryTest : public ::testing::Test {
 protected:
  TTempDir dir{"p1-libcheck"};
  std::string store = dir / "registry.reg";
  std::string programFiles = dir / "Program Files";
  TScopedEnv registryEnv{"PROJECT1_REGISTRY", store.c_str()};
  TScopedEnv programFilesEnv{"PROJECT1_PROGRAM_FILES", programFiles.c_str()};

  void WriteStore(const std::string& body, mode_t mode = 0600) {
    WriteTextFile(store, "REGEDIT4\n\n" + body, mode);
  }
  void InstallPlayerExecutable() {
    std::filesystem::create_directories(programFiles + "/VideoLAN/VLC");
    WriteTextFile(programFiles + "/VideoLAN/VLC/vlc.exe", "MZ", 0755);
  }
};

}  // namespace

TEST_F(PlayerLibraryTest, GatingFollowsTheExactVersionText) {
  struct Case {
    const char* name;
    std::string storeBody;
    const char* label;
    bool enabled;
  } cases[] = {
      {"exact version", std::string(kVlcKey) + "\"Version\"=\"0.8.6b\"\n", "Lib version: 0.8.6b",
       true},
      {"key and value names in another case",
       "[HKEY_LOCAL_MACHINE\\software\\videolan\\vlc]\n\"VERSION\"=\"0.8.6b\"\n",
       "Lib version: 0.8.6b", true},
      {"expandable string", std::string(kVlcKey) + "\"Version\"=hex(2):30,2e,38,2e,36,62,00\n",
       "Lib version: 0.8.6b", true},
      {"text up to the first NUL",
       std::string(kVlcKey) + "\"Version\"=hex(1):30,2e,38,2e,36,62,00,78,00\n",
       "Lib version: 0.8.6b", true},
      {"upper-case B", std::string(kVlcKey) + "\"Version\"=\"0.8.6B\"\n", "Lib version: 0.8.6B",
       false},
      {"trailing blank", std::string(kVlcKey) + "\"Version\"=\"0.8.6b \"\n", "Lib version: 0.8.6b ",
       false},
      {"missing letter", std::string(kVlcKey) + "\"Version\"=\"0.8.6\"\n", "Lib version: 0.8.6",
       false},
      {"newer version", std::string(kVlcKey) + "\"Version\"=\"3.0.18\"\n", "Lib version: 3.0.18",
       false},
      {"empty value", std::string(kVlcKey) + "\"Version\"=\"\"\n", "Lib version: ", false},
      {"missing value", std::string(kVlcKey) + "\"Other\"=\"0.8.6b\"\n", "Lib version: ", false},
      {"missing key", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\VideoLAN]\n", "Lib version: ", false},
      {"only for the current user",
       "[HKEY_CURRENT_USER\\SOFTWARE\\VideoLAN\\VLC]\n\"Version\"=\"0.8.6b\"\n",
       "Lib version: ", false},
  };
  for (const Case& c : cases) {
    WriteStore(c.storeBody);
    const TLibraryCheck check = CheckPlayerLibrary(GetProgramFilesFolder());
    ASSERT_TRUE(check.LabelCaption.has_value()) << c.name << ": " << check.ErrorMessage;
    EXPECT_EQ(*check.LabelCaption, c.label) << c.name;
    EXPECT_EQ(check.ErrorMessage, "") << c.name;
    EXPECT_FALSE(check.PlayerExecutableFound) << c.name;

    const TConnectGate gate = GateConnect(*check.LabelCaption);
    EXPECT_EQ(gate.ConnectEnabled, c.enabled) << c.name;
    EXPECT_EQ(gate.ShowCross, !c.enabled) << c.name;
    EXPECT_EQ(gate.ShowUpdateWindow, !c.enabled) << c.name;
  }
}

TEST_F(PlayerLibraryTest, NoStoreOrAReadOnlyStoreCountsAsNoPlayer) {
  // No store file at all.
  TLibraryCheck check = CheckPlayerLibrary(GetProgramFilesFolder());
  EXPECT_EQ(check.LabelCaption, std::optional<std::string>("Lib version: "));
  EXPECT_EQ(check.ErrorMessage, "");

  // The key is opened with full access, which a store without write permission refuses.
  WriteStore(std::string(kVlcKey) + "\"Version\"=\"0.8.6b\"\n", 0400);
  check = CheckPlayerLibrary(GetProgramFilesFolder());
  EXPECT_EQ(check.LabelCaption, std::optional<std::string>("Lib version: "));
  EXPECT_FALSE(GateConnect(*check.LabelCaption).ConnectEnabled);
}

TEST_F(PlayerLibraryTest, ANonStringVersionIsReportedAndTheLabelKeepsItsCaption) {
  WriteStore(std::string(kVlcKey) + "\"Version\"=dword:00000086\n");
  EXPECT_THROW(ReadPlayerVersion(), ERegistryException);

  InstallPlayerExecutable();
  const TLibraryCheck check = CheckPlayerLibrary(GetProgramFilesFolder());
  EXPECT_FALSE(check.LabelCaption.has_value());
  EXPECT_EQ(check.ErrorMessage, "Unknown error");
  // The label keeps its empty start caption, and the gating treats that as a missing player.
  const TConnectGate gate = GateConnect("");
  EXPECT_FALSE(gate.ConnectEnabled);
  EXPECT_TRUE(gate.ShowUpdateWindow);
}

TEST_F(PlayerLibraryTest, ThePlayerExecutableNeverChangesTheGating) {
  InstallPlayerExecutable();
  for (const std::string& body :
       {std::string(kVlcKey) + "\"Version\"=\"0.8.5\"\n", std::string("; no player key\n")}) {
    WriteStore(body);
    const TLibraryCheck check = CheckPlayerLibrary(GetProgramFilesFolder());
    EXPECT_TRUE(check.PlayerExecutableFound) << body;
    ASSERT_TRUE(check.LabelCaption.has_value()) << body;
    EXPECT_FALSE(GateConnect(*check.LabelCaption).ConnectEnabled) << body;
  }
  WriteStore(std::string(kVlcKey) + "\"Version\"=\"0.8.6b\"\n");
  const TLibraryCheck check = CheckPlayerLibrary(GetProgramFilesFolder());
  EXPECT_TRUE(check.PlayerExecutableFound);
  EXPECT_TRUE(GateConnect(*check.LabelCaption).ConnectEnabled);
}

TEST(ErrorReportTest, MatchesTheErrorKind) {
  struct Case {
    const char* name;
    std::exception_ptr error;
    const char* text;
  } cases[] = {
      {"input/output", std::make_exception_ptr(EInOutError("Disk full")), "IO error : Disk full"},
      {"division by zero", std::make_exception_ptr(EDivByZero("Division by zero")),
       "Div by zero error : Division by zero"},
      {"registry type",
       std::make_exception_ptr(ERegistryException("Invalid data type for 'Version'")),
       "Unknown error"},
      {"standard library", std::make_exception_ptr(std::runtime_error("boom")), "Unknown error"},
      {"not an exception class", std::make_exception_ptr(42), "Unknown error"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ErrorReportText(c.error), c.text) << c.name;
  }
}
