// The simulator's Enigma 2 personality: the answers a client relies on, byte for byte where a
// client could depend on the bytes, and the stream port's tuner rule, over real sockets.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/tools/simulator/RawClient.h"
#include "tools/simulator/Simulator.h"

namespace {

using simtest::TRawSocket;

// Base64 of the credentials the simulator accepts by default, sent in each Basic Authorization
// header.
constexpr char kCredentials[] = "cm5tgGxsblRwrETtmE==";  // root:dreambox

class E2WebInterfaceTest : public ::testing::Test {
 protected:
  // A one-minute PidDelay keeps the PIDs unknown throughout, so getcurrent right after a zap shows
  // N/A. Download is off because only the web and stream ports are used. E2OneTunerTest passes 1
  // for tuners.
  explicit E2WebInterfaceTest(int tuners = 2) {
    sim::TSimulatorConfig config;
    config.Enigma2 = true;
    config.EnableDownload = false;
    config.Tuners = tuners;
    config.PidDelay = std::chrono::milliseconds(60000);
    fSim = std::make_unique<sim::TSimulator>(config);
    fSim->Start();
  }
  // One HTTP/1.0 request (the answer ends with the connection).
  std::string Get(const std::string& target, const std::string& extra = {},
                  bool credentials = true) {
    return simtest::Exchange(fSim->WebPort(),
                             "GET " + target + " HTTP/1.0\r\nHost: 10.0.0.2:8080\r\n" +
                                 (credentials ? std::string("Authorization: Basic ") +
                                                    kCredentials + "\r\n"
                                              : std::string()) +
                                 extra + "\r\n");
  }
  // Returns Services.size() when no service has that name.
  int Index(const std::string& name) {
    const auto& services = fSim->State().Channels().Services;
    return static_cast<int>(std::find_if(services.begin(), services.end(),
                                         [&](const sim::TService& s) { return s.Name == name; }) -
                            services.begin());
  }
  std::string Reference(const std::string& name) {
    return sim::E2Reference(fSim->State().Channels().Services[static_cast<size_t>(Index(name))]);
  }
  std::unique_ptr<sim::TSimulator> fSim;
};

TEST_F(E2WebInterfaceTest, AuthenticationAndItsSessionCookie) {
  const std::string refused = Get("/web/about", {}, false);
  EXPECT_EQ(refused.rfind("HTTP/1.0 401 Unauthorized\r\n", 0), 0u) << refused;
  EXPECT_NE(refused.find("WWW-Authenticate: Basic realm=\"OpenWebif\"\r\n"), std::string::npos);
  EXPECT_NE(refused.find("<p>401 Authentication required</p>"), std::string::npos);
  const std::string wrong =
      simtest::Exchange(fSim->WebPort(),
                        "GET /web/about HTTP/1.0\r\nAuthorization: Basic cm9vdDp4\r\n\r\n");
  EXPECT_EQ(wrong.rfind("HTTP/1.0 401", 0), 0u);

  const std::string about = Get("/web/about");
  EXPECT_EQ(about.rfind("HTTP/1.0 200 OK\r\nServer: TwistedWeb/", 0), 0u) << about;
  EXPECT_NE(about.find("<e2abouts>"), std::string::npos);
  const size_t cookie = about.find("Set-Cookie: TWISTED_SESSION=");
  ASSERT_NE(cookie, std::string::npos);
  // Adding 12 skips "Set-Cookie: ", so the result is TWISTED_SESSION=value up to the semicolon,
  // ready to send back in a Cookie header.
  const std::string session =
      about.substr(cookie + 12, about.find(';', cookie) - cookie - 12);  // TWISTED_SESSION=...
  // The logged-in session needs no credentials again; a made-up one does.
  EXPECT_EQ(Get("/web/about", "Cookie: " + session + "\r\n", false).rfind("HTTP/1.0 200", 0), 0u);
  EXPECT_EQ(Get("/web/about", "Cookie: TWISTED_SESSION=0\r\n", false).rfind("HTTP/1.0 401", 0),
            0u);
  // An empty password never matches.
  fSim->SetPassword("");
  EXPECT_EQ(simtest::Exchange(fSim->WebPort(),
                              "GET /web/about HTTP/1.0\r\nAuthorization: Basic cm9vdDo=\r\n\r\n")
                .rfind("HTTP/1.0 401", 0),
            0u);
}

TEST_F(E2WebInterfaceTest, PagesTheReceiverDoesNotHaveAre404) {
  // Each missing page gets the same 404 body, byte for byte.
  for (const char* path : {"/web/statusinfo", "/channels/getcurrent", "/body?mode=zap"}) {
    const std::string answer = Get(path);
    EXPECT_EQ(answer.rfind("HTTP/1.0 404 Not Found\r\n", 0), 0u) << path;
    EXPECT_EQ(simtest::BodyOf(answer),
              "<html><head><title>OpenWebif</title></head><body><h1>Error 404: Not found</h1><br>"
              "The requested page doesn't exist.</body></html>")
        << path;
  }
}

TEST_F(E2WebInterfaceTest, ZapStreamPlaylistAndCurrentService) {
  EXPECT_NE(Get("/web/zap").find("<e2state>False</e2state>\n\t<e2statetext>Missing mandatory "
                                 "parameter 'sRef'</e2statetext>"),
            std::string::npos);
  const std::string ref = Reference("ZDF");
  std::string encoded;
  // Only colons are percent-encoded, as %3A; the extra _ parameter must not disturb the zap.
  for (const char c : ref)
    encoded += c == ':' ? std::string("%3A") : std::string(1, c);
  const std::string zap = Get("/api/zap?sRef=" + encoded + "&_=1");
  EXPECT_EQ(simtest::BodyOf(zap),
            "{\"result\": true, \"message\": \"Active service is now '" + ref + "'\"}");
  EXPECT_NE(zap.find("Content-Type: application/json; charset=utf-8\r\n"), std::string::npos);
  EXPECT_EQ(fSim->State().CurrentIndex(), Index("ZDF"));

  // Right after the zap the PIDs are not known yet.
  const std::string current = simtest::BodyOf(Get("/web/getcurrent"));
  EXPECT_NE(current.find("<e2servicereference>" + ref + "</e2servicereference>\n\t\t"
                         "<e2servicename>ZDF</e2servicename>"),
            std::string::npos);
  EXPECT_NE(current.find("<e2vpid>N/A</e2vpid>"), std::string::npos);
  EXPECT_NE(current.find("<e2sid>28006</e2sid>"), std::string::npos);

  // The URL joins the Host header's address, the stream port (not the web port) and the service
  // reference. program= repeats the 28006 that getcurrent reports as e2sid.
  EXPECT_EQ(simtest::BodyOf(Get("/web/stream.m3u?ref=" + encoded + "&name=ZDF")),
            "#EXTM3U \n#EXTVLCOPT:http-reconnect=true \n#EXTINF:-1,ZDF\n"
            "#EXTVLCOPT:program=28006\nhttp://10.0.0.2:" +
                std::to_string(fSim->StreamPort()) + "/" + ref + "\n");
}

TEST_F(E2WebInterfaceTest, KeptAliveConnectionsGetChunkedXml) {
  TRawSocket socket(fSim->WebPort());
  // Both requests share one socket, which works only if the first answer left the connection open.
  for (int i = 0; i < 2; ++i) {
    socket.Send(std::string("GET /web/about HTTP/1.1\r\nHost: box\r\nAuthorization: Basic ") +
                kCredentials + "\r\n\r\n");
    std::string answer;
    // The connection stays open, so reading ends at the final zero chunk, after 5 s of silence, or
    // when the socket closes.
    while (answer.find("\r\n0\r\n\r\n") == std::string::npos && socket.Readable(5000)) {
      const std::string more = socket.ReadAll(1, 5000);
      if (more.empty())
        break;
      answer += more;
    }
    EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << i;
    EXPECT_NE(answer.find("Transfer-Encoding: chunked\r\n"), std::string::npos) << i;
    EXPECT_EQ(answer.find("Connection: close"), std::string::npos) << i;
  }
}

// The same fixture with a single tuner, so live TV and a stream compete for it.
class E2OneTunerTest : public E2WebInterfaceTest {
 protected:
  E2OneTunerTest() : E2WebInterfaceTest(1) {}
  // Requests a stream and reads what comes within the time given.
  std::string Stream(TRawSocket& socket, const std::string& request, int ms) {
    socket.Send(request);
    return socket.ReadAll(256 * 1024, ms);
  }
};

TEST_F(E2OneTunerTest, AStreamHoldsTheOnlyTuner) {
  // Live TV on Das Erste (transponder 44d). A stream of ZDF (437) finds no tuner: the head,
  // then the end, no data.
  fSim->State().Zap(Index("Das Erste"));
  TRawSocket other(fSim->StreamPort());
  const std::string refused = Stream(other, "GET /" + Reference("ZDF") + " HTTP/1.0\r\n\r\n", 3000);
  // A refused stream gets exactly the head, then the connection closes with no transport stream
  // bytes.
  EXPECT_EQ(refused, sim::kE2StreamHead);
  EXPECT_TRUE(other.Ended());

  // A stream of a service on the live transponder runs...
  TRawSocket same(fSim->StreamPort());
  const std::string data =
      Stream(same, "GET /" + Reference("WDR Köln") + " HTTP/1.0\r\n\r\n", 1500);
  // At least one 188-byte transport stream packet must follow the head, and its first byte must be
  // 0x47, the sync byte.
  ASSERT_GT(data.size(), sim::kE2StreamHead.size() + 188) << "no transport stream";
  EXPECT_EQ(data.rfind(std::string(sim::kE2StreamHead), 0), 0u);
  EXPECT_EQ(data[sim::kE2StreamHead.size()], '\x47');
  // ...and while it does, a zap to another transponder is answered True and does nothing.
  const std::string zap = Get("/web/zap?sRef=" + Reference("arte"));
  EXPECT_NE(zap.find("<e2state>True</e2state>"), std::string::npos);
  EXPECT_EQ(fSim->State().CurrentIndex(), Index("Das Erste"));

  // HEAD and an empty path are bad requests.
  for (const char* request : {"HEAD /1:0:1: HTTP/1.0\r\n\r\n", "GET / HTTP/1.0\r\n\r\n"}) {
    TRawSocket bad(fSim->StreamPort());
    EXPECT_EQ(Stream(bad, request, 3000), sim::kE2StreamBadRequest) << request;
  }
}

}  // namespace
