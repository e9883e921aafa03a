#include "http/NetURI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "http/NetAuthentication.h"
#include "http/NetHTTP.h"
#include "http/NetHeaderList.h"

namespace {

struct TURICase {
  std::string uri;
  std::string protocol, username, password, host, port, path, document, params, bookmark;
};

TEST(TNetURITest, ParsesEachShape) {
  const std::vector<TURICase> cases = {
      {"http://root:pw@10.0.0.5/channels/getcurrent", "http", "root", "pw", "10.0.0.5", "",
       "/channels/", "getcurrent", "", ""},
      {"http://root:pw@10.0.0.5/body?mode=zap&zapmode=0&zapsubmode=4", "http", "root", "pw",
       "10.0.0.5", "", "/", "body", "?mode=zap&zapmode=0&zapsubmode=4", ""},
      // "@" in the password: the URL splits at its first "@", the rest joins the host.
      {"http://root:p@ss@10.0.0.5/video.m3u", "http", "root", "p", "ss@10.0.0.5", "", "/",
       "video.m3u", "", ""},
      // "/" in the password ends the authority early.
      {"http://root:pa/ss@10.0.0.5/video.m3u", "http", "", "", "root", "pa", "/ss@10.0.0.5/",
       "video.m3u", "", ""},
      // ":" in the password stays.
      {"http://root:a:b@10.0.0.5/x", "http", "root", "a:b", "10.0.0.5", "", "/", "x", "", ""},
      {"http://root:pw@10.0.0.5:8080/channels/getcurrent", "http", "root", "pw", "10.0.0.5", "8080",
       "/channels/", "getcurrent", "", ""},
      // An empty address leaves the host empty.
      {"http://root:pw@/channels/getcurrent", "http", "root", "pw", "", "", "/channels/",
       "getcurrent", "", ""},
      // An empty user name drops the password.
      {"http://:pw@host/", "http", "", "", "host", "", "/", "", "", ""},
      {"http://host", "http", "", "", "host", "", "/", "", "", ""},
      {"http:\\\\host\\dir\\file.exe", "http", "", "", "host", "", "/dir/", "file.exe", "", ""},
      {"http://host/a/b.html#top", "http", "", "", "host", "", "/a/", "b.html", "", "top"},
      {"http://host/a/b?q=1#frag", "http", "", "", "host", "", "/a/", "b", "?q=1", "frag"},
      // Without "?" the first "=" ends the directory.
      {"http://host/a/b=c/d", "http", "", "", "host", "", "/a/", "b", "=c/d", ""},
      // Nothing is percent-decoded.
      {"http://us%40er:p%20w@host/a%2Fb/c%20d", "http", "us%40er", "p%20w", "host", "", "/a%2Fb/",
       "c%20d", "", ""},
      // Without a scheme: no "/" is added and the document keeps its "#".
      {"/channels/getcurrent", "", "", "", "", "", "/channels/", "getcurrent", "", ""},
      {"dir/page#x?y#z", "", "", "", "", "", "dir/", "page#x", "?y", "z"},
      {"", "", "", "", "", "", "", "", "", ""},
  };
  for (const TURICase& c : cases) {
    const TNetURI uri(c.uri);
    EXPECT_EQ(uri.Protocol, c.protocol) << c.uri;
    EXPECT_EQ(uri.Username, c.username) << c.uri;
    EXPECT_EQ(uri.Password, c.password) << c.uri;
    EXPECT_EQ(uri.Host, c.host) << c.uri;
    EXPECT_EQ(uri.Port, c.port) << c.uri;
    EXPECT_EQ(uri.Path, c.path) << c.uri;
    EXPECT_EQ(uri.Document, c.document) << c.uri;
    EXPECT_EQ(uri.Params, c.params) << c.uri;
    EXPECT_EQ(uri.Bookmark, c.bookmark) << c.uri;
  }
}

TEST(TNetURITest, MergesPaths) {
  const struct {
    const char* base;
    const char* relative;
    const char* merged;
  } cases[] = {
      {"/a/b/", "/x/", "/x/"},         {"/a/b/", "c/", "/a/b/c/"}, {"/a/b/", "../c/", "/a/c/"},
      {"/a/b/", "./", "/a/b/"},        {"/a/", "../../", "/"},     {"/a/b/", "", "/a/b/"},
      {"/a/", "/x/../y/", "/x/../y/"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TNetURI::MergePaths(c.base, c.relative), c.merged) << c.base << " + " << c.relative;
  }
}

TEST(TNetURITest, Base64) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"root:dreambox", "cm9vdDpkcmVhbWJveA=="},
      {std::string("\xFF\xFE\x00", 3), "//4A"},
  };
  for (const auto& [plain, encoded] : cases)
    EXPECT_EQ(NetBase64Encode(plain), encoded) << plain;
}

TEST(TNetURITest, HeaderListValues) {
  TNetHeaderList list;
  list.Add("Content-Type: text/plain");
  list.Add("X-Folded: first");
  list.Add("\tsecond  ");
  list.Add("Set-Cookie: a=1");
  list.Add("set-cookie:b=2");
  EXPECT_EQ(list.Values("content-TYPE"), "text/plain");
  EXPECT_EQ(list.Values("X-Folded"), "first second");
  EXPECT_EQ(list.AllValues("Set-Cookie"), (std::vector<std::string>{"a=1", "b=2"}));
  list.SetValues("X-FOLDED", "new");
  list.SetValues("Content-Type", "");
  list.SetValues("Added", "yes");
  EXPECT_EQ(list.Text(), "X-FOLDED: new\r\nSet-Cookie: a=1\r\nset-cookie:b=2\r\nAdded: yes\r\n");
  TNetHeaderList folding(20);
  folding.SetValues("Name", "aaaa bbbb cccc dddd eeee");
  EXPECT_EQ(folding.Text(), "Name: aaaa bbbb cccc\r\n dddd eeee\r\n");
  EXPECT_EQ(folding.Values("Name"), "aaaa bbbb cccc dddd eeee");
}

