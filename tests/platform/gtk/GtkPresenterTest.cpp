// Real windows on a private X server: typing into an edit control, the WebKit view's
// completions for a page with frames, and credentials in the URL.
#include "platform/gtk/GtkPresenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <set>
#include <thread>

#include "platform/BusyCursor.h"
#include "platform/Controls/Controls.h"
#include "platform/Dib.h"
#include "platform/Gdi.h"
#include "platform/Window.h"
#include "platform/WindowManager.h"
#include "platform/WindowPaint.h"
#include "platform/browser/BrowserView.h"
#include "platform/browser/Url.h"
#include "platform/gtk/GtkHost.h"
#include "tests/platform/browser/LoopbackServer.h"
#include "tests/platform/gtk/XvfbFixture.h"

#include <webkit2/webkit2.h>

// X headers last: they define macros (None, Bool, Status) that our headers must not see.
#include "tests/platform/gtk/GtkGuiFixture.h"

using namespace gtktest;

namespace {

TXvfb& Server() {
  static TXvfb xvfb;
  return xvfb;
}

LRESULT PlainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

class GtkPresenterTest : public TWindowsTest {
 protected:
  GtkPresenterTest() : TWindowsTest("GuiTestWindow", "Gui test") {}

  static void SetUpTestSuite() {
    ASSERT_TRUE(Server().Running()) << "Xvfb did not start";
    const char* argv[] = {"test"};
    ASSERT_TRUE(InstallPresenter(1, argv)) << "no GTK display on " << Server().Display();
  }

  void SetUp() override {
    WNDCLASS existing;
    if (!GetClassInfo(nullptr, "GuiTestWindow", &existing)) {
      WNDCLASS wc;
      wc.lpfnWndProc = PlainProc;
      wc.lpszClassName = "GuiTestWindow";
      wc.hbrBackground = COLOR_BTNFACE + 1;
      ASSERT_NE(RegisterClass(wc), 0);
    }
  }

