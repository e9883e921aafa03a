#include "platform/browser/HeadlessBrowserView.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/HeadlessScreen.h"
#include "platform/Window.h"
#include "platform/WindowManager.h"
#include "tests/platform/browser/LoopbackServer.h"

namespace {

struct TCompleted {
  std::string url;
  bool isPage;
  bool operator==(const TCompleted&) const = default;
};

std::ostream& operator<<(std::ostream& os, const TCompleted& c) {
  return os << (c.isPage ? "page " : "frame ") << c.url;
}

// Accepts one connection on a listening socket and reads its request head; the connection, or -1
// when none came whole within five seconds.
int AcceptWholeRequest(int listening) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  const auto left = [&] {
    return static_cast<int>(std::max<std::int64_t>(
        0, std::chrono::duration_cast<std::chrono::milliseconds>(
               deadline - std::chrono::steady_clock::now())
               .count()));
  };
  pollfd ready{listening, POLLIN, 0};
  if (::poll(&ready, 1, left()) != 1)
    return -1;
  const int connection = ::accept(listening, nullptr, nullptr);
  std::string head;
  while (connection >= 0 && head.find("\r\n\r\n") == std::string::npos) {
    pollfd in{connection, POLLIN, 0};
    char buffer[512];
    const ssize_t n = ::poll(&in, 1, left()) == 1 ? ::read(connection, buffer, sizeof buffer) : -1;
    if (n <= 0) {
      ::close(connection);
      return -1;
    }
    head.append(buffer, static_cast<std::size_t>(n));
  }
  return connection;
}

class HeadlessBrowserViewTest : public ::testing::Test {
 protected:
  void SetUp() override { WindowManager().Reset(); }
  void TearDown() override { WindowManager().Reset(); }

  // Runs the message loop until the page completes or five seconds pass.
  std::vector<TCompleted> NavigateAndWait(THeadlessBrowserView& view, const std::string& url) {
    std::vector<TCompleted> seen;
    bool pageDone = false;
    view.OnDocumentComplete = [&](const std::string& u, bool isPage) {
      seen.push_back({u, isPage});
      pageDone = pageDone || isPage;
    };
    view.Navigate(url);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    const std::uintptr_t timer = SetTimer(nullptr, 0, 20, nullptr);
    MSG msg;
    while (!pageDone && std::chrono::steady_clock::now() < deadline &&
           GetMessage(&msg, nullptr, 0, 0) > 0)
      DispatchMessage(&msg);
    KillTimer(nullptr, timer);
    return seen;
  }
};

TEST_F(HeadlessBrowserViewTest, FramesCompleteBeforeThePageInDocumentOrderErrorsIncluded) {
  TLoopbackServer server;
  const int refused = TLoopbackServer::ClosedPort();
  const std::string refusedUrl = "http://127.0.0.1:" + std::to_string(refused) + "/gone.htm";
  server.Answer("/zap", {200,
                         "<html><!-- <iframe src=\"commented.htm\"> --><body>"
                         "<IFRAME SRC='frames/a.htm?x=1&amp;y=2'></IFRAME>"
                         "<iframe src=/missing.htm></iframe>"
                         "<iframe src=\"" +
                             refusedUrl + "\"></iframe></body></html>"});
  server.Answer("/frames/a.htm?x=1&y=2",
                {200, "<frameset><frame src=\"../inner.htm\"></frameset>", true});
  server.Answer("/inner.htm", {200, "<p>inner</p>"});

  THeadlessBrowserView view;
  const std::string base = "http://" + server.Base();
  const auto seen = NavigateAndWait(view, base + "/zap");
  const std::vector<TCompleted> expected = {
      {base + "/inner.htm", false},   {base + "/frames/a.htm?x=1&y=2", false},
      {base + "/missing.htm", false}, {refusedUrl, false},
      {base + "/zap", true},
  };
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(view.Status(), 200);
  for (const std::string& r : server.Requests())
    EXPECT_EQ(r.find("commented"), std::string::npos) << r;
}

