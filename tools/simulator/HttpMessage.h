// Request parsing and answer composition for the simulator's HTTP listeners. The receiver's
// server is small and strict; these helpers reproduce its rules, not a general HTTP stack.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sim {

struct THttpRequest {
  std::string Method;
  std::string Target;   // as sent: path plus "?" and query
  std::string Path;     // the part of Target before "?"
  std::string Query;    // the part after "?", still escaped
  std::string Version;  // "HTTP/1.0", "HTTP/1.1", ...
  // Header names are kept exactly as sent; lookups are case-sensitive, as on the receiver.
  std::vector<std::pair<std::string, std::string>> Headers;

  const std::string* Header(std::string_view exactName) const;
};

// Byte offset just past the empty line that ends a request head, or npos while incomplete.
// Lines may end in LF or CRLF.
size_t FindHeadEnd(std::string_view data);

// Offset just past the first line, or npos while no LF has arrived.
size_t FindLineEnd(std::string_view data);

enum class TRequestParse { Ok, BadRequest };

// Parses "METHOD SP target SP HTTP/1.x" and the header lines. A missing version or one that is
// not an eight-character "HTTP/1.<digit>" is a bad request.
TRequestParse ParseRequestHead(std::string_view head, THttpRequest& out);

// Splits a query at "&" and "=" and percent-decodes names and values. Later keys win.
std::map<std::string, std::string> ParseQuery(std::string_view query);

std::string PercentDecode(std::string_view text);

// Lenient Base64: characters outside the alphabet are skipped, padding ends the data.
std::string DecodeBase64Lenient(std::string_view text);
std::string EncodeBase64(std::string_view bytes);

// An answer before serialisation. Headers sit in a byte-wise ordered map, which is the order in
// which the receiver writes them.
struct THttpResponse {
  int Status = 200;
  std::string Reason = "OK";
  std::map<std::string, std::string> Headers;
  std::string Body;
  bool SendBody = true;  // false for answers to HEAD
};

// "<version> <status> <reason>" CRLF, the headers, CRLF.
std::string SerializeHead(std::string_view version, const THttpResponse& response);

}  // namespace sim
