// The browser view on GTK: a WebKit view placed over the control's rectangle inside the GTK
// window of the control's top-level window.
//
// WebKit reports only the main frame's load. Each frame's completion comes from a user script
// in every frame that watches the load events of the frame and inline-frame elements of its
// document (capturing: load does not bubble) and reports them through a script message handler;
// an element's load fires for failed frames as well, and a frame's frames finish before it. The
// page's completion is WebKit's own load-finished, which also follows error pages. A frame whose
// server never answers fires no load event: the document's own load reports it.
//
// A page that cannot be loaded (nothing listens, unknown host) ends in an error page that we
// load in its place; the failed load itself completes nothing, so the navigation reports one
// completion, the error page's, like any other page.
//
// Credentials: WebKit's network session keeps the credentials it was given and sends them again
// to the same server, whatever a later URL says. Sessions are therefore kept per set of
// credentials (server, user and password): each is a web context of its own over a private data
// store (nothing is written to disk) with its own network process, and views with the same
// credentials share it. Views without credentials share one. A navigation with credentials
// that the view's session was not made for starts over in a new view in the right session.
//
// Start-up: starting a web process takes a few hundred milliseconds, and the first connect
// would wait for it. Once the first page has completed (the main window and its start page come
// first), or 1.5 s after the first view was made, and when the loop is idle, a spare view is
// made in a fresh session, never shown, and loads a small page: its web and network processes
// start then. The first navigation with credentials that
// has no session yet takes the spare over. Only one spare is ever made.
//
// Windows that a page's script opens (window.open) open as browser windows of their own: a
// top-level window of ours with a view over its client area that shares the opener's session
// and answers only the opener's server with the opener's credentials. They report nothing to
// the opener's handlers, close from their frame or by the page's window.close(), and are
// destroyed with the view that opened them.
//
// Every further request of a page (script requests, pictures) is reported once it has ended;
// WebKit announces each resource load of the page and of its frames, the documents included,
// which are left to the completions.
//
// Navigation decisions that wait for the before-navigate handler are answered exactly once:
// by the handler, or refused when the view goes away first.
#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "platform/Window.h"
#include "platform/WindowManager.h"
#include "platform/browser/BrowserEvents.h"
#include "platform/browser/BrowserView.h"
#include "platform/browser/Url.h"
#include "platform/gtk/GtkHost.h"

// WebKit and GTK after our headers: GLib defines TRUE and FALSE as macros.
#include <webkit2/webkit2.h>

namespace {

constexpr char kHandlerName[] = "p1FrameLoaded";
constexpr char kFrameScript[] = R"js(
(function () {
  // Windows that a page opened share the opener's scripts and handler; their frames are not the
  // opener's documents.
  function inOpenedWindow() {
    try { return !!window.top.opener; } catch (e) { return true; }
  }
  function report(element) {
    if (element.__p1Reported || inOpenedWindow()) return;
    element.__p1Reported = true;
    var url = '';
    try { url = element.contentWindow.location.href; } catch (e) { url = ''; }
    if (!url || (url === 'about:blank' && element.src)) url = element.src || 'about:blank';
    try { window.webkit.messageHandlers.p1FrameLoaded.postMessage(String(url)); } catch (e) {}
  }
  function isFrame(node) {
    if (!node || !node.tagName) return false;
    var tag = node.tagName.toLowerCase();
    return tag === 'iframe' || tag === 'frame';
  }
  // A frame's element sees its load event, later loads in it included.
  document.addEventListener('load', function (event) {
    if (!isFrame(event.target)) return;
    event.target.__p1Reported = false;
    report(event.target);
  }, true);
  // A frame whose server never answered fires no load event of its own; it is complete when
  // its document is, just before it.
  window.addEventListener('load', function () {
    var frames = document.querySelectorAll('iframe, frame');
    for (var i = 0; i < frames.length; i++) report(frames[i]);
  });
})();
)js";

constexpr char kPopupClass[] = "P1BrowserWindow";
constexpr char kPopupViewProp[] = "P1BrowserWindow.view";

