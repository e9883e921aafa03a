#include "platform/browser/HeadlessBrowserView.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace {

bool IsNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':';
}

std::string LowerCopy(std::string s) {
  for (char& c : s)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string DecodeEntities(const std::string& s) {
  static const std::pair<const char*, char> kEntities[] = {
      {"&amp;", '&'}, {"&quot;", '"'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&#39;", '\''}};
  std::string out;
  for (size_t i = 0; i < s.size();) {
    bool replaced = false;
    if (s[i] == '&') {
      for (const auto& [name, ch] : kEntities) {
        const std::string n = name;
        if (s.compare(i, n.size(), n) == 0) {
          out += ch;
          i += n.size();
          replaced = true;
          break;
        }
      }
    }
    if (!replaced)
      out += s[i++];
  }
  return out;
}

std::string BrowserErrorPage(const std::string& url, const std::string& why) {
  return "<html><head><title>Cannot display the page</title></head><body><h1>Cannot display "
         "the page</h1><p>" +
         url + "</p><p>" + why + "</p></body></html>";
}

// Resolves a reference of the document at base. Documents on base's own server share its
// credentials, as a browser's cache of them would supply them after the page's challenge.
bool ResolveWithCredentials(const TUrl& base, const std::string& reference, TUrl* out) {
  if (!TUrl::Parse(ResolveUrl(base, reference), out))
    return false;
  if (out->host == base.host && out->EffectivePort() == base.EffectivePort() &&
      base.hasCredentials && !out->hasCredentials) {
    out->user = base.user;
    out->password = base.password;
    out->hasCredentials = true;
  }
  return true;
}

}  // namespace

std::vector<std::string> FindFrameSources(const std::string& html) {
  std::vector<std::string> sources;
  for (TFrameElement& frame : FindFrames(html))
    sources.push_back(std::move(frame.source));
  return sources;
}

std::vector<TFrameElement> FindFrames(const std::string& html) {
  std::vector<TFrameElement> frames;
  const std::string lower = LowerCopy(html);
  size_t pos = 0;
  while ((pos = lower.find('<', pos)) != std::string::npos) {
    if (lower.compare(pos, 4, "<!--") == 0) {
      const size_t end = lower.find("-->", pos + 4);
      if (end == std::string::npos)
        break;
      pos = end + 3;
      continue;
    }
    size_t nameEnd = pos + 1;
    while (nameEnd < lower.size() && IsNameChar(lower[nameEnd]))
      ++nameEnd;
    const std::string name = lower.substr(pos + 1, nameEnd - pos - 1);
    if (name != "frame" && name != "iframe") {
      pos = nameEnd;
      continue;
    }
    // Attributes up to the closing '>', quoted values may hold '>'.
    size_t p = nameEnd;
    std::string src, frameName;
    bool haveSrc = false, haveName = false;
    while (p < lower.size() && lower[p] != '>') {
      if (std::isspace(static_cast<unsigned char>(lower[p])) || lower[p] == '/') {
        ++p;
        continue;
      }
      const size_t attrStart = p;
      while (p < lower.size() && !std::isspace(static_cast<unsigned char>(lower[p])) &&
             lower[p] != '=' && lower[p] != '>')
        ++p;
      const std::string attr = lower.substr(attrStart, p - attrStart);
      while (p < lower.size() && std::isspace(static_cast<unsigned char>(lower[p])))
        ++p;
      std::string value;
      if (p < lower.size() && lower[p] == '=') {
        ++p;
        while (p < lower.size() && std::isspace(static_cast<unsigned char>(lower[p])))
          ++p;
        if (p < lower.size() && (lower[p] == '"' || lower[p] == '\'')) {
          const char quote = lower[p];
          const size_t close = lower.find(quote, p + 1);
          const size_t end = close == std::string::npos ? lower.size() : close;
          value = html.substr(p + 1, end - p - 1);
          p = close == std::string::npos ? lower.size() : close + 1;
        } else {
          const size_t start = p;
          while (p < lower.size() && !std::isspace(static_cast<unsigned char>(lower[p])) &&
                 lower[p] != '>')
            ++p;
          value = html.substr(start, p - start);
        }
      }
      if (attr == "src" && !haveSrc) {
        src = DecodeEntities(value);
        haveSrc = true;
      } else if (attr == "name" && !haveName) {
        frameName = DecodeEntities(value);
        haveName = true;
      }
    }
    if (haveSrc)
      frames.push_back({src, frameName});
    pos = p;
  }
  return frames;
}

THeadlessBrowserView::THeadlessBrowserView() = default;

THeadlessBrowserView::~THeadlessBrowserView() {
  StopWorker();
}

void THeadlessBrowserView::StopWorker() {
  if (fFetcher)
    fFetcher->Abort();
  if (fWorker.joinable())
    fWorker.join();
  fFetcher.reset();
}

void THeadlessBrowserView::SetBounds(HWND parent, const TRect& clientRect) {
  fParent = parent;
  fBounds = clientRect;
}

// Loads one document and, below it, its frames; appends completions in the order a browser
// reports them: a document completes after all of its frames.
void THeadlessBrowserView::Load(TPageFetcher& fetcher, const TUrl& url, int depth,
                                std::vector<TCompletion>* out, int* frameBudget, TFetchResult* page,
                                TFetchResult* fetched) {
  TFetchResult result = fetched ? std::move(*fetched) : fetcher.Get(url);
  if (!result.answered)
    result.body = BrowserErrorPage(url.WithoutCredentials(), result.error);
  if (depth < kMaxFrameDepth) {
    for (const std::string& source : FindFrameSources(result.body)) {
      if (*frameBudget <= 0)
        break;
      --*frameBudget;
      // An empty source is an empty document, not the page itself again.
      if (source.find_first_not_of(" \t\r\n") == std::string::npos) {
        out->push_back({"about:blank", false});
        continue;
      }
      TUrl frame;
      if (!ResolveWithCredentials(url, source, &frame)) {
        out->push_back({source, false});
        continue;
      }
      Load(fetcher, frame, depth + 1, out, frameBudget, nullptr);
      out->push_back({frame.WithoutCredentials(), false});
    }
  }
  if (page)
    *page = std::move(result);
}

void THeadlessBrowserView::Navigate(const std::string& url) {
  TUrl target;
  const bool parsed = TUrl::Parse(url, &target);
  const std::string shown = parsed ? target.WithoutCredentials() : url;
  if (OnBeforeNavigate) {
    bool cancel = false;
    OnBeforeNavigate(shown, &cancel);
    if (cancel)
      return;
  }
  // A new navigation replaces the one in progress: its completions are dropped.
  StopWorker();
  const unsigned generation = ++fGeneration;
  fFetcher = std::make_unique<TPageFetcher>();
  TPageFetcher* fetcher = fFetcher.get();
  fWorker = std::thread([this, fetcher, target, parsed, shown, generation] {
    std::vector<TCompletion> completions;
    TFetchResult page;
    if (parsed) {
      int budget = kMaxFrames;
      Load(*fetcher, target, 0, &completions, &budget, &page);
    } else if (!shown.empty() && (shown[0] == '/' || shown.rfind("file://", 0) == 0)) {
      // A local document (the start page is given as a path): read, frames not followed.
      std::ifstream file(shown[0] == '/' ? shown : shown.substr(7), std::ios::binary);
      if (file) {
        std::ostringstream text;
        text << file.rdbuf();
        page.body = text.str();
        page.status = 200;
      } else {
        page.body = BrowserErrorPage(shown, "file not found");
      }
    } else {
      page.body = BrowserErrorPage(shown, "invalid address");
    }
    completions.push_back({shown, true});
    fEvents.Post([this, generation, body = std::move(page.body), status = page.status, target,
                  parsed, shown] {
      if (generation != fGeneration)
        return;
      fDocument = body;
      fStatus = status;
      fPage = target;
      fHavePage = parsed;
      fPageShown = shown;
    });
    // One message per completion, as a browser delivers them: a handler that throws or pumps
    // the loop does not lose or reorder the others.
    for (TCompletion& c : completions) {
      fEvents.Post([this, generation, c = std::move(c)] {
        if (generation == fGeneration && OnDocumentComplete)
          OnDocumentComplete(c.url, c.isPage);
      });
    }
    fEvents.Post([this] { --fRunsToDeliver; });
  });
  ++fRunsToDeliver;
}

void THeadlessBrowserView::ScriptNavigate(std::vector<TScriptNavigation> steps) {
  if (!fHavePage)
    return;
  // The navigation in progress finishes first (its completions stay queued before ours).
  if (fWorker.joinable())
    fWorker.join();
  if (!fFetcher)
    fFetcher = std::make_unique<TPageFetcher>();
  TPageFetcher* fetcher = fFetcher.get();
  const unsigned generation = fGeneration;
  const TUrl page = fPage;
  const std::vector<TFrameElement> frames = FindFrames(fDocument);
  fWorker = std::thread([this, fetcher, generation, page, frames, steps = std::move(steps)] {
    std::vector<TCompletion> completions;
    bool newPage = false;
    TFetchResult pageResult;
    TUrl pageUrl = page;
    size_t lastPageStep = std::string::npos;
    for (size_t i = 0; i < steps.size(); ++i) {
      if (steps[i].frame.empty())
        lastPageStep = i;
    }
    for (size_t i = 0; i < steps.size(); ++i) {
      const TScriptNavigation& step = steps[i];
      TUrl target;
      if (!ResolveWithCredentials(pageUrl, step.url, &target))
        continue;
      if (!step.frame.empty()) {
        if (lastPageStep != std::string::npos && i < lastPageStep)
          continue;  // stopped by the page's own navigation
        const bool exists = std::any_of(frames.begin(), frames.end(), [&](const TFrameElement& f) {
          return f.name == step.frame;
        });
        if (!exists)
          continue;
        int budget = kMaxFrames;
        Load(*fetcher, target, 1, &completions, &budget, nullptr);
        completions.push_back({target.WithoutCredentials(), false});
        continue;
      }
      TFetchResult answer = fetcher->Get(target);
      if (answer.answered && (answer.status == 204 || answer.status == 205)) {
        // No content: the page and its document stay; the ended load completes the page.
        completions.push_back({pageUrl.WithoutCredentials(), true});
        continue;
      }
      int budget = kMaxFrames;
      Load(*fetcher, target, 0, &completions, &budget, &pageResult, &answer);
      completions.push_back({target.WithoutCredentials(), true});
      pageUrl = target;
      newPage = true;
    }
    if (newPage) {
      fEvents.Post([this, generation, body = std::move(pageResult.body), status = pageResult.status,
                    pageUrl] {
        if (generation != fGeneration)
          return;
        fDocument = body;
        fStatus = status;
        fPage = pageUrl;
        fPageShown = pageUrl.WithoutCredentials();
      });
    }
    for (TCompletion& c : completions) {
      fEvents.Post([this, generation, c = std::move(c)] {
        if (generation == fGeneration && OnDocumentComplete)
          OnDocumentComplete(c.url, c.isPage);
      });
    }
    fEvents.Post([this] { --fRunsToDeliver; });
  });
  ++fRunsToDeliver;
}

void THeadlessBrowserView::ScriptRequest(const std::string& url) {
  if (!fHavePage)
    return;
  if (fWorker.joinable())
    fWorker.join();
  if (!fFetcher)
    fFetcher = std::make_unique<TPageFetcher>();
  TPageFetcher* fetcher = fFetcher.get();
  const unsigned generation = fGeneration;
  const TUrl page = fPage;
  fWorker = std::thread([this, fetcher, generation, page, url] {
    TUrl target;
    std::string shown = url;
    if (ResolveWithCredentials(page, url, &target)) {
      fetcher->Get(target);
      shown = target.WithoutCredentials();
    }
    fEvents.Post([this, generation, shown] {
      if (generation == fGeneration && OnResourceLoaded)
        OnResourceLoaded(shown);
    });
    fEvents.Post([this] { --fRunsToDeliver; });
  });
  ++fRunsToDeliver;
}
