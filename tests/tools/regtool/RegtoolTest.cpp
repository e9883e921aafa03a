/*
 * Runs the built registry tool as a child process against a store chosen through
 * PROJECT1_REGISTRY, then reads the result back with TRegistry in this process. The tool and the
 * program must therefore agree on the store's format and key naming. Regtool forks, points the
 * child's standard output at a pipe, execs the tool without a shell, and returns the exit code
 * together with all the output.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "framework/Exceptions.h"
#include "framework/TRegistry.h"
#include "tests/platform/os/TempDir.h"

namespace {

struct TRun {
  int status = -1;
  std::string out;
};

// Runs the tool with args, no shell involved, and collects its standard output.
TRun Regtool(const std::vector<std::string>& args) {
  int pipeFds[2];
  // On failure the default TRun comes back: status -1, no output.
  if (pipe(pipeFds) != 0)
    return {};
  std::vector<char*> argv{const_cast<char*>(REGTOOL_PATH)};
  for (const auto& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFds[1], STDOUT_FILENO);
    close(pipeFds[0]);
    close(pipeFds[1]);
    execv(REGTOOL_PATH, argv.data());
    // Reached only if execv fails; _exit skips the exit handlers and buffer flushes copied from
    // the parent.
    _exit(127);
  }
  // Closing the write end here lets read see end of file once the child exits; otherwise the loop
  // would block forever.
  close(pipeFds[1]);
  TRun run;
  char buffer[256];
  ssize_t n;
  while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
    run.out.append(buffer, static_cast<std::size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal reports -1.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace

TEST(RegtoolTest, InstallsTheVersionThatTheProgramReads) {
  TTempDir dir("p1-regtool");
  const std::string store = dir / "registry.reg";
  TScopedEnv env("PROJECT1_REGISTRY", store.c_str());

  // Root spelling, letter case and a trailing backslash differ between these calls, yet all must
  // land in the same key.
  EXPECT_EQ(
      Regtool({"set", "HKEY_LOCAL_MACHINE\\SOFTWARE\\VideoLAN\\VLC\\", "Version", "0.8.6b"}).status,
      0);
  EXPECT_EQ(
      Regtool({"set", "HKLM\\SOFTWARE\\VideoLAN\\VLC", "Build", "0x10", "--type", "dword"}).status,
      0);
  EXPECT_EQ(Regtool({"set", "hklm\\SOFTWARE\\Other", "@", "01,ff", "--type", "binary"}).status, 0);

  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\VideoLAN\\VLC\\", false));
  EXPECT_EQ(reg.ReadString("Version"), "0.8.6b");
  EXPECT_EQ(reg.ReadInteger("Build"), 16);

  const TRun get = Regtool({"get", "HKLM\\software\\videolan\\vlc", "version"});
  EXPECT_EQ(get.status, 0);
  EXPECT_EQ(get.out, "0.8.6b\n");
  EXPECT_EQ(Regtool({"get", "HKLM\\SOFTWARE\\Other", "@"}).out, "01,ff\n");
  EXPECT_EQ(Regtool({"path"}).out, store + "\n");

  struct Case {
    std::vector<std::string> args;
    int status;
  } failures[] = {
      {{"get", "HKLM\\SOFTWARE\\VideoLAN\\VLC", "Missing"}, 1},
      {{"get", "HKLM\\SOFTWARE\\Nothing", "Version"}, 1},
      {{"set", "HKXX\\A", "v", "1"}, 2},
      {{"set", "HKLM\\A", "v", "12x", "--type", "dword"}, 2},
      {{"set", "HKLM\\A", "v", "0x100000000", "--type", "dword"}, 2},
      {{"set", "HKLM\\A", "v", "abc", "--type", "binary"}, 2},
      {{"set", "HKLM\\A", "v", "1", "--type", "float"}, 2},
      {{"frobnicate"}, 2},
  };
  for (const Case& c : failures) {
    std::string line;
    for (const auto& a : c.args)
      line += a + " ";
    EXPECT_EQ(Regtool(c.args).status, c.status) << line;
  }
  EXPECT_EQ(Regtool({"delete", "HKLM\\SOFTWARE\\VideoLAN\\VLC", "Version"}).status, 0);
  // A value removed by the tool reads back as an empty string.
  EXPECT_EQ(reg.ReadString("Version"), "");
  // Deleting VideoLAN removes its subkey VLC as well.
  EXPECT_EQ(Regtool({"delete", "HKLM\\SOFTWARE\\VideoLAN"}).status, 0);
  EXPECT_FALSE(reg.KeyExists("\\SOFTWARE\\VideoLAN\\VLC"));
}
