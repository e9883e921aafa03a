/*
 * Tests the update window's logic through a recording view and injected operations, against the
 * simulator's download server. The fixture routes the HTTP component's work events into WorkBegin,
 * Work and WorkEnd. It supplies a clock that advances by `tick` on each reading, and it logs
 * sleeps, installer starts and restarts in `calls` without really pausing or spawning. The tests
 * check the order of visible effects in `view.log`, the saved file, the checksum gate in front of
 * the installer, and the recheck and restart that follow every download, including a failed one.
 * Free tests cover rounding, the loading of update.ini and the real restart.
 */
#include "app/UpdateWindowLogic.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

#include "app/PlayerLibrary.h"
#include "app/Sha256.h"
#include "app/UpdateWindowView.h"
#include "framework/Exceptions.h"
#include "http/NetExceptions.h"
#include "http/NetHTTP.h"
#include "tests/app/WaitFor.h"
#include "tests/platform/os/TempDir.h"
#include "tools/simulator/Simulator.h"

namespace {

// The clock counts in days, so one second is 1/86400 of a unit; 0.999 * kSecond is just under one
// whole second.
constexpr double kSecond = 1.0 / 86400.0;

// Holds the label, gauge and panels like the window does (the gauge clamps its progress to
// 0..MaxValue as the skinned gauge does) and logs every visible effect in order.
class TRecordingView : public TUpdateWindowView {
 public:
  // Starts non-empty so a test can see the logic clear it: the first entry of a check is
  // "caption=".
  std::string caption = "----------------------------------";
  // Progress can never exceed the maximum: SetGaugeMaxValue pulls it down, and SetGaugeProgress
  // clamps it.
  std::int32_t gaugeMax = 100, gaugeProgress = 0;
  // Index 0 holds the progress or completion text, 1 the rate, and 2 the previous event's count.
  std::string panels[3];
  std::vector<std::string> log;
  // Returned by AskYesCancel; false acts as Cancel, so no installer is started.
  bool answerYes = false;
  // Counted rather than logged, so it never shifts the positions that the order checks rely on.
  int antiFreezeCalls = 0;
  // Runs when the "Press OK" message is shown, before it is closed (the user's wait).
  std::function<void()> onInstallWait;

  std::string StatusCaption() const override { return caption; }
  void SetStatusCaption(const std::string& text) override {
    caption = text;
    // An empty text logs as "caption=", which the tests treat as the label being cleared.
    log.push_back("caption=" + text);
  }
  void RepaintStatusLabel() override { log.push_back("repaint label"); }
  void ShowDownloadPicture() override { log.push_back("cone"); }
  void ShowInstalledPicture() override { log.push_back("check"); }
  std::int32_t GaugeMaxValue() const override { return gaugeMax; }
  void SetGaugeMaxValue(std::int32_t value) override {
    gaugeMax = value;
    // Only lowering the maximum moves the progress; raising it leaves the progress where it was.
    gaugeProgress = std::min(gaugeProgress, gaugeMax);
  }
  std::int32_t GaugeProgress() const override { return gaugeProgress; }
  void SetGaugeProgress(std::int32_t value) override {
    // With a zero maximum, as in a download without a length, the progress stays at 0 whatever
    // count arrives.
    gaugeProgress = std::clamp(value, 0, gaugeMax);
  }
  void SetPanelText(int index, const std::string& text) override {
    panels[index] = text;
    log.push_back("panel" + std::to_string(index) + "=" + text);
  }
  bool AskYesCancel(const std::string& text) override {
    log.push_back("ask:" + text);
    return answerYes;
  }
  void ShowMessageBox(const std::string& text) override {
    log.push_back("box:" + text);
    // Only the wait message runs the hook, so a test can wait for the installer there, before the
    // logic goes on to the recheck.
    if (text == kInstallWaitMessage && onInstallWait)
      onInstallWait();
  }
  void RepaintWindow() override { log.push_back("repaint"); }
  void ProcessAntiFreeze() override { ++antiFreezeCalls; }
  void TerminateApplication() override { log.push_back("terminate"); }

