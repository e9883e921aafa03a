// The parts of an http URL that the browser hosts need: credentials split off, relative
// references resolved.
#pragma once

#include <string>

struct TUrl {
  std::string scheme;  // lower case, e.g. "http"
  std::string user;    // percent-decoded user information
  std::string password;
  bool hasCredentials = false;
  std::string host;
  int port = 0;      // 0: the scheme's default
  std::string path;  // from the first '/', with query; "/" when absent
  std::string fragment;

  // Parses scheme://[user[:password]@]host[:port][/path][?query][#fragment]. False when the
  // text has no scheme or no host, the port is not a number in 1..65535, or the text holds a
  // control character (a byte below 0x20, or 0x7f) anywhere.
  static bool Parse(const std::string& text, TUrl* out);
  // The URL without user information and fragment: what may be shown or reported.
  std::string WithoutCredentials() const;
  int EffectivePort() const;
  // host, plus ":port" when the port is not the scheme's default: the Host header.
  std::string HostHeader() const;
};

// Resolves a reference found in a document against the document's URL (no credentials are
// carried over). Handles absolute URLs, "//host/...", "/path", "?query" and relative paths
// with "." and ".." segments.
std::string ResolveUrl(const TUrl& base, const std::string& reference);

// Base64 of "user:password", the Basic credentials.
std::string BasicCredentials(const std::string& user, const std::string& password);
