// Arbitrary configuration files of the launcher: the value of a key.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "tools/launcher/PlayerChoice.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const char* key : {"player", ""}) {
    const std::optional<std::string> value = strob::ConfigValue(text, key);
    // A value is one line, trimmed.
    if (value && (value->find('\n') != std::string::npos ||
                  (!value->empty() && (value->front() == ' ' || value->back() == ' ')))) {
      __builtin_trap();
    }
  }
  return 0;
}
