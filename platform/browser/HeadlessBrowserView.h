// The browser view without a display: fetches the page over HTTP on a worker thread, then its
// frames and inline frames (recursively, a few levels deep), and reports one completion per
// frame and one for the page, frames first in document order, as a browser completes them.
// Error answers count as documents (they are what the browser would show); a frame whose
// server does not answer completes as the browser's error page for its URL. A local file path
// (or file:// URL) is read from disk and completes as the page.
//
// There is no script engine. What a page's script does when it assigns a location is replayed
// with ScriptNavigate, the way the WebKit view was seen to complete them: a frame of the page
// loads a new document and completes as that frame; the page itself loads a new document and
// completes as the page; an answer without content (204, 205) leaves the page and its document
// as they are, and the ended load still completes as the page. A navigation of the page stops
// the frame navigations that the same script run started before it: they complete nothing.
#pragma once

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/browser/BrowserEvents.h"
#include "platform/browser/BrowserView.h"
#include "platform/browser/PageFetcher.h"

class THeadlessBrowserView : public TBrowserView {
 public:
  static constexpr int kMaxFrameDepth = 3;
  static constexpr int kMaxFrames = 64;

  THeadlessBrowserView();
  ~THeadlessBrowserView() override;

  void Navigate(const std::string& url) override;
  void SetVisible(bool visible) override { fVisible = visible; }
  bool Visible() const override { return fVisible; }
  void SetSilent(bool silent) override { fSilent = silent; }
  bool Silent() const override { return fSilent; }
  void SetBounds(HWND parent, const TRect& clientRect) override;

  // One location assignment of a page script: frame names a frame or inline frame of the
  // current page (by its name attribute), empty for the page itself; url may be relative to
  // the page.
  struct TScriptNavigation {
    std::string frame;
    std::string url;
  };
  // Replays one run of a page script: after the navigation in progress has been fetched, the
  // steps are fetched in order (frame steps that a later page step stops are not fetched), and
  // their completions are delivered after the last step was answered, so that every handler
  // sees what all of them changed on the server. A step whose frame the page does not have is
  // skipped (the script would fail there).
  void ScriptNavigate(std::vector<TScriptNavigation> steps);
  // Replays a request that a page script makes without navigating (a script request): once
  // the navigation in progress has been fetched, url (relative to the page, sent with the
  // page's credentials on its server) is fetched and its end is reported by OnResourceLoaded.
  void ScriptRequest(const std::string& url);

  HWND Parent() const { return fParent; }
  TRect Bounds() const { return fBounds; }
  // The document of the page last completed (the HTTP body, error pages included).
  const std::string& Document() const { return fDocument; }
  // The page's URL, without credentials; empty before the first completed page.
  std::string PageUrl() const { return fPageShown; }
  int Status() const { return fStatus; }
  // True while a navigation or a script run is being fetched or any of its completions is still
  // to be delivered; once false, no completion comes without a new navigation.
  bool Busy() const { return fRunsToDeliver > 0; }

 private:
  struct TCompletion {
    std::string url;
    bool isPage;
  };
  void StopWorker();
  static void Load(TPageFetcher& fetcher, const TUrl& url, int depth, std::vector<TCompletion>* out,
                   int* frameBudget, TFetchResult* page, TFetchResult* fetched = nullptr);

  bool fVisible = true;
  bool fSilent = false;
  HWND fParent = nullptr;
  TRect fBounds;
  std::string fDocument;
  int fStatus = 0;
  // The page as fetched (with the credentials it was fetched with), for script navigations.
  TUrl fPage;
  bool fHavePage = false;
  std::string fPageShown;
  unsigned fGeneration = 0;
  // Navigations and script runs whose last message has not run yet (touched on the window's
  // thread only).
  int fRunsToDeliver = 0;
  std::unique_ptr<TPageFetcher> fFetcher;
  std::thread fWorker;
  TBrowserEvents fEvents;
};

// The <frame> and <iframe> elements of an HTML document that have a source, in document order,
// with their source and name attributes, entities &amp; &quot; &lt; &gt; decoded; comments are
// skipped.
struct TFrameElement {
  std::string source;
  std::string name;
};
std::vector<TFrameElement> FindFrames(const std::string& html);
// The sources of FindFrames.
std::vector<std::string> FindFrameSources(const std::string& html);
