#include "http/NetHTTP.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "FakePump.h"
#include "ScriptedServer.h"
#include "framework/Exceptions.h"
#include "http/NetAntiFreeze.h"
#include "http/NetExceptions.h"

namespace {

using namespace std::chrono_literals;

const std::string kUserAgent = "Mozilla/3.0 (compatible; Net Library)";
const std::string kInstallerPath = "/pub/videolan/vlc/0.8.6b/win32/vlc-0.8.6b-win32.exe";

std::string Answer(const std::string& status, const std::string& headers, const std::string& body) {
  return "HTTP/1.1 " + status + "\r\n" + headers + "\r\n" + body;
}

std::string Ok(const std::string& body, const std::string& extraHeaders = {}) {
  return Answer("200 OK", "Content-Length: " + std::to_string(body.size()) + "\r\n" + extraHeaders,
                body);
}

// The receiver's 401 page: no Content-Length, the body ends when the connection closes.
const std::string kReceiver401 =
    "HTTP/1.1 401 Unauthorized\r\nConnection: close\r\nContent-Type: text/html\r\n"
    "WWW-Authenticate: Basic realm=\"dreambox\"\r\n\r\n"
    "<html><head><title>Error 401</title></head><body><h1>Error 401: Unauthorized</h1></body>"
    "</html>\n";

// The main window's client: Basic authentication on and its authorization handler, which sets
// the request's credentials from the form and leaves Handled false.
struct TMainWindowClient {
  TNetHTTP http;
  std::string address = "192.0.2.1";
  std::string password = "secret";
  int authorizationCalls = 0;

  TMainWindowClient() {
    http.Request().BasicAuthentication = true;
    http.OnAuthorization = [this](TNetCustomHTTP* sender, TNetAuthentication*, bool&) {
      ++authorizationCalls;
      http.Request().BasicAuthentication = true;
      http.Request().Username = address;
      http.Request().Password = password;
    };
  }
};

std::string Head(const std::string& path, int port, const std::string& authorization = {}) {
  std::string head = "GET " + path + " HTTP/1.1\r\nContent-Type: text/html\r\nHost: 127.0.0.1:" +
                     std::to_string(port) +
                     "\r\nAccept: text/html, */*\r\nUser-Agent: " + kUserAgent + "\r\n";
  if (!authorization.empty())
    head += "Authorization: " + authorization + "\r\n";
  return head + "\r\n";
}

template <typename E, typename F>
E Raised(F&& action) {
  try {
    action();
  } catch (const E& error) {
    return error;
  } catch (const std::exception& other) {
    ADD_FAILURE() << "raised another exception: " << other.what();
    throw;
  }
  ADD_FAILURE() << "nothing raised";
  throw std::runtime_error("nothing raised");
}

TEST(TNetHTTPTest, MainWindowRequestHeadIsExact) {
  TScriptedServer server(AnswerEach(Ok("ZDF"), true));
  TMainWindowClient client;
  // A ":" stays in the password, and 8-bit characters are encoded as they are.
  const std::string password = "pa:ss\xE4";
  const std::string url = "http://root:" + password +
                          "@127.0.0.1:" + std::to_string(server.Port()) + "/channels/getcurrent";
  EXPECT_EQ(client.http.Get(url), "ZDF");
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0], Head("/channels/getcurrent", server.Port(),
                                       "Basic " + NetBase64Encode("root:" + password)));
  EXPECT_EQ(NetBase64Encode("root:pa:ss\xE4"), "cm9vdDpwYTpzc+Q=");
}

TEST(TNetHTTPTest, UpdateWindowDownloadHeadAndBody) {
  std::string installer(100000, '\0');
  for (std::size_t i = 0; i < installer.size(); ++i)
    installer[i] = static_cast<char>(i * 7);
  TScriptedServer server(AnswerEach(Ok(installer), false));
  TNetHTTP http;
  TMemoryStream stream;
  http.Get(server.Url(kInstallerPath), stream);
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0], Head(kInstallerPath, server.Port()));
  ASSERT_EQ(stream.Size(), static_cast<std::int64_t>(installer.size()));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.Memory()), installer.size()),
            installer);
  http.Disconnect();
}

