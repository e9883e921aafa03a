// WebKit's sessions and helper processes: the first navigation with credentials runs in the web
// process started ahead at start-up, views with the same credentials share one session (one
// network process), other credentials get a session of their own and never see the first ones.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "platform/Window.h"
#include "platform/WindowManager.h"
#include "platform/browser/BrowserView.h"
#include "platform/browser/Url.h"
#include "platform/gtk/GtkHost.h"
#include "platform/gtk/GtkPresenter.h"
#include "tests/platform/browser/LoopbackServer.h"
#include "tests/platform/gtk/XvfbFixture.h"

namespace {

TXvfb& Server() {
  static TXvfb xvfb;
  return xvfb;
}

LRESULT PlainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Live helper processes of ours whose name starts with `prefix` ("WebKitWebProces" is as much of
// "WebKitWebProcess" as the kernel keeps).
int Helpers(const std::string& prefix) {
  int count = 0;
  DIR* proc = opendir("/proc");
  while (dirent* e = proc ? readdir(proc) : nullptr) {
    if (e->d_name[0] < '0' || e->d_name[0] > '9')
      continue;
    std::ifstream in(std::string("/proc/") + e->d_name + "/status");
    std::string line, name, state;
    int parent = 0;
    while (std::getline(in, line)) {
      if (line.rfind("Name:", 0) == 0)
        name = line.substr(line.find_first_not_of(" \t", 5));
      if (line.rfind("State:", 0) == 0)
        state = line.substr(line.find_first_not_of(" \t", 6), 1);
      if (line.rfind("PPid:", 0) == 0)
        parent = std::atoi(line.c_str() + 5);
    }
    if (parent == getpid() && state != "Z" && name.rfind(prefix, 0) == 0)
      ++count;
  }
  if (proc)
    closedir(proc);
  return count;
}
int WebProcesses() {
  return Helpers("WebKitWebProces");
}
int NetworkProcesses() {
  return Helpers("WebKitNetworkPr");
}

bool Pump(const std::function<bool()>& done, int milliseconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  const std::uintptr_t timer = SetTimer(nullptr, 0, 10, nullptr);
  MSG msg;
  while (!done() && std::chrono::steady_clock::now() < deadline &&
         GetMessage(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  KillTimer(nullptr, timer);
  return done();
}

struct TOpenView {
  std::unique_ptr<TBrowserView> view = CreateBrowserView();
  int pages = 0;

  TOpenView(HWND parent, const TRect& bounds) {
    view->OnDocumentComplete = [this](const std::string&, bool isPage) { pages += isPage; };
    view->SetSilent(true);
    view->SetBounds(parent, bounds);
  }
  // Navigates and waits for the page's completion.
  bool Load(const std::string& url) {
    const int before = pages;
    view->Navigate(url);
    return Pump([&] { return pages > before; }, 30000);
  }
};

TEST(WebSessionTest, TheFirstConnectTakesTheProcessesStartedAheadAndSessionsFollowCredentials) {
  ASSERT_TRUE(Server().Running()) << "Xvfb did not start";
  const char* argv[] = {"test"};
  ASSERT_TRUE(InstallPresenter(1, argv));
  WNDCLASS wc;
  wc.lpfnWndProc = PlainProc;
  wc.lpszClassName = "SessionTestWindow";
  wc.hbrBackground = COLOR_BTNFACE + 1;
  ASSERT_NE(RegisterClass(wc), 0);
  HWND top =
      CreateWindowEx(0, "SessionTestWindow", "Sessions", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE,
                     20, 20, 700, 500, nullptr, nullptr, nullptr, nullptr);

  TLoopbackServer server;
  server.RequireBasic(BasicCredentials("root", "dream"),
                      "<html><body style='background:#ff0000'>denied</body></html>");
  server.Answer("/body", {200, "<html><body>zap</body></html>"});
  const std::string page = "http://" + server.Base() + "/body";

  // The start page's view and the receiver's view, as the program makes them.
  TOpenView start(top, {0, 0, 300, 200});
  TOpenView receiver(top, {300, 0, 600, 200});
  ASSERT_TRUE(Pump([] { return gtkhost::SpareBrowserReady(); }, 30000))
      << "no web process was started ahead";
  const int web = WebProcesses(), network = NetworkProcesses();
  EXPECT_GE(web, 1);
  EXPECT_GE(network, 1);

  // The first connect: no process is started for it.
  ASSERT_TRUE(receiver.Load("http://root:dream@" + server.Base() + "/body"));
  EXPECT_FALSE(gtkhost::SpareBrowserReady()) << "the spare was not taken";
  EXPECT_EQ(WebProcesses(), web);
  EXPECT_EQ(NetworkProcesses(), network);

  // Another view with the same credentials joins that session: a web process of its own, no
  // network process.
  TOpenView same(top, {0, 200, 300, 400});
  ASSERT_TRUE(same.Load("http://root:dream@" + server.Base() + "/body"));
  EXPECT_EQ(NetworkProcesses(), network);
  EXPECT_TRUE(Pump([&] { return WebProcesses() == web + 1; }, 5000)) << WebProcesses();

  // Other credentials: a session of its own, which never sends the first ones.
  const std::size_t requestsBefore = server.Requests().size();
  TOpenView other(top, {300, 200, 600, 400});
  ASSERT_TRUE(other.Load("http://root:other@" + server.Base() + "/body"));
  EXPECT_TRUE(Pump([&] { return NetworkProcesses() == network + 1; }, 5000)) << NetworkProcesses();
  const std::vector<std::string> requests = server.Requests();
  ASSERT_GT(requests.size(), requestsBefore);
  bool sentOther = false;
  for (std::size_t i = requestsBefore; i < requests.size(); ++i) {
    EXPECT_EQ(requests[i].find(BasicCredentials("root", "dream")), std::string::npos)
        << requests[i];
    sentOther |= requests[i].find(BasicCredentials("root", "other")) != std::string::npos;
  }
  EXPECT_TRUE(sentOther);

  // The start page's session has no credentials: it gets the server's refusal.
  ASSERT_TRUE(start.Load(page));
  EXPECT_EQ(server.Requests().back().find("Authorization"), std::string::npos);
  DestroyWindow(top);
}

}  // namespace
