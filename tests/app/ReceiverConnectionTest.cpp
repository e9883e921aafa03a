// The receiver connection end to end on the headless screen: the connect button, the playlist,
// the zap page in the receiver browser, and for every completed document the player restart
// and the current channel in the label, against the receiver simulator.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include "app/PlayerControl.h"
#include "app/TForm2.h"
#include "http/NetAntiFreeze.h"
#include "http/NetExceptions.h"
#include "http/NetHTTP.h"
#include "platform/Window.h"
#include "platform/WindowManager.h"
#include "platform/browser/HeadlessBrowserView.h"
#include "tests/app/ReceiverSession.h"

namespace {

constexpr char kPassword[] = "dreambox";
// The label after the library check, before any completion.
constexpr char kLibraryCaption[] = "Lib version: 0.8.6b";
constexpr char kUnauthorizedPage[] =
    "<html><head><title>Error 401</title></head><body><h1>Error 401: "
    "Unauthorized</h1></body></html>\n";

class ReceiverConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override { WindowManager().Reset(); }
  void TearDown() override {
    fSession.reset();
    WindowManager().Reset();
  }

  TReceiverSession& Start(sim::TSimulatorConfig config = {}) {
    fSession = std::make_unique<TReceiverSession>(std::move(config));
    return *fSession;
  }
  THeadlessBrowserView& Browser() { return *fSession->HeadlessWeb1(); }
  // Where the main window's client sent its last request, as it split the URL.
  std::string ClientTarget() {
    TNetHTTP& http = *fSession->Form().NetHTTP1;
    return http.Request().Username + ":" + http.Request().Password + "@" + http.URL().Host + " " +
           http.URL().Path + http.URL().Document;
  }
  bool WaitForCompletions(size_t n, int limitMs = 10000) {
    return fSession->PumpUntil([&] { return fSession->Completions().size() >= n; }, limitMs);
  }
  // Pumps until the browser has delivered all that its navigations complete, so that a
  // completion that should not come would show up.
  void Settle() {
    ASSERT_TRUE(fSession->PumpUntil([&] { return !Browser().Busy(); }, 30000));
  }
  std::string Url(const std::string& password, const std::string& path) const {
    return "http://root:" + password + "@" + fSession->Address() + path;
  }
  std::string CurrentName() { return fSession->Simulator().State().Current()->Name; }

  // Selects a channel in the zap page the way its script does and waits for the completion.
  void SelectChannel(const TZapChannel& channel) {
    const size_t before = fSession->Completions().size();
    std::vector<THeadlessBrowserView::TScriptNavigation> steps;
    for (const TZapNavigation& n : ChannelChangeNavigations(channel))
      steps.push_back({n.frame, n.url});
    Browser().ScriptNavigate(steps);
    ASSERT_TRUE(WaitForCompletions(before + 1));
    Settle();
  }

  std::unique_ptr<TReceiverSession> fSession;
};