// The body is appended at the stream's position; data before it stays.
TEST(TNetHTTPTest, GetAppendsAtTheStreamPosition) {
  TScriptedServer server(AnswerEach(Ok("body"), true));
  TNetHTTP http;
  TStringStream stream("head:");
  stream.Seek(0, soEnd);
  http.Get(server.Url("/x"), stream);
  EXPECT_EQ(stream.DataString(), "head:body");
}

TEST(TNetHTTPTest, Receiver401WithUserNameReturnsThePageAndRefreshesCredentials) {
  TScriptedServer server(AnswerEach(kReceiver401, true));
  TMainWindowClient client;
  const std::string base = "@127.0.0.1:" + std::to_string(server.Port()) + "/channels/getcurrent";
  const std::string page = kReceiver401.substr(kReceiver401.find("<html>"));

  EXPECT_EQ(client.http.Get("http://root:old" + base), page);
  // The authentication object keeps the credentials it was made with until a 401 answer
  // refreshes them from the request: the second request still sends the old password.
  EXPECT_EQ(client.http.Get("http://root:new" + base), page);
  EXPECT_EQ(client.http.Get("http://root:new" + base), page);
  EXPECT_EQ(client.authorizationCalls, 0) << "a URL with a user name never asks the program";

  const std::vector<std::string> requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  const std::string oldAuth = "Authorization: Basic " + NetBase64Encode("root:old") + "\r\n";
  const std::string newAuth = "Authorization: Basic " + NetBase64Encode("root:new") + "\r\n";
  EXPECT_NE(requests[0].find(oldAuth), std::string::npos);
  EXPECT_NE(requests[1].find(oldAuth), std::string::npos);
  EXPECT_NE(requests[2].find(newAuth), std::string::npos);
  EXPECT_EQ(server.Connections(), 3);
}

TEST(TNetHTTPTest, Answer401WithoutHandlerRaisesWithTheStatusLine) {
  TScriptedServer server(AnswerEach(kReceiver401, true));
  TNetHTTP http;
  TMemoryStream stream;
  const auto error =
      Raised<ENetHTTPProtocolException>([&] { http.Get(server.Url(kInstallerPath), stream); });
  EXPECT_EQ(error.Message(), "HTTP/1.1 401 Unauthorized");
  EXPECT_EQ(error.ErrorCode(), 401);
  EXPECT_NE(error.ErrorMessage().find("Error 401: Unauthorized"), std::string::npos);
  EXPECT_EQ(stream.Size(), 0);
  EXPECT_FALSE(http.Connected());
}

// A URL without a user name asks the program; a handler that leaves Handled false ends in the
// protocol error.
TEST(TNetHTTPTest, Answer401WithoutUserNameAsksTheHandler) {
  TScriptedServer server(AnswerEach(kReceiver401, true));
  TMainWindowClient client;
  const auto error =
      Raised<ENetHTTPProtocolException>([&] { client.http.Get(server.Url("/cgi-bin/status")); });
  EXPECT_EQ(error.ErrorCode(), 401);
  EXPECT_EQ(client.authorizationCalls, 1);
  EXPECT_EQ(client.http.Request().Username, client.address);
}

TEST(TNetHTTPTest, AnswersThatRaiseProtocolErrors) {
  struct TCase {
    const char* name;
    std::string answer;
    int code;
    std::string statusLine;
    std::string body;
  };
  const std::vector<TCase> cases = {
      {"302 is not followed",
       Answer("302 Found", "Location: http://elsewhere/\r\nContent-Length: 5\r\n", "moved"), 302,
       "HTTP/1.1 302 Found", "moved"},
      {"200 with Location", Answer("200 OK", "Location: /x\r\nContent-Length: 2\r\n", "ok"), 200,
       "HTTP/1.1 200 OK", "ok"},
      {"404 body read until close", Answer("404 Not Found", "Connection: close\r\n", "missing"),
       404, "HTTP/1.1 404 Not Found", "missing"},
      {"304", Answer("304 Not Modified", "Content-Length: 0\r\n", ""), 304,
       "HTTP/1.1 304 Not Modified", ""},
      {"status without a number", "HTTP/1.1 OK\r\nContent-Length: 1\r\n\r\nx", -1, "HTTP/1.1 OK",
       "x"},
      {"class 1 other than 100", Answer("101 Switching", "Content-Length: 0\r\n", ""), 101,
       "HTTP/1.1 101 Switching", ""},
  };
  for (const TCase& c : cases) {
    TScriptedServer server(AnswerEach(c.answer, true));
    TNetHTTP http;
    const auto error = Raised<ENetHTTPProtocolException>([&] { http.Get(server.Url("/a")); });
    EXPECT_EQ(error.Message(), c.statusLine) << c.name;
    EXPECT_EQ(error.ErrorCode(), c.code) << c.name;
    EXPECT_EQ(error.ErrorMessage(), c.body) << c.name;
  }
}

