/*
 * Parses line-oriented channel-list text into services and bouquets, and builds the receiver's
 * reference strings for them. Parse walks the text one line at a time. A "bouquet" line appends a
 * TBouquet. A "channel" line builds a TService from its fields, reuses an earlier service with the
 * same name (and sid, if given) or else fills the omitted numbers from the new service's index,
 * and then appends that index to the last bouquet. Every error goes through Fail, which throws
 * ESimulatorError with the 1-based line number. Load and Default both feed their text through
 * Parse, and FindService matches against Reference() output.
 */
#include "tools/simulator/ChannelList.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/simulator/SimulatorError.h"

namespace sim {

namespace {

// Lowercase hex without leading zeros, so 0x6dca gives "6dca" and 0 gives "0". The 16-byte buffer
// holds the 8 digits of any uint32_t.
std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%x", value);
  return text;
}

// Carriage returns are trimmed along with blanks, so a file with CRLF line ends parses the same as
// one with LF.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r')) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

// At most 8 digits are accepted, so the value always fits in uint32_t without overflow. Empty text
// and a "0x" prefix are rejected.
bool ParseHex(std::string_view text, uint32_t& out) {
  if (text.empty() || text.size() > 8) {
    return false;
  }
  uint32_t value = 0;
  for (const char c : text) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return false;
    }
    value = value * 16 + static_cast<uint32_t>(digit);
  }
  out = value;
  return true;
}

// Marked noreturn, so callers may go on as if the checked condition held.
[[noreturn]] void Fail(int line, const std::string& what) {
  throw ESimulatorError("channel list line " + std::to_string(line) + ": " + what);
}

// Accepts only 0 to 0x1FFE. For example, "1fff" and "20000" both fail with the key named in the
// message.
int ParsePid(int line, std::string_view key, std::string_view text) {
  uint32_t value = 0;
  if (!ParseHex(text, value) || value > 0x1FFE) {
    Fail(line, std::string(key) + " is not a PID in hex: " + std::string(text));
  }
  return static_cast<int>(value);
}

// Records which fields a channel line actually gave. TService's defaults (0 and -1) cannot tell an
// omitted value from a given one, and HasSid also decides how services merge.
struct TPending {
  bool HasVideo = false, NoVideo = false, HasPcr = false, HasPmt = false, HasSid = false;
};

}  // namespace

// For example, a TV service with sid 0x6dca, tsid 0x44d, onid 1 and ns 0xc00000 gives
// "1:0:1:6dca:44d:1:c00000:0:0:0:".
std::string TService::Reference() const {
  return "1:0:" + std::string(Radio ? "2" : "1") + ":" + Hex(Sid) + ":" + Hex(Tsid) + ":" +
         Hex(Onid) + ":" + Hex(Namespace) + ":0:0:0:";
}

// For example, the first TV bouquet (Id 0x33fc5) gives a reference ending in
// "userbouquet.33fc5.tv".
std::string TBouquet::Reference() const {
  const std::string id = Hex(Id);
  return "4097:7:0:" + id + ":0:0:0:0:0:0:/var/tuxbox/config/enigma/userbouquet." + id +
         (Radio ? ".radio" : ".tv");
}

// Each byte is escaped on its own, so a blank becomes "%20", '/' becomes "%2f", and a two-byte
// UTF-8 letter becomes two "%xx" triples.
std::string EscapeReference(std::string_view reference) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (const char c : reference) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
        (byte >= '0' && byte <= '9') || byte == ':') {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(kDigits[byte >> 4]);
      out.push_back(kDigits[byte & 15]);
    }
  }
  return out;
}

