/*
 * Keeps one process-wide view factory. CreateBrowserView uses the factory when one is set and
 * otherwise makes a headless view. Reading the factory returns a copy.
 */
#include "platform/browser/BrowserView.h"

#include "platform/browser/HeadlessBrowserView.h"

namespace {

TBrowserViewFactory& Factory() {
  static TBrowserViewFactory factory;
  return factory;
}

}  // namespace

void SetBrowserViewFactory(TBrowserViewFactory factory) {
  Factory() = std::move(factory);
}

TBrowserViewFactory BrowserViewFactory() {
  return Factory();
}

std::unique_ptr<TBrowserView> CreateBrowserView() {
  if (Factory())
    return Factory()();
  return std::make_unique<THeadlessBrowserView>();
}
