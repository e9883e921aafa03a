// A real lighttpd on a free loopback port, serving a temporary document root, for interop runs
// and benchmarks. The configuration comes from lighttpd.conf.in beside this file.
#pragma once

#include <sys/types.h>
#include <string>

class TLighttpd {
 public:
  // `users` holds "name:password" lines for Basic authentication under "/secure/".
  explicit TLighttpd(const std::string& users = {});
  ~TLighttpd();
  TLighttpd(const TLighttpd&) = delete;
  TLighttpd& operator=(const TLighttpd&) = delete;

  // Writes a file under the document root (folders are created).
  void AddFile(const std::string& relativePath, const std::string& content);
  std::string Url(const std::string& path) const;
  std::string DocumentRoot() const { return fWorkDir + "/docroot"; }
  int Port() const { return fPort; }

 private:
  std::string fWorkDir;
  int fPort = 0;
  pid_t fPid = -1;
};
