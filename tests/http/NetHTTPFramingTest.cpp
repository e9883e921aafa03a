// The client against answers that lose their framing, connections that die while idle, bodies
// without end and redirects that lead to other servers.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <vector>

#include "ScriptedServer.h"
#include "http/NetExceptions.h"
#include "http/NetHTTP.h"

namespace {

std::string Answer(const std::string& status, const std::string& headers, const std::string& body) {
  return "HTTP/1.1 " + status + "\r\n" + headers + "\r\n" + body;
}

std::string Ok(const std::string& body) {
  return Answer("200 OK", "Content-Length: " + std::to_string(body.size()) + "\r\n", body);
}

// What one call gave: the body, or the message of the error it raised.
std::string Outcome(TNetHTTP& http, const std::string& url) {
  try {
    return http.Get(url);
  } catch (const ENetException& error) {
    return "error: " + error.Message();
  }
}

// The first connection gets `first` for its first request (plus whatever the answer smuggles
// behind itself) and nothing more; every later connection answers "fresh". A client that keeps
// using the first connection reads the rest of `first` as its next answer.
TScriptedServer::TScript FirstAnswerThenFresh(const std::string& first) {
  auto connections = std::make_shared<std::atomic<int>>(0);
  return [first, connections](TScriptedConnection& connection) {
    if (++*connections == 1) {
      if (connection.ReadRequest().empty())
        return;
      connection.Send(first);
      connection.WaitForPeerClose();
      return;
    }
    while (!connection.ReadRequest().empty())
      connection.Send(Ok("fresh"));
  };
}

TEST(TNetHTTPFramingTest, AnAnswerWithoutFramingClosesTheConnection) {
  const std::string smuggled = Ok("smuggled");
  struct TCase {
    const char* name;
    std::string answer;
    std::string firstOutcome;
    int connections;  // after the second call: 1 when the connection was reused
  };
  const std::vector<TCase> cases = {
      {"over-long header line",
       "HTTP/1.1 200 OK\r\nX-Long: " + std::string(20000, 'a') + "\r\nContent-Length: 2\r\n\r\nok",
       "error: Max line length exceeded.", 2},
      {"negative length", Answer("200 OK", "Content-Length: -8\r\n", smuggled), "", 2},
      {"length that is no number", Answer("200 OK", "Content-Length: 8x\r\n", smuggled), "", 2},
      {"empty length", Answer("200 OK", "Content-Length:\r\n", smuggled), "", 2},
      {"two different lengths",
       Answer("200 OK", "Content-Length: 0\r\nContent-Length: 27\r\n", smuggled), "", 2},
      {"a list of different lengths", Answer("200 OK", "Content-Length: 0, 27\r\n", smuggled), "",
       2},
      // The same length given twice is one length (RFC 9112 section 6.3).
      {"the same length twice", Answer("200 OK", "Content-Length: 2\r\nContent-Length: 2\r\n", "ok"),
       "ok", 1},
      {"a list of the same length", Answer("200 OK", "Content-Length: 2, 2\r\n", "ok"), "ok", 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TScriptedServer server(FirstAnswerThenFresh(c.answer));
    TNetHTTP http;
    EXPECT_EQ(Outcome(http, server.Url("/a")), c.firstOutcome);
    EXPECT_EQ(http.Connected(), c.connections == 1);
    if (c.connections == 1)
      continue;  // the only connection has no answer for a second call
    EXPECT_EQ(Outcome(http, server.Url("/b")), "fresh");
    EXPECT_EQ(server.Connections(), c.connections);
  }
}

// A kept-alive connection that the server resets while it is idle is found closed before the
// next request is sent: the call connects anew instead of failing with 10054.
TEST(TNetHTTPFramingTest, AResetIdleConnectionIsReplaced) {
  std::promise<void> resetNow;
  std::promise<void> resetDone;
  auto resetNowFuture = resetNow.get_future().share();
  std::atomic<int> connections{0};
  TScriptedServer server([&](TScriptedConnection& connection) {
    if (++connections == 1) {
      connection.ReadRequest();
      connection.Send(Ok("first"));
      resetNowFuture.wait();
      connection.Reset();
      resetDone.set_value();
      return;
    }
    while (!connection.ReadRequest().empty())
      connection.Send(Ok("second"));
  });
  TNetHTTP http;
  EXPECT_EQ(Outcome(http, server.Url("/a")), "first");
  ASSERT_TRUE(http.Connected());
  resetNow.set_value();
  resetDone.get_future().wait();
  EXPECT_EQ(Outcome(http, server.Url("/a")), "second");
  EXPECT_EQ(server.Connections(), 2);
}

TEST(TNetHTTPFramingTest, MaxBodySizeEndsTheTransfer) {
  struct TCase {
    const char* name;
    std::string answer;
    std::int64_t limit;
    std::string expected;  // the body, or the error
    std::string kept;      // what the stream holds afterwards
  };
  const std::string error = "error: Max body size exceeded.";
  const std::vector<TCase> cases = {
      {"no limit", Ok(std::string(100, 'x')), 0, std::string(100, 'x'), std::string(100, 'x')},
      {"length at the limit", Ok("0123456789"), 10, "0123456789", "0123456789"},
      // An announced length over the limit is refused before any of the body is read.
      {"length over the limit", Ok("0123456789A"), 10, error, ""},
      {"until close, at the limit", Answer("200 OK", "", "0123456789"), 10, "0123456789",
       "0123456789"},
      {"until close, over the limit", Answer("200 OK", "", std::string(5000, 'y')), 10, error,
       std::string(11, 'y')},
      {"chunks within the limit",
       Answer("200 OK", "Transfer-Encoding: chunked\r\n", "5\r\n01234\r\n5\r\n56789\r\n0\r\n\r\n"),
       10, "0123456789", "0123456789"},
      {"chunks over the limit together",
       Answer("200 OK", "Transfer-Encoding: chunked\r\n", "6\r\n012345\r\n5\r\n6789A\r\n0\r\n\r\n"),
       10, error, "012345"},
      // The body of an error answer is bounded too.
      {"error page over the limit", Answer("404 Not found", "", std::string(5000, 'e')), 10,
       error, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TScriptedServer server(AnswerEach(c.answer, true));
    TNetHTTP http;
    EXPECT_EQ(http.MaxBodySize, 0) << "off by default";
    http.MaxBodySize = c.limit;
    TStringStream stream;
    std::string outcome;
    try {
      http.Get(server.Url("/big"), stream);
      outcome = stream.DataString();
    } catch (const ENetException& e) {
      outcome = "error: " + e.Message();
    }
    EXPECT_EQ(outcome, c.expected);
    EXPECT_EQ(stream.DataString(), c.kept);
  }
}

// With HandleRedirects on, the Basic credentials stay with the host and port they were given
// for: a redirect elsewhere does not carry them, not even when the other side asks with a 401.
TEST(TNetHTTPFramingTest, RedirectsElsewhereDoNotCarryTheCredentials) {
  const std::string kReceiver401 =
      "HTTP/1.1 401 Unauthorized\r\nConnection: close\r\nWWW-Authenticate: Basic "
      "realm=\"other\"\r\n\r\ndenied";
  TScriptedServer other([&](TScriptedConnection& connection) {
    const std::string head = connection.ReadRequest();
    connection.Send(head.find("GET /ask ") == 0 ? kReceiver401 : Ok("elsewhere"));
  });
  std::string target;
  TScriptedServer origin([&](TScriptedConnection& connection) {
    for (;;) {
      const std::string head = connection.ReadRequest();
      if (head.empty())
        return;
      if (head.find("GET /start ") == 0) {
        connection.Send(Answer("302 Found", "Location: " + target + "\r\nContent-Length: 0\r\n", ""));
      } else {
        connection.Send(Ok("landed"));
      }
    }
  });
  const std::string originPort = std::to_string(origin.Port());
  const std::string otherPort = std::to_string(other.Port());
  const std::string credentials = "Authorization: Basic cm9vdDpzZWNyZXQ=\r\n";  // root:secret
  struct TCase {
    const char* name;
    std::string location;
    std::string expected;
    bool carried;  // whether the request after the redirect carried the credentials
  };
  const std::vector<TCase> cases = {
      {"same host and port", "/next", "landed", true},
      {"absolute, same host and port", "http://127.0.0.1:" + originPort + "/next", "landed", true},
      {"another host name", "http://localhost:" + originPort + "/next", "landed", false},
      {"another port", "http://127.0.0.1:" + otherPort + "/next", "elsewhere", false},
      {"another port that asks for them", "http://127.0.0.1:" + otherPort + "/ask",
       "error: HTTP/1.1 401 Unauthorized", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    target = c.location;
    const std::size_t originBefore = origin.Requests().size();
    const std::size_t otherBefore = other.Requests().size();
    TNetHTTP http;
    http.HandleRedirects = true;
    http.Request().BasicAuthentication = true;
    // The main window's handler: it fills in the form's credentials and leaves Handled false.
    http.OnAuthorization = [&](TNetCustomHTTP*, TNetAuthentication*, bool&) {
      http.Request().BasicAuthentication = true;
      http.Request().Username = "root";
      http.Request().Password = "secret";
    };
    EXPECT_EQ(Outcome(http, "http://root:secret@127.0.0.1:" + originPort + "/start"), c.expected);
    std::vector<std::string> after = origin.Requests();
    ASSERT_GE(after.size(), originBefore + 1);
    EXPECT_NE(after[originBefore].find(credentials), std::string::npos) << "the first request";
    after.erase(after.begin(), after.begin() + static_cast<std::ptrdiff_t>(originBefore) + 1);
    const std::vector<std::string> otherRequests = other.Requests();
    after.insert(after.end(), otherRequests.begin() + static_cast<std::ptrdiff_t>(otherBefore),
                 otherRequests.end());
    ASSERT_EQ(after.size(), 1u) << "one request after the redirect";
    EXPECT_EQ(after[0].find("Authorization:") != std::string::npos, c.carried) << after[0];

    // The next call to the first host sends them again.
    EXPECT_EQ(Outcome(http, "http://127.0.0.1:" + originPort + "/again"), "landed");
    EXPECT_NE(origin.Requests().back().find(credentials), std::string::npos);
    EXPECT_EQ(http.Request().Username, "root");
  }
}

}  // namespace