TEST_F(HeadlessBrowserViewTest, CredentialsOfTheUrlAuthenticateAndNeverComeBack) {
  TLoopbackServer server;
  const std::string user = "root", password = "p@ss:word";
  server.RequireBasic(BasicCredentials(user, password), "<html>401 from the receiver</html>");
  server.Answer("/body?mode=zap", {200, "<html><frame src=\"channels\"></html>"});
  server.Answer("/channels", {200, "<html>list</html>"});

  THeadlessBrowserView view;
  std::vector<std::string> before;
  view.OnBeforeNavigate = [&](const std::string& url, bool*) { before.push_back(url); };
  const std::string base = "http://" + server.Base();
  const auto seen =
      NavigateAndWait(view, "http://root:p%40ss:word@" + server.Base() + "/body?mode=zap");
  EXPECT_EQ(before, std::vector<std::string>{base + "/body?mode=zap"});
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], (TCompleted{base + "/channels", false}));
  EXPECT_EQ(seen[1], (TCompleted{base + "/body?mode=zap", true}));
  EXPECT_EQ(view.Status(), 200);
  EXPECT_EQ(view.Document(), "<html><frame src=\"channels\"></html>");
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  for (const std::string& r : requests)
    EXPECT_NE(r.find("Authorization: Basic cm9vdDpwQHNzOndvcmQ=\r\n"), std::string::npos) << r;
}

TEST_F(HeadlessBrowserViewTest, WrongPasswordShowsTheServersUnauthorizedPage) {
  TLoopbackServer server;
  server.RequireBasic(BasicCredentials("root", "right"), "<html>401 from the receiver</html>");
  server.Answer("/", {200, "<html>welcome</html>"});

  THeadlessBrowserView view;
  const auto seen = NavigateAndWait(view, "http://root:wrong@" + server.Base() + "/");
  EXPECT_EQ(seen, (std::vector<TCompleted>{{"http://" + server.Base() + "/", true}}));
  EXPECT_EQ(view.Status(), 401);
  EXPECT_EQ(view.Document(), "<html>401 from the receiver</html>");
  for (const TCompleted& c : seen)
    EXPECT_EQ(c.url.find("wrong"), std::string::npos);
}

TEST_F(HeadlessBrowserViewTest, UnreachablePageStillCompletesAndCancelStopsNavigation) {
  THeadlessBrowserView view;
  const std::string url = "http://127.0.0.1:" + std::to_string(TLoopbackServer::ClosedPort()) + "/";
  const auto seen = NavigateAndWait(view, url);
  EXPECT_EQ(seen, (std::vector<TCompleted>{{url, true}}));
  EXPECT_EQ(view.Status(), 0);
  EXPECT_NE(view.Document().find("Cannot display the page"), std::string::npos);

  TLoopbackServer server;
  view.OnBeforeNavigate = [](const std::string&, bool* cancel) { *cancel = true; };
  std::vector<TCompleted> late;
  view.OnDocumentComplete = [&](const std::string& u, bool p) { late.push_back({u, p}); };
  view.Navigate("http://" + server.Base() + "/");
  HeadlessScreen()->ProcessPending();
  EXPECT_TRUE(late.empty());
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(HeadlessBrowserViewTest, AUrlWithLineBreaksIsAnErrorPageAndSendsNothing) {
  TLoopbackServer server;
  server.Answer("/a", {200, "page"});
  THeadlessBrowserView view;
  const std::string url = "http://" + server.Base() + "/a HTTP/1.1\r\nX-Injected: 1\r\n\r\nGET /a";
  const auto seen = NavigateAndWait(view, url);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(seen[0].isPage);
  EXPECT_EQ(view.Status(), 0);
  EXPECT_NE(view.Document().find("Cannot display the page"), std::string::npos);
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(HeadlessBrowserViewTest, ANewNavigationDropsTheCompletionsOfTheOldOne) {
  TLoopbackServer server;
  server.Answer("/one", {200, "<iframe src=\"f\"></iframe>"});
  server.Answer("/two", {200, "two"});
  THeadlessBrowserView view;
  std::vector<TCompleted> seen;
  view.OnDocumentComplete = [&](const std::string& u, bool p) { seen.push_back({u, p}); };
  view.Navigate("http://" + server.Base() + "/one");
  const auto second = NavigateAndWait(view, "http://" + server.Base() + "/two");
  EXPECT_EQ(second, (std::vector<TCompleted>{{"http://" + server.Base() + "/two", true}}));
  HeadlessScreen()->ProcessPending();
  EXPECT_TRUE(seen.empty());
}

TEST_F(HeadlessBrowserViewTest, ANewNavigationDoesNotWaitForAServerThatNeverAnswers) {
  // A listening socket that nobody serves: connections succeed, no answer ever comes.
  const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(::listen(silent, 4), 0);
  socklen_t len = sizeof a;
  ::getsockname(silent, reinterpret_cast<sockaddr*>(&a), &len);
  TLoopbackServer server;
  server.Answer("/", {200, "ok"});

  auto view = std::make_unique<THeadlessBrowserView>();
  view->Navigate("http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/");
  // The request arrives whole: from here on the view waits for an answer that never comes.
  const int waiting = AcceptWholeRequest(silent);
  ASSERT_GE(waiting, 0);
  const auto start = std::chrono::steady_clock::now();
  const auto seen = NavigateAndWait(*view, "http://" + server.Base() + "/");
  EXPECT_EQ(seen, (std::vector<TCompleted>{{"http://" + server.Base() + "/", true}}));
  view->Navigate("http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/");
  view.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start,
            std::chrono::seconds(TPageFetcher::kTimeoutSeconds));
  ::close(waiting);
  ::close(silent);
}

TEST_F(HeadlessBrowserViewTest, LocalFilePathsAreReadAsThePage) {
  char dir[] = "/tmp/p1browserXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/main.htm";
  { std::ofstream(path) << "<html>start</html>"; }
  THeadlessBrowserView view;
  EXPECT_EQ(NavigateAndWait(view, path), (std::vector<TCompleted>{{path, true}}));
  EXPECT_EQ(view.Document(), "<html>start</html>");
  std::remove(path.c_str());
  const std::string url = "file://" + path;
  EXPECT_EQ(NavigateAndWait(view, url), (std::vector<TCompleted>{{url, true}}));
  EXPECT_NE(view.Document().find("Cannot display the page"), std::string::npos);
  ::rmdir(dir);
}

}  // namespace

