// Feeds arbitrary bytes to the response parser and, for what it accepts, to the frame finder and
// the URL resolver: none may crash, and what they return must stay within what they were given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/browser/HeadlessBrowserView.h"
#include "platform/browser/PageFetcher.h"
#include "platform/browser/Url.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string raw(reinterpret_cast<const char*>(data), size);
  const TFetchResult r = ParseHttpResponse(raw);
  if (r.answered && r.body.size() > raw.size())
    std::abort();  // a body is never longer than the bytes it came from
  TUrl base;
  // The password has upper-case letters on purpose: the resolver lower-cases host names, so a
  // lower-case word could appear in its output from the page's own text without any leak.
  TUrl::Parse("http://user:XyzzyQ7@box:8080/web/body?mode=zap", &base);
  for (const std::string& source : FindFrameSources(r.answered ? r.body : raw)) {
    if (source.size() > raw.size())
      std::abort();
    const std::string resolved = ResolveUrl(base, source);
    if (resolved.find("XyzzyQ7") != std::string::npos && source.find("XyzzyQ7") == std::string::npos)
      std::abort();  // the page's credentials never leak into a frame's reported URL
  }
  return 0;
}