  // The screen is of scale 1: our pixels are the X server's.
  static void Click(TPoint p) { DeviceClick(p.X, p.Y); }
};

TEST_F(GtkPresenterTest, TypedKeysReachTheFocusedEdit) {
  HWND top = MakeTop({100, 100, 500, 300});
  HWND edit = CreateWindowEx(0, "edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 20, 20, 300, 24, top,
                             nullptr, nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  SetActiveWindow(top);
  SetFocus(edit);
  ASSERT_TRUE(Pump([&] { return gtkhost::ContainerOf(top) != nullptr; }, 2000));
  GtkWidget* container = gtkhost::ContainerOf(top);
  Pump([&] { return gtk_widget_get_mapped(container); }, 2000);
  Pump([] { return false; }, 200);
  GdkWindow* gdkWindow = gtk_widget_get_window(container);
  ASSERT_NE(gdkWindow, nullptr);

  // Shifted and plain keys, through the X server's own keyboard (XTest).
  Display* x = gdk_x11_display_get_xdisplay(gdk_display_get_default());
  TRect r;
  GetWindowRect(top, &r);
  XTestFakeMotionEvent(x, -1, r.Left + 60, r.Top + 60, 0);
  const unsigned shift = XKeysymToKeycode(x, XK_Shift_L);
  const KeySym keys[] = {XK_h, XK_i, XK_space, XK_4, XK_2};
  for (KeySym key : keys) {
    const unsigned code = XKeysymToKeycode(x, key);
    ASSERT_NE(code, 0u);
    if (key == XK_h)
      XTestFakeKeyEvent(x, shift, True, 0);
    XTestFakeKeyEvent(x, code, True, 0);
    XTestFakeKeyEvent(x, code, False, 0);
    if (key == XK_h)
      XTestFakeKeyEvent(x, shift, False, 0);
  }
  XFlush(x);
  EXPECT_TRUE(Pump([&] { return GetWindowTextOf(edit) == "Hi 42"; }, 5000))
      << "edit holds \"" << GetWindowTextOf(edit) << "\"";
  EXPECT_EQ(GetFocus(), edit);

  // The window shows our surface where our window manager put it.
  EXPECT_EQ(ScreenPixel(r.Left + 10, r.Bottom - 10),
            static_cast<TColor>(GetSysColor(COLOR_BTNFACE)));
}

struct TCompleted {
  std::string url;
  bool isPage;
};

TEST_F(GtkPresenterTest, PageWithFramesShowsAndCompletesEveryFrameBeforeThePage) {
  TLoopbackServer server;
  const std::string base = "http://" + server.Base();
  const std::string refused =
      "http://127.0.0.1:" + std::to_string(TLoopbackServer::ClosedPort()) + "/gone.htm";
  server.Answer("/page.htm", {200,
                              "<html><body style='margin:0;background:#00ff00'>"
                              "<iframe src='ok.htm' width=200 height=100></iframe>"
                              "<iframe src='/missing.htm' width=200 height=100></iframe>"
                              "<iframe src='" +
                                  refused +
                                  "' width=200 height=100></iframe>"
                                  "</body></html>"});
  server.Answer("/ok.htm", {200, "<html><body style='background:#0000ff'>ok</body></html>"});

  HWND top = MakeTop({50, 50, 750, 550});
  std::unique_ptr<TBrowserView> view = CreateBrowserView();
  std::vector<TCompleted> seen;
  bool pageDone = false;
  view->OnDocumentComplete = [&](const std::string& url, bool isPage) {
    seen.push_back({url, isPage});
    pageDone = pageDone || isPage;
  };
  view->SetSilent(true);
  view->SetBounds(top, {10, 10, 660, 450});
  view->Navigate(base + "/page.htm");
  ASSERT_TRUE(Pump([&] { return pageDone; }, 20000));
  Pump([] { return false; }, 500);  // late notifications would show up here

  ASSERT_FALSE(seen.empty());
  EXPECT_TRUE(seen.back().isPage);
  EXPECT_EQ(seen.back().url, base + "/page.htm");
  std::multiset<std::string> frames;
  for (size_t i = 0; i + 1 < seen.size(); ++i) {
    EXPECT_FALSE(seen[i].isPage) << seen[i].url;
    frames.insert(seen[i].url);
  }
  EXPECT_EQ(frames, (std::multiset<std::string>{base + "/ok.htm", base + "/missing.htm", refused}));

  std::system("import -window root gtk_frames.png");
  // The page's background lies inside the view, below its frames.
  TPoint origin{10, 10};
  ClientToScreen(top, &origin);
  EXPECT_EQ(ScreenPixel(origin.X + 600, origin.Y + 400), RGB(0, 255, 0));
}

TEST_F(GtkPresenterTest, UrlCredentialsAuthenticateAndAWrongPasswordShowsThe401Page) {
  TLoopbackServer server;
  server.RequireBasic(BasicCredentials("root", "dream"),
                      "<html><body style='background:#ff0000'>denied</body></html>");
  server.Answer("/body", {200, "<html><body style='background:#0000ff'>zap</body></html>"});

  HWND top = MakeTop({60, 60, 560, 460});
  std::unique_ptr<TBrowserView> view = CreateBrowserView();
  std::vector<TCompleted> seen;
  view->OnDocumentComplete = [&](const std::string& url, bool isPage) {
    seen.push_back({url, isPage});
  };
  view->SetSilent(true);
  view->SetBounds(top, {10, 10, 410, 310});
  TPoint inside{200, 200};
  ClientToScreen(top, &inside);
  // Windows on the screen other than ours: a login dialog would be one.
  auto foreignWindows = [&] {
    int count = 0;
    GList* all = gtk_window_list_toplevels();
    for (GList* i = all; i; i = i->next)
      if (gtk_widget_get_mapped(GTK_WIDGET(i->data)) &&
          GTK_WIDGET(i->data) != gtk_widget_get_toplevel(gtkhost::ContainerOf(top)))
        ++count;
    g_list_free(all);
    return count;
  };

  view->Navigate("http://root:dream@" + server.Base() + "/body");
  ASSERT_TRUE(Pump([&] { return !seen.empty(); }, 20000));
  Pump([&] { return ScreenPixel(inside.X, inside.Y) == RGB(0, 0, 255); }, 3000);
  EXPECT_EQ(ScreenPixel(inside.X, inside.Y), RGB(0, 0, 255));
  EXPECT_EQ(seen.back().url, "http://" + server.Base() + "/body");
  bool sawCredentials = false;
  for (const std::string& r : server.Requests())
    sawCredentials |=
        r.find("Authorization: Basic " + BasicCredentials("root", "dream")) != std::string::npos;
  EXPECT_TRUE(sawCredentials);

  seen.clear();
  view->Navigate("http://root:wrong@" + server.Base() + "/body");
  ASSERT_TRUE(Pump([&] { return !seen.empty(); }, 20000));
  Pump([&] { return ScreenPixel(inside.X, inside.Y) == RGB(255, 0, 0); }, 3000);
  std::system("import -window root gtk_401.png");
  std::string trace;
  for (const std::string& r : server.Requests())
    trace += r.substr(0, r.find("\r\n")) +
             (r.find("Authorization") != std::string::npos ? " +auth" : "") + "\n";
  for (const TCompleted& c : seen)
    trace += "completed " + c.url + "\n";
  EXPECT_EQ(ScreenPixel(inside.X, inside.Y), RGB(255, 0, 0)) << trace;
  EXPECT_EQ(seen.back().url, "http://" + server.Base() + "/body") << trace;
  for (const TCompleted& c : seen)
    EXPECT_EQ(c.url.find("wrong"), std::string::npos) << c.url;
  // No dialog window appeared.
  EXPECT_EQ(foreignWindows(), 0);
}

// A navigation completes once for the document finally shown, also when that document is the
// error page of a server that refused the connection.
TEST_F(GtkPresenterTest, APageThatFailsCompletesOnceWithItsErrorPage) {
  TLoopbackServer server;
  const std::string refused =
      "http://127.0.0.1:" + std::to_string(TLoopbackServer::ClosedPort()) + "/body";
  const std::string missing = "http://" + server.Base() + "/missing.htm";
  HWND top = MakeTop({80, 80, 580, 480});
  ASSERT_TRUE(WaitShown(top));
  for (const std::string& url : {refused, missing}) {
    std::unique_ptr<TBrowserView> view = CreateBrowserView();
    std::vector<TCompleted> seen;
    view->OnDocumentComplete = [&](const std::string& u, bool isPage) {
      seen.push_back({u, isPage});
    };
    view->SetSilent(true);
    view->SetBounds(top, {10, 10, 410, 310});
    view->Navigate(url);
    ASSERT_TRUE(Pump([&] { return !seen.empty(); }, 20000)) << url;
    Pump([&] { return seen.size() > 1; }, 1500);  // a second completion would come by now
    ASSERT_EQ(seen.size(), 1u) << url << ", then " << seen.back().url;
    EXPECT_TRUE(seen[0].isPage) << url;
    EXPECT_EQ(seen[0].url, url);
    if (url == refused)
      std::system("import -window root gtk_refused.png");
  }
}

// Every navigation decision WebKit hands us is answered and released, also when the view goes
// away while the decision still waits for the before-navigate handler on our loop.
TEST_F(GtkPresenterTest, DecisionsStillWaitingWhenTheViewGoesAwayAreReleased) {
  TLoopbackServer server;
  server.Answer("/start.htm",
                {200, "<html><body><script>location.href = 'next.htm';</script></body></html>"});
  server.Answer("/next.htm", {200, "<html><body>next</body></html>"});
  HWND top = MakeTop({80, 80, 580, 480});
  ASSERT_TRUE(WaitShown(top));

  // The page's own navigation to next.htm, watched from the signal's emission.
  struct TDecision {
    bool seen = false;
    bool released = false;
  };
  static TDecision next;  // outlives the test: the hook and the weak reference point at it
  next = {};
  std::unique_ptr<TBrowserView> view = CreateBrowserView();  // WebKit's view class is set up
  const guint signal = g_signal_lookup("decide-policy", WEBKIT_TYPE_WEB_VIEW);
  ASSERT_NE(signal, 0u);
  const gulong hook = g_signal_add_emission_hook(
      signal, 0,
      [](GSignalInvocationHint*, guint count, const GValue* values, gpointer data) -> gboolean {
        auto* watched = static_cast<TDecision*>(data);
        GObject* decision = count > 1 ? G_OBJECT(g_value_get_object(&values[1])) : nullptr;
        if (!decision || !WEBKIT_IS_NAVIGATION_POLICY_DECISION(decision))
          return TRUE;
        WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
            WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const std::string uri =
            webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        if (uri.ends_with("/next.htm") && !watched->seen) {
          watched->seen = true;
          g_object_weak_ref(
              decision, [](gpointer d, GObject*) { static_cast<TDecision*>(d)->released = true; },
              watched);
        }
        return TRUE;
      },
      &next, nullptr);

  std::vector<std::string> asked;
  view->OnBeforeNavigate = [&](const std::string& url, bool*) { asked.push_back(url); };
  view->SetBounds(top, {10, 10, 410, 310});
  view->Navigate("http://" + server.Base() + "/start.htm");
  // Only WebKit runs, not our loop: the page's own navigation waits for its answer.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!next.seen && std::chrono::steady_clock::now() < deadline)
    if (!g_main_context_iteration(nullptr, FALSE))
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(next.seen);
  ASSERT_FALSE(next.released);
  view.reset();
  EXPECT_TRUE(Pump([&] { return next.released; }, 5000)) << "the decision was never released";
  EXPECT_EQ(asked, std::vector<std::string>{"http://" + server.Base() + "/start.htm"})
      << "the handler of a view that is gone ran";
  g_signal_remove_emission_hook(signal, hook);
  bool nextLoaded = false;
  for (const std::string& r : server.Requests())
    nextLoaded |= r.rfind("GET /next.htm", 0) == 0;
  EXPECT_FALSE(nextLoaded) << "a refused navigation went ahead";
}

// A script's window.open (here behind a click, as a person opens the receiver's programme
// guide) opens a browser window of the program, which authenticates to the opener's server
// only, closes from its frame, and goes with the view that opened it.
TEST_F(GtkPresenterTest, AScriptOpensABrowserWindowOfTheProgram) {
  TLoopbackServer server;
  TLoopbackServer other;
  server.RequireBasic(BasicCredentials("root", "dream"),
                      "<html><body style='background:#ff0000'>denied</body></html>");
  other.RequireBasic(BasicCredentials("root", "dream"),
                     "<html><body style='background:#ff0000'>denied</body></html>");
  server.Answer("/body", {200,
                          "<html><body style='margin:0'><button style='width:100%;height:300px' "
                          "onclick=\"window.open('/epg', 'multiEPG', 'width=320,height=200')\">"
                          "EPG-Overview</button></body></html>"});
  server.Answer("/epg",
                {200,
                 "<html><head><title>Programme guide</title></head>"
                 "<body style='margin:0;background:#0000ff'><iframe src='http://" +
                     other.Base() + "/foreign' width=50 height=50></iframe></body></html>"});
  other.Answer("/foreign", {200, "<html><body>foreign</body></html>"});

  HWND top = MakeTop({20, 20, 520, 420});
  ASSERT_TRUE(WaitShown(top));
  std::unique_ptr<TBrowserView> view = CreateBrowserView();
  int pages = 0;
  std::vector<std::string> completed;
  view->OnDocumentComplete = [&](const std::string& url, bool isPage) {
    pages += isPage;
    completed.push_back(url);
  };
  view->SetSilent(true);
  view->SetBounds(top, {10, 10, 410, 310});
  view->Navigate("http://root:dream@" + server.Base() + "/body");
  ASSERT_TRUE(Pump([&] { return pages == 1; }, 20000));
  Pump([] { return false; }, 300);  // the button is laid out and painted

  auto popups = [&] {
    std::vector<HWND> found;
    for (HWND h : WindowManager().TopLevels())
      if (IsWindowVisible(h) && std::find(fWindows.begin(), fWindows.end(), h) == fWindows.end())
        found.push_back(h);
    return found;
  };
  TPoint button{200, 150};
  ClientToScreen(top, &button);
  Click(button);
  ASSERT_TRUE(Pump([&] { return popups().size() == 1; }, 10000)) << popups().size() << " windows";
  const HWND popup = popups()[0];
  TPoint inside{200, 150};
  ClientToScreen(popup, &inside);
  TRect client;
  GetClientRect(popup, &client);
  EXPECT_EQ(client.Width(), 320);
  EXPECT_EQ(client.Height(), 200);
  EXPECT_TRUE(Pump([&] { return ScreenPixel(inside.X, inside.Y) == RGB(0, 0, 255); }, 10000))
      << "the window does not show the opened page";
  EXPECT_TRUE(Pump([&] { return GetWindowTextOf(popup) == "Programme guide"; }, 3000));
  EXPECT_TRUE(Pump([&] { return !other.Requests().empty(); }, 10000));
  std::system("import -window root gtk_popup.png");
  for (const std::string& r : other.Requests())
    EXPECT_EQ(r.find("Authorization"), std::string::npos) << "credentials went elsewhere:\n" << r;
  // The opener's handlers heard only of the opener's own page.
  EXPECT_EQ(completed, std::vector<std::string>{"http://" + server.Base() + "/body"});

  // Closed from its frame, it is gone from the screen.
  PostMessage(popup, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_TRUE(Pump([&] { return !IsWindow(popup); }, 3000));
  EXPECT_TRUE(Pump([&] { return ScreenPixel(inside.X, inside.Y) != RGB(0, 0, 255); }, 3000));

  // Opened again, it goes when its opener goes (as at the end of the program).
  Click(button);
  ASSERT_TRUE(Pump([&] { return popups().size() == 1; }, 10000));
  const HWND again = popups()[0];
  view.reset();
  EXPECT_FALSE(IsWindow(again));
  EXPECT_TRUE(popups().empty());
}

TEST_F(GtkPresenterTest, ClicksMoveTheFocusAndInputMethodTextArrivesAsUtf8) {
  HWND top = MakeTop({100, 100, 500, 300});
  HWND first = CreateWindowEx(0, "edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 20, 20, 300, 24,
                              top, nullptr, nullptr, nullptr);
  HWND second = CreateWindowEx(0, "edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 20, 60, 300, 24,
                               top, nullptr, nullptr, nullptr);
  SetActiveWindow(top);
  SetFocus(first);
  ASSERT_TRUE(WaitShown(top));
  TPoint inSecond{100, 72};
  ClientToScreen(top, &inSecond);
  Click(inSecond);
  ASSERT_TRUE(Pump([&] { return GetFocus() == second; }, 3000));

  // A key that types a character outside ASCII: the keyboard map gets one for the test.
  const int spare = XKeysymToKeycode(X(), XK_F12);
  ASSERT_NE(spare, 0);
  KeySym umlaut = XK_adiaeresis;
  XChangeKeyboardMapping(X(), spare, 1, &umlaut, 1);
  XSync(X(), False);
  Pump([] { return false; }, 300);  // GTK reloads the keymap
  XTestFakeKeyEvent(X(), spare, True, 0);
  XTestFakeKeyEvent(X(), spare, False, 0);
  const unsigned code = XKeysymToKeycode(X(), XK_x);
  XTestFakeKeyEvent(X(), code, True, 0);
  XTestFakeKeyEvent(X(), code, False, 0);
  XFlush(X());
  EXPECT_TRUE(Pump([&] { return GetWindowTextOf(second) == "\xC3\xA4x"; }, 5000))
      << "edit holds \"" << GetWindowTextOf(second) << "\"";
  EXPECT_EQ(GetWindowTextOf(first), "");
  KeySym back = XK_F12;
  XChangeKeyboardMapping(X(), spare, 1, &back, 1);
  XSync(X(), False);
}

TEST_F(GtkPresenterTest, RegionShapesTheWindowAndCloseRequestClosesIt) {
  HWND top = MakeTop({200, 200, 400, 400});
  SetWindowRgn(top, CreateEllipticRgn(0, 0, 200, 200), TRUE);
  ASSERT_TRUE(WaitShown(top));
  GtkWidget* window = gtk_widget_get_toplevel(gtkhost::ContainerOf(top));
  // Inside the ellipse the frame's face shows; its corner shows the empty screen (black).
  EXPECT_EQ(ScreenPixel(300, 360), static_cast<TColor>(GetSysColor(COLOR_BTNFACE)));
  EXPECT_EQ(ScreenPixel(203, 203), RGB(0, 0, 0));

  // The window system's close request goes through the system command to destruction.
  static bool systemClose;
  systemClose = false;
  SetWindowLongPtr(top, GWL_WNDPROC,
                   reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                     if (m == WM_SYSCOMMAND && (w & 0xFFF0) == SC_CLOSE)
                       systemClose = true;
                     return DefWindowProc(h, m, w, l);
                   }));
  gtk_window_close(GTK_WINDOW(window));
  EXPECT_TRUE(Pump([&] { return !IsWindow(top); }, 3000));
  EXPECT_TRUE(systemClose);
  EXPECT_EQ(gtkhost::ContainerOf(top), nullptr);
  Pump([] { return false; }, 200);
  EXPECT_EQ(ScreenPixel(300, 300), RGB(0, 0, 0));
}

TEST_F(GtkPresenterTest, TheLaterViewLiesOverTheEarlierUntilHidden) {
  TLoopbackServer server;
  server.Answer("/red", {200, "<html><body style='background:#ff0000'></body></html>"});
  server.Answer("/blue", {200, "<html><body style='background:#0000ff'></body></html>"});
  HWND top = MakeTop({40, 40, 540, 440});
  std::unique_ptr<TBrowserView> under = CreateBrowserView();
  std::unique_ptr<TBrowserView> over = CreateBrowserView();
  int pages = 0;
  under->OnDocumentComplete = [&](const std::string&, bool isPage) { pages += isPage; };
  over->OnDocumentComplete = under->OnDocumentComplete;
  under->SetBounds(top, {8, 8, 400, 300});
  over->SetBounds(top, {10, 10, 400, 300});
  under->Navigate("http://" + server.Base() + "/red");
  over->Navigate("http://" + server.Base() + "/blue");
  ASSERT_TRUE(Pump([&] { return pages == 2; }, 20000));
  TPoint middle{200, 150};
  ClientToScreen(top, &middle);
  EXPECT_TRUE(Pump([&] { return ScreenPixel(middle.X, middle.Y) == RGB(0, 0, 255); }, 3000));
  over->SetVisible(false);
  EXPECT_TRUE(Pump([&] { return ScreenPixel(middle.X, middle.Y) == RGB(255, 0, 0); }, 3000));
  // The view moves with its window.
  SetWindowPos(top, nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  middle = {200, 150};
  ClientToScreen(top, &middle);
  EXPECT_TRUE(Pump([&] { return ScreenPixel(middle.X, middle.Y) == RGB(255, 0, 0); }, 3000));
  std::system("import -window root gtk_views.png");
}

TEST_F(GtkPresenterTest, AViewOutlivesTheWindowItLayIn) {
  TLoopbackServer server;
  server.Answer("/red", {200, "<html><body style='background:#ff0000'></body></html>"});
  HWND first = MakeTop({40, 40, 440, 340});
  std::unique_ptr<TBrowserView> view = CreateBrowserView();
  bool done = false;
  view->OnDocumentComplete = [&](const std::string&, bool isPage) { done = done || isPage; };
  view->SetBounds(first, {10, 10, 300, 200});
  view->Navigate("http://" + server.Base() + "/red");
  ASSERT_TRUE(Pump([&] { return done; }, 20000));
  DestroyWindow(first);
  Pump([] { return false; }, 200);

  HWND second = MakeTop({500, 300, 900, 600});
  ASSERT_TRUE(WaitShown(second));
  view->SetBounds(second, {10, 10, 300, 200});
  TPoint middle{150, 100};
  ClientToScreen(second, &middle);
  EXPECT_TRUE(Pump([&] { return ScreenPixel(middle.X, middle.Y) == RGB(255, 0, 0); }, 5000));
}

TEST_F(GtkPresenterTest, MovesByTheWindowSystemReachOurWindowAndOursReachIt) {
  HWND top = MakeTop({100, 100, 400, 300});
  ASSERT_TRUE(WaitShown(top));
  GtkWindow* window = GTK_WINDOW(gtk_widget_get_toplevel(gtkhost::ContainerOf(top)));
  // The window system moves it (as a window manager would).
  gtk_window_move(window, 250, 180);
  TRect r;
  EXPECT_TRUE(Pump([&] { return GetWindowRect(top, &r) && r.Left == 250 && r.Top == 180; }, 3000))
      << r.Left << "," << r.Top;
  EXPECT_EQ(r.Width(), 300);
  // We move it: the GTK window follows and no echo moves it back.
  SetWindowPos(top, nullptr, 20, 30, 320, 210, SWP_NOZORDER);
  int x = 0, y = 0;
  EXPECT_TRUE(Pump(
      [&] {
        gtk_window_get_position(window, &x, &y);
        return x == 20 && y == 30;
      },
      3000));
  Pump([] { return false; }, 300);
  GetWindowRect(top, &r);
  EXPECT_EQ(r, (TRect{20, 30, 340, 240}));
}

// Without a window manager nobody hands the keyboard to a new window: a message box must take
// it itself, wherever the pointer is, so that Enter and Escape answer it at once.
TEST_F(GtkPresenterTest, AMessageBoxTakesTheKeyboardWithoutAWindowManager) {
  struct TCase {
    const char* name;
    KeySym key;
    int expected;
    TPoint pointer;
  };
  // The pointer rests on the empty screen, or where the box comes up, or on its owner.
  const TCase cases[] = {{"Enter, pointer away", XK_Return, IDOK, {1010, 750}},
                         {"Escape, pointer away", XK_Escape, IDCANCEL, {1010, 750}},
                         {"Enter, pointer on the box", XK_Return, IDOK, {300, 250}},
                         {"Escape, pointer on the owner", XK_Escape, IDCANCEL, {120, 380}}};
  HWND owner = MakeTop({100, 100, 500, 400});
  ASSERT_TRUE(WaitShown(owner));
  for (const TCase& c : cases) {
    XTestFakeMotionEvent(X(), -1, c.pointer.X, c.pointer.Y, 0);
    XFlush(X());
    static const TCase* current;
    static std::chrono::steady_clock::time_point deadline;
    static bool typed, active;
    current = &c;
    deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    typed = active = false;
    // Runs inside the box's own loop: types the key once the box is on the screen; a box that
    // never hears it is answered with the button the key would not choose, after a while.
    const std::uintptr_t timer = SetTimer(nullptr, 0, 20, [](HWND, UINT, std::uintptr_t, DWORD) {
      HWND box = GetActiveWindow();
      GtkWidget* container = box ? gtkhost::ContainerOf(box) : nullptr;
      if (!typed && container && gtk_widget_get_mapped(container)) {
        GtkWindow* window = GTK_WINDOW(gtk_widget_get_toplevel(container));
        if (!active && !gtk_window_is_active(window) &&
            std::chrono::steady_clock::now() < deadline - std::chrono::seconds(4))
          return;  // a moment for the keyboard to arrive
        active = gtk_window_is_active(window);
        if (current->key == XK_Return)
          std::system("import -window root gtk_message_box.png");
        const unsigned code = XKeysymToKeycode(X(), current->key);
        XTestFakeKeyEvent(X(), code, True, 0);
        XTestFakeKeyEvent(X(), code, False, 0);
        XFlush(X());
        typed = true;
      }
      if (std::chrono::steady_clock::now() > deadline && box) {
        std::system("import -window root gtk_message_box_unanswered.png");
        PostMessage(box, WM_COMMAND, current->expected == IDOK ? IDCANCEL : IDOK, 0);
      }
    });
    const int result = MessageBox(owner, "Socket Error # 10061\r\nConnection refused.", "Error",
                                  MB_OKCANCEL | MB_ICONHAND);
    KillTimer(nullptr, timer);
    EXPECT_TRUE(active) << c.name << ": the box did not have the keyboard";
    EXPECT_EQ(result, c.expected) << c.name;
  }
}

TEST_F(GtkPresenterTest, TheBusyCursorCoversEveryWindowUntilTheWaitEnds) {
  TLoopbackServer server;
  server.Answer("/page", {200, "<html><body>page</body></html>"});
  HWND first = MakeTop({100, 100, 400, 300});
  ASSERT_TRUE(WaitShown(first));
  // A browser view over the window, which sets cursors of its own.
  std::unique_ptr<TBrowserView> view = CreateBrowserView();
  bool loaded = false;
  view->OnDocumentComplete = [&](const std::string&, bool isPage) { loaded |= isPage; };
  view->SetBounds(first, {10, 10, 200, 150});
  view->Navigate("http://" + server.Base() + "/page");
  ASSERT_TRUE(Pump([&] { return loaded; }, 20000));
  GtkWidget* browser = nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(gtkhost::ContainerOf(first)));
  for (GList* i = children; i; i = i->next)
    if (WEBKIT_IS_WEB_VIEW(i->data))
      browser = GTK_WIDGET(i->data);
  g_list_free(children);
  ASSERT_NE(browser, nullptr);
  GdkWindow* browserWindow = gtk_widget_get_window(browser);
  GdkDisplay* display = gdk_display_get_default();
  // The cursor of the drawing area, the container's first child.
  auto cursorOf = [](HWND top) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(gtkhost::ContainerOf(top)));
    GdkCursor* cursor = gdk_window_get_cursor(gtk_widget_get_window(GTK_WIDGET(children->data)));
    g_list_free(children);
    return cursor;
  };
  GdkCursor* wait = gdk_cursor_new_from_name(display, "wait");
  ASSERT_NE(wait, nullptr);
  EXPECT_NE(cursorOf(first), wait);
  SetBusyCursor(true);
  EXPECT_TRUE(Pump([&] { return cursorOf(first) == wait; }, 2000));
  EXPECT_TRUE(Pump([&] { return gdk_window_get_cursor(browserWindow) == wait; }, 2000));
  // The page sets its own cursor as the pointer moves; the busy one comes back.
  GdkCursor* text = gdk_cursor_new_from_name(display, "text");
  gdk_window_set_cursor(browserWindow, text);
  g_object_unref(text);
  EXPECT_TRUE(Pump([&] { return gdk_window_get_cursor(browserWindow) == wait; }, 2000));
  // A window that comes up during the wait shows it too.
  HWND second = MakeTop({450, 100, 750, 300});
  ASSERT_TRUE(WaitShown(second));
  EXPECT_EQ(cursorOf(second), wait);
  SetBusyCursor(false);
  EXPECT_TRUE(Pump([&] { return cursorOf(first) != wait && cursorOf(second) != wait; }, 2000));
  EXPECT_NE(gdk_window_get_cursor(browserWindow), wait);
  g_object_unref(wait);
}

