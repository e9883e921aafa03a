#include "framework/Streams.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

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