  // The log entries that start with prefix, in order.
  std::vector<std::string> Entries(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& entry : log) {
      // rfind with position 0 only matches at the start, so this is a starts-with test.
      if (entry.rfind(prefix, 0) == 0)
        found.push_back(entry);
    }
    return found;
  }
  bool Logged(const std::string& entry) const {
    // Exact match of a whole entry, unlike Entries.
    return std::find(log.begin(), log.end(), entry) != log.end();
  }
};

class UpdateWindowLogicTest : public ::testing::Test {
 protected:
  TTempDir dir{"p1 update window"};
  std::string programDir = dir / "program folder/";
  std::string store = dir / "registry.reg";
  // Points the registry reads at `store` for the fixture's lifetime, so WriteVersion controls what
  // the recheck finds.
  TScopedEnv registryEnv{"PROJECT1_REGISTRY", store.c_str()};
  TRecordingView view;
  // Its work events reach the logic only through the handlers set in SetUp.
  TNetHTTP http;
  // The clock moves by `tick` at every reading, so that the whole-second rule is deterministic.
  double clock = 45000.5;
  // Zero by default: the clock stays still unless a test moves `clock` itself or sets a tick.
  double tick = 0;
  std::vector<std::string> calls;
  int restartResult = 0;
  // Runs after the checks, just before the installer is started.
  std::function<void()> beforeStart;
  // Members are built in declaration order, so the view, http, the clock and `calls` all exist
  // before the logic takes references to them and captures `this`.
  TUpdateWindowLogic logic{view, http, programDir,
                           TUpdateOperations{[this] { return clock += tick; },
                                             [this](std::uint32_t ms) {
                                               // Records the pause instead of sleeping, so a test
                                               // does not wait for it.
                                               calls.push_back("sleep " + std::to_string(ms));
                                             },
                                             [this](int fd, const std::string& path) {
                                               calls.push_back("install " + path);
                                               if (beforeStart)
                                                 beforeStart();
                                               // Still starts the installer for real with the
                                               // descriptor and path it was given, so the checksum
                                               // tests can see it run.
                                               return StartInstallerProgram(fd, path);
                                             },
                                             [this](const std::string& folder) {
                                               calls.push_back("restart " + folder);
                                               // Records the folder and returns restartResult
                                               // without spawning anything.
                                               return restartResult;
                                             }}};
  sim::TSimulator simulator;

  void SetUp() override {
    std::filesystem::create_directories(programDir);
    simulator.Start();
    // Connects the HTTP events to the logic; the direct-call test drives the same handlers without
    // a transfer.
    http.OnWorkBegin = [this](TNetComponent*, TWorkMode mode, std::int32_t max) {
      logic.WorkBegin(mode, max);
    };
    http.OnWork = [this](TNetComponent*, TWorkMode mode, std::int32_t count) {
      logic.Work(mode, count);
    };
    http.OnWorkEnd = [this](TNetComponent*, TWorkMode mode) { logic.WorkEnd(mode); };
  }
  void TearDown() override { simulator.Stop(); }

  void Serve(const std::string& content, sim::TDownloadMode mode, size_t chunk = 16384) {
    sim::TDownloadConfig config;
    config.Content = content;
    config.Mode = mode;
    config.ChunkSize = chunk;
    simulator.SetDownload(config);
  }
  void WriteUpdateSettings(const std::string& sha) {
    // Always writes a SHA256 line; with an empty argument it reads "SHA256=", which the logic
    // treats as no checksum set.
    WriteTextFile(programDir + "update.ini",
                  "[Update]\r\nHost=127.0.0.1:" + std::to_string(simulator.DownloadPort()) +
                      "\r\nSHA256=" + sha + "\r\n");
  }
  void WriteVersion(const std::string& valueLine) {
    // An empty valueLine leaves the key without a version value, so the recheck reports "Not Found
    // ".
    WriteTextFile(store,
                  "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\VideoLAN\\VLC]\n" + valueLine + "\n",
                  0600);
  }
  std::string SavedInstaller() const { return programDir + "vlc-0.8.6b-win32.exe"; }
  // Runs the Download handler and returns the error that escaped it, if any.
  std::exception_ptr Download() {
    try {
      logic.DownloadClick();
    } catch (...) {
      return std::current_exception();
    }
    return nullptr;
  }
};

