// What the update window's handlers read and change on the window, as an interface: the form
// implements it over its controls, and tests implement it with a recorder.
#pragma once

#include <cstdint>
#include <string>

class TUpdateWindowView {
 public:
  virtual ~TUpdateWindowView() = default;

  // The status label skLabelFX1.
  virtual std::string StatusCaption() const = 0;
  virtual void SetStatusCaption(const std::string& caption) = 0;
  // Repaints the status label at once (repaint, then update).
  virtual void RepaintStatusLabel() = 0;

  // Image1, the cone shown when a download starts, and Image2, the green check.
  virtual void ShowDownloadPicture() = 0;
  virtual void ShowInstalledPicture() = 0;

  // The gauge pb. Like the gauge itself, an implementation keeps Progress within
  // 0..MaxValue: the handlers read back the value the gauge really holds.
  virtual std::int32_t GaugeMaxValue() const = 0;
  virtual void SetGaugeMaxValue(std::int32_t value) = 0;
  virtual std::int32_t GaugeProgress() const = 0;
  virtual void SetGaugeProgress(std::int32_t value) = 0;

  // Panel 0, 1 or 2 of the status bar skStatusBar1.
  virtual void SetPanelText(int index, const std::string& text) = 0;

  // A message dialog of the warning type with the buttons "&Yes" and "Cancel"; true for Yes,
  // false for Cancel and for closing the dialog.
  virtual bool AskYesCancel(const std::string& text) = 0;
  // A message box with an OK button; returns once it has closed.
  virtual void ShowMessageBox(const std::string& text) = 0;
  // Repaints the whole window.
  virtual void RepaintWindow() = 0;

  // Process of the window's anti-freeze: every pending window message is handled.
  virtual void ProcessAntiFreeze() = 0;
  // Asks the application to end its message loop once the current handler returns. The main
  // window's close handler does not run.
  virtual void TerminateApplication() = 0;
};
