#include "http/NetTCPConnection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "FakePump.h"
#include "ScriptedServer.h"
#include "http/NetAntiFreeze.h"
#include "http/NetExceptions.h"
#include "http/NetHTTP.h"
#include "http/NetStack.h"
#include "platform/BusyCursor.h"

namespace {

using namespace std::chrono_literals;

// A loopback port on which nothing listens.
int UnusedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

// A listener whose queue is full: further connects are never answered.
class TUnansweredListener {
 public:
  TUnansweredListener() {
    fListen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fListen, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fListen, 0);
    socklen_t length = sizeof address;
    ::getsockname(fListen, reinterpret_cast<sockaddr*>(&address), &length);
    fPort = ntohs(address.sin_port);
    for (int i = 0; i < 4; ++i) {
      const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
      fFillers.push_back(filler);
    }
    std::this_thread::sleep_for(50ms);
  }
  ~TUnansweredListener() {
    for (int fd : fFillers)
      ::close(fd);
    ::close(fListen);
  }
  int Port() const { return fPort; }

 private:
  int fListen = -1;
  int fPort = 0;
  std::vector<int> fFillers;
};

TEST(TNetTCPConnectionTest, DefaultsAreTheDocumentedWaitsAndSizes) {
  TNetHTTP http;
  EXPECT_EQ(http.ReadTimeout, 0);
  EXPECT_EQ(http.RecvBufferSize, 32768);
  EXPECT_EQ(http.SendBufferSize, 32768);
  EXPECT_EQ(http.MaxLineLength, 16384);
  EXPECT_EQ(http.MaxLineAction, maException);
  EXPECT_EQ(http.AntiFreezeConnectTimeout, 120000);
  EXPECT_EQ(http.Port, 80);
  TNetIOHandlerSocket socket;
  EXPECT_EQ(socket.ConnectSlice, 125);
  EXPECT_TRUE(socket.UseNagle);
  TNetAntiFreeze antiFreeze;
  EXPECT_EQ(antiFreeze.IdleTimeOut, 250);
  EXPECT_TRUE(antiFreeze.Active && antiFreeze.ApplicationHasPriority && antiFreeze.OnlyWhenIdle);
}

TEST(TNetTCPConnectionTest, SocketErrorTexts) {
  struct TCase {
    int code;
    const char* text;
  };
  const TCase cases[] = {
      {10035, "Operation would block. "},
      {10053, "Software caused connection abort."},
      {10061, "Connection refused."},
      {10066, "Directory not empty"},
      {11001, "Host not found."},
      {11002, ""},
      {12345, ""},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(TNetStack::SocketErrorMessage(c.code),
              "Socket Error # " + std::to_string(c.code) + "\r\n" + c.text);
  }
  const std::pair<int, int> mapped[] = {{ECONNREFUSED, 10061}, {ECONNRESET, 10054},
                                        {ETIMEDOUT, 10060},    {EPIPE, 10058},
                                        {EHOSTUNREACH, 10065}, {EWOULDBLOCK, 10035}};
  for (const auto& [error, code] : mapped)
    EXPECT_EQ(TNetStack::ErrnoToWsa(error), code) << error;
}

TEST(TNetTCPConnectionTest, ResolvingAddresses) {
  EXPECT_EQ(TNetStack::ResolveHost("LocalHost"), "127.0.0.1");
  EXPECT_EQ(TNetStack::ResolveHost("10.0.0.1"), "10.0.0.1");
  EXPECT_TRUE(TNetStack::IsIP("192.168.0.255"));
  for (const char* notAddress : {"256.1.1.1", "1.2.3", "1.2.3.4.5", "1..2.3", "a.b.c.d", ""}) {
    EXPECT_FALSE(TNetStack::IsIP(notAddress)) << notAddress;
  }
}

TEST(TNetTCPConnectionTest, UnknownHostRaisesHostNotFound) {
  TNetTCPClient client;
  client.Host = "receiver.invalid";
  client.Port = 80;
  std::vector<std::string> status;
  client.OnStatus = [&](TNetTCPConnection*, TNetStatus, const std::string& text) {
    status.push_back(text);
  };
  try {
    client.Connect();
    FAIL() << "connected";
  } catch (const ENetSocketError& error) {
    EXPECT_EQ(error.LastError(), 11001);
    EXPECT_EQ(error.Message(), "Socket Error # 11001\r\nHost not found.");
  }
  EXPECT_EQ(status, std::vector<std::string>{"Resolving hostname receiver.invalid."});
  EXPECT_FALSE(client.Connected());
}

