// The receiver connection end to end, for the e2e and GUI tests: the receiver simulator on
// loopback, a framework window with the connection's controls (address and password fields,
// the connect button, the status label, the hidden memo) and the receiver browser over it, the
// main window's HTTP client and anti-freeze, and a fake player. Everything below the window is
// real: the button is clicked through the screen, the browser fetches from the simulator, the
// client pumps the application's loop while it waits, the player is started through the shell.
//
// The fake player is a program named "strob" on PATH that appends one line per start to a
// record file: its arguments, each in brackets. Terminating players is recorded instead of
// done: a real KillTask would end every player process of the machine, other users' included.
//
// The label is read without a clock: after every completion handler (nested ones included) the
// session records the label's caption, the handler's nesting depth and whether it failed.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ApplicationMessagePump.h"
#include "app/MainWindowLogic.h"
#include "app/MainWindowView.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "http/NetAntiFreeze.h"
#include "http/NetHTTP.h"
#include "platform/browser/BrowserView.h"
#include "tests/platform/os/TempDir.h"
#include "tools/simulator/Simulator.h"

class TReceiverSession : public TMainWindowView {
 public:
  // What the label showed when one completion handler ended.
  struct TCompletionRecord {
    std::string url;
    bool isPage = false;
    int depth = 0;  // 1 for a handler run from the loop, more when nested in a waiting request
    bool failed = false;
    std::string caption;
  };

  // Starts the simulator; makes the window (not yet shown) inside the running application.
  explicit TReceiverSession(sim::TSimulatorConfig config = {});
  ~TReceiverSession() override;

  sim::TSimulator& Simulator() { return *fSimulator; }
  TForm& Form() { return *fForm; }
  TBrowserView& Web1() { return *fWeb1; }
  TNetHTTP& NetHTTP1() { return fNetHTTP1; }
  TButton& Button1() { return *fButton1; }
  TMainWindowLogic& Logic() { return *fLogic; }
  // "127.0.0.1:<web port>", what the user types as the address.
  std::string Address() const;
  const std::string& TempFolder() const { return fTempFolder; }
  std::string PlaylistPath() const { return fTempFolder + "lst.m3u"; }

  // Shows the window, fills the fields and clicks the connect button through the screen.
  void Connect(const std::string& address, const std::string& password);
  // Runs the application's loop until done() or the limit; returns done().
  bool PumpUntil(const std::function<bool()>& done, int limitMs = 10000);

  // Every completion handler that ended, in order of ending.
  const std::vector<TCompletionRecord>& Completions() const { return fCompletions; }
  // The URLs handed to the browser's Navigate and to the client's Get, in order.
  const std::vector<std::string>& Navigations() const { return fNavigations; }
  const std::vector<std::string>& Gets() const { return fGets; }
  // The texts of the message boxes shown, each answered with OK at once.
  static std::vector<std::string>& MessageBoxes();
  // Player terminations asked for, and the starts the fake player recorded, one per line.
  const std::vector<std::string>& Terminations() const { return fTerminations; }
  std::vector<std::string> PlayerStarts() const;
  // Waits until the fake player recorded at least n starts.
  bool WaitForPlayerStarts(size_t n, int limitMs = 10000);

  // Clicks at a screen point; the headless screen's click when not set.
  std::function<void(TPoint screen)> ClickAt;
  // The nesting depth of completion handlers running now (0 outside them).
  int Depth() const { return fDepth; }
  // Runs before each completion handler, on the loop (tests set faults from here).
  std::function<void(const std::string& url, bool isPage)> BeforeCompletion;

  // TMainWindowView.
  std::string AddressText() const override;
  void SetAddressText(const std::string& text) override;
  std::string PasswordText() const override;
  void SetPasswordText(const std::string& text) override;
  std::string ProgramFilesText() const override { return fProgramFiles; }
  void SetProgramFilesText(const std::string& text) override { fProgramFiles = text; }
  std::string TempFolderText() const override { return fTempFolderText; }
  void SetTempFolderText(const std::string& text) override { fTempFolderText = text; }
  std::string StatusCaption() const override;
  void SetStatusCaption(const std::string& caption) override;
  void SetConnectEnabled(bool enabled) override;
  void ShowLibraryCross() override {}
  void ShowUpdateWindowModal() override {}
  void ShowErrorBox(const std::string& text) override;
  void RepaintWindow() override;
  void RepaintStatusLabel() override;
  void ShowReceiverBrowser() override;
  void SetReceiverBrowserVisible(bool visible) override;
  void SetReceiverBrowserSilent(bool silent) override;
  void NavigateReceiverBrowser(const std::string& url) override;
  TStrings& PlaylistMemoLines() override;
  void ProcessMessages() override;

 private:
  void Web1DocumentComplete(const std::string& url, bool isPage);

  TTempDir fDir{"p1-receiver"};
  std::string fTempFolder;
  std::unique_ptr<TScopedEnv> fTmpEnv, fPathEnv, fRecordEnv;
  std::unique_ptr<sim::TSimulator> fSimulator;
  TForm* fForm = nullptr;
  TEdit* fAddress = nullptr;
  TEdit* fPassword = nullptr;
  TButton* fButton1 = nullptr;
  TLabel* fLabel = nullptr;
  TMemo* fMemo1 = nullptr;
  std::unique_ptr<TBrowserView> fWeb1;
  std::string fProgramFiles, fTempFolderText;
  TNetHTTP fNetHTTP1;
  TNetAntiFreeze fAntiFreeze;
  TApplicationMessagePump fPump;
  std::unique_ptr<TMainWindowLogic> fLogic;
  HHOOK fBoxHook = nullptr;
  int fDepth = 0;
  std::vector<TCompletionRecord> fCompletions;
  std::vector<std::string> fNavigations, fGets, fTerminations;
};

// One channel of the zap page as its script data lists it.
struct TZapChannel {
  int bouquet = 0, channel = 0;
  std::string label, reference;
};
// The channels of the zap page document (its "channels[i]" and "channelRefs[i]" arrays).
std::vector<TZapChannel> ZapPageChannels(const std::string& document);
// What the zap page's channelChange() asks of the browser when the user selects a channel:
// the hidden "vlccmd" frame to the viewer's player control, then the page to zapTo.
struct TZapNavigation {
  std::string frame, url;
};
std::vector<TZapNavigation> ChannelChangeNavigations(const TZapChannel& channel);
