/*
 * Checks the simulator's download listener serving a generated 100000-byte installer. The body is
 * framed by Content-Length, by closing the connection, or in chunks, and the error, redirect and
 * fault modes are covered too. Each Download call reconfigures the running simulator with
 * SetDownload and fetches over a raw socket. Dechunk then reassembles chunked bodies and reports
 * whether the final zero chunk arrived.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/tools/simulator/RawClient.h"
#include "tools/simulator/DownloadServer.h"
#include "tools/simulator/Simulator.h"

namespace {

using simtest::BodyOf;
using simtest::Get;
using simtest::HeadOf;

// Undoes chunked framing; fails the test on a malformed chunk.
std::string Dechunk(std::string_view body, bool& complete) {
  std::string out;
  complete = false;
  for (;;) {
    const size_t lineEnd = body.find("\r\n");
    if (lineEnd == std::string_view::npos) {
      return out;
    }
    // A body starting with "fa0\r\n" gives 0xfa0 = 4000, after which 4000 bytes and a CRLF are
    // consumed.
    const size_t size = std::stoul(std::string(body.substr(0, lineEnd)), nullptr, 16);
    body.remove_prefix(lineEnd + 2);
    if (size == 0) {
      // complete holds only when the zero chunk is followed by exactly one CRLF and nothing more.
      complete = body == "\r\n";
      return out;
    }
    // A chunk cut short by a closed connection ends the loop with the whole chunks so far, leaving
    // complete false.
    if (body.size() < size + 2) {
      return out;
    }
    out.append(body.substr(0, size));
    EXPECT_EQ(body.substr(size, 2), "\r\n");
    body.remove_prefix(size + 2);
  }
}

class DownloadServerTest : public ::testing::Test {
 protected:
  // Started per test, so each test talks to a fresh simulator.
  void SetUp() override { fSim.Start(); }

  std::string Download(sim::TDownloadMode mode,
                       const std::string& path = std::string(sim::kInstallerPath)) {
    sim::TDownloadConfig config;
    config.Content = fContent;
    config.Mode = mode;
    // 4000-byte chunks make the first chunk size line fa0, which is checked below.
    config.ChunkSize = 4000;
    fSim.SetDownload(config);
    return Get(fSim.DownloadPort(), path);
  }

  const std::string fContent = sim::GeneratedInstaller(100000);
  sim::TSimulator fSim;
};

TEST_F(DownloadServerTest, ServesTheInstallerWithEachFraming) {
  EXPECT_EQ(fContent.substr(0, 2), "MZ");
  const std::string withLength = Download(sim::TDownloadMode::Length);
  EXPECT_NE(HeadOf(withLength).find("Content-Length: 100000\r\n"), std::string::npos);
  EXPECT_EQ(BodyOf(withLength), fContent);

  const std::string closeDelimited = Download(sim::TDownloadMode::NoLength);
  EXPECT_EQ(HeadOf(closeDelimited).find("Content-Length"), std::string::npos);
  EXPECT_EQ(BodyOf(closeDelimited), fContent);

  const std::string chunked = Download(sim::TDownloadMode::Chunked);
  EXPECT_NE(HeadOf(chunked).find("Transfer-Encoding: chunked\r\n"), std::string::npos);
  bool complete = false;
  EXPECT_EQ(Dechunk(BodyOf(chunked), complete), fContent);
  EXPECT_TRUE(complete);
  EXPECT_EQ(BodyOf(chunked).substr(0, 6), "fa0\r\nM");  // 4000-byte chunks
}

TEST_F(DownloadServerTest, ErrorModesAndOtherPaths) {
  EXPECT_EQ(Download(sim::TDownloadMode::NotFound).substr(0, 22), "HTTP/1.1 404 Not Found");
  EXPECT_EQ(Download(sim::TDownloadMode::Length, "/pub/other.exe").substr(0, 22),
            "HTTP/1.1 404 Not Found");
  const std::string unauthorized = Download(sim::TDownloadMode::Unauthorized);
  EXPECT_EQ(unauthorized.substr(0, 25), "HTTP/1.1 401 Unauthorized");
  EXPECT_NE(unauthorized.find("WWW-Authenticate: Basic realm=\"download\"\r\n"), std::string::npos);

  // The redirect points at a mirror path that serves the file.
  const std::string redirect = Download(sim::TDownloadMode::Redirect);
  EXPECT_EQ(redirect.substr(0, 18), "HTTP/1.1 302 Found");
  const std::string mirror = "http://127.0.0.1:" + std::to_string(fSim.DownloadPort()) + "/mirror" +
                             std::string(sim::kInstallerPath);
  EXPECT_NE(redirect.find("Location: " + mirror + "\r\n"), std::string::npos);
  EXPECT_EQ(BodyOf(Get(fSim.DownloadPort(), "/mirror" + std::string(sim::kInstallerPath))),
            fContent);
}

TEST_F(DownloadServerTest, BrokenTransfersEndEarly) {
  // CloseMidBody stops the transfer after half the body, 50000 of the 100000 bytes, in both
  // framings tried.
  fSim.SetFaults(sim::TListener::Download, {.CloseMidBody = true});
  const std::string withLength = Download(sim::TDownloadMode::Length);
  EXPECT_NE(HeadOf(withLength).find("Content-Length: 100000\r\n"), std::string::npos);
  EXPECT_EQ(BodyOf(withLength), fContent.substr(0, 50000));

  // Starts true so the test shows that Dechunk itself clears it.
  bool complete = true;
  const std::string chunked = Dechunk(BodyOf(Download(sim::TDownloadMode::Chunked)), complete);
  EXPECT_FALSE(complete) << "no closing chunk";
  EXPECT_EQ(chunked, fContent.substr(0, 50000));
}

}  // namespace
