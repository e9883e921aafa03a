// Feeds arbitrary bytes to the registry store reader. A store that reads must write back to text
// that reads to the same keys and values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/os/RegistryStore.h"

namespace {

bool SameStore(const os::TRegistryStore& a, const os::TRegistryStore& b) {
  if (a.Keys().size() != b.Keys().size())
    return false;
  for (std::size_t i = 0; i < a.Keys().size(); ++i) {
    const os::TRegistryKey& x = a.Keys()[i];
    const os::TRegistryKey& y = b.Keys()[i];
    if (x.Path != y.Path || x.Values.size() != y.Values.size())
      return false;
    for (std::size_t j = 0; j < x.Values.size(); ++j) {
      if (x.Values[j].Name != y.Values[j].Name || x.Values[j].Type != y.Values[j].Type ||
          x.Values[j].Data != y.Values[j].Data) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  os::TRegistryStore store;
  std::string error;
  if (!store.Parse(text, error)) {
    if (error.empty())
      std::abort();  // a refusal always says why
    return 0;
  }
  os::TRegistryStore again;
  if (!again.Parse(store.Serialize(), error) || !SameStore(store, again))
    std::abort();
  return 0;
}
