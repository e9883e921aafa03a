/*
 * Drives the simulator's web listener over raw loopback connections and compares whole answers
 * byte for byte. Each fixture test starts a simulator whose PIDs are known right after a zap. A
 * zap through /cgi-bin/zapTo changes what /channels/getcurrent, /cgi-bin/currentService,
 * /video.m3u, /data and /body report, so tests read those pages after zapping. Other tests cover
 * refused credentials, error answers, the zap page and its scripts, the lock and password
 * settings, raw name bytes, and the listener's faults.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/tools/simulator/RawClient.h"
#include "tools/simulator/Simulator.h"

namespace {

using simtest::BodyOf;
using simtest::Exchange;
using simtest::Get;
using simtest::HeadOf;

constexpr const char* kRootDreambox = "cm9vdDpkcmVhbWJveA==";   // root:dreambox
constexpr const char* kRootWrong = "cm9vdDp3cm9uZw==";          // root:wrong
constexpr const char* kAdminDreambox = "YWRtaW46ZHJlYW1ib3g=";  // admin:dreambox
constexpr const char* kNoColon = "cm9vdGRyZWFtYm94";            // rootdreambox

// Reference of a TV service in the default channel list; after a zap to it, the current channel
// reads ZDF.
constexpr const char* kZdf = "1:0:1:6d66:437:1:c00000:0:0:0:";

// The receiver's refusal answer, byte for byte: it repeats the request's version and has no
// Content-Length, so the body ends with the close.
std::string Expected401(const std::string& version) {
  return version +
         " 401 Unauthorized\r\nConnection: close\r\nContent-Type: text/html\r\n"
         "WWW-Authenticate: Basic realm=\"dreambox\"\r\n\r\n"
         "<html><head><title>Error 401</title></head><body><h1>Error 401: Unauthorized</h1>"
         "</body></html>\n";
}

class WebInterfaceTest : public ::testing::Test {
 protected:
  void SetUp() override { fSim.Start(); }
  uint16_t Port() const { return fSim.WebPort(); }
  // Body of the current-channel page, fetched with valid credentials.
  std::string Current() { return BodyOf(Get(Port(), "/channels/getcurrent", kRootDreambox)); }

  // The pages are read right after zaps: the PIDs are known at once unless a test says not.
  static sim::TSimulatorConfig ImmediatePids() {
    sim::TSimulatorConfig config;
    // Zero delay lets the playlist name the PIDs right after a zap;
    // PlaylistMarksUnknownPidsAfterAZapAndForRadio raises it through SetPidDelay where it needs
    // the unknown state.
    config.PidDelay = std::chrono::milliseconds(0);
    return config;
  }

  // Built with the zero delay here, then started by SetUp before each test body.
  sim::TSimulator fSim{ImmediatePids()};
};

// Every case must get the same 401: a missing header, a wrong password, a user other than root, a
// credential without a colon, and a header name or scheme not written exactly as Authorization and
// Basic.
TEST_F(WebInterfaceTest, RefusedCredentialsGetTheExact401) {
  struct TCase {
    const char* Name;
    std::string Header;  // the whole Authorization line, or empty
    const char* Version;
  };
  const TCase cases[] = {
      {"no header", "", "HTTP/1.1"},
      {"no header, 1.0", "", "HTTP/1.0"},
      {"wrong password", std::string("Authorization: Basic ") + kRootWrong, "HTTP/1.1"},
      {"other user", std::string("Authorization: Basic ") + kAdminDreambox, "HTTP/1.1"},
      {"no colon", std::string("Authorization: Basic ") + kNoColon, "HTTP/1.1"},
      {"header name in lower case", std::string("authorization: Basic ") + kRootDreambox,
       "HTTP/1.1"},
      {"scheme in lower case", std::string("Authorization: basic ") + kRootDreambox, "HTTP/1.1"},
  };
  for (const auto& c : cases) {
    // Built by hand rather than through Get, which always adds Host, so the request carries only
    // the request line and the case's header.
    std::string request = std::string("GET /channels/getcurrent ") + c.Version + "\r\n";
    if (!c.Header.empty()) {
      request += c.Header + "\r\n";
    }
    EXPECT_EQ(Exchange(Port(), request + "\r\n"), Expected401(c.Version)) << c.Name;
  }
}

// Only the status line's version follows the request; the body is the nine bytes of Das Erste,
// hence Content-Length: 9.
TEST_F(WebInterfaceTest, CurrentChannelAnswerIsByteExactAndRepeatsTheVersion) {
  for (const std::string version : {"HTTP/1.1", "HTTP/1.0"}) {
    EXPECT_EQ(Get(Port(), "/channels/getcurrent", kRootDreambox, version),
              version +
                  " 200 OK\r\nCache-Control: no-cache,no-store,must-revalidate,max-age=1\r\n"
                  "Connection: close\r\nContent-Length: 9\r\n"
                  "Content-Type: text/plain; charset=utf-8\r\n\r\nDas Erste");
  }
}

// With no service the pages still answer: the current channel is -1, the service page gives an
// error text, and the playlist marks both PIDs as unknown with ffffffff.
TEST_F(WebInterfaceTest, WithoutAServiceTheCurrentChannelIsMinusOne) {
  fSim.State().Zap(-1);
  EXPECT_EQ(Current(), "-1");
  EXPECT_EQ(BodyOf(Get(Port(), "/cgi-bin/currentService", kRootDreambox)), "E:no service running");
  EXPECT_EQ(BodyOf(Get(Port(), "/video.m3u", kRootDreambox)),
            "http://127.0.0.1:" + std::to_string(fSim.StreamPort()) + "/0,ffffffff,ffffffff");
}

TEST_F(WebInterfaceTest, ZapToAnswers204AndChangesWhatEveryPageReports) {
  const std::string target =
      std::string("/cgi-bin/zapTo?path=") + kZdf + "&curBouquet=0&curChannel=1";
  // The query's curBouquet and curChannel are stored as well, which the /body check at the end
  // reads back.
  EXPECT_EQ(Get(Port(), target, kRootDreambox),
            "HTTP/1.1 204 No Content\r\nConnection: close\r\nContent-Length: 0\r\n\r\n");
  EXPECT_EQ(Current(), "ZDF");
  EXPECT_EQ(BodyOf(Get(Port(), "/cgi-bin/currentService", kRootDreambox)), kZdf);
  const std::string playlist = BodyOf(Get(Port(), "/video.m3u", kRootDreambox));
  EXPECT_EQ(playlist,
            "http://127.0.0.1:" + std::to_string(fSim.StreamPort()) + "/0,0065,006e,0078,0079");
  // /data embeds the same playlist string in its vlcparms script variable.
  EXPECT_NE(
      BodyOf(Get(Port(), "/data", kRootDreambox)).find("var vlcparms = \"" + playlist + "\";"),
      std::string::npos);
  // The zap page remembers the position the zap came from.
  EXPECT_NE(BodyOf(Get(Port(), "/body", kRootDreambox)).find("var currentChannel = 1;"),
            std::string::npos);
}

TEST_F(WebInterfaceTest, ZapToWithoutAPlayableServiceChangesNothing) {
  // The bouquet's own reference goes through EscapeReference to be placed in the query. A bouquet,
  // an unknown service and a missing path all still answer 204 but leave Das Erste on.
  const std::string bouquet = sim::EscapeReference(fSim.State().Channels().Bouquets[0].Reference());
  for (const std::string& target : {std::string("/cgi-bin/zapTo"), "/cgi-bin/zapTo?path=" + bouquet,
                                    std::string("/cgi-bin/zapTo?path=1:0:1:dead:0:0:0:0:0:0:")}) {
    EXPECT_EQ(Get(Port(), target, kRootDreambox),
              "HTTP/1.1 204 No Content\r\nConnection: close\r\nContent-Length: 0\r\n\r\n")
        << target;
    EXPECT_EQ(Current(), "Das Erste") << target;
  }
}

TEST_F(WebInterfaceTest, UnauthorizedZapHasNoSideEffect) {
  // The wrong password must stop the zap itself, not only the answer.
  EXPECT_EQ(Get(Port(), std::string("/cgi-bin/zapTo?path=") + kZdf, kRootWrong),
            Expected401("HTTP/1.1"));
  EXPECT_EQ(Current(), "Das Erste");
}

TEST_F(WebInterfaceTest, PlaylistMarksUnknownPidsAfterAZapAndForRadio) {
  // An hour's delay keeps the PIDs unknown for this whole part, so the playlist shows the ffffffff
  // placeholders right after the zap.
  fSim.State().SetPidDelay(std::chrono::hours(1));
  Get(Port(), std::string("/cgi-bin/zapTo?path=") + kZdf, kRootDreambox);
  const std::string prefix = "http://127.0.0.1:" + std::to_string(fSim.StreamPort());
  EXPECT_EQ(BodyOf(Get(Port(), "/video.m3u", kRootDreambox)), prefix + "/0,ffffffff,ffffffff");

  // Back to zero before the radio zap, so its PIDs show at once.
  fSim.State().SetPidDelay(std::chrono::milliseconds(0));
  Get(Port(), "/cgi-bin/zapTo?path=1:0:2:6d5d:44d:1:c00000:0:0:0:", kRootDreambox);
  EXPECT_EQ(Current(), "Bayern 3");
  // Radio: no video PID, and the PCR on the audio PID is not repeated.
  EXPECT_EQ(BodyOf(Get(Port(), "/video.m3u", kRootDreambox)), prefix + "/0,006e,ffffffff,00c1");
}

// Out of the box the simulator behaves like a receiver after a zap: the PIDs are unknown for
// about a second, then the playlist names them.
TEST(WebInterfaceDefaultsTest, PidsBecomeKnownAboutASecondAfterAZap) {
  sim::TSimulator simulator;
  simulator.Start();
  // Taken before the zap, so the 900 ms bound below is measured from no later than the zap itself.
  const auto zapped = std::chrono::steady_clock::now();
  ASSERT_TRUE(simulator.State().ZapToReference("1:0:1:6d66:437:1:c00000:0:0:0:"));
  const std::string prefix = "http://127.0.0.1:" + std::to_string(simulator.StreamPort());
  EXPECT_EQ(BodyOf(Get(simulator.WebPort(), "/video.m3u", kRootDreambox)),
            prefix + "/0,ffffffff,ffffffff");
  std::string playlist;
  const auto deadline = zapped + std::chrono::seconds(10);
  // Polls every 50 ms until the playlist no longer holds ffffffff, giving up ten seconds after the
  // zap.
  while (std::chrono::steady_clock::now() < deadline) {
    playlist = BodyOf(Get(simulator.WebPort(), "/video.m3u", kRootDreambox));
    if (playlist.find("ffffffff") == std::string::npos)
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(playlist, prefix + "/0,0065,006e,0078,0079");
  // Anything below 900 ms means the PIDs became known too early for the simulator's default delay.
  EXPECT_GE(std::chrono::steady_clock::now() - zapped, std::chrono::milliseconds(900));
}

TEST_F(WebInterfaceTest, ZapPageIsFilledByScriptAndZapsThroughZapTo) {
  const std::string answer = Get(Port(), "/body?mode=zap&zapmode=0&zapsubmode=4", kRootDreambox);
  const std::string head = HeadOf(answer);
  const std::string page = BodyOf(answer);
  EXPECT_EQ(head.substr(0, 15), "HTTP/1.1 200 OK");
  // Content-Length must match the body that actually arrived.
  EXPECT_NE(head.find("Content-Length: " + std::to_string(page.size()) + "\r\n"),
            std::string::npos);
  EXPECT_NE(head.find("Content-Type: text/html; charset=utf-8\r\n"), std::string::npos);
  // Unlike the current-channel answer, this page carries no Cache-Control header.
  EXPECT_EQ(head.find("Cache-Control"), std::string::npos);
  // Loaded on its own, the first thing the page does is call into its parent.
  EXPECT_EQ(page.rfind("<script>parent.setTitle('ZAP: TV - Bouquets');</script>\n<html>", 0), 0u);
  EXPECT_NE(page.find("var bouquets = new Array(\"Favourites (TV)\", \"News\");"),
            std::string::npos);
  EXPECT_NE(page.find("\tchannels[1] = new Array(\"(19.2E) tagesschau24\", \"(19.2E) phoenix\", "
                      "\"(19.2E) ZDFinfo\");"),
            std::string::npos);
  // The lists are empty in the markup; the hidden command frame and init() close the page.
  EXPECT_NE(page.find("onChange=\"channelChange()\"></select>"), std::string::npos);
  EXPECT_NE(page.find("<iframe name=\"vlccmd\" src=\"blank\""), std::string::npos);
  EXPECT_NE(page.find("<script>init();</script>\n</body>"), std::string::npos);
  // The scripts it loads need no credentials and send the channel change to zapTo.
  const std::string indexJs = Get(Port(), "/index.js");
  EXPECT_NE(indexJs.find("Content-Type: text/unknown\r\n"), std::string::npos);
  EXPECT_NE(indexJs.find("document.location = \"/cgi-bin/zapTo?path=\" + ref"), std::string::npos);
  EXPECT_NE(Get(Port(), "/zap.js").find("parent.data.location.reload()"), std::string::npos);
  // The command frame's source does not exist.
  EXPECT_EQ(Get(Port(), "/blank").substr(0, 23), "HTTP/1.1 404 Not found\r");
}

TEST_F(WebInterfaceTest, ZapPagePositionIsGlobalAndResetsOnModeChange) {
  // Sets a position that later requests without those parameters show, since it is kept in the
  // simulator and not per connection.
  Get(Port(), "/body?mode=zap&zapmode=0&zapsubmode=4&curBouquet=1&curChannel=2", kRootDreambox);
  // Omitted parameters keep the stored values, for every client.
  std::string page = BodyOf(Get(Port(), "/body", kRootDreambox));
  EXPECT_NE(page.find("var currentBouquet = 1;\nvar currentChannel = 2;"), std::string::npos);
  // A new sub-mode starts at the top.
  page = BodyOf(Get(Port(), "/body?mode=zap&zapmode=0&zapsubmode=5", kRootDreambox));
  // Switching to sub-mode 5 resets the bouquet to 0 and the channel to -1, and the title changes
  // to All Services.
  EXPECT_NE(page.find("var currentBouquet = 0;\nvar currentChannel = -1;"), std::string::npos);
  EXPECT_NE(page.find("'ZAP: TV - All Services'"), std::string::npos);
  // Out of range falls back to TV bouquets; an empty list holds "none".
  page = BodyOf(Get(Port(), "/body?mode=zap&zapmode=9&zapsubmode=4", kRootDreambox));
  // zapmode 9 is out of range and comes back as 0, while the sub-mode stays 4.
  EXPECT_NE(page.find("var zapMode = 0;\nvar zapSubMode = 4;"), std::string::npos);
  page = BodyOf(Get(Port(), "/body?mode=zap&zapmode=3&zapsubmode=4", kRootDreambox));
  EXPECT_NE(page.find("var bouquets = new Array(\"none\");"), std::string::npos);
}

TEST_F(WebInterfaceTest, ErrorAnswersFollowTheReceiver) {
  const std::string notFound =
      "Connection: close\r\nContent-Type: text/html\r\n\r\n<html><head><title>Error 404</title>"
      "</head><body><h1>Error 404: Not found</h1></body></html>\n";
  struct TCase {
    const char* Name;
    std::string Request;
    std::string Answer;
  };
  // Reused by the cases that must get past authorization to reach the error they test.
  const std::string auth = std::string("Authorization: Basic ") + kRootDreambox + "\r\n";
  // 404 and 405 answers echo the request's version, while 400 answers HTTP/1.0. HEAD gets the 405
  // headers without a body. POST needs no credentials to get the full 405 page. With bare LF line
  // ends, Content-Length 8 counts two three-digit lines with their newlines.
  const TCase cases[] = {
      {"paths are case-sensitive", "GET /Body HTTP/1.1\r\n" + auth + "\r\n",
       "HTTP/1.1 404 Not found\r\n" + notFound},
      {"a trailing slash is another path", "GET /body/ HTTP/1.0\r\n" + auth + "\r\n",
       "HTTP/1.0 404 Not found\r\n" + notFound},
      {"HEAD gets headers only", "HEAD /channels/getcurrent HTTP/1.1\r\n" + auth + "\r\n",
       "HTTP/1.1 405 Method not allowed\r\nConnection: close\r\nContent-Type: text/html\r\n\r\n"},
      {"POST gets the page", "POST /cgi-bin/zapTo HTTP/1.1\r\nContent-Length: 0\r\n\r\n",
       "HTTP/1.1 405 Method not allowed\r\nConnection: close\r\nContent-Type: text/html\r\n\r\n"
       "<html><head><title>Error 405</title></head><body><h1>Error 405: Method not allowed</h1>"
       "</body></html>\n"},
      {"missing version", "GET /body\r\n\r\n",
       "HTTP/1.0 400 Bad Request\r\nConnection: close\r\nContent-Type: text/html\r\n\r\n"
       "<html><head><title>Error 400</title></head><body><h1>Error 400: Bad Request</h1>"
       "</body></html>\n"},
      {"unknown version", "GET /body HTTP/2.0\r\n\r\n",
       "HTTP/1.0 400 Bad Request\r\nConnection: close\r\nContent-Type: text/html\r\n\r\n"
       "<html><head><title>Error 400</title></head><body><h1>Error 400: Bad Request</h1>"
       "</body></html>\n"},
      {"bare LF line ends", "GET /control/zapto?getpids HTTP/1.1\n\n",
       "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 8\r\n\r\n255\n256\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Exchange(Port(), c.Request), c.Answer) << c.Name;
  }
}

TEST_F(WebInterfaceTest, LockOffOpensThePagesExceptStatus) {
  // With the lock off the pages need no credentials, but /cgi-bin/status still answers 401 without
  // them.
  fSim.SetLockWebIf(false);
  EXPECT_EQ(BodyOf(Get(Port(), "/channels/getcurrent")), "Das Erste");
  EXPECT_EQ(Get(Port(), "/cgi-bin/status"), Expected401("HTTP/1.1"));
  EXPECT_NE(Get(Port(), "/cgi-bin/status", kRootDreambox).find("Enigma status"), std::string::npos);
}

TEST_F(WebInterfaceTest, PasswordIsConfigurable) {
  // The password holds colons, so the check only passes if user and password are split at the
  // first colon of the decoded credential.
  fSim.SetPassword("s3cret:with@odd/chars");
  EXPECT_EQ(Get(Port(), "/channels/getcurrent", kRootDreambox), Expected401("HTTP/1.1"));
  const std::string credentials = sim::EncodeBase64("root:s3cret:with@odd/chars");
  EXPECT_EQ(BodyOf(Get(Port(), "/channels/getcurrent", credentials)), "Das Erste");
}

TEST_F(WebInterfaceTest, ServiceNamesAreSentAsRawBytes) {
  // A separate simulator with a one-channel list parsed from text; its only service is the current
  // one once started.
  sim::TSimulator sim(sim::TSimulatorConfig{
      .Channels = sim::TChannelList::Parse(
          "bouquet tv Test\nchannel \xC2\x86RTL\xC2\x87 \"Television\" | sid=1\n")});
  sim.Start();
  const std::string answer = Get(sim.WebPort(), "/channels/getcurrent", kRootDreambox);
  EXPECT_EQ(BodyOf(answer), "\xC2\x86RTL\xC2\x87 \"Television\"");
  // Content-Length counts bytes: 2 + 3 + 2 before the space, 1 for the space, and 12 for the
  // quoted word give 20.
  EXPECT_NE(answer.find("Content-Length: 20\r\n"), std::string::npos);
  // The zap list filters the same name.
  EXPECT_NE(BodyOf(Get(sim.WebPort(), "/body", kRootDreambox))
                .find("new Array(\"(19.2E) RTL 'Television'\")"),
            std::string::npos);
}

// Faults of the web listener.

TEST_F(WebInterfaceTest, DelayHoldsTheAnswerBack) {
  // The 400 ms delay holds the answer back: nothing arrives within 150 ms, then the full answer
  // comes within ReadAll's ten seconds.
  fSim.SetFaults(sim::TListener::Web, {.DelayMs = 400});
  simtest::TRawSocket socket(Port());
  socket.Send(std::string("GET /channels/getcurrent HTTP/1.1\r\nAuthorization: Basic ") +
              kRootDreambox + "\r\n\r\n");
  EXPECT_FALSE(socket.Readable(150));
  EXPECT_EQ(BodyOf(socket.ReadAll()), "Das Erste");
}

TEST_F(WebInterfaceTest, RefusedConnectionsComeBackWhenTheFaultIsLifted) {
  // Refuse makes connecting fail with ECONNREFUSED; setting empty faults opens the listener again
  // on the same port.
  fSim.SetFaults(sim::TListener::Web, {.Refuse = true});
  simtest::TRawSocket refused(Port());
  EXPECT_EQ(refused.ConnectError(), ECONNREFUSED);
  fSim.SetFaults(sim::TListener::Web, {});
  EXPECT_EQ(BodyOf(Get(Port(), "/channels/getcurrent", kRootDreambox)), "Das Erste");
}

TEST_F(WebInterfaceTest, CloseMidBodyCutsTheAnnouncedLength) {
  fSim.SetFaults(sim::TListener::Web, {.CloseMidBody = true});
  const std::string answer = Get(Port(), "/body", kRootDreambox);
  const size_t at = answer.find("Content-Length: ");
  ASSERT_NE(at, std::string::npos);
  // 16 is the length of "Content-Length: ", and stoul stops at the carriage return after the
  // digits.
  const size_t announced = std::stoul(answer.substr(at + 16));
  // Half the announced length, rounded down: an announced 1001 gives 500 body bytes.
  EXPECT_EQ(BodyOf(answer).size(), announced / 2);
}

TEST_F(WebInterfaceTest, StalledConnectionGetsNothingAndStopStillReturns) {
  fSim.SetFaults(sim::TListener::Web, {.Stall = true});
  simtest::TRawSocket socket(Port());
  socket.Send("GET /channels/getcurrent HTTP/1.1\r\n\r\n");
  // The stalled request gets no answer at all, not even a head.
  EXPECT_FALSE(socket.Readable(300));
  fSim.Stop();  // must not wait for the stalled client
  // After Stop the connection is ended: the read gets no bytes and stops at end of stream, not at
  // its 2000 ms timeout.
  EXPECT_EQ(socket.ReadAll(1024, 2000), "");
  EXPECT_TRUE(socket.Ended());
}

TEST_F(WebInterfaceTest, RejectPasswordRefusesTheRightPassword) {
  // With the fault on, even the correct credentials get the 401; clearing it lets them through
  // again.
  fSim.SetFaults(sim::TListener::Web, {.RejectPassword = true});
  EXPECT_EQ(Get(Port(), "/channels/getcurrent", kRootDreambox), Expected401("HTTP/1.1"));
  fSim.SetFaults(sim::TListener::Web, {});
  EXPECT_EQ(BodyOf(Get(Port(), "/channels/getcurrent", kRootDreambox)), "Das Erste");
}

}  // namespace