// Formats a protocol error as "code message", for example "404 HTTP/1.1 404 Not Found"; any other
// error gives "another error", so the comparison fails visibly.
std::string ProtocolStatus(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const ENetHTTPProtocolException& e) {
    return std::to_string(e.ErrorCode()) + " " + e.Message();
  } catch (...) {
    return "another error";
  }
}

}  // namespace

// Ties go to the even neighbour: 500 is 0.5 and rounds to 0, 1500 rounds to 2, 2500 to 2 and 2501
// to 3; 2147483647 is 2147483.647 and becomes 2147484. 2.5000001 is not a tie and rounds up to 3.
TEST(UpdateWindowRoundingTest, ThousandsAndRatesRoundHalvesToEven) {
  const std::pair<std::int64_t, std::int64_t> thousands[] = {
      {0, 0},    {499, 0},  {500, 0},  {501, 1},  {1500, 2}, {2500, 2},
      {3500, 4}, {2499, 2}, {2501, 3}, {4500, 4}, {5500, 6}, {2147483647, 2147484}};
  for (const auto& [bytes, expected] : thousands)
    EXPECT_EQ(RoundedThousands(bytes), expected) << bytes;
  EXPECT_EQ(RoundHalfEven(0.5), 0);
  EXPECT_EQ(RoundHalfEven(1.5), 2);
  EXPECT_EQ(RoundHalfEven(2.5), 2);
  EXPECT_EQ(RoundHalfEven(2.5000001), 3);
}

// A rejected host falls back to the default, while a checksum that is not 64 hex digits is dropped
// on its own; an accepted checksum comes back in lowercase.
TEST(UpdateSettingsTest, HostAndChecksumComeFromUpdateIni) {
  TTempDir dir{"p1 update settings"};
  const std::string folder = dir.Path() + "/";
  struct Case {
    const char* name;
    const char* file;  // nullptr: no file
    const char* host;
    const char* sha;
  } cases[] = {
      {"no file", nullptr, "download.videolan.org", ""},
      {"both set",
       "Host=127.0.0.1:8082\r\nSHA256="
       "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD",
       "127.0.0.1:8082", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"host with a path", "Host=evil.example/x?", "download.videolan.org", ""},
      {"host with credentials", "Host=user:pw@mirror", "download.videolan.org", ""},
      {"host with a blank", "Host=mirror lan", "download.videolan.org", ""},
      {"short checksum", "Host=mirror.lan\r\nSHA256=ba7816bf", "mirror.lan", ""},
  };
  for (const Case& c : cases) {
    // Removed first so that a previous case's file cannot leak into the no-file case.
    std::filesystem::remove(folder + "update.ini");
    if (c.file != nullptr)
      WriteTextFile(folder + "update.ini", std::string("[Update]\r\n") + c.file + "\r\n");
    const TUpdateSettings settings = TUpdateSettings::Load(folder);
    EXPECT_EQ(settings.Host, c.host) << c.name;
    EXPECT_EQ(settings.Sha256, c.sha) << c.name;
    EXPECT_EQ(settings.InstallerUrl(), std::string("http://") + c.host +
                                           "/pub/videolan/vlc/0.8.6b/win32/vlc-0.8.6b-win32.exe")
        << c.name;
  }
}

