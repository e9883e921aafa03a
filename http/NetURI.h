// A URL split into its parts. No percent-decoding takes place: every part is kept exactly as
// written, and the parts joined again give back what a request sends.
#pragma once

#include <string>

class TNetURI {
 public:
  TNetURI() = default;
  explicit TNetURI(const std::string& uri) { SetURI(uri); }

  std::string Protocol;
  std::string Username;
  std::string Password;
  std::string Host;
  std::string Port;
  // The directory part: with a scheme it begins and ends with "/".
  std::string Path;
  std::string Document;
  // The query with its leading "?".
  std::string Params;
  // The fragment without its "#".
  std::string Bookmark;

  // Replaces every part by those of `uri`.
  void SetURI(const std::string& uri);

  // Resolves a directory path against a base directory: a path beginning with "/" replaces the
  // base; a relative one is appended to it; "." and ".." segments are then resolved.
  static std::string MergePaths(const std::string& base, const std::string& relative);
};
