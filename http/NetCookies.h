// The cookie store of a client: cookies set by "Set-cookie" and "Set-cookie2" answer lines
// and the "Cookie" line of later requests.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <shared_mutex>
#include <string>
#include <vector>

class TNetNetscapeCookie {
 public:
  virtual ~TNetNetscapeCookie() = default;

  std::string CookieText;
  std::string Name;
  std::string Value;
  std::string Path;
  std::string Expires;
  std::int64_t MaxAge = -1;
  std::string Domain;
  bool Secure = false;
  std::string Version;
  std::string Comment;

  // Parses one cookie line (the value of a "Set-cookie" line).
  virtual void SetCookie(const std::string& text);
  // True when Expires is set and, read as a UTC date, is not after `nowUnix`.
  bool IsExpired(std::int64_t nowUnix) const;

 protected:
  // The attribute items after the name=value pair, names upper-cased.
  std::vector<std::string> fItems;
  std::string Attribute(const std::string& name, bool& found) const;
  bool HasFlag(const std::string& name) const;
};

class TNetCookieRFC2109 : public TNetNetscapeCookie {};

class TNetCookieRFC2965 : public TNetCookieRFC2109 {
 public:
  std::string CommentURL;
  bool Discard = false;
  std::vector<int> PortList;
  void SetCookie(const std::string& text) override;
};

// Domains in the order of their first cookie; per domain, cookies keyed by name.
class TNetCookies {
 public:
  struct TDomain {
    std::string Name;
    std::vector<std::unique_ptr<TNetCookieRFC2109>> Cookies;
  };

  // A client keeps at most this many cookies; further new ones are dropped.
  static constexpr std::size_t kMaxCookies = 3000;

  // Stores the cookie, replacing one of the same name and domain. False when the store is full.
  bool Add(std::unique_ptr<TNetCookieRFC2109> cookie);
  void RemoveExpired(std::int64_t nowUnix);
  const std::vector<TDomain>& Domains() const { return fDomains; }
  std::size_t Count() const;

  std::shared_mutex& Lock() { return fLock; }

 private:
  std::vector<TDomain> fDomains;
  std::shared_mutex fLock;
};

class TNetCookieManager {
 public:
  using TNewCookieEvent =
      std::function<void(TNetCookieManager* sender, TNetCookieRFC2109* cookie, bool& accept)>;
  TNewCookieEvent OnNewCookie;

  // One "Set-cookie" value, set by an answer from `host`.
  void AddCookie(const std::string& line, const std::string& host);
  // One "Set-cookie2" value.
  void AddCookie2(const std::string& line, const std::string& host);
  // The "Cookie" value for a request to `host` with the directory `path` (empty: no line).
  std::string GenerateCookieList(const std::string& host, const std::string& path,
                                 bool secure = false);

  TNetCookies& Cookies() { return fCookies; }

  // RFC 6265 section 5.1.3: the host equals the domain, or ends with "." + domain and is no
  // IPv4 address. A leading "." of the domain is ignored; case does not matter.
  static bool DomainMatches(const std::string& host, const std::string& domain);
  // Whether an answer from `host` may set a cookie for `domain`. A domain without a dot inside
  // it (a leading one aside) is valid only when it is the host itself.
  static bool IsValidDomain(const std::string& host, const std::string& domain);

 private:
  void Store(std::unique_ptr<TNetCookieRFC2109> cookie, const std::string& host);

  TNetCookies fCookies;
};
