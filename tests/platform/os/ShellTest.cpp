/*
 * Tests how programs are found and started. os::FindProgram searches a given folder, then the test
 * program's own folder, then PATH. ShellExecuteA, WinExec, os::StartDetached and
 * os::StartDetachedFile start programs detached, in a session of their own, with input from
 * /dev/null, without the caller's descriptors and with no shell in between. The started programs
 * are recorder scripts that write what they see into a record file. AwaitFile waits for that file
 * and Field reads one entry from it; failures are checked against the classic result codes.
 */
#include "platform/os/Shell.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/os/Path.h"
#include "tests/platform/os/TempDir.h"

namespace {

// Waits (without judging how long it took) for a file that a started program writes.
std::string AwaitFile(const std::string& path) {
  // Polls up to 1000 times at 10 ms. Because the recorder writes a .part file and renames it, the
  // record is complete once its name exists.
  for (int i = 0; i < 1000 && access(path.c_str(), F_OK) != 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return ReadTextFile(path);
}

// A program that writes its name, arguments, session, folder, input and the targets of its open
// descriptors into a record file.
std::string RecorderScript(const std::string& record) {
  // Every field goes to record.part, and mv then makes the record appear in one step. sid is the
  // sixth field of /proc/<pid>/stat, and fds lists the targets of all open descriptors on one
  // line.
  return "#!/bin/sh\n"
         "{ printf 'name=%s\\n' \"$(basename \"$0\")\"; for a in \"$@\"; do printf 'arg=%s\\n' "
         "\"$a\"; done;"
         " printf 'pid=%s\\n' $$; printf 'ppid=%s\\n' $PPID;"
         " printf 'sid=%s\\n' \"$(cut -d' ' -f6 /proc/$$/stat)\"; printf 'cwd=%s\\n' \"$(pwd)\";"
         " printf 'stdin=%s\\n' \"$(readlink /proc/$$/fd/0)\";"
         " printf 'fds=%s\\n' \"$(readlink /proc/$$/fd/* | tr '\\n' ' ')\"; } "
         "> '" +
         record +
         ".part'\n"
         "mv '" +
         record + ".part' '" + record + "'\n";
}

// Returns the text after name= up to the line end for the first match, or empty when there is
// none. Without a final newline, the npos end makes substr take the rest.
std::string Field(const std::string& record, const std::string& name) {
  const std::size_t at = record.find(name + "=");
  if (at == std::string::npos)
    return {};
  const std::size_t end = record.find('\n', at);
  return record.substr(at + name.size() + 1, end - at - name.size() - 1);
}

class ShellTest : public ::testing::Test {
 protected:
  // The process id makes the name unique per run, since these files go into the shared folder of
  // the test program.
  void SetUp() override { unique = "p1rec" + std::to_string(getpid()); }
  // Files placed beside the test executable are outside the temporary folder, so they are removed
  // here.
  void TearDown() override {
    for (const std::string& file : programFolderFiles)
      unlink(file.c_str());
  }

  // Places a file in the test program's own folder (the first place a bare name is searched).
  std::string InProgramFolder(const std::string& name, const std::string& text, mode_t mode) {
    // ExecutableFolder ends in a separator, so the name is simply appended.
    const std::string path = os::ExecutableFolder() + name;
    WriteTextFile(path, text, mode);
    programFolderFiles.push_back(path);
    return path;
  }

  std::string unique;
  TTempDir dir{"p1 shell dir"};  // blanks in the name on purpose
  std::vector<std::string> programFolderFiles;
};

}  // namespace

TEST_F(ShellTest, SearchesProgramFolderThenPathWithTheExeFallback) {
  const std::string pathA = dir / "path a";
  const std::string pathB = dir / "path b";
  std::filesystem::create_directories(pathA);
  std::filesystem::create_directories(pathB);
  // The empty entries produced by :: must not make the current folder searchable; the last check
  // confirms it is not searched.
  TScopedEnv path("PATH", ("::" + pathA + "::" + pathB).c_str());
  const std::string name = unique;
  WriteTextFile(pathA + "/" + name, "#!/bin/sh\n", 0755);
  WriteTextFile(pathA + "/" + name + "-doc", "text", 0644);
  WriteTextFile(pathB + "/" + name + "-doc", "#!/bin/sh\n", 0755);
  const std::string inProgram = InProgramFolder(name, "#!/bin/sh\n", 0755);
  const std::string documentInProgram = InProgramFolder(name + "-readme", "text", 0644);
  using os::TSearchFor;

  EXPECT_EQ(os::FindProgram(name, "", TSearchFor::kExecutable), inProgram)
      << "the program's folder comes before PATH";
  EXPECT_EQ(os::FindProgram(name + ".exe", "", TSearchFor::kExecutable), inProgram)
      << "a missing .exe name is found without .exe";
  EXPECT_EQ(os::FindProgram(name + ".EXE", "", TSearchFor::kExecutable), inProgram);
  // Under kAnyFile, the non-executable -doc in path a is passed over for the executable one in
  // path b. In the program's folder, a plain readme file is found.
  EXPECT_EQ(os::FindProgram(name + "-doc", "", TSearchFor::kAnyFile), pathB + "/" + name + "-doc")
      << "on PATH only executable files count";
  EXPECT_EQ(os::FindProgram(name + "-readme", "", TSearchFor::kAnyFile), documentInProgram);
  // kExecutable finds nothing when the only match lacks execute permission.
  EXPECT_EQ(os::FindProgram(name + "-readme", "", TSearchFor::kExecutable), "");
  EXPECT_EQ(os::FindProgram(name, dir.Path(), TSearchFor::kAnyFile), inProgram);
  WriteTextFile(dir / name, "#!/bin/sh\n", 0755);
  EXPECT_EQ(os::FindProgram(name, dir.Path(), TSearchFor::kAnyFile), dir / name)
      << "a given directory is searched first";

  // With the full name on PATH, that one wins over the stripped name in the program's folder.
  WriteTextFile(pathB + "/" + name + ".exe", "#!/bin/sh\n", 0755);
  EXPECT_EQ(os::FindProgram(name + ".exe", "", TSearchFor::kExecutable),
            pathB + "/" + name + ".exe");

  unlink(inProgram.c_str());
  // With the program-folder copy removed, PATH is searched and path a comes before path b.
  EXPECT_EQ(os::FindProgram(name, "", TSearchFor::kExecutable), pathA + "/" + name);

  // Names with a folder part are taken as they stand, with either separator.
  std::string backslashed = dir.Path() + "\\" + name;
  // The backslash is read as a separator, so dir\name resolves to dir/name.
  EXPECT_EQ(os::FindProgram(backslashed, "", TSearchFor::kExecutable), dir / name);

  // The current folder is never searched for a bare name.
  const std::string cwdOnly = name + "-cwd";
  WriteTextFile(dir / cwdOnly, "#!/bin/sh\n", 0755);
  const std::string saved = std::filesystem::current_path();
  ASSERT_EQ(chdir(dir.Path().c_str()), 0);
  EXPECT_EQ(os::FindProgram(cwdOnly, "", TSearchFor::kExecutable), "");
  ASSERT_EQ(chdir(saved.c_str()), 0);
}

// The parameters hold the playlist path unquoted and quoted, then shell syntax that would create
// the marker if any shell ran.
TEST_F(ShellTest, StartsDetachedWithWindowsStyleParametersAndNoShell) {
  const std::string record = dir / "record";
  InProgramFolder(unique, RecorderScript(record), 0755);
  TTempDir markerDir{"p1marker"};
  const std::string marker = markerDir / "m";
  const std::string playlist = dir / "lst.m3u";  // its folder name has blanks
  const std::string parameters =
      playlist + " \"" + playlist + "\" $(touch " + marker + ") `touch " + marker + "`;x";
  // A descriptor of ours without the close-on-exec mark must still not reach the program.
  const std::string inheritable = markerDir / "open-in-the-caller";
  WriteTextFile(inheritable, "x", 0644);
  // Opened without O_CLOEXEC, this descriptor would survive exec unless the starter closes it.
  const int openFile = open(inheritable.c_str(), O_RDONLY);
  ASSERT_GE(openFile, 0);
  // Asking for name.exe exercises the .exe fallback to the recorder placed without it.
  const HINSTANCE result = ShellExecuteA(0, nullptr, (unique + ".exe").c_str(), parameters.c_str(),
                                         nullptr, SW_SHOWNORMAL);
  close(openFile);
  // As with the classic call, a result above 32 means success.
  EXPECT_GT(ShellExecuteResult(result), 32);
  const std::string got = AwaitFile(record);
  EXPECT_EQ(Field(got, "stdin"), "/dev/null");
  EXPECT_NE(Field(got, "fds"), "");
  EXPECT_EQ(Field(got, "fds").find(inheritable), std::string::npos) << Field(got, "fds");
  EXPECT_EQ(Field(got, "name"), unique);
  const std::string playlistFolder = dir.Path();
  // The folder name p1 shell dir has two blanks, so the unquoted path splits into three pieces
  // while the quoted copy stays whole. The shell syntax arrives as plain words split at blanks.
  const std::string expectedArgs =
      "arg=" + playlistFolder.substr(0, playlistFolder.find(' ')) + "\n" +  // unquoted: split
      "arg=" +
      playlist.substr(playlist.find(' ') + 1, playlist.rfind(' ') - playlist.find(' ') - 1) + "\n" +
      "arg=" + playlist.substr(playlist.rfind(' ') + 1) + "\n" + "arg=" + playlist + "\n" +
      "arg=$(touch\narg=" + marker + ")\narg=`touch\narg=" + marker + "`;x\n";
  EXPECT_NE(got.find(expectedArgs), std::string::npos) << got;
  EXPECT_NE(access(marker.c_str(), F_OK), 0) << "no shell ever interpreted the parameters";

  EXPECT_NE(Field(got, "sid"), std::to_string(getsid(0)))
      << "the program runs in a session of its own";
  EXPECT_NE(Field(got, "ppid"), std::to_string(getpid())) << "the program is not our child";
  // errno is cleared so that ECHILD can only come from this waitpid.
  errno = 0;
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD) << "no child of ours is left to reap";
}

