// The update window built from its form data and run on the headless screen against the
// simulator's download server: the whole road from a missing player through the download, the
// checked installer, the recheck and the restart to an enabled connect button.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/PlayerLibrary.h"
#include "app/Sha256.h"
#include "app/TForm1.h"
#include "app/TForm2.h"
#include "http/NetHTTP.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "platform/HeadlessScreen.h"
#include "platform/WindowManager.h"
#include "skin/controls/TskButton.h"
#include "skin/controls/TskGauge.h"
#include "skin/controls/TskLabel.h"
#include "skin/controls/TskStatusBar.h"
#include "tests/app/WaitFor.h"
#include "tests/platform/os/TempDir.h"
#include "tools/simulator/Simulator.h"

namespace {

// The user: every 20 ms, while any loop runs, it looks at the screen and answers what it sees.
std::function<void()> gUser;
void UserTimerProc(HWND, UINT, std::uintptr_t, DWORD) {
  if (gUser)
    gUser();
}

std::vector<std::string> ChildTexts(HWND parent) {
  std::vector<std::string> out;
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    out.push_back(GetWindowTextOf(c));
  return out;
}

bool Contains(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class UpdateWindowTest : public ::testing::Test {
 protected:
  TTempDir dir{"p1 update window e2e"};
  std::string programDir = dir / "program folder/";
  std::string store = dir / "registry.reg";
  TScopedEnv registryEnv{"PROJECT1_REGISTRY", store.c_str()};
  TScopedEnv programFilesEnv{"PROJECT1_PROGRAM_FILES", (dir / "Program Files").c_str()};
  TScopedEnv tmpEnv{"TMPDIR", dir.Path().c_str()};
  sim::TSimulator simulator;
  std::string installer = ReadFile(P1_INSTALLER_PATH);
  std::vector<std::string> pauses;
  // What the user saw: "caption|text" of every dialog and message box, in order.
  std::vector<std::string> seen;
  bool answerYes = true;
  // Set when the "Press OK" message may be confirmed (the installation has finished).
  std::function<bool()> installFinished = [] { return true; };
  bool downloadClicked = false;

  void SetUp() override {
    std::filesystem::create_directories(programDir);
    WriteTextFile(programDir + "main.htm", "<html></html>");
    // The program itself, as the restart will find it: it reports its process.
    WriteTextFile(programDir + "Project1",
                  "#!/bin/sh\necho \"$$ $PPID\" > '" + dir.Path() + "/restarted.tmp'\nmv '" +
                      dir.Path() + "/restarted.tmp' '" + dir.Path() + "/restarted'\n",
                  0755);
    SetProgramDirSource([this] { return programDir; });
    SetMainWindowPlayerOperations(
        {[](const std::string&) {}, [](std::uintptr_t, const std::string&) { return 42; }});
    TUpdateOperations operations = TUpdateOperations::System();
    operations.Sleep = [this](std::uint32_t ms) { pauses.push_back(std::to_string(ms)); };
    SetUpdateWindowOperations(operations);
    sim::TDownloadConfig download;
    download.Content = installer;
    download.ChunkSize = 8192;
    // About 1.5 s for the whole file, so that the rate panels come up.
    download.BytesPerSecond = installer.size() * 2 / 3;
    simulator.SetDownload(download);
    simulator.Start();
    WriteTextFile(programDir + "update.ini",
                  "[Update]\r\nHost=127.0.0.1:" + std::to_string(simulator.DownloadPort()) +
                      "\r\nSHA256=" + TSha256::HexOf(installer) + "\r\n");
  }
  void TearDown() override {
    Stop();
    gUser = nullptr;
    simulator.Stop();
    SetProgramDirSource(nullptr);
    SetMainWindowPlayerOperations(TPlayerOperations::System());
    SetUpdateWindowOperations(TUpdateOperations::System());
  }

  void Start() {
    WindowManager().Reset();
    fApp = std::make_unique<TApplication>(nullptr);
    fApp->Initialize();
    fApp->CreateForm(Form1);
    fApp->CreateForm(Form2);
    SetTimer(fApp->Handle(), 77, 20, &UserTimerProc);
  }
  void Stop() {
    fApp.reset();
    WindowManager().Reset();
  }
  void ShowMainForm() {
    Form1->Show();
    fApp->ProcessMessages();
  }
  THeadlessScreen& Screen() { return *HeadlessScreen(); }
  void ClickControl(TControl& control) {
    const TPoint p = control.ClientToScreen({control.Width() / 2, control.Height() / 2});
    Screen().Click(p.X, p.Y);
  }

  // Presses "Download" once the update window is up, and answers the dialogs that follow.
  void BeTheUser() {
    gUser = [this] {
      if (!downloadClicked && Form2 && Form2->Modal() && IsWindowVisible(Form2->Handle()) &&
          GetActiveWindow() == Form2->Handle()) {
        downloadClicked = true;
        ClickControl(*Form2->skButton1);
        return;
      }
      for (HWND h : WindowManager().TopLevels()) {
        const std::string cls = GetClassNameOf(h);
        if ((cls != "TMessageForm" && cls != "#32770") || !IsWindowVisible(h) ||
            GetActiveWindow() != h) {
          continue;
        }
        std::vector<std::string> texts = ChildTexts(h);
        // A message dialog's text is a label drawn on the form, not a window of its own.
        if (auto* form = dynamic_cast<TCustomForm*>(TWinControl::FindControl(h))) {
          if (auto* label = dynamic_cast<TLabel*>(form->FindComponent("Message")))
            texts.insert(texts.begin(), label->Caption());
        }
        const bool wait = Contains(texts, kInstallWaitMessage);
        if (wait && !installFinished())
          return;
        std::string text;
        for (const std::string& t : texts)
          text += (text.empty() ? "" : "/") + t;
        seen.push_back(GetWindowTextOf(h) + "|" + text);
        const bool question = Contains(texts, kInstallQuestion);
        Screen().KeyPress(question && !answerYes ? VK_ESCAPE : VK_RETURN);
        return;
      }
    };
  }

  std::unique_ptr<TApplication> fApp;
};

}  // namespace

TEST_F(UpdateWindowTest, AMissingPlayerIsDownloadedCheckedInstalledAndTheProgramRestarts) {
  ASSERT_GT(installer.size(), 1000u);
  installFinished = [] { return ReadPlayerVersion() == "0.8.6b"; };
  BeTheUser();
  Start();
  ShowMainForm();  // the gating shows the update window modally; the user takes it from there

  ASSERT_TRUE(downloadClicked);
  EXPECT_TRUE(fApp->Terminated()) << "the recheck ends the program";
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen[0], std::string("Warning|") + kInstallQuestion + "/&Yes/Cancel");
  EXPECT_NE(seen[1].find(kInstallWaitMessage), std::string::npos) << seen[1];

