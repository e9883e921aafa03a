/*
 * Reads the installed player version from the registry, turns it into the status label's caption,
 * and derives the connect button gating from that caption. CheckPlayerLibrary runs both probes in
 * one try block, so any failure becomes an ErrorReportText message and leaves LabelCaption empty.
 * GateConnect then judges whatever caption the label holds.
 */
#include "app/PlayerLibrary.h"

#include "framework/Exceptions.h"
#include "framework/SysUtils.h"
#include "framework/TRegistry.h"
#include "platform/Assert.h"

std::string ReadPlayerVersion() {
  TRegistry registry(KEY_ALL_ACCESS);
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  // A key that cannot be opened leaves none open, and reading then gives "".
  registry.OpenKey(kPlayerRegistryKey, false);
  return registry.ReadString(kPlayerVersionValue);
}

std::string PlayerVersionLabel() {
  return kLibVersionPrefix + ReadPlayerVersion();
}

std::string ErrorReportText(const std::exception_ptr& error) {
  // A null exception_ptr must never be rethrown, so the assertion enforces that precondition.
  P1_ASSERT(error != nullptr, "an error report needs an error");
  try {
    std::rethrow_exception(error);
  } catch (const EInOutError& e) {
    return "IO error : " + e.Message();
  } catch (const EDivByZero& e) {
    return "Div by zero error : " + e.Message();
  } catch (...) {
    return "Unknown error";
  }
}

TLibraryCheck CheckPlayerLibrary(const std::string& programFilesFolder) {
  TLibraryCheck check;
  try {
    check.LabelCaption = PlayerVersionLabel();
    // When the version probe throws, this line is skipped and PlayerExecutableFound stays false.
    check.PlayerExecutableFound = FileExists(programFilesFolder + kPlayerExecutableSuffix);
  } catch (...) {
    check.ErrorMessage = ErrorReportText(std::current_exception());
  }
  return check;
}

TConnectGate GateConnect(const std::string& labelCaption) {
  TConnectGate gate;
  // The comparison is exact: "Lib version: 0.8.6", or "Lib version: " from an empty value, shows
  // the cross and opens the update window.
  if (labelCaption == kRequiredLibLabel) {
    gate.ConnectEnabled = true;
  } else {
    gate.ShowCross = true;
    gate.ShowUpdateWindow = true;
  }
  return gate;
}
