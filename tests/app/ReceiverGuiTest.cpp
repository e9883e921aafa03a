// The receiver connection on a real X server with the WebKit view: the connect button clicked
// through the X server, the zap page of the simulator shown by WebKit with its own scripts, a
// channel chosen by clicking into the page's channel list, and the label and the fake player
// following the zap.
#include <gtest/gtest.h>

#include <cstdlib>

#include "framework/TWebBrowser.h"
#include "platform/Window.h"
#include "platform/gtk/GtkPresenter.h"
#include "tests/app/ReceiverSession.h"
#include "tests/app/XClick.h"
#include "tests/platform/browser/LoopbackServer.h"
#include "tests/platform/gtk/XvfbFixture.h"
#include "skin/controls/TskLabel.h"
#include "tools/simulator/E2Pages.h"

namespace {

TXvfb& Server() {
  static TXvfb xvfb;
  return xvfb;
}

class ReceiverGuiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(Server().Running()) << "Xvfb did not start";
    const char* argv[] = {"test"};
    ASSERT_TRUE(InstallPresenter(1, argv)) << "no GTK display on " << Server().Display();
  }
  void TearDown() override { fSession.reset(); }

  std::unique_ptr<TReceiverSession> fSession;
};

TEST_F(ReceiverGuiTest, ConnectAndZapInTheRealPage) {
  fSession = std::make_unique<TReceiverSession>();
  TReceiverSession& s = *fSession;
  s.ClickAt = XClick;
  s.Connect(s.Address(), "dreambox");
  // The zap page: its hidden frame and the page itself.
  ASSERT_TRUE(s.PumpUntil([&] { return s.Completions().size() >= 2; }, 30000))
      << s.Completions().size() << " completions";
  s.PumpUntil([] { return false; }, 1000);  // the page's scripts fill the lists
  const std::string first = s.Simulator().State().Current()->Name;
  EXPECT_EQ(s.StatusCaption(), "  " + first);
  for (const auto& c : s.Completions())
    EXPECT_EQ(c.url.find("dreambox"), std::string::npos) << "credentials reported: " << c.url;
  std::system("import -window root receiver_connected.png");

  // A click on the third row of the channel list runs the page's channelChange().
  const TPoint row = s.Form().web1->ClientToScreen({8 + 200 + 60, 8 + 36 + 2 * 16});
  const size_t before = s.Completions().size();
  XClick(row);
  ASSERT_TRUE(s.PumpUntil(
      [&] {
        const auto now = s.Simulator().State().Current();
        return now && now->Name != first && s.Completions().size() > before &&
               s.StatusCaption() == "  " + now->Name;
      },
      30000))
      << "receiver on " << s.Simulator().State().Current()->Name << ", label \""
      << s.StatusCaption() << "\"";
  s.PumpUntil([] { return false; }, 500);
  std::system("import -window root receiver_zapped.png");
  // zapTo answers 204: the page stays, and its ended load completes it.
  const auto& zap = s.Completions().back();
  EXPECT_TRUE(zap.isPage);
  EXPECT_EQ(zap.url, "http://" + s.Address() + "/body?mode=zap&zapmode=0&zapsubmode=4");
  EXPECT_FALSE(zap.failed);
  EXPECT_TRUE(TReceiverSession::MessageBoxes().empty());
  const size_t completions = s.Completions().size();
  EXPECT_EQ(s.Terminations().size(), completions);
  ASSERT_TRUE(s.WaitForPlayerStarts(completions));
  EXPECT_EQ(s.PlayerStarts(), std::vector<std::string>(completions, "[" + s.PlaylistPath() + "]"));
}

