/*
 * Runs one HTTP exchange for the simulator's web listeners and applies the injected faults between
 * the read and the write. The caller builds its answer only when ReceiveRequestHead returns true,
 * then passes it to SendAnswer.
 */
#include "tools/simulator/HttpExchange.h"

#include "tools/simulator/HttpMessage.h"

namespace sim {

namespace {
constexpr size_t kHeadLimit = 64 * 1024;
constexpr int kIdleTimeoutMs = 30000;
}  // namespace

bool ReceiveRequestHead(TConnection& connection, const TFaults& faults, std::string& head) {
  std::string buffer;
  const bool complete = connection.ReadUntil(
      buffer, [](std::string_view data) { return FindHeadEnd(data) != std::string_view::npos; },
      kHeadLimit, kIdleTimeoutMs);
  if (faults.Stall) {
    connection.WaitUntilClosed();
    return false;
  }
  if (!complete) {
    // An over-long head still gets its 400; silence or a vanished peer gets nothing.
    if (buffer.size() < kHeadLimit) {
      return false;
    }
    head.clear();  // parses as a bad request
  } else {
    head = buffer.substr(0, FindHeadEnd(buffer));
  }
  if (faults.DelayMs > 0 && !connection.Wait(faults.DelayMs)) {
    return false;
  }
  return true;
}

void SendAnswer(TConnection& connection, const TFaults& faults, std::string_view head,
                std::string_view body) {
  if (faults.CloseMidBody) {
    connection.WriteAll(std::string(head) + std::string(body.substr(0, body.size() / 2)));
    return;
  }
  connection.WriteAll(std::string(head) + std::string(body));
}

}  // namespace sim
