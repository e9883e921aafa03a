/*
 * Provides text-level readers and writers for an Enigma 2 receiver's HTTP answers. These use plain
 * string searches rather than an XML parser. Element text is located by tag pairs inside a [from,
 * to) range and then trimmed and unescaped. ParseCurrentService splits the answer into the service
 * block and the event list, then fills Now and Next from the first two events. The URL helpers
 * pull a zap reference out of a page request and build stream URLs from the receiver's address and
 * password.
 */
#include "app/Enigma2Answers.h"

#include <cctype>
#include <cstdlib>
#include <ctime>

namespace {

// Returns -1 for any character that is not a hex digit; callers test `>= 0` before using the
// value.
int HexValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// Turns "+" into a blank and "%XX" into its byte, so "1%3A0+x" becomes "1:0 x". A "%" without two
// hex digits after it is copied as is.
std::string PercentDecode(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() &&
        HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else if (text[i] == '+') {
      out += ' ';
    } else {
      out += text[i];
    }
  }
  return out;
}

// Text made only of blanks, tabs or line ends yields an empty string.
std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos)
    return {};
  const size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// XML's entities and numeric character references (ASCII ones; others are kept as written).
std::string Unescape(const std::string& text) {
  // At each "&", the named entities are tried first, then numeric references; anything unmatched
  // copies the "&" and moves on one character.
  static const std::pair<const char*, char> kNamed[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::string out;
  for (size_t i = 0; i < text.size();) {
    if (text[i] != '&') {
      out += text[i++];
      continue;
    }
    bool done = false;
    for (const auto& [name, ch] : kNamed) {
      const std::string n = name;
      if (text.compare(i, n.size(), n) == 0) {
        out += ch;
        i += n.size();
        done = true;
        break;
      }
    }
    // Example: for "&#x41;" the semicolon is 5 characters on and the reference is hex, so digits
    // is "41", code is 65, and the result is "A". "&#200;" stays as written because its code is
    // 128 or more.
    if (!done && text.compare(i, 2, "&#") == 0) {
      const size_t semi = text.find(';', i);
      // References longer than 8 characters from "&" to ";" are not decoded.
      if (semi != std::string::npos && semi - i <= 8) {
        const bool hex = i + 2 < semi && (text[i + 2] == 'x' || text[i + 2] == 'X');
        const std::string digits = text.substr(i + (hex ? 3 : 2), semi - i - (hex ? 3 : 2));
        char* end = nullptr;
        const long code = std::strtol(digits.c_str(), &end, hex ? 16 : 10);
        // strtol must consume every digit (`*end` is the terminator); an empty or partly numeric
        // reference such as "&#1a;" is kept as written.
        if (!digits.empty() && end && *end == '\0' && code > 0 && code < 128) {
          out += static_cast<char>(code);
          i = semi + 1;
          done = true;
        }
      }
    }
    if (!done)
      out += text[i++];
  }
  return out;
}

// The text of the first <tag>...</tag> in [from, to), trimmed; empty when missing.
std::string ElementText(const std::string& xml, const std::string& tag, size_t from = 0,
                        size_t to = std::string::npos) {
  // The range only limits where the tags may lie: the opening tag must start before `to`, and the
  // closing tag must not start after it.
  const std::string open = "<" + tag + ">";
  const size_t start = xml.find(open, from);
  if (start == std::string::npos || (to != std::string::npos && start >= to))
    return {};
  const size_t end = xml.find("</" + tag + ">", start);
  if (end == std::string::npos || (to != std::string::npos && end > to))
    return {};
  return Trim(xml.substr(start + open.size(), end - start - open.size()));
}

// Reads only inside one event's [from, to), so tags of the following event are never picked up.
TProgramme ProgrammeOf(const std::string& xml, size_t from, size_t to) {
  TProgramme programme;
  programme.Title = Unescape(ElementText(xml, "e2eventtitle", from, to));
  programme.Start = std::atoll(ElementText(xml, "e2eventstart", from, to).c_str());
  programme.Duration = std::atoll(ElementText(xml, "e2eventduration", from, to).c_str());
  // atoll of a missing element gives 0, so a programme without a start time counts as unknown.
  programme.Known = !programme.Title.empty() && programme.Title != "N/A" && programme.Start > 0;
  return programme;
}

// Formats in the local time zone using the reentrant localtime_r, e.g. "20:15".
std::string ClockTime(long long unixSeconds) {
  const std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  localtime_r(&t, &local);
  char text[16];
  std::strftime(text, sizeof text, "%H:%M", &local);
  return text;
}

}  // namespace

