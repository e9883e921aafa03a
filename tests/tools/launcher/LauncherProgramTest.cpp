// Runs the strob launcher as the client does, with fake players that record their arguments.
#include <gtest/gtest.h>

#include <filesystem>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tools/simulator/Simulator.h"

namespace {

// A player stand-in. It writes its pid and then its arguments ($0 first), one a line, into
// $STROB_TEST_RECORD (atomically, by renaming), then sleeps for $STROB_TEST_SLEEP seconds when
// that is set, else exits with $STROB_TEST_EXIT.
constexpr char kFakePlayer[] = R"(#!/bin/sh
if [ -n "$STROB_TEST_IGNORE_TERM" ]; then trap '' TERM; fi
{ echo $$; printf '%s\n' "$0" "$@"; } > "$STROB_TEST_RECORD.part"
/bin/mv "$STROB_TEST_RECORD.part" "$STROB_TEST_RECORD"
if [ -n "$STROB_TEST_SLEEP" ]; then exec /bin/sleep "$STROB_TEST_SLEEP"; fi
if [ -n "$STROB_TEST_KILL_SELF" ]; then kill -9 $$; fi
exit "${STROB_TEST_EXIT:-0}"
)";

struct TRecord {
  bool Present = false;
  pid_t Pid = 0;
  std::vector<std::string> Arguments;  // the program path first
};

class LauncherProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/strob-test-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    fRoot = folder;
    fBin = fRoot + "/bin";
    ASSERT_EQ(::mkdir(fBin.c_str(), 0755), 0);
    fRecord = fRoot + "/record";
    fPlaylist = fRoot + "/lst.m3u";
    // Nothing listens there: the launcher cannot resolve the stream and hands the player the
    // playlist itself.
    WriteFile(fPlaylist, "#M3U Files\r\nhttp://root:secret@127.0.0.1:1/video.m3u\r\n");
    ResetCase();
  }

  // Empties the PATH folder, forgets the last record and restores the base environment.
  void ResetCase() {
    for (const auto& entry : std::filesystem::directory_iterator(fBin))
      std::filesystem::remove(entry.path());
    std::filesystem::remove(fRecord);
    fEnvironment = {"PATH=" + fBin, "STROB_TEST_RECORD=" + fRecord,
                    "STROB_CONFIG=" + fRoot + "/no-such.conf"};
  }

  void TearDown() override { std::filesystem::remove_all(fRoot); }

  static void WriteFile(const std::string& path, const std::string& text, mode_t mode = 0644) {
    std::ofstream(path, std::ios::binary) << text;
    ::chmod(path.c_str(), mode);
  }

  // Sets one variable of the launcher's environment, replacing an earlier value.
  void SetVariable(const std::string& name, const std::string& value) {
    std::erase_if(fEnvironment,
                  [&](const std::string& entry) { return entry.starts_with(name + "="); });
    fEnvironment.push_back(name + "=" + value);
  }

  void UnsetVariable(const std::string& name) {
    std::erase_if(fEnvironment,
                  [&](const std::string& entry) { return entry.starts_with(name + "="); });
  }

  std::string AddFake(const std::string& name) {
    const std::string path = fBin + "/" + name;
    WriteFile(path, kFakePlayer, 0755);
    return path;
  }

  // Starts the launcher with the arguments and the environment; its stderr goes to a pipe.
  pid_t Start(const std::vector<std::string>& arguments, const std::string& folder = "/") {
    int err[2];
    EXPECT_EQ(::pipe2(err, O_CLOEXEC), 0);
    std::vector<std::string> argvText{STROB_PATH};
    argvText.insert(argvText.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv, envp;
    for (auto& text : argvText)
      argv.push_back(text.data());
    argv.push_back(nullptr);
    for (auto& text : fEnvironment)
      envp.push_back(text.data());
    envp.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::dup2(err[1], 2);
      if (::chdir(folder.c_str()) != 0)
        ::_exit(120);
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(121);
    }
    ::close(err[1]);
    fStderr = err[0];
    return pid;
  }

  // Waits for the launcher and returns its exit code (128 + signal when killed).
  int Finish(pid_t pid) {
    std::string text;
    char chunk[512];
    ssize_t got;
    while ((got = ::read(fStderr, chunk, sizeof chunk)) > 0) {
      text.append(chunk, static_cast<size_t>(got));
    }
    ::close(fStderr);
    fErrors = text;
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  int Run(const std::vector<std::string>& arguments, const std::string& folder = "/") {
    return Finish(Start(arguments, folder));
  }

  TRecord ReadRecord() const {
    TRecord record;
    std::ifstream file(fRecord);
    std::string line;
    if (!std::getline(file, line))
      return record;
    record.Present = true;
    record.Pid = static_cast<pid_t>(std::stol(line));
    while (std::getline(file, line))
      record.Arguments.push_back(line);
    return record;
  }

  // The fake writes its record once it runs; a slow machine may take a moment to start it.
  TRecord AwaitRecord() const {
    for (int i = 0; i < 1000; ++i) {
      const TRecord record = ReadRecord();
      if (record.Present)
        return record;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
  }

  std::string fRoot, fBin, fRecord, fPlaylist, fErrors;
  std::vector<std::string> fEnvironment;
  int fStderr = -1;
};

TEST_F(LauncherProgramTest, StartsTheChosenPlayerWithTheAbsolutePlaylistPath) {
  struct TCase {
    const char* name;
    std::vector<std::string> fakes;            // programs placed in the PATH folder
    std::string setting;                       // STROB_PLAYER ("@" stands for the PATH folder)
    std::string config;                        // contents of the configuration file, if any
    std::string expectedProgram;               // the fake that must have run
    std::vector<std::string> expectedOptions;  // between the program and the playlist path
  };
  const std::vector<TCase> cases = {
      {"setting by path", {"player"}, "@/player", "", "player", {}},
      {"setting by name on PATH", {"player"}, "player", "", "player", {}},
      {"configuration file", {"player", "mpv"}, "", "# ours\nplayer = player\n", "player", {}},
      {"setting beats configuration", {"one", "two"}, "one", "player=two\n", "one", {}},
      {"mpv first on PATH",
       {"cvlc", "vlc", "mpv"},
       "",
       "",
       "mpv",
       {"--no-terminal", "--force-window=immediate", "--ytdl=no", "--"}},
      {"vlc before cvlc", {"cvlc", "vlc"}, "", "", "vlc", {"--no-video-title-show"}},
      {"cvlc alone", {"cvlc"}, "", "", "cvlc", {"--no-video-title-show"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetCase();
    for (const std::string& fake : c.fakes)
      AddFake(fake);
    if (!c.setting.empty()) {
      std::string setting = c.setting;
      if (setting[0] == '@')
        setting = fBin + setting.substr(1);
      SetVariable("STROB_PLAYER", setting);
    }
    if (!c.config.empty()) {
      WriteFile(fRoot + "/strob.conf", c.config);
      SetVariable("STROB_CONFIG", fRoot + "/strob.conf");
    }
    EXPECT_EQ(Run({fPlaylist}), 0) << fErrors;
    const TRecord record = ReadRecord();
    ASSERT_TRUE(record.Present) << fErrors;
    std::vector<std::string> expected{fBin + "/" + c.expectedProgram};
    expected.insert(expected.end(), c.expectedOptions.begin(), c.expectedOptions.end());
    expected.push_back(fPlaylist);
    EXPECT_EQ(record.Arguments, expected);
  }
}

// The client passes the playlist path unquoted and relative paths are possible; neither the
// path nor the playlist's text may reach a shell.
TEST_F(LauncherProgramTest, HandsOverAwkwardPlaylistPathsVerbatim) {
  AddFake("mpv");
  const std::string odd = fRoot + "/Temp Folder;$(touch pwned)";
  ASSERT_EQ(::mkdir(odd.c_str(), 0755), 0);
  const std::string oddPlaylist = odd + "/lst.m3u";
  WriteFile(oddPlaylist, "#M3U Files\n`touch pwned2`\n");
  struct TCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string folder;
    std::string expected;
  };
  const std::vector<TCase> cases = {
      {"one argument", {oddPlaylist}, "/", oddPlaylist},
      {"split at the blank", {fRoot + "/Temp", "Folder;$(touch pwned)/lst.m3u"}, "/", oddPlaylist},
      {"relative to the current folder", {"lst.m3u"}, fRoot, fPlaylist},
      {"relative, beginning with a dash", {"-lst.m3u"}, fRoot, fRoot + "/-lst.m3u"},
  };
  WriteFile(fRoot + "/-lst.m3u", "http://127.0.0.1:1/video.m3u\n");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    ::unlink(fRecord.c_str());
    EXPECT_EQ(Run(c.arguments, c.folder), 0) << fErrors;
    const TRecord record = ReadRecord();
    ASSERT_TRUE(record.Present) << fErrors;
    ASSERT_FALSE(record.Arguments.empty());
    EXPECT_EQ(record.Arguments.back(), c.expected);
  }
  EXPECT_NE(::access((fRoot + "/pwned").c_str(), F_OK), 0);
  EXPECT_NE(::access("/pwned", F_OK), 0);
  EXPECT_NE(::access((fRoot + "/pwned2").c_str(), F_OK), 0);
}

TEST_F(LauncherProgramTest, EndsWithThePlayersExitCode) {
  AddFake("mpv");
  struct TCase {
    const char* variable;
    const char* value;
    int expected;
  };
  for (const TCase& c : std::vector<TCase>{{"STROB_TEST_EXIT", "5", 5},
                                           {"STROB_TEST_EXIT", "0", 0},
                                           {"STROB_TEST_KILL_SELF", "1", 128 + SIGKILL}}) {
    SCOPED_TRACE(c.variable);
    SetVariable(c.variable, c.value);
    EXPECT_EQ(Run({fPlaylist}), c.expected) << fErrors;
    UnsetVariable(c.variable);
  }
}

// The client stops playback by killing the launcher with SIGKILL; the player must not outlive it.
TEST_F(LauncherProgramTest, KillingTheLauncherWithSigkillKillsThePlayer) {
  // Orphans are handed to this process, so the player's end can be observed with waitpid.
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  AddFake("mpv");
  SetVariable("STROB_TEST_SLEEP", "30");
  const pid_t launcher = Start({fPlaylist});
  const TRecord record = AwaitRecord();
  ASSERT_TRUE(record.Present);
  ASSERT_EQ(::kill(launcher, SIGKILL), 0);
  EXPECT_EQ(Finish(launcher), 128 + SIGKILL);
  // Without the tie the player would sleep its 30 s and exit normally.
  int status = 0;
  ASSERT_EQ(::waitpid(record.Pid, &status, 0), record.Pid);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
}

TEST_F(LauncherProgramTest, SignalsToTheLauncherReachThePlayer) {
  AddFake("mpv");
  SetVariable("STROB_TEST_SLEEP", "30");
  struct TCase {
    const char* name;
    int signal;
    bool playerIgnoresTerm;
    int expected;  // the launcher ends with the player's status
  };
  const std::vector<TCase> cases = {
      {"SIGTERM", SIGTERM, false, 128 + SIGTERM},
      {"SIGINT", SIGINT, false, 128 + SIGINT},
      {"SIGTERM ignored: killed after the grace time", SIGTERM, true, 128 + SIGKILL},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    ::unlink(fRecord.c_str());
    if (c.playerIgnoresTerm) {
      SetVariable("STROB_TEST_IGNORE_TERM", "1");
    }
    const pid_t launcher = Start({fPlaylist});
    ASSERT_TRUE(AwaitRecord().Present);
    ASSERT_EQ(::kill(launcher, c.signal), 0);
    EXPECT_EQ(Finish(launcher), c.expected) << fErrors;
    UnsetVariable("STROB_TEST_IGNORE_TERM");
  }
}

TEST_F(LauncherProgramTest, ReportsWhatKeepsItFromPlaying) {
  struct TCase {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> fakes;
    std::string setting;
    int expectedCode;
    std::string expectedMessage;
  };
  const std::string folder = fRoot;
  const std::string missing = fRoot + "/missing.m3u";
  const std::string commentsOnly = fRoot + "/comments.m3u";
  WriteFile(commentsOnly, "#M3U Files\r\n\r\n   \r\n");
  const std::vector<TCase> cases = {
      {"no playlist given", {}, {"mpv"}, "", 64, "usage: strob PLAYLIST"},
      {"missing playlist", {missing}, {"mpv"}, "", 66, "No such file or directory"},
      {"folder as playlist", {folder}, {"mpv"}, "", 66, "not a regular file"},
      {"nothing to play", {commentsOnly}, {"mpv"}, "", 66, "lists nothing to play"},
      {"no player installed", {fPlaylist}, {}, "", 127, "no player found: install mpv or VLC"},
      {"setting names a missing program",
       {fPlaylist},
       {"mpv"},
       "nosuch",
       127,
       "the player \"nosuch\" named by STROB_PLAYER is not an executable program"},
      {"player cannot be executed", {fPlaylist}, {}, "@/broken", 126, "cannot start the player"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetCase();
    for (const std::string& fake : c.fakes)
      AddFake(fake);
    // Executable by its mode, but neither a binary nor a script.
    WriteFile(fBin + "/broken", "plain text\n", 0755);
    if (!c.setting.empty()) {
      std::string setting = c.setting;
      if (setting[0] == '@')
        setting = fBin + setting.substr(1);
      SetVariable("STROB_PLAYER", setting);
    }
    EXPECT_EQ(Run(c.arguments), c.expectedCode);
    EXPECT_NE(fErrors.find(c.expectedMessage), std::string::npos) << fErrors;
    EXPECT_FALSE(ReadRecord().Present) << "a player was started";
  }
}

// The launcher against the demo receiver, which reports unknown PIDs ("ffffffff") for a while
// after every zap: the player gets the stream only once its audio is known.
class LauncherReceiverTest : public LauncherProgramTest {
 protected:
  void StartReceiver(std::chrono::milliseconds pidDelay) {
    sim::TSimulatorConfig config;
    config.PidDelay = pidDelay;
    config.EnableDownload = false;
    fReceiver = std::make_unique<sim::TSimulator>(config);
    fReceiver->Start();
    WriteFile(fPlaylist, "#M3U Files\r\nhttp://root:dreambox@127.0.0.1:" +
                             std::to_string(fReceiver->WebPort()) + "/video.m3u\r\n");
    AddFake("mpv");
  }

  // Zaps as the receiver's page does; the playlist then names unknown PIDs.
  void Zap(const std::string& name) {
    const sim::TChannelList& channels = fReceiver->State().Channels();
    for (std::size_t i = 0; i < channels.Services.size(); ++i) {
      if (channels.Services[i].Name == name) {
        fReceiver->State().Zap(static_cast<int>(i));
        return;
      }
    }
    FAIL() << "no service " << name;
  }

  std::string PlaylistUrl() const { return fReceiver->Web().PlaylistUrl(); }

  std::unique_ptr<sim::TSimulator> fReceiver;
};

TEST_F(LauncherReceiverTest, WaitsUntilTheReceiverKnowsTheChannelsStreams) {
  const std::vector<std::string> mpvOptions = {"--no-terminal", "--force-window=immediate",
                                               "--ytdl=no"};
  struct TCase {
    const char* name;
    std::string service;
    std::string knownUrlEnd;  // the stream URL's PIDs once they are known
    bool audioOnly;
  };
  const std::vector<TCase> cases = {
      {"a TV service", "ZDF", "/0,0065,006e,0078,0079", false},
      // A radio service's video PID stays unknown: the stream carries its audio alone.
      {"a radio service", "Bayern 3", "/0,006e,00c1", true},
  };
  StartReceiver(std::chrono::milliseconds(800));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    ::unlink(fRecord.c_str());
    Zap(c.service);
    ASSERT_NE(PlaylistUrl().find("/0,ffffffff,ffffffff"), std::string::npos);
    EXPECT_EQ(Run({fPlaylist}), 0) << fErrors;
    const TRecord record = ReadRecord();
    ASSERT_TRUE(record.Present) << fErrors;
    std::vector<std::string> expected{fBin + "/mpv"};
    expected.insert(expected.end(), mpvOptions.begin(), mpvOptions.end());
    if (c.audioOnly)
      expected.push_back("--no-video");
    expected.push_back("--");
    expected.push_back("http://127.0.0.1:" + std::to_string(fReceiver->StreamPort()) +
                       c.knownUrlEnd);
    EXPECT_EQ(record.Arguments, expected);
  }
}

// A receiver that never learns the PIDs: after five seconds the player gets the playlist as it
// is, as it would without the launcher's wait.
TEST_F(LauncherReceiverTest, GivesUpAfterFiveSecondsAndPlaysThePlaylist) {
  StartReceiver(std::chrono::hours(1));
  Zap("ZDF");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Run({fPlaylist}), 0) << fErrors;
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(4900));
  EXPECT_LT(waited, std::chrono::seconds(30));
  const TRecord record = ReadRecord();
  ASSERT_TRUE(record.Present) << fErrors;
  EXPECT_EQ(record.Arguments.back(), fPlaylist);
  EXPECT_NE(fErrors.find("strob: the receiver did not know the channel's audio streams within 5 s"),
            std::string::npos)
      << fErrors;
}

}  // namespace
