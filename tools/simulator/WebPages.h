// The HTML, script and style documents of the simulated web interface. The documents are our
// own; what they do follows the receiver: lists filled by script, a channel change that goes to
// "/cgi-bin/zapTo", the hidden command frame, and calls to `parent` that fail when a page is
// loaded on its own.
#pragma once

#include <string>
#include <string_view>

#include "tools/simulator/ReceiverState.h"

namespace sim {

// Label filter of the zap list: '"' becomes '\'', a newline becomes '-', the DVB emphasis
// codes (C2 86, C2 87) are dropped; nothing else is escaped.
std::string FilterLabel(std::string_view text);

// The zap page for `position`. With `emptyData` the script block that declares the lists is
// left empty, as the receiver answers a zap made through "/body?path=".
std::string ZapPage(const TReceiverState& state, const TZapPosition& position, bool emptyData);

// "ZAP: TV - Bouquets" and the like.
std::string ZapTitle(const TZapPosition& position);

// The hidden "data" frame: script variables that describe the current service, then calls
// into the index page.
std::string DataPage(const TReceiverState& state, std::string_view playlistUrl,
                     std::string_view advertisedHost, bool locked);

std::string IndexRedirectPage();
std::string IndexPage();
std::string LeftNaviPage();
std::string StatusPage(const TReceiverState& state);
std::string MultiEpgPage(const TReceiverState& state, std::string_view bouquetRef);

struct TStaticFile {
  std::string_view ContentType;
  std::string_view Body;
};

// The static files that the pages load; nullptr for any other path.
const TStaticFile* FindStaticFile(std::string_view path);

}  // namespace sim
