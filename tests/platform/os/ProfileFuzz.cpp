// Feeds arbitrary bytes as an INI file to the profile services. Every section and key the file
// lists must read back as found; a write to one listed key must read back as written and leave
// every other reading as it was, and a write the service refuses must leave the file untouched.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/os/AtomicFile.h"
#include "platform/os/Profile.h"

namespace {

// What the reading services show of a file: per listed section (in order, repeats included),
// its keys and their values.
using TView = std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>;

constexpr char kMissing[] = "\x01missing\x01";
constexpr std::size_t kWholeValue = 1 << 20;

TView Read(const std::string& file) {
  TView view;
  for (const std::string& section : os::ReadProfileSectionNames(file)) {
    std::vector<std::pair<std::string, std::string>> keys;
    for (const std::string& key : os::ReadProfileKeyNames(file, section)) {
      const std::string value = os::ReadProfileString(file, section, key, kMissing, kWholeValue);
      if (value == kMissing)
        std::abort();  // a listed key is always found
      keys.emplace_back(key, value);
    }
    view.emplace_back(section, std::move(keys));
  }
  return view;
}

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i]))
      return false;
  }
  return true;
}

std::string ScratchFile() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/p1-profile-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
      std::abort();
    return std::string(pattern);
  }();
  return folder + "/fuzz.ini";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file = ScratchFile();
  const std::string content(reinterpret_cast<const char*>(data), size);
  if (os::ReplaceFileAtomically(file, content, 0600) != 0)
    std::abort();
  const TView before = Read(file);

  // The classic entry point never overruns a small buffer and always ends it.
  char small[8];
  const DWORD copied = GetPrivateProfileStringA(nullptr, nullptr, "", small, sizeof small,
                                                file.c_str());
  if (copied >= sizeof small || small[copied] != '\0')
    std::abort();

  if (before.empty() || before.front().second.empty())
    return 0;
  const std::string& section = before.front().first;
  const std::string& key = before.front().second.front().first;
  const int result = os::WriteProfileString(file, section, key, std::string("written"));
  std::string after;
  if (result != 0) {
    if (!os::ReadWholeFile(file, after) || after != content)
      std::abort();  // a refused write changes nothing
    return 0;
  }
  TView expected = before;
  // Every listing of the first section of that name reads that section; there every key of
  // that name reads the first one's value.
  for (auto& [name, keys] : expected) {
    if (!SameName(name, section))
      continue;
    for (auto& [k, value] : keys) {
      if (SameName(k, key))
        value = "written";
    }
  }
  if (os::ReadProfileString(file, section, key, kMissing, kWholeValue) != "written")
    std::abort();
  if (Read(file) != expected)
    std::abort();
  return 0;
}