// Every field of the request in the order of the head; empty ones are left out.
TEST(TNetURITest, HeaderCompositionOrder) {
  TNetHTTPRequest request;
  request.Connection = "close";
  request.ContentVersion = "1";
  request.ContentEncoding = "gzip";
  request.ContentLanguage = "de";
  request.ContentLength = 0;
  request.CacheControl = "no-cache";
  request.Date = UnixToDateTime(784111777) + static_cast<double>(NetLocalOffset(784111777)) / 86400;
  request.Pragma = "no-cache";
  request.CustomHeaders.AddValue("X-Custom", "1");
  request.ProxyConnection = "keep-alive";
  request.Host = "receiver";
  request.AcceptCharSet = "utf-8";
  request.AcceptEncoding = "identity";
  request.AcceptLanguage = "en";
  request.From = "me@example";
  request.Referer = "http://r/";
  request.ContentRangeStart = 100;
  request.Username = "root";
  request.Password = "pw";
  request.BasicAuthentication = true;
  request.SetHeaders();
  EXPECT_EQ(request.RawHeaders.Text(),
            "Connection: close\r\nContent-Version: 1\r\nContent-Encoding: gzip\r\n"
            "Content-Language: de\r\nContent-Type: text/html\r\nContent-Length: 0\r\n"
            "Cache-control: no-cache\r\nDate: Sun, 06 Nov 1994 08:49:37 GMT\r\n"
            "Pragma: no-cache\r\nX-Custom: 1\r\nProxy-Connection: keep-alive\r\nHost: receiver\r\n"
            "Accept: text/html, */*\r\nAccept-Charset: utf-8\r\nAccept-Encoding: identity\r\n"
            "Accept-Language: en\r\nFrom: me@example\r\nReferer: http://r/\r\n"
            "User-Agent: Mozilla/3.0 (compatible; Net Library)\r\nRange: bytes=100-\r\n"
            "Authorization: Basic cm9vdDpwdw==\r\n");
  // The authentication object keeps its credentials until a 401 answer renews them.
  request.Password = "changed";
  request.ContentRangeEnd = 200;
  request.SetHeaders();
  EXPECT_EQ(request.RawHeaders.Values("Authorization"), "Basic cm9vdDpwdw==");
  EXPECT_EQ(request.RawHeaders.Values("Range"), "bytes=100-200");
}

TEST(TNetURITest, StatusCodes) {
  const std::pair<const char*, int> cases[] = {
      {"HTTP/1.1 200 OK", 200}, {"HTTP/1.0 404", 404},    {"HTTP/1.1 abc OK", -1},
      {"HTTP/1.1", -1},         {"HTTP/1.1  200 OK", -1}, {"HTTP/1.1 99999999999 x", -1},
  };
  for (const auto& [line, code] : cases) {
    EXPECT_EQ(TNetHTTPResponse::CodeOfStatusLine(line), code) << line;
  }
}

TEST(TNetURITest, ResponseFields) {
  TNetHTTPResponse response;
  for (const char* line : {"Content-Length:  42 ", "Content-Range: bytes 10-19/100", "Location: /x",
                           "WWW-Authenticate: Basic realm=\"a\"", "WWW-Authenticate: Digest x",
                           "Last-Modified: Sun, 06 Nov 1994 08:49:37 GMT", "Expires: 60"}) {
    response.RawHeaders.Add(line);
  }
  response.ProcessHeaders();
  EXPECT_EQ(response.ContentLength, 42);
  EXPECT_TRUE(response.HasContentLength());
  EXPECT_EQ(response.ContentRangeStart, 10);
  EXPECT_EQ(response.ContentRangeEnd, 19);
  EXPECT_EQ(response.Location, "/x");
  EXPECT_EQ(response.WWWAuthenticate.size(), 2u);
  EXPECT_EQ(DateTimeToUnix(LocalToGMT(response.LastModified)), 784111777);
  EXPECT_NEAR(response.Expires - NetNow(), 60.0 / 86400, 5.0 / 86400);
  response.RawHeaders.Clear();
  response.RawHeaders.Add("Content-Length: many");
  response.ProcessHeaders();
  EXPECT_EQ(response.ContentLength, -1);
}

TEST(TNetURITest, InternetDates) {
  const std::pair<const char*, std::int64_t> cases[] = {
      {"Sun, 06 Nov 1994 08:49:37 GMT", 784111777}, {"Sunday, 06-Nov-94 08:49:37 GMT", 784111777},
      {"Sun Nov  6 08:49:37 1994", 784111777},      {"Wed, 09-Jun-2021 10:18:14 GMT", 1623233894},
      {"Thu, 01 Jan 1970 00:00:00 GMT", 0},
  };
  for (const auto& [text, seconds] : cases) {
    std::int64_t parsed = -1;
    EXPECT_TRUE(ParseInternetDate(text, parsed)) << text;
    EXPECT_EQ(parsed, seconds) << text;
  }
  for (const char* bad : {"", "yesterday", "Sun, 06 Nov 1994", "06 Foo 1994 08:49:37",
                          "Sun, 06 Nov 1994 25:00:00 GMT"}) {
    std::int64_t parsed = 0;
    EXPECT_FALSE(ParseInternetDate(bad, parsed)) << bad;
  }
  EXPECT_EQ(FormatInternetDate(784111777), "Sun, 06 Nov 1994 08:49:37 GMT");
}

}  // namespace