TEST(TNetTCPConnectionTest, RefusedConnection) {
  const int port = UnusedPort();
  TNetHTTP http;
  try {
    http.Get("http://127.0.0.1:" + std::to_string(port) + "/channels/getcurrent");
    FAIL() << "connected";
  } catch (const ENetSocketError& error) {
    EXPECT_EQ(error.LastError(), 10061);
    EXPECT_EQ(error.Message(), "Socket Error # 10061\r\nConnection refused.");
  }
  // On the main thread with the anti-freeze the connect runs in its own thread, and its error
  // arrives as a connect exception with the same text.
  TFakePump pump;
  TNetAntiFreeze antiFreeze;
  try {
    http.Get("http://127.0.0.1:" + std::to_string(port) + "/channels/getcurrent");
    FAIL() << "connected";
  } catch (const ENetConnectException& error) {
    EXPECT_EQ(error.Message(), "Socket Error # 10061\r\nConnection refused.");
  }
}

TEST(TNetTCPConnectionTest, ConnectTimeOutWithAGivenTimeOut) {
  TUnansweredListener listener;
  TNetTCPClient client;
  client.Host = "127.0.0.1";
  client.Port = listener.Port();
  const auto start = std::chrono::steady_clock::now();
  try {
    client.Connect(300);
    FAIL() << "connected";
  } catch (const ENetConnectTimeout& error) {
    EXPECT_EQ(error.Message(), "Connect timed out.");
  }
  EXPECT_GE(std::chrono::steady_clock::now() - start, 280ms);
  EXPECT_FALSE(client.Connected());
}

// With the anti-freeze and no time-out of its own the connect waits AntiFreezeConnectTimeout
// while the message loop keeps running in slices.
TEST(TNetTCPConnectionTest, ConnectTimeOutKeepsTheLoopResponsive) {
  TUnansweredListener listener;
  TFakePump pump(20ms);
  TNetAntiFreeze antiFreeze;
  antiFreeze.IdleTimeOut = 20;
  TNetHTTP http;
  http.AntiFreezeConnectTimeout = 400;
  EXPECT_THROW(http.Get("http://127.0.0.1:" + std::to_string(listener.Port()) + "/"),
               ENetConnectTimeout);
  EXPECT_GE(pump.TimerTicks, 8);
  EXPECT_GE(pump.ProcessCalls, 10);
}

TEST(TNetTCPConnectionTest, SilentServerKeepsTheLoopResponsiveUntilItAnswers) {
  std::promise<void> answerNow;
  std::future<void> answerSignal = answerNow.get_future();
  TScriptedServer server([&](TScriptedConnection& connection) {
    if (connection.ReadRequest().empty())
      return;
    while (answerSignal.wait_for(10ms) != std::future_status::ready) {
      if (server.Stopping())
        return;
    }
    connection.Send("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nBBC1");
  });
  TFakePump pump(20ms);
  TNetAntiFreeze antiFreeze;
  antiFreeze.IdleTimeOut = 10;
  pump.OnTimer = [&](int tick) {
    if (tick == 10)
      answerNow.set_value();
  };
  TNetHTTP http;
  EXPECT_EQ(http.Get(server.Url("/channels/getcurrent")), "BBC1");
  EXPECT_GE(pump.TimerTicks, 10);
}

