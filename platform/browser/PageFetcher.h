// A small blocking HTTP/1.1 GET for the headless browser view: one request per connection
// (Connection: close), Basic credentials when given, chunked and Content-Length bodies. Runs on
// a worker thread; Abort() from another thread ends a fetch in progress.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "platform/browser/Url.h"

struct TFetchResult {
  bool answered = false;  // false: no HTTP answer (refused, unknown host, broken reply)
  int status = 0;
  std::string body;
  std::string error;  // why there is no answer
};

class TPageFetcher {
 public:
  TPageFetcher();
  ~TPageFetcher();
  TPageFetcher(const TPageFetcher&) = delete;
  TPageFetcher& operator=(const TPageFetcher&) = delete;

  static constexpr size_t kMaxBody = 8u << 20;
  static constexpr int kTimeoutSeconds = 10;

  // Fetches url (only http). Credentials come from url itself.
  TFetchResult Get(const TUrl& url);
  // Ends the current and every later fetch with an error at once, also while connecting.
  void Abort();

 private:
  // Waits until fd is ready for `events`, the fetch is aborted, or the time-out passes.
  bool WaitFor(int fd, short events);

  int fAbortEvent = -1;  // an eventfd that becomes readable on Abort
  std::atomic<bool> fAborted{false};
};

// Parses a complete HTTP response (status line, headers, body framed by chunked transfer
// coding, Content-Length or the end of the data). Exposed for tests.
TFetchResult ParseHttpResponse(const std::string& raw);
