// The simulator's own web page for an Enigma 2 receiver at "/": the bouquets on the left, the
// channels of the chosen bouquet on the right, and a line that says what was zapped to. A click
// on a channel zaps with a script request to "/api/zap?sRef=<escaped reference>", as the
// receiver's own page does; the page itself never reloads.
//
// Layout (CSS pixels, for tests and demos that click into it): the channel rows start at
// kE2PageChannelLeft, kE2PageFirstRowTop and are kE2PageRowHeight high.
#pragma once

#include <string>

#include "tools/simulator/ReceiverState.h"

namespace sim {

inline constexpr int kE2PageChannelLeft = 200;
inline constexpr int kE2PageFirstRowTop = 40;
inline constexpr int kE2PageRowHeight = 22;

std::string E2IndexPage(const TReceiverState& state);

}  // namespace sim
