// The check that the required player version is installed, and the connect-button gating that
// follows from it. The functions return what the main window must show; the window's handlers
// apply it to the status label, the connect button, the red cross and the update window.
#pragma once

#include <exception>
#include <optional>
#include <string>

inline constexpr char kLibVersionPrefix[] = "Lib version: ";
inline constexpr char kRequiredLibLabel[] = "Lib version: 0.8.6b";
// Registry key below HKEY_LOCAL_MACHINE, opened (never created) with full access, and its value.
inline constexpr char kPlayerRegistryKey[] = "\\SOFTWARE\\VideoLAN\\VLC\\";
inline constexpr char kPlayerVersionValue[] = "Version";
// Appended to the Program Files folder for the player executable probe.
inline constexpr char kPlayerExecutableSuffix[] = "\\VideoLAN\\VLC\\vlc.exe";

// The installed player version: the string value "Version" of the key, "" when the key cannot be
// opened with full access (missing, or a read-only store) or the value is missing or empty. A
// value of another type raises ERegistryException "Invalid data type for 'Version'".
std::string ReadPlayerVersion();

// "Lib version: " + ReadPlayerVersion(); raises as it does.
std::string PlayerVersionLabel();

// The error report of the program's registry readers, first match wins:
// EInOutError -> "IO error : " + message, EDivByZero -> "Div by zero error : " + message, any
// other error -> "Unknown error".
std::string ErrorReportText(const std::exception_ptr& error);

struct TLibraryCheck {
  // The status label's new caption; empty when the probe failed and the label keeps its text.
  std::optional<std::string> LabelCaption;
  // Text for a message box with an OK button (the error report); "" when there is none.
  std::string ErrorMessage;
  // True when a file exists at the player executable probe path: the window is repainted.
  // Nothing else depends on it.
  bool PlayerExecutableFound = false;
};

// Runs the version probe and the executable probe. programFilesFolder is the main window's Edit1
// text (the Program Files folder without a trailing separator, or "").
TLibraryCheck CheckPlayerLibrary(const std::string& programFilesFolder);

struct TConnectGate {
  bool ConnectEnabled = false;
  // When true the red cross is shown over the green check; otherwise both stay as they are.
  bool ShowCross = false;
  // When true the update window is shown modally and the show handler goes on after it closes.
  bool ShowUpdateWindow = false;
};

// Gating on the status label's caption: only the exact text "Lib version: 0.8.6b" (case and
// blanks count) enables the connect button; any other caption disables it, shows the cross and
// opens the update window.
TConnectGate GateConnect(const std::string& labelCaption);
