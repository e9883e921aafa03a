// The receiver connection end to end, for the e2e and GUI tests: one run of the program (the
// application, Form1 and Form2 from their form data, the application's message pump for the
// anti-freeze) against the receiver simulator on loopback, with a fake player. Everything is
// real: the connect button is clicked through the screen, web1 fetches from the simulator,
// NetHTTP1 pumps the application's loop while it waits, the player is started through the shell.
//
// The fake player is a program named "strob" on PATH that appends one line per start to a
// record file: its arguments, each in brackets. Terminating players is recorded instead of
// done: a real KillTask would end every player process of the machine, other users' included.
//
// The label is read without a clock: around web1's own document-complete handler the session
// records, when the handler ends, the label's caption, the handler's nesting depth and whether
// it failed. The browser view is wrapped so that the URLs given to web1 are recorded as given.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/TForm1.h"
#include "platform/browser/BrowserView.h"
#include "tests/platform/os/TempDir.h"
#include "tools/simulator/Simulator.h"

class THeadlessBrowserView;

class TReceiverSession {
 public:
  // What the label showed when one completion handler ended.
  struct TCompletionRecord {
    std::string url;
    bool isPage = false;
    int depth = 0;  // 1 for a handler run from the loop, more when nested in a waiting request
    bool failed = false;
    std::string caption;
  };

  // Starts the simulator, then the program up to its shown main window (the player library
  // is installed in the required version, so the connect button is enabled).
  explicit TReceiverSession(sim::TSimulatorConfig config = {});
  ~TReceiverSession();
  TReceiverSession(const TReceiverSession&) = delete;
  TReceiverSession& operator=(const TReceiverSession&) = delete;

  sim::TSimulator& Simulator() { return *fSimulator; }
  TForm1& Form() { return *Form1; }
  // web1's view; the headless one when running headless (null otherwise).
  TBrowserView& Web1();
  THeadlessBrowserView* HeadlessWeb1();
  // "127.0.0.1:<web port>", what the user types as the address.
  std::string Address() const;
  const std::string& TempFolder() const { return fTempFolder; }
  std::string PlaylistPath() const { return fTempFolder + "lst.m3u"; }
  std::string StatusCaption() const { return Form1->StatusCaption(); }

  // Fills the fields and clicks the connect button through the screen.
  void Connect(const std::string& address, const std::string& password);
  // Runs the application's loop until done() or the limit; returns done().
  bool PumpUntil(const std::function<bool()>& done, int limitMs = 10000);

  // Every completion handler that ended, in order of ending.
  const std::vector<TCompletionRecord>& Completions() const { return fCompletions; }
  // The page's requests web1 reported (zap notices on an Enigma 2 receiver), in order of the
  // handler's end, with the label's caption then.
  struct TResourceRecord {
    std::string url;
    bool failed = false;
    std::string caption;
  };
  const std::vector<TResourceRecord>& Resources() const { return fResources; }
  // The URLs given to web1's Navigate, as given.
  const std::vector<std::string>& Navigations() const;
  // The texts of the message boxes shown, each answered with OK at once.
  static std::vector<std::string>& MessageBoxes();
  // Player terminations asked for, and the starts the fake player recorded, one per line.
  const std::vector<std::string>& Terminations() const { return fTerminations; }
  std::vector<std::string> PlayerStarts() const;
  // Takes the fake player away: "strob" is then found nowhere (unless the machine has one).
  void RemovePlayer();
  // Waits until the fake player recorded at least n starts.
  bool WaitForPlayerStarts(size_t n, int limitMs = 10000);

  // Clicks at a screen point; the headless screen's click when not set.
  std::function<void(TPoint screen)> ClickAt;
  // The nesting depth of completion handlers running now (0 outside them).
  int Depth() const { return fDepth; }
  // Runs before each completion handler, on the loop (tests set faults from here).
  std::function<void(const std::string& url, bool isPage)> BeforeCompletion;

 private:
  TTempDir fDir{"p1-receiver"};
  std::string fTempFolder;
  std::vector<std::unique_ptr<TScopedEnv>> fEnv;
  std::unique_ptr<sim::TSimulator> fSimulator;
  TBrowserViewFactory fPreviousFactory;
  std::shared_ptr<std::vector<std::string>> fNavigations;
  std::vector<TBrowserView*> fViews;
  std::unique_ptr<TApplication> fApp;
  HHOOK fBoxHook = nullptr;
  int fDepth = 0;
  std::vector<TCompletionRecord> fCompletions;
  std::vector<TResourceRecord> fResources;
  std::vector<std::string> fTerminations;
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

// The channels of the Enigma 2 simulator's page: their names and service references.
struct TE2PageChannel {
  std::string name, reference;
};
std::vector<TE2PageChannel> E2PageChannels(const std::string& document);
// The request the page's script makes when the user clicks a channel.
std::string E2ZapRequest(const TE2PageChannel& channel);
