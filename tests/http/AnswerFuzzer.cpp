// Feeds arbitrary bytes to the client as the server's answers: status line, headers and body
// framing. Every outcome must be a return or one of the client's exceptions.
#include <cstddef>
#include <cstdint>
#include <string>

#include "MemoryIOHandler.h"
#include "framework/Streams.h"
#include "http/NetHTTP.h"
#include "platform/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2)
    return 0;
  // The first byte chooses the receive piece sizes and options; the rest is the answer stream.
  const std::uint8_t control = data[0];
  std::vector<int> pieces = {1 + (control & 7) * 9, 3, 32768};
  TMemoryIOHandler transport(std::string(reinterpret_cast<const char*>(data + 1), size - 1),
                             pieces);
  TNetHTTP http;
  http.SetIOHandler(&transport);
  http.Request().BasicAuthentication = (control & 0x08) != 0;
  http.HandleRedirects = (control & 0x10) != 0;
  if ((control & 0x20) != 0)
    http.HTTPOptions |= hoInProcessAuth;
  if ((control & 0x40) != 0)
    http.MaxLineLength = 64;
  http.OnAuthorization = [](TNetCustomHTTP* sender, TNetAuthentication*, bool& handled) {
    handled = true;
  };
  for (int call = 0; call < 2; ++call) {
    TMemoryStream stream;
    try {
      http.Get("http://root:pw@receiver/channels/getcurrent", stream);
    } catch (const Exception&) {
    }
    if (stream.Position() != stream.Size())
      __builtin_trap();
  }
  return 0;
}
