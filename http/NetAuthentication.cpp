/*
 * Builds HTTP Basic authentication. NetCreateAuthentication picks the scheme object from the first
 * word of a WWW-Authenticate value. Next reads that challenge's parameters and realm from
 * AuthParams. Authentication Base64-encodes "user:password" into the Authorization value.
 */
#include "http/NetAuthentication.h"

#include "http/NetHeaderList.h"

std::string NetBase64Encode(const std::string& data) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((data.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // Each full group of three bytes becomes a 24-bit value split into four 6-bit alphabet indexes.
  // The casts to unsigned char keep bytes above 0x7F from sign-extending into the high bits.
  for (; i + 3 <= data.size(); i += 3) {
    const unsigned v = static_cast<unsigned char>(data[i]) << 16 |
                       static_cast<unsigned char>(data[i + 1]) << 8 |
                       static_cast<unsigned char>(data[i + 2]);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  // One or two bytes remain here, encoded as if zero-padded, and the missing characters become
  // "=". For example, 10 input bytes give 12 characters, then two more and "==".
  const std::size_t left = data.size() - i;
  if (left > 0) {
    unsigned v = static_cast<unsigned char>(data[i]) << 16;
    if (left == 2)
      v |= static_cast<unsigned char>(data[i + 1]) << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += left == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

namespace {

std::string FirstWord(const std::string& text) {
  const std::string trimmed = NetTrim(text);
  return trimmed.substr(0, trimmed.find(' '));
}

}  // namespace

TNetAuthWhatsNext TNetBasicAuthentication::Next() {
  for (const std::string& challenge : AuthParams) {
    if (!NetSameText(FirstWord(challenge), "Basic"))
      continue;
    Params.clear();
    const std::string trimmed = NetTrim(challenge);
    const std::size_t blank = trimmed.find(' ');
    std::string rest = blank == std::string::npos ? std::string() : trimmed.substr(blank + 1);
    std::size_t start = 0;
    // Splits on the exact two-character separator ", ". A trailing ", " yields one empty
    // parameter, and the loop ends once start passes the end.
    while (start <= rest.size() && !rest.empty()) {
      std::size_t end = rest.find(", ", start);
      if (end == std::string::npos)
        end = rest.size();
      Params.push_back(rest.substr(start, end - start));
      start = end + 2;
    }
    for (const std::string& param : Params) {
      const std::size_t equals = param.find('=');
      if (equals == std::string::npos || !NetSameText(NetTrim(param.substr(0, equals)), "realm")) {
        continue;
      }
      // The realm without its quotes (its first and last character).
      const std::string quoted = param.substr(equals + 1);
      fRealm = quoted.size() >= 2 ? quoted.substr(1, quoted.size() - 2) : std::string();
    }
    // Only the first Basic challenge is read; without one, Params and the realm keep their earlier
    // values. The result depends on Username alone.
    break;
  }
  return Username.empty() ? wnAskTheProgram : wnDoRequest;
}

std::string TNetBasicAuthentication::Authentication() {
  return "Basic " + NetBase64Encode(Username + ":" + Password);
}

std::unique_ptr<TNetAuthentication> NetCreateAuthentication(const std::string& challenge) {
  if (NetSameText(FirstWord(challenge), "Basic")) {
    return std::make_unique<TNetBasicAuthentication>();
  }
  return nullptr;
}