// A request that keeps the user waiting shows the busy cursor after half a second and takes it
// away when it ends, answered or failed; a short wait shows nothing.
TEST(TNetTCPConnectionTest, ALongWaitShowsTheBusyCursorUntilItEnds) {
  struct TCase {
    const char* name;
    bool fails;
  };
  for (const TCase c : {TCase{"answered", false}, TCase{"failed", true}}) {
    std::promise<void> answerNow;
    std::future<void> answerSignal = answerNow.get_future();
    TScriptedServer server([&](TScriptedConnection& connection) {
      if (connection.ReadRequest().empty())
        return;
      while (answerSignal.wait_for(10ms) != std::future_status::ready) {
        if (server.Stopping())
          return;
      }
      if (c.fails)
        connection.Close();
      else
        connection.Send("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nBBC1");
    });
    TFakePump pump(10ms);
    TNetAntiFreeze antiFreeze;
    antiFreeze.IdleTimeOut = 10;
    const auto start = std::chrono::steady_clock::now();
    const auto giveUp = start + 10s;
    bool answered = false;
    std::chrono::milliseconds firstBusy{-1};
    pump.OnTimer = [&](int) {
      const auto now = std::chrono::steady_clock::now();
      if (BusyCursorShown() && firstBusy.count() < 0)
        firstBusy = std::chrono::duration_cast<std::chrono::milliseconds>(now - start);
      if (!answered && (firstBusy.count() >= 0 || now > giveUp)) {
        answered = true;
        answerNow.set_value();
      }
    };
    TNetHTTP http;
    if (c.fails)
      EXPECT_THROW(http.Get(server.Url("/channels/getcurrent")), ENetException) << c.name;
    else
      EXPECT_EQ(http.Get(server.Url("/channels/getcurrent")), "BBC1") << c.name;
    EXPECT_GE(firstBusy.count(), 500) << c.name << ": no busy cursor, or too early";
    EXPECT_FALSE(BusyCursorShown()) << c.name << ": the busy cursor stayed";
  }
  // A request answered at once never shows it.
  TScriptedServer quick(AnswerEach("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", true));
  TFakePump pump(1ms);
  TNetAntiFreeze antiFreeze;
  antiFreeze.IdleTimeOut = 1;
  bool busy = false;
  pump.OnTimer = [&](int) { busy |= BusyCursorShown(); };
  TNetHTTP http;
  EXPECT_EQ(http.Get(quick.Url("/")), "ok");
  EXPECT_FALSE(busy);
}

// A handler that runs inside the wait may disconnect the client; the wait then ends with the
// closed connection instead of touching a closed socket.
TEST(TNetTCPConnectionTest, NestedDisconnectEndsTheWait) {
  TScriptedServer server([](TScriptedConnection& connection) {
    connection.ReadRequest();
    connection.WaitForPeerClose();
  });
  TFakePump pump(10ms);
  TNetAntiFreeze antiFreeze;
  antiFreeze.IdleTimeOut = 10;
  TNetHTTP http;
  pump.OnTimer = [&](int tick) {
    if (tick == 3)
      http.Disconnect();
  };
  EXPECT_THROW(http.Get(server.Url("/")), ENetConnClosedGracefully);
}

// Once the program's loop has been told to end, a request gives up at the end of the anti-freeze
// step in which that happened, whatever it waits for: silently (EAbort), with its socket closed.
TEST(TNetTCPConnectionTest, ARequestWaitingWhenTheLoopEndsIsAbandoned) {
  TScriptedServer silent([](TScriptedConnection& connection) {
    connection.ReadRequest();
    connection.WaitForPeerClose();
  });
  TUnansweredListener unanswered;
  struct TCase {
    const char* name;
    std::string url;
  };
  const TCase cases[] = {
      {"waiting for the answer", silent.Url("/channels/getcurrent")},
      {"waiting for the connect",
       "http://127.0.0.1:" + std::to_string(unanswered.Port()) + "/channels/getcurrent"},
  };
  for (const TCase& c : cases) {
    TFakePump pump(10ms);
    TNetAntiFreeze antiFreeze;
    antiFreeze.IdleTimeOut = 10;
    pump.OnTimer = [&](int tick) {
      if (tick == 3)
        pump.LoopEnded = true;
    };
    TNetHTTP http;
    try {
      http.Get(c.url);
      ADD_FAILURE() << c.name << ": the request ended normally";
    } catch (const ENetRequestAbandoned& e) {
      EXPECT_NE(dynamic_cast<const EAbort*>(&e), nullptr) << c.name;
    } catch (const std::exception& e) {
      ADD_FAILURE() << c.name << ": " << e.what();
    }
    EXPECT_EQ(pump.TimerTicks, 3) << c.name << ": the loop ran on after it was told to end";
    EXPECT_FALSE(http.Connected()) << c.name;
  }
}

