// The embedded browser as the application sees it: a view that lies over a rectangle of a
// parent window, navigates to a URL and reports the documents it completes. Two hosts exist:
// a WebKit view on GTK and a headless one that fetches pages over HTTP.
//
// Contract shared by both hosts:
// - Navigate takes a URL only. User information in it (http://user:password@host/) is used to
//   answer the server's Basic authentication and never appears in a URL reported back.
// - OnBeforeNavigate runs before the page is requested; setting *cancel stops it.
// - OnDocumentComplete runs once for every frame that finished (error pages and failed frames
//   included) and once for the page, frames first, from the user-interface thread's message
//   loop (never nested inside Navigate). isPage tells the page's completion from a frame's.
// - OnResourceLoaded runs, from the loop, for every further request that a shown page makes
//   (its scripts' requests, pictures, style sheets), once the request has been answered or has
//   failed. Documents of the page and its frames are reported by OnDocumentComplete instead.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/WindowDefs.h"

class TBrowserView {
 public:
  using TBeforeNavigate = std::function<void(const std::string& url, bool* cancel)>;
  using TDocumentComplete = std::function<void(const std::string& url, bool isPage)>;
  using TResourceLoaded = std::function<void(const std::string& url)>;

  virtual ~TBrowserView() = default;

  virtual void Navigate(const std::string& url) = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual bool Visible() const = 0;
  // Silent: script dialogs (alert, confirm, prompt) are answered without showing anything.
  virtual void SetSilent(bool silent) = 0;
  virtual bool Silent() const = 0;
  // The view's rectangle in the parent window's client coordinates.
  virtual void SetBounds(HWND parent, const TRect& clientRect) = 0;

  TBeforeNavigate OnBeforeNavigate;
  TDocumentComplete OnDocumentComplete;
  TResourceLoaded OnResourceLoaded;
};

// Makes the browser view that suits the running presenter: the WebKit view when the GTK
// presenter runs, else the headless one. Call on the user-interface thread.
std::unique_ptr<TBrowserView> CreateBrowserView();

// Installed by the GTK presenter; null restores the headless default.
using TBrowserViewFactory = std::function<std::unique_ptr<TBrowserView>()>;
void SetBrowserViewFactory(TBrowserViewFactory factory);
// The installed factory; null when the headless default is in use.
TBrowserViewFactory BrowserViewFactory();
