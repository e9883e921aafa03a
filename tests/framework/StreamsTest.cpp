#include "framework/Streams.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "framework/Exceptions.h"

TEST(TMemoryStreamTest, WritesGrowAndSeeksReadBack) {
  TMemoryStream s;
  s.Write("hello", 5);
  s.Seek(1, soBeginning);
  s.Write("EL", 2);
  EXPECT_EQ(s.Size(), 5);
  s.Seek(-1, soEnd);
  char c = 0;
  EXPECT_EQ(s.Read(&c, 4), 1);
  EXPECT_EQ(c, 'o');
  EXPECT_EQ(s.Read(&c, 1), 0) << "reading at the end gives nothing";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.Memory()), 5), "hELlo");
  EXPECT_THROW(s.Seek(-1, soBeginning), EStreamError);
}

TEST(TMemoryStreamTest, SetSizePresizesAndTruncates) {
  TMemoryStream s;
  s.SetSize(100);
  EXPECT_EQ(s.Size(), 100);
  EXPECT_GE(s.Capacity(), 100);
  EXPECT_EQ(s.Position(), 0);
  s.Seek(0, soEnd);
  s.SetSize(10);
  EXPECT_EQ(s.Position(), 10) << "position is pulled back to the new end";
}

TEST(TFileStreamTest, CreateErrorsCarryTheFileNameAndReason) {
  const std::string missing = "/nonexistent-folder-for-test/x.bin";
  try {
    TFileStream f(missing, fmCreate);
    FAIL() << "expected EFCreateError";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message(), "Cannot create file \"" + missing + "\". No such file or directory.");
  }
  EXPECT_THROW(TFileStream(missing, fmOpenRead), EFOpenError);
}

TEST(TFileStreamTest, MemoryStreamRoundTripsThroughAFile) {
  char name[] = "/tmp/p1-stream-XXXXXX";
  const int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  close(fd);
  TMemoryStream out;
  std::string payload(70000, 'x');
  payload[69999] = 'y';
  out.Write(payload.data(), static_cast<std::int64_t>(payload.size()));
  out.SaveToFile(name);
  TMemoryStream in;
  in.LoadFromFile(name);
  EXPECT_EQ(in.Size(), 70000);
  EXPECT_EQ(in.Memory()[69999], 'y');
  unlink(name);
}

// Large streams grow by remapping; bytes never written read as zeros, also across growth.
TEST(TMemoryStreamTest, GapsAndWindowsOfLargeStreams) {
  TMemoryStream stream;
  const std::string head(3 << 20, 'h');
  stream.Write(head.data(), static_cast<std::int64_t>(head.size()));
  stream.Seek(1 << 20, soEnd);
  stream.Write("t", 1);
  ASSERT_EQ(stream.Size(), (4 << 20) + 1);
  EXPECT_EQ(stream.Memory()[(3 << 20) + 12345], 0);
  EXPECT_EQ(stream.Memory()[4 << 20], 't');

  std::uint8_t* window = stream.WriteWindow(5 << 20);
  EXPECT_EQ(stream.Size(), (4 << 20) + 1) << "a window changes nothing until it is committed";
  std::memset(window, 'w', 5 << 20);
  stream.Commit(5 << 20);
  EXPECT_EQ(stream.Size(), (9 << 20) + 1);
  EXPECT_EQ(stream.Position(), stream.Size());
  EXPECT_EQ(stream.Memory()[9 << 20], 'w');
  EXPECT_EQ(stream.Memory()[0], 'h');
}

// Two streams grown in turn crowd each other's mappings, so growth has to move blocks as well as
// extend them; every byte must survive the switch from malloc to a mapping, the moves, and a
// shrink followed by regrowth.
TEST(TMemoryStreamTest, LargeStreamsKeepTheirBytesAcrossGrowthMovesAndShrinks) {
  auto byteAt = [](std::int64_t i, int seed) {
    return static_cast<std::uint8_t>(i * 7 + (i >> 13) + seed);
  };
  TMemoryStream streams[2];
  std::vector<std::uint8_t> chunk(700 * 1000);
  constexpr std::int64_t kTotal = 23 << 20;
  for (std::int64_t at = 0; at < kTotal; at += static_cast<std::int64_t>(chunk.size())) {
    const std::int64_t n =
        std::min<std::int64_t>(static_cast<std::int64_t>(chunk.size()), kTotal - at);
    for (int s = 0; s < 2; ++s) {
      for (std::int64_t i = 0; i < n; ++i)
        chunk[static_cast<std::size_t>(i)] = byteAt(at + i, s);
      if (s == 0) {
        streams[s].WriteBuffer(chunk.data(), n);
      } else {
        std::memcpy(streams[s].WriteWindow(n), chunk.data(), static_cast<std::size_t>(n));
        streams[s].Commit(n);
      }
    }
  }
  for (int s = 0; s < 2; ++s) {
    ASSERT_EQ(streams[s].Size(), kTotal);
    const std::uint8_t* memory = streams[s].Memory();
    std::int64_t firstBad = -1;
    for (std::int64_t i = 0; i < kTotal && firstBad < 0; ++i)
      if (memory[i] != byteAt(i, s))
        firstBad = i;
    EXPECT_EQ(firstBad, -1) << "stream " << s;
  }

  TMemoryStream& stream = streams[0];
  stream.SetSize(3 << 20);
  stream.SetSize(11 << 20);
  const std::uint8_t* memory = stream.Memory();
  EXPECT_EQ(memory[(3 << 20) - 1], byteAt((3 << 20) - 1, 0));
  EXPECT_EQ(memory[3 << 20], 0) << "bytes cut off by a shrink do not come back";
  EXPECT_EQ(memory[(11 << 20) - 1], 0);
  stream.SetSize(1000);
  stream.SetSize(0);
  EXPECT_EQ(stream.Size(), 0);
  stream.Write("x", 1);
  EXPECT_EQ(stream.Memory()[0], 'x');
}