// A handler that runs inside a request's wait and asks the same client again: the newer request
// gets a connection of its own and its answer, and the waiting one ends with the silent
// ENetRequestSuperseded when its wait resumes, without touching the connection again. The
// client serves later requests as usual.
TEST(TNetTCPConnectionTest, ANestedRequestOnTheSameClientSupersedesTheWaitingOne) {
  // The receiver: "/slow" is read and never answered (until the client closes the connection),
  // anything else is answered at once, and the connection is kept for the next request as its
  // answers promise. It serves one connection after the other.
  TScriptedServer receiver([](TScriptedConnection& connection) {
    for (std::string head = connection.ReadRequest(); !head.empty();
         head = connection.ReadRequest()) {
      if (head.rfind("GET /slow ", 0) == 0) {
        connection.WaitForPeerClose();
        return;
      }
      connection.Send("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nBBC2");
    }
  });
  TUnansweredListener unanswered;
  struct TCase {
    const char* name;
    std::string outerUrl;
    bool reachesTheServer;  // the nested request starts once the outer one has been read
  };
  const TCase cases[] = {
      {"waiting for the answer", receiver.Url("/slow"), true},
      {"waiting for the connect",
       "http://127.0.0.1:" + std::to_string(unanswered.Port()) + "/channels/getcurrent", false},
  };
  for (const TCase& c : cases) {
    TFakePump pump(10ms);
    TNetAntiFreeze antiFreeze;
    antiFreeze.IdleTimeOut = 10;
    TNetHTTP http;
    const size_t requestsBefore = receiver.Requests().size();
    bool nestedRan = false;
    std::string nested;
    pump.OnTimer = [&](int tick) {
      if (nestedRan || tick < 3 ||
          (c.reachesTheServer && receiver.Requests().size() == requestsBefore))
        return;
      nestedRan = true;
      try {
        nested = http.Get(receiver.Url("/channels/getcurrent"));
      } catch (const std::exception& e) {
        nested = std::string("raised: ") + e.what();
      }
    };
    try {
      http.Get(c.outerUrl);
      ADD_FAILURE() << c.name << ": the superseded request ended normally";
    } catch (const ENetRequestSuperseded& e) {
      EXPECT_NE(dynamic_cast<const EAbort*>(&e), nullptr) << c.name;
    } catch (const std::exception& e) {
      ADD_FAILURE() << c.name << ": " << e.what();
    }
    EXPECT_EQ(nested, "BBC2") << c.name;
    EXPECT_EQ(http.Get(receiver.Url("/channels/getcurrent")), "BBC2") << c.name;
  }
}

TEST(TNetTCPConnectionTest, AntiFreezeProcessingRules) {
  auto delayed = [](TScriptedConnection& connection) {
    while (!connection.ReadRequest().empty()) {
      std::this_thread::sleep_for(150ms);
      connection.Send("HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nx");
    }
  };
  TScriptedServer server(delayed);
  TFakePump pump(1ms);
  TNetHTTP http;
  {
    // No anti-freeze: the wait blocks the loop completely.
    EXPECT_EQ(http.Get(server.Url("/")), "x");
    EXPECT_EQ(pump.ProcessCalls + pump.HandledMessages, 0);
  }
  {
    TNetAntiFreeze antiFreeze;
    antiFreeze.Active = false;
    EXPECT_EQ(http.Get(server.Url("/")), "x");
    EXPECT_EQ(pump.ProcessCalls + pump.HandledMessages, 0);
  }
  {
    // At most one message per processing point without ApplicationHasPriority.
    TNetAntiFreeze antiFreeze;
    antiFreeze.IdleTimeOut = 10;
    antiFreeze.ApplicationHasPriority = false;
    EXPECT_EQ(http.Get(server.Url("/")), "x");
    EXPECT_EQ(pump.ProcessCalls, 0);
    EXPECT_GE(pump.HandledMessages, 5);
  }
  {
    // Another thread never pumps. (The server serves one connection at a time.)
    http.Disconnect();
    TNetAntiFreeze antiFreeze;
    antiFreeze.IdleTimeOut = 10;
    std::async(std::launch::async, [&] {
      TNetHTTP other;
      EXPECT_EQ(other.Get(server.Url("/")), "x");
    }).get();
    EXPECT_EQ(pump.ProcessCalls, 0);
  }
}

