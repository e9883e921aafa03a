#include "app/TForm2.h"

#include "app/FormResources.h"
#include "app/TForm1.h"
#include "framework/Dialogs.h"
#include "framework/FormReader.h"
#include "http/NetAntiFreeze.h"
#include "http/NetHTTP.h"
#include "platform/Assert.h"
#include "skin/controls/SkinControls.h"
#include "skin/controls/TskButton.h"
#include "skin/controls/TskGauge.h"
#include "skin/controls/TskGroupBox.h"
#include "skin/controls/TskLabel.h"
#include "skin/controls/TskStatusBar.h"

TForm2* Form2 = nullptr;

namespace {

TUpdateOperations& UpdateOperations() {
  static TUpdateOperations operations = TUpdateOperations::System();
  return operations;
}

}  // namespace

void SetUpdateWindowOperations(TUpdateOperations operations) {
  UpdateOperations() = std::move(operations);
}

const TClassInfo& TForm2::StaticClassInfo() {
  static const TClassInfo info("TForm2", &TForm::StaticClassInfo());
  return info;
}

template <typename T>
T* TForm2::Find(const char* name) {
  T* component = dynamic_cast<T*>(FindComponent(name));
  P1_ASSERT(component, "the update window's form data lacks a component of the expected class");
  return component;
}

TForm2::TForm2(TComponent* owner) : TForm(owner) {
  Handlers().Add("skButton1Click", this, &TForm2::skButton1Click);
  Handlers().Add("skButton2Click", this, &TForm2::skButton2Click);
  Handlers().Add("NetHTTP1WorkBegin", this, &TForm2::NetHTTP1WorkBegin);
  Handlers().Add("NetHTTP1Work", this, &TForm2::NetHTTP1Work);
  Handlers().Add("NetHTTP1WorkEnd", this, &TForm2::NetHTTP1WorkEnd);
  RegisterSkinControlClasses();
  RegisterNetClasses();
  ReadComponentFromText(*this, FormDataOf("Unit2"));

  skGroupBox1 = Find<TskGroupBox>("skGroupBox1");
  pb = Find<TskGauge>("pb");
  skLabelFX1 = Find<TskLabelFX>("skLabelFX1");
  Image2 = Find<TImage>("Image2");
  Image1 = Find<TImage>("Image1");
  skButton1 = Find<TskButton>("skButton1");
  skButton2 = Find<TskButton>("skButton2");
  skStatusBar1 = Find<TskStatusBar>("skStatusBar1");
  NetHTTP1 = Find<TNetHTTP>("NetHTTP1");
  NetAntiFreeze1 = Find<TNetAntiFreeze>("NetAntiFreeze1");
  fLogic =
      std::make_unique<TUpdateWindowLogic>(*this, *NetHTTP1, ProgramFolder(), UpdateOperations());
}

TForm2::~TForm2() {
  if (Form2 == this)
    Form2 = nullptr;
}

// --- Handlers ------------------------------------------------------------------------------

void TForm2::skButton1Click(TObject*) {
  fLogic->DownloadClick();
}

void TForm2::skButton2Click(TObject*) {
  fLogic->CheckClick();
}

void TForm2::RecheckAndRestart() {
  fLogic->RecheckAndRestart();
}

void TForm2::NetHTTP1WorkBegin(TNetComponent*, TWorkMode workMode, std::int32_t workCountMax) {
  fLogic->WorkBegin(workMode, workCountMax);
}

void TForm2::NetHTTP1Work(TNetComponent*, TWorkMode workMode, std::int32_t workCount) {
  fLogic->Work(workMode, workCount);
}

void TForm2::NetHTTP1WorkEnd(TNetComponent*, TWorkMode workMode) {
  fLogic->WorkEnd(workMode);
}

// --- The view ------------------------------------------------------------------------------

std::string TForm2::StatusCaption() const {
  return skLabelFX1->Caption();
}
void TForm2::SetStatusCaption(const std::string& caption) {
  skLabelFX1->SetCaption(caption);
}
void TForm2::RepaintStatusLabel() {
  skLabelFX1->Repaint();
}
void TForm2::ShowDownloadPicture() {
  Image1->Show();
}
void TForm2::ShowInstalledPicture() {
  Image2->Show();
}
std::int32_t TForm2::GaugeMaxValue() const {
  return pb->MaxValue();
}
void TForm2::SetGaugeMaxValue(std::int32_t value) {
  pb->SetMaxValue(value);
}
std::int32_t TForm2::GaugeProgress() const {
  return pb->Progress();
}
void TForm2::SetGaugeProgress(std::int32_t value) {
  pb->SetProgress(value);
}
void TForm2::SetPanelText(int index, const std::string& text) {
  skStatusBar1->Panel(index)->SetText(text);
}
bool TForm2::AskYesCancel(const std::string& text) {
  return MessageDlg(text, mtWarning, mbYes | mbCancel) == mrYes;
}
void TForm2::ShowMessageBox(const std::string& text) {
  Application->MessageBox(text, Application->Title(), MB_OK);
}
void TForm2::RepaintWindow() {
  Repaint();
}
void TForm2::ProcessAntiFreeze() {
  NetAntiFreeze1->Process();
}
void TForm2::TerminateApplication() {
  Application->Terminate();
}
