#include "framework/TWebBrowser.h"

#include "framework/Exceptions.h"
#include "framework/FormReader.h"
#include "platform/browser/BrowserView.h"

namespace {

// Forwards every message to the procedure it replaced and, while live, tells the browser
// afterwards about moves and showing changes of the hooked ancestor.
struct TAncestorHook {
  TWndMethod previous;
  std::shared_ptr<bool> live;
  std::function<void()> ancestorChanged;

  void operator()(TMessage& m) const {
    previous(m);
    if (*live && (m.Msg == WM_WINDOWPOSCHANGED || m.Msg == CM_SHOWINGCHANGED))
      ancestorChanged();
  }
};

// Runs a handler of the control's events; what escapes goes to the framework's report, except
// the silent EAbort (a handler whose work was given up on purpose ends without a message).
template <typename Fn>
void Dispatch(Fn&& fn) {
  try {
    fn();
  } catch (const EAbort&) {
  } catch (...) {
    HandleMessageException(std::current_exception());
  }
}

}  // namespace

const TClassInfo& TWebBrowser::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassInfo i("TWebBrowser", &TWinControl::StaticClassInfo(),
                 [](TComponent* o) -> TComponent* { return new TWebBrowser(o); });
    publish::Bool(i, "Silent", &TWebBrowser::SetSilent);
    publish::Event(i, "OnBeforeNavigate2", &TWebBrowser::OnBeforeNavigate2);
    publish::Event(i, "OnDocumentComplete", &TWebBrowser::OnDocumentComplete);
    RegisterClass(i);
    return i;
  }();
  return info;
}

TWebBrowser::TWebBrowser(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 300, 150);
  SetColor(clWindow);
  SetTabStop(true);
}

TWebBrowser::~TWebBrowser() {
  UnhookAncestors();
  // The view goes before the window it lies over.
  fView.reset();
}

TBrowserView& TWebBrowser::View() {
  if (!fView) {
    fView = CreateBrowserView();
    fView->SetSilent(fSilent);
    fView->OnBeforeNavigate = [this](const std::string& url, bool* cancel) {
      Dispatch([&] {
        bool c = false;
        if (OnBeforeNavigate2)
          OnBeforeNavigate2(this, url, c);
        *cancel = c;
      });
    };
    fView->OnDocumentComplete = [this](const std::string& url, bool isPage) {
      Dispatch([&] {
        if (OnDocumentComplete)
          OnDocumentComplete(this, url, isPage);
      });
    };
    fView->OnResourceLoaded = [this](const std::string& url) {
      Dispatch([&] {
        if (OnResourceLoaded)
          OnResourceLoaded(this, url);
      });
    };
    PlaceView();
  }
  return *fView;
}

void TWebBrowser::Navigate(const std::string& url) {
  if (Parent())
    HandleNeeded();
  View().Navigate(url);
}

void TWebBrowser::SetBrowserVisible(bool visible) {
  fBrowserVisible = visible;
  PlaceView();
}

void TWebBrowser::SetSilent(bool silent) {
  fSilent = silent;
  if (fView)
    fView->SetSilent(silent);
}

void TWebBrowser::CreateParams(TCreateParams& p) {
  TWinControl::CreateParams(p);
  p.Style |= WS_CLIPCHILDREN;
}

void TWebBrowser::CreateHandleDone() {
  View();
  PlaceView();
}

void TWebBrowser::WndProc(TMessage& m) {
  TWinControl::WndProc(m);
  switch (m.Msg) {
    case WM_WINDOWPOSCHANGED:
    case WM_SHOWWINDOW:
    case CM_SHOWINGCHANGED:
    case CM_VISIBLECHANGED:
      PlaceView();
      break;
    default:
      break;
  }
}

void TWebBrowser::SetParent(TWinControl* parent) {
  UnhookAncestors();
  TWinControl::SetParent(parent);
  HookAncestors();
  PlaceView();
}

// The view lies over the control's own window: it moves with the window, and the window moves
// with its parents.
void TWebBrowser::PlaceView() {
  if (!fView || !HandleAllocated() || fDestroyingControl)
    return;
  fView->SetBounds(fHandle, {0, 0, Width(), Height()});
  fView->SetVisible(fBrowserVisible && Showing());
}

// Top-level windows are left alone: the presenter moves the view with them.
void TWebBrowser::HookAncestors() {
  for (TWinControl* a = Parent(); a && a->Parent(); a = a->Parent()) {
    auto live = std::make_shared<bool>(true);
    a->WindowProc = TAncestorHook{a->WindowProc, live, [this] { PlaceView(); }};
    fHooks.push_back({a, live});
  }
}

void TWebBrowser::UnhookAncestors() {
  for (auto it = fHooks.rbegin(); it != fHooks.rend(); ++it) {
    *it->live = false;
    const auto* current = it->control->WindowProc.target<TAncestorHook>();
    if (current && current->live == it->live) {
      TWndMethod previous = current->previous;
      it->control->WindowProc = std::move(previous);
    }
  }
  fHooks.clear();
}
