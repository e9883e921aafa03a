/*
 * Runs the update window's work. DownloadClick fetches the installer into memory, saves it, asks
 * whether to install, then rechecks the player library and restarts the program. InstallDownloaded
 * starts the saved file only when its SHA-256 equals the configured one. The download events drive
 * the gauge and status panels, and every clock, sleep, start and restart call goes through
 * TUpdateOperations so tests can replace them.
 */
#include "app/UpdateWindowLogic.h"

#include <cerrno>
#include <cmath>
#include <exception>

#include "app/PlayerLibrary.h"
#include "app/Sha256.h"
#include "app/UpdateWindowView.h"
#include "framework/Streams.h"
#include "http/NetHTTP.h"
#include "platform/os/Path.h"
#include "platform/os/Processes.h"
#include "platform/os/Shell.h"

std::string NoChecksumNotice(const std::string& programDir) {
  // With programDir "/opt/app/", the path shown is "/opt/app/update.ini".
  return std::string("No SHA-256 checksum is set for the installer (key \"") + kUpdateSha256Key +
         "\" in section [" + kUpdateSection + "] of " + programDir + kUpdateSettingsFileName +
         "): it will be downloaded and saved, but not started.";
}

TUpdateOperations TUpdateOperations::System() {
  // The four entries, in order: the clock in days, a sleep in milliseconds, the installer start
  // and the program restart.
  return {[] { return ::Now(); }, [](std::uint32_t ms) { ::Sleep(ms); },
          [](int fd, const std::string& path) { return StartInstallerProgram(fd, path); },
          [](const std::string& programDir) { return RestartProgram(programDir); }};
}

std::int64_t RoundHalfEven(double value) {
  // nearbyint rounds in the current mode, which is to nearest with ties to even.
  return static_cast<std::int64_t>(std::nearbyint(value));
}

// For example, 2500 gives 2.5, which rounds to 2, while 3500 gives 4 and 2501 gives 2.501, which
// rounds to 3.
std::int64_t RoundedThousands(std::int64_t x) {
  // x / 1000.0 is k + 0.5 exactly for every tie, and at least 0.001 away from one otherwise.
  return RoundHalfEven(static_cast<double>(x) / 1000.0);
}

int RestartProgram(const std::string& programDir) {
  // The program is looked up only in programDir. When no executable is found there, the result is
  // ENOENT and nothing starts.
  const std::string path =
      os::FindProgram(programDir + kProgramFileName, "", os::TSearchFor::kExecutable);
  if (path.empty())
    return ENOENT;
  // The found path is also the new process's only argument.
  return os::StartDetached(path, {path}, "");
}

int StartInstallerProgram(int fd, const std::string& path) {
  return os::ShellErrorFor(os::StartDetachedFile(fd, {os::NativePath(path)}, ""));
}

TUpdateWindowLogic::TUpdateWindowLogic(TUpdateWindowView& view, TNetCustomHTTP& http,
                                       std::string programDir, TUpdateOperations operations)
    : fView(view),
      fHttp(http),
      fProgramDir(std::move(programDir)),
      fOperations(std::move(operations)) {}

void TUpdateWindowLogic::DownloadClick() {
  // The download folder is the program folder, fixed for each click; InstallDownloaded names this
  // folder in its notice.
  fDownloadDir = fProgramDir;
  fSettings = TUpdateSettings::Load(fProgramDir);
  // Without a checksum the installer will never be started: the user hears it before the wait.
  if (fSettings.Sha256.empty())
    fView.ShowMessageBox(NoChecksumNotice(fProgramDir));
  // Any installer held from an earlier click is let go before the new download starts.
  fInstaller.Release();
  std::exception_ptr error;
  {
    TMemoryStream stream;
    try {
      fView.ShowDownloadPicture();
      fHttp.Get(fSettings.InstallerUrl(), stream);
      fInstaller.Save(InstallerPath(), stream.Memory(), static_cast<std::size_t>(stream.DataSize()));
    } catch (...) {
      // A failure is kept until the end, so the clean-up, the question and the recheck still run.
      error = std::current_exception();
    }
    try {
      fHttp.Disconnect();
    } catch (...) {
      // As in a finally block: an error of the clean-up replaces the one before it.
      error = std::current_exception();
    }
  }
  // Asked whether or not the download succeeded; InstallDownloaded then refuses a file it cannot
  // read or whose digest does not match.
  if (fView.AskYesCancel(kInstallQuestion))
    InstallDownloaded();
  else
    fView.RepaintWindow();
  // Releasing after the attempt lets go of the held file before the wait message and the recheck.
  fInstaller.Release();
  fView.ShowMessageBox(kInstallWaitMessage);
  RecheckAndRestart();
  // The kept error surfaces only after RecheckAndRestart has returned.
  if (error)
    std::rethrow_exception(error);
}

