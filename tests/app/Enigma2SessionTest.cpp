// The Enigma 2 session's re-entrancy: the receiver's requests block while the anti-freeze pumps
// the loop, so a zap notice can run inside a waiting poll and a poll can fall due inside a
// waiting zap notice. Here the nesting is made by hand: the fake client runs the nested handler
// from inside a request, as the pumped loop would.
#include "app/Enigma2Session.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "app/MainWindowView.h"
#include "framework/TStringList.h"
#include "http/NetExceptions.h"
#include "tests/platform/os/TempDir.h"

namespace {

constexpr char kA[] = "1:0:1:A:1:1:C00000:0:0:0:";
constexpr char kB[] = "1:0:1:B:2:1:C00000:0:0:0:";

class TView : public TMainWindowView {
 public:
  std::string address = "box", temp, caption, hint;
  TStringList memo;
  std::vector<std::string> navigations;
  std::vector<bool> polling;
  std::string AddressText() const override { return address; }
  void SetAddressText(const std::string& text) override { address = text; }
  std::string PasswordText() const override { return "pw"; }
  void SetPasswordText(const std::string&) override {}
  std::string ProgramFilesText() const override { return {}; }
  void SetProgramFilesText(const std::string&) override {}
  std::string TempFolderText() const override { return temp; }
  void SetTempFolderText(const std::string&) override {}
  std::string StatusCaption() const override { return caption; }
  void SetStatusCaption(const std::string& text) override { caption = text; }
  void SetConnectEnabled(bool) override {}
  void ShowLibraryCross() override {}
  void ShowUpdateWindowModal() override {}
  void ShowErrorBox(const std::string&) override {}
  void RepaintWindow() override {}
  void RepaintStatusLabel() override {}
  void ShowReceiverBrowser() override {}
  void SetReceiverBrowserVisible(bool) override {}
  void SetReceiverBrowserSilent(bool) override {}
  void NavigateReceiverBrowser(const std::string& url) override { navigations.push_back(url); }
  TStrings& PlaylistMemoLines() override { return memo; }
  void ProcessMessages() override {}
  void SetStatusHint(const std::string& text) override { hint = text; }
  void SetReceiverPolling(bool on) override { polling.push_back(on); }
};

std::string Current(const std::string& reference, const std::string& name) {
  return "<e2currentserviceinformation><e2service><e2servicereference>" + reference +
         "</e2servicereference><e2servicename>" + name +
         "</e2servicename></e2service></e2currentserviceinformation>";
}

class Enigma2SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view.temp = dir / "";
    player.KillTask = [this](const std::string&) { ++kills; };
    player.StartPlayer = [this](std::uintptr_t, const std::string&) {
      starts.push_back(playing);
      return 33;
    };
    session.Start();
  }
  // The receiver: plays `playing`; a zap request switches it; every request is logged.
  std::string Answer(const std::string& url) {
    requests.push_back(url);
    if (url.find("/web/stream.m3u?ref=") != std::string::npos)
      return "#EXTM3U \nhttp://box:8001/" + playing + "\n";
    if (url.find("/web/getcurrent") != std::string::npos) {
      if (onCurrent) {
        auto nested = std::exchange(onCurrent, nullptr);
        return nested();
      }
      return Current(playing, playing == kA ? "A" : "B");
    }
    return {};
  }
  TMainWindowLogic::THttpGet Get() {
    return [this](const std::string& url) { return Answer(url); };
  }

  TTempDir dir{"p1-e2-session"};
  TView view;
  TPlayerOperations player;
  TEnigma2Session session{view, player};
  std::string playing = kA;
  std::function<std::string()> onCurrent;  // runs once in place of the next getcurrent answer
  std::vector<std::string> requests;
  std::vector<std::string> starts;
  int kills = 0;
};