TEST(TNetHTTPTest, HandledRedirectIsDoneAndFollowedRedirectRepeats) {
  TScriptedServer server([](TScriptedConnection& connection) {
    for (;;) {
      const std::string head = connection.ReadRequest();
      if (head.empty())
        return;
      if (head.rfind("GET /old", 0) == 0) {
        connection.Send(Answer("301 Moved", "Location: /new\r\nContent-Length: 4\r\n", "gone"));
      } else {
        connection.Send(Ok("new page"));
      }
    }
  });
  TNetHTTP http;
  int calls = 0;
  http.OnRedirect = [&](TNetCustomHTTP*, std::string& dest, int&, bool& handled, std::string&) {
    ++calls;
    handled = true;
  };
  // Without HandleRedirects a handled redirect ends the call with the redirect's (empty) result.
  EXPECT_EQ(http.Get(server.Url("/old")), "");
  EXPECT_EQ(http.Response().Location, "/new");
  http.HandleRedirects = true;
  EXPECT_EQ(http.Get(server.Url("/old")), "new page");
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(server.Connections(), 1) << "the discarded bodies keep the connection usable";
}

TEST(TNetHTTPTest, NoContentAndContinueAnswers) {
  TScriptedServer server(
      AnswerEach("HTTP/1.1 100 Continue\r\nX-Info: skipped\r\n\r\n" + Ok("after continue"), false));
  TNetHTTP http;
  EXPECT_EQ(http.Get(server.Url("/a")), "after continue");
  EXPECT_EQ(http.ResponseCode(), 200);
  EXPECT_FALSE(http.Response().RawHeaders.Has("X-Info"));

  TScriptedServer noContent(AnswerEach(Answer("204 No Content", "", ""), false));
  TNetHTTP second;
  EXPECT_EQ(second.Get(noContent.Url("/zap")), "");
  EXPECT_EQ(second.Get(noContent.Url("/zap")), "");
  EXPECT_EQ(noContent.Connections(), 1);
}

TEST(TNetHTTPTest, ChunkedBodies) {
  struct TCase {
    const char* name;
    std::string body;
    std::string expected;
    bool reusable;
  };
  const std::vector<TCase> cases = {
      {"plain", "5\r\nHello\r\n7\r\n, world\r\n0\r\n\r\n", "Hello, world", true},
      {"upper-case hex and padding", "A\r\n0123456789\r\n0000\r\n\r\n", "0123456789", true},
      // Extensions are not part of the size (RFC 9112 section 7.1.1).
      {"extensions", "5;name=value\r\nHello\r\n3 ; x\r\nabc\r\n0;last\r\n\r\n", "Helloabc", true},
      {"trailer lines", "3\r\nabc\r\n0\r\nX-Checksum: 1\r\nX-More: 2\r\n\r\n", "abc", true},
      // A size that is no number ends the body; the rest cannot be framed, so the connection
      // is closed rather than reused.
      {"bad size", "3\r\nabc\r\nzz\r\nrest\r\n0\r\n\r\n", "abc", false},
  };
  for (const TCase& c : cases) {
    TScriptedServer server(
        AnswerEach(Answer("200 OK", "Transfer-Encoding: chunked\r\n", c.body) + Ok("next"), false));
    TNetHTTP http;
    EXPECT_EQ(http.Get(server.Url("/c")), c.expected) << c.name;
    EXPECT_EQ(http.Connected(), c.reusable) << c.name;
  }
}

TEST(TNetHTTPTest, CloseDelimitedBody) {
  const std::string body(70000, 'z');
  TScriptedServer server(AnswerEach(Answer("200 OK", "Server: old\r\n", body), true));
  TNetHTTP http;
  EXPECT_EQ(http.Get(server.Url("/video.m3u")), body);
  EXPECT_FALSE(http.Connected());
  EXPECT_EQ(http.Response().Server, "old");
}