TEST(TNetTCPConnectionTest, StatusAndDisconnectNotifications) {
  TScriptedServer server([](TScriptedConnection& connection) { connection.WaitForPeerClose(); });
  TNetTCPClient client;
  client.Host = "localhost";
  client.Port = server.Port();
  std::vector<std::string> events;
  client.OnStatus = [&](TNetTCPConnection*, TNetStatus, const std::string& text) {
    events.push_back(text);
  };
  client.OnConnected = [&](TNetTCPClient*) { events.push_back("OnConnected"); };
  client.OnDisconnected = [&](TNetTCPConnection*) { events.push_back("OnDisconnected"); };
  client.Connect();
  EXPECT_THROW(client.Connect(), ENetAlreadyConnected);
  client.Disconnect();
  client.Disconnect();
  EXPECT_EQ(events, (std::vector<std::string>{
                        "Resolving hostname localhost.", "Connecting to 127.0.0.1.", "Connected.",
                        "OnConnected", "Disconnecting.", "OnDisconnected", "Disconnected."}));
  try {
    client.WriteLn("late");
    FAIL() << "wrote on a closed connection";
  } catch (const ENetNotConnected& error) {
    EXPECT_EQ(error.Message(), "Not Connected");
  }
}

// A client connected to a server that sends `bytes` (in pieces, with pauses) and then closes.
struct TLineFixture {
  explicit TLineFixture(std::vector<std::string> pieces)
      : server([pieces](TScriptedConnection& connection) {
          for (const std::string& piece : pieces) {
            connection.Send(piece);
            std::this_thread::sleep_for(5ms);
          }
        }) {
    client.Host = "127.0.0.1";
    client.Port = server.Port();
    client.Connect();
  }
  TScriptedServer server;
  TNetTCPClient client;
};

TEST(TNetTCPConnectionTest, LineReads) {
  TLineFixture f({"first\r\nsec", "ond\nthird\r", "\n\r\n", "tail"});
  EXPECT_EQ(f.client.ReadLn(), "first");
  EXPECT_EQ(f.client.ReadLn(), "second");
  EXPECT_EQ(f.client.ReadLn(), "third");
  EXPECT_EQ(f.client.ReadLn(), "");
  // The server closes after "tail": a line without terminator is not a line.
  EXPECT_THROW(f.client.ReadLn(), ENetNotConnected);
}

TEST(TNetTCPConnectionTest, LongLinesSplitOrRaise) {
  TLineFixture f({std::string(10, 'a') + "\n" + std::string(5, 'b') + "\n"});
  f.client.MaxLineLength = 4;
  f.client.MaxLineAction = maSplit;
  EXPECT_EQ(f.client.ReadLn(), "aaaa");
  EXPECT_EQ(f.client.ReadLn(), "aaaa");
  EXPECT_EQ(f.client.ReadLn(), "aa");
  f.client.MaxLineAction = maException;
  EXPECT_THROW(f.client.ReadLn(), ENetReadLnMaxLineLengthExceeded);
  EXPECT_EQ(f.client.InputBufferSize(), 6u) << "a refused line stays unread";
}

TEST(TNetTCPConnectionTest, ReadsAfterTheServerClosed) {
  TLineFixture f({"12345"});
  char buffer[3];
  f.client.ReadBuffer(buffer, 3);
  EXPECT_EQ(std::string(buffer, 3), "123");
  std::this_thread::sleep_for(50ms);
  EXPECT_THROW(f.client.ReadBuffer(buffer, 3), ENetConnClosedGracefully);
  TStringStream rest;
  f.client.ReadStream(rest, -1, true);
  EXPECT_EQ(rest.DataString(), "45");
  EXPECT_FALSE(f.client.Connected());
  EXPECT_THROW(f.client.ReadLn(), ENetConnClosedGracefully);
}

TEST(TNetTCPConnectionTest, ReadTimeoutRaises) {
  TScriptedServer server([](TScriptedConnection& connection) { connection.WaitForPeerClose(); });
  TNetTCPClient client;
  client.Host = "127.0.0.1";
  client.Port = server.Port();
  client.ReadTimeout = 100;
  client.Connect();
  try {
    client.ReadLn();
    FAIL() << "read a line";
  } catch (const ENetReadTimeout& error) {
    EXPECT_EQ(error.Message(), "Read Timeout");
  }
  EXPECT_EQ(client.ReadLn('\n', 50), "") << "an explicit time-out ends the read quietly";
}

