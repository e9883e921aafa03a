/*
 * Drives TMainWindowLogic through a TRecordingView that keeps the field texts in plain strings and
 * logs each visible effect in order, so most tests compare an ordered log. The fixture points the
 * registry store, the program-files folder and TMPDIR at a temporary directory through environment
 * variables. It injects player operations that only record kill and start calls. SetUp runs
 * FormCreate, so every test begins on a created window. The tests cover FormShow's version gating,
 * FormClose's kill-then-save order, Connect's step order and DocumentComplete's player restart and
 * caption.
 */
#include "app/MainWindowLogic.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "app/MainWindowView.h"
#include "framework/Exceptions.h"
#include "framework/TStringList.h"
#include "tests/platform/os/TempDir.h"

namespace {

// Holds the field texts like the form does and logs every visible effect in order.
class TRecordingView : public TMainWindowView {
 public:
  // Replaced by an empty string when FormShow finds no settings file;
  // ShowWithoutSettingsEmptiesTheInitialTexts checks that.
  std::string address = "initial address";
  std::string password = "boxguard";  // the form's initial password text
  std::string programFiles, tempFolder, caption;
  std::vector<std::string> log;

  std::string AddressText() const override { return address; }
  void SetAddressText(const std::string& text) override {
    address = text;
    log.push_back("address=" + text);
  }
  std::string PasswordText() const override { return password; }
  void SetPasswordText(const std::string& text) override {
    password = text;
    log.push_back("password=" + text);
  }
  std::string ProgramFilesText() const override { return programFiles; }
  // The folder setters do not log, so they never appear in log comparisons; only
  // CreateRecordsTheFolders reads their values.
  void SetProgramFilesText(const std::string& text) override { programFiles = text; }
  std::string TempFolderText() const override { return tempFolder; }
  void SetTempFolderText(const std::string& text) override { tempFolder = text; }
  std::string StatusCaption() const override { return caption; }
  void SetStatusCaption(const std::string& text) override {
    caption = text;
    log.push_back("caption=" + text);
  }
  void SetConnectEnabled(bool enabled) override {
    log.push_back(enabled ? "connect on" : "connect off");
  }
  void ShowLibraryCross() override { log.push_back("cross"); }
  // The entry is logged before any stored error is rethrown, so a failing gating still shows
  // "update window" before the error box.
  void ShowUpdateWindowModal() override {
    log.push_back("update window");
    if (updateWindowError)
      std::rethrow_exception(updateWindowError);
  }
  void ShowErrorBox(const std::string& text) override { log.push_back("box:" + text); }
  void RepaintWindow() override { log.push_back("repaint"); }
  void RepaintStatusLabel() override { log.push_back("repaint label"); }
  void ShowReceiverBrowser() override { log.push_back("receiver browser shown"); }
  void SetReceiverBrowserVisible(bool visible) override {
    log.push_back(visible ? "web1 visible" : "web1 hidden");
  }
  void SetReceiverBrowserSilent(bool silent) override {
    log.push_back(silent ? "web1 silent" : "web1 not silent");
  }
  // Logs first and then throws an Exception carrying navigateError when it is set, so a failing
  // navigation still appears in the log, followed by the box with that message.
  void NavigateReceiverBrowser(const std::string& url) override {
    log.push_back("navigate " + url);
    if (!navigateError.empty())
      throw Exception(navigateError);
  }
  // Returned by reference, so the logic writes the playlist lines straight into the memo field
  // below.
  TStrings& PlaylistMemoLines() override { return memo; }
  void ProcessMessages() override { log.push_back("process messages"); }