// A missing file in an existing folder gives SE_ERR_FNF and a missing folder SE_ERR_PNF. An
// unknown verb or a document without an opener gives SE_ERR_NOASSOC. An executable-marked file
// that is not a program gives ERROR_BAD_FORMAT.
TEST_F(ShellTest, ReportsFailuresWithTheClassicCodes) {
  const std::string garbage = dir / "garbage";
  WriteTextFile(garbage, "\x01\x02 not a program", 0755);
  const std::string document = dir / "notes.txt";
  WriteTextFile(document, "text", 0644);
  TScopedEnv path("PATH", dir.Path().c_str());  // no opener on it
  struct Case {
    const char* what;
    const char* verb;
    std::string file;
    int result;
  } cases[] = {
      {"missing bare name", nullptr, unique + "-missing.exe", SE_ERR_FNF},
      {"missing file in an existing folder", nullptr, dir / "missing", SE_ERR_FNF},
      {"missing folder", nullptr, dir / "no folder/x", SE_ERR_PNF},
      {"empty name", nullptr, "", SE_ERR_FNF},
      {"unknown verb", "print", garbage, SE_ERR_NOASSOC},
      {"not a program", "open", garbage, ERROR_BAD_FORMAT},
      {"document without an opener", "open", document, SE_ERR_NOASSOC},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShellExecuteResult(
                  ShellExecuteA(0, c.verb, c.file.c_str(), nullptr, nullptr, SW_SHOWNORMAL)),
              c.result)
        << c.what;
  }
  // WinExec reports the same failures with ERROR_ codes; the quotes keep the blank in "no folder"
  // from splitting the name.
  EXPECT_EQ(WinExec((unique + "-missing.exe").c_str(), SW_SHOWNORMAL),
            static_cast<UINT>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(WinExec(("\"" + (dir / "no folder/x") + "\"").c_str(), SW_SHOWNORMAL),
            static_cast<UINT>(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(WinExec(("\"" + garbage + "\"").c_str(), SW_SHOWNORMAL),
            static_cast<UINT>(ERROR_BAD_FORMAT));
}

// The fake xdg-open in bin comes first on PATH. The bare document name is resolved against the
// given folder and passed in full to the opener, which runs in that folder.
TEST_F(ShellTest, OpenHandsDocumentsToTheDesktopOpenerInTheGivenFolder) {
  const std::string bin = dir / "bin";
  std::filesystem::create_directories(bin);
  const std::string record = dir / "opened";
  WriteTextFile(bin + "/xdg-open", RecorderScript(record), 0755);
  TScopedEnv path("PATH", (bin + ":/usr/bin:/bin").c_str());
  WriteTextFile(dir / "installer.exe", "downloaded bytes", 0644);
  const HINSTANCE result =
      ShellExecuteA(0, "open", "installer.exe", nullptr, dir.Path().c_str(), SW_SHOWNORMAL);
  EXPECT_GT(ShellExecuteResult(result), 32);
  const std::string got = AwaitFile(record);
  EXPECT_EQ(Field(got, "arg"), dir / "installer.exe");
  EXPECT_EQ(Field(got, "cwd"), dir.Path());
}

// WinExec takes the first word as the program, finds it without .exe beside the test, and splits
// the rest like a command line, keeping quoted blanks together.
TEST_F(ShellTest, WinExecFindsTheProgramBesideUsAndSplitsTheRest) {
  const std::string record = dir / "restart";
  InProgramFolder(unique, RecorderScript(record), 0755);
  EXPECT_EQ(WinExec((unique + ".exe first \"second arg\"").c_str(), SW_SHOWNORMAL),
            kWinExecSuccess);
  const std::string got = AwaitFile(record);
  EXPECT_NE(got.find("arg=first\narg=second arg\n"), std::string::npos) << got;

  // A quoted program path with blanks.
  const std::string record2 = dir / "quoted";
  WriteTextFile(dir / "my prog", RecorderScript(record2), 0755);
  EXPECT_EQ(WinExec(("\"" + (dir / "my prog") + "\" x").c_str(), SW_SHOWNORMAL), kWinExecSuccess);
  EXPECT_NE(AwaitFile(record2).find("arg=x\n"), std::string::npos);
}

namespace {

// Makes close_range fail with ENOSYS in the calling process and everything it starts, as on a
// kernel that predates it; false where that cannot be arranged.
bool WithoutCloseRange() {
#if defined(__x86_64__) && defined(__NR_close_range)
  // On x86-64 this filter makes close_range fail with ENOSYS and allows every other call; on any
  // other architecture it allows everything.
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_close_range, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
  // PR_SET_NO_NEW_PRIVS must be set before an unprivileged process may install a seccomp filter.
  // Filters are inherited across fork and exec.
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
#else
  return false;
#endif
}

}  // namespace

// Where the kernel cannot mark all descriptors at once, they are marked one by one: none of
// ours reaches the program, however high its number.
TEST_F(ShellTest, NoDescriptorLeaksWhenTheKernelLacksCloseRange) {
  const std::string record = dir / "no-close-range";
  WriteTextFile(dir / "prog", RecorderScript(record), 0755);
  const std::string inheritable = dir / "open-in-the-caller";
  WriteTextFile(inheritable, "x", 0644);
  // The filter stays with the process, so it is set in a child of the test.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Exit codes tell the parent which step failed; 2 means no filter could be set, which leads to
    // a skip rather than a failure.
    if (!WithoutCloseRange())
      _exit(2);
    // Confirms the filter is active before relying on it.
    if (syscall(SYS_close_range, 3U, ~0U, 0U) == 0 || errno != ENOSYS)
      _exit(3);
    const int low = open(inheritable.c_str(), O_RDONLY);
    // Descriptor 200 sits far above the usual ones, so only closing every descriptor in turn
    // reaches it.
    if (low < 0 || dup2(low, 200) != 200)
      _exit(4);
    _exit(os::StartDetached(dir / "prog", {"prog"}, "") == 0 ? 0 : 5);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 2)
    GTEST_SKIP() << "no system call filter here";
  ASSERT_EQ(WEXITSTATUS(status), 0);
  const std::string got = AwaitFile(record);
  EXPECT_EQ(Field(got, "stdin"), "/dev/null");
  EXPECT_NE(Field(got, "fds"), "");
  EXPECT_EQ(Field(got, "fds").find(inheritable), std::string::npos) << Field(got, "fds");
}

// A program started from an open file is that file, whatever its name leads to by then; a
// script among them still reaches its interpreter.
TEST_F(ShellTest, AProgramStartedFromItsFileIgnoresWhatItsNameNowLeadsTo) {
  const std::string record = dir / "from-file";
  const std::string program = dir / "prog";
  WriteTextFile(program, RecorderScript(record), 0755);
  // O_CLOEXEC keeps this descriptor itself from the started program.
  const int fd = open(program.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  const std::string impostorRecord = dir / "impostor";
  WriteTextFile(dir / "other", "#!/bin/sh\necho >'" + impostorRecord + "'\n", 0755);
  // rename puts another script at the program's name, while the open descriptor still refers to
  // the recorder.
  ASSERT_EQ(rename((dir / "other").c_str(), program.c_str()), 0);
  EXPECT_EQ(os::StartDetachedFile(fd, {program, "one"}, ""), 0);
  close(fd);
  const std::string got = AwaitFile(record);
  EXPECT_NE(got.find("arg=one\n"), std::string::npos) << got;
  EXPECT_EQ(Field(got, "stdin"), "/dev/null");
  EXPECT_NE(access(impostorRecord.c_str(), F_OK), 0);
  // A bad descriptor is reported through the return value as EBADF.
  EXPECT_EQ(os::StartDetachedFile(-1, {program}, ""), EBADF);
}

// With our own input closed, the program's /dev/null lands on descriptor 0 at once; it must
// still stay open across the exec.
TEST_F(ShellTest, ProgramInputIsNullEvenWhenOursIsClosed) {
  const std::string record = dir / "closed-input";
  WriteTextFile(dir / "prog", RecorderScript(record), 0755);
  const int savedInput = dup(STDIN_FILENO);
  ASSERT_GE(savedInput, 0);
  close(STDIN_FILENO);
  const UINT result = WinExec(("\"" + (dir / "prog") + "\"").c_str(), SW_SHOWNORMAL);
  // Input is restored right after WinExec so the rest of the test program keeps a descriptor 0.
  dup2(savedInput, STDIN_FILENO);
  close(savedInput);
  EXPECT_EQ(result, kWinExecSuccess);
  EXPECT_EQ(Field(AwaitFile(record), "stdin"), "/dev/null");
}
