// The web interface of an Enigma 2 receiver as its common web interface answers: the XML pages
// under /web/, their JSON twins under /api/, the stream playlist, the error pages and Basic
// authentication with its session cookie, in front of the shared receiver state. A page of our
// own at "/" lists bouquets and channels and zaps with script requests, as the real page does.
//
// The receiver's web server works on one request at a time; Handle() holds a lock for the whole
// answer (latencies included), so a slow zap delays every other request, as on the box.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/simulator/HttpMessage.h"
#include "tools/simulator/ReceiverState.h"

namespace sim {

struct TE2Config {
  bool Auth = true;                  // Basic authentication on every path, realm "OpenWebif"
  std::string Password = "dreambox"; // the password of "root"; an empty one never matches
  // How long the zap answer takes (the box answers once the zap has been issued).
  std::chrono::milliseconds ZapLatency{0};
  // The stream playlist's second line in the form used before mid-2021.
  bool LegacyPlaylist = false;
  uint16_t StreamPort = 8001;  // written into stream playlists
};

// An answer before framing. Chunked answers are written with chunked transfer coding to
// HTTP/1.1 clients, as the receiver's server does for everything it writes in pieces.
struct TE2Response {
  int Status = 200;
  std::string Reason = "OK";
  std::vector<std::pair<std::string, std::string>> Headers;
  std::string Body;
  bool Chunked = true;
};

// The receiver's reference of a service: "1:0:<stype>:<SID>:<TSID>:<ONID>:<NS>:0:0:0:", numbers
// in uppercase hex without leading zeros (stype 1 TV, 2 radio).
std::string E2Reference(const TService& service);
// A bouquet's reference: 1:7:<1 TV|2 radio>:0:...:FROM BOUQUET "userbouquet.<id>.tv" ORDER BY
// bouquet.
std::string E2BouquetReference(const TBouquet& bouquet);
// The roots of the TV and radio bouquet lists.
std::string E2TvRoot();
std::string E2RadioRoot();
// HTML escaping of & < > " ' as the receiver's templates do it.
std::string E2Escape(std::string_view text);

// Now and next of a service: synthetic half-hour programmes on wall-clock slots; every fourth
// service has no programme guide.
struct TE2Event {
  bool Valid = false;
  long long Id = 0, Start = 0, Duration = 0;
  std::string Title, Description;
};
std::pair<TE2Event, TE2Event> E2NowNext(size_t serviceIndex, long long now);

class TE2WebInterface {
 public:
  // The stream server is asked whether a zap may take the tuner (one-tuner rule).
  using TZapAllowed = std::function<bool(const TService& target)>;

  TE2WebInterface(TReceiverState& state, TE2Config config);

  TE2Config Config() const;
  void SetConfig(const TE2Config& config);
  void SetZapAllowed(TZapAllowed allowed);

  // Answers one request head; `keepAlive` tells whether the connection stays open after it.
  TE2Response Handle(std::string_view head, bool& keepAlive);
  // Head and body as written for the request's version (chunked for HTTP/1.1 when the answer is).
  static std::string Serialize(const TE2Response& response, bool http11, bool headOnly);

 private:
  TE2Response Dispatch(const THttpRequest& request);
  bool Authorized(const THttpRequest& request, std::string& newSession);
  TE2Response GetCurrent();
  TE2Response GetServices(const std::string& reference);
  TE2Response Zap(const std::map<std::string, std::string>& args, bool json);
  TE2Response StreamPlaylist(const THttpRequest& request,
                             const std::map<std::string, std::string>& args);
  TE2Response StatusInfo();
  TE2Response WebPage();

  TReceiverState& fState;
  mutable std::mutex fConfigMutex;
  TE2Config fConfig;
  TZapAllowed fZapAllowed;
  std::mutex fServeMutex;  // one request at a time
  std::vector<std::string> fLoggedSessions;
  unsigned fSessionCounter = 0;
};

}  // namespace sim