  TStringList memo;
  std::string navigateError;
  std::exception_ptr updateWindowError;
};

class MainWindowLogicTest : public ::testing::Test {
 protected:
  // Member order matters: dir must exist before the paths built from it, and the paths before the
  // TScopedEnv members that take their c_str().
  TTempDir dir{"p1 main window"};
  std::string programDir = dir / "program/";
  std::string store = dir / "registry.reg";
  std::string programFiles = dir / "Program Files";
  // The trailing slash is kept, so the temp folder text equals this string exactly, and "lst.m3u"
  // can be appended directly.
  std::string temp = dir / "temp folder/";
  // These three variables redirect the registry store, the program-files folder and the temp
  // folder into dir for the fixture's lifetime.
  TScopedEnv registryEnv{"PROJECT1_REGISTRY", store.c_str()};
  TScopedEnv programFilesEnv{"PROJECT1_PROGRAM_FILES", programFiles.c_str()};
  TScopedEnv tmpEnv{"TMPDIR", temp.c_str()};
  TRecordingView view;
  std::vector<std::string> playerCalls;
  // Declared after view and playerCalls, so both exist before the logic is built; the start
  // operation always reports 42.
  TMainWindowLogic logic{
      view, programDir,
      TPlayerOperations{[this](const std::string& name) { playerCalls.push_back("kill " + name); },
                        [this](std::uintptr_t owner, const std::string& playlist) {
                          playerCalls.push_back("start " + std::to_string(owner) + " " + playlist);
                          return 42;
                        }}};

  void SetUp() override {
    // Both folders must exist before FormCreate, which records them and later writes config.ini
    // and lst.m3u inside them.
    std::filesystem::create_directories(programDir);
    std::filesystem::create_directories(temp);
    logic.FormCreate();
  }
  // Writes a registry export holding the key section and the given value line; an empty line
  // leaves the key with no Version value, which is the "no player" case.
  void WriteVersion(const std::string& valueLine) {
    WriteTextFile(store,
                  "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\VideoLAN\\VLC]\n" + valueLine + "\n",
                  0600);
  }
};

}  // namespace

// FormCreate has filled the hidden folder fields and derived the start page and settings paths
// from the program folder.
TEST_F(MainWindowLogicTest, CreateRecordsTheFolders) {
  EXPECT_EQ(view.programFiles, programFiles);
  EXPECT_EQ(view.tempFolder, temp);
  EXPECT_EQ(logic.StartPagePath(), programDir + "main.htm");
  EXPECT_EQ(logic.Settings().Path(), programDir + "config.ini");
}

// Only the exact "0.8.6b" enables Connect. A "repaint" appears only in the case where the
// executable is present and the version is wrong. A Version value that is not a string yields an
// error box instead of a caption. In each case the settings are loaded before gating.
TEST_F(MainWindowLogicTest, ShowChecksThenLoadsThenGates) {
  struct Case {
    const char* name;
    const char* versionLine;
    bool playerExecutable;
    std::vector<std::string> log;
  } cases[] = {
      {"required version",
       "\"Version\"=\"0.8.6b\"",
       false,
       {"caption=Lib version: 0.8.6b", "address=10.0.0.9", "password=pw", "connect on"}},
      {"wrong version with the executable present",
       "\"Version\"=\"0.8.6B\"",
       true,
       {"caption=Lib version: 0.8.6B", "repaint", "address=10.0.0.9", "password=pw", "connect off",
        "cross", "update window"}},
      {"no player",
       "",
       false,
       {"caption=Lib version: ", "address=10.0.0.9", "password=pw", "connect off", "cross",
        "update window"}},
      // The failed probe leaves the label's empty start caption, which the gating rejects.
      {"non-string version",
       "\"Version\"=dword:00000001",
       true,
       {"box:Unknown error", "address=10.0.0.9", "password=pw", "connect off", "cross",
        "update window"}},
  };
  // CRLF lines in a [Settings] section; FormShow loads IP and Pass into the address and password
  // fields.
  WriteTextFile(programDir + "config.ini", "[Settings]\r\nIP=10.0.0.9\r\nPass=pw\r\n", 0600);
  for (const Case& c : cases) {
    // Each case starts without the player folder; only cases with playerExecutable recreate it
    // with a two-byte executable file.
    std::filesystem::remove_all(programFiles);
    if (c.playerExecutable) {
      std::filesystem::create_directories(programFiles + "/VideoLAN/VLC");
      WriteTextFile(programFiles + "/VideoLAN/VLC/vlc.exe", "MZ", 0755);
    }
    WriteVersion(c.versionLine);
    // The caption is cleared so each case starts from an empty label, which the non-string case
    // relies on; the log is cleared so only this FormShow is compared.
    view.caption.clear();
    view.log.clear();
    logic.FormShow();
    EXPECT_EQ(view.log, c.log) << c.name;
  }
}