TEST(TNetHTTPTest, ConnectionReuse) {
  struct TCase {
    const char* name;
    std::string connectionHeader;
    int expectedConnections;
  };
  const std::vector<TCase> cases = {
      {"kept alive", "", 1},
      {"close", "Connection: close\r\n", 2},
      {"close in capitals with blanks", "Connection:  CLOSE \r\n", 2},
      {"keep-alive value", "Connection: keep-alive\r\n", 1},
  };
  for (const TCase& c : cases) {
    TScriptedServer server([&](TScriptedConnection& connection) {
      while (!connection.ReadRequest().empty())
        connection.Send(Ok("one", c.connectionHeader));
    });
    TNetHTTP http;
    EXPECT_EQ(http.Get(server.Url("/a")), "one") << c.name;
    EXPECT_EQ(http.Get(server.Url("/b")), "one") << c.name;
    EXPECT_EQ(server.Connections(), c.expectedConnections) << c.name;
  }
}

// A server that closes a kept-alive connection between two calls is noticed by the poll
// before the next request: the client connects again instead of failing.
TEST(TNetHTTPTest, ServerCloseBetweenCallsReconnects) {
  std::atomic<int> closed{0};
  TScriptedServer server([&](TScriptedConnection& connection) {
    if (connection.ReadRequest().empty())
      return;
    connection.Send(Ok("fresh"));
    connection.Close();
    ++closed;
  });
  TNetHTTP http;
  EXPECT_EQ(http.Get(server.Url("/a")), "fresh");
  // The close has reached our end of the connection before the next call.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (closed == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(1ms);
  ASSERT_EQ(closed, 1);
  EXPECT_EQ(http.Get(server.Url("/a")), "fresh");
  EXPECT_EQ(server.Connections(), 2);
}

TEST(TNetHTTPTest, HeaderLineLengthLimit) {
  // The limit counts the bytes before the LF, a CR included.
  const std::string accepted = "X-Long: " + std::string(16384 - 8 - 1, 'a') + "\r";
  const std::string refused = "X-Long: " + std::string(16384 - 8, 'a') + "\r";
  ASSERT_EQ(accepted.size(), 16384u);
  {
    TScriptedServer server(
        AnswerEach("HTTP/1.1 200 OK\r\n" + accepted + "\nContent-Length: 2\r\n\r\nok", true));
    TNetHTTP http;
    EXPECT_EQ(http.Get(server.Url("/")), "ok");
    EXPECT_EQ(http.Response().RawHeaders.Values("X-Long").size(), 16384u - 9);
  }
  {
    TScriptedServer server(
        AnswerEach("HTTP/1.1 200 OK\r\n" + refused + "\nContent-Length: 2\r\n\r\nok", true));
    TNetHTTP http;
    const auto error = Raised<ENetReadLnMaxLineLengthExceeded>([&] { http.Get(server.Url("/")); });
    EXPECT_EQ(error.Message(), "Max line length exceeded.");
  }
}

TEST(TNetHTTPTest, ShortBodyKeepsWhatArrivedAndRaises) {
  TScriptedServer server(AnswerEach(Answer("200 OK", "Content-Length: 10\r\n", "abcd"), true));
  TNetHTTP http;
  TStringStream stream;
  const auto error = Raised<ENetConnClosedGracefully>([&] { http.Get(server.Url("/"), stream); });
  EXPECT_EQ(error.Message(), "Connection Closed Gracefully.");
  EXPECT_EQ(stream.DataString(), "abcd");
}

// A peer's Content-Length reserves memory only up to a fixed bound.
TEST(TNetHTTPTest, HugeContentLengthDoesNotReserveIt) {
  TScriptedServer server(
      AnswerEach(Answer("200 OK", "Content-Length: 2000000000\r\n", "tiny"), true));
  TNetHTTP http;
  TMemoryStream stream;
  EXPECT_THROW(http.Get(server.Url("/"), stream), ENetConnClosedGracefully);
  EXPECT_EQ(stream.Size(), 4);
  EXPECT_LE(stream.Capacity(), kNetMaxPresize);
}

