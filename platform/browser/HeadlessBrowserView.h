// The browser view without a display: fetches the page over HTTP on a worker thread, then its
// frames and inline frames (recursively, a few levels deep), and reports one completion per
// frame and one for the page, frames first in document order, as a browser completes them.
// Error answers count as documents (they are what the browser would show); a frame whose
// server does not answer completes as the browser's error page for its URL. A local file path
// (or file:// URL) is read from disk and completes as the page.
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

  HWND Parent() const { return fParent; }
  TRect Bounds() const { return fBounds; }
  // The document of the page last completed (the HTTP body, error pages included).
  const std::string& Document() const { return fDocument; }
  int Status() const { return fStatus; }

 private:
  struct TCompletion {
    std::string url;
    bool isPage;
  };
  void StopWorker();
  static void Load(TPageFetcher& fetcher, const TUrl& url, int depth, std::vector<TCompletion>* out,
                   int* frameBudget, TFetchResult* page);

  bool fVisible = true;
  bool fSilent = false;
  HWND fParent = nullptr;
  TRect fBounds;
  std::string fDocument;
  int fStatus = 0;
  unsigned fGeneration = 0;
  std::unique_ptr<TPageFetcher> fFetcher;
  std::thread fWorker;
  TBrowserEvents fEvents;
};

// The sources of the <frame> and <iframe> elements of an HTML document, in document order,
// entities &amp; &quot; &lt; &gt; decoded; comments are skipped.
std::vector<std::string> FindFrameSources(const std::string& html);
