// A scripted HTTP server on 127.0.0.1 (port chosen by the system) for browser tests: answers
// each path with a fixed response, records every request head, and can demand Basic
// credentials. One connection at a time, Connection: close.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TLoopbackServer {
 public:
  struct TResponse {
    int status = 200;
    std::string body;
    bool chunked = false;
    std::string contentType = "text/html";
  };

  TLoopbackServer() {
    fListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    ::setsockopt(fListen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fListen, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fListen, 16);
    socklen_t len = sizeof a;
    ::getsockname(fListen, reinterpret_cast<sockaddr*>(&a), &len);
    fPort = ntohs(a.sin_port);
    fThread = std::thread([this] { Serve(); });
  }
  ~TLoopbackServer() {
    fStop = true;
    fThread.join();
    ::close(fListen);
  }

  int Port() const { return fPort; }
  std::string Base() const { return "127.0.0.1:" + std::to_string(fPort); }
  void Answer(const std::string& path, TResponse response) {
    std::lock_guard lock(fLock);
    fResponses[path] = std::move(response);
  }
  // Requests without "Authorization: Basic <expected>" get 401 with this realm and body.
  void RequireBasic(const std::string& expected, const std::string& unauthorizedBody) {
    std::lock_guard lock(fLock);
    fExpectedAuth = expected;
    fUnauthorizedBody = unauthorizedBody;
  }
  std::vector<std::string> Requests() {
    std::lock_guard lock(fLock);
    return fRequests;
  }

  // A port on which nothing listens (bound, then closed).
  static int ClosedPort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
  }

 private:
  void Serve() {
    while (!fStop) {
      pollfd p{fListen, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0)
        continue;
      const int c = ::accept4(fListen, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0)
        continue;
      std::string head;
      char buf[4096];
      while (head.find("\r\n\r\n") == std::string::npos) {
        pollfd q{c, POLLIN, 0};
        if (::poll(&q, 1, 2000) <= 0)
          break;
        const ssize_t n = ::recv(c, buf, sizeof buf, 0);
        if (n <= 0)
          break;
        head.append(buf, static_cast<size_t>(n));
      }
      std::string reply = Reply(head);
      size_t sent = 0;
      while (sent < reply.size()) {
        const ssize_t n = ::send(c, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
          break;
        sent += static_cast<size_t>(n);
      }
      ::shutdown(c, SHUT_WR);
      // Drain so that the peer sees an orderly close, not a reset.
      pollfd q{c, POLLIN, 0};
      while (::poll(&q, 1, 200) > 0 && ::recv(c, buf, sizeof buf, 0) > 0) {
      }
      ::close(c);
    }
  }

  std::string Reply(const std::string& head) {
    std::lock_guard lock(fLock);
    fRequests.push_back(head);
    const size_t sp1 = head.find(' ');
    const size_t sp2 = head.find(' ', sp1 + 1);
    const std::string path = sp1 == std::string::npos ? "" : head.substr(sp1 + 1, sp2 - sp1 - 1);
    TResponse r;
    std::string extra;
    if (!fExpectedAuth.empty() &&
        head.find("Authorization: Basic " + fExpectedAuth + "\r\n") == std::string::npos) {
      r.status = 401;
      r.body = fUnauthorizedBody;
      extra = "WWW-Authenticate: Basic realm=\"test\"\r\n";
    } else if (auto it = fResponses.find(path); it != fResponses.end()) {
      r = it->second;
    } else {
      r.status = 404;
      r.body = "<html><body>Not Found</body></html>";
    }
    std::string out = "HTTP/1.1 " + std::to_string(r.status) +
                      (r.status == 200   ? " OK"
                       : r.status == 401 ? " Unauthorized"
                                         : " Not Found") +
                      "\r\nContent-Type: " + r.contentType + "\r\nConnection: close\r\n" + extra;
    if (r.chunked) {
      out += "Transfer-Encoding: chunked\r\n\r\n";
      for (size_t i = 0; i < r.body.size(); i += 7) {
        const std::string part = r.body.substr(i, 7);
        char size[16];
        std::snprintf(size, sizeof size, "%zx\r\n", part.size());
        out += size + part + "\r\n";
      }
      out += "0\r\n\r\n";
    } else {
      out += "Content-Length: " + std::to_string(r.body.size()) + "\r\n\r\n" + r.body;
    }
    return out;
  }

  int fListen = -1;
  int fPort = 0;
  std::atomic<bool> fStop{false};
  std::thread fThread;
  std::mutex fLock;
  std::map<std::string, TResponse> fResponses;
  std::string fExpectedAuth;
  std::string fUnauthorizedBody;
  std::vector<std::string> fRequests;
};