  const std::string saved = programDir + "vlc-0.8.6b-win32.exe";
  EXPECT_EQ(ReadFile(saved), installer);
  EXPECT_TRUE(Form2->Image1->Visible());
  EXPECT_EQ(Form2->pb->MaxValue(), static_cast<int>(installer.size()));
  EXPECT_EQ(Form2->pb->Progress(), static_cast<int>(installer.size()));
  EXPECT_EQ(Form2->skStatusBar1->Panel(0)->Text(), "Download Complete!");
  // The transfer took more than a second: the rate and the previous count are shown.
  const std::string rate = Form2->skStatusBar1->Panel(1)->Text();
  ASSERT_EQ(rate.rfind("Download rate @ ", 0), 0u) << rate;
  EXPECT_GT(std::stol(rate.substr(16)), 0) << rate;
  const std::string progress = Form2->skStatusBar1->Panel(2)->Text();
  ASSERT_EQ(progress.rfind("Progress: ", 0), 0u) << progress;
  const long previous = std::stol(progress.substr(10));
  EXPECT_GT(previous, 0);
  EXPECT_LT(previous, static_cast<long>(installer.size()));

  EXPECT_EQ(pauses, std::vector<std::string>{"2000"});
  EXPECT_EQ(Form2->skLabelFX1->Caption(), "Lib version: 0.8.6b");
  EXPECT_TRUE(Form2->Image2->Visible());
  // The program was not closed through its main window: the settings were not written.
  EXPECT_FALSE(std::filesystem::exists(programDir + "config.ini"));

