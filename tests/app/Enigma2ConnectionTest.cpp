// The connection to an Enigma 2 receiver end to end on the headless screen, against the
// simulator's Enigma 2 personality: the probe at connect, the receiver's own page in web1, a
// zap made by the page's script request, and a zap made behind the page's back that the poll
// notices.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/Enigma2Answers.h"
#include "skin/controls/TskLabel.h"
#include "platform/WindowManager.h"
#include "platform/browser/HeadlessBrowserView.h"
#include "tests/app/ReceiverSession.h"
#include "tools/simulator/E2WebInterface.h"

namespace {

constexpr char kPassword[] = "dreambox";

sim::TSimulatorConfig Enigma2(bool auth = true) {
  sim::TSimulatorConfig config;
  config.Enigma2 = true;
  config.EnableDownload = false;
  config.Web.LockWebIf = auth;
  config.PidDelay = std::chrono::milliseconds(300);
  return config;
}

class Enigma2ConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override { WindowManager().Reset(); }
  void TearDown() override {
    fSession.reset();
    WindowManager().Reset();
  }
  TReceiverSession& Start(sim::TSimulatorConfig config) {
    fSession = std::make_unique<TReceiverSession>(std::move(config));
    return *fSession;
  }
  THeadlessBrowserView& Browser() { return *fSession->HeadlessWeb1(); }
  std::string Playlist(const std::string& reference) {
    return "#EXTM3U\r\nhttp://root:" + std::string(kPassword) + "@127.0.0.1:" +
           std::to_string(fSession->Simulator().StreamPort()) + "/" + reference + "\r\n";
  }
  const sim::TService& Service(const std::string& name) {
    const auto& services = fSession->Simulator().State().Channels().Services;
    const auto it = std::find_if(services.begin(), services.end(),
                                 [&](const sim::TService& s) { return s.Name == name; });
    EXPECT_NE(it, services.end()) << name;
    return *it;
  }
  // Connects and waits until the page has completed and the label shows the channel.
  void ConnectAndSettle(TReceiverSession& s) {
    s.Connect(s.Address(), kPassword);
    ASSERT_TRUE(s.PumpUntil([&] { return !s.Completions().empty() && !Browser().Busy(); }, 20000));
    ASSERT_TRUE(s.WaitForPlayerStarts(1));
  }

  std::unique_ptr<TReceiverSession> fSession;
};

TEST_F(Enigma2ConnectionTest, ThePagesZapRequestRestartsThePlayerAndNamesTheChannel) {
  TReceiverSession& s = Start(Enigma2());
  ConnectAndSettle(s);
  EXPECT_EQ(s.Navigations(),
            std::vector<std::string>{"http://root:" + std::string(kPassword) + "@" + s.Address() +
                                     "/"});
  const sim::TService& first = Service("Das Erste");
  ASSERT_EQ(s.Completions().size(), 1u);
  EXPECT_TRUE(s.Completions()[0].isPage);
  EXPECT_FALSE(s.Completions()[0].failed);
  EXPECT_EQ(s.StatusCaption(), "  Das Erste");
  EXPECT_EQ(ReadTextFile(s.PlaylistPath()), Playlist(sim::E2Reference(first)));
  EXPECT_EQ(s.Terminations().size(), 1u);
  // The guide's programme now and next is the label's hint.
  const std::string hint = s.Form().skLabelFX1->Hint();
  EXPECT_EQ(hint.rfind("Das Erste\nNow: ", 0), 0u) << hint;
  EXPECT_NE(hint.find("\nNext: "), std::string::npos) << hint;

  // A click on ZDF in the page: its script asks the receiver to zap.
  const auto channels = E2PageChannels(Browser().Document());
  const auto zdf = std::find_if(channels.begin(), channels.end(),
                                [](const TE2PageChannel& c) { return c.name == "ZDF"; });
  ASSERT_NE(zdf, channels.end());
  Browser().ScriptRequest(E2ZapRequest(*zdf));
  ASSERT_TRUE(s.PumpUntil([&] { return !s.Resources().empty() && !Browser().Busy(); }));
  ASSERT_TRUE(s.WaitForPlayerStarts(2));
  EXPECT_EQ(s.Simulator().State().Current()->Name, "ZDF");
  ASSERT_EQ(s.Resources().size(), 1u);
  EXPECT_FALSE(s.Resources()[0].failed);
  EXPECT_EQ(s.Resources()[0].caption, "  ZDF");
  EXPECT_EQ(ReadTextFile(s.PlaylistPath()), Playlist(zdf->reference));
  EXPECT_EQ(s.Terminations().size(), 2u);
  EXPECT_EQ(s.PlayerStarts(), std::vector<std::string>(2, "[" + s.PlaylistPath() + "]"));
  // The zap did not load a page: no further completion.
  EXPECT_EQ(s.Completions().size(), 1u);
  EXPECT_TRUE(TReceiverSession::MessageBoxes().empty());
}

// The receiver zaps without the page (its remote control): the poll notices within its
// interval and restarts the player once; polls that find the same service restart nothing.
TEST_F(Enigma2ConnectionTest, ThePollNoticesAZapMadeBehindThePagesBack) {
  TReceiverSession& s = Start(Enigma2(false));
  ConnectAndSettle(s);
  const sim::TService& arte = Service("arte");
  const auto& services = s.Simulator().State().Channels().Services;
  s.Simulator().State().Zap(static_cast<int>(&arte - services.data()));
  ASSERT_TRUE(s.PumpUntil([&] { return s.StatusCaption() == "  arte"; }, 12000))
      << s.StatusCaption();
  ASSERT_TRUE(s.WaitForPlayerStarts(2));
  EXPECT_EQ(ReadTextFile(s.PlaylistPath()), Playlist(sim::E2Reference(arte)));
  // A further poll finds the same service.
  s.PumpUntil([] { return false; }, 5500);
  EXPECT_EQ(s.PlayerStarts().size(), 2u);
  EXPECT_EQ(s.Terminations().size(), 2u);
  EXPECT_TRUE(TReceiverSession::MessageBoxes().empty());
}

}  // namespace