// The work handlers on their own, against a clock the test sets.
TEST_F(UpdateWindowLogicTest, WorkPanelsFollowTheByteCountsAndTheWholeSecondRule) {
  // The begin sets the maximum, zeroes the progress and resets the rate panel.
  logic.WorkBegin(wmRead, 10000);
  EXPECT_EQ(view.gaugeMax, 10000);
  EXPECT_EQ(view.gaugeProgress, 0);
  EXPECT_EQ(view.panels[1], "Download @ 0 ko/s");

  // Under one whole second: the progress panel updates, with 2500 bytes as 2.5 and a tie rounded
  // to 2 ko, but the rate, panel 2 and the anti-freeze call wait.
  clock += 0.999 * kSecond;
  logic.Work(wmRead, 2500);
  EXPECT_EQ(view.panels[0], "Download Progress: 2 ko / 10 ko.");
  EXPECT_EQ(view.panels[1], "Download @ 0 ko/s") << "no rate within the first second";
  EXPECT_EQ(view.panels[2], "");
  EXPECT_EQ(view.antiFreezeCalls, 0);

  // One whole second has passed; 3500 bytes is 3.5 and rounds to 4 ko.
  clock += 0.002 * kSecond;  // 1.001 s after the begin
  logic.Work(wmRead, 3500);
  EXPECT_EQ(view.panels[0], "Download Progress: 4 ko / 10 ko.");
  // 3500 / 1024 / 1 = 3.42 -> 3; the previous event's count, not a percentage.
  EXPECT_EQ(view.panels[1], "Download rate @ 3Kb/s");
  EXPECT_EQ(view.panels[2], "Progress: 2500");
  EXPECT_EQ(view.antiFreezeCalls, 1);

  // The rate divides by whole seconds only, so 2.501 s counts as 2.
  clock += 1.5 * kSecond;  // 2.501 s: two whole seconds
  logic.Work(wmRead, 10000);
  EXPECT_EQ(view.panels[1], "Download rate @ 5Kb/s");  // 10000 / 1024 / 2 = 4.88
  EXPECT_EQ(view.panels[2], "Progress: 3500");

  // Write work is not the download's.
  view.log.clear();
  logic.WorkBegin(wmWrite, 5);
  logic.Work(wmWrite, 5);
  logic.WorkEnd(wmWrite);
  EXPECT_TRUE(view.log.empty());

  // Completion fills the gauge to its maximum.
  logic.WorkEnd(wmRead);
  EXPECT_EQ(view.panels[0], "Download Complete!");
  EXPECT_EQ(view.gaugeProgress, 10000);
}

TEST_F(UpdateWindowLogicTest, DownloadWithLengthSavesTheFileAndReportsProgress) {
  const std::string content = sim::GeneratedInstaller(200000);
  Serve(content, sim::TDownloadMode::Length);
  WriteUpdateSettings("");
  WriteVersion("");
  // Each clock reading adds 0.3 s: the begin takes one reading, and event k sees 0.3 * k s, so
  // events 1 to 3 (0.9 s at most) show no rate and event 4 (1.2 s) is the first that does.
  tick = 0.3 * kSecond;
  ASSERT_EQ(Download(), nullptr);

  EXPECT_EQ(ReadTextFile(SavedInstaller()), content);
  EXPECT_EQ(view.gaugeMax, 200000);
  EXPECT_EQ(view.gaugeProgress, 200000);
  EXPECT_EQ(view.panels[0], "Download Complete!");
  const std::vector<std::string> progress = view.Entries("panel0=Download Progress: ");
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), "panel0=Download Progress: 200 ko / 200 ko.");
  // With 0.3 s per clock reading (one at the begin, one per event) the rate appears from the
  // fourth event on: 1.2 s.
  const std::vector<std::string> work = view.Entries("panel");
  std::size_t events = 0;
  for (const std::string& entry : work) {
    if (entry.rfind("panel0=Download Progress: ", 0) == 0)
      ++events;
    if (entry.rfind("panel1=Download rate @ ", 0) == 0) {
      EXPECT_GE(events, 4u) << entry;
    }
  }
  ASSERT_GE(events, 4u) << "200000 bytes come in several blocks";
  // Every event from the fourth on shows a rate and calls the anti-freeze, hence events minus 3 of
  // each.
  EXPECT_EQ(view.Entries("panel1=Download rate @ ").size(), events - 3);
  EXPECT_EQ(view.antiFreezeCalls, static_cast<int>(events) - 3);

  // After the transfer: cone first, then the question, the wait message, the recheck and the
  // restart, in this order.
  const auto at = [&](const std::string& entry) {
    return std::find(view.log.begin(), view.log.end(), entry) - view.log.begin();
  };
  // No checksum is set: the window says so before the download begins.
  EXPECT_EQ(view.log[0], "box:" + NoChecksumNotice(programDir));
  // The cone picture is shown after the notice and before any transfer.
  EXPECT_EQ(view.log[1], "cone");
  EXPECT_LT(at("panel0=Download Complete!"), at(std::string("ask:") + kInstallQuestion));
  // answerYes is false, so the question's Cancel leads only to a repaint, and no install appears
  // in `calls`.
  EXPECT_EQ(view.log[at(std::string("ask:") + kInstallQuestion) + 1], "repaint") << "Cancel";
  // The last eight entries: the wait message, the recheck clearing and refilling the label, "Not
  // Found " because no version is stored, and then the end of the program, with no check picture.
  const std::vector<std::string> tail(view.log.end() - 8, view.log.end());
  EXPECT_EQ(tail, (std::vector<std::string>{std::string("box:") + kInstallWaitMessage,
                                            "caption=Rechecking...", "caption=", "repaint label",
                                            "caption=Lib version: ", "repaint label",
                                            "caption=Lib version: Not Found ", "terminate"}));
  // The restart follows even though the player is still missing.
  EXPECT_EQ(calls, (std::vector<std::string>{"sleep 2000", "restart " + programDir}));
  EXPECT_TRUE(view.Logged("terminate"));
}

