// The receiver's transport-stream server (port 31339 on the box): one connection per stream,
// only the first request line is read, the answer head is fixed, and then raw 188-byte packets
// of the requested PIDs follow, paced in real time, until the peer leaves or the stream is
// killed by a zap or a playlist request.
#pragma once

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "tools/simulator/Faults.h"
#include "tools/simulator/ReceiverState.h"
#include "tools/simulator/TcpServer.h"

namespace sim {

// The exact head the box writes before the packets.
constexpr std::string_view kStreamHead = "HTTP/1.1 200 OK\r\nServer: streamts (ts)\r\n\r\n";

// The PIDs of a request line "GET /0,64,ff,... ": comma-separated hex, at most 64 entries.
// Parsing stops at the first entry without a hex digit. An entry beyond the 13-bit PID range
// (the "ffffffff" of an unknown PID) sets no filter and is skipped, so that a radio service,
// whose playlist names video "ffffffff", still streams its audio.
std::set<int> ParseStreamPids(std::string_view requestLine);

// Sends the test-pattern transport stream of the service at `index`, keeping only `pids` when
// given, in 1448-byte writes paced in real time, until the peer leaves, the connection is killed
// or, with closeAfterBurst, the first burst has gone out.
void SendServiceStream(TConnection& connection, const TChannelList& channels, int index,
                       const std::set<int>* pids, bool closeAfterBurst);

class TStreamServer {
 public:
  explicit TStreamServer(TReceiverState& state);

  uint16_t Start(const std::string& address, uint16_t port) { return fServer.Start(address, port); }
  void Stop() { fServer.Stop(); }
  uint16_t Port() const { return fServer.Port(); }

  void SetFaults(const TFaults& faults);
  // Ends every open stream.
  void KillStreams() { fServer.KillConnections(); }

 private:
  void Serve(TConnection& connection);

  TReceiverState& fState;
  std::mutex fMutex;
  TFaults fFaults;
  TTcpServer fServer;
};

}  // namespace sim