std::string HtmlEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Reported URLs never carry user information.
std::string Shown(const std::string& url) {
  TUrl parsed;
  if (TUrl::Parse(url, &parsed) && parsed.hasCredentials)
    return parsed.WithoutCredentials();
  return url;
}

class TWebKitBrowserView;
std::vector<TWebKitBrowserView*> gViews;  // creation order: later views lie above earlier ones

// A web context over a private data store: a session and a network process of its own.
WebKitWebContext* NewPrivateContext() {
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new_ephemeral();
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  return context;
}

// The frame script and its message handler; the view's owner connects to the handler.
WebKitUserContentManager* NewContent() {
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  WebKitUserScript* script =
      webkit_user_script_new(kFrameScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  webkit_user_content_manager_register_script_message_handler(content, kHandlerName);
  return content;
}

// A view of ours (reference sunk) in the context. Pages are drawn without the GPU: the pages
// we show are simple, and a web process that sets up OpenGL takes about 50 MiB more memory
// (measured on the software renderer that a machine without a GPU uses).
GtkWidget* NewView(WebKitWebContext* context, WebKitUserContentManager* content) {
  WebKitSettings* settings = webkit_settings_new_with_settings(
      "hardware-acceleration-policy", WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER, nullptr);
  GtkWidget* view =
      GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings,
                              "user-content-manager", content, nullptr));
  g_object_unref(settings);
  g_object_ref_sink(view);
  return view;
}

// Sessions by credential key ("" for views without credentials), counted by their views.
struct TSession {
  WebKitWebContext* context = nullptr;
  int views = 0;
};
std::map<std::string, TSession> gSessions;

// The view made ahead of need, with its session, once its small page has loaded.
struct TSpare {
  WebKitWebContext* context = nullptr;
  WebKitUserContentManager* content = nullptr;
  GtkWidget* view = nullptr;
  bool ready = false;
  bool scheduled = false;
  bool made = false;
};
TSpare gSpare;

void OnSpareLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer) {
  if (event == WEBKIT_LOAD_FINISHED)
    gSpare.ready = true;
}

gboolean MakeSpare(gpointer) {
  gSpare.context = NewPrivateContext();
  gSpare.content = NewContent();
  gSpare.view = NewView(gSpare.context, gSpare.content);
  g_signal_connect(gSpare.view, "load-changed", G_CALLBACK(&OnSpareLoadChanged), nullptr);
  // A small document with a frame: parser, layout, fonts and the frame script are ready too.
  webkit_web_view_load_html(
      WEBKIT_WEB_VIEW(gSpare.view),
      "<!DOCTYPE html><html><body><iframe srcdoc='-'></iframe>-</body></html>", "about:blank");
  return G_SOURCE_REMOVE;
}

// Once per process: the spare is made when the first page of a view has completed (the start
// page of the main window shows first), or after a while when none has, and only when the loop
// is idle.
gboolean MakeSpareOnce(gpointer) {
  if (gSpare.made)
    return G_SOURCE_REMOVE;
  gSpare.made = true;
  return MakeSpare(nullptr);
}

void ScheduleSpare() {
  if (gSpare.scheduled)
    return;
  gSpare.scheduled = true;
  constexpr guint kLatestMs = 1500;
  g_timeout_add_full(G_PRIORITY_LOW, kLatestMs, &MakeSpareOnce, nullptr, nullptr);
}

void PageCompleted() {
  if (gSpare.scheduled && !gSpare.made)
    g_idle_add_full(G_PRIORITY_LOW, &MakeSpareOnce, nullptr, nullptr);
}

class TWebKitBrowserView : public TBrowserView {
 public:
  TWebKitBrowserView() {
    CreateView(nullptr, {});
    gViews.push_back(this);
    gtkhost::AddPlacementListener(this, [this](HWND) { Place(); });
    ScheduleSpare();
  }

