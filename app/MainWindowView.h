// What the main window's handlers read and change on the window, as an interface: the form
// implements it over its controls, and tests implement it with a recorder.
#pragma once

#include <string>

class TStrings;

class TMainWindowView {
 public:
  virtual ~TMainWindowView() = default;

  // The address field FtpServerEdit and the password field PasswordEdit.
  virtual std::string AddressText() const = 0;
  virtual void SetAddressText(const std::string& text) = 0;
  virtual std::string PasswordText() const = 0;
  virtual void SetPasswordText(const std::string& text) = 0;

  // The hidden fields: Edit1 (Program Files folder) and Edit2 (temporary folder).
  virtual std::string ProgramFilesText() const = 0;
  virtual void SetProgramFilesText(const std::string& text) = 0;
  virtual std::string TempFolderText() const = 0;
  virtual void SetTempFolderText(const std::string& text) = 0;

  // The status label skLabelFX1.
  virtual std::string StatusCaption() const = 0;
  virtual void SetStatusCaption(const std::string& caption) = 0;

  // Button1, the connect button.
  virtual void SetConnectEnabled(bool enabled) = 0;
  // Makes Image3 (the red cross over the green check) visible.
  virtual void ShowLibraryCross() = 0;
  // Shows the update window modally; returns once it has closed.
  virtual void ShowUpdateWindowModal() = 0;
  // A message box with the text and an OK button; returns once it has closed.
  virtual void ShowErrorBox(const std::string& text) = 0;
  // Repaints the whole window.
  virtual void RepaintWindow() = 0;
  // Repaints the status label at once (repaint, then update).
  virtual void RepaintStatusLabel() = 0;

  // The connected layout: the status label visible, the banner Image1 and the start-page browser
  // WebBrowser1 hidden, which uncovers the receiver browser web1.
  virtual void ShowReceiverBrowser() = 0;
  // The receiver browser's own Visible and Silent properties.
  virtual void SetReceiverBrowserVisible(bool visible) = 0;
  virtual void SetReceiverBrowserSilent(bool silent) = 0;
  // Navigates the receiver browser to url (no flags, frame, post data or headers).
  virtual void NavigateReceiverBrowser(const std::string& url) = 0;
  // The lines of the hidden memo Memo1.
  virtual TStrings& PlaylistMemoLines() = 0;
  // Processes the pending window messages (handlers may run nested).
  virtual void ProcessMessages() = 0;

  // The status label's hint text.
  virtual void SetStatusHint(const std::string& /*hint*/) {}
  // Starts (true) or stops the poll of an Enigma 2 receiver: every kPollIntervalMs the window
  // calls TMainWindowLogic::PollReceiver until stopped.
  virtual void SetReceiverPolling(bool /*on*/) {}
};