TEST_F(ReceiverConnectionTest, ConnectAndZapRestartThePlayerAndShowTheChannelAfterEveryCompletion) {
  TReceiverSession& s = Start();
  EXPECT_EQ(s.StatusCaption(), kLibraryCaption);
  s.Connect(s.Address(), kPassword);
  // The zap page completes its hidden frame (a 404 page), then itself.
  ASSERT_TRUE(WaitForCompletions(2));
  Settle();

  EXPECT_EQ(s.Navigations(),
            std::vector<std::string>{Url(kPassword, "/body?mode=zap&zapmode=0&zapsubmode=4")});
  EXPECT_TRUE(s.Web1().Visible());
  EXPECT_TRUE(s.Web1().Silent());
  EXPECT_TRUE(s.Form().Button1->Enabled());
  EXPECT_EQ(ReadTextFile(s.PlaylistPath()),
            "#M3U Files\r\n" + Url(kPassword, "/video.m3u") + "\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(s.PlaylistPath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  const std::string base = "http://" + s.Address();
  ASSERT_EQ(s.Completions().size(), 2u);
  EXPECT_EQ(s.Completions()[0].url, base + "/blank");
  EXPECT_FALSE(s.Completions()[0].isPage);
  EXPECT_TRUE(s.Completions()[1].isPage);
  const std::string first = CurrentName();
  for (const auto& c : s.Completions()) {
    EXPECT_FALSE(c.failed) << c.url;
    EXPECT_EQ(c.depth, 1) << c.url;
    EXPECT_EQ(c.caption, "  " + first) << c.url;
  }
  EXPECT_EQ(ClientTarget(), std::string("root:") + kPassword + "@127.0.0.1 /channels/getcurrent");
  EXPECT_TRUE(TReceiverSession::MessageBoxes().empty());

  // Two zaps through the page's own channel list: each completion restarts the player and
  // shows the channel the receiver is tuned to now.
  const std::vector<TZapChannel> channels = ZapPageChannels(Browser().Document());
  ASSERT_GE(channels.size(), 3u);
  const sim::TChannelList list = sim::TChannelList::Default();
  for (const size_t pick : {size_t{2}, size_t{1}}) {
    const TZapChannel& channel = channels[pick];
    const size_t before = s.Completions().size();
    SelectChannel(channel);
    ASSERT_EQ(s.Completions().size(), before + 1) << channel.label;
    const auto& c = s.Completions().back();
    // zapTo answers 204: the page stays and its ended load completes it.
    EXPECT_TRUE(c.isPage);
    EXPECT_EQ(c.url, base + "/body?mode=zap&zapmode=0&zapsubmode=4");
    const int index = list.FindService(s.Simulator().State().Current()->Reference());
    ASSERT_GE(index, 0);
    EXPECT_NE(channel.label.find(list.Services[static_cast<size_t>(index)].Name), std::string::npos)
        << "zapped to " << CurrentName() << " selecting " << channel.label;
    EXPECT_EQ(c.caption, "  " + CurrentName());
    EXPECT_EQ(s.StatusCaption(), "  " + CurrentName());
  }
  EXPECT_NE(CurrentName(), first);

  const size_t completions = s.Completions().size();
  EXPECT_EQ(s.Terminations(), std::vector<std::string>(completions, "Strob.exe"));
  ASSERT_TRUE(s.WaitForPlayerStarts(completions));
  EXPECT_EQ(s.PlayerStarts(), std::vector<std::string>(completions, "[" + s.PlaylistPath() + "]"));
}

TEST_F(ReceiverConnectionTest, AMissingLauncherIsReportedOncePerRunAndNothingElseChanges) {
  TReceiverSession& s = Start();
  s.RemovePlayer();
  // The shell would look beside this test program, then on PATH.
  std::string folders = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
  folders += std::string(":") + std::getenv("PATH");
  for (size_t start = 0, end = 0; start <= folders.size(); start = end + 1) {
    end = std::min(folders.find(':', start), folders.size());
    const std::string folder = folders.substr(start, end - start);
    for (const char* name : {"/strob.exe", "/strob"}) {
      ASSERT_TRUE(folder.empty() || !std::filesystem::exists(folder + name))
          << "this machine has a launcher of its own: " << folder << name;
    }
  }
  s.Connect(s.Address(), kPassword);
  ASSERT_TRUE(WaitForCompletions(2));
  Settle();
  // Two completions of the connect and one of a zap: three failed starts, one message.
  const std::vector<TZapChannel> channels = ZapPageChannels(Browser().Document());
  ASSERT_GE(channels.size(), 2u);
  SelectChannel(channels[1]);
  ASSERT_EQ(s.Completions().size(), 3u);
  const std::vector<std::string> boxes = TReceiverSession::MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  // 2: the shell found no file.
  EXPECT_NE(boxes[0].find(LauncherNoticeText(2)), std::string::npos) << boxes[0];

  // The connection went on as with a launcher: every completion asked to terminate the player
  // and showed the channel.
  EXPECT_EQ(s.Terminations(), std::vector<std::string>(3, "Strob.exe"));
  for (const auto& c : s.Completions()) {
    EXPECT_FALSE(c.failed) << c.url;
    EXPECT_EQ(c.caption.rfind("  ", 0), 0u) << c.url;
    EXPECT_GT(c.caption.size(), 2u) << c.url;
  }
  EXPECT_EQ(s.StatusCaption(), "  " + CurrentName());
}

TEST_F(ReceiverConnectionTest, APageWithFramesRestartsThePlayerOncePerFrame) {
  TReceiverSession& s = Start();
  s.Connect(s.Address(), kPassword);
  ASSERT_TRUE(WaitForCompletions(2));
  Settle();
  // The web interface's index page: four inline frames, one of them the zap page with its own.
  Browser().ScriptNavigate({{"", "/?screenWidth=1280"}});
  // Each of its four inline frames, the zap page's own frame, and the page.
  const size_t expected = 2 + 4 + 1 + 1;
  ASSERT_TRUE(WaitForCompletions(expected));
  Settle();
  EXPECT_EQ(FindFrameSources(Browser().Document()).size(), 4u);
  std::string seen;
  for (const auto& c : s.Completions())
    seen += c.url + (c.isPage ? " (page)\n" : "\n");
  ASSERT_EQ(s.Completions().size(), expected) << seen;
  EXPECT_TRUE(s.Completions().back().isPage);
  for (const auto& c : s.Completions()) {
    EXPECT_FALSE(c.failed) << c.url;
    EXPECT_EQ(c.caption, "  " + CurrentName()) << c.url;
  }
  ASSERT_TRUE(s.WaitForPlayerStarts(expected));
  EXPECT_EQ(s.PlayerStarts().size(), expected);
}

// A slow receiver: the completions of a page overlap, each delivered inside the wait of the
// request before it, and each nested request on the main window's client supersedes the one it
// runs inside. Only the newest reply reaches the label; the superseded completions end without a
// message; an error that the receiver causes is still reported, once.
TEST_F(ReceiverConnectionTest, OverlappingCompletionsShowTheNewestReplyWithoutABox) {
  struct Case {
    const char* name;
    sim::TFaults faults;
    std::vector<std::string> boxes;
  };
  const Case cases[] = {
      {"slow", {.DelayMs = 600}, {}},
      {"slow, closing mid-answer",
       {.DelayMs = 600, .CloseMidBody = true},
       {"Connection Closed Gracefully."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    TReceiverSession& s = Start();
    // The page loads slowly but whole; the faults meet the current-channel requests.
    s.Simulator().SetFaults(sim::TListener::Web, {.DelayMs = 600});
    s.BeforeCompletion = [&](const std::string&, bool) {
      s.Simulator().SetFaults(sim::TListener::Web, c.faults);
    };
    s.Connect(s.Address(), kPassword);
    // The zap page's hidden frame completes first; the page's own completion comes while the
    // frame's request waits.
    ASSERT_TRUE(WaitForCompletions(2, 30000));
    Settle();
    ASSERT_EQ(s.Completions().size(), 2u);
    const auto& inner = s.Completions()[0];
    const auto& outer = s.Completions()[1];
    EXPECT_TRUE(inner.isPage);
    EXPECT_EQ(inner.depth, 2);
    EXPECT_FALSE(outer.isPage);
    EXPECT_EQ(outer.depth, 1);
    // The superseded request ended its handler before the label was set: one update at most.
    EXPECT_TRUE(outer.failed);
    EXPECT_EQ(outer.caption, inner.caption);
    EXPECT_EQ(TReceiverSession::MessageBoxes(), c.boxes);
    if (c.boxes.empty()) {
      EXPECT_FALSE(inner.failed);
      EXPECT_EQ(s.StatusCaption(), "  " + CurrentName());
    } else {
      EXPECT_TRUE(inner.failed);
      EXPECT_EQ(s.StatusCaption(), kLibraryCaption);
    }
    // Each completion still restarted the player.
    ASSERT_TRUE(s.WaitForPlayerStarts(2));
    EXPECT_EQ(s.Terminations().size(), 2u);
  }
}

TEST_F(ReceiverConnectionTest, ManyNestedCompletionsEndQuietlyAroundTheNewest) {
  TReceiverSession& s = Start();
  s.Connect(s.Address(), kPassword);
  ASSERT_TRUE(WaitForCompletions(2));
  Settle();
  // Slow answers: the first handler waits longer than the anti-freeze's idle slice, so the
  // completions queued behind it are delivered inside its wait.
  s.Simulator().SetFaults(sim::TListener::Web, {.DelayMs = 600});
  Browser().ScriptNavigate({{"", "/?screenWidth=1280"}});
  const size_t expected = 2 + 6;
  ASSERT_TRUE(WaitForCompletions(expected, 30000));
  Settle();
  ASSERT_EQ(s.Completions().size(), expected);
  int deepest = 0;
  for (size_t i = 2; i < expected; ++i)
    deepest = std::max(deepest, s.Completions()[i].depth);
  EXPECT_GT(deepest, 1) << "no completion ran nested inside a waiting request";

  // The innermost handler ends first and shows the channel; the handlers waiting around it were
  // superseded and end without touching the label and without a message.
  for (size_t i = 2; i < expected; ++i) {
    const auto& c = s.Completions()[i];
    EXPECT_EQ(c.caption, "  " + CurrentName()) << c.url;
    if (c.depth == deepest) {
      EXPECT_FALSE(c.failed) << c.url;
    }
  }
  EXPECT_TRUE(TReceiverSession::MessageBoxes().empty());
  ASSERT_TRUE(s.WaitForPlayerStarts(expected));
  EXPECT_EQ(s.PlayerStarts().size(), expected);
}

TEST_F(ReceiverConnectionTest, AnEmptyFieldDisablesTheButtonButTheConnectGoesOn) {
  struct Case {
    const char* name;
    bool emptyAddress;
  };
  for (const Case& c : {Case{"empty password", false}, Case{"empty address", true}}) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    TReceiverSession& s = Start();
    const std::string address = c.emptyAddress ? "" : s.Address();
    const std::string password = c.emptyAddress ? kPassword : "";
    s.Connect(address, password);
    ASSERT_TRUE(WaitForCompletions(1));
    Settle();
    EXPECT_FALSE(s.Form().Button1->Enabled());
    const std::string prefix = "http://root:" + password + "@" + address;
    EXPECT_EQ(ReadTextFile(s.PlaylistPath()), "#M3U Files\r\n" + prefix + "/video.m3u\r\n");
    EXPECT_EQ(s.Navigations(),
              std::vector<std::string>{prefix + "/body?mode=zap&zapmode=0&zapsubmode=4"});
    EXPECT_EQ(s.Form().NetHTTP1->URL().Path + s.Form().NetHTTP1->URL().Document,
              "/channels/getcurrent");
    ASSERT_TRUE(s.WaitForPlayerStarts(s.Completions().size()));
    if (c.emptyAddress) {
      // No receiver to ask: the error is reported and the label keeps its caption.
      EXPECT_TRUE(s.Completions().back().failed);
      EXPECT_EQ(s.StatusCaption(), kLibraryCaption);
      EXPECT_EQ(TReceiverSession::MessageBoxes().size(), s.Completions().size());
    } else {
      // The receiver refuses the empty password: its 401 page is the reply.
      EXPECT_EQ(s.StatusCaption(), std::string("  ") + kUnauthorizedPage);
    }
  }
}

TEST_F(ReceiverConnectionTest, APlaylistThatCannotBeWrittenIsReportedAndEndsTheConnect) {
  TReceiverSession& s = Start();
  const std::string victim = s.TempFolder() + "victim.txt";
  WriteTextFile(victim, "keep me", 0644);
  ASSERT_EQ(::symlink(victim.c_str(), s.PlaylistPath().c_str()), 0);
  s.Connect(s.Address(), kPassword);
  ASSERT_TRUE(s.PumpUntil([] { return !TReceiverSession::MessageBoxes().empty(); }));
  Settle();
  const std::string prefix = "Cannot create file \"" + s.PlaylistPath() + "\". ";
  ASSERT_EQ(TReceiverSession::MessageBoxes().size(), 1u);
  EXPECT_EQ(TReceiverSession::MessageBoxes()[0].rfind(prefix, 0), 0u)
      << TReceiverSession::MessageBoxes()[0];
  EXPECT_GT(TReceiverSession::MessageBoxes()[0].size(), prefix.size()) << "the reason follows";
  EXPECT_EQ(ReadTextFile(victim), "keep me");
  EXPECT_TRUE(s.Navigations().empty());
  EXPECT_TRUE(s.Completions().empty());
}

TEST_F(ReceiverConnectionTest, APasswordWithSeparatorsIsPlacedIntoEveryUrlUnchanged) {
  const std::string password = "a@b/c:d";
  TReceiverSession& s = Start();
  s.Simulator().SetPassword(password);
  s.Connect(s.Address(), password);
  ASSERT_TRUE(WaitForCompletions(1));
  Settle();
  EXPECT_EQ(ReadTextFile(s.PlaylistPath()),
            "#M3U Files\r\n" + Url(password, "/video.m3u") + "\r\n");
  EXPECT_EQ(s.Navigations(),
            std::vector<std::string>{Url(password, "/body?mode=zap&zapmode=0&zapsubmode=4")});
  // The client took the current-channel URL as it stands and split it by its own rules: the
  // authority ends at the "/", so it asked the host "b", which does not exist. The error is
  // reported and the label keeps its caption.
  EXPECT_EQ(ClientTarget(), "root:a@b /c:d@" + s.Address() + "/channels/getcurrent");
  for (const auto& c : s.Completions())
    EXPECT_TRUE(c.failed) << c.url;
  EXPECT_EQ(s.StatusCaption(), kLibraryCaption);
  EXPECT_EQ(TReceiverSession::MessageBoxes().size(), s.Completions().size());
}

// Passwords that the URLs' rules split in the wrong place: whatever fails then, no message box
// and no label shows any piece of the password, while the playlist and the browser still get
// the password as it stands.
TEST_F(ReceiverConnectionTest, NoMessageOrLabelShowsAPieceOfThePassword) {
  struct Case {
    const char* password;
    std::vector<std::string> pieces;  // what the separators cut the password into
  };
  const Case cases[] = {
      {"Pw1x/Zq9y", {"Pw1x", "Zq9y"}},
      {"Pw1x:Zq9y/Kr7w", {"Pw1x", "Zq9y", "Kr7w"}},
      {"Pw1x@Zq9y:Kr7w/Vb3n", {"Pw1x", "Zq9y", "Kr7w", "Vb3n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.password);
    TearDown();
    SetUp();
    TReceiverSession& s = Start();
    s.Simulator().SetPassword(c.password);
    s.Connect(s.Address(), c.password);
    ASSERT_TRUE(WaitForCompletions(1));
    Settle();
    EXPECT_EQ(ReadTextFile(s.PlaylistPath()),
              "#M3U Files\r\n" + Url(c.password, "/video.m3u") + "\r\n");
    EXPECT_EQ(s.Navigations(),
              std::vector<std::string>{Url(c.password, "/body?mode=zap&zapmode=0&zapsubmode=4")});
    std::vector<std::string> shown = TReceiverSession::MessageBoxes();
    ASSERT_FALSE(shown.empty()) << "the request cannot reach the receiver: an error is reported";
    shown.push_back(s.StatusCaption());
    for (const std::string& text : shown) {
      for (const std::string& piece : c.pieces)
        EXPECT_EQ(text.find(piece), std::string::npos) << "\"" << piece << "\" shown in: " << text;
    }
  }
}

TEST_F(ReceiverConnectionTest, AWrongPasswordShowsTheReceiversUnauthorizedPage) {
  TReceiverSession& s = Start();
  s.Connect(s.Address(), "wrong");
  ASSERT_TRUE(WaitForCompletions(1));
  Settle();
  EXPECT_EQ(Browser().Status(), 401);
  for (const auto& c : s.Completions()) {
    EXPECT_FALSE(c.failed);
    EXPECT_EQ(c.caption, std::string("  ") + kUnauthorizedPage);
  }
  EXPECT_TRUE(TReceiverSession::MessageBoxes().empty());
  // The client's bookkeeping: the 401 was settled without asking the program, the URL's
  // credentials are what it sends.
  EXPECT_EQ(ClientTarget(), "root:wrong@127.0.0.1 /channels/getcurrent");
}

TEST_F(ReceiverConnectionTest, ReceiverFaultsAreReportedAndLeaveTheLabelAndThePlayer) {
  struct Case {
    const char* name;
    sim::TFaults faults;
    const char* message;  // the reported text
  };
  const Case cases[] = {
      {"refused", {.Refuse = true}, "Socket Error # 10061\r\nConnection refused."},
      // A reply shorter than its Content-Length is an error, not a shorter channel name.
      {"closed mid-answer", {.CloseMidBody = true}, "Connection Closed Gracefully."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    TReceiverSession& s = Start();
    s.Simulator().SetFaults(sim::TListener::Web, c.faults);
    s.Connect(s.Address(), kPassword);
    ASSERT_TRUE(WaitForCompletions(1));
    Settle();
    ASSERT_FALSE(s.Completions().empty());
    for (const auto& rec : s.Completions()) {
      EXPECT_TRUE(rec.failed) << rec.url;
      EXPECT_EQ(rec.caption, kLibraryCaption);
    }
    ASSERT_EQ(TReceiverSession::MessageBoxes().size(), s.Completions().size());
    for (const std::string& box : TReceiverSession::MessageBoxes()) {
      EXPECT_FALSE(box.empty());
      EXPECT_EQ(box, c.message);
    }
    // The player started before the request keeps running: started, never terminated after.
    ASSERT_TRUE(s.WaitForPlayerStarts(s.Completions().size()));
    EXPECT_EQ(s.Terminations().size(), s.Completions().size());
  }
}

TEST_F(ReceiverConnectionTest, TheAuthorizationHandlerAnswersOnlyForAUrlWithoutAUserName) {
  TReceiverSession& s = Start();
  TNetHTTP& http = *s.Form().NetHTTP1;
  s.Form().SetAddressText(s.Address());
  s.Form().SetPasswordText(kPassword);
  // Without a user name the client asks the handler, which gives the address as the user name
  // and the password field's text, and leaves the answer unhandled: the 401 is raised.
  try {
    http.Get("http://" + s.Address() + "/channels/getcurrent");
    ADD_FAILURE() << "a 401 without a handled authorization must raise";
  } catch (const ENetHTTPProtocolException& e) {
    EXPECT_EQ(e.ErrorCode(), 401);
    EXPECT_STREQ(e.what(), "HTTP/1.1 401 Unauthorized");
  }
  const TNetHTTPRequest& request = http.Request();
  EXPECT_TRUE(request.BasicAuthentication);
  EXPECT_EQ(request.Username, s.Address());
  EXPECT_EQ(request.Password, kPassword);
  // The receiver's URLs carry "root": their 401 is settled by the client, the page is the reply.
  EXPECT_EQ(http.Get(Url("wrong", "/channels/getcurrent")), kUnauthorizedPage);
  EXPECT_EQ(request.Username, "root");
}

// A window timer that counts its ticks while a completion handler is running.
int gTicksInHandler = 0;
TReceiverSession* gSession = nullptr;
void CountTick(HWND, UINT, std::uintptr_t, DWORD) {
  if (gSession && gSession->Depth() > 0 && ++gTicksInHandler == 8)
    gSession->Simulator().Stop();  // the receiver goes away: the waiting request ends
}

TEST_F(ReceiverConnectionTest, AReceiverThatNeverAnswersLeavesTheWindowResponsive) {
  TReceiverSession& s = Start();
  // The page loads; the current-channel request then meets a receiver that never answers.
  s.BeforeCompletion = [&](const std::string&, bool) {
    s.Simulator().SetFaults(sim::TListener::Web, {.Stall = true});
  };
  gSession = &s;
  gTicksInHandler = 0;
  const std::uintptr_t timer = SetTimer(nullptr, 0, 30, &CountTick);
  s.Connect(s.Address(), kPassword);
  ASSERT_TRUE(WaitForCompletions(2, 30000));
  Settle();
  KillTimer(nullptr, timer);
  gSession = nullptr;
  // The loop ran the timer over and over while the request waited, through the program's
  // current anti-freeze: the update window's, made after the main window's.
  EXPECT_GE(gTicksInHandler, 8);
  EXPECT_EQ(TNetAntiFreezeBase::Current(), Form2->NetAntiFreeze1);
  for (const auto& c : s.Completions()) {
    EXPECT_TRUE(c.failed) << c.url;
    EXPECT_EQ(c.caption, kLibraryCaption);
  }
  // The page's completion came inside the frame's wait and superseded its request: only the
  // newest request reports that the receiver went away.
  ASSERT_EQ(s.Completions().size(), 2u);
  EXPECT_EQ(s.Completions()[0].depth, 2);
  EXPECT_EQ(TReceiverSession::MessageBoxes().size(), 1u);
  ASSERT_TRUE(s.WaitForPlayerStarts(s.Completions().size()));
}

// The program in a process of its own, closed while its current-channel request waits for a
// receiver that never answers. The child runs the whole program (the session's application and
// windows) and its message loop; it writes "closing" when it asks the main window to close, as
// the window system's close box does, and a summary line once the loop has ended.
std::atomic<bool> gCloseAsked{false};
int gReportFd = -1;
void CloseWhileWaiting(HWND, UINT, std::uintptr_t, DWORD) {
  // Depth above 0 here: the timer runs inside the loop that the waiting request pumps.
  if (!gSession || gSession->Depth() == 0 || gCloseAsked)
    return;
  gCloseAsked = true;
  const char line[] = "closing\n";
  [[maybe_unused]] const ssize_t n = ::write(gReportFd, line, sizeof line - 1);
  PostMessage(Form1->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
}

int RunProgramAndCloseItDuringARequest(int reportFd) {
  gReportFd = reportFd;
  std::string summary;
  {
    TReceiverSession s;
    s.BeforeCompletion = [&](const std::string&, bool) {
      s.Simulator().SetFaults(sim::TListener::Web, {.Stall = true});
    };
    gSession = &s;
    SetTimer(nullptr, 0, 20, &CloseWhileWaiting);
    s.Connect(s.Address(), kPassword);
    Application->Run();
    gSession = nullptr;
    const std::string settings = ReadTextFile(ProgramFolder() + "config.ini");
    summary = "boxes=" + std::to_string(TReceiverSession::MessageBoxes().size()) +
              " handlers=" + std::to_string(s.Completions().size()) +
              " terminations=" + std::to_string(s.Terminations().size()) + " saved=" +
              (settings.find("Pass=" + std::string(kPassword)) != std::string::npos ? "1" : "0") +
              "\n";
  }
  [[maybe_unused]] const ssize_t n = ::write(reportFd, summary.data(), summary.size());
  return 0;
}

// Reads what the child wrote until `until` appears in it or the deadline passes.
bool ReadUntil(int fd, std::string& text, const std::string& until,
               std::chrono::steady_clock::time_point deadline) {
  while (text.find(until) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0)
      return false;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left)) <= 0)
      continue;
    char buffer[256];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0)
      return text.find(until) != std::string::npos;
    text.append(buffer, static_cast<size_t>(n));
  }
  return true;
}

int ThreadCount() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
    ++count;
  return count;
}

