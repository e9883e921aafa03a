#include "platform/browser/Url.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

std::string Lower(std::string s) {
  for (char& c : s)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  return -1;
}

std::string PercentDecode(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size()) {
      const int hi = HexValue(s[i + 1]);
      const int lo = HexValue(s[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

// Removes "." and ".." segments of an absolute path (the part before any query).
std::string RemoveDotSegments(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 1;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos)
      slash = path.size();
    parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  std::vector<std::string> kept;
  for (size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    if (parts[i] == ".") {
      if (last)
        kept.emplace_back();
    } else if (parts[i] == "..") {
      if (!kept.empty())
        kept.pop_back();
      if (last)
        kept.emplace_back();
    } else {
      kept.push_back(parts[i]);
    }
  }
  std::string out;
  for (const std::string& k : kept)
    out += "/" + k;
  return out.empty() ? "/" : out;
}

}  // namespace

bool TUrl::Parse(const std::string& text, TUrl* out) {
  // Control characters (CR and LF above all) would land in the request head.
  if (std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
      }))
    return false;
  TUrl u;
  const size_t colon = text.find("://");
  if (colon == std::string::npos || colon == 0)
    return false;
  u.scheme = Lower(text.substr(0, colon));
  for (char c : u.scheme)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
      return false;
  std::string rest = text.substr(colon + 3);
  if (const size_t hash = rest.find('#'); hash != std::string::npos) {
    u.fragment = rest.substr(hash + 1);
    rest.erase(hash);
  }
  const size_t pathStart = rest.find_first_of("/?");
  std::string authority = rest.substr(0, pathStart);
  u.path = pathStart == std::string::npos ? "/" : rest.substr(pathStart);
  if (!u.path.empty() && u.path[0] == '?')
    u.path = "/" + u.path;
  // The user information ends at the last '@' of the authority: a password may hold '@'.
  if (const size_t at = authority.rfind('@'); at != std::string::npos) {
    const std::string info = authority.substr(0, at);
    authority.erase(0, at + 1);
    const size_t sep = info.find(':');
    u.user = PercentDecode(info.substr(0, sep));
    if (sep != std::string::npos)
      u.password = PercentDecode(info.substr(sep + 1));
    u.hasCredentials = true;
  }
  if (const size_t portSep = authority.rfind(':'); portSep != std::string::npos) {
    const std::string digits = authority.substr(portSep + 1);
    authority.erase(portSep);
    if (!digits.empty()) {
      if (digits.size() > 5 || !std::all_of(digits.begin(), digits.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c));
          }))
        return false;
      u.port = std::stoi(digits);
      if (u.port < 1 || u.port > 65535)
        return false;
    }
  }
  u.host = Lower(authority);
  if (u.host.empty())
    return false;
  *out = std::move(u);
  return true;
}

int TUrl::EffectivePort() const {
  if (port)
    return port;
  return scheme == "https" ? 443 : 80;
}

std::string TUrl::HostHeader() const {
  if (port && port != (scheme == "https" ? 443 : 80))
    return host + ":" + std::to_string(port);
  return host;
}

std::string TUrl::WithoutCredentials() const {
  return scheme + "://" + HostHeader() + path;
}

std::string ResolveUrl(const TUrl& base, const std::string& reference) {
  std::string ref = reference;
  // Surrounding blanks in attribute values are not part of the reference.
  while (!ref.empty() && std::isspace(static_cast<unsigned char>(ref.front())))
    ref.erase(0, 1);
  while (!ref.empty() && std::isspace(static_cast<unsigned char>(ref.back())))
    ref.pop_back();
  if (const size_t hash = ref.find('#'); hash != std::string::npos)
    ref.erase(hash);
  TUrl absolute;
  if (TUrl::Parse(ref, &absolute))
    return absolute.WithoutCredentials();
  if (ref.rfind("//", 0) == 0) {
    if (TUrl::Parse(base.scheme + ":" + ref, &absolute))
      return absolute.WithoutCredentials();
    return base.WithoutCredentials();
  }
  const std::string origin = base.scheme + "://" + base.HostHeader();
  const size_t baseQuery = base.path.find('?');
  const std::string basePath = base.path.substr(0, baseQuery);
  if (ref.empty())
    return origin + base.path;
  if (ref[0] == '?')
    return origin + basePath + ref;
  const size_t refQuery = ref.find('?');
  const std::string refPath = ref.substr(0, refQuery);
  const std::string refTail = refQuery == std::string::npos ? "" : ref.substr(refQuery);
  std::string merged;
  if (refPath[0] == '/') {
    merged = refPath;
  } else {
    merged = basePath.substr(0, basePath.rfind('/') + 1) + refPath;
  }
  return origin + RemoveDotSegments(merged) + refTail;
}

std::string BasicCredentials(const std::string& user, const std::string& password) {
  static const char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const std::string in = user + ":" + password;
  std::string out;
  size_t i = 0;
  for (; i + 2 < in.size(); i += 3) {
    const unsigned v = (static_cast<unsigned char>(in[i]) << 16) |
                       (static_cast<unsigned char>(in[i + 1]) << 8) |
                       static_cast<unsigned char>(in[i + 2]);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  if (i + 1 == in.size()) {
    const unsigned v = static_cast<unsigned char>(in[i]) << 16;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += "==";
  } else if (i + 2 == in.size()) {
    const unsigned v =
        (static_cast<unsigned char>(in[i]) << 16) | (static_cast<unsigned char>(in[i + 1]) << 8);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += '=';
  }
  return out;
}
