#include <memory>
#include <string>
#include <vector>

#include "FrameworkFixture.h"
#include "framework/StdCtrls.h"
#include "framework/TWebBrowser.h"
#include "platform/browser/BrowserView.h"
#include "platform/browser/HeadlessBrowserView.h"
#include "tests/platform/browser/LoopbackServer.h"

namespace {

class TWebBrowserTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    fForm = fApp->CreateForm<TForm>();
    fForm->SetBounds(40, 30, 500, 400);
    fBox = new TGroupBox(fForm);
    fBox->SetParent(fForm);
    fBox->SetBounds(10, 10, 460, 340);
    fBrowser = new TWebBrowser(fForm);
    fBrowser->SetParent(fBox);
    fBrowser->SetBounds(8, 20, 300, 200);
  }
  void TearDown() override {
    SetBrowserViewFactory(nullptr);
    FrameworkTest::TearDown();
  }

  TForm* fForm = nullptr;
  TGroupBox* fBox = nullptr;
  TWebBrowser* fBrowser = nullptr;
};

struct TCompletion {
  std::string url;
  bool isPage;
  bool operator==(const TCompletion&) const = default;
};

TEST_F(TWebBrowserTest, NavigationReportsEachFrameThenThePageThroughTheControlsEvents) {
  TLoopbackServer server;
  server.Answer("/page", {200, "<html><iframe src=\"/left\"></iframe><frame src='/right'></html>"});
  server.Answer("/left", {200, "left"});
  server.Answer("/right", {404, "missing"});
  fForm->Show();
  Pump();

  std::vector<std::string> asked;
  std::vector<TCompletion> completed;
  fBrowser->OnBeforeNavigate2 = [&](TObject* sender, const std::string& url, bool&) {
    EXPECT_EQ(sender, fBrowser);
    asked.push_back(url);
  };
  fBrowser->OnDocumentComplete = [&](TObject* sender, const std::string& url, bool isPage) {
    EXPECT_EQ(sender, fBrowser);
    completed.push_back({url, isPage});
  };
  const std::string base = "http://" + server.Base();
  fBrowser->Navigate("http://root:secret@" + server.Base() + "/page");
  ASSERT_TRUE(PumpUntil([&] { return completed.size() == 3; }));
  EXPECT_EQ(asked, std::vector<std::string>{base + "/page"});
  const std::vector<TCompletion> expected = {
      {base + "/left", false}, {base + "/right", false}, {base + "/page", true}};
  EXPECT_EQ(completed, expected);
  // The credentials reached the server, never the reported addresses.
  ASSERT_FALSE(server.Requests().empty());
  EXPECT_NE(server.Requests()[0].find("Authorization: Basic cm9vdDpzZWNyZXQ="), std::string::npos);
}

TEST_F(TWebBrowserTest, ACancelledNavigationRequestsNothingAndCompletesNothing) {
  TLoopbackServer server;
  server.Answer("/page", {200, "<html>page</html>"});
  fForm->Show();
  Pump();
  int completions = 0;
  fBrowser->OnBeforeNavigate2 = [](TObject*, const std::string&, bool& cancel) { cancel = true; };
  fBrowser->OnDocumentComplete = [&](TObject*, const std::string&, bool) { ++completions; };
  fBrowser->Navigate("http://" + server.Base() + "/page");
  // A later navigation that is allowed proves the loop had time to deliver anything pending.
  fBrowser->OnBeforeNavigate2 = nullptr;
  fBrowser->Navigate("http://" + server.Base() + "/page");
  ASSERT_TRUE(PumpUntil([&] { return completions == 1; }));
  Pump();
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(server.Requests().size(), 1u);
}

// What escapes a handler is reported, except the silent EAbort (work given up on purpose); the
// notifications after it still arrive.
TEST_F(TWebBrowserTest, AnExceptionInAHandlerIsReportedAndLaterNotificationsStillArrive) {
  TLoopbackServer server;
  server.Answer("/page", {200, "<html><iframe src=\"/a\"></iframe><iframe src=\"/b\"></iframe>"});
  server.Answer("/a", {200, "a"});
  server.Answer("/b", {200, "b"});
  fForm->Show();
  Pump();
  std::vector<std::string> reported;
  fApp->OnException = [&](TObject*, const std::exception_ptr& error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      reported.push_back(e.what());
    }
  };
  std::vector<std::string> seen;
  fBrowser->OnDocumentComplete = [&](TObject*, const std::string& url, bool) {
    seen.push_back(url);
    if (seen.size() == 1)
      throw EConvertError("frame 1");
    if (seen.size() == 2)
      throw EAbort("frame 2");
  };
  fBrowser->Navigate("http://" + server.Base() + "/page");
  ASSERT_TRUE(PumpUntil([&] { return seen.size() == 3; }));
  EXPECT_EQ(reported, (std::vector<std::string>{"frame 1"}));
  EXPECT_FALSE(fApp->Terminated());
}