TEST_F(UpdateWindowLogicTest, DownloadWithoutLengthKeepsAZeroMaximum) {
  const std::string content = sim::GeneratedInstaller(70000);
  Serve(content, sim::TDownloadMode::NoLength);
  WriteUpdateSettings("");
  ASSERT_EQ(Download(), nullptr);
  EXPECT_EQ(ReadTextFile(SavedInstaller()), content);
  // Without a length the maximum is 0, so the gauge never moves and each panel reads "/ 0 ko".
  EXPECT_EQ(view.gaugeMax, 0);
  const std::vector<std::string> progress = view.Entries("panel0=Download Progress: ");
  ASSERT_FALSE(progress.empty());
  for (const std::string& entry : progress)
    EXPECT_NE(entry.find(" ko / 0 ko."), std::string::npos) << entry;
  EXPECT_EQ(progress.back(), "panel0=Download Progress: 70 ko / 0 ko.");
}

TEST_F(UpdateWindowLogicTest, ChunkedDownloadRestartsTheGaugePerChunk) {
  // Three full chunks of 5000 bytes plus one of 1200 make four chunks, hence four begins and four
  // completions.
  const std::string content = sim::GeneratedInstaller(3 * 5000 + 1200);
  Serve(content, sim::TDownloadMode::Chunked, 5000);
  WriteUpdateSettings("");
  ASSERT_EQ(Download(), nullptr);
  EXPECT_EQ(ReadTextFile(SavedInstaller()), content);
  // Each chunk is its own work: begin with the chunk's size, count from 0, then complete.
  EXPECT_EQ(view.Entries("panel1=Download @ 0 ko/s").size(), 4u);
  EXPECT_EQ(view.Entries("panel0=Download Complete!").size(), 4u);
  const std::vector<std::string> progress = view.Entries("panel0=Download Progress: ");
  EXPECT_EQ(std::count(progress.begin(), progress.end(), "panel0=Download Progress: 5 ko / 5 ko."),
            3);
  // 1200 bytes is 1.2 and rounds to 1 ko; the maximum is left at the last chunk's size.
  EXPECT_EQ(progress.back(), "panel0=Download Progress: 1 ko / 1 ko.");
  EXPECT_EQ(view.gaugeMax, 1200);
}

