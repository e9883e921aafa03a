/*
 * Starts a simulator for each test and reads its MPEG transport stream port through raw sockets.
 * The tests check the fixed answer head, 188-byte packet alignment, continuity counters, PID
 * filtering, and the PAT and PMT sections. They also check that zapping or fetching the playlist
 * ends an open stream, how request lines turn into PID sets, and the stream listener's delay,
 * early close and refusal faults.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "tests/tools/simulator/RawClient.h"
#include "tools/simulator/Simulator.h"
#include "tools/simulator/StreamServer.h"
#include "tools/simulator/TransportStream.h"

namespace {

using simtest::TRawSocket;

// Every stream answer starts with exactly these bytes, so reads are sized as its length plus the
// packets wanted.
constexpr std::string_view kHead = "HTTP/1.1 200 OK\r\nServer: streamts (ts)\r\n\r\n";
constexpr const char* kRootDreambox = "cm9vdDpkcmVhbWJveA==";

class StreamServerTest : public ::testing::Test {
 protected:
  void SetUp() override { fSim.Start(); }

  // Opens a stream and reads `bytes` after the head.
  std::string Stream(const std::string& target, size_t bytes, TRawSocket& socket) {
    socket.Send("GET " + target + " HTTP/1.0\r\nUser-Agent: test\r\n\r\n");
    // ReadAll's limit counts the head too, so at most `bytes` of packets follow it; fewer come
    // back if the stream ends or ten seconds pass.
    return socket.ReadAll(kHead.size() + bytes);
  }

  sim::TSimulator fSim;
};

// Section payload of the first packet on `pid` that starts a unit, without the pointer field.
std::string FirstSection(std::string_view packets, int pid) {
  for (size_t at = 0; at + 188 <= packets.size(); at += 188) {
    const std::string_view packet = packets.substr(at, 188);
    // In the transport stream layout, bit 0x40 of byte 1 marks the start of a section. Adaptation
    // field control 01 in byte 3 means payload only, so the pointer field sits at byte 4.
    if (sim::PacketPid(packet) == pid && (packet[1] & 0x40) != 0 && (packet[3] & 0x30) == 0x10) {
      const size_t pointer = static_cast<unsigned char>(packet[4]);
      const std::string_view section = packet.substr(5 + pointer);
      // The section length is the low 12 bits of the second and third bytes and counts what
      // follows them, so bytes 0xB0 0x0D give 13 and a 16-byte section.
      const size_t length = ((static_cast<unsigned char>(section[1]) & 0x0F) << 8) |
                            static_cast<unsigned char>(section[2]);
      return std::string(section.substr(0, 3 + length));
    }
  }
  return {};
}

TEST_F(StreamServerTest, AnswersWithTheFixedHeadAndAlignedPacketsOfTheRequestedPids) {
  TRawSocket socket(fSim.StreamPort());
  const std::string data = Stream("/0,0064,00ff,0100,0101", 188 * 400, socket);
  ASSERT_EQ(data.substr(0, kHead.size()), kHead);
  const std::string_view packets = std::string_view(data).substr(kHead.size());
  ASSERT_EQ(packets.size(), 188u * 400);
  std::map<int, int> counts;
  std::map<int, int> continuity;
  for (size_t at = 0; at < packets.size(); at += 188) {
    // 0x47 is the sync byte every transport packet starts with; any other byte here means the
    // packets are no longer aligned.
    ASSERT_EQ(packets[at], '\x47') << "packet at " << at;
    const std::string_view packet = packets.substr(at, 188);
    const int pid = sim::PacketPid(packet);
    ++counts[pid];
    // Continuity counters rise by one on every packet that carries payload.
    if ((packet[3] & 0x10) != 0) {
      const int counter = packet[3] & 0x0F;
      if (continuity.count(pid) != 0) {
        // The 4-bit counter wraps, so 15 is followed by 0.
        EXPECT_EQ(counter, (continuity[pid] + 1) & 0x0F) << "pid " << pid;
      }
      continuity[pid] = counter;
    }
  }
  EXPECT_GT(counts[0x0000], 0);
  EXPECT_GT(counts[0x0064], 0);
  EXPECT_GT(counts[0x00ff], 0);
  EXPECT_GT(counts[0x0100], 0);
  // The four lookups above insert their keys, so a size of 4 means no packet carried 0x0101 or any
  // unrequested PID.
  EXPECT_EQ(counts.size(), 4u) << "only the requested PIDs";

  // PAT maps the service to its PMT; PMT names the PCR and the two streams; both CRCs hold.
  const std::string pat = FirstSection(packets, 0);
  const std::string pmt = FirstSection(packets, 0x64);
  ASSERT_FALSE(pat.empty());
  ASSERT_FALSE(pmt.empty());
  // Running the MPEG CRC-32 over a section together with its stored CRC gives 0 when the section
  // is intact.
  EXPECT_EQ(sim::MpegCrc32(pat), 0u);
  EXPECT_EQ(sim::MpegCrc32(pmt), 0u);
  EXPECT_EQ(pat.substr(8, 4), std::string("\x6d\xca\xe0\x64", 4));
  EXPECT_EQ(pmt.substr(8, 2), std::string("\xe0\xff", 2));
  EXPECT_EQ(pmt.substr(12, 10), std::string("\x01\xe0\xff\xf0\x00\x03\xe1\x00\xf0\x00", 10));
}

TEST_F(StreamServerTest, FiltersToTheRequestedPids) {
  TRawSocket socket(fSim.StreamPort());
  const std::string data = Stream("/0,0100", 188 * 50, socket);
  const std::string_view packets = std::string_view(data).substr(kHead.size());
  std::set<int> seen;
  for (size_t at = 0; at + 188 <= packets.size(); at += 188) {
    seen.insert(sim::PacketPid(packets.substr(at, 188)));
  }
  EXPECT_EQ(seen, (std::set<int>{0x0000, 0x0100}));
}

TEST_F(StreamServerTest, ZapAndPlaylistRequestsEndOpenStreams) {
  const std::string zap = "/cgi-bin/zapTo?path=1:0:1:6d66:437:1:c00000:0:0:0:";
  for (const std::string& trigger : {zap, std::string("/video.m3u")}) {
    TRawSocket socket(fSim.StreamPort());
    ASSERT_EQ(Stream("/0,0064,00ff", 188 * 10, socket).size(), kHead.size() + 188 * 10);
    simtest::Get(fSim.WebPort(), trigger, kRootDreambox);
    // Reads until the server closes; the 5000 ms timeout bounds a stream that never ends, and
    // Ended tells the two apart.
    socket.ReadAll(64 * 1024 * 1024, 5000);
    EXPECT_TRUE(socket.Ended()) << trigger;
  }
}

TEST_F(StreamServerTest, ParsesPidListsLikeTheReceiver) {
  struct TCase {
    const char* Line;
    std::set<int> Pids;
  };
  const TCase cases[] = {
      {"GET /0,0064,00ff,0100 HTTP/1.1\r\n", {0, 0x64, 0xff, 0x100}},
      {"GET /0,006e,ffffffff,00c1 HTTP/1.1\r\n", {0, 0x6e, 0xc1}},  // unknown PID skipped
      {"GET /0,64,xyz,ff HTTP/1.1\r\n", {0, 0x64}},                 // stops at garbage
      {"GET / HTTP/1.1\r\n", {}},
      {"POST /0,64 HTTP/1.1\r\n", {}},
  };
  for (const auto& c : cases) {
    // ParseStreamPids is given the bare request line, without headers.
    EXPECT_EQ(sim::ParseStreamPids(c.Line), c.Pids) << c.Line;
  }
}

TEST_F(StreamServerTest, StreamFaults) {
  // Delay: the head waits.
  fSim.SetFaults(sim::TListener::Stream, {.DelayMs = 400});
  {
    TRawSocket socket(fSim.StreamPort());
    socket.Send("GET /0,0064 HTTP/1.1\r\n\r\n");
    // Under the 400 ms delay, no head may arrive within the first 150 ms.
    EXPECT_FALSE(socket.Readable(150));
    EXPECT_EQ(socket.ReadAll(kHead.size()), kHead);
  }
  // Close mid body: the stream ends by itself after its first burst.
  fSim.SetFaults(sim::TListener::Stream, {.CloseMidBody = true});
  {
    TRawSocket socket(fSim.StreamPort());
    const std::string data = Stream("/0,0064,00ff", 64 * 1024 * 1024, socket);
    EXPECT_TRUE(socket.Ended());
    EXPECT_GT(data.size(), kHead.size());
  }
  // Refuse.
  fSim.SetFaults(sim::TListener::Stream, {.Refuse = true});
  // The socket is a temporary, closed again at the end of this statement.
  EXPECT_EQ(TRawSocket(fSim.StreamPort()).ConnectError(), ECONNREFUSED);
}

}  // namespace
