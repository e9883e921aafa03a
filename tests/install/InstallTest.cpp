// scripts/install into a temporary prefix, then the uninstall: every file accounted for, the
// desktop entry valid, and the installed program and launcher working from where they were put.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/install/ScriptRun.h"
#include "tests/platform/os/TempDir.h"

namespace fs = std::filesystem;

namespace {

// What an install writes, relative to the prefix.
const std::set<std::string> kInstalled = {
    "bin/Project1",
    "lib/project1/Project1",
    "lib/project1/libproject1_gtk_module.so",
    "lib/project1/strob",
    "lib/project1/regtool",
    "lib/project1/main.htm",
    "lib/project1/check.png",
    "lib/project1/cross.png",
    "lib/project1/banner.png",
    "lib/project1/cone.png",
    "lib/project1/update.ini",
    "lib/project1/skin.ini",
    "lib/project1/Skins/Frost/Options.dat",
    "lib/project1/Skins/Frost/Master.bmp",
    "lib/project1/Skins/Frost/ButtonHuge.bmp",
    "lib/project1/register-player",
    "lib/project1/uninstall",
    "lib/project1/install-manifest",
    "share/applications/project1.desktop",
    "share/icons/hicolor/128x128/apps/project1.png",
};

// Every file and link below root, relative to it; folders are listed when listFolders is set.
std::set<std::string> Tree(const std::string& root, bool listFolders = false) {
  std::set<std::string> entries;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
    if (e.is_directory() && !e.is_symlink() && !listFolders)
      continue;
    // Lexically: a link is listed as itself, not as what it points to.
    entries.insert(e.path().lexically_relative(root).string() + (e.is_directory() ? "/" : ""));
  }
  return entries;
}

std::string Lines(const std::set<std::string>& items) {
  std::string text;
  for (const std::string& item : items)
    text += "  " + item + "\n";
  return text;
}

class InstallTest : public ::testing::Test {
 protected:
  TTempDir dir{"p1 install"};
  // A blank in the prefix: every path the install writes (the desktop entry's too) must
  // survive it.
  std::string prefix = dir / "my prefix";
  std::string programDir = prefix + "/lib/project1";
  std::string store = dir / "registry.reg";

  TEnvironment Environment() const {
    return {{"HOME", dir / "home"},
            {"PATH", "/usr/local/bin:/usr/bin:/bin"},
            {"PROJECT1_REGISTRY", store},
            {"TMPDIR", dir / "tmp/"}};
  }
  void SetUp() override {
    fs::create_directories(dir / "home");
    fs::create_directories(dir / "tmp");
    chmod((dir / "tmp").c_str(), 0700);
  }
  TScriptResult Install() {
    return RunScript(
        {"/bin/bash", P1_SOURCE_DIR "/scripts/install", "--from", P1_BUILD_DIR, "--prefix", prefix},
        Environment());
  }
  TScriptResult Uninstall() { return RunScript({programDir + "/uninstall"}, Environment()); }
};