// A linear search that rebuilds each service's reference and returns the first match. Bouquet
// references are never matched, so they give -1.
int TChannelList::FindService(std::string_view reference) const {
  for (size_t i = 0; i < Services.size(); ++i) {
    if (Services[i].Reference() == reference) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

TChannelList TChannelList::Parse(std::string_view text) {
  TChannelList list;
  std::vector<TPending> pending;
  int lineNumber = 0;
  while (!text.empty()) {
    ++lineNumber;
    // A last line without '\n' is taken whole. lineNumber counts blank and comment lines too, so
    // error numbers match the file's lines.
    const size_t lf = text.find('\n');
    std::string_view line = Trim(text.substr(0, lf));
    text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
    if (line.empty() || line.front() == '#') {
      continue;
    }
    const size_t space = line.find(' ');
    const std::string_view keyword = line.substr(0, space);
    const std::string_view rest =
        space == std::string_view::npos ? std::string_view() : Trim(line.substr(space + 1));
    if (keyword == "bouquet") {
      // The bouquet name is everything after the kind, trimmed, with inner blanks kept.
      const size_t kindEnd = rest.find(' ');
      const std::string_view kind = rest.substr(0, kindEnd);
      if (kind != "tv" && kind != "radio") {
        Fail(lineNumber, "a bouquet is \"tv\" or \"radio\"");
      }
      TBouquet bouquet;
      bouquet.Radio = kind == "radio";
      bouquet.Name = kindEnd == std::string_view::npos
                         ? std::string()
                         : std::string(Trim(rest.substr(kindEnd + 1)));
      if (bouquet.Name.empty()) {
        Fail(lineNumber, "a bouquet needs a name");
      }
      // Ids run from 0x33fc5 in file order: the second bouquet gets 0x33fc6.
      bouquet.Id = 0x33fc5 + static_cast<uint32_t>(list.Bouquets.size());
      list.Bouquets.push_back(std::move(bouquet));
      continue;
    }
    if (keyword != "channel") {
      Fail(lineNumber, "expected \"bouquet\" or \"channel\"");
    }
    if (list.Bouquets.empty()) {
      Fail(lineNumber, "a channel before the first bouquet");
    }
    const size_t bar = rest.find('|');
    TService service;
    TPending flags;
    // The name is the text before the first '|' and may contain blanks. Without a '|', the whole
    // rest is the name and there are no fields.
    service.Name = std::string(Trim(rest.substr(0, bar)));
    // The service starts with the bouquet's kind. A "radio" field can still make a service in a TV
    // bouquet a radio one.
    service.Radio = list.Bouquets.back().Radio;
    if (service.Name.empty()) {
      Fail(lineNumber, "a channel needs a name");
    }
    std::string_view fields =
        bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
    // Fields end at the next blank or tab, which is why a provider can be only one word.
    while (!(fields = Trim(fields)).empty()) {
      const size_t end = fields.find_first_of(" \t");
      const std::string_view field = fields.substr(0, end);
      fields.remove_prefix(end == std::string_view::npos ? fields.size() : end);
      if (field == "radio") {
        service.Radio = true;
        continue;
      }
      const size_t eq = field.find('=');
      if (eq == std::string_view::npos) {
        Fail(lineNumber, "field without \"=\": " + std::string(field));
      }
      const std::string_view key = field.substr(0, eq);
      const std::string_view value = field.substr(eq + 1);
      uint32_t number = 0;
      auto hexField = [&](uint32_t& target) {
        if (!ParseHex(value, number)) {
          Fail(lineNumber, std::string(key) + " is not a hex number: " + std::string(value));
        }
        target = number;
      };
      if (key == "sid") {
        hexField(service.Sid);
        flags.HasSid = true;
      } else if (key == "tsid") {
        hexField(service.Tsid);
      } else if (key == "onid") {
        hexField(service.Onid);
      } else if (key == "ns") {
        hexField(service.Namespace);
      } else if (key == "pmt") {
        service.Pids.Pmt = ParsePid(lineNumber, key, value);
        flags.HasPmt = true;
      } else if (key == "video") {
        // "none" is recorded separately so that the defaults below do not assign a video PID.
        if (value == "none") {
          flags.NoVideo = true;
        } else {
          service.Pids.Video = ParsePid(lineNumber, key, value);
          flags.HasVideo = true;
        }
      } else if (key == "pcr") {
        service.Pids.Pcr = ParsePid(lineNumber, key, value);
        flags.HasPcr = true;
      } else if (key == "audio") {
        std::string_view pids = value;
        // Splits on commas. A trailing comma ends the loop harmlessly, but an empty item such as
        // "100,,101" fails in ParsePid. An empty "audio=" leaves the list empty, and the default
        // fills it later.
        while (!pids.empty()) {
          const size_t comma = pids.find(',');
          service.Pids.Audio.push_back(ParsePid(lineNumber, key, pids.substr(0, comma)));
          pids.remove_prefix(comma == std::string_view::npos ? pids.size() : comma + 1);
        }
      } else if (key == "provider") {
        service.Provider = std::string(value);
      } else {
        Fail(lineNumber, "unknown field: " + std::string(key));
      }
    }
    // A radio service without an explicit video PID is handled as if it had "video=none".
    if (service.Radio) {
      flags.NoVideo = !flags.HasVideo;
    }

    // A channel listed again in another bouquet is the same service.
    size_t index = list.Services.size();
    // Matching is by name and, only when this line gave a sid, by sid as well. On a match, this
    // line's other fields are dropped and the earlier service stays as it was, as with the second
    // "phoenix" line in the default text.
    for (size_t i = 0; i < list.Services.size(); ++i) {
      if (list.Services[i].Name == service.Name &&
          (!flags.HasSid || list.Services[i].Sid == service.Sid)) {
        index = i;
        break;
      }
    }
    if (index == list.Services.size()) {
      // Assigned values: a distinct sid and PID block per service, on one transponder.
      const auto n = static_cast<uint32_t>(index);
      if (!flags.HasSid) {
        service.Sid = 0x6d00 + n;
      }
      // Zero counts as omitted, so an explicit "tsid=0" is also replaced.
      if (service.Tsid == 0) {
        service.Tsid = 0x44d;
      }
      if (service.Onid == 0) {
        service.Onid = 1;
      }
      if (service.Namespace == 0) {
        service.Namespace = 0xc00000;
      }
      const int base = 0x100 + static_cast<int>(n) * 0x10;
      if (!flags.HasPmt) {
        service.Pids.Pmt = 0x64 + static_cast<int>(n);
      }
      if (!flags.HasVideo && !flags.NoVideo) {
        service.Pids.Video = base;
      }
      if (service.Pids.Audio.empty()) {
        service.Pids.Audio.push_back(base + 1);
      }
      if (!flags.HasPcr) {
        // Audio is never empty at this point, so a service without video takes its first audio PID
        // as PCR.
        service.Pids.Pcr = service.Pids.Video >= 0 ? service.Pids.Video : service.Pids.Audio[0];
      }
      if (service.Provider.empty()) {
        service.Provider = "Simulated";
      }
      list.Services.push_back(std::move(service));
    }
    // Only the index is stored, so one service can sit in several bouquets, or several times in
    // one bouquet.
    list.Bouquets.back().Services.push_back(index);
  }
  return list;
}

TChannelList TChannelList::Load(const std::string& path) {
  // Read in binary so the bytes stay unchanged; Trim removes the carriage returns later.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw ESimulatorError("cannot read channel list " + path);
  }
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str());
}

