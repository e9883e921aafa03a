/*
 * Tests the path helpers. os::NativePath maps backslashes to slashes and replaces a one-letter
 * drive prefix with PROJECT1_DRIVE_ROOT, or drops it when that is unset. The tests also cover
 * FolderOf and FileNameOf, and the test program's own path.
 */
#include "platform/os/Path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/platform/os/TempDir.h"

// Only a single letter before a colon counts as a drive, so ab: and 1: stay as text. A root given
// with a trailing slash is not doubled, and d: alone becomes /.
TEST(PathTest, NativePathMapsSeparatorsAndDrives) {
  struct Case {
    const char* root;
    const char* name;
    const char* expected;
  } cases[] = {
      {nullptr, "c:\\Skins", "/Skins"},
      {nullptr, "C:\\Program Files\\a.exe", "/Program Files/a.exe"},
      {nullptr, "d:", "/"},
      {nullptr, "dir\\sub/file", "dir/sub/file"},
      {nullptr, "/already/native", "/already/native"},
      {nullptr, "", ""},
      {"/srv/drive/", "c:\\Skins", "/srv/drive/Skins"},
      {"/srv/drive", "c:/x", "/srv/drive/x"},
      {"/srv/drive", "ab:\\x", "ab:/x"},  // not a drive prefix: two letters
      {"/srv/drive", "1:\\x", "1:/x"},
  };
  for (const Case& c : cases) {
    TScopedEnv root("PROJECT1_DRIVE_ROOT", c.root);
    EXPECT_EQ(os::NativePath(c.name), c.expected)
        << c.name << " with root " << (c.root ? c.root : "(unset)");
  }
}

// FolderOf keeps its trailing separator, and FileNameOf of a name ending in a separator is empty.
TEST(PathTest, FolderAndFileNameSplitAtEitherSeparator) {
  EXPECT_EQ(os::FolderOf("a\\b/c.txt"), "a\\b/");
  EXPECT_EQ(os::FileNameOf("a\\b/c.txt"), "c.txt");
  EXPECT_EQ(os::FolderOf("c.txt"), "");
  EXPECT_EQ(os::FileNameOf("dir/"), "");
}

// ExecutablePath must name a file this process may run, and its folder part must equal
// ExecutableFolder exactly.
TEST(PathTest, ExecutableFolderIsTheRunningTestsFolder) {
  const std::string folder = os::ExecutableFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_EQ(access((os::ExecutablePath()).c_str(), X_OK), 0);
  EXPECT_EQ(os::FolderOf(os::ExecutablePath()), folder);
}
