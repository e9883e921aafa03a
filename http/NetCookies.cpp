/*
 * Parses cookie answer lines into cookie objects and keeps them in a store grouped by domain. The
 * manager fills a missing domain from the host, checks it with IsValidDomain, lets OnNewCookie
 * veto it, and adds it under an exclusive lock. GenerateCookieList first drops expired cookies.
 * Then, under a shared lock, it joins the cookies whose domain, path and security fit the request.
 */
#include "http/NetCookies.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <mutex>

#include "http/NetDates.h"
#include "http/NetHeaderList.h"
#include "http/NetStack.h"

namespace {

std::int64_t UnixNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

bool ParseInt64(const std::string& text, std::int64_t& value) {
  return NetParseDecimal(NetTrim(text), value);
}

std::string Unquote(std::string text) {
  if (!text.empty() && text.front() == '"')
    text.erase(0, 1);
  if (!text.empty() && text.back() == '"')
    text.pop_back();
  return text;
}

std::string FromFirstDot(const std::string& host) {
  const std::size_t dot = host.find('.');
  return dot == std::string::npos ? std::string() : host.substr(dot);
}

}  // namespace

void TNetNetscapeCookie::SetCookie(const std::string& text) {
  CookieText = text;
  fItems.clear();
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(';', start);
    if (end == std::string::npos)
      end = text.size();
    fItems.push_back(NetTrim(text.substr(start, end - start)));
    start = end + 1;
  }
  // Empty text leaves no item, so one empty item is added; front() below always has one, and Name
  // and Value become empty.
  if (fItems.empty())
    fItems.push_back({});
  const std::string first = fItems.front();
  fItems.erase(fItems.begin());
  const std::size_t equals = first.find('=');
  Name = first.substr(0, equals);
  Value = equals == std::string::npos ? std::string() : first.substr(equals + 1);
  // For example, "id=7; path=/a; Max-Age=60" gives Name "id", Value "7", and the items "PATH=/a"
  // and "MAX-AGE=60". Only the part before "=" is upper-cased, so values keep their case.
  for (std::string& item : fItems) {
    const std::size_t eq = item.find('=');
    item = eq == std::string::npos ? NetUpperCase(item)
                                   : NetUpperCase(item.substr(0, eq)) + "=" + item.substr(eq + 1);
  }

  bool found = false;
  Path = Unquote(Attribute("PATH", found));
  Expires = Attribute("EXPIRES", found);
  Domain = Attribute("DOMAIN", found);
  Secure = HasFlag("SECURE");
  MaxAge = -1;
  const std::string maxAge = Attribute("MAX-AGE", found);
  if (found && !ParseInt64(maxAge, MaxAge))
    MaxAge = -1;
  Version = Attribute("VERSION", found);
  Comment = Attribute("COMMENT", found);

  // An Expires that parses wins: MaxAge is recomputed from it even when Max-Age was given. Only
  // without Expires does a non-negative Max-Age produce one; for example, Max-Age=60 gives now
  // plus 60 seconds.
  const std::int64_t now = UnixNow();
  if (!Expires.empty()) {
    std::int64_t when = 0;
    if (ParseInternetDate(Expires, when))
      MaxAge = when - now;
  } else if (MaxAge >= 0) {
    // Clamped so that an absurd max-age still gives a readable date.
    const std::int64_t limit = 253402300799LL - now;  // 9999-12-31 23:59:59
    Expires = FormatInternetDate(now + std::min(MaxAge, limit));
  }
}

std::string TNetNetscapeCookie::Attribute(const std::string& name, bool& found) const {
  for (const std::string& item : fItems) {
    const std::size_t eq = item.find('=');
    if (eq != std::string::npos && NetSameText(item.substr(0, eq), name)) {
      found = true;
      return item.substr(eq + 1);
    }
  }
  found = false;
  return {};
}

bool TNetNetscapeCookie::HasFlag(const std::string& name) const {
  for (const std::string& item : fItems) {
    if (NetSameText(item, name))
      return true;
  }
  return false;
}

bool TNetNetscapeCookie::IsExpired(std::int64_t nowUnix) const {
  if (Expires.empty())
    return false;
  std::int64_t when = 0;
  // An Expires that does not parse counts as not expired, so such a cookie is kept.
  if (!ParseInternetDate(Expires, when))
    return false;
  // A max-age of 0 asks for removal at once, hence "not after" rather than "before".
  return when <= nowUnix;
}

void TNetCookieRFC2965::SetCookie(const std::string& text) {
  TNetCookieRFC2109::SetCookie(text);
  bool found = false;
  CommentURL = Attribute("COMMENTURL", found);
  Discard = HasFlag("DISCARD");
  PortList.clear();
  // Quotes are stripped and the comma-separated numbers are read one by one, skipping non-numeric
  // or out-of-range entries. With no PORT or no valid entry, the list is just 80.
  const std::string ports = Unquote(Attribute("PORT", found));
  std::size_t start = 0;
  while (found && start < ports.size()) {
    std::size_t end = ports.find(',', start);
    if (end == std::string::npos)
      end = ports.size();
    std::int64_t port = 0;
    if (ParseInt64(ports.substr(start, end - start), port) && port >= 0 && port <= 65535) {
      PortList.push_back(static_cast<int>(port));
    }
    start = end + 1;
  }
  if (PortList.empty())
    PortList.push_back(80);
}