TEST_F(Enigma2SessionTest, AZapNoticeInsideAWaitingPollWins) {
  session.Poll(0, Get());  // the first poll starts the player on A
  ASSERT_EQ(starts, std::vector<std::string>{kA});
  // How the poll's own request ends once the nested zap has run: superseded by the nested
  // request (the real client), or with the answer it got before the zap (stale).
  for (const bool superseded : {true, false}) {
    SCOPED_TRACE(superseded ? "superseded" : "stale answer");
    const std::string from = playing, to = playing == kA ? kB : kA;
    const size_t before = starts.size();
    onCurrent = [&]() -> std::string {
      const std::string stale = Current(from, "old");
      playing = to;  // the page's zap reached the receiver
      session.ResourceLoaded(0, "http://box/api/zap?sRef=" + EncodeReference(to), Get());
      if (superseded)
        throw ENetRequestSuperseded(kTextRequestSuperseded);
      return stale;
    };
    session.Poll(0, Get());
    EXPECT_EQ(starts.size(), before + 1);
    EXPECT_EQ(starts.back(), to);
    EXPECT_EQ(session.PlayingReference(), to);
    EXPECT_EQ(view.caption, std::string("  ") + (to == kA ? "A" : "B"));
    EXPECT_EQ(view.memo.Text(), "#EXTM3U\r\nhttp://root:pw@box:8001/" + to + "\r\n");
  }
}

TEST_F(Enigma2SessionTest, APollDueInsideAWaitingZapIsSkipped) {
  session.Poll(0, Get());
  playing = kB;
  size_t requestsInside = 0;
  onCurrent = [&] {
    const size_t before = requests.size();
    session.Poll(0, Get());  // the timer fires while the zap's request waits
    requestsInside = requests.size() - before;
    return Current(kB, "B");
  };
  session.ResourceLoaded(0, "http://box/web/zap?sRef=" + EncodeReference(kB), Get());
  EXPECT_EQ(requestsInside, 0u);
  EXPECT_EQ(starts, (std::vector<std::string>{kA, kB}));
  EXPECT_EQ(view.caption, "  B");
  // Polls that find the same service restart nothing; a stopped session asks nothing.
  session.Poll(0, Get());
  EXPECT_EQ(starts.size(), 2u);
  session.Stop();
  const size_t asked = requests.size();
  session.Poll(0, Get());
  session.ResourceLoaded(0, "http://box/api/zap?sRef=" + EncodeReference(kA), Get());
  EXPECT_EQ(requests.size(), asked);
  EXPECT_EQ(kills, 2);
}

// The connect decides the kind once per address; the poll runs only while connected to an
// Enigma 2 receiver, and a connect to an Enigma 1 receiver or the window's close stops it.
TEST(Enigma2ConnectTest, ThePollRunsOnlyWhileConnectedToEnigma2) {
  TTempDir dir{"p1-e2-connect"};
  TView view;
  view.temp = dir / "";
  TPlayerOperations player{[](const std::string&) {}, [](std::uintptr_t, const std::string&) {
                             return 33;
                           }};
  TMainWindowLogic logic(view, dir / "", player);
  std::vector<std::string> probed;
  const auto probe = [&](const std::string& url) {
    probed.push_back(url);
    TProbeAnswer answer{true, 404, "Not found"};
    if (url.find("@e2box/") != std::string::npos)
      answer = {true, 200, "<?xml version=\"1.0\"?>\n<e2abouts></e2abouts>"};
    return answer;
  };
  view.address = "e2box";
  logic.Connect(probe);
  EXPECT_TRUE(logic.Enigma2Connected());
  view.address = "e1box";
  logic.Connect(probe);
  EXPECT_FALSE(logic.Enigma2Connected());
  view.address = "e2box";
  logic.Connect(probe);
  logic.FormClose();
  EXPECT_FALSE(logic.Enigma2Connected());
  EXPECT_EQ(probed, (std::vector<std::string>{"http://root:pw@e2box/web/about",
                                             "http://root:pw@e1box/web/about"}));
  EXPECT_EQ(view.navigations,
            (std::vector<std::string>{"http://root:pw@e2box/",
                                      "http://root:pw@e1box/body?mode=zap&zapmode=0&zapsubmode=4",
                                      "http://root:pw@e2box/"}));
  // Each connect stops the poll first; only an Enigma 2 connect starts it; closing stops it.
  EXPECT_EQ(view.polling, (std::vector<bool>{false, true, false, false, true, false}));
}

}  // namespace
