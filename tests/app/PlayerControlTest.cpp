#include "app/PlayerControl.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <vector>

#include "app/Playlist.h"
#include "app/SystemFolders.h"
#include "framework/TStringList.h"
#include "platform/os/Processes.h"
#include "platform/os/Shell.h"
#include "tests/platform/os/TempDir.h"

TEST(PlayerControlTest, ExecutableNamesMatchAsTheSnapshotSeesThem) {
  struct Case {
    const char* field;
    const char* name;
    bool matches;
  } cases[] = {
      {"Strob.exe", "Strob.exe", true},
      {"strob.exe", "Strob.exe", true},
      {"STROB.EXE", "Strob.exe", true},
      {"C:\\Program Files\\Strob\\sTrOb.ExE", "Strob.exe", true},
      {"c:strob.exe", "Strob.exe", true},
      {"/tmp/x y/STROB.EXE", "Strob.exe", true},
      // Port rule: the launched "strob.exe" runs as "strob".
      {"strob", "Strob.exe", true},
      {"STROB", "Strob.exe", true},
      {"/usr/lib/project1/strob", "Strob.exe", true},
      // Prefixes, suffixes and further extensions never match.
      {"strob.exe.bak", "Strob.exe", false},
      {"strobx", "Strob.exe", false},
      {"xstrob", "Strob.exe", false},
      {"xStrob.exe", "Strob.exe", false},
      {"strob.ex", "Strob.exe", false},
      {"Strob.exe\\", "Strob.exe", false},
      {"", "Strob.exe", false},
      {"strob.com", "Strob.exe", false},
      // Without ".exe" in the name no extension is dropped.
      {"strob.exe", "strob", false},
      {"strob", "strob", true},
      // A name that is only the extension is not a program name.
      {"", ".exe", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExecutableNameMatches(c.field, c.name), c.matches) << c.field << " vs " << c.name;
  }
}

