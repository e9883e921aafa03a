// The sequences behind the update window's handlers, in the order the window runs their steps:
// the installer download with its progress display, the install question, the recheck of the
// installed player version and the restart of the program. The window is reached through
// TUpdateWindowView; the clock, the pause and the two program starts can be replaced (tests
// record them).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/InstallerFile.h"
#include "app/UpdateSettings.h"
#include "framework/SysUtils.h"
#include "http/NetComponent.h"

class TNetCustomHTTP;
class TUpdateWindowView;

inline constexpr char kInstallQuestion[] = "Do you want to Install Now?! ";
inline constexpr char kInstallWaitMessage[] = "Press OK After Fenish Install Waiting Job...";
inline constexpr char kRecheckingCaption[] = "Rechecking...";
inline constexpr char kVersionNotFoundCaption[] = "Lib version: Not Found ";
inline constexpr char kDownloadCompleteText[] = "Download Complete!";
// The program's own executable, started anew by the restart (found as "Project1" here).
inline constexpr char kProgramFileName[] = "Project1.exe";
// The pause before the recheck, in milliseconds; no messages are processed during it.
inline constexpr std::uint32_t kRecheckPause = 2000;

struct TUpdateOperations {
  // Local time in days (TDateTime).
  std::function<TDateTime()> Now;
  // Blocks without processing messages.
  std::function<void(std::uint32_t milliseconds)> Sleep;
  // Starts the checked program in the open file fd (path: the name it was saved as) without
  // parameters; returns the shell's result (above 32 on success).
  std::function<int(int fd, const std::string& path)> StartInstaller;
  // Starts programDir + "Project1.exe" as a new process; returns 0 or an errno value.
  std::function<int(const std::string& programDir)> Restart;

  static TUpdateOperations System();
};

// x / 1000 rounded to the nearest integer, halves to the even neighbour: the "ko" figures.
std::int64_t RoundedThousands(std::int64_t x);
// Rounds to the nearest integer, halves to the even neighbour.
std::int64_t RoundHalfEven(double value);

// The message shown before a download when update.ini sets no valid checksum.
std::string NoChecksumNotice(const std::string& programDir);

// Starts programDir + "Project1.exe" anew as a detached process in the current folder: the
// ".exe" rule of the port finds the program "Project1" in that folder. Never searches $PATH.
// Returns 0 once it runs, ENOENT when it is not there, or the errno value of the failed start.
int RestartProgram(const std::string& programDir);

// Starts the program in the open file fd, as the shell starts a program (detached, no
// parameters, in the current folder, path as its name). Returns the shell's result.
int StartInstallerProgram(int fd, const std::string& path);

class TUpdateWindowLogic {
 public:
  // programDir is the executable's folder with its trailing separator; http is the window's
  // client NetHTTP1 (its work events are routed to WorkBegin, Work and WorkEnd by the window).
  TUpdateWindowLogic(TUpdateWindowView& view, TNetCustomHTTP& http, std::string programDir,
                     TUpdateOperations operations = TUpdateOperations::System());

  // skButton1Click. DownloadDir := the program folder and the settings are read afresh; without
  // a valid checksum a message box says so (NoChecksumNotice) before anything is fetched. The cone
  // is shown and the installer is fetched into memory and saved as DownloadDir +
  // "vlc-0.8.6b-win32.exe" (a new file, held open until the handler ends). Then, whether that failed or not: the client disconnects, the
  // install question is asked (Yes: InstallDownloaded; Cancel: the window is repainted), the
  // "Press OK" message is shown, and RecheckAndRestart runs. An error of the download or the
  // save escapes only after all that (the framework reports it).
  void DownloadClick();

  // The install step of the safe form: the saved installer is made executable and started, from
  // the file the download saved (never by its name again), only when that file's SHA-256 equals
  // the configured one; otherwise (no checksum set, nothing saved or unreadable, digest
  // different) a message box says why and nothing runs. A start that the shell refuses is
  // reported in a message box too.
  void InstallDownloaded();

  // "Rechecking...", the pause, an empty label repainted at once, then the version probe into
  // the label (repainted at once), the check picture for the required version, "Lib version:
  // Not Found " for none, and the end of the program with a restart. A registry error writes the
  // error report into the label instead; the program then neither ends nor restarts.
  void RecheckAndRestart();

  // skButton2Click: the version probe into the label, without ending anything.
  void CheckClick();

  // The work events of NetHTTP1; each does nothing unless mode is wmRead.
  void WorkBegin(TWorkMode mode, std::int32_t workCountMax);
  void Work(TWorkMode mode, std::int32_t workCount);
  void WorkEnd(TWorkMode mode);

  const std::string& DownloadDir() const { return fDownloadDir; }
  const TUpdateSettings& Settings() const { return fSettings; }
  std::string InstallerPath() const { return fDownloadDir + kInstallerFileName; }

 private:
  // Runs the version probe into the label; true when it succeeded (false: the error report is
  // in the label).
  bool ProbeVersionIntoLabel(bool showInstalledPicture);

  TUpdateWindowView& fView;
  TNetCustomHTTP& fHttp;
  std::string fProgramDir;
  TUpdateOperations fOperations;
  TUpdateSettings fSettings;
  std::string fDownloadDir;
  TInstallerFile fInstaller;
  TDateTime fDownloadStart = 0;
};
