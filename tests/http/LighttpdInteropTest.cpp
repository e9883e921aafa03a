/*
 * Runs the HTTP client against a real lighttpd, each test with its own server. The tests cover
 * static files of sizes around block boundaries on one kept-alive connection, the work events of a
 * large download, a 404 that leaves the connection usable, and Basic authentication with right and
 * wrong passwords and with no handler.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Lighttpd.h"
#include "http/NetExceptions.h"
#include "http/NetHTTP.h"

namespace {

// Each byte is the top byte of a 32-bit linear congruential state, and unsigned arithmetic wraps
// modulo 2^32. The same size always yields the same bytes, so the expected body can be rebuilt for
// comparison.
std::string Pattern(std::size_t size) {
  std::string data(size, '\0');
  std::uint32_t state = 12345;
  for (char& c : data) {
    state = state * 1103515245 + 12345;
    c = static_cast<char>(state >> 24);
  }
  return data;
}

TEST(TLighttpdInteropTest, StaticFilesOnOneKeptAliveConnection) {
  TLighttpd server;
  // The sizes cover an empty body, a single byte, one below, at and one above 32768, and just over
  // 1 MiB.
  const std::vector<std::size_t> sizes = {0, 1, 32767, 32768, 32769, 1048577};
  for (std::size_t size : sizes)
    server.AddFile("f" + std::to_string(size), Pattern(size));
  TNetHTTP http;
  // Twelve gets in two rounds must all share a single connection, so OnConnected may fire only
  // once.
  int connects = 0;
  http.OnConnected = [&](TNetTCPClient*) { ++connects; };
  for (int round = 0; round < 2; ++round) {
    for (std::size_t size : sizes) {
      TMemoryStream stream;
      http.Get(server.Url("/f" + std::to_string(size)), stream);
      ASSERT_EQ(stream.Size(), static_cast<std::int64_t>(size)) << size;
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.Memory()), size), Pattern(size))
          << size;
      EXPECT_EQ(http.Response().ContentLength, static_cast<std::int64_t>(size));
    }
  }
  EXPECT_EQ(connects, 1);
}

TEST(TLighttpdInteropTest, WorkEventsOfADownload) {
  TLighttpd server;
  server.AddFile("pub/vlc.exe", Pattern(3000000));
  TNetHTTP http;
  std::int32_t maximum = -1;
  std::int32_t last = 0;
  int ends = 0;
  http.OnWorkBegin = [&](TNetComponent*, TWorkMode, std::int32_t max) { maximum = max; };
  // Each OnWork total must be strictly greater than the one before; the last must equal the file
  // size, and the maximum comes from the 3000000-byte Content-Length.
  http.OnWork = [&](TNetComponent*, TWorkMode, std::int32_t count) {
    EXPECT_GT(count, last);
    last = count;
  };
  http.OnWorkEnd = [&](TNetComponent*, TWorkMode) { ++ends; };
  TMemoryStream stream;
  http.Get(server.Url("/pub/vlc.exe"), stream);
  EXPECT_EQ(maximum, 3000000);
  EXPECT_EQ(last, 3000000);
  EXPECT_EQ(ends, 1);
  http.Disconnect();
}

TEST(TLighttpdInteropTest, NotFound) {
  TLighttpd server;
  TNetHTTP http;
  try {
    http.Get(server.Url("/missing.exe"));
    FAIL() << "no error";
  } catch (const ENetHTTPProtocolException& error) {
    // Message carries the status line, and ErrorCode carries its number.
    EXPECT_EQ(error.Message(), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(error.ErrorCode(), 404);
    EXPECT_NE(error.ErrorMessage().find("404"), std::string::npos);
  }
  // The error page was read to its end: the connection is still usable.
  server.AddFile("there.txt", "here");
  EXPECT_EQ(http.Get(server.Url("/there.txt")), "here");
}

TEST(TLighttpdInteropTest, BasicAuthentication) {
  // The password in the users line is "dream:box" and contains a colon, so the user name ends at
  // the first colon, both here and in the URL.
  TLighttpd server("root:dream:box\n");
  server.AddFile("secure/current.txt", "Das Erste");
  const std::string path = "@127.0.0.1:" + std::to_string(server.Port()) + "/secure/current.txt";

  TNetHTTP http;
  http.Request().BasicAuthentication = true;
  http.OnAuthorization = [](TNetCustomHTTP*, TNetAuthentication*, bool&) {};
  EXPECT_EQ(http.Get("http://root:dream:box" + path), "Das Erste");
  EXPECT_EQ(http.ResponseCode(), 200);

  // A wrong password: with a user name in the URL the 401 page is the result.
  TNetHTTP wrong;
  wrong.Request().BasicAuthentication = true;
  wrong.OnAuthorization = [](TNetCustomHTTP*, TNetAuthentication*, bool&) {};
  const std::string page = wrong.Get("http://root:wrong" + path);
  EXPECT_EQ(wrong.ResponseCode(), 401);
  EXPECT_NE(page.find("401"), std::string::npos);

  // Without a handler the 401 is an error.
  TNetHTTP download;
  try {
    download.Get(server.Url("/secure/current.txt"));
    FAIL() << "no error";
  } catch (const ENetHTTPProtocolException& error) {
    EXPECT_EQ(error.Message(), "HTTP/1.1 401 Unauthorized");
  }
}

}  // namespace