// "0.8.5" fails the gating, so the update window is shown and throws. An EInOutError is reported
// as "IO error : " plus its message, while an EConvertError falls through to "Unknown error".
TEST_F(MainWindowLogicTest, AnErrorOfTheGatingIsReportedByKind) {
  WriteVersion("\"Version\"=\"0.8.5\"");
  view.updateWindowError = std::make_exception_ptr(EInOutError("Disk full"));
  logic.FormShow();
  EXPECT_EQ(view.log.back(), "box:IO error : Disk full");
  view.updateWindowError =
      std::make_exception_ptr(EConvertError("'x' is not a valid integer value"));
  logic.FormShow();
  EXPECT_EQ(view.log.back(), "box:Unknown error");
}

// No config.ini is written, so both fields lose their initial texts.
TEST_F(MainWindowLogicTest, ShowWithoutSettingsEmptiesTheInitialTexts) {
  WriteVersion("\"Version\"=\"0.8.6b\"");
  logic.FormShow();
  EXPECT_EQ(view.address, "");
  EXPECT_EQ(view.password, "");
}

// Close first kills the player by its process name, then writes both field texts as CRLF lines
// under [Settings].
TEST_F(MainWindowLogicTest, CloseTerminatesThePlayerThenSavesAndAFailedSaveEscapes) {
  view.address = "box.lan";
  view.password = "s3cret";
  logic.FormClose();
  EXPECT_EQ(playerCalls, std::vector<std::string>{"kill Strob.exe"});
  EXPECT_EQ(ReadTextFile(programDir + "config.ini"), "[Settings]\r\nIP=box.lan\r\nPass=s3cret\r\n");

  // A read-only settings file: the player is still terminated first, the error escapes so that
  // the window stays open, and the file keeps its content.
  chmod((programDir + "config.ini").c_str(), 0400);
  playerCalls.clear();
  view.address = "other";
  try {
    logic.FormClose();
    FAIL() << "the failed save must escape the close handler";
  } catch (const EIniFileException& e) {
    // The message carries the full settings path.
    EXPECT_EQ(e.Message(), "Unable to write to " + programDir + "config.ini");
  }
  EXPECT_EQ(playerCalls, std::vector<std::string>{"kill Strob.exe"});
  EXPECT_EQ(ReadTextFile(programDir + "config.ini"), "[Settings]\r\nIP=box.lan\r\nPass=s3cret\r\n");
}

TEST_F(MainWindowLogicTest, ConnectWritesThePlaylistAndACompletedPageRestartsThePlayer) {
  view.address = "192.168.1.5";
  view.password = "pw";
  TStringList memo;
  logic.WriteConnectPlaylist(memo);
  EXPECT_EQ(ReadTextFile(temp + "lst.m3u"),
            "#M3U Files\r\nhttp://root:pw@192.168.1.5/video.m3u\r\n");

  logic.RestartPlayer(7);
  EXPECT_EQ(playerCalls,
            (std::vector<std::string>{"kill Strob.exe", "start 7 " + temp + "lst.m3u"}));
}

