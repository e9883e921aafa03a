// Feeds arbitrary bytes to the simulator's parsers: request heads through the whole web
// interface, channel files, and stream request lines. The first byte picks the parser.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tools/simulator/ChannelList.h"
#include "tools/simulator/ReceiverState.h"
#include "tools/simulator/SimulatorError.h"
#include "tools/simulator/StreamServer.h"
#include "tools/simulator/WebInterface.h"

// Routes each input by its first byte modulo 3 to the web interface, the channel-list parser or
// the stream request-line parser. It traps on any result that breaks their rules: a zero status, a
// version other than eight characters, a bouquet index past the service list, or a PID outside 0
// to 0x1FFF.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // These are built once and never freed, so whatever one input changes in this state is seen by
  // the inputs after it.
  static sim::TReceiverState* state = new sim::TReceiverState(sim::TChannelList::Default());
  static sim::TWebInterface* web = new sim::TWebInterface(*state, sim::TWebConfig{});
  if (size == 0) {
    return 0;
  }
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0: {
      std::string version;
      const sim::THttpResponse response = web->Handle(input, version);
      if (response.Status == 0 || version.size() != 8) {
        __builtin_trap();
      }
      break;
    }
    case 1:
      try {
        const sim::TChannelList list = sim::TChannelList::Parse(input);
        for (const auto& bouquet : list.Bouquets) {
          for (const size_t index : bouquet.Services) {
            if (index >= list.Services.size()) {
              __builtin_trap();
            }
          }
        }
      } catch (const ESimulatorError&) {
      }
      break;
    default:
      for (const int pid : sim::ParseStreamPids(input)) {
        if (pid < 0 || pid > 0x1FFF) {
          __builtin_trap();
        }
      }
      break;
  }
  return 0;
}
