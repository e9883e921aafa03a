// The receiver's web interface: authentication, the dynamic pages, the static files and the
// error answers, with the receiver's status lines, header order and lengths.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "tools/simulator/HttpMessage.h"
#include "tools/simulator/ReceiverState.h"

namespace sim {

struct TWebConfig {
  std::string Password = "dreambox";         // the password of the box's "root" account
  bool LockWebIf = true;                     // Basic authentication on the dynamic pages
  std::string AdvertisedHost = "127.0.0.1";  // the box's own address, written into playlists
  uint16_t StreamPort = 31339;
};

class TWebInterface {
 public:
  TWebInterface(TReceiverState& state, TWebConfig config);

  TWebConfig Config() const;
  void SetConfig(const TWebConfig& config);
  // Fault: every credential is refused.
  void SetRejectPassword(bool reject);

  // Answers one request head. `statusVersion` receives the version for the status line: the
  // request's own, or "HTTP/1.0" for a request that cannot be parsed.
  THttpResponse Handle(std::string_view head, std::string& statusVersion);

  // The body of "/video.m3u" for the current service.
  std::string PlaylistUrl() const;

  // The receiver's error answer: no Content-Length, the body ends with the connection.
  static THttpResponse ErrorAnswer(int status);

 private:
  enum class TAuth { Lock, Always, Never };

  bool Authorized(const THttpRequest& request) const;
  bool Dispatch(const THttpRequest& request, THttpResponse& response);
  THttpResponse ZapPageAnswer(const THttpRequest& request);
  THttpResponse ZapToAnswer(const THttpRequest& request);

  TReceiverState& fState;
  mutable std::mutex fMutex;
  TWebConfig fConfig;
  bool fRejectPassword = false;
};

}  // namespace sim