// For each of the address and the password, a filled field logs "process messages" and an empty
// one "connect off". Then comes a second "web1 silent" and the navigation. The password enters the
// URL unescaped, so "p@ss/w:rd" appears as typed. A failed navigation ends in an error box rather
// than escaping Connect.
TEST_F(MainWindowLogicTest, ConnectRunsItsStepsInOrder) {
  struct Case {
    const char* name;
    const char* address;
    const char* password;
    const char* navigateError;
    std::vector<std::string> log;
  } cases[] = {
      {"both fields filled",
       "box",
       "p@ss/w:rd",
       "",
       {"receiver browser shown", "web1 visible", "web1 silent", "process messages",
        "process messages", "web1 silent",
        "navigate http://root:p@ss/w:rd@box/body?mode=zap&zapmode=0&zapsubmode=4"}},
      {"empty password",
       "box",
       "",
       "",
       {"receiver browser shown", "web1 visible", "web1 silent", "process messages", "connect off",
        "web1 silent", "navigate http://root:@box/body?mode=zap&zapmode=0&zapsubmode=4"}},
      {"both empty, and the navigation fails",
       "",
       "",
       "Invalid URL",
       {"receiver browser shown", "web1 visible", "web1 silent", "connect off", "connect off",
        "web1 silent", "navigate http://root:@/body?mode=zap&zapmode=0&zapsubmode=4",
        "box:Invalid URL"}},
  };
  for (const Case& c : cases) {
    view.address = c.address;
    view.password = c.password;
    view.navigateError = c.navigateError;
    view.log.clear();
    // A stale line is added before every Connect; the count of 2 afterwards shows that Connect
    // replaces the memo's content instead of appending to it.
    view.memo.Add("stale");
    logic.Connect();
    EXPECT_EQ(view.log, c.log) << c.name;
    // The playlist is written even when both fields are empty.
    EXPECT_EQ(ReadTextFile(temp + "lst.m3u"), std::string("#M3U Files\r\nhttp://root:") +
                                                  c.password + "@" + c.address + "/video.m3u\r\n")
        << c.name;
    EXPECT_EQ(view.memo.Count(), 2) << c.name;
  }
}

// Connect throws EFCreateError after the three browser steps. Neither the field checks nor the
// navigation run, and no file appears at the link's target.
TEST_F(MainWindowLogicTest, AnUnwritablePlaylistEndsTheConnectBeforeTheNavigation) {
  view.address = "box";
  view.password = "pw";
  // A link planted at the playlist's path is refused, never followed.
  ASSERT_EQ(symlink((dir / "elsewhere").c_str(), (temp + "lst.m3u").c_str()), 0);
  EXPECT_THROW(logic.Connect(), EFCreateError);
  EXPECT_EQ(view.log,
            (std::vector<std::string>{"receiver browser shown", "web1 visible", "web1 silent"}));
  EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere"));
}

// DocumentComplete restarts the player with the given owner and then fetches /channels/getcurrent
// with root and the password. It repaints the label and sets the caption to two blanks followed by
// the reply.
TEST_F(MainWindowLogicTest, ACompletedDocumentRestartsThePlayerAndShowsTheChannel) {
  view.address = "10.0.0.7";
  view.password = "pw";
  std::vector<std::string> urls;
  // Builds a fetch function that records each requested URL and returns a fixed text; text is
  // captured by value, so it outlives the call that built it.
  const auto reply = [&urls](std::string text) {
    return [&urls, text](const std::string& url) {
      urls.push_back(url);
      return text;
    };
  };

  logic.DocumentComplete(9, reply("ZDF HD"));
  EXPECT_EQ(view.caption, "  ZDF HD");
  EXPECT_EQ(view.log, (std::vector<std::string>{"repaint label", "caption=  ZDF HD"}));
  EXPECT_EQ(playerCalls,
            (std::vector<std::string>{"kill Strob.exe", "start 9 " + temp + "lst.m3u"}));
  EXPECT_EQ(urls, std::vector<std::string>{"http://root:pw@10.0.0.7/channels/getcurrent"});

  logic.DocumentComplete(9, reply(""));
  EXPECT_EQ(view.caption, "  ") << "the two blanks stay with an empty reply";

  // A failed request escapes; the label keeps its caption and the player was started anyway.
  view.caption = "  ZDF HD";
  playerCalls.clear();
  // The fetch throws after the player was restarted, so the kill and start are recorded although
  // the exception escapes.
  EXPECT_THROW(
      logic.DocumentComplete(9,
                             [](const std::string&) -> std::string {
                               throw Exception("Socket Error # 10061\r\nConnection refused.");
                             }),
      Exception);
  EXPECT_EQ(view.caption, "  ZDF HD");
  EXPECT_EQ(playerCalls,
            (std::vector<std::string>{"kill Strob.exe", "start 9 " + temp + "lst.m3u"}));
}
