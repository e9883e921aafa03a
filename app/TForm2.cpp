/*
 * Builds the update window from its form data Unit2 and keeps typed pointers to its components.
 * The five handlers are registered under the names the form data binds, but their bodies do
 * nothing, so the window shows its controls without acting on them. The global Form2 refers to an
 * instance of this class and is cleared by that instance's destructor.
 */
#include "app/TForm2.h"

#include "app/FormResources.h"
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

const TClassInfo& TForm2::StaticClassInfo() {
  static const TClassInfo info("TForm2", &TForm::StaticClassInfo());
  return info;
}

template <typename T>
T* TForm2::Find(const char* name) {
  T* component = dynamic_cast<T*>(FindComponent(name));
  // A component missing from Unit2, or one of another class, trips this assertion at construction.
  P1_ASSERT(component, "the update window's form data lacks a component of the expected class");
  return component;
}

TForm2::TForm2(TComponent* owner) : TForm(owner) {
  // Handlers are added before ReadComponentFromText, under the names the form data uses for its
  // events.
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
}

TForm2::~TForm2() {
  // Clears the global only while it still points at this window.
  if (Form2 == this)
    Form2 = nullptr;
}

// Placeholders until the update window's behaviour is built: "Download", "Check" and the work
// events of the download change nothing yet.
void TForm2::skButton1Click(TObject*) {}
void TForm2::skButton2Click(TObject*) {}
void TForm2::NetHTTP1WorkBegin(TNetComponent*, TWorkMode, std::int32_t) {}
void TForm2::NetHTTP1Work(TNetComponent*, TWorkMode, std::int32_t) {}
void TForm2::NetHTTP1WorkEnd(TNetComponent*, TWorkMode) {}