namespace {

// Starts program as our own child so that the test can reap it and see how it ended; with a
// user id, the child runs as that user.
pid_t Spawn(const std::string& program, uid_t user = static_cast<uid_t>(-1)) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (user != static_cast<uid_t>(-1) &&
        (setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0)) {
      _exit(126);
    }
    execl(program.c_str(), program.c_str(), "60", static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

bool SnapshotShows(pid_t pid, const std::string& name) {
  return os::ProcessExeName(static_cast<DWORD>(pid)) == name;
}

std::string ReadWhenPresent(const std::string& path) {
  for (int i = 0; i < 1000 && !std::filesystem::exists(path); ++i)
    Sleep(10);
  return ReadTextFile(path);
}

}  // namespace

TEST(PlayerControlTest, KillTaskEndsEveryMatchingProcessOfItsUserAndNoOther) {
  // A name of this test's own, so that no player or test of anyone else on the machine is hit.
  const std::string stem = "Strob" + std::to_string(getpid());
  const std::string upperStem = "STROB" + std::to_string(getpid());
  const std::string lowerStem = "strob" + std::to_string(getpid());
  TTempDir dir{"p1 player"};
  struct Copy {
    std::string path;
    bool dies;
    uid_t user = static_cast<uid_t>(-1);
  };
  std::vector<Copy> copies = {
      {dir / "a/" + stem + ".exe", true},
      {dir / "other folder/" + lowerStem + ".exe", true},
      {dir / "x y/" + upperStem + ".EXE", true},
      {dir / "b/" + lowerStem, true},
      {dir / "c/" + lowerStem + ".exe.bak", false},
      {dir / "d/" + lowerStem + "x", false},
      {dir / "e/x" + lowerStem + ".exe", false},
  };
  // The right name, but another user's program (only the superuser can start one).
  if (geteuid() == 0)
    copies.push_back({dir / "f/" + stem + ".exe", false, 65534});
  chmod(dir.Path().c_str(), 0755);
  std::vector<pid_t> pids;
  for (const Copy& copy : copies) {
    std::filesystem::create_directories(std::filesystem::path(copy.path).parent_path());
    chmod(std::filesystem::path(copy.path).parent_path().c_str(), 0755);
    std::filesystem::copy_file("/bin/sleep", copy.path);
    chmod(copy.path.c_str(), 0755);
    const pid_t pid = Spawn(copy.path, copy.user);
    ASSERT_GT(pid, 0);
    pids.push_back(pid);
  }
  for (std::size_t i = 0; i < pids.size(); ++i) {
    const std::string name = std::filesystem::path(copies[i].path).filename();
    bool seen = false;
    for (int tries = 0; tries < 500 && !(seen = SnapshotShows(pids[i], name)); ++tries)
      Sleep(10);
    ASSERT_TRUE(seen) << name;
  }

  KillTask(stem + ".exe");

  // Every kill KillTask sends has been sent when it returns, and a SIGKILL decides how its
  // target ends at once. So a survivor that is now ended with SIGTERM ends by SIGTERM, and a
  // process that KillTask hit ends by SIGKILL whatever comes after.
  for (std::size_t i = 0; i < pids.size(); ++i) {
    if (!copies[i].dies)
      kill(pids[i], SIGTERM);
  }
  for (std::size_t i = 0; i < pids.size(); ++i) {
    const std::string& path = copies[i].path;
    int status = 0;
    ASSERT_EQ(waitpid(pids[i], &status, 0), pids[i]) << path;
    ASSERT_TRUE(WIFSIGNALED(status)) << path;
    EXPECT_EQ(WTERMSIG(status), copies[i].dies ? SIGKILL : SIGTERM)
        << path << (copies[i].dies ? " must be terminated" : " must survive");
  }
}

TEST(PlayerControlTest, ThePlayerGetsTheUnquotedPlaylistPathThroughTheShell) {
  TTempDir dir{"p1 fake player"};
  const std::string bin = dir / "bin dir";
  const std::string record = dir / "args.txt";
  std::filesystem::create_directories(bin);
  // The fake player records its argument count and each argument, then leaves.
  WriteTextFile(bin + "/strob",
                "#!/bin/sh\n"
                "out='" +
                    record +
                    "'\n"
                    "{ echo \"$#\"; for a in \"$@\"; do echo \"[$a]\"; done; } > \"$out.tmp\"\n"
                    "mv \"$out.tmp\" \"$out\"\n",
                0755);
  const std::string temp = dir / "temp folder";
  std::filesystem::create_directories(temp);
  TScopedEnv tmpdir{"TMPDIR", temp.c_str()};
  const std::string path = std::string(std::getenv("PATH") != nullptr ? std::getenv("PATH") : "");
  TScopedEnv searchPath{"PATH", (bin + ":" + path).c_str()};

  const std::string playlist = PlaylistPath(GetTempFolder());
  ASSERT_EQ(playlist, temp + "/lst.m3u");
  EXPECT_GT(StartPlayer(0, playlist), 32);

  // The path is passed unquoted: its blanks split it into several arguments.
  std::istringstream words(playlist);
  std::vector<std::string> parts;
  for (std::string word; words >> word;)
    parts.push_back(word);
  std::string expected = std::to_string(parts.size()) + "\n";
  for (const std::string& part : parts)
    expected += "[" + part + "]\n";
  EXPECT_GT(parts.size(), 1u);
  EXPECT_EQ(ReadWhenPresent(record), expected);
}

TEST(PlayerControlTest, AMissingPlayerIsTheShellsFileNotFound) {
  TTempDir dir{"p1-no-player"};
  TScopedEnv searchPath{"PATH", dir.Path().c_str()};
  EXPECT_EQ(StartPlayer(0, dir / "lst.m3u"), SE_ERR_FNF);
}

#ifdef P1_LAUNCHER_PATH
// The whole road of a start: the client passes the playlist path unquoted, the shell splits it
// at its blanks, and the player launcher joins the pieces again for the player it chooses.
TEST(PlayerControlTest, TheLauncherHandsThePlayerTheWholePlaylistPath) {
  TTempDir dir{"p1 launcher run"};
  const std::string bin = dir / "bin dir";
  const std::string record = dir / "player args.txt";
  std::filesystem::create_directories(bin);
  std::filesystem::copy_file(P1_LAUNCHER_PATH, bin + "/strob");
  const std::string recorder = bin + "/recorder";
  WriteTextFile(recorder,
                "#!/bin/sh\n"
                "out='" +
                    record +
                    "'\n"
                    "{ echo \"$#\"; for a in \"$@\"; do echo \"[$a]\"; done; } > \"$out.tmp\"\n"
                    "mv \"$out.tmp\" \"$out\"\n",
                0755);
  const std::string temp = dir / "temp folder/";
  std::filesystem::create_directories(temp);
  const std::string path = std::string(std::getenv("PATH") != nullptr ? std::getenv("PATH") : "");
  TScopedEnv searchPath{"PATH", (bin + ":" + path).c_str()};
  TScopedEnv player{"STROB_PLAYER", recorder.c_str()};
  TScopedEnv config{"STROB_CONFIG", (dir / "no such config").c_str()};

  TStringList memo;
  const std::string playlist = PlaylistPath(temp);
  WritePlaylist(memo, playlist, "pw", "127.0.0.1");
  EXPECT_GT(StartPlayer(0, playlist), 32);
  // Both folders of the path hold blanks; the player is given the one path it can open.
  EXPECT_EQ(ReadWhenPresent(record), "1\n[" + playlist + "]\n");
}
#endif

TEST(PlayerControlTest, AFailedLauncherStartIsToldOnceWhateverFollows) {
  struct Case {
    const char* name;
    std::vector<int> results;  // shell results of the starts, in order
    std::vector<int> told;     // the results whose message was shown
  } cases[] = {
      {"every start works", {42, 42, 42}, {}},
      {"not found, again and again", {SE_ERR_FNF, SE_ERR_FNF, SE_ERR_FNF}, {SE_ERR_FNF}},
      {"found later, lost again", {42, SE_ERR_FNF, 42, SE_ERR_FNF}, {SE_ERR_FNF}},
      {"another failure first", {SE_ERR_ACCESSDENIED, SE_ERR_FNF}, {SE_ERR_ACCESSDENIED}},
      {"the boundary: 32 fails, 33 works", {33, 32}, {32}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> shown;
    TLauncherNotice notice([&](const std::string& text) { shown.push_back(text); });
    for (const int result : c.results)
      notice.AfterStart(result);
    std::vector<std::string> expected;
    for (const int result : c.told)
      expected.push_back(LauncherNoticeText(result));
    EXPECT_EQ(shown, expected) << c.name;
  }
}

TEST(PlayerControlTest, TheLauncherMessageSaysWhatIsMissingAndHowToInstallIt) {
  for (const int result : {SE_ERR_FNF, SE_ERR_PNF, SE_ERR_ACCESSDENIED, 11}) {
    const std::string text = LauncherNoticeText(result);
    EXPECT_NE(text.find("\"strob\""), std::string::npos) << text;
    EXPECT_NE(text.find("scripts/install"), std::string::npos) << text;
    EXPECT_NE(text.find("apt-get install mpv"), std::string::npos) << text;
  }
  EXPECT_NE(LauncherNoticeText(SE_ERR_FNF).find("neither beside Project1 nor on PATH"),
            std::string::npos);
  EXPECT_NE(LauncherNoticeText(11).find("(error 11)"), std::string::npos);
}
