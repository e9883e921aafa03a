/*
 * Serves one stream request per connection: it reads the request line, writes the fixed head,
 * looks up the reference in the shared channel list and, if a tuner is free, records the stream in
 * fStreams while it sends the service's transport stream. fMutex guards fFaults and fStreams.
 * ZapAllowed and ActiveStreams read fStreams, so a zap sees a stream only while that stream runs.
 */
#include "tools/simulator/E2StreamServer.h"

#include <cctype>

#include "tools/simulator/E2WebInterface.h"
#include "tools/simulator/HttpMessage.h"
#include "tools/simulator/StreamServer.h"

namespace sim {

// fServer is declared last, so it is built after every field its Serve callback reads.
TE2StreamServer::TE2StreamServer(TReceiverState& state, int tuners,
                                 std::chrono::milliseconds tuneDelay)
    : fState(state),
      fTuners(tuners),
      fTuneDelay(tuneDelay),
      fServer([this](TConnection& connection) { Serve(connection); }) {}

void TE2StreamServer::SetFaults(const TFaults& faults) {
  {
    std::lock_guard lock(fMutex);
    fFaults = faults;
  }
  // Refusal goes straight to the TCP server. The other fault fields are read by Serve once per
  // connection.
  fServer.SetRefusing(faults.Refuse);
}

bool TE2StreamServer::ZapAllowed(const TService& target) {
  std::lock_guard lock(fMutex);
  if (fTuners > 1)
    return true;
  for (const auto& [id, tsid] : fStreams) {
    if (tsid != target.Tsid)
      return false;
  }
  return true;
}

int TE2StreamServer::ActiveStreams() {
  std::lock_guard lock(fMutex);
  return static_cast<int>(fStreams.size());
}

void TE2StreamServer::Serve(TConnection& connection) {
  // The faults are copied once here, so a change takes effect from the next connection only.
  TFaults faults;
  {
    std::lock_guard lock(fMutex);
    faults = fFaults;
  }
  // The request is handled as soon as its first line has arrived.
  std::string buffer;
  const bool gotLine = connection.ReadUntil(
      buffer, [](std::string_view data) { return FindLineEnd(data) != std::string_view::npos; },
      512, 30000);
  if (faults.Stall) {
    connection.WaitUntilClosed();
    return;
  }
  if (!gotLine || (faults.DelayMs > 0 && !connection.Wait(faults.DelayMs)))
    return;
  std::string line = buffer.substr(0, FindLineEnd(buffer));
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
    line.pop_back();
  if (line.compare(0, 5, "GET /") != 0) {
    connection.WriteAll(kE2StreamBadRequest);
    return;
  }
  // For "GET /1:0:1:FF:... HTTP/1.0" the target runs from offset 4 up to the next space. The
  // leading "/" and any query are then dropped.
  std::string target = line.substr(4, line.find(' ', 4) - 4);
  target = target.substr(1, target.find('?') == std::string::npos ? std::string::npos
                                                                   : target.find('?') - 1);
  const std::string reference = PercentDecode(target);
  if (reference.empty()) {
    connection.WriteAll(kE2StreamBadRequest);
    return;
  }
  if (!connection.WriteAll(kE2StreamHead))
    return;
  // The reference is compared in uppercase because E2Reference prints its hex digits that way.
  std::string upper = reference;
  for (char& c : upper)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const TChannelList& channels = fState.Channels();
  int index = -1;
  for (size_t i = 0; i < channels.Services.size(); ++i) {
    if (E2Reference(channels.Services[i]) == upper)
      index = static_cast<int>(i);
  }
  if (index < 0)
    return;  // nothing to tune: the stream ends without data
  const TService& service = channels.Services[static_cast<size_t>(index)];
  int id = 0;
  {
    std::lock_guard lock(fMutex);
    const auto live = fState.Current();
    // With one tuner, a stream is allowed only when live TV and every running stream have the same
    // transport stream id.
    bool free = fTuners > 1 || !live || live->Tsid == service.Tsid;
    for (const auto& [other, tsid] : fStreams)
      free = free && (fTuners > 1 || tsid == service.Tsid);
    if (!free)
      return;  // no tuner for this transponder: the head, then the connection closes
    id = ++fNextId;
    fStreams[id] = service.Tsid;
  }
  // The stream id is erased once sending ends, whether or not the tune delay was waited out.
  if (fTuneDelay.count() <= 0 || connection.Wait(static_cast<int>(fTuneDelay.count())))
    SendServiceStream(connection, channels, index, nullptr, faults.CloseMidBody);
  std::lock_guard lock(fMutex);
  fStreams.erase(id);
}

}  // namespace sim
