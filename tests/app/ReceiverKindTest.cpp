// Telling the two kinds of receiver apart with the real probe against the simulator on
// loopback: which answers make an Enigma 2 receiver, which keep the Enigma 1 way, and which are
// remembered for the address.
#include "app/ReceiverKind.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

#include "tests/platform/browser/LoopbackServer.h"
#include "tools/simulator/Simulator.h"

namespace {

struct TDetectionCase {
  const char* name;
  bool simulator;  // false: nothing listens
  bool enigma2;
  bool auth;
  const char* password;  // what the user typed
  int delayMs;           // the receiver's answer is this late
  TReceiverKind expected;
  bool remembered;
};

TEST(ReceiverKindTest, TheAboutPageDecides) {
  const TDetectionCase cases[] = {
      {"Enigma 1 (404)", true, false, true, "dreambox", 0, TReceiverKind::Enigma1, true},
      {"Enigma 2, authentication off", true, true, false, "", 0, TReceiverKind::Enigma2, true},
      {"Enigma 2, authentication on", true, true, true, "dreambox", 0, TReceiverKind::Enigma2,
       true},
      {"Enigma 2, wrong password (401)", true, true, true, "wrong", 0, TReceiverKind::Enigma1,
       false},
      {"refused", false, false, false, "dreambox", 0, TReceiverKind::Enigma1, false},
      {"slow answer", true, true, true, "dreambox", 1500, TReceiverKind::Enigma1, false},
  };
  for (const TDetectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<sim::TSimulator> simulator;
    int port = TLoopbackServer::ClosedPort();
    if (c.simulator) {
      sim::TSimulatorConfig config;
      config.Enigma2 = c.enigma2;
      config.EnableDownload = false;
      config.Web.LockWebIf = c.auth;
      simulator = std::make_unique<sim::TSimulator>(config);
      simulator->Start();
      port = simulator->WebPort();
      if (c.delayMs > 0) {
        sim::TFaults faults;
        faults.DelayMs = c.delayMs;
        simulator->SetFaults(sim::TListener::Web, faults);
      }
    }
    const std::string address = "127.0.0.1:" + std::to_string(port);
    TReceiverProbe probe(300);
    TReceiverKinds kinds;
    int asked = 0;
    const auto ask = [&](const std::string& url) {
      ++asked;
      EXPECT_EQ(url, "http://root:" + std::string(c.password) + "@" + address + "/web/about");
      return probe.Ask(url);
    };
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(kinds.Detect(c.password, address, ask), c.expected);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(kinds.Known(address).has_value(), c.remembered);
    // Asked again only when the first answer settled nothing.
    EXPECT_EQ(kinds.Detect(c.password, address, ask), c.expected);
    EXPECT_EQ(asked, c.remembered ? 1 : 2);
  }
}

// The kind of an answer, without a network: only a successful answer naming the about
// document counts, whatever else a 404 or a 401 page says.
TEST(ReceiverKindTest, OnlyASuccessfulAboutDocumentIsEnigma2) {
  struct {
    TProbeAnswer answer;
    TReceiverKind kind;
    bool settles;
  } const cases[] = {
      {{true, 200, "<?xml version=\"1.0\"?>\n<e2abouts><e2about/></e2abouts>"},
       TReceiverKind::Enigma2, true},
      {{true, 404, "<h1>Error 404: Not found</h1><e2abouts>"}, TReceiverKind::Enigma1, true},
      {{true, 200, "<html>Enigma 1 page</html>"}, TReceiverKind::Enigma1, true},
      {{true, 401, "401 Authentication required"}, TReceiverKind::Enigma1, false},
      {{true, 500, "<e2abouts>"}, TReceiverKind::Enigma1, false},
      {{false, 0, ""}, TReceiverKind::Enigma1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.answer.Status) + " " + c.answer.Body);
    EXPECT_EQ(KindOfProbeAnswer(c.answer), c.kind);
    EXPECT_EQ(ProbeAnswerSettles(c.answer), c.settles);
  }
}

}  // namespace