TEST_F(UpdateWindowLogicTest, FailedDownloadsSaveNothingButStillAskRecheckAndRestart) {
  struct Case {
    sim::TDownloadMode mode;
    const char* status;
  } cases[] = {
      {sim::TDownloadMode::NotFound, "404 HTTP/1.1 404 Not Found"},
      {sim::TDownloadMode::Redirect, "302 HTTP/1.1 302 Found"},
      {sim::TDownloadMode::Unauthorized, "401 HTTP/1.1 401 Unauthorized"},
  };
  WriteUpdateSettings("");
  // Written once for all cases: with the required version present, the recheck shows the check
  // picture before ending.
  WriteVersion("\"Version\"=\"0.8.6b\"");
  for (const Case& c : cases) {
    Serve(sim::GeneratedInstaller(1000), c.mode);
    // Cleared per case so that each case's order checks see only its own run.
    view.log.clear();
    calls.clear();
    const std::exception_ptr error = Download();
    ASSERT_NE(error, nullptr) << c.status;
    EXPECT_EQ(ProtocolStatus(error), c.status);
    EXPECT_FALSE(std::filesystem::exists(SavedInstaller())) << c.status;
    EXPECT_TRUE(view.Logged(std::string("ask:") + kInstallQuestion)) << c.status;
    EXPECT_TRUE(view.Logged(std::string("box:") + kInstallWaitMessage)) << c.status;
    // The required version is installed: the check picture comes just before the end.
    const std::vector<std::string> tail(view.log.end() - 3, view.log.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"repaint label", "check", "terminate"})) << c.status;
    EXPECT_EQ(calls, (std::vector<std::string>{"sleep 2000", "restart " + programDir})) << c.status;
  }
}

TEST_F(UpdateWindowLogicTest, ReadOnlyProgramFolderRaisesTheCreateErrorAfterTheRestart) {
  Serve(sim::GeneratedInstaller(5000), sim::TDownloadMode::Length);
  WriteUpdateSettings("");
  // Read and execute only, so the logic cannot create the installer in the folder.
  chmod(programDir.c_str(), 0500);
  if (access(programDir.c_str(), W_OK) == 0) {
    // The superuser writes into read-only folders; a folder in the file's place stops everyone.
    chmod(programDir.c_str(), 0700);
    // A directory at the file's path makes the file creation fail even where permissions are
    // ignored.
    std::filesystem::create_directory(SavedInstaller());
  }
  const std::exception_ptr error = Download();
  ASSERT_NE(error, nullptr);
  try {
    std::rethrow_exception(error);
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message().rfind("Cannot create file \"" + SavedInstaller() + "\". ", 0), 0u)
        << e.Message();
  } catch (...) {
    FAIL() << "the save must fail with the file-creation error";
  }
  // The transfer completed first; the save fails afterwards, and the error escapes only after the
  // restart was called.
  EXPECT_EQ(view.panels[0], "Download Complete!");
  EXPECT_EQ(calls.back(), "restart " + programDir);
}

TEST_F(UpdateWindowLogicTest, WithoutAChecksumTheWindowSaysSoBeforeDownloading) {
  Serve(sim::GeneratedInstaller(5000), sim::TDownloadMode::Length);
  WriteVersion("");
  const std::string notice = "box:" + NoChecksumNotice(programDir);
  // The notice names the update.ini it expects the checksum in.
  EXPECT_NE(notice.find(programDir + "update.ini"), std::string::npos) << notice;
  struct Case {
    const char* name;
    const char* settings;  // update.ini after [Update] and the host
    bool told;
  } cases[] = {
      {"no SHA256 key", "", true},
      {"a checksum that is not 64 digits", "SHA256=ba7816bf\r\n", true},
      {"a valid checksum",
       "SHA256=BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD\r\n", false},
  };
  for (const Case& c : cases) {
    WriteTextFile(programDir + "update.ini",
                  "[Update]\r\nHost=127.0.0.1:" + std::to_string(simulator.DownloadPort()) +
                      "\r\n" + c.settings);
    view.log.clear();
    // The result is not checked: answerYes is false, so only the notice and the order of the log
    // matter here.
    Download();
    const auto cone = std::find(view.log.begin(), view.log.end(), "cone");
    ASSERT_NE(cone, view.log.end()) << c.name;
    if (c.told) {
      // First of all, before the cone and the fetch; told once, not again after the download.
      EXPECT_EQ(view.log.front(), notice) << c.name;
      EXPECT_EQ(std::count(view.log.begin(), view.log.end(), notice), 1) << c.name;
    } else {
      EXPECT_EQ(view.log.front(), "cone") << c.name;
      EXPECT_EQ(std::count(view.log.begin(), view.log.end(), notice), 0) << c.name;
    }
    // The download itself happens either way.
    EXPECT_EQ(view.panels[0], "Download Complete!") << c.name;
  }
}