TEST(TNetHTTPTest, SuccessWithoutItsBodyIsAnUndefinedSituation) {
  // The headers never end: the server closes while they are read.
  TScriptedServer server(AnswerEach("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n", true));
  TNetHTTP http;
  const auto error = Raised<ENetException>([&] { http.Get(server.Url("/")); });
  EXPECT_EQ(error.Message(), "Undefined situation");
  EXPECT_EQ(http.Response().ContentLength, 5);
}

TEST(TNetHTTPTest, SchemesAndPorts) {
  TNetHTTP http;
  EXPECT_EQ(Raised<ENetIOHandlerPropInvalid>([&] { http.Get("https://127.0.0.1:1/"); }).Message(),
            "IOHandler value is not valid");
  TNetHTTP other;
  EXPECT_EQ(Raised<ENetUnknownProtocol>([&] { other.Get("ftp://127.0.0.1/file"); }).Message(), "");
  // A "/" in the password ends the authority: the text before ":" becomes the host and the
  // rest the port, which is no number. The error, shown to the user, does not repeat it.
  TNetHTTP third;
  const std::string message = Raised<EConvertError>([&] {
                                third.Get("http://root:Qx7/ss@127.0.0.1/channels/getcurrent");
                              }).Message();
  EXPECT_EQ(message.find("Qx7"), std::string::npos) << message;
  EXPECT_EQ(third.URL().Host, "root");
}

TEST(TNetHTTPTest, CookiesAreSentBackToTheSameHost) {
  TScriptedServer server(AnswerEach(Ok("c",
                                       "Set-Cookie: session=abc; path=/\r\nSet-Cookie: nopath=1\r\n"
                                       "Set-Cookie: deeper=2; path=/channels/\r\n"),
                                    false));
  TNetHTTP http;
  http.Get(server.Url("/channels/getcurrent"));
  http.Get(server.Url("/channels/getcurrent"));
  http.Get(server.Url("/other"));
  const std::vector<std::string> requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].find("Cookie:"), std::string::npos);
  EXPECT_NE(requests[1].find("\r\nCookie: deeper=2; session=abc\r\n\r\n"), std::string::npos);
  EXPECT_NE(requests[2].find("\r\nCookie: session=abc\r\n\r\n"), std::string::npos);
}

TEST(TNetHTTPTest, ErrorBodyReadTimeout) {
  // The error page's body never comes: its read gives up after the error body time-out and
  // that error replaces the protocol error.
  TScriptedServer server([](TScriptedConnection& connection) {
    connection.ReadRequest();
    connection.Send(Answer("404 Not Found", "", ""));
    connection.WaitForPeerClose();
  });
  TNetHTTP http;
  EXPECT_EQ(http.ErrorBodyReadTimeout, 2000);
  const auto start = std::chrono::steady_clock::now();
  const auto error = Raised<ENetReadTimeout>([&] { http.Get(server.Url("/")); });
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(error.Message(), "Read Timeout");
  EXPECT_GE(waited, 1900ms);
  EXPECT_LT(waited, 10s);
  EXPECT_EQ(http.ReadTimeout, 0) << "the read time-out is restored";
}

TEST(TNetHTTPTest, DiscardedRedirectBodyWaitsItsTimeOut) {
  TScriptedServer server([](TScriptedConnection& connection) {
    connection.ReadRequest();
    connection.Send(Answer("302 Found", "Location: /x\r\n", "partial"));
    connection.WaitForPeerClose();
  });
  TNetHTTP http;
  EXPECT_EQ(http.DiscardBodyReadTimeout, 4000);
  http.OnRedirect = [](TNetCustomHTTP*, std::string&, int&, bool& handled, std::string&) {
    handled = true;
  };
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(http.Get(server.Url("/")), "");
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, 3900ms);
  EXPECT_LT(waited, 12s);
  EXPECT_FALSE(http.Connected()) << "a body that was not read to its end ends the connection";
}

TEST(TNetHTTPTest, ShortErrorBodyTimeOutIsConfigurable) {
  TScriptedServer server([](TScriptedConnection& connection) {
    connection.ReadRequest();
    connection.Send(Answer("500 Internal", "", "half"));
    connection.WaitForPeerClose();
  });
  TNetHTTP http;
  http.ErrorBodyReadTimeout = 100;
  EXPECT_THROW(http.Get(server.Url("/")), ENetReadTimeout);
}

}  // namespace
