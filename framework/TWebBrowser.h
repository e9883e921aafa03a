// The browser host control: a window of the framework over which the platform's browser view
// lies. The view follows the control's bounds and showing state and those of its parents; its
// notifications become the control's events.
//
// Event dispatch: the view delivers its notifications from the message loop. An exception that
// escapes OnBeforeNavigate2 or OnDocumentComplete is caught here and handed to the framework's
// message exception handler (the application reports it in a message box and goes on), so one
// failing handler never stops the notifications after it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/Controls.h"

class TBrowserView;

// url: the document's address (never with credentials); isPage: the page's own completion,
// false for one of its frames.
using TDocumentCompleteEvent =
    std::function<void(TObject* sender, const std::string& url, bool isPage)>;
// Runs before a navigation starts; setting cancel stops it.
using TBeforeNavigate2Event =
    std::function<void(TObject* sender, const std::string& url, bool& cancel)>;

// Runs when a request of the shown page other than a document (a script's request, a picture)
// has ended; url never carries credentials.
using TResourceLoadedEvent = std::function<void(TObject* sender, const std::string& url)>;

class TWebBrowser : public TWinControl {
  P1_DECLARE_CLASS()

 public:
  explicit TWebBrowser(TComponent* owner);
  ~TWebBrowser() override;

  // Navigates to url (a URL only: no flags, target frame, post data or headers). A local file
  // path is shown as that file.
  void Navigate(const std::string& url);

  // The browser object's own visibility flag (dispatch id 402). The view is on screen only when
  // this flag is set and the control is showing.
  bool BrowserVisible() const { return fBrowserVisible; }
  void SetBrowserVisible(bool visible);
  // Silent (dispatch id 551): the browser shows no dialog boxes of its own.
  bool Silent() const { return fSilent; }
  void SetSilent(bool silent);

  // The view, made on first use; tests read the headless view's state through it.
  TBrowserView& View();

  TBeforeNavigate2Event OnBeforeNavigate2;
  TDocumentCompleteEvent OnDocumentComplete;
  TResourceLoadedEvent OnResourceLoaded;

  void WndProc(TMessage& message) override;
  void SetParent(TWinControl* parent) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateHandleDone() override;

 private:
  void PlaceView();
  void HookAncestors();
  void UnhookAncestors();

  std::unique_ptr<TBrowserView> fView;
  bool fBrowserVisible = true;
  bool fSilent = false;
  // Ancestors whose moves and visibility changes move the view. The hooks forward to the
  // procedure they replaced; one that cannot be taken out (another hook came later) only
  // forwards from then on.
  struct THook {
    TWinControl* control;
    std::shared_ptr<bool> live;
  };
  std::vector<THook> fHooks;
};
