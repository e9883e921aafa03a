// One request/answer exchange on a simulator connection, with the injected faults applied.
#pragma once

#include <string>
#include <string_view>

#include "tools/simulator/Faults.h"
#include "tools/simulator/TcpServer.h"

namespace sim {

// Reads a request head (up to the empty line) into `head`. Then applies the connection faults:
// a stalled connection is held until the peer gives up, a delay is waited out. False means the
// connection is to be closed without an answer.
bool ReceiveRequestHead(TConnection& connection, const TFaults& faults, std::string& head);

// Writes `head` and `body`; with CloseMidBody only the first half of the body goes out.
void SendAnswer(TConnection& connection, const TFaults& faults, std::string_view head,
                std::string_view body);

}  // namespace sim