TEST_F(InstallTest, InstallWritesEveryFileItListsAndUninstallRemovesExactlyThose) {
  // Somebody else's files in the folders the install shares.
  fs::create_directories(prefix + "/bin");
  fs::create_directories(prefix + "/share/applications");
  WriteTextFile(prefix + "/bin/other-tool", "#!/bin/sh\n", 0755);
  WriteTextFile(prefix + "/share/applications/other.desktop", "[Desktop Entry]\n");
  const std::set<std::string> before = Tree(prefix, true);

  const TScriptResult install = Install();
  ASSERT_EQ(install.status, 0) << install.output;

  std::set<std::string> added;
  for (const std::string& entry : Tree(prefix))
    if (!before.count(entry))
      added.insert(entry);
  EXPECT_EQ(added, kInstalled) << "installed:\n" << Lines(added);

  // The manifest names each of them (but itself), with its checksum or link target.
  std::set<std::string> listed;
  std::istringstream manifest(ReadTextFile(programDir + "/install-manifest"));
  for (std::string line; std::getline(manifest, line);) {
    std::istringstream fields(line);
    std::string kind, value;
    fields >> kind;
    if (kind == "file" || kind == "link") {
      fields >> value;
      std::string path;
      std::getline(fields, path);
      listed.insert(fs::path(path.substr(1)).lexically_relative(prefix).string());
    }
  }
  std::set<std::string> expected = kInstalled;
  expected.erase("lib/project1/install-manifest");
  EXPECT_EQ(listed, expected) << "listed:\n" << Lines(listed);

  // The program is reached through the link, and the files beside it are what the build made.
  EXPECT_EQ(fs::read_symlink(prefix + "/bin/Project1"), "../lib/project1/Project1");
  for (const char* program : {"Project1", "strob", "regtool", "register-player", "uninstall"})
    EXPECT_EQ(access((programDir + "/" + program).c_str(), X_OK), 0) << program;
  EXPECT_EQ(ReadTextFile(programDir + "/main.htm"),
            ReadTextFile(P1_SOURCE_DIR "/resources/main.htm"));

  // The desktop entry: valid, starting the installed program by its full path, under the
  // window class the program's windows carry, with the installed icon.
  const std::string desktop = prefix + "/share/applications/project1.desktop";
  ASSERT_TRUE(fs::exists("/usr/bin/desktop-file-validate")) << "scripts/setup installs it";
  const TScriptResult validate = RunScript({"/usr/bin/desktop-file-validate", desktop}, {});
  EXPECT_EQ(validate.status, 0) << validate.output;
  EXPECT_EQ(validate.output, "");
  const std::string entry = ReadTextFile(desktop);
  EXPECT_NE(entry.find("\nExec=\"" + programDir + "/Project1\"\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nTryExec=" + programDir + "/Project1\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nStartupWMClass=Project1\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nIcon=" + prefix + "/share/icons/hicolor/128x128/apps/project1.png\n"),
            std::string::npos)
      << entry;

  // The program writes its settings beside itself; the uninstall leaves them.
  WriteTextFile(programDir + "/config.ini", "[Settings]\r\nIP=192.168.0.20\r\nPass=x\r\n", 0600);
  const TScriptResult uninstall = Uninstall();
  ASSERT_EQ(uninstall.status, 0) << uninstall.output;
  EXPECT_NE(uninstall.output.find(programDir + "/config.ini"), std::string::npos)
      << uninstall.output;
  std::set<std::string> left = before;
  left.insert("lib/");
  left.insert("lib/project1/");
  left.insert("lib/project1/config.ini");
  EXPECT_EQ(Tree(prefix, true), left) << "left:\n" << Lines(Tree(prefix, true));
}

TEST_F(InstallTest, AConfiguredUpdateIniSurvivesAReinstallAndTheUninstall) {
  ASSERT_EQ(Install().status, 0);
  const std::string shipped = ReadTextFile(programDir + "/update.ini");
  EXPECT_NE(shipped.find("SHA256"), std::string::npos);
  const std::string configured =
      "[Update]\r\nHost=mirror.lan:8080\r\nSHA256=" + std::string(64, 'a') + "\r\n";
  WriteTextFile(programDir + "/update.ini", configured);

  const TScriptResult again = Install();
  ASSERT_EQ(again.status, 0) << again.output;
  EXPECT_EQ(ReadTextFile(programDir + "/update.ini"), configured);

  const TScriptResult uninstall = Uninstall();
  ASSERT_EQ(uninstall.status, 0) << uninstall.output;
  EXPECT_NE(uninstall.output.find(programDir + "/update.ini (changed since the install)"),
            std::string::npos)
      << uninstall.output;
  EXPECT_EQ(Tree(prefix, true),
            (std::set<std::string>{"lib/", "lib/project1/", "lib/project1/update.ini"}));
}

