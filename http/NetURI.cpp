/*
 * Parses a URI string into protocol, credentials, host, port, path, document, parameters and
 * bookmark, and merges a relative path onto a base directory. SetURI resets every field first and
 * turns backslashes into slashes. It splits off an authority only when "://" is present, and the
 * remainder goes through SplitPathDocumentParams either way. MergePaths resolves "." and ".."
 * segments as text and touches no field.
 */
#include "http/NetURI.h"

#include <algorithm>
#include <vector>

namespace {

// Splits `rest` into directory, document and parameters: the directory ends at the last "/"
// before the first "?" (or, without one, the first "=").
void SplitPathDocumentParams(const std::string& rest, std::string& directory, std::string& document,
                             std::string& params) {
  std::size_t query = rest.find('?');
  if (query == std::string::npos)
    query = rest.find('=');
  const std::size_t end = query == std::string::npos ? rest.size() : query;
  // With end == 0, end - 1 would wrap and rfind would search the whole string, query included. For
  // "a/b/c.html?x=1" the result is directory "a/b/", document "c.html" and params "?x=1".
  const std::size_t slash = end == 0 ? std::string::npos : rest.rfind('/', end - 1);
  const std::size_t documentStart = slash == std::string::npos ? 0 : slash + 1;
  directory = rest.substr(0, documentStart);
  document = rest.substr(documentStart, end - documentStart);
  params = query == std::string::npos ? std::string() : rest.substr(query);
}

}  // namespace

void TNetURI::SetURI(const std::string& uri) {
  *this = TNetURI();
  std::string rest = uri;
  std::replace(rest.begin(), rest.end(), '\\', '/');

  const std::size_t schemeEnd = rest.find("://");
  if (schemeEnd != std::string::npos) {
    Protocol = rest.substr(0, schemeEnd);
    rest.erase(0, schemeEnd + 3);

    const std::size_t slash = rest.find('/');
    const std::string authority = rest.substr(0, slash);
    // The slash after the authority is dropped here and restored by the "/" prefix of Path, so an
    // absolute URI's Path always starts with "/".
    rest = slash == std::string::npos ? std::string() : rest.substr(slash + 1);

    std::string hostPart = authority;
    const std::size_t at = authority.find('@');
    if (at != std::string::npos) {
      const std::string userInfo = authority.substr(0, at);
      hostPart = authority.substr(at + 1);
      const std::size_t colon = userInfo.find(':');
      Username = userInfo.substr(0, colon);
      if (colon != std::string::npos)
        Password = userInfo.substr(colon + 1);
      // Without a user name any password is discarded, so ":pw@host" leaves both empty.
      if (Username.empty())
        Password.clear();
    }
    // The port is kept as the text after the first colon; with no colon, Port keeps its reset
    // value.
    const std::size_t colon = hostPart.find(':');
    Host = hostPart.substr(0, colon);
    if (colon != std::string::npos)
      Port = hostPart.substr(colon + 1);

    std::string directory;
    SplitPathDocumentParams(rest, directory, Document, Params);
    Path = "/" + directory;

    const std::size_t hash = Document.find('#');
    if (hash != std::string::npos) {
      Bookmark = Document.substr(hash + 1);
      Document.erase(hash);
    }
  } else {
    SplitPathDocumentParams(rest, Path, Document, Params);
  }

  // A '#' in the parameters, as in "?a=1#top", gives the bookmark "top" when the document held
  // none; for a URI without "://" this is the only place a bookmark is taken.
  if (Bookmark.empty()) {
    const std::size_t hash = Params.find('#');
    if (hash != std::string::npos) {
      Bookmark = Params.substr(hash + 1);
      Params.erase(hash);
    }
  }
}

std::string TNetURI::MergePaths(const std::string& base, const std::string& relative) {
  // A relative path starting with '/' replaces the base outright; otherwise the two are
  // concatenated as they stand, so base needs its trailing '/'.
  if (!relative.empty() && relative[0] == '/')
    return relative;
  const std::string joined = base + relative;
  // Resolve "." and ".." segments; the result keeps the leading and trailing "/".
  std::vector<std::string> segments;
  std::size_t start = 0;
  const bool absolute = !joined.empty() && joined[0] == '/';
  if (absolute)
    start = 1;
  while (start < joined.size()) {
    std::size_t slash = joined.find('/', start);
    const bool last = slash == std::string::npos;
    if (last)
      slash = joined.size();
    const std::string segment = joined.substr(start, slash - start);
    if (segment == "..") {
      if (!segments.empty())
        segments.pop_back();
    } else if (segment != "." && !(segment.empty() && !last)) {
      segments.push_back(segment);
    }
    start = slash + 1;
  }
  // Every kept segment gets a trailing slash, a final document name included: "/a/b/" with
  // "../c/./d" gives "/a/c/d/".
  std::string result = absolute ? "/" : "";
  for (const std::string& segment : segments) {
    if (segment.empty())
      continue;
    result += segment + "/";
  }
  return result;
}
