#include "platform/browser/PageFetcher.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cctype>
#include <cstring>

namespace {

std::string LowerCopy(std::string s) {
  for (char& c : s)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool DecodeChunked(const std::string& data, std::string* out) {
  size_t pos = 0;
  while (true) {
    const size_t eol = data.find("\r\n", pos);
    if (eol == std::string::npos)
      return false;
    std::string sizeText = data.substr(pos, eol - pos);
    if (const size_t ext = sizeText.find(';'); ext != std::string::npos)
      sizeText.erase(ext);
    size_t size = 0;
    bool digits = false;
    for (char c : sizeText) {
      if (std::isspace(static_cast<unsigned char>(c)))
        continue;
      if (!std::isxdigit(static_cast<unsigned char>(c)) || size > (TPageFetcher::kMaxBody >> 4))
        return false;
      size = size * 16 + static_cast<size_t>(std::isdigit(static_cast<unsigned char>(c))
                                                 ? c - '0'
                                                 : std::tolower(c) - 'a' + 10);
      digits = true;
    }
    if (!digits)
      return false;
    pos = eol + 2;
    if (size == 0)
      return true;  // trailers, if any, are not needed
    if (data.size() - pos < size || out->size() + size > TPageFetcher::kMaxBody)
      return false;
    out->append(data, pos, size);
    pos += size;
    if (data.compare(pos, 2, "\r\n") != 0)
      return false;
    pos += 2;
  }
}

}  // namespace

TFetchResult ParseHttpResponse(const std::string& raw) {
  TFetchResult r;
  const size_t headEnd = raw.find("\r\n\r\n");
  if (headEnd == std::string::npos || raw.compare(0, 5, "HTTP/") != 0) {
    r.error = "malformed response";
    return r;
  }
  const size_t lineEnd = raw.find("\r\n");
  const std::string statusLine = raw.substr(0, lineEnd);
  const size_t sp = statusLine.find(' ');
  if (sp == std::string::npos || statusLine.size() < sp + 4 ||
      !std::isdigit(static_cast<unsigned char>(statusLine[sp + 1])) ||
      !std::isdigit(static_cast<unsigned char>(statusLine[sp + 2])) ||
      !std::isdigit(static_cast<unsigned char>(statusLine[sp + 3]))) {
    r.error = "malformed status line";
    return r;
  }
  r.status = std::stoi(statusLine.substr(sp + 1, 3));
  bool chunked = false;
  long long length = -1;
  size_t pos = lineEnd + 2;
  while (pos < headEnd) {
    const size_t eol = raw.find("\r\n", pos);
    const std::string line = raw.substr(pos, eol - pos);
    pos = eol + 2;
    const size_t colon = line.find(':');
    if (colon == std::string::npos)
      continue;
    const std::string name = LowerCopy(line.substr(0, colon));
    std::string value = line.substr(colon + 1);
    while (!value.empty() && std::isspace(static_cast<unsigned char>(value.front())))
      value.erase(0, 1);
    if (name == "transfer-encoding" && LowerCopy(value).find("chunked") != std::string::npos)
      chunked = true;
    if (name == "content-length") {
      char* end = nullptr;
      length = std::strtoll(value.c_str(), &end, 10);
      if (end == value.c_str() || length < 0) {
        r.error = "malformed Content-Length";
        return r;
      }
    }
  }
  const std::string body = raw.substr(headEnd + 4);
  if (chunked) {
    if (!DecodeChunked(body, &r.body)) {
      r.error = "malformed chunked body";
      r.body.clear();
      return r;
    }
  } else if (length >= 0) {
    if (body.size() < static_cast<size_t>(length)) {
      r.error = "body shorter than Content-Length";
      return r;
    }
    r.body = body.substr(0, static_cast<size_t>(length));
  } else {
    r.body = body;
  }
  r.answered = true;
  return r;
}

TPageFetcher::TPageFetcher() : fAbortEvent(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

TPageFetcher::~TPageFetcher() {
  if (fAbortEvent >= 0)
    ::close(fAbortEvent);
}

void TPageFetcher::Abort() {
  fAborted = true;
  if (fAbortEvent >= 0) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(fAbortEvent, &one, sizeof one);
  }
}

bool TPageFetcher::WaitFor(int fd, short events) {
  pollfd fds[2] = {{fd, events, 0}, {fAbortEvent, POLLIN, 0}};
  const int n = ::poll(fds, fAbortEvent >= 0 ? 2 : 1, kTimeoutSeconds * 1000);
  return n > 0 && !fAborted && (fds[0].revents & (events | POLLERR | POLLHUP));
}

TFetchResult TPageFetcher::Get(const TUrl& url) {
  TFetchResult r;
  if (url.scheme != "http") {
    r.error = "unsupported scheme";
    return r;
  }
  if (fAborted) {
    r.error = "aborted";
    return r;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(url.EffectivePort());
  if (::getaddrinfo(url.host.c_str(), port.c_str(), &hints, &found) != 0 || !found) {
    r.error = "unknown host";
    return r;
  }
  // Non-blocking throughout: every wait also watches the abort event, so that a new
  // navigation never waits for a dead server.
  const int fd = ::socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    ::freeaddrinfo(found);
    r.error = std::strerror(errno);
    return r;
  }
  int connectError = 0;
  if (::connect(fd, found->ai_addr, found->ai_addrlen) != 0) {
    connectError = errno;
    if (connectError == EINPROGRESS) {
      connectError = ETIMEDOUT;
      if (WaitFor(fd, POLLOUT)) {
        socklen_t len = sizeof connectError;
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &connectError, &len);
      }
    }
  }
  ::freeaddrinfo(found);
  std::string raw;
  if (fAborted) {
    r.error = "aborted";
  } else if (connectError != 0) {
    r.error = std::strerror(connectError);
  } else {
    std::string request = "GET " + url.path + " HTTP/1.1\r\nHost: " + url.HostHeader() +
                          "\r\nAccept: */*\r\nConnection: close\r\n";
    if (url.hasCredentials)
      request += "Authorization: Basic " + BasicCredentials(url.user, url.password) + "\r\n";
    request += "\r\n";
    size_t sent = 0;
    while (sent < request.size() && WaitFor(fd, POLLOUT)) {
      const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
      if (n <= 0)
        break;
      sent += static_cast<size_t>(n);
    }
    if (sent != request.size()) {
      r.error = fAborted ? "aborted" : "send failed";
    } else {
      char buffer[16384];
      while (raw.size() <= kMaxBody + 65536) {
        if (!WaitFor(fd, POLLIN)) {
          if (fAborted)
            r.error = "aborted";
          else if (raw.empty())
            r.error = "no answer";
          break;
        }
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
          continue;
        if (n <= 0)
          break;
        raw.append(buffer, static_cast<size_t>(n));
      }
    }
  }
  ::close(fd);
  if (!r.error.empty())
    return r;
  if (raw.size() > kMaxBody + 65536) {
    r.error = "response too large";
    return r;
  }
  return ParseHttpResponse(raw);
}