void TUpdateWindowLogic::InstallDownloaded() {
  const std::string path = InstallerPath();
  if (fSettings.Sha256.empty()) {
    fView.ShowMessageBox(
        "The installer was not started: no SHA-256 checksum is set for it (key \"" +
        std::string(kUpdateSha256Key) + "\" in section [" + kUpdateSection + "] of " +
        fDownloadDir + kUpdateSettingsFileName + ").");
    return;
  }
  std::string digest;
  // The digest is taken from the file this object holds at the expected path, and the start below
  // uses that same held file's descriptor.
  if (!fInstaller.IsHeld() || fInstaller.Path() != path || !fInstaller.Sha256(digest)) {
    fView.ShowMessageBox("The installer was not started: \"" + path + "\" cannot be read.");
    return;
  }
  // Both sides are lower-case hexadecimal, so a plain string comparison decides.
  if (digest != fSettings.Sha256) {
    fView.ShowMessageBox("The installer was not started: the SHA-256 checksum of \"" + path +
                         "\" is " + digest + ", not the expected " + fSettings.Sha256 + ".");
    return;
  }
  int result = SE_ERR_ACCESSDENIED;
  if (fInstaller.MakeExecutable())
    result = fOperations.StartInstaller(fInstaller.Descriptor(), path);
  // Results of 32 or less count as failures. SE_ERR_ACCESSDENIED is reported when the file could
  // not be made executable.
  if (result <= 32) {
    fView.ShowMessageBox("The installer \"" + path + "\" could not be started (error " +
                         std::to_string(result) + ").");
  }
}

bool TUpdateWindowLogic::ProbeVersionIntoLabel(bool showInstalledPicture) {
  try {
    fView.SetStatusCaption(PlayerVersionLabel());
    fView.RepaintStatusLabel();
    // The picture appears only when the label reads exactly the required library's text.
    if (showInstalledPicture && fView.StatusCaption() == kRequiredLibLabel)
      fView.ShowInstalledPicture();
    // A caption equal to the bare prefix means no version followed it.
    if (fView.StatusCaption() == kLibVersionPrefix)
      fView.SetStatusCaption(kVersionNotFoundCaption);
    return true;
  } catch (...) {
    // Any exception from the probe ends up in the label, and returning false keeps
    // RecheckAndRestart from restarting.
    fView.SetStatusCaption(ErrorReportText(std::current_exception()));
    return false;
  }
}

void TUpdateWindowLogic::RecheckAndRestart() {
  fView.SetStatusCaption(kRecheckingCaption);
  fOperations.Sleep(kRecheckPause);
  fView.SetStatusCaption("");
  fView.RepaintStatusLabel();
  if (!ProbeVersionIntoLabel(true))
    return;
  try {
    // Termination is requested before the restart is started.
    fView.TerminateApplication();
    // The result is not checked: the program ends in either case.
    fOperations.Restart(fProgramDir);
  } catch (...) {
    fView.SetStatusCaption(ErrorReportText(std::current_exception()));
  }
}

void TUpdateWindowLogic::CheckClick() {
  fView.SetStatusCaption("");
  fView.RepaintStatusLabel();
  ProbeVersionIntoLabel(false);
}

void TUpdateWindowLogic::WorkBegin(TWorkMode mode, std::int32_t workCountMax) {
  // Only reads drive the gauge; a write phase of the same component leaves it untouched.
  if (mode != wmRead)
    return;
  fView.SetGaugeMaxValue(workCountMax);
  fView.SetGaugeProgress(0);
  fView.SetPanelText(1, "Download @ 0 ko/s");
  // Work measures elapsed seconds from this time.
  fDownloadStart = fOperations.Now();
}

void TUpdateWindowLogic::Work(TWorkMode mode, std::int32_t workCount) {
  if (mode != wmRead)
    return;
  // Read before the gauge is set, so panel 2 shows the progress of the previous event.
  const std::int32_t previous = fView.GaugeProgress();
  fView.SetGaugeProgress(workCount);
  fView.SetPanelText(0, "Download Progress: " + std::to_string(RoundedThousands(workCount)) +
                            " ko / " + std::to_string(RoundedThousands(fView.GaugeMaxValue())) +
                            " ko.");
  // Whole seconds since the work began: the difference in days times 86400, truncated.
  const auto seconds =
      static_cast<std::int64_t>(std::fabs(fOperations.Now() - fDownloadStart) * 86400.0);
  // For example, 1.6 seconds truncates to 1, and with workCount 204800 the rate is 204800 / 1024 /
  // 1 = 200. Within the first second no rate is shown, which also avoids dividing by zero, and the
  // anti-freeze is not run.
  if (seconds > 0) {
    const double rate = static_cast<double>(workCount) / 1024.0 / static_cast<double>(seconds);
    fView.SetPanelText(1, "Download rate @ " + std::to_string(RoundHalfEven(rate)) + "Kb/s");
    fView.SetPanelText(2, "Progress: " + std::to_string(previous));
    fView.ProcessAntiFreeze();
  }
}

void TUpdateWindowLogic::WorkEnd(TWorkMode mode) {
  if (mode != wmRead)
    return;
  fView.SetPanelText(0, kDownloadCompleteText);
  // The gauge is set to full, whatever the last Work event reported.
  fView.SetGaugeProgress(fView.GaugeMaxValue());
}
