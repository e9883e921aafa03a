// The stream port of an Enigma 2 receiver (8001 on the box): "GET /<service reference>" is
// answered at once with a fixed HTTP/1.0 head, before tuning; the transport stream of that
// service follows after the tune delay and runs until the client leaves. A stream does not zap
// the live picture: it holds a tuner like a recording. With one tuner, a stream of a service on
// another transponder than live TV gets the head and then a closed connection, and a zap to
// another transponder while a stream holds the tuner does nothing.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "tools/simulator/Faults.h"
#include "tools/simulator/ReceiverState.h"
#include "tools/simulator/TcpServer.h"

namespace sim {

constexpr std::string_view kE2StreamHead =
    "HTTP/1.0 200 OK\r\nConnection: Close\r\nContent-Type: video/mpeg\r\nServer: "
    "streamserver\r\n\r\n";
constexpr std::string_view kE2StreamBadRequest = "HTTP/1.0 400 Bad Request\r\n\r\n";

class TE2StreamServer {
 public:
  TE2StreamServer(TReceiverState& state, int tuners, std::chrono::milliseconds tuneDelay);

  uint16_t Start(const std::string& address, uint16_t port) { return fServer.Start(address, port); }
  void Stop() { fServer.Stop(); }
  uint16_t Port() const { return fServer.Port(); }
  void SetFaults(const TFaults& faults);

  // Whether live TV may tune to `target` now (false: one tuner, held by a stream of another
  // transponder).
  bool ZapAllowed(const TService& target);
  // Streams that run now.
  int ActiveStreams();

 private:
  void Serve(TConnection& connection);

  TReceiverState& fState;
  const int fTuners;
  const std::chrono::milliseconds fTuneDelay;
  std::mutex fMutex;
  TFaults fFaults;
  std::map<int, uint32_t> fStreams;  // stream id -> transport stream id it holds
  int fNextId = 0;
  TTcpServer fServer;
};

}  // namespace sim
