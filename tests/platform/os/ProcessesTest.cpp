#include "platform/os/Processes.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "tests/platform/os/TempDir.h"

namespace {

// Starts program (argv[0] = its path) as our own child so that the test can reap it.
pid_t Spawn(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const auto& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  return pid;
}

// The snapshot entry of pid, if the snapshot has one.
bool FindEntry(DWORD pid, PROCESSENTRY32& found) {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  EXPECT_NE(snapshot, INVALID_HANDLE_VALUE);
  PROCESSENTRY32 entry;
  entry.dwSize = 296;
  bool more = Process32First(snapshot, &entry) != 0;
  bool hit = false;
  while (more) {
    if (entry.th32ProcessID == pid) {
      found = entry;
      hit = true;
    }
    more = Process32Next(snapshot, &entry) != 0;
  }
  EXPECT_EQ(CloseHandle(snapshot), 1);
  return hit;
}

// Waits until the child has run its program (its name in the snapshot changes at exec).
bool AwaitName(pid_t pid, const std::string& name, PROCESSENTRY32& entry) {
  for (int i = 0; i < 500; ++i) {
    if (FindEntry(static_cast<DWORD>(pid), entry) && entry.szExeFile == name)
      return true;
    Sleep(10);
  }
  return false;
}

}  // namespace

TEST(ProcessesTest, SnapshotFindsAChildByNameAndTerminateEndsIt) {
  TTempDir dir;
  // A copy of a real program under a player-like name, and a script run by an interpreter.
  const std::string binary = dir / "Strob.exe";
  std::filesystem::copy_file("/bin/sleep", binary);
  chmod(binary.c_str(), 0755);
  const std::string script = dir / "s.exe";
  WriteTextFile(script, "#!/bin/sh\nwhile :; do sleep 1; done\n", 0755);
  // Names past the 15 bytes the system keeps as the command name, a program's and a script's.
  const std::string longBinary = dir / "a-player-name-past-the-limit.exe";
  std::filesystem::copy_file("/bin/sleep", longBinary);
  chmod(longBinary.c_str(), 0755);
  const std::string longScript = dir / "a-script-name-past-the-limit.exe";
  WriteTextFile(longScript, "#!/bin/sh\nwhile :; do sleep 1; done\n", 0755);

  for (const std::string& program : {binary, script, longBinary, longScript}) {
    const std::string name = std::filesystem::path(program).filename();
    const pid_t child = Spawn(program, {"30"});
    ASSERT_GT(child, 0);
    PROCESSENTRY32 entry{};
    ASSERT_TRUE(AwaitName(child, name, entry)) << name << ": got '" << entry.szExeFile << "'";
    EXPECT_EQ(entry.th32ParentProcessID, static_cast<DWORD>(getpid())) << name;
    EXPECT_GE(entry.cntThreads, 1u) << name;

    const HANDLE process = OpenProcess(PROCESS_TERMINATE, 0, static_cast<DWORD>(child));
    ASSERT_NE(process, nullptr) << name;
    EXPECT_EQ(TerminateProcess(process, 0), 1) << name;
    EXPECT_EQ(CloseHandle(process), 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << name;
    EXPECT_FALSE(FindEntry(static_cast<DWORD>(child), entry))
        << "an ended process leaves the snapshot";
  }
}

TEST(ProcessesTest, RefusesBadHandlesSizesAndMissingProcesses) {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32 entry{};
  entry.dwSize = 100;
  EXPECT_EQ(Process32First(snapshot, &entry), 0) << "the entry size must be set";
  entry.dwSize = sizeof entry;
  ASSERT_EQ(Process32First(snapshot, &entry), 1);
  EXPECT_EQ(entry.szExeFile[sizeof entry.szExeFile - 1], '\0');
  EXPECT_EQ(TerminateProcess(snapshot, 0), 0) << "a snapshot is no process";
  EXPECT_EQ(CloseHandle(snapshot), 1);
  EXPECT_EQ(CloseHandle(snapshot), 0) << "closed handles are stale";
  EXPECT_EQ(Process32Next(snapshot, &entry), 0);

  // A process id that is free: a child that has been reaped.
  const pid_t gone = fork();
  if (gone == 0)
    _exit(0);
  waitpid(gone, nullptr, 0);
  EXPECT_EQ(OpenProcess(PROCESS_TERMINATE, 0, static_cast<DWORD>(gone)), nullptr);
  EXPECT_EQ(OpenProcess(PROCESS_TERMINATE, 0, 0), nullptr);
}

TEST(ProcessesTest, ExeNameOfOurselvesIsOurExecutable) {
  EXPECT_EQ(os::ProcessExeName(static_cast<DWORD>(getpid())),
            std::filesystem::read_symlink("/proc/self/exe").filename().string());
}