TEST_F(UpdateWindowLogicTest, TheInstallerRunsOnlyWithAMatchingChecksum) {
  std::ifstream in(P1_INSTALLER_PATH, std::ios::binary);
  const std::string installer((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
  ASSERT_GT(installer.size(), 1000u);
  Serve(installer, sim::TDownloadMode::Length);
  WriteVersion("");
  view.answerYes = true;
  // Hashing the installer plus one byte gives a checksum that cannot match the served file.
  const std::string good = TSha256::HexOf(installer);
  const std::string wrong = TSha256::HexOf(installer + "x");

  struct Case {
    const char* name;
    std::string sha;
    std::string message;  // expected box before the wait message; "" when the installer ran
  } cases[] = {
      {"no checksum", "",
       "box:The installer was not started: no SHA-256 checksum is set for it (key \"SHA256\" in "
       "section [Update] of " +
           programDir + "update.ini)."},
      {"wrong checksum", wrong,
       "box:The installer was not started: the SHA-256 checksum of \"" + SavedInstaller() +
           "\" is " + good + ", not the expected " + wrong + "."},
      {"matching checksum", good, ""},
  };
  for (const Case& c : cases) {
    // Rewritten and the saved file removed for each case, so no case sees another case's download.
    WriteUpdateSettings(c.sha);
    std::filesystem::remove(SavedInstaller());
    view.log.clear();
    calls.clear();
    // Like the user, wait for the installer to finish before pressing OK.
    view.onInstallWait = [&] {
      if (c.message.empty()) {
        EXPECT_TRUE(
            WaitFor([] { return ReadPlayerVersion() == "0.8.6b"; }, std::chrono::seconds(20)));
      }
    };
    ASSERT_EQ(Download(), nullptr) << c.name;
    const auto wait =
        std::find(view.log.begin(), view.log.end(), std::string("box:") + kInstallWaitMessage);
    ASSERT_NE(wait, view.log.end()) << c.name;
    if (c.message.empty()) {
      EXPECT_EQ(calls.front(), "install " + SavedInstaller());
      // On a match nothing is shown between the question and the wait message.
      EXPECT_EQ(*(wait - 1), std::string("ask:") + kInstallQuestion);
      // The installer wrote the version: the recheck shows it with the check picture, then the
      // program ends and restarts.
      EXPECT_EQ(view.caption, "Lib version: 0.8.6b");
      EXPECT_TRUE(view.Logged("check"));
      EXPECT_EQ(calls.back(), "restart " + programDir);
    } else {
      EXPECT_EQ(*(wait - 1), c.message) << c.name;
      // The first call is the pause of the recheck, so no install was attempted.
      EXPECT_EQ(calls.front(), "sleep 2000") << c.name << ": nothing may run";
      struct stat st {};
      ASSERT_EQ(stat(SavedInstaller().c_str(), &st), 0);
      // The group, owner and other execute bits are all zero.
      EXPECT_EQ(st.st_mode & 0111, 0u) << c.name << ": an unchecked file is never made executable";
      EXPECT_EQ(ReadPlayerVersion(), "") << c.name;
    }
  }
}

TEST_F(UpdateWindowLogicTest, TheFileThatWasCheckedIsTheFileThatRuns) {
  std::ifstream in(P1_INSTALLER_PATH, std::ios::binary);
  const std::string installer((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
  Serve(installer, sim::TDownloadMode::Length);
  WriteVersion("");
  WriteUpdateSettings(TSha256::HexOf(installer));
  view.answerYes = true;
  // A link planted under the installer's name: the save replaces the link, never its target.
  const std::string victim = dir / "victim";
  WriteTextFile(victim, "not to be overwritten");
  std::filesystem::create_symlink(victim, SavedInstaller());
  // Between the check and the start, another program takes the installer's name.
  const std::string marker = dir / "impostor ran";
  // Runs inside the install operation, after the checks, and puts a script that would create the
  // marker at the path.
  beforeStart = [&] {
    const std::string impostor = dir / "impostor";
    WriteTextFile(impostor, "#!/bin/sh\necho >'" + marker + "'\n");
    chmod(impostor.c_str(), 0755);
    std::filesystem::rename(impostor, SavedInstaller());
  };
  view.onInstallWait = [&] {
    EXPECT_TRUE(WaitFor([] { return ReadPlayerVersion() == "0.8.6b"; }, std::chrono::seconds(20)))
        << "the downloaded installer must run";
  };
  ASSERT_EQ(Download(), nullptr);
  // The path passed on is still the installer's name, but by then it names the impostor; the
  // installer running and the marker staying absent show that the start does not go by the path
  // alone.
  EXPECT_EQ(calls.front(), "install " + SavedInstaller());
  EXPECT_TRUE(ReadTextFile(victim) == "not to be overwritten") << "the link's target was written";
  EXPECT_FALSE(std::filesystem::exists(marker)) << "the program put in its place must not run";
}

TEST_F(UpdateWindowLogicTest, CheckShowsTheVersionAndEndsNothing) {
  struct Case {
    const char* name;
    const char* valueLine;
    const char* caption;
  } cases[] = {
      {"required version", "\"Version\"=\"0.8.6b\"", "Lib version: 0.8.6b"},
      {"no version", "", "Lib version: Not Found "},
      {"other version", "\"Version\"=\"2.0\"", "Lib version: 2.0"},
      {"not a string", "\"Version\"=dword:00000001", "Unknown error"},
  };
  for (const Case& c : cases) {
    // Each case replaces the whole store, so no previous value is left behind.
    WriteVersion(c.valueLine);
    view.log.clear();
    logic.CheckClick();
    EXPECT_EQ(view.caption, c.caption) << c.name;
    // The label is cleared before the version is read.
    EXPECT_EQ(view.log.front(), "caption=") << c.name;
    EXPECT_FALSE(view.Logged("check")) << c.name;
    EXPECT_FALSE(view.Logged("terminate")) << c.name;
  }
  // A check never pauses, installs or restarts.
  EXPECT_TRUE(calls.empty());
}

TEST_F(UpdateWindowLogicTest, RecheckWithARegistryErrorNeitherEndsNorRestarts) {
  WriteVersion("\"Version\"=dword:00000001");
  logic.RecheckAndRestart();
  EXPECT_EQ(view.caption, "Unknown error");
  EXPECT_FALSE(view.Logged("terminate"));
  // The pause comes before the read, and the failed read stops both the end and the restart.
  EXPECT_EQ(calls, std::vector<std::string>{"sleep 2000"});
}

TEST(UpdateWindowRestartTest, TheRestartIsANewProcessOfTheProgramInItsFolder) {
  TTempDir dir{"p1 restart"};
  const std::string folder = dir.Path() + "/with blank/";
  std::filesystem::create_directories(folder);
  // With no program in the folder, the restart fails with ENOENT rather than starting something
  // found elsewhere.
  EXPECT_EQ(RestartProgram(folder), ENOENT) << "nothing is taken from elsewhere";

  // A stand-in for the program that reports its process id and its parent's.
  const std::string report = dir / "started";
  // The report is written to a temporary file and then renamed, so the waiter never reads a
  // half-written line.
  WriteTextFile(folder + "Project1",
                "#!/bin/sh\necho \"$$ $PPID $0\" > '" + report + ".tmp'\nmv '" + report +
                    ".tmp' '" + report + "'\n",
                0755);
  ASSERT_EQ(RestartProgram(folder), 0);
  ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(report); }, std::chrono::seconds(10)));
  std::istringstream line(ReadTextFile(report));
  long pid = 0, parent = 0;
  std::string program;
  line >> pid >> parent;
  // The rest of the line is $0, which may contain blanks, like this folder's name.
  std::getline(line >> std::ws, program);
  EXPECT_GT(pid, 0);
  EXPECT_NE(pid, static_cast<long>(getpid()));
  // The parent is not this process, so the new instance is not one of our children.
  EXPECT_NE(parent, static_cast<long>(getpid())) << "the new instance is detached from us";
  EXPECT_EQ(program, folder + "Project1");
}
