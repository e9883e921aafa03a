// The update window: built from its form data (Unit2), created hidden and shown modally by the
// main window's library check.
#pragma once

#include <cstdint>
#include <memory>

#include "app/UpdateWindowLogic.h"
#include "app/UpdateWindowView.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "http/NetComponent.h"

class TNetHTTP;
class TNetAntiFreeze;
class TskGroupBox;
class TskGauge;
class TskLabelFX;
class TskButton;
class TskStatusBar;

class TForm2 : public TForm, public TUpdateWindowView {
  P1_DECLARE_CLASS()

 public:
  explicit TForm2(TComponent* owner);
  ~TForm2() override;

  // Controls and components, as the form data names them.
  TskGroupBox* skGroupBox1 = nullptr;
  TskGauge* pb = nullptr;
  TskLabelFX* skLabelFX1 = nullptr;
  TImage* Image2 = nullptr;
  TImage* Image1 = nullptr;
  TskButton* skButton1 = nullptr;
  TskButton* skButton2 = nullptr;
  TskStatusBar* skStatusBar1 = nullptr;
  TNetHTTP* NetHTTP1 = nullptr;
  TNetAntiFreeze* NetAntiFreeze1 = nullptr;

  // The handlers the form data binds; each runs its sequence of TUpdateWindowLogic.
  void skButton1Click(TObject* sender);
  void skButton2Click(TObject* sender);
  void NetHTTP1WorkBegin(TNetComponent* sender, TWorkMode workMode, std::int32_t workCountMax);
  void NetHTTP1Work(TNetComponent* sender, TWorkMode workMode, std::int32_t workCount);
  void NetHTTP1WorkEnd(TNetComponent* sender, TWorkMode workMode);
  // Not bound by the form data: the recheck that ends a download.
  void RecheckAndRestart();

  TUpdateWindowLogic& Logic() { return *fLogic; }

  // TUpdateWindowView over the controls.
  std::string StatusCaption() const override;
  void SetStatusCaption(const std::string& caption) override;
  void RepaintStatusLabel() override;
  void ShowDownloadPicture() override;
  void ShowInstalledPicture() override;
  std::int32_t GaugeMaxValue() const override;
  void SetGaugeMaxValue(std::int32_t value) override;
  std::int32_t GaugeProgress() const override;
  void SetGaugeProgress(std::int32_t value) override;
  void SetPanelText(int index, const std::string& text) override;
  bool AskYesCancel(const std::string& text) override;
  void ShowMessageBox(const std::string& text) override;
  void RepaintWindow() override;
  void ProcessAntiFreeze() override;
  void TerminateApplication() override;

 private:
  template <typename T>
  T* Find(const char* name);
  std::unique_ptr<TUpdateWindowLogic> fLogic;
};

extern TForm2* Form2;

// The clock, pause, installer start and restart of update windows created from now on (the
// system's by default); tests replace the pause and record the starts.
void SetUpdateWindowOperations(TUpdateOperations operations);