  // The restart is a new process of the program in its folder, not a child of ours.
  const std::string report = dir / "restarted";
  ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(report); }, std::chrono::seconds(10)));
  std::istringstream line(ReadFile(report));
  long pid = 0, parent = 0;
  line >> pid >> parent;
  EXPECT_NE(pid, static_cast<long>(getpid()));
  EXPECT_NE(parent, static_cast<long>(getpid()));

  // The restarted program finds the player and enables the connect button.
  Stop();
  gUser = nullptr;
  Start();
  ShowMainForm();
  EXPECT_TRUE(Form1->Button1->Enabled());
  EXPECT_FALSE(Form2->Visible());
  EXPECT_EQ(Form1->skLabelFX1->Caption(), "Lib version: 0.8.6b");
}

TEST_F(UpdateWindowTest, AFailedDownloadStillAsksRechecksAndRestartsThenReportsTheError) {
  sim::TDownloadConfig download;
  download.Mode = sim::TDownloadMode::NotFound;
  simulator.SetDownload(download);
  answerYes = false;
  BeTheUser();
  Start();
  // The framework's report of an escaped error, recorded where the user would see it.
  std::vector<std::string> reported;
  fApp->OnException = [&](TObject*, const std::exception_ptr& error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      reported.push_back(e.what());
    }
    seen.push_back("report");
  };
  ShowMainForm();

  ASSERT_TRUE(downloadClicked);
  EXPECT_FALSE(std::filesystem::exists(programDir + "vlc-0.8.6b-win32.exe"));
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen[0], std::string("Warning|") + kInstallQuestion + "/&Yes/Cancel");
  EXPECT_NE(seen[1].find(kInstallWaitMessage), std::string::npos) << seen[1];
  EXPECT_EQ(pauses, std::vector<std::string>{"2000"});
  EXPECT_EQ(Form2->skLabelFX1->Caption(), "Lib version: Not Found ");
  EXPECT_FALSE(Form2->Image2->Visible());
  EXPECT_TRUE(fApp->Terminated());
  // The download's error reaches the framework's report after the recheck.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[2], "report");
  EXPECT_EQ(reported, std::vector<std::string>{"HTTP/1.1 404 Not Found"});
}

// The form data bounds the installer download: a server that announces more is refused before
// the body is read, and nothing is saved.
TEST_F(UpdateWindowTest, AnInstallerOverTheBoundIsRefusedAndNothingIsSaved) {
  answerYes = false;
  BeTheUser();
  Start();
  const std::int64_t bound = Form2->NetHTTP1->MaxBodySize;
  ASSERT_GT(bound, static_cast<std::int64_t>(installer.size()));
  sim::TDownloadConfig download;
  download.Content = sim::GeneratedInstaller(static_cast<std::size_t>(bound) + 1);
  simulator.SetDownload(download);
  std::vector<std::string> reported;
  fApp->OnException = [&](TObject*, const std::exception_ptr& error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      reported.push_back(e.what());
    }
  };
  ShowMainForm();

  ASSERT_TRUE(downloadClicked);
  EXPECT_FALSE(std::filesystem::exists(programDir + "vlc-0.8.6b-win32.exe"));
  EXPECT_EQ(reported, std::vector<std::string>{"Max body size exceeded."});
}

TEST_F(UpdateWindowTest, CheckShowsTheInstalledVersion) {
  Start();
  Form2->Show();
  fApp->ProcessMessages();
  ClickControl(*Form2->skButton2);
  fApp->ProcessMessages();
  EXPECT_EQ(Form2->skLabelFX1->Caption(), "Lib version: Not Found ");

  WriteTextFile(
      store, "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\VideoLAN\\VLC]\n\"Version\"=\"0.8.6b\"\n",
      0600);
  ClickControl(*Form2->skButton2);
  fApp->ProcessMessages();
  EXPECT_EQ(Form2->skLabelFX1->Caption(), "Lib version: 0.8.6b");
  EXPECT_FALSE(Form2->Image2->Visible()) << "only the recheck shows the check picture";
  EXPECT_FALSE(fApp->Terminated());
}