struct TWorkRecorder {
  explicit TWorkRecorder(TNetComponent& component) {
    component.OnWorkBegin = [this](TNetComponent*, TWorkMode mode, std::int32_t max) {
      events.push_back({'B', mode, max});
    };
    component.OnWork = [this](TNetComponent*, TWorkMode mode, std::int32_t count) {
      events.push_back({'W', mode, count});
    };
    component.OnWorkEnd = [this](TNetComponent*, TWorkMode mode) {
      events.push_back({'E', mode, 0});
    };
  }
  struct TEvent {
    char kind;
    TWorkMode mode;
    std::int32_t value;
  };
  std::vector<TEvent> events;
};

TEST(TNetTCPConnectionTest, WorkEventsOfAKnownLength) {
  const std::string body(200000, 'v');
  TScriptedServer server([&](TScriptedConnection& connection) {
    connection.ReadRequest();
    connection.Send("HTTP/1.1 200 OK\r\nContent-Length: 200000\r\n\r\n" + body.substr(0, 1000));
    std::this_thread::sleep_for(20ms);
    connection.Send(body.substr(1000));
  });
  TNetHTTP http;
  TWorkRecorder work(http);
  EXPECT_EQ(http.Get(server.Url("/vlc.exe")).size(), body.size());
  ASSERT_GE(work.events.size(), 3u);
  EXPECT_EQ(work.events.front().kind, 'B');
  EXPECT_EQ(work.events.front().value, 200000);
  EXPECT_EQ(work.events.back().kind, 'E');
  std::int32_t previous = 0;
  for (std::size_t i = 1; i + 1 < work.events.size(); ++i) {
    EXPECT_EQ(work.events[i].kind, 'W');
    EXPECT_EQ(work.events[i].mode, wmRead) << "a GET never reports write work";
    EXPECT_GT(work.events[i].value, previous);
    EXPECT_LE(work.events[i].value - previous, 32768);
    previous = work.events[i].value;
  }
  EXPECT_EQ(previous, 200000);
}

TEST(TNetTCPConnectionTest, WorkEventsOfASmallBodyArrivingWithTheHeaders) {
  TScriptedServer server(AnswerEach(
      "HTTP/1.1 200 OK\r\nContent-Length: 30000\r\n\r\n" + std::string(30000, 's'), true));
  TNetHTTP http;
  TWorkRecorder work(http);
  http.RecvBufferSize = 65536;
  http.Get(server.Url("/"));
  ASSERT_EQ(work.events.size(), 3u);
  EXPECT_EQ(work.events[1].kind, 'W');
  EXPECT_EQ(work.events[1].value, 30000) << "header bytes are never counted";
}

TEST(TNetTCPConnectionTest, WorkEventsOfChunkedAndCloseDelimitedBodies) {
  {
    TScriptedServer server(AnswerEach(
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n5\r\ndefgh\r\n0\r\n\r\n",
        false));
    TNetHTTP http;
    TWorkRecorder work(http);
    EXPECT_EQ(http.Get(server.Url("/")), "abcdefgh");
    std::string trace;
    for (const auto& e : work.events)
      trace += e.kind + std::to_string(e.value) + " ";
    // Each chunk is its own work, counted from 0 with the chunk's size as maximum.
    EXPECT_EQ(trace, "B3 W3 E0 B5 W5 E0 ");
  }
  {
    TScriptedServer server(AnswerEach("HTTP/1.1 200 OK\r\n\r\nuntil close", true));
    TNetHTTP http;
    TWorkRecorder work(http);
    EXPECT_EQ(http.Get(server.Url("/")), "until close");
    ASSERT_GE(work.events.size(), 3u);
    EXPECT_EQ(work.events.front().kind, 'B');
    EXPECT_EQ(work.events.front().value, 0);
    EXPECT_EQ(work.events[work.events.size() - 2].value, 11);
    EXPECT_EQ(work.events.back().kind, 'E');
  }
}

TEST(TNetTCPConnectionTest, NestedWorkFiresOnlyForTheOutermostLevel) {
  TNetComponent component;
  TWorkRecorder work(component);
  component.DoWork(wmRead, 5);
  component.BeginWork(wmRead, 10);
  component.BeginWork(wmRead, 99);
  component.DoWork(wmRead, 4);
  component.EndWork(wmRead);
  component.DoWork(wmRead, 6);
  component.EndWork(wmRead);
  component.DoWork(wmRead, 1);
  std::string trace;
  for (const auto& e : work.events)
    trace += e.kind + std::to_string(e.value) + " ";
  EXPECT_EQ(trace, "B10 W4 W10 E0 ");
}

}  // namespace