TEST_F(InstallTest, ASystemFolderIsNeverWrittenWithoutAPrefixThatAsksForIt) {
  // Without --prefix the install goes to ~/.local, and nowhere else.
  const TScriptResult install = RunScript(
      {"/bin/bash", P1_SOURCE_DIR "/scripts/install", "--from", P1_BUILD_DIR}, Environment());
  ASSERT_EQ(install.status, 0) << install.output;
  EXPECT_TRUE(fs::exists(dir / "home/.local/lib/project1/Project1"));
  const TScriptResult uninstall =
      RunScript({"/bin/bash", P1_SOURCE_DIR "/scripts/install", "--uninstall"}, Environment());
  ASSERT_EQ(uninstall.status, 0) << uninstall.output;
  EXPECT_EQ(Tree(dir / "home", true), std::set<std::string>{}) << Lines(Tree(dir / "home", true));

  // A prefix its user may not write to is refused before anything is written.
  fs::create_directories(dir / "locked");
  chmod((dir / "locked").c_str(), 0555);
  const TScriptResult refused = RunScript({"/bin/bash", P1_SOURCE_DIR "/scripts/install", "--from",
                                           P1_BUILD_DIR, "--prefix", dir / "locked/usr"},
                                          Environment());
  if (geteuid() != 0) {
    EXPECT_EQ(refused.status, 1) << refused.output;
    EXPECT_NE(refused.output.find("cannot write to " + dir / "locked"), std::string::npos)
        << refused.output;
    EXPECT_FALSE(fs::exists(dir / "locked/usr"));
  }
}

// Waits for the program to open a file of the watched folder named name.
bool WaitForOpen(int watch, const std::string& name, pid_t program, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  alignas(inotify_event) char buffer[8192];
  while (std::chrono::steady_clock::now() < end) {
    const ssize_t n = read(watch, buffer, sizeof buffer);
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->len > 0 && name == event->name)
        return true;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
    if (n <= 0) {
      if (kill(program, 0) != 0)
        return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  return false;
}

TEST_F(InstallTest, TheInstalledProgramStartsHeadlessFromItsLinkAndReadsItsStartPage) {
  ASSERT_EQ(Install().status, 0);
  // The required version, so that the main window comes up without the update window.
  WriteTextFile(store,
                "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\VideoLAN\\VLC]\n"
                "\"Version\"=\"0.8.6b\"\n",
                0600);
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, programDir.c_str(), IN_OPEN), 0);

  // Started by its link on bin/, as from a command line; the program finds its folder through
  // the link and shows the start page beside itself when its window becomes active.
  TEnvironment env = Environment();
  env["PROJECT1_HEADLESS"] = "1";
  const pid_t program = StartProgram({prefix + "/bin/Project1"}, env);
  ASSERT_GT(program, 0);
  const bool opened = WaitForOpen(watch, "main.htm", program, std::chrono::seconds(30));
  const bool running = kill(program, 0) == 0;
  // Headless, none of the GTK module's libraries is mapped.
  const std::string maps = ReadTextFile("/proc/" + std::to_string(program) + "/maps");
  StopProgram(program);
  close(watch);
  EXPECT_TRUE(opened) << "the installed program did not read " << programDir << "/main.htm";
  EXPECT_TRUE(running);
  EXPECT_EQ(maps.find("libproject1_gtk_module"), std::string::npos);
  EXPECT_EQ(maps.find("libgtk-3"), std::string::npos);
}

TEST_F(InstallTest, TheInstalledLauncherSitsBesideTheProgramAndPlaysThePlaylist) {
  ASSERT_EQ(Install().status, 0);
  // The shell looks for "strob.exe" in the program's own folder before PATH: the launcher is
  // installed there, as the program itself is.
  EXPECT_EQ(fs::canonical(prefix + "/bin/Project1").parent_path(),
            fs::canonical(programDir + "/strob").parent_path());

  // The installed launcher plays with the player it is given (a fake one that records).
  const std::string record = dir / "played.txt";
  WriteTextFile(dir / "player", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record + "'\n", 0755);
  WriteTextFile(dir / "tmp/lst.m3u", "#M3U Files\r\nhttp://root:x@192.168.0.20/video.m3u\r\n");
  TEnvironment env = Environment();
  env["STROB_PLAYER"] = dir / "player";
  const TScriptResult play = RunScript({programDir + "/strob", dir / "tmp/lst.m3u"}, env);
  EXPECT_EQ(play.status, 0) << play.output;
  EXPECT_EQ(ReadTextFile(record), dir / "tmp/lst.m3u\n");
}

}  // namespace
