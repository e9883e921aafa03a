/*
 * Tests the function that replaces a file's content in one step: the new content and mode it
 * gives, the error codes it returns for targets it refuses, and that a write failing part way
 * keeps the old file. Each test works in a temporary folder of its own and counts that folder's
 * entries to show no temporary file stays behind.
 */
#include "platform/os/AtomicFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "tests/platform/os/TempDir.h"

namespace {

// Uses lstat, so a symbolic link reports its own bits, not its target's; the mask keeps only
// permission and special bits, so a file's type never enters the comparison.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// Counts each entry of the folder itself, hidden ones included, without going into subfolders.
int EntriesIn(const std::string& folder) {
  int n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder))
    ++n;
  return n;
}

}  // namespace

TEST(AtomicFileTest, ReplacesContentWithPrivateModeAndLeavesNoTemporaryFile) {
  TTempDir dir;
  const std::string file = dir / "config.ini";
  WriteTextFile(file, "old content that is longer than the new one", 0644);
  ASSERT_EQ(os::ReplaceFileAtomically(file, "new", 0600), 0);
  EXPECT_EQ(ReadTextFile(file), "new");
  EXPECT_EQ(ModeOf(file), 0600u) << "an existing file loses its wider mode";
  EXPECT_EQ(EntriesIn(dir.Path()), 1);

  const std::string fresh = dir / "fresh";
  ASSERT_EQ(os::ReplaceFileAtomically(fresh, "", 0600), 0);
  EXPECT_EQ(ModeOf(fresh), 0600u);
  EXPECT_EQ(ReadTextFile(fresh), "");
}

TEST(AtomicFileTest, RefusesTargetsItMustNotWrite) {
  TTempDir dir;
  const std::string victim = dir / "victim";
  WriteTextFile(victim, "precious", 0644);
  const std::string link = dir / "link";
  ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
  const std::string readOnly = dir / "readonly";
  WriteTextFile(readOnly, "keep", 0444);
  std::filesystem::create_directory(dir / "folder");

  struct Case {
    const char* what;
    std::string path;
    int error;
  } cases[] = {
      {"symbolic link", link, ELOOP},
      {"read-only file (also for the superuser)", readOnly, EACCES},
      {"folder", dir / "folder", EISDIR},
      {"missing folder", dir / "missing/file", ENOENT},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(os::ReplaceFileAtomically(c.path, "evil", 0600), c.error) << c.what;
  }
  EXPECT_EQ(ReadTextFile(victim), "precious");
  EXPECT_EQ(ModeOf(victim), 0644u);
  EXPECT_TRUE(std::filesystem::is_symlink(link)) << "the link itself is left alone";
  EXPECT_EQ(ReadTextFile(readOnly), "keep");
  // Four: victim, link, readonly and folder; the case "missing/file" creates nothing because its
  // folder does not exist.
  EXPECT_EQ(EntriesIn(dir.Path()), 4) << "no temporary file is left behind";
}

TEST(AtomicFileTest, AWriteThatFailsHalfwayLeavesTheOldFileIntact) {
  TTempDir dir;
  const std::string file = dir / "settings";
  const std::string old(100, 'o');
  WriteTextFile(file, old, 0600);
  // The child may write at most 4096 bytes per file, so a 1 MB write fails part way.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // Ignoring SIGXFSZ makes a write past the limit fail with EFBIG instead of killing the child;
  // the exit status, 0 or 1, carries the result to the parent.
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    _exit(os::ReplaceFileAtomically(file, std::string(1 << 20, 'n'), 0600) == EFBIG ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write reports the file-size error";
  EXPECT_EQ(ReadTextFile(file), old);
  // One entry: only "settings" itself.
  EXPECT_EQ(EntriesIn(dir.Path()), 1) << "the partial temporary file is removed";
}