bool TNetCookies::Add(std::unique_ptr<TNetCookieRFC2109> cookie) {
  auto domain = std::find_if(fDomains.begin(), fDomains.end(),
                             [&](const TDomain& d) { return d.Name == cookie->Domain; });
  // Domain and name are compared exactly, case included. Replacing a same-named cookie happens
  // before the size check, so it succeeds even when the store is full; only a new cookie is
  // refused.
  if (domain != fDomains.end()) {
    for (auto& existing : domain->Cookies) {
      if (existing->Name == cookie->Name) {
        existing = std::move(cookie);
        return true;
      }
    }
  }
  if (Count() >= kMaxCookies)
    return false;
  if (domain == fDomains.end()) {
    fDomains.push_back(TDomain{cookie->Domain, {}});
    domain = fDomains.end() - 1;
  }
  domain->Cookies.push_back(std::move(cookie));
  return true;
}

void TNetCookies::RemoveExpired(std::int64_t nowUnix) {
  for (TDomain& domain : fDomains) {
    std::erase_if(domain.Cookies, [&](const auto& cookie) { return cookie->IsExpired(nowUnix); });
  }
  std::erase_if(fDomains, [](const TDomain& domain) { return domain.Cookies.empty(); });
}

std::size_t TNetCookies::Count() const {
  std::size_t count = 0;
  for (const TDomain& domain : fDomains)
    count += domain.Cookies.size();
  return count;
}

bool TNetCookieManager::IsValidDomain(const std::string& host, const std::string& domain) {
  // A domain of one label (".lan", ".com") would reach every host under it: only the host itself
  // may be named so.
  const std::size_t innerDot = domain.find('.', domain.starts_with('.') ? 1 : 0);
  // ".com" has no dot after its leading one, and "com." has only a final dot. Both are refused
  // unless they equal the host.
  if ((innerDot == std::string::npos || innerDot + 1 == domain.size()) && domain != host)
    return false;
  if (TNetStack::IsIP(host))
    return domain == host;
  if (host.empty() || host[0] != '.') {
    if ((domain.empty() || domain[0] != '.') && !TNetStack::IsIP(domain))
      return domain == host;
    return domain == FromFirstDot(host);
  }
  return NetSameText(domain, FromFirstDot(host));
}

bool TNetCookieManager::DomainMatches(const std::string& host, const std::string& domain) {
  std::string d = NetUpperCase(domain);
  if (!d.empty() && d[0] == '.')
    d.erase(0, 1);
  const std::string h = NetUpperCase(host);
  if (d.empty())
    return false;
  if (h == d)
    return true;
  if (TNetStack::IsIP(host) || h.size() <= d.size())
    return false;
  return h.compare(h.size() - d.size(), d.size(), d) == 0 && h[h.size() - d.size() - 1] == '.';
}

void TNetCookieManager::Store(std::unique_ptr<TNetCookieRFC2109> cookie, const std::string& host) {
  if (cookie->Domain.empty())
    cookie->Domain = host;
  if (!IsValidDomain(host, cookie->Domain))
    return;
  if (OnNewCookie) {
    bool accept = true;
    OnNewCookie(this, cookie.get(), accept);
    if (!accept)
      return;
  }
  // OnNewCookie runs before the lock is taken; only the store change is exclusive.
  std::unique_lock lock(fCookies.Lock());
  fCookies.Add(std::move(cookie));
}

void TNetCookieManager::AddCookie(const std::string& line, const std::string& host) {
  auto cookie = std::make_unique<TNetCookieRFC2109>();
  cookie->SetCookie(line);
  Store(std::move(cookie), host);
}

void TNetCookieManager::AddCookie2(const std::string& line, const std::string& host) {
  auto cookie = std::make_unique<TNetCookieRFC2965>();
  cookie->SetCookie(line);
  Store(std::move(cookie), host);
}

std::string TNetCookieManager::GenerateCookieList(const std::string& host, const std::string& path,
                                                  bool secure) {
  {
    // Expired cookies are removed under the exclusive lock in a separate block, since a shared
    // lock cannot be upgraded.
    std::unique_lock lock(fCookies.Lock());
    fCookies.RemoveExpired(UnixNow());
  }
  std::shared_lock lock(fCookies.Lock());
  std::vector<const TNetCookieRFC2109*> chosen;
  for (const TNetCookies::TDomain& domain : fCookies.Domains()) {
    if (!DomainMatches(host, domain.Name))
      continue;
    for (const auto& cookie : domain.Cookies) {
      // The path test is a plain prefix test with case, so "/docs" also fits "/docs2". Cookies
      // without Path, with an empty Value, or Secure on a non-secure request are left out.
      if (cookie->Path.empty() || path.compare(0, cookie->Path.size(), cookie->Path) != 0)
        continue;
      if (cookie->Value.empty() || (cookie->Secure && !secure))
        continue;
      chosen.push_back(cookie.get());
    }
  }
  // Stable sort by upper-cased path, then read backwards. For "/" and "/docs", the "/docs" cookie
  // is listed first; cookies with equal paths come out in reverse of their store order.
  std::stable_sort(chosen.begin(), chosen.end(), [](const auto* a, const auto* b) {
    return NetUpperCase(a->Path) < NetUpperCase(b->Path);
  });
  // The longest paths come first: the list is walked from its end.
  std::string result;
  for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) {
    if (!result.empty())
      result += "; ";
    result += (*it)->Name + "=" + (*it)->Value;
  }
  return result;
}