std::string ZapReferenceOf(const std::string& url, const std::string& address) {
  const size_t scheme = url.find("://");
  if (scheme == std::string::npos)
    return {};
  const size_t pathStart = url.find('/', scheme + 3);
  if (pathStart == std::string::npos)
    return {};
  std::string authority = url.substr(scheme + 3, pathStart - scheme - 3);
  const size_t at = authority.rfind('@');
  // User info before the last "@" is dropped, so "root:pw@box" compares as "box".
  if (at != std::string::npos)
    authority.erase(0, at + 1);
  // Port 80 written or omitted counts as the same host on either side; any other difference in
  // port or name rejects the URL.
  const bool sameHost = authority == address || authority + ":80" == address ||
                        authority == address + ":80";
  if (!sameHost)
    return {};
  const size_t queryStart = url.find('?', pathStart);
  const size_t fragment = url.find('#', pathStart);
  const std::string path = url.substr(pathStart, queryStart == std::string::npos
                                                     ? fragment - pathStart
                                                     : queryStart - pathStart);
  if (path != "/api/zap" && path != "/web/zap")
    return {};
  if (queryStart == std::string::npos)
    return {};
  const std::string query = url.substr(
      queryStart + 1, fragment == std::string::npos ? std::string::npos : fragment - queryStart - 1);
  size_t p = 0;
  // Using `<=` lets an empty trailing pair be looked at too. Only the first pair beginning with
  // "sRef=" counts.
  while (p <= query.size()) {
    const size_t amp = query.find('&', p);
    const std::string pair = query.substr(p, amp == std::string::npos ? std::string::npos : amp - p);
    if (pair.compare(0, 5, "sRef=") == 0)
      return PercentDecode(pair.substr(5));
    if (amp == std::string::npos)
      break;
    p = amp + 1;
  }
  return {};
}

// Encodes every byte outside [0-9A-Za-z], so "1:0:1" becomes "1%3A0%3A1". The byte is taken as
// unsigned, so bytes above 127 are also encoded as two hex digits.
std::string EncodeReference(const std::string& reference) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : reference) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte)) {
      out += c;
    } else {
      out += '%';
      out += kDigits[byte >> 4];
      out += kDigits[byte & 15];
    }
  }
  return out;
}

TCurrentService ParseCurrentService(const std::string& xml) {
  TCurrentService service;
  const size_t root = xml.find("<e2currentserviceinformation>");
  if (root == std::string::npos)
    return service;
  // Parsed is set as soon as the root element is found, even when the service or event parts are
  // missing.
  service.Parsed = true;
  const size_t serviceStart = xml.find("<e2service>", root);
  // The closing tag is searched from the root, not from the opening tag, so both must appear in
  // order for the service fields to be read.
  const size_t serviceEnd = xml.find("</e2service>", root);
  if (serviceStart != std::string::npos && serviceEnd != std::string::npos) {
    service.Reference = Unescape(ElementText(xml, "e2servicereference", serviceStart, serviceEnd));
    // Escaped once by the receiver and once more by its template.
    service.Name = Unescape(Unescape(ElementText(xml, "e2servicename", serviceStart, serviceEnd)));
  }
  // A playing service has the flags 0 ("1:0:...", "4097:0:..."); a bouquet (flags 7) named
  // in standby by some receivers is no service.
  const size_t flags = service.Reference.find(':');
  // Example: "1:0:19:..." has ":0:" at its first colon and is kept. "1:7:1:..." is cleared
  // together with its name, as is an empty reference, where find returns npos.
  if (flags == std::string::npos || service.Reference.compare(flags, 3, ":0:") != 0) {
    service.Reference.clear();
    service.Name.clear();
  }
  size_t p = xml.find("<e2eventlist>", root);
  // The first event after the event list's opening tag becomes Now and the one after its closing
  // tag becomes Next. A missing event leaves that programme and any later one at their defaults
  // (Known false).
  for (TProgramme* programme : {&service.Now, &service.Next}) {
    if (p == std::string::npos)
      break;
    const size_t start = xml.find("<e2event>", p);
    const size_t end = start == std::string::npos ? start : xml.find("</e2event>", start);
    if (end == std::string::npos)
      break;
    *programme = ProgrammeOf(xml, start, end);
    p = end;
  }
  return service;
}

std::string CurrentServiceHint(const TCurrentService& service) {
  std::string hint = service.Name;
  if (service.Now.Known)
    hint += "\nNow: " + ClockTime(service.Now.Start) + " " + service.Now.Title;
  if (service.Next.Known)
    hint += "\nNext: " + ClockTime(service.Next.Start) + " " + service.Next.Title;
  return hint;
}

std::string StreamUrlOfPlaylist(const std::string& m3u) {
  size_t p = 0;
  // Lines are split on "\n" and trimmed, so "\r\n" endings work. A line containing a blank or tab
  // inside it is skipped.
  while (p < m3u.size()) {
    const size_t lf = m3u.find('\n', p);
    const std::string line = Trim(m3u.substr(p, lf == std::string::npos ? std::string::npos : lf - p));
    if (line.compare(0, 7, "http://") == 0 && line.find_first_of(" \t") == std::string::npos)
      return line;
    if (lf == std::string::npos)
      break;
    p = lf + 1;
  }
  return {};
}

std::string StreamUrlWithCredentials(const std::string& streamUrl, const std::string& password) {
  if (streamUrl.compare(0, 7, "http://") != 0)
    return streamUrl;
  const size_t slash = streamUrl.find('/', 7);
  const std::string authority = streamUrl.substr(7, slash == std::string::npos ? slash : slash - 7);
  if (authority.find('@') != std::string::npos)
    return streamUrl;
  return "http://root:" + password + "@" + streamUrl.substr(7);
}

std::string DefaultStreamUrl(const std::string& address, const std::string& reference) {
  std::string host = address;
  const size_t colon = host.rfind(':');
  // Drops a trailing port, so "box:8080" gives host "box". A colon followed by "]" belongs to a
  // bracketed literal and is kept.
  if (colon != std::string::npos && host.find(']', colon) == std::string::npos)
    host.resize(colon);
  return "http://" + host + ":8001/" + reference;
}