TEST_F(TWebBrowserTest, ALocalFilePathIsShownAsThatFile) {
  const std::string path = ::testing::TempDir() + "start-page.htm";
  {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("<html>start</html>", f);
    std::fclose(f);
  }
  fForm->Show();
  Pump();
  std::vector<TCompletion> completed;
  fBrowser->OnDocumentComplete = [&](TObject*, const std::string& url, bool isPage) {
    completed.push_back({url, isPage});
  };
  fBrowser->Navigate(path);
  ASSERT_TRUE(PumpUntil([&] { return !completed.empty(); }));
  EXPECT_EQ(completed, (std::vector<TCompletion>{{path, true}}));
  auto* view = dynamic_cast<THeadlessBrowserView*>(&fBrowser->View());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Document(), "<html>start</html>");
}

// A view that records where the control puts it.
class TRecordingView : public TBrowserView {
 public:
  void Navigate(const std::string&) override {}
  void SetVisible(bool visible) override { fVisible = visible; }
  bool Visible() const override { return fVisible; }
  void SetSilent(bool silent) override { fSilent = silent; }
  bool Silent() const override { return fSilent; }
  void SetBounds(HWND parent, const TRect& rect) override {
    fParent = parent;
    fRect = rect;
    ++fPlacements;
  }
  // Where the view lies on the screen.
  TRect ScreenRect() const {
    TPoint origin{0, 0};
    ClientToScreen(fParent, &origin);
    return fRect.Offset(origin.X, origin.Y);
  }
  bool fVisible = true;
  bool fSilent = false;
  HWND fParent = nullptr;
  TRect fRect;
  int fPlacements = 0;
};

TEST_F(TWebBrowserTest, TheViewFollowsTheControlItsParentsAndTheirVisibility) {
  TRecordingView* view = nullptr;
  SetBrowserViewFactory([&] {
    auto v = std::make_unique<TRecordingView>();
    view = v.get();
    return v;
  });
  fForm->Show();
  Pump();
  ASSERT_NE(view, nullptr);
  auto controlOnScreen = [&] {
    const TPoint tl = fBrowser->ClientToScreen({0, 0});
    return TRect{tl.X, tl.Y, tl.X + fBrowser->Width(), tl.Y + fBrowser->Height()};
  };
  EXPECT_EQ(view->ScreenRect(), controlOnScreen());
  EXPECT_TRUE(view->fVisible);

  fBrowser->SetBounds(12, 30, 250, 120);
  EXPECT_EQ(view->ScreenRect(), controlOnScreen());
  EXPECT_EQ(view->ScreenRect().Width(), 250);

  // The parent moves: the view is placed again, where the control now is.
  const int before = view->fPlacements;
  fBox->SetBounds(60, 40, 420, 330);
  EXPECT_GT(view->fPlacements, before);
  EXPECT_EQ(view->ScreenRect(), controlOnScreen());

  fBox->Hide();
  EXPECT_FALSE(view->fVisible);
  fBox->Show();
  EXPECT_TRUE(view->fVisible);
  fBrowser->Hide();
  EXPECT_FALSE(view->fVisible);
  fBrowser->Show();
  fBrowser->SetBrowserVisible(false);
  EXPECT_FALSE(view->fVisible);
  fBrowser->SetBrowserVisible(true);
  EXPECT_TRUE(view->fVisible);
  fBrowser->SetSilent(true);
  EXPECT_TRUE(view->fSilent);

  // Destroying the browser takes its hook off the parent, which goes on working.
  delete fBrowser;
  fBrowser = nullptr;
  fBox->SetBounds(0, 0, 300, 300);
  EXPECT_EQ(fBox->Width(), 300);
}

}  // namespace
