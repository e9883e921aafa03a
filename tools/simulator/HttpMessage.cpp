/*
 * Parses request heads and queries, and builds answer heads, for the simulator's HTTP listeners.
 * FindHeadEnd and FindLineEnd tell a reader when enough bytes have arrived. ParseRequestHead then
 * splits the head into a THttpRequest whose Query stays escaped until ParseQuery decodes it. The
 * two Base64 helpers share one alphabet, and SerializeHead turns a THttpResponse into the status
 * line and header block.
 */
#include "tools/simulator/HttpMessage.h"

#include <cctype>

namespace sim {

// This is a linear scan in arrival order, so when names repeat the first one wins.
const std::string* THttpRequest::Header(std::string_view exactName) const {
  for (const auto& [name, value] : Headers) {
    if (name == exactName) {
      return &value;
    }
  }
  return nullptr;
}

size_t FindHeadEnd(std::string_view data) {
  // A head ends at the first line that is empty once a trailing CR is ignored.
  size_t lineStart = 0;
  while (lineStart < data.size()) {
    const size_t lf = data.find('\n', lineStart);
    if (lf == std::string_view::npos) {
      return std::string_view::npos;
    }
    const size_t length = lf - lineStart;
    // The lineStart > 0 test keeps a leading empty line from ending the head. For "GET /
    // HTTP/1.1\r\n\r\n" the second line starts at 16, has length 1 and is a lone CR, so the result
    // is 18.
    if (lineStart > 0 && (length == 0 || (length == 1 && data[lineStart] == '\r'))) {
      return lf + 1;
    }
    lineStart = lf + 1;
  }
  return std::string_view::npos;
}

size_t FindLineEnd(std::string_view data) {
  const size_t lf = data.find('\n');
  return lf == std::string_view::npos ? lf : lf + 1;
}

namespace {

std::string_view TrimLineEnd(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
    line.remove_suffix(1);
  }
  return line;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
    text.remove_suffix(1);
  }
  return text;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

}  // namespace

TRequestParse ParseRequestHead(std::string_view head, THttpRequest& out) {
  // Resetting out first means a bad request leaves it empty rather than holding fields from an
  // earlier parse.
  out = THttpRequest{};
  // An empty head gives an empty request line, which fails the first-space check below;
  // HttpExchange relies on this to answer an over-long head as a bad request.
  size_t lineEnd = head.find('\n');
  std::string_view requestLine = TrimLineEnd(head.substr(0, lineEnd));
  const size_t firstSpace = requestLine.find(' ');
  if (firstSpace == std::string_view::npos || firstSpace == 0) {
    return TRequestParse::BadRequest;
  }
  const size_t secondSpace = requestLine.find(' ', firstSpace + 1);
  // Two adjacent spaces would give an empty target, so they are refused.
  if (secondSpace == std::string_view::npos || secondSpace == firstSpace + 1) {
    return TRequestParse::BadRequest;
  }
  const std::string_view version = requestLine.substr(secondSpace + 1);
  // The length must be exactly eight, so "HTTP/1.10", a trailing blank, or a space inside the
  // target that shifts the split all fail here.
  if (version.size() != 8 || version.substr(0, 7) != "HTTP/1." ||
      !std::isdigit(static_cast<unsigned char>(version[7]))) {
    return TRequestParse::BadRequest;
  }
  out.Method = std::string(requestLine.substr(0, firstSpace));
  out.Target = std::string(requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1));
  out.Version = std::string(version);
  const size_t question = out.Target.find('?');
  out.Path = out.Target.substr(0, question);
  if (question != std::string::npos) {
    out.Query = out.Target.substr(question + 1);
  }

  // Each pass takes the next line. The loop ends at the empty line, when no LF follows, or when
  // nothing is left after the last LF.
  while (lineEnd != std::string_view::npos && lineEnd + 1 < head.size()) {
    const size_t start = lineEnd + 1;
    lineEnd = head.find('\n', start);
    const std::string_view line = TrimLineEnd(head.substr(start, lineEnd - start));
    if (line.empty()) {
      break;
    }
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
      continue;  // the receiver skips lines it cannot split
    }
    out.Headers.emplace_back(std::string(line.substr(0, colon)),
                             std::string(TrimBlanks(line.substr(colon + 1))));
  }
  return TRequestParse::Ok;
}

std::string PercentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // An escape needs two characters after the percent sign. A short or non-hex escape such as
    // "%4" or "%zz" is copied literally. Only a literal "+" becomes a space, so "a+b%2Bc" decodes
    // to "a b+c".
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = HexValue(text[i + 1]);
      const int low = HexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i] == '+' ? ' ' : text[i]);
  }
  return out;
}

std::map<std::string, std::string> ParseQuery(std::string_view query) {
  std::map<std::string, std::string> result;
  // For "a=1&b&&a=2" the result is {a: "2", b: ""}. The empty pair is skipped, a name without "="
  // gets an empty value, and the later a overwrites the earlier one.
  while (!query.empty()) {
    const size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    const size_t eq = pair.find('=');
    if (!pair.empty()) {
      result[PercentDecode(pair.substr(0, eq))] =
          eq == std::string_view::npos ? std::string() : PercentDecode(pair.substr(eq + 1));
    }
    if (amp == std::string_view::npos) {
      break;
    }
    query.remove_prefix(amp + 1);
  }
  return result;
}

namespace {
constexpr char kBase64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

std::string DecodeBase64Lenient(std::string_view text) {
  std::string out;
  unsigned accumulator = 0;
  int bits = 0;
  for (const char c : text) {
    if (c == '=') {
      break;
    }
    const char* found = nullptr;
    for (const char* p = kBase64Alphabet; *p != '\0'; ++p) {
      if (*p == c) {
        found = p;
        break;
      }
    }
    if (found == nullptr) {
      continue;
    }
    // Each symbol adds six bits, and a byte is emitted whenever eight are held. Four symbols hold
    // 6, then 12 bits (one byte out, 4 left), then 10 (one byte, 2 left), then 8 (one byte, 0
    // left), which gives three bytes. Fewer than eight trailing bits are dropped. The shift by
    // bits and the 0xFF mask pick out only the newest pending byte.
    accumulator = (accumulator << 6) | static_cast<unsigned>(found - kBase64Alphabet);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((accumulator >> bits) & 0xFF));
    }
  }
  return out;
}

std::string EncodeBase64(std::string_view bytes) {
  std::string out;
  size_t i = 0;
  // Each whole three-byte group becomes four symbols, taking the most significant six bits first.
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                       (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    for (int shift = 18; shift >= 0; shift -= 6) {
      out.push_back(kBase64Alphabet[(v >> shift) & 63]);
    }
  }
  // One leftover byte gives two symbols and "=="; two leftover bytes give three symbols and "=". A
  // 4-byte input therefore encodes to 8 characters.
  const size_t rest = bytes.size() - i;
  if (rest > 0) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) {
      v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    }
    out.push_back(kBase64Alphabet[(v >> 18) & 63]);
    out.push_back(kBase64Alphabet[(v >> 12) & 63]);
    out.push_back(rest == 2 ? kBase64Alphabet[(v >> 6) & 63] : '=');
    out.push_back('=');
  }
  return out;
}

std::string SerializeHead(std::string_view version, const THttpResponse& response) {
  std::string head;
  head.append(version);
  head += ' ' + std::to_string(response.Status) + ' ' + response.Reason + "\r\n";
  for (const auto& [name, value] : response.Headers) {
    head += name + ": " + value + "\r\n";
  }
  head += "\r\n";
  return head;
}

}  // namespace sim
