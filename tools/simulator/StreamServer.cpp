/*
 * Serves the receiver's raw transport stream. Serve reads only the first request line, applies the
 * stream faults and writes the fixed head. When a service runs and the line names at least one
 * valid PID, it hands over to SendServiceStream. That function muxes the service's test pattern in
 * real time and keeps only the requested PIDs. Streams end when the peer closes, or when
 * KillStreams shuts their sockets after a zap or a playlist request.
 */
#include "tools/simulator/StreamServer.h"

#include <chrono>

#include "tools/simulator/HttpMessage.h"
#include "tools/simulator/TransportStream.h"

namespace sim {

namespace {

constexpr size_t kWriteSize = 1448;   // the box's write() size
constexpr double kLeadSeconds = 0.5;  // how far the stream runs ahead of the wall clock
constexpr int kTickMs = 40;
constexpr int kMaxPids = 64;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

}  // namespace

std::set<int> ParseStreamPids(std::string_view line) {
  std::set<int> pids;
  if (line.substr(0, 5) != "GET /") {
    return pids;
  }
  std::string_view rest = line.substr(5);
  rest = rest.substr(0, rest.find_first_of(" \r\n"));
  // Skipped entries also count toward the limit, so at most 64 entries are read. For "GET
  // /0,40,ffffffff HTTP/1.0" the items are 0, 0x40 (64) and 0xffffffff, which lies above 0x1FFF
  // and is dropped, giving {0, 64}.
  for (int count = 0; count < kMaxPids && !rest.empty(); ++count) {
    const size_t comma = rest.find(',');
    const std::string_view item = rest.substr(0, comma);
    uint64_t value = 0;
    size_t digits = 0;
    // At most 16 hex digits are taken, which fits in uint64_t. Any trailing characters of the item
    // are ignored, so "12xy" reads as 0x12.
    while (digits < item.size() && digits < 16 && HexDigit(item[digits]) >= 0) {
      value = value * 16 + static_cast<uint64_t>(HexDigit(item[digits]));
      ++digits;
    }
    // An item with no hex digit ends the list, so "0,,1" gives {0}.
    if (digits == 0) {
      break;
    }
    if (value <= 0x1FFF) {
      pids.insert(static_cast<int>(value));
    }
    if (comma == std::string_view::npos) {
      break;
    }
    rest.remove_prefix(comma + 1);
  }
  return pids;
}

TStreamServer::TStreamServer(TReceiverState& state)
    : fState(state), fServer([this](TConnection& connection) { Serve(connection); }) {}

void TStreamServer::SetFaults(const TFaults& faults) {
  {
    std::lock_guard lock(fMutex);
    fFaults = faults;
  }
  fServer.SetRefusing(faults.Refuse);
}

void TStreamServer::Serve(TConnection& connection) {
  TFaults faults;
  {
    std::lock_guard lock(fMutex);
    faults = fFaults;
  }
  // Only the first line is read; headers that follow are never looked at.
  std::string buffer;
  const bool gotLine = connection.ReadUntil(
      buffer, [](std::string_view data) { return FindLineEnd(data) != std::string_view::npos; },
      4096, 30000);
  if (faults.Stall) {
    connection.WaitUntilClosed();
    return;
  }
  // A failed read means a timeout, a line over 4096 bytes or a peer close, and none of these gets
  // an answer.
  if (!gotLine || (faults.DelayMs > 0 && !connection.Wait(faults.DelayMs))) {
    return;
  }
  const std::string line = buffer.substr(0, FindLineEnd(buffer));
  // Any request other than a GET gets no answer at all, not even the head.
  if (line.compare(0, 5, "GET /") != 0) {
    return;
  }
  // The head goes out before the PID and signal checks, so a client sees 200 even when no packets
  // follow.
  if (!connection.WriteAll(kStreamHead)) {
    return;
  }
  const std::set<int> pids = ParseStreamPids(line);
  const int current = fState.CurrentIndex();
  if (current < 0 || pids.empty()) {
    connection.WaitUntilClosed();  // no filter or no signal: the stream stays silent
    return;
  }
  // The transponder carries the service whatever the decoder knows about it yet.
  SendServiceStream(connection, fState.Channels(), current, &pids, faults.CloseMidBody);
}

void SendServiceStream(TConnection& connection, const TChannelList& channels, int index,
                       const std::set<int>* pids, bool closeAfterBurst) {
  const TService& service = channels.Services[static_cast<size_t>(index)];
  TTsProgram program;
  program.ProgramNumber = static_cast<int>(service.Sid);
  program.TransportStreamId = static_cast<int>(service.Tsid);
  program.PmtPid = service.Pids.Pmt;
  program.VideoPid = service.Pids.Video;
  program.AudioPid = service.Pids.Audio.empty() ? -1 : service.Pids.Audio.front();
  program.PcrPid = service.Pids.Pcr;
  TTsMuxer muxer(program, PatternClip(index));

  const auto start = std::chrono::steady_clock::now();
  std::string pending;
  std::string packets;
  for (;;) {
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    packets.clear();
    muxer.AppendUntil(elapsed + kLeadSeconds, packets);
    // Each tick the muxer fills the stream up to half a second ahead of real time. Bytes left over
    // below one write size wait in pending for the next tick.
    pending += pids ? FilterPackets(packets, *pids) : packets;
    size_t offset = 0;
    // Only whole 1448-byte chunks are written, and 1448 is not a multiple of 188, so packets
    // straddle writes. For example, 20 packets (3760 bytes) give two writes of 2896 bytes in
    // total, and 864 bytes are kept.
    for (; pending.size() - offset >= kWriteSize; offset += kWriteSize) {
      if (!connection.WriteAll(std::string_view(pending).substr(offset, kWriteSize))) {
        return;
      }
    }
    pending.erase(0, offset);
    // offset > 0 means at least one write went out; a tick that wrote nothing keeps waiting.
    if (closeAfterBurst && offset > 0) {
      return;  // the stream breaks off after its first burst
    }
    // Wait fails once the peer closes or the connection is killed, and that ends the stream.
    if (!connection.Wait(kTickMs)) {
      return;
    }
  }
}

}  // namespace sim