namespace {

TEST_F(HeadlessBrowserViewTest, ScriptNavigationsLoadFramesAndCompleteThePageOnNoContent) {
  TLoopbackServer server;
  server.RequireBasic(BasicCredentials("root", "pw"), "<html>401</html>");
  server.Answer("/body", {200, "<iframe name=\"cmd\" src=\"blank\"></iframe>"});
  server.Answer("/blank", {404, "none"});
  server.Answer("/cmd?x=1", {200, "<iframe src=\"/inner\"></iframe>"});
  server.Answer("/inner", {200, "inner"});
  server.Answer("/zapTo?c=2", {204, ""});
  server.Answer("/other", {200, "other page"});
  const std::string base = "http://" + server.Base();

  THeadlessBrowserView view;
  NavigateAndWait(view, "http://root:pw@" + server.Base() + "/body");
  ASSERT_EQ(view.PageUrl(), base + "/body");

  // A frame step and a step into a frame the page lacks: the frame completes with its own
  // frames first.
  std::vector<TCompleted> seen;
  view.OnDocumentComplete = [&](const std::string& u, bool p) { seen.push_back({u, p}); };
  // Until the run has delivered all it completes, so that a completion too many shows up.
  auto waitFor = [&](size_t n) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while ((seen.size() < n || view.Busy()) && std::chrono::steady_clock::now() < deadline) {
      HeadlessScreen()->ProcessPending();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(view.Busy());
  };
  view.ScriptNavigate({{"cmd", "cmd?x=1"}, {"nosuch", "/other"}});
  waitFor(2);
  EXPECT_EQ(seen, (std::vector<TCompleted>{{base + "/inner", false}, {base + "/cmd?x=1", false}}));

  // A frame step stopped by the page's navigation, which answers 204: the frame is never
  // asked for, the page keeps its document and completes once.
  seen.clear();
  view.ScriptNavigate({{"cmd", "/stopped"}, {"", "/zapTo?c=2"}});
  waitFor(1);
  EXPECT_EQ(seen, (std::vector<TCompleted>{{base + "/body", true}}));
  EXPECT_EQ(view.Document(), "<iframe name=\"cmd\" src=\"blank\"></iframe>");
  EXPECT_EQ(view.PageUrl(), base + "/body");

  // A step to a page with content replaces the page.
  seen.clear();
  view.ScriptNavigate({{"", "other"}});
  waitFor(1);
  EXPECT_EQ(seen, (std::vector<TCompleted>{{base + "/other", true}}));
  EXPECT_EQ(view.Document(), "other page");
  EXPECT_EQ(view.PageUrl(), base + "/other");

  std::vector<std::string> paths;
  for (const std::string& r : server.Requests()) {
    paths.push_back(r.substr(0, r.find(" HTTP/")));
    EXPECT_NE(r.find("Authorization: Basic " + BasicCredentials("root", "pw")), std::string::npos)
        << r;
  }
  EXPECT_EQ(paths, (std::vector<std::string>{"GET /body", "GET /blank", "GET /cmd?x=1",
                                             "GET /inner", "GET /zapTo?c=2", "GET /other"}));
}

}  // namespace
