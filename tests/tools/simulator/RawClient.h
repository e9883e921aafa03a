// A tiny blocking loopback client for the simulator tests: raw bytes out, raw bytes back.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace simtest {

// Owns one connected socket to 127.0.0.1.
class TRawSocket {
 public:
  explicit TRawSocket(uint16_t port) {
    fFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      fConnectError = errno;
    }
  }
  ~TRawSocket() { ::close(fFd); }
  TRawSocket(const TRawSocket&) = delete;
  TRawSocket& operator=(const TRawSocket&) = delete;

  bool Connected() const { return fConnectError == 0; }
  int ConnectError() const { return fConnectError; }

  void Send(std::string_view data) {
    while (!data.empty()) {
      const ssize_t sent = ::send(fFd, data.data(), data.size(), MSG_NOSIGNAL);
      if (sent <= 0) {
        return;
      }
      data.remove_prefix(static_cast<size_t>(sent));
    }
  }

  // True when something (data or end of stream) can be read within `ms`.
  bool Readable(int ms) {
    pollfd pfd{fFd, POLLIN, 0};
    return ::poll(&pfd, 1, ms) > 0;
  }

  // Reads until end of stream, `limit` bytes, or `timeoutMs` in total.
  std::string ReadAll(size_t limit = 64 * 1024 * 1024, int timeoutMs = 10000) {
    std::string out;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    char chunk[65536];
    while (out.size() < limit) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            deadline - std::chrono::steady_clock::now())
                            .count();
      if (left <= 0 || !Readable(static_cast<int>(left))) {
        fTimedOut = true;
        break;
      }
      const size_t want = std::min(sizeof chunk, limit - out.size());
      const ssize_t got = ::recv(fFd, chunk, want, 0);
      if (got <= 0) {
        fEnded = true;
        break;
      }
      out.append(chunk, static_cast<size_t>(got));
    }
    return out;
  }

  // Whether the last ReadAll stopped at a real end of stream (not a limit or timeout).
  bool Ended() const { return fEnded; }
  bool TimedOut() const { return fTimedOut; }

 private:
  int fFd = -1;
  int fConnectError = 0;
  bool fEnded = false;
  bool fTimedOut = false;
};

// One request, the whole answer up to the close.
inline std::string Exchange(uint16_t port, std::string_view request) {
  TRawSocket socket(port);
  socket.Send(request);
  return socket.ReadAll();
}

inline std::string Get(uint16_t port, std::string_view target, std::string_view credentials = {},
                       std::string_view version = "HTTP/1.1") {
  std::string request =
      "GET " + std::string(target) + " " + std::string(version) + "\r\nHost: 127.0.0.1\r\n";
  if (!credentials.empty()) {
    request += "Authorization: Basic " + std::string(credentials) + "\r\n";
  }
  return Exchange(port, request + "\r\n");
}

inline std::string BodyOf(const std::string& answer) {
  const size_t end = answer.find("\r\n\r\n");
  return end == std::string::npos ? std::string() : answer.substr(end + 4);
}

inline std::string HeadOf(const std::string& answer) {
  const size_t end = answer.find("\r\n\r\n");
  return end == std::string::npos ? answer : answer.substr(0, end + 4);
}

}  // namespace simtest
