/*
 * Turns the receiver's playlist URL into the stream URL to play. ResolveStream loops: it fetches
 * the answer, takes its first entry with StreamUrlOfAnswer and splits it with ParsePidStreamUrl.
 * It then returns the URL as it stands, returns it through KnownPidsUrl once AudioKnown holds, or
 * sleeps until the next poll. Fetching, the clock and sleeping come through TResolveOperations, so
 * the loop can run without a network or real time; System binds them to TNetHTTP, steady_clock and
 * sleep_until.
 */
#include "tools/launcher/StreamResolver.h"

#include <algorithm>
#include <stdexcept>
#include <thread>

#include "http/NetHTTP.h"
#include "tools/launcher/Playlist.h"

namespace strob {

namespace {

bool StartsWithHttp(const std::string& text) {
  static const std::string kScheme = "http://";
  if (text.size() <= kScheme.size())
    return false;
  for (std::size_t i = 0; i < kScheme.size(); ++i) {
    const char c = text[i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != kScheme[i])
      return false;
  }
  return true;
}

// One to eight hex digits, so an empty item from ",," or from a trailing comma fails.
bool IsHexPid(const std::string& text) {
  if (text.empty() || text.size() > 8)
    return false;
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  });
}

bool IsUnknown(const std::string& pid) {
  return pid == kUnknownPid;
}

std::string ReceiverAnswer(const std::string& url, int timeoutMs) {
  TNetHTTP http;
  // The credentials are those of the URL; the receiver wants them with the first request.
  http.Request().BasicAuthentication = true;
  http.AllowCookies = false;
  // At least 1, so a zero or negative timeout is never passed on.
  http.ReadTimeout = std::max(timeoutMs, 1);
  http.MaxBodySize = kMaxReceiverAnswerBytes;
  std::string body = http.Get(url);
  // A 401 page with a user name in the URL comes back as a result: it is no playlist.
  if (http.ResponseCode() / 100 != 2)
    throw std::runtime_error(http.ResponseText());
  return body;
}

}  // namespace

std::string StreamUrlOfAnswer(const std::string& answer) {
  // The answer is an M3U text itself: its first entry names the stream.
  const std::vector<std::string> entries = PlaylistEntries(answer);
  if (entries.empty())
    return {};
  const std::string& line = entries.front();
  // Bytes up to the blank, and DEL, are refused, so a URL with spaces or control characters gives
  // "".
  const bool clean = std::none_of(line.begin(), line.end(), [](char c) {
    return static_cast<unsigned char>(c) <= ' ' || c == '\x7f';
  });
  return clean && StartsWithHttp(line) ? line : std::string();
}

bool ParsePidStreamUrl(const std::string& url, TPidStreamUrl& parsed) {
  if (!StartsWithHttp(url))
    return false;
  const std::size_t slash = url.rfind('/');
  // The slash must end the authority or come after it, not be one of the scheme's.
  if (slash == std::string::npos || slash < std::string("http://").size())
    return false;
  TPidStreamUrl result;
  result.Base = url.substr(0, slash + 1);
  const std::string list = url.substr(slash + 1);
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = list.find(',', start);
    const std::string pid =
        list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!IsHexPid(pid))
      return false;
    result.Pids.push_back(pid);
    if (comma == std::string::npos)
      break;
    start = comma + 1;
  }
  if (result.Pids.size() < 3)
    return false;
  parsed = std::move(result);
  return true;
}

// Needs a known PMT at index 1 and at least one PID from index 3 on, with all of those known; the
// video PID at index 2 may still be unknown.
bool AudioKnown(const TPidStreamUrl& url) {
  if (url.Pids.size() < 4 || IsUnknown(url.Pids[1]))
    return false;
  return std::none_of(url.Pids.begin() + 3, url.Pids.end(), IsUnknown);
}

bool VideoKnown(const TPidStreamUrl& url) {
  return url.Pids.size() >= 3 && !IsUnknown(url.Pids[2]);
}

// "0,64,ffffffff,66" on Base B gives "B0,64,66".
std::string KnownPidsUrl(const TPidStreamUrl& url) {
  std::string result = url.Base;
  bool first = true;
  for (const std::string& pid : url.Pids) {
    if (IsUnknown(pid))
      continue;
    if (!first)
      result += ',';
    result += pid;
    first = false;
  }
  return result;
}

TResolveOperations TResolveOperations::System() {
  return {ReceiverAnswer, [] { return TClock::now(); },
          [](TClock::time_point until) { std::this_thread::sleep_until(until); }};
}

TResolution ResolveStream(const std::string& receiverUrl, const TResolveOperations& operations) {
  using std::chrono::milliseconds;
  TResolution resolution;
  // One deadline for the whole wait, taken before the first fetch.
  const auto deadline = operations.Now() + milliseconds(kResolveLimitMs);
  for (;;) {
    const auto asked = operations.Now();
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - asked).count();
    std::string answer;
    try {
      // Each fetch gets what is left of the wait, but no less than kMinFetchTimeoutMs: 300 ms left
      // gives 1000.
      answer = operations.Fetch(receiverUrl,
                                static_cast<int>(std::max<long long>(left, kMinFetchTimeoutMs)));
    } catch (const std::exception& error) {
      resolution.Problem = std::string("the receiver's playlist cannot be read: ") + error.what();
      return resolution;
    }
    const std::string url = StreamUrlOfAnswer(answer);
    if (url.empty()) {
      resolution.Problem = "the receiver's playlist names no stream";
      return resolution;
    }
    TPidStreamUrl pids;
    if (!ParsePidStreamUrl(url, pids)) {
      // Not the stream server's PID list: nothing to wait for.
      resolution.Resolved = true;
      resolution.StreamUrl = url;
      return resolution;
    }
    if (AudioKnown(pids)) {
      resolution.Resolved = true;
      resolution.AudioOnly = !VideoKnown(pids);
      resolution.StreamUrl = KnownPidsUrl(pids);
      return resolution;
    }
    // This is checked after the fetch, so at least one answer is always examined, even when a
    // fetch outlasts the deadline.
    if (operations.Now() >= deadline) {
      resolution.Problem = "the receiver did not know the channel's audio streams within " +
                           std::to_string(kResolveLimitMs / 1000) + " s";
      return resolution;
    }
    // The interval runs from when the question was asked: a 100 ms fetch is followed by 150 ms of
    // sleep, and a fetch over 250 ms by none.
    operations.SleepUntil(std::min(asked + milliseconds(kPollIntervalMs), deadline));
  }
}

bool IsReceiverUrl(const std::string& entry) {
  if (!StartsWithHttp(entry))
    return false;
  const std::size_t path = entry.find('/', 7);
  return path != std::string::npos && entry.compare(path, std::string::npos, "/video.m3u") == 0;
}

}  // namespace strob
