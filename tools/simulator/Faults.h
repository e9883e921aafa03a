// Faults that a test or the command line injects into one of the simulator's listeners.
#pragma once

namespace sim {

struct TFaults {
  // Milliseconds to wait after the request has been read and before anything is answered.
  int DelayMs = 0;
  // The listener is closed: connections are refused until the fault is lifted again.
  bool Refuse = false;
  // The head and the first half of the body are written, then the connection is closed.
  bool CloseMidBody = false;
  // Connections are accepted and read, but never answered; they end when the peer closes.
  bool Stall = false;
  // Every credential is refused with the receiver's 401 answer (web interface only).
  bool RejectPassword = false;

  bool operator==(const TFaults&) const = default;
};

}  // namespace sim