TEST_F(ReceiverConnectionTest, ClosingTheMainWindowWhileARequestWaitsEndsTheProgramAtOnce) {
  ASSERT_EQ(ThreadCount(), 1) << "the program is forked: no other thread may run now";
  int pipeFds[2];
  ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(pipeFds[0]);
    ::_exit(RunProgramAndCloseItDuringARequest(pipeFds[1]));
  }
  ::close(pipeFds[1]);
  std::string report;
  const bool closing = ReadUntil(pipeFds[0], report, "closing\n",
                                 std::chrono::steady_clock::now() + std::chrono::seconds(30));
  // From the close on, the program has one second to end.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  int status = 0;
  bool ended = false;
  while (closing && !ended && std::chrono::steady_clock::now() < deadline) {
    ended = ::waitpid(pid, &status, WNOHANG) == pid;
    if (!ended)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (!ended) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  // The child has ended: the rest of its report is there, up to the end of the pipe.
  ReadUntil(pipeFds[0], report,
            "saved=", std::chrono::steady_clock::now() + std::chrono::seconds(2));
  ::close(pipeFds[0]);
  ASSERT_TRUE(closing) << "the request never waited: " << report;
  ASSERT_TRUE(ended) << "the program still ran a second after its main window was closed";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // Nothing was shown after the close, nothing was lost: the close handler ended the player
  // (after one termination per completion handler) and wrote the settings.
  int boxes = -1, handlers = -1, terminations = -1, saved = -1;
  ASSERT_NE(report.find("boxes="), std::string::npos) << report;
  ASSERT_EQ(std::sscanf(report.c_str() + report.find("boxes="),
                        "boxes=%d handlers=%d terminations=%d saved=%d", &boxes, &handlers,
                        &terminations, &saved),
            4)
      << report;
  EXPECT_EQ(boxes, 0);
  EXPECT_GE(handlers, 1);
  EXPECT_EQ(terminations, handlers + 1);
  EXPECT_EQ(saved, 1);
}

}  // namespace