  // The view of a window that a page in `opener` opens: WebKit loads it in the same session and
  // with the opener's scripts and script message handler.
  explicit TWebKitBrowserView(TWebKitBrowserView& opener) {
    CreateView(WEBKIT_WEB_VIEW(opener.fView), opener.fSessionKey);
    fHasCredentials = opener.fHasCredentials;
    fUser = opener.fUser;
    fPassword = opener.fPassword;
    fCredentialHost = opener.fCredentialHost;
    fCredentialPort = opener.fCredentialPort;
    fSilent = opener.fSilent;
    gViews.push_back(this);
    gtkhost::AddPlacementListener(this, [this](HWND) { Place(); });
  }

  ~TWebKitBrowserView() override {
    // The windows this view's pages opened go with it.
    for (HWND popup : std::vector<HWND>(fPopups))
      DestroyWindow(popup);
    fPopups.clear();
    gtkhost::RemovePlacementListener(this);
    std::erase(gViews, this);
    DestroyView();
  }

  void Navigate(const std::string& url) override {
    TUrl parsed;
    std::string target = url;
    if (TUrl::Parse(url, &parsed)) {
      fCredentialHost = parsed.host;
      fCredentialPort = parsed.EffectivePort();
      fUser = parsed.user;
      fPassword = parsed.password;
      fHasCredentials = parsed.hasCredentials;
      target = parsed.hasCredentials ? parsed.WithoutCredentials() : url;
      if (!parsed.fragment.empty() && parsed.hasCredentials)
        target += "#" + parsed.fragment;
    } else if (!url.empty() && url[0] == '/') {
      // A local file path, as the start page is given.
      target = "file://" + url;
      fHasCredentials = false;
    }
    if (OnBeforeNavigate) {
      bool cancel = false;
      OnBeforeNavigate(target, &cancel);
      if (cancel)
        return;
    }
    if (fHasCredentials && fSessionKey != CredentialKey()) {
      DestroyView();
      CreateView(nullptr, CredentialKey());
      Place();
    }
    fOwnNavigation = target;
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(fView), target.c_str());
  }

  void SetVisible(bool visible) override {
    fVisible = visible;
    Place();
  }
  bool Visible() const override { return fVisible; }
  void SetSilent(bool silent) override { fSilent = silent; }
  bool Silent() const override { return fSilent; }
  void SetBounds(HWND parent, const TRect& clientRect) override {
    fParent = parent;
    fBounds = clientRect;
    Place();
  }

  // Puts the view into the GTK window of its parent's top-level window, over its rectangle.
  void Place() {
    TWindow* parent = WindowManager().Find(fParent);
    TWindow* top = parent ? wm::TopLevelOf(fParent) : nullptr;
    GtkWidget* container = top ? gtkhost::ContainerOf(top->handle) : nullptr;
    GtkWidget* current = gtk_widget_get_parent(fView);
    if (current != container) {
      if (current)
        gtk_container_remove(GTK_CONTAINER(current), fView);
      if (container) {
        // Re-add every later view too, so that creation order stays the stacking order.
        gtk_fixed_put(GTK_FIXED(container), fView, 0, 0);
        bool after = false;
        for (TWebKitBrowserView* v : gViews) {
          if (v == this) {
            after = true;
            continue;
          }
          if (after && gtk_widget_get_parent(v->fView) == container) {
            g_object_ref(v->fView);
            gtk_container_remove(GTK_CONTAINER(container), v->fView);
            gtk_fixed_put(GTK_FIXED(container), v->fView, 0, 0);
            g_object_unref(v->fView);
            v->fPlaced = {};
            v->Place();
          }
        }
      }
      fPlaced = {};
    }
    if (!container)
      return;
    const TPoint origin = wm::ClientOriginOnScreen(*parent);
    const TRect topRect = wm::ScreenRectOf(*top);
    const TRect r = fBounds.Offset(origin.X - topRect.Left, origin.Y - topRect.Top);
    if (r != fPlaced) {
      gtk_fixed_move(GTK_FIXED(container), fView, r.Left, r.Top);
      gtk_widget_set_size_request(fView, std::max(1, r.Width()), std::max(1, r.Height()));
      fPlaced = r;
    }
    const bool show = fVisible && wm::IsShown(*parent);
    if (show != gtk_widget_get_visible(fView))
      gtk_widget_set_visible(fView, show);
  }

 private:
  // A view in the session of `key`: a related view shares its opener's; otherwise the spare
  // takes a session that does not exist yet, or a new view joins (or starts) it.
  void CreateView(WebKitWebView* related, const std::string& key) {
    fPlaced = {};
    fErrorPageFollows = false;
    fSessionKey = key;
    fHoldsSession = false;
    if (related) {
      // WebKit gives a related view its opener's session, settings, scripts and script message
      // handler.
      fView = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related, nullptr));
      g_object_ref_sink(fView);
      ConnectView();
      return;
    }
    fHoldsSession = true;
    TSession& session = gSessions[key];
    if (session.context == nullptr && gSpare.ready && !key.empty()) {
      g_signal_handlers_disconnect_by_func(
          gSpare.view, reinterpret_cast<gpointer>(&OnSpareLoadChanged), nullptr);
      session.context = std::exchange(gSpare.context, nullptr);
      fContent = std::exchange(gSpare.content, nullptr);
      fView = std::exchange(gSpare.view, nullptr);
      gSpare.ready = false;
    } else {
      if (session.context == nullptr)
        session.context = NewPrivateContext();
      fContent = NewContent();
      fView = NewView(session.context, fContent);
    }
    ++session.views;
    g_signal_connect(fContent, "script-message-received::p1FrameLoaded",
                     G_CALLBACK(&TWebKitBrowserView::OnFrameLoaded), this);
    ConnectView();
  }

  void ReleaseSession() {
    if (!std::exchange(fHoldsSession, false))
      return;
    auto it = gSessions.find(fSessionKey);
    if (it != gSessions.end() && --it->second.views <= 0) {
      g_object_unref(it->second.context);
      gSessions.erase(it);
    }
  }

  void ConnectView() {
    g_signal_connect(fView, "load-changed", G_CALLBACK(&TWebKitBrowserView::OnLoadChanged), this);
    g_signal_connect(fView, "authenticate", G_CALLBACK(&TWebKitBrowserView::OnAuthenticate), this);
    g_signal_connect(fView, "script-dialog", G_CALLBACK(&TWebKitBrowserView::OnScriptDialog), this);
    g_signal_connect(fView, "decide-policy", G_CALLBACK(&TWebKitBrowserView::OnDecidePolicy), this);
    g_signal_connect(fView, "load-failed", G_CALLBACK(&TWebKitBrowserView::OnLoadFailed), this);
    g_signal_connect(fView, "create", G_CALLBACK(&TWebKitBrowserView::OnCreate), this);
    g_signal_connect(fView, "resource-load-started",
                     G_CALLBACK(&TWebKitBrowserView::OnResourceLoadStarted), this);
  }

  void DestroyView() {
    // Decisions still waiting for the handler are refused: their view is going away.
    for (WebKitPolicyDecision* decision : std::exchange(fPendingDecisions, {})) {
      webkit_policy_decision_ignore(decision);
      g_object_unref(decision);
    }
    for (WebKitWebResource* resource : std::exchange(fResources, {})) {
      g_signal_handlers_disconnect_by_data(resource, this);
      g_object_unref(resource);
    }
    g_signal_handlers_disconnect_by_data(fView, this);
    if (fContent)
      g_signal_handlers_disconnect_by_data(fContent, this);
    if (GtkWidget* parent = gtk_widget_get_parent(fView))
      gtk_container_remove(GTK_CONTAINER(parent), fView);
    gtk_widget_destroy(fView);
    g_object_unref(fView);
    if (fContent)
      g_object_unref(fContent);
    fView = nullptr;
    fContent = nullptr;
    ReleaseSession();
  }

  std::string CredentialKey() const {
    return fCredentialHost + ":" + std::to_string(fCredentialPort) + "\n" + fUser + "\n" +
           fPassword;
  }

  void Complete(const std::string& url, bool isPage) {
    fEvents.Post([this, url = Shown(url), isPage] {
      if (OnDocumentComplete)
        OnDocumentComplete(url, isPage);
    });
  }

  static void OnFrameLoaded(WebKitUserContentManager*, WebKitJavascriptResult* result,
                            TWebKitBrowserView* self) {
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    char* text = jsc_value_to_string(value);
    self->Complete(text ? text : "", false);
    g_free(text);
  }

  static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, TWebKitBrowserView* self) {
    if (event == WEBKIT_LOAD_STARTED)
      self->fAuthAttempts = 0;
    if (event != WEBKIT_LOAD_FINISHED)
      return;
    if (self->fErrorPageFollows) {
      // The failed load ends here; the error page loaded in its place completes the navigation.
      self->fErrorPageFollows = false;
      return;
    }
    const char* uri = webkit_web_view_get_uri(view);
    self->Complete(uri ? uri : "", true);
    PageCompleted();
  }

  // A resource that is no document of the page or of a frame is followed until it ends.
  static void OnResourceLoadStarted(WebKitWebView* view, WebKitWebResource* resource,
                                    WebKitURIRequest* request, TWebKitBrowserView* self) {
    if (!self->OnResourceLoaded || resource == webkit_web_view_get_main_resource(view))
      return;
    if (request && webkit_uri_request_get_http_headers(request)) {
      // Frame documents ask for HTML first; script requests and pictures do not.
      const char* accept =
          soup_message_headers_get_one(webkit_uri_request_get_http_headers(request), "Accept");
      if (accept && std::string(accept).rfind("text/html", 0) == 0)
        return;
    }
    g_object_ref(resource);
    self->fResources.push_back(resource);
    g_signal_connect(resource, "finished", G_CALLBACK(&TWebKitBrowserView::OnResourceEnded), self);
    g_signal_connect(resource, "failed", G_CALLBACK(&TWebKitBrowserView::OnResourceFailed), self);
  }

  static void OnResourceFailed(WebKitWebResource* resource, GError*, TWebKitBrowserView* self) {
    OnResourceEnded(resource, self);
  }

  static void OnResourceEnded(WebKitWebResource* resource, TWebKitBrowserView* self) {
    const auto it = std::find(self->fResources.begin(), self->fResources.end(), resource);
    if (it == self->fResources.end())
      return;
    self->fResources.erase(it);
    g_signal_handlers_disconnect_by_data(resource, self);
    const char* uri = webkit_web_resource_get_uri(resource);
    self->fEvents.Post([self, url = Shown(uri ? uri : "")] {
      if (self->OnResourceLoaded)
        self->OnResourceLoaded(url);
    });
    g_object_unref(resource);
  }

  // Credentials of the navigated URL answer the server of that URL once per load; a second
  // challenge means they were wrong: the server's own 401 page is shown then.
  static gboolean OnAuthenticate(WebKitWebView*, WebKitAuthenticationRequest* request,
                                 TWebKitBrowserView* self) {
    const char* host = webkit_authentication_request_get_host(request);
    const bool ours =
        self->fHasCredentials && host && self->fCredentialHost == host &&
        static_cast<int>(webkit_authentication_request_get_port(request)) == self->fCredentialPort;
    if (!ours || webkit_authentication_request_is_retry(request) || self->fAuthAttempts > 4) {
      // Going on without credentials lets the server's 401 answer load as the page; a cancel
      // would end in an empty view.
      webkit_authentication_request_authenticate(request, nullptr);
      return TRUE;
    }
    ++self->fAuthAttempts;
    WebKitCredential* credential = webkit_credential_new(
        self->fUser.c_str(), self->fPassword.c_str(), WEBKIT_CREDENTIAL_PERSISTENCE_FOR_SESSION);
    webkit_authentication_request_authenticate(request, credential);
    webkit_credential_free(credential);
    return TRUE;
  }

  static gboolean OnScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog,
                                 TWebKitBrowserView* self) {
    if (!self->fSilent)
      return FALSE;
    if (webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_CONFIRM ||
        webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM)
      webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);
    return TRUE;
  }

  // Navigations the page starts itself (links, scripts, frames) ask the before-navigate
  // handler on our loop; the decision waits for its answer.
  static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                 WebKitPolicyDecisionType type, TWebKitBrowserView* self) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION || !self->OnBeforeNavigate)
      return FALSE;
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const std::string uri = webkit_uri_request_get_uri(request);
    if (uri == self->fOwnNavigation) {
      self->fOwnNavigation.clear();
      return FALSE;
    }
    g_object_ref(decision);
    self->fPendingDecisions.push_back(decision);
    self->fEvents.Post([self, decision, uri = Shown(uri)] {
      // A decision the view refused while it went away is answered already.
      if (std::find(self->fPendingDecisions.begin(), self->fPendingDecisions.end(), decision) ==
          self->fPendingDecisions.end())
        return;
      std::erase(self->fPendingDecisions, decision);
      bool cancel = false;
      try {
        if (self->OnBeforeNavigate)
          self->OnBeforeNavigate(uri, &cancel);
      } catch (...) {
        webkit_policy_decision_use(decision);
        g_object_unref(decision);
        throw;
      }
      // The handler may have destroyed the view; only the decision is touched from here on.
      if (cancel)
        webkit_policy_decision_ignore(decision);
      else
        webkit_policy_decision_use(decision);
      g_object_unref(decision);
    });
    return TRUE;
  }

  // WebKit shows no page of its own here when the load was cancelled or stopped by a decision;
  // otherwise our error page stands in for the document that could not be loaded.
  static gboolean OnLoadFailed(WebKitWebView* view, WebKitLoadEvent, const char* failingUri,
                               GError* error, TWebKitBrowserView* self) {
    if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
        g_error_matches(error, WEBKIT_POLICY_ERROR,
                        WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) ||
        g_error_matches(error, WEBKIT_PLUGIN_ERROR, WEBKIT_PLUGIN_ERROR_WILL_HANDLE_LOAD))
      return FALSE;
    const std::string uri = Shown(failingUri ? failingUri : "");
    const std::string page =
        "<html><head><title>Cannot show the page</title></head><body>"
        "<h3>The page cannot be shown</h3><p>" +
        HtmlEscaped(uri) + "</p><p>" + HtmlEscaped(error && error->message ? error->message : "") +
        "</p></body></html>";
    self->fErrorPageFollows = true;
    webkit_web_view_load_alternate_html(view, page.c_str(), failingUri, nullptr);
    return TRUE;
  }

  // A script opens a window: a browser window of ours, shown once WebKit knows its geometry.
  static GtkWidget* OnCreate(WebKitWebView*, WebKitNavigationAction*, TWebKitBrowserView* self) {
    RegisterPopupClass();
    HWND window = CreateWindowEx(0, kPopupClass, "", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr,
                                 nullptr, nullptr, nullptr);
    if (!window)
      return nullptr;
    auto* popup = new TWebKitBrowserView(*self);
    popup->fOpener = self;
    popup->fWindow = window;
    SetProp(window, kPopupViewProp, popup);
    self->fPopups.push_back(window);
    g_signal_connect(popup->fView, "ready-to-show", G_CALLBACK(&TWebKitBrowserView::OnReadyToShow),
                     popup);
    g_signal_connect(popup->fView, "close", G_CALLBACK(&TWebKitBrowserView::OnClose), popup);
    g_signal_connect(popup->fView, "notify::title", G_CALLBACK(&TWebKitBrowserView::OnTitle),
                     popup);
    popup->SetBounds(window, {0, 0, 1, 1});
    return popup->fView;
  }

  // The page asked for a content size (window.open's width and height); the window's frame
  // comes around it, and all of it stays on the work area.
  static void OnReadyToShow(WebKitWebView* view, TWebKitBrowserView* self) {
    GdkRectangle geometry{0, 0, 0, 0};
    webkit_window_properties_get_geometry(webkit_web_view_get_window_properties(view), &geometry);
    TRect work;
    SystemParametersInfoWorkArea(&work);
    TRect outer, client;
    GetWindowRect(self->fWindow, &outer);
    GetClientRect(self->fWindow, &client);
    const int frameWidth = outer.Width() - client.Width();
    const int frameHeight = outer.Height() - client.Height();
    const int width =
        std::min(work.Width(), (geometry.width > 0 ? geometry.width : 640) + frameWidth);
    const int height =
        std::min(work.Height(), (geometry.height > 0 ? geometry.height : 480) + frameHeight);
    int x = work.Left + (work.Width() - width) / 2;
    int y = work.Top + (work.Height() - height) / 2;
    if (geometry.x > 0 || geometry.y > 0) {
      x = std::clamp(work.Left + geometry.x, work.Left, work.Right - width);
      y = std::clamp(work.Top + geometry.y, work.Top, work.Bottom - height);
    }
    SetWindowPos(self->fWindow, nullptr, x, y, width, height, SWP_NOZORDER);
    GetClientRect(self->fWindow, &client);
    self->SetBounds(self->fWindow, client);
    ShowWindow(self->fWindow, SW_SHOW);
    SetActiveWindow(self->fWindow);
  }

  // window.close() of the page: the window closes as from its frame, on the loop's own turn.
  static void OnClose(WebKitWebView*, TWebKitBrowserView* self) {
    PostMessage(self->fWindow, WM_CLOSE, 0, 0);
  }

  static void OnTitle(WebKitWebView* view, GParamSpec*, TWebKitBrowserView* self) {
    const char* title = webkit_web_view_get_title(view);
    SetWindowText(self->fWindow, title ? title : "");
  }

  static LRESULT PopupProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* view = static_cast<TWebKitBrowserView*>(GetProp(hwnd, kPopupViewProp));
    switch (msg) {
      case WM_SIZE:
        if (view) {
          TRect client;
          GetClientRect(hwnd, &client);
          view->SetBounds(hwnd, client);
        }
        break;
      case WM_DESTROY:
        if (view) {
          RemoveProp(hwnd, kPopupViewProp);
          std::erase(view->fOpener->fPopups, hwnd);
          delete view;
        }
        break;
      default:
        break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }

  static void RegisterPopupClass() {
    WNDCLASS existing;
    if (GetClassInfo(nullptr, kPopupClass, &existing))
      return;
    WNDCLASS wc;
    wc.lpfnWndProc = &TWebKitBrowserView::PopupProc;
    wc.lpszClassName = kPopupClass;
    wc.hbrBackground = COLOR_WINDOW + 1;
    RegisterClass(wc);
  }

  GtkWidget* fView = nullptr;
  WebKitUserContentManager* fContent = nullptr;
  HWND fParent = nullptr;
  TRect fBounds;
  TRect fPlaced;
  bool fVisible = true;
  bool fSilent = false;
  bool fHasCredentials = false;
  std::string fUser, fPassword, fCredentialHost;
  int fCredentialPort = 0;
  int fAuthAttempts = 0;
  std::string fOwnNavigation;
  std::string fSessionKey;         // the credentials the view's session is for ("" for none)
  bool fHoldsSession = false;      // counted among the views of gSessions[fSessionKey]
  bool fErrorPageFollows = false;  // the current load failed and our error page replaces it
  std::vector<WebKitPolicyDecision*> fPendingDecisions;  // each holds one reference of ours
  std::vector<HWND> fPopups;                             // windows this view's pages opened
  std::vector<WebKitWebResource*> fResources;  // followed until they end, one reference each
  TWebKitBrowserView* fOpener = nullptr;                 // for a view in such a window
  HWND fWindow = nullptr;                                // that window
  TBrowserEvents fEvents;
};

}  // namespace

bool gtkhost::SpareBrowserReady() {
  return gSpare.ready;
}

void InstallWebKitBrowserFactory() {
  SetBrowserViewFactory([] { return std::make_unique<TWebKitBrowserView>(); });
}
