#include "framework/Streams.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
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
