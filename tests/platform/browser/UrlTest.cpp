#include "platform/browser/Url.h"

#include <gtest/gtest.h>

#include "platform/browser/HeadlessBrowserView.h"
#include "platform/browser/PageFetcher.h"

namespace {

TEST(TUrlTest, ParseSplitsCredentialsHostPortAndPath) {
  struct TCase {
    const char* text;
    bool ok;
    const char* user;
    const char* password;
    const char* host;
    int port;
    const char* path;
    const char* shown;
  };
  const TCase cases[] = {
      {"http://root:secret@10.0.0.5/body?mode=zap", true, "root", "secret", "10.0.0.5", 0,
       "/body?mode=zap", "http://10.0.0.5/body?mode=zap"},
      {"http://root:@box:8080", true, "root", "", "box", 8080, "/", "http://box:8080/"},
      {"HTTP://Root:a@b:c@Host/x#frag", true, "Root", "a@b:c", "host", 0, "/x", "http://host/x"},
      {"http://u:p%3Aq@h/", true, "u", "p:q", "h", 0, "/", "http://h/"},
      {"http://h:80/a", true, "", "", "h", 80, "/a", "http://h/a"},
      {"http://h?q=1", true, "", "", "h", 0, "/?q=1", "http://h/?q=1"},
      {"http://:pw@/", false, "", "", "", 0, "", ""},
      {"http://h:99999/", false, "", "", "", 0, "", ""},
      {"http://h:8x/", false, "", "", "", 0, "", ""},
      {"h/path", false, "", "", "", 0, "", ""},
      // Control characters anywhere would reach the request head.
      {"http://h/a\r\nX-Injected: 1", false, "", "", "", 0, "", ""},
      {"http://h/a?q=\n", false, "", "", "", 0, "", ""},
      {"http://h\r\n/", false, "", "", "", 0, "", ""},
      {"http://u\t:p@h/", false, "", "", "", 0, "", ""},
      {"http://h/a\x7f", false, "", "", "", 0, "", ""},
      {"http://h/a#\x01", false, "", "", "", 0, "", ""},
      // Escaped, they are only text: the credentials are sent encoded, the path as it stands.
      {"http://u:p%0D%0A@h/a%0D%0A", true, "u", "p\r\n", "h", 0, "/a%0D%0A", "http://h/a%0D%0A"},
  };
  for (const TCase& c : cases) {
    TUrl u;
    ASSERT_EQ(TUrl::Parse(c.text, &u), c.ok) << c.text;
    if (!c.ok)
      continue;
    EXPECT_EQ(u.user, c.user) << c.text;
    EXPECT_EQ(u.password, c.password) << c.text;
    EXPECT_EQ(u.host, c.host) << c.text;
    EXPECT_EQ(u.port, c.port) << c.text;
    EXPECT_EQ(u.path, c.path) << c.text;
    EXPECT_EQ(u.WithoutCredentials(), c.shown) << c.text;
  }
}

TEST(TUrlTest, ResolveReferences) {
  TUrl base;
  ASSERT_TRUE(TUrl::Parse("http://root:pw@box:81/web/body?mode=zap", &base));
  const std::pair<const char*, const char*> cases[] = {
      {"frame.htm", "http://box:81/web/frame.htm"},
      {"./a/../b.htm?x", "http://box:81/web/b.htm?x"},
      {"../../../up", "http://box:81/up"},
      {"/top", "http://box:81/top"},
      {"?mode=tv", "http://box:81/web/body?mode=tv"},
      {"//other/x", "http://other/x"},
      {"http://u:p@elsewhere/y#f", "http://elsewhere/y"},
      {"  spaced.htm  ", "http://box:81/web/spaced.htm"},
      {"", "http://box:81/web/body?mode=zap"},
  };
  for (const auto& [ref, expected] : cases)
    EXPECT_EQ(ResolveUrl(base, ref), expected) << ref;
}

TEST(TUrlTest, BasicCredentialsPadding) {
  EXPECT_EQ(BasicCredentials("root", ""), "cm9vdDo=");
  EXPECT_EQ(BasicCredentials("root", "d"), "cm9vdDpk");
  EXPECT_EQ(BasicCredentials("Aladdin", "open sesame"), "QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
}

TEST(TPageFetcherTest, ParseResponseFramings) {
  struct TCase {
    const char* name;
    std::string raw;
    bool answered;
    int status;
    std::string body;
  };
  const TCase cases[] = {
      {"length", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabcdef", true, 200, "abc"},
      {"close", "HTTP/1.0 404 Not Found\r\n\r\nmissing", true, 404, "missing"},
      {"chunked",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4;ext=1\r\nWiki\r\n9\r\npedia in "
       "\r\n0\r\n\r\n",
       true, 200, "Wikipedia in "},
      {"chunk cut", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\nshort", false, 200,
       ""},
      {"chunk size junk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", false, 200,
       ""},
      {"chunk size huge",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nfffffffffffffffff\r\n", false, 200,
       ""},
      {"short body", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nabc", false, 200, ""},
      {"bad length", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\nabc", false, 200, ""},
      {"no head end", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n", false, 0, ""},
      {"not http", "SSH-2.0-x\r\n\r\n", false, 0, ""},
      {"bad status", "HTTP/1.1 2x0 OK\r\n\r\n", false, 0, ""},
  };
  for (const TCase& c : cases) {
    const TFetchResult r = ParseHttpResponse(c.raw);
    EXPECT_EQ(r.answered, c.answered) << c.name;
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.body, c.body) << c.name;
    EXPECT_EQ(r.error.empty(), c.answered) << c.name;
  }
}

TEST(TFrameSourcesTest, FindsFramesAndIframesOnly) {
  const std::string html =
      "<html><head><link href=x.css><script src=s.js></script></head>"
      "<!-- <frame src=hidden> -->"
      "<FRAMESET><frame name=a src=\"left.htm\" scrolling=no>"
      "<frame src = 'right.htm?a=1&amp;b=&quot;2&quot;'/></FRAMESET>"
      "<iframe title=\"a > b\" src=inline.htm></iframe><iframes src=no><frame nosrc>"
      "<iframe src=\"\"></iframe>";
  const std::vector<std::string> expected = {"left.htm", "right.htm?a=1&b=\"2\"", "inline.htm", ""};
  EXPECT_EQ(FindFrameSources(html), expected);
}

}  // namespace
