// Arbitrary URL strings: the parts must come from the text and keep their shapes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "http/NetURI.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const TNetURI uri(text);
  const bool absolute = text.find("://") != std::string::npos;
  if (absolute && (uri.Path.empty() || uri.Path.front() != '/' || uri.Path.back() != '/')) {
    __builtin_trap();
  }
  if (!uri.Params.empty() && uri.Params.front() != '?' && uri.Params.front() != '=') {
    __builtin_trap();
  }
  if (uri.Username.empty() && !uri.Password.empty())
    __builtin_trap();
  // A relative directory is resolved completely against the base.
  if (uri.Path.empty() || uri.Path.front() != '/') {
    const std::string merged = TNetURI::MergePaths("/base/dir/", uri.Path);
    if (merged.front() != '/' || merged.find("/../") != std::string::npos ||
        merged.find("/./") != std::string::npos) {
      __builtin_trap();
    }
  }
  return 0;
}