std::string_view TChannelList::DefaultText() {
  return R"(# The simulator's built-in channel list.
bouquet tv Favourites (TV)
channel Das Erste | sid=6dca tsid=44d onid=1 pmt=64 video=ff audio=100,101 pcr=ff provider=ARD
channel ZDF | sid=6d66 tsid=437 onid=1 pmt=65 video=6e audio=78,79 provider=ZDFvision
channel 3sat | sid=6d70 tsid=437 onid=1 pmt=66 video=d2 audio=dc,dd provider=ZDFvision
channel arte | sid=6dd4 tsid=451 onid=1 pmt=67 video=191 audio=192,193 provider=ARD
channel BR Fernsehen Süd | sid=6d0b tsid=44d onid=1 pmt=68 video=e1 audio=e2 provider=ARD
channel WDR Köln | sid=6d83 tsid=44d onid=1 pmt=69 video=15f audio=160 provider=ARD
channel phoenix | sid=6d72 tsid=437 onid=1 pmt=6a video=1ff audio=200 provider=ZDFvision
channel KiKA | sid=6d6e tsid=437 onid=1 pmt=6b video=12d audio=12e provider=ZDFvision
bouquet tv News
channel tagesschau24 | sid=6dcc tsid=44d onid=1 pmt=6c video=2a3 audio=2a4 provider=ARD
channel phoenix | sid=6d72
channel ZDFinfo | sid=6d74 tsid=437 onid=1 pmt=6d video=29b audio=29c provider=ZDFvision
bouquet radio Favourites (Radio)
channel Bayern 3 | sid=6d5d tsid=44d onid=1 pmt=6e audio=c1 provider=ARD
channel NDR 2 | sid=6d8a tsid=44d onid=1 pmt=6f audio=c3 provider=ARD
channel Deutschlandfunk | sid=6d8e tsid=44d onid=1 pmt=70 audio=1b6 provider=DLR
)";
}

// The built-in text is parsed again on every call.
TChannelList TChannelList::Default() {
  return Parse(DefaultText());
}

}  // namespace sim
