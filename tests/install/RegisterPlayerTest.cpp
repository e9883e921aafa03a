// The player registration of the install (scripts/register-player): the version the program's
// check expects is recorded only when a player that the launcher can use is on PATH, and a value
// that is there already is never changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/install/ScriptRun.h"
#include "tests/platform/os/TempDir.h"

namespace {

constexpr char kStoreHead[] = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\VideoLAN\\VLC]\n";

struct TRegistration {
  TScriptResult run;
  std::string version;  // what regtool reads back afterwards; "" when there is none
  std::string store;    // the store file's content afterwards; "" when there is none
};

class RegisterPlayerTest : public ::testing::Test {
 protected:
  TTempDir dir{"p1 register"};
  std::string bin = dir / "bin";
  std::string storePath = dir / "config/project1/registry.reg";

  void SetUp() override { std::filesystem::create_directories(bin); }

  // A program on the test's PATH that does nothing.
  void AddProgram(const std::string& name, mode_t mode = 0755) {
    WriteTextFile(bin + "/" + name, "#!/bin/sh\nexit 0\n", mode);
  }

  // Runs the script with PATH set to path alone (nothing of the machine's own players) and the
  // store in the test's folder through XDG_CONFIG_HOME, as a person's default store.
  TRegistration Register(const std::string& path) {
    const TEnvironment env{
        {"PATH", path}, {"HOME", dir.Path()}, {"XDG_CONFIG_HOME", dir / "config"}};
    TRegistration result;
    result.run = RunScript(
        {"/bin/bash", P1_SOURCE_DIR "/scripts/register-player", "--regtool", P1_REGTOOL_PATH}, env);
    const TScriptResult read =
        RunScript({P1_REGTOOL_PATH, "get", "HKLM\\SOFTWARE\\VideoLAN\\VLC", "Version"}, env);
    if (read.status == 0)
      result.version = read.output.substr(0, read.output.find('\n'));
    if (std::filesystem::exists(storePath))
      result.store = ReadTextFile(storePath);
    return result;
  }
};

TEST_F(RegisterPlayerTest, TheVersionIsRecordedOnlyWhenAPlayerIsOnPath) {
  struct Case {
    const char* name;
    std::vector<const char*> players;  // programs put into bin/
    mode_t mode;
    bool recorded;
  } cases[] = {
      {"mpv", {"mpv"}, 0755, true},
      {"vlc", {"vlc"}, 0755, true},
      {"cvlc alone", {"cvlc"}, 0755, true},
      {"no player", {}, 0755, false},
      {"other players strob does not use", {"mplayer", "totem"}, 0755, false},
      {"an mpv that may not be executed", {"mpv"}, 0644, false},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(bin);
    std::filesystem::remove_all(dir / "config");
    std::filesystem::create_directories(bin);
    for (const char* player : c.players)
      AddProgram(player, c.mode);
    const TRegistration r = Register(bin);
    if (c.recorded) {
      EXPECT_EQ(r.run.status, 0) << c.name << "\n" << r.run.output;
      EXPECT_EQ(r.version, "0.8.6b") << c.name;
      EXPECT_NE(r.run.output.find(bin + "/" + c.players[0]), std::string::npos)
          << c.name << ": the player found is named\n"
          << r.run.output;
    } else {
      EXPECT_EQ(r.run.status, 1) << c.name << "\n" << r.run.output;
      EXPECT_EQ(r.store, "") << c.name << ": nothing may be written";
      // In plain words, with the packages to install.
      EXPECT_NE(r.run.output.find("no player is installed"), std::string::npos) << r.run.output;
      EXPECT_NE(r.run.output.find("\"mpv\" or \"vlc\""), std::string::npos) << r.run.output;
      EXPECT_NE(r.run.output.find("sudo apt-get install mpv"), std::string::npos) << r.run.output;
    }
  }
}

TEST_F(RegisterPlayerTest, TheCurrentFolderIsNotSearchedForAPlayer) {
  // An empty PATH entry means the current folder to a shell; the launcher skips it, and so does
  // the registration. The script runs in a folder that holds an mpv.
  AddProgram("mpv");
  const TEnvironment env{{"PATH", ":" + dir / "empty"}, {"XDG_CONFIG_HOME", dir / "config"}};
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(bin);
  const TScriptResult run = RunScript(
      {"/bin/bash", P1_SOURCE_DIR "/scripts/register-player", "--regtool", P1_REGTOOL_PATH}, env);
  std::filesystem::current_path(before);
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_FALSE(std::filesystem::exists(storePath));
}

TEST_F(RegisterPlayerTest, AValueThatIsThereAlreadyIsNeverChanged) {
  AddProgram("mpv");
  struct Case {
    const char* name;
    std::string store;
    int status;
    const char* says;
  } cases[] = {
      {"the required version", std::string(kStoreHead) + "\"Version\"=\"0.8.6b\"\n", 0,
       "kept the player version already recorded"},
      {"another version", std::string(kStoreHead) + "\"Version\"=\"2.0.1\"\n", 0,
       "The connect button stays grey unless it reads \"0.8.6b\""},
      {"an empty version", std::string(kStoreHead) + "\"Version\"=\"\"\n", 0,
       "The connect button stays grey"},
      {"a store that is not a registry file", "not a registry file\n", 2,
       "the registry store cannot be read"},
  };
  for (const Case& c : cases) {
    std::filesystem::create_directories(dir / "config/project1");
    WriteTextFile(storePath, c.store, 0600);
    const TRegistration r = Register(bin);
    EXPECT_EQ(r.run.status, c.status) << c.name << "\n" << r.run.output;
    EXPECT_EQ(r.store, c.store) << c.name << ": the store must stay as it was";
    EXPECT_NE(r.run.output.find(c.says), std::string::npos) << c.name << "\n" << r.run.output;
  }
  // Another value of the key is not a reason to keep: the version is added beside it.
  WriteTextFile(storePath, std::string(kStoreHead) + "\"InstallDir\"=\"/opt/vlc\"\n", 0600);
  const TRegistration r = Register(bin);
  EXPECT_EQ(r.run.status, 0) << r.run.output;
  EXPECT_EQ(r.version, "0.8.6b");
  EXPECT_NE(r.store.find("\"InstallDir\"=\"/opt/vlc\""), std::string::npos) << r.store;
}

}  // namespace
