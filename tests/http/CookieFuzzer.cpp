// Arbitrary cookie lines from an answer: parsing, storing and producing the request line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "http/NetCookies.h"
#include "http/NetDates.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::size_t split = text.find('\n');
  const std::string line = text.substr(0, split);
  const std::string host = split == std::string::npos ? "receiver" : text.substr(split + 1);
  TNetCookieManager manager;
  manager.AddCookie(line, host);
  manager.AddCookie2(line, host);
  manager.GenerateCookieList(host, "/");
  // A date that was read is written and read back to the same moment.
  std::int64_t seconds = 0;
  if (ParseInternetDate(line, seconds)) {
    std::int64_t again = 0;
    const std::string formatted = FormatInternetDate(seconds);
    if (!formatted.empty() && (!ParseInternetDate(formatted, again) || again != seconds)) {
      __builtin_trap();
    }
  }
  return 0;
}
