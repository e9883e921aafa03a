/*
 * Checks the SHA-256 hasher and its helpers. HexOf is compared against fixed digests, Update and
 * Finish are run at every split of one message, a file is hashed by path and by open descriptor,
 * and the check for 64-character hex text is exercised. The file cases use a temporary folder
 * whose name holds a space.
 */
#include "app/Sha256.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/platform/os/TempDir.h"

TEST(TSha256Test, StandardVectors) {
  struct Case {
    const char* name;
    std::string message;
    const char* digest;
  } cases[] = {
      {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      // 56 bytes: the padding no longer fits, so a second block is needed.
      {"two blocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"896 bits",
       "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmn"
       "opqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {"a million a", std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TSha256::HexOf(c.message), c.digest) << c.name;
}

TEST(TSha256Test, AnySplitOfTheMessageGivesTheSameDigest) {
  std::string message;
  // The values i*7+3 wrap past 255 when cast to char, so the message also holds bytes above 127;
  // for example, i = 40 gives 283, stored as 27.
  for (int i = 0; i < 200; ++i)
    message += static_cast<char>(i * 7 + 3);
  const std::string whole = TSha256::HexOf(message);
  TSha256 sha;
  // The 200 bytes are three full 64-byte blocks plus 8. The split runs from 0 to 200, so one
  // Update call is empty at either end, and the splits land both inside blocks and on block
  // boundaries.
  for (std::size_t split = 0; split <= message.size(); ++split) {
    sha.Update(message.data(), split);
    sha.Update(message.data() + split, message.size() - split);
    // Finish starts a new message, so the object is reused for the next split.
    ASSERT_EQ(TSha256::Hex(sha.Finish()), whole) << "split at " << split;
  }
}

TEST(TSha256Test, FilesAndHexText) {
  TTempDir dir{"p1 sha"};
  WriteTextFile(dir / "file", "abc");
  std::string hex;
  ASSERT_TRUE(FileSha256(dir / "file", hex));
  EXPECT_EQ(hex, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_FALSE(FileSha256(dir / "missing", hex));
  EXPECT_FALSE(FileSha256(dir.Path(), hex)) << "a folder has no digest";

  // An open file is read whole from its start, and its position stays where it was.
  const int fd = open((dir / "file").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  // Moving the offset to 2 before hashing proves that the digest covers all of "abc" and not just
  // the bytes after the position.
  ASSERT_EQ(lseek(fd, 2, SEEK_SET), 2);
  hex.clear();
  EXPECT_TRUE(DescriptorSha256(fd, hex));
  EXPECT_EQ(hex, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(lseek(fd, 0, SEEK_CUR), 2);
  close(fd);
  const int folder = open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  EXPECT_FALSE(DescriptorSha256(folder, hex));
  close(folder);

  // Upper-case digits are accepted; one digit short, one digit over, or a non-hex letter is
  // refused.
  EXPECT_TRUE(IsSha256Hex("BA7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
  EXPECT_FALSE(IsSha256Hex("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015a"));
  EXPECT_FALSE(IsSha256Hex("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015adf"));
  EXPECT_FALSE(IsSha256Hex("ga7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
}
