// Arbitrary playlist texts and receiver answers: the launcher's entries, the stream URL of an
// answer and its PID list.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/launcher/Playlist.h"
#include "tools/launcher/StreamResolver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const std::string& entry : strob::PlaylistEntries(text)) {
    // An entry is never empty, never a comment, and has no line break or outer blanks.
    if (entry.empty() || entry[0] == '#' || entry.find('\n') != std::string::npos ||
        entry.front() == ' ' || entry.back() == ' ') {
      __builtin_trap();
    }
    strob::IsReceiverUrl(entry);
  }
  const std::string url = strob::StreamUrlOfAnswer(text);
  // Whatever reaches a player is a plain http URL: no blank, no control character.
  for (const char c : url) {
    if (static_cast<unsigned char>(c) <= ' ' || c == '\x7f')
      __builtin_trap();
  }
  strob::TPidStreamUrl parsed;
  if (strob::ParsePidStreamUrl(url, parsed)) {
    const std::string known = strob::KnownPidsUrl(parsed);
    // The PIDs that remain are all known; the part before them stays as it was.
    if (known.rfind(parsed.Base, 0) != 0 ||
        known.find(strob::kUnknownPid, parsed.Base.size()) != std::string::npos) {
      __builtin_trap();
    }
    strob::AudioKnown(parsed);
    strob::VideoKnown(parsed);
  }
  return 0;
}