TEST(PresenterChoiceTest, HeadlessWhenAskedOnTheCommandLineOrByTheEnvironment) {
  const char* plain[] = {"p1", "--other"};
  const char* asked[] = {"p1", "--headless"};
  ::unsetenv("PROJECT1_HEADLESS");
  EXPECT_FALSE(HeadlessRequested(2, plain));
  EXPECT_TRUE(HeadlessRequested(2, asked));
  ::setenv("PROJECT1_HEADLESS", "1", 1);
  EXPECT_TRUE(HeadlessRequested(2, plain));
  ::setenv("PROJECT1_HEADLESS", "0", 1);
  EXPECT_FALSE(HeadlessRequested(2, plain));
  ::unsetenv("PROJECT1_HEADLESS");
}

}  // namespace

namespace {

TColor gFill = RGB(0, 0, 255);
int gClicks = 0;

LRESULT FillProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    TRect client;
    GetClientRect(hwnd, &client);
    HBRUSH brush = CreateSolidBrush(gFill);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    EndPaint(hwnd, &ps);
    return 0;
  }
  if (msg == WM_LBUTTONDOWN)
    ++gClicks;
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

// A loop that only peeks, as the pump of a blocking network request does, must still paint to
// the real screen and take real input: otherwise a progress display freezes until the request
// ends and clicks wait with it.
TEST_F(GtkPresenterTest, ALoopThatOnlyPeeksStillPaintsAndTakesInput) {
  WNDCLASS wc;
  wc.lpfnWndProc = FillProc;
  wc.lpszClassName = "GuiPeekWindow";
  WNDCLASS existing;
  if (!GetClassInfo(nullptr, wc.lpszClassName, &existing)) {
    ASSERT_NE(RegisterClass(wc), 0);
  }
  gFill = RGB(0, 0, 255);
  gClicks = 0;
  HWND top =
      CreateWindowEx(0, "GuiPeekWindow", "Peek test", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 150,
                     150, 300, 200, nullptr, nullptr, nullptr, nullptr);
  fWindows.push_back(top);
  ASSERT_TRUE(WaitShown(top));
  TPoint inside{100, 80};
  ClientToScreen(top, &inside);
  ASSERT_TRUE(Pump([&] { return ScreenPixel(inside.X, inside.Y) == RGB(0, 0, 255); }, 2000));

  gFill = RGB(255, 0, 0);
  InvalidateRect(top, nullptr, TRUE);
  Click(inside);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  bool painted = false;
  while (std::chrono::steady_clock::now() < deadline && !(painted && gClicks > 0)) {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    painted = ScreenPixel(inside.X, inside.Y) == RGB(255, 0, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(painted) << "the repaint never reached the screen";
  EXPECT_GT(gClicks, 0) << "the click never arrived";
}
