// The update window: built from its form data (Unit2), created hidden and shown modally by the
// main window's library check.
#pragma once

#include <cstdint>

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

class TForm2 : public TForm {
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

  // The handlers the form data binds. Their behaviour (download with progress, recheck and
  // restart) is the update window's own and not built yet: the bodies are placeholders that
  // change nothing.
  void skButton1Click(TObject* sender);
  void skButton2Click(TObject* sender);
  void NetHTTP1WorkBegin(TNetComponent* sender, TWorkMode workMode, std::int32_t workCountMax);
  void NetHTTP1Work(TNetComponent* sender, TWorkMode workMode, std::int32_t workCount);
  void NetHTTP1WorkEnd(TNetComponent* sender, TWorkMode workMode);

 private:
  template <typename T>
  T* Find(const char* name);
};

extern TForm2* Form2;
