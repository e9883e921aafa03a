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

}  // namespace
