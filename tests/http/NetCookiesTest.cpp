/*
 * Tests cookie parsing and the cookie manager. They check how attributes are read from a
 * Set-Cookie style line, how max-age and expires set each other, and which hosts a cookie domain
 * is valid for or matches. Other tests cover which stored cookies go into a request's cookie line
 * and in what order, and the removal of expired cookies. The last test covers the accept handler
 * and the fixed bound on the store.
 */
#include "http/NetCookies.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "http/NetDates.h"

namespace {

// Seconds since the Unix epoch by the system clock, the same scale that ParseInternetDate and
// FormatInternetDate use in these tests.
std::int64_t UnixNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

TEST(TNetCookiesTest, ParsesACookieLine) {
  TNetCookieRFC2965 cookie;
  // Expected results: the value splits at the first "=", so "a=b" stays whole, and trailing blanks
  // are trimmed. Quotes are stripped from Path and Port, a non-numeric Max-Age leaves MaxAge at
  // -1, and flag attributes such as secure and Discard need no value.
  cookie.SetCookie(
      "sid=a=b ; Path=\"/zap/\"; domain=.example.com; secure; Max-Age=abc; Version=1; "
      "Comment=hi; commenturl=http://c/; Discard; Port=\"80,8080\"");
  EXPECT_EQ(cookie.Name, "sid");
  EXPECT_EQ(cookie.Value, "a=b");
  EXPECT_EQ(cookie.Path, "/zap/");
  EXPECT_EQ(cookie.Domain, ".example.com");
  EXPECT_TRUE(cookie.Secure);
  EXPECT_EQ(cookie.MaxAge, -1);
  EXPECT_EQ(cookie.Expires, "");
  EXPECT_EQ(cookie.Version, "1");
  EXPECT_EQ(cookie.Comment, "hi");
  EXPECT_EQ(cookie.CommentURL, "http://c/");
  EXPECT_TRUE(cookie.Discard);
  EXPECT_EQ(cookie.PortList, (std::vector<int>{80, 8080}));

  TNetCookieRFC2965 plain;
  // A line without "=" gives only a name; with no Port attribute the port list defaults to {80}.
  plain.SetCookie("lonely");
  EXPECT_EQ(plain.Name, "lonely");
  EXPECT_EQ(plain.Value, "");
  EXPECT_EQ(plain.PortList, std::vector<int>{80});
}

TEST(TNetCookiesTest, MaxAgeAndExpiresDependOnEachOther) {
  TNetCookieRFC2109 byAge;
  byAge.SetCookie("a=1; max-age=3600");
  std::int64_t expires = 0;
  // max-age=3600 produces an Expires date about one hour ahead; the 5-second tolerance absorbs the
  // time that passes during the test.
  ASSERT_TRUE(ParseInternetDate(byAge.Expires, expires));
  EXPECT_NEAR(static_cast<double>(expires - UnixNow()), 3600, 5);

  TNetCookieRFC2109 byDate;
  // Here expires decides MaxAge (about 7200) even though max-age=5 follows it in the line.
  byDate.SetCookie("a=1; expires=" + FormatInternetDate(UnixNow() + 7200) + "; max-age=5");
  EXPECT_NEAR(static_cast<double>(byDate.MaxAge), 7200, 5);
}

TEST(TNetCookiesTest, ValidityAgainstTheRequestHost) {
  const struct {
    const char* host;
    const char* domain;
    bool valid;
  } cases[] = {
      {"10.0.0.5", "10.0.0.5", true},
      {"10.0.0.5", ".0.0.5", false},
      {"www.example.com", "www.example.com", true},
      {"www.example.com", "WWW.example.com", false},
      {"www.example.com", ".example.com", true},
      {"www.example.com", "example.com", false},
      {"www.example.com", ".other.com", false},
      // A host that begins with "." compares from that "." on, without regard to case.
      {".www.example.com", ".WWW.EXAMPLE.COM", true},
      {".www.example.com", ".example.com", false},
      // A whole top-level label would reach every host under it; only the host may be named so.
      {"x.lan", ".lan", false},
      {"X.LAN", ".LAN", false},
      {"x.lan.", ".lan.", false},
      {"a.b.lan", ".b.lan", true},
      {"localhost", "localhost", true},
      {"box", "box", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TNetCookieManager::IsValidDomain(c.host, c.domain), c.valid)
        << c.host << " / " << c.domain;
  }
}

// Cookies go only to hosts that domain-match them (RFC 6265 section 5.1.3), not to every host
// whose name contains the domain's text.
TEST(TNetCookiesTest, DomainMatching) {
  const struct {
    const char* host;
    const char* domain;
    bool matches;
  } cases[] = {
      {"receiver", "receiver", true},
      {"RECEIVER", "receiver", true},
      {"www.example.com", ".example.com", true},
      {"a.b.example.com", "example.com", true},
      {"example.com", ".example.com", true},
      {"evilexample.com", ".example.com", false},
      {"example.com.evil.net", ".example.com", false},
      {"myreceiver", "receiver", false},
      {"10.0.0.5", "0.0.5", false},
      {"110.0.0.5", "10.0.0.5", false},
      {"10.0.0.5", "10.0.0.5", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TNetCookieManager::DomainMatches(c.host, c.domain), c.matches)
        << c.host << " / " << c.domain;
  }
}

TEST(TNetCookiesTest, CookieLineForARequest) {
  TNetCookieManager manager;
  manager.AddCookie("root=1; path=/", "receiver");
  manager.AddCookie("deep=2; path=/channels/", "receiver");
  manager.AddCookie("nopath=3", "receiver");
  manager.AddCookie("empty=; path=/", "receiver");
  manager.AddCookie("secret=4; path=/; secure", "receiver");
  manager.AddCookie("other=5; path=/", "other");
  manager.AddCookie("bad=6; path=/; domain=elsewhere", "receiver");
  // The expected lines put longer paths first and, among equal paths, the later-added cookie
  // first. nopath=3 and the empty-valued cookie are never sent here, secret=4 appears only when
  // the third argument asks for secure cookies, and domain=elsewhere is not stored for receiver.
  EXPECT_EQ(manager.GenerateCookieList("receiver", "/channels/"), "deep=2; root=1");
  EXPECT_EQ(manager.GenerateCookieList("receiver", "/"), "root=1");
  EXPECT_EQ(manager.GenerateCookieList("receiver", "/channels/", true), "deep=2; secret=4; root=1");
  EXPECT_EQ(manager.GenerateCookieList("myreceiver", "/"), "");
  EXPECT_EQ(manager.GenerateCookieList("elsewhere", "/"), "");

  // Same name and domain: replaced in place.
  manager.AddCookie("root=7; path=/", "receiver");
  EXPECT_EQ(manager.GenerateCookieList("receiver", "/"), "root=7");
}

TEST(TNetCookiesTest, ExpiredCookiesAreRemovedBeforeTheLineIsMade) {
  TNetCookieManager manager;
  manager.AddCookie("old=1; path=/; expires=Thu, 01 Jan 1970 00:00:10 GMT", "receiver");
  manager.AddCookie("gone=1; path=/; max-age=0", "receiver");
  manager.AddCookie("keep=1; path=/; expires=" + FormatInternetDate(UnixNow() + 600), "receiver");
  manager.AddCookie("odd=1; path=/; expires=whenever", "receiver");
  // Expired cookies are still stored when added, so all four are counted. Making the line removes
  // the two expired ones, while "odd", whose date cannot be parsed, is kept.
  EXPECT_EQ(manager.Cookies().Count(), 4u);
  EXPECT_EQ(manager.GenerateCookieList("receiver", "/"), "odd=1; keep=1");
  EXPECT_EQ(manager.Cookies().Count(), 2u);
}

TEST(TNetCookiesTest, NewCookieHandlerAndStoreBound) {
  TNetCookieManager manager;
  // Setting accept to false rejects the cookie before it is stored.
  manager.OnNewCookie = [](TNetCookieManager*, TNetCookieRFC2109* cookie, bool& accept) {
    accept = cookie->Name != "refused";
  };
  manager.AddCookie("refused=1; path=/", "h");
  manager.AddCookie("taken=1; path=/", "h");
  EXPECT_EQ(manager.GenerateCookieList("h", "/"), "taken=1");
  // Adding ten more than kMaxCookies leaves the count at exactly kMaxCookies. The "c" cookies
  // carry no path and so are absent from the "/" line, which leaves taken=2 alone there.
  for (std::size_t i = 0; i < TNetCookies::kMaxCookies + 10; ++i) {
    manager.AddCookie("c" + std::to_string(i) + "=1", "h");
  }
  EXPECT_EQ(manager.Cookies().Count(), TNetCookies::kMaxCookies);
  manager.AddCookie("taken=2; path=/", "h");
  EXPECT_EQ(manager.GenerateCookieList("h", "/"), "taken=2") << "replacing works when full";
}

}  // namespace
