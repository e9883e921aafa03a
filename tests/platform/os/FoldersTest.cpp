/*
 * Tests the folder lookups. SHGetFolderPathA reports the program-files folder from
 * PROJECT1_PROGRAM_FILES, or /opt when it is unset. GetTempPathA builds the temporary path from
 * TMPDIR. os::PrivateTempFolder returns a per-user folder only when that name is a real directory
 * of mode 0700. Each block sets or clears a variable through TScopedEnv, and TTempDir gives the
 * private-folder test its own base.
 */
#include "platform/os/Folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "tests/platform/os/TempDir.h"

TEST(FoldersTest, ProgramFilesFolderHasNoTrailingSeparator) {
  char path[MAX_PATH];
  {
    // The trailing slash given in the variable is dropped from the result.
    TScopedEnv env("PROJECT1_PROGRAM_FILES", "/srv/programs/");
    ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_PROGRAM_FILES, nullptr, 0, path), S_OK);
    EXPECT_STREQ(path, "/srv/programs");
  }
  {
    TScopedEnv env("PROJECT1_PROGRAM_FILES", nullptr);
    ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_PROGRAM_FILES, nullptr, 0, path), S_OK);
    EXPECT_STREQ(path, "/opt");
  }
  // An unknown folder id is refused with E_INVALIDARG, and the buffer is left as an empty string.
  EXPECT_EQ(SHGetFolderPathA(nullptr, 5, nullptr, 0, path), E_INVALIDARG);
  EXPECT_STREQ(path, "");
}

TEST(FoldersTest, TempPathComesFromTmpdirWithATrailingSeparator) {
  TScopedEnv env("TMPDIR", "/var/tmp/user");
  char buffer[MAX_PATH];
  // 14 is the length of /var/tmp/user/ without its NUL. A buffer too small gets 15, the size with
  // the NUL, and keeps its old contents.
  EXPECT_EQ(GetTempPathA(MAX_PATH, buffer), 14u);
  EXPECT_STREQ(buffer, "/var/tmp/user/");
  char small[8] = "keep";
  EXPECT_EQ(GetTempPathA(sizeof small, small), 15u) << "the size needed, with the NUL";
  EXPECT_STREQ(small, "keep");
}

TEST(FoldersTest, PrivateTempFolderIsCreatedSafely) {
  TTempDir base;
  const uid_t uid = getuid();
  const std::string expected = base / ("project1-" + std::to_string(uid));

  // The expected name is project1- followed by the numeric user id under the given base, and the
  // returned path ends in a separator.
  ASSERT_EQ(os::PrivateTempFolder(base.Path(), uid), expected + "/");
  struct stat st {};
  ASSERT_EQ(lstat(expected.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(os::PrivateTempFolder(base.Path(), uid), expected + "/") << "reused when it is ours";

  // Names someone else may have prepared are never used.
  const std::string elsewhere = base / "elsewhere";
  std::filesystem::create_directory(elsewhere);
  struct Case {
    const char* what;
    std::function<void()> plant;
  } cases[] = {
      {"symbolic link to a folder", [&] { symlink(elsewhere.c_str(), expected.c_str()); }},
      {"folder others can enter",
       [&] {
         mkdir(expected.c_str(), 0755);
         chmod(expected.c_str(), 0755);
       }},
      {"plain file", [&] { WriteTextFile(expected, "x"); }},
  };
  // Each case plants a link, an open folder or a file at the expected name. The result must then
  // be a fresh folder whose name starts with the expected name and a dash and which is still a
  // 0700 directory.
  for (const Case& c : cases) {
    std::filesystem::remove_all(expected);
    c.plant();
    const std::string got = os::PrivateTempFolder(base.Path(), uid);
    ASSERT_FALSE(got.empty()) << c.what;
    EXPECT_NE(got, expected + "/") << c.what;
    EXPECT_EQ(got.rfind(expected + "-", 0), 0u) << c.what << ": " << got;
    ASSERT_EQ(lstat(got.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode) && (st.st_mode & 0777) == 0700) << c.what;
    std::filesystem::remove_all(got);
  }
  // The planted link pointed here, so an empty folder shows nothing was made through it.
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere)) << "nothing was created through the link";

  // Only root can hand a folder to another owner with chown, so this case runs only as root.
  if (getuid() == 0) {
    // A folder of the right name and mode that belongs to another user.
    std::filesystem::remove_all(expected);
    mkdir(expected.c_str(), 0700);
    ASSERT_EQ(chown(expected.c_str(), 12345, 12345), 0);
    EXPECT_NE(os::PrivateTempFolder(base.Path(), uid), expected + "/");
  }
}