// Nothing listens at the address: the browser's error page is the one document of the
// connect, so the player starts once and one box tells why the channel is unknown.
TEST_F(ReceiverGuiTest, ARefusedConnectCompletesOnce) {
  fSession = std::make_unique<TReceiverSession>();
  TReceiverSession& s = *fSession;
  s.ClickAt = XClick;
  s.Connect("127.0.0.1:" + std::to_string(TLoopbackServer::ClosedPort()), "dreambox");
  ASSERT_TRUE(s.PumpUntil([&] { return !s.Completions().empty(); }, 30000));
  s.PumpUntil([&] { return s.Completions().size() > 1; }, 1500);  // a second would come by now
  std::system("import -window root receiver_refused.png");
  ASSERT_EQ(s.Completions().size(), 1u);
  EXPECT_TRUE(s.Completions()[0].isPage);
  EXPECT_TRUE(s.Completions()[0].failed);
  ASSERT_EQ(TReceiverSession::MessageBoxes().size(), 1u);
  EXPECT_NE(TReceiverSession::MessageBoxes()[0].find("Socket Error # 10061"), std::string::npos)
      << TReceiverSession::MessageBoxes()[0];
  EXPECT_EQ(s.Terminations().size(), 1u);
  ASSERT_TRUE(s.WaitForPlayerStarts(1));
  EXPECT_EQ(s.PlayerStarts().size(), 1u);
}

// An Enigma 2 receiver: the receiver's own page in WebKit, a real click on a channel, whose
// script request zaps; the player restarts once and the label names the channel. Then a zap
// with the receiver's remote control, which only the poll can notice.
TEST_F(ReceiverGuiTest, Enigma2ZapByClickAndByRemoteControl) {
  sim::TSimulatorConfig config;
  config.Enigma2 = true;
  config.EnableDownload = false;
  fSession = std::make_unique<TReceiverSession>(config);
  TReceiverSession& s = *fSession;
  s.ClickAt = XClick;
  s.Connect(s.Address(), "dreambox");
  ASSERT_TRUE(s.PumpUntil(
      [&] { return !s.Completions().empty() && s.StatusCaption() == "  Das Erste"; }, 30000))
      << s.StatusCaption();
  ASSERT_TRUE(s.WaitForPlayerStarts(1));
  s.PumpUntil([] { return false; }, 1000);  // the page lays its lists out
  std::system("import -window root receiver_e2_connected.png");

  // The second row of the first bouquet: ZDF.
  const TPoint row = s.Form().web1->ClientToScreen(
      {sim::kE2PageChannelLeft + 40,
       sim::kE2PageFirstRowTop + sim::kE2PageRowHeight + sim::kE2PageRowHeight / 2});
  XClick(row);
  ASSERT_TRUE(s.PumpUntil([&] { return s.StatusCaption() == "  ZDF"; }, 30000))
      << "receiver on " << s.Simulator().State().Current()->Name << ", label \""
      << s.StatusCaption() << "\"";
  s.PumpUntil([] { return false; }, 500);
  std::system("import -window root receiver_e2_zapped.png");
  EXPECT_EQ(s.Simulator().State().Current()->Name, "ZDF");
  ASSERT_TRUE(s.WaitForPlayerStarts(2));
  EXPECT_EQ(s.PlayerStarts().size(), 2u);
  EXPECT_EQ(s.Terminations().size(), 2u);
  EXPECT_EQ(s.Form().skLabelFX1->Hint().rfind("ZDF\nNow: ", 0), 0u) << s.Form().skLabelFX1->Hint();
  size_t zaps = 0;
  for (const auto& r : s.Resources()) {
    zaps += r.url.find("/api/zap?sRef=") != std::string::npos;
    EXPECT_EQ(r.url.find("dreambox"), std::string::npos) << "credentials reported: " << r.url;
    EXPECT_EQ(r.url.find('@'), std::string::npos) << r.url;
  }
  EXPECT_EQ(zaps, 1u);
  for (const auto& c : s.Completions()) {
    EXPECT_EQ(c.url.find("dreambox"), std::string::npos) << "credentials reported: " << c.url;
    EXPECT_FALSE(c.failed) << c.url;
  }
  // The zap loaded no page.
  EXPECT_EQ(s.Completions().size(), 1u);

  // The remote control: the receiver zaps on its own.
  const auto& services = s.Simulator().State().Channels().Services;
  for (size_t i = 0; i < services.size(); ++i) {
    if (services[i].Name == "arte")
      s.Simulator().State().Zap(static_cast<int>(i));
  }
  ASSERT_TRUE(s.PumpUntil([&] { return s.StatusCaption() == "  arte"; }, 15000))
      << s.StatusCaption();
  ASSERT_TRUE(s.WaitForPlayerStarts(3));
  EXPECT_EQ(s.PlayerStarts().size(), 3u);
  EXPECT_TRUE(TReceiverSession::MessageBoxes().empty());
}

}  // namespace
