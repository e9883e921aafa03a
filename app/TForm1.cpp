/*
 * Builds the main window from its form data, binds the named handlers, and forwards every event to
 * a TMainWindowLogic created in FormCreate. It also implements that logic's view interface as thin
 * calls on the controls. Receiver pages are fetched through NetHTTP1 by lambdas handed to the
 * logic, and a disabled timer drives polling once the logic switches it on. Two process-wide hooks
 * let tests replace the program folder and the player operations before a window is created.
 */
#include "app/TForm1.h"

#include "app/Enigma2Session.h"
#include "app/FormResources.h"
#include "app/ReceiverKind.h"
#include "app/SkinSettings.h"
#include "app/TForm2.h"
#include "framework/FormReader.h"
#include "http/NetAntiFreeze.h"
#include "http/NetHTTP.h"
#include "platform/Assert.h"
#include "skin/controls/SkinControls.h"
#include "skin/controls/TskEdit.h"
#include "skin/controls/TskGroupBox.h"
#include "skin/controls/TskLabel.h"
#include "skin/hints/TskHintManager.h"
#include "skin/store/TskSkinManager.h"
#include "skin/window/ProviderMenus.h"
#include "skin/window/SkinWindowClasses.h"
#include "skin/window/TskSkinProvider.h"
#include "skin/window/TvkFormAdapterLink.h"

TForm1* Form1 = nullptr;
std::string ProgramDir;

namespace {

// Function-local statics are built on first use, so a test can set the source before any window
// exists. An empty function means the executable's own folder is used.
std::function<std::string()>& ProgramDirSource() {
  static std::function<std::string()> source;
  return source;
}

TPlayerOperations& PlayerOperations() {
  // Holds the system's operations until SetMainWindowPlayerOperations replaces them; FormCreate
  // reads whatever is stored at that moment.
  static TPlayerOperations operations = TPlayerOperations::System();
  return operations;
}

std::string ExecutableFolder() {
  if (ProgramDirSource())
    return ProgramDirSource()();
  // Without an Application object the path is empty, and so is the folder.
  const std::string exe = Application ? Application->ExeName() : std::string();
  // Only '/' is searched: "/opt/app/player" gives "/opt/app/", and a name with no '/' gives "".
  const std::size_t slash = exe.find_last_of('/');
  return slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
}

}  // namespace

std::string ProgramFolder() {
  return ExecutableFolder();
}

void SetProgramDirSource(std::function<std::string()> source) {
  ProgramDirSource() = std::move(source);
}

void SetMainWindowPlayerOperations(TPlayerOperations operations) {
  PlayerOperations() = std::move(operations);
}

const TClassInfo& TForm1::StaticClassInfo() {
  static const TClassInfo info("TForm1", &TForm::StaticClassInfo());
  return info;
}

template <typename T>
T* TForm1::Find(const char* name) {
  T* component = dynamic_cast<T*>(FindComponent(name));
  // An absent name and a component of another class both yield null, which the assertion reports.
  P1_ASSERT(component, "the main window's form data lacks a component of the expected class");
  return component;
}

TForm1::TForm1(TComponent* owner) : TForm(owner) {
  // Handlers are registered under the names the form data uses for its events.
  Handlers().Add("FormCreate", this, &TForm1::FormCreate);
  Handlers().Add("FormShow", this, &TForm1::FormShow);
  Handlers().Add("FormActivate", this, &TForm1::FormActivate);
  Handlers().Add("FormClose", this, &TForm1::FormClose);
  Handlers().Add("skLabelFX1MouseMove", this, &TForm1::skLabelFX1MouseMove);
  Handlers().Add("Button1Click", this, &TForm1::Button1Click);
  Handlers().Add("web1BeforeNavigate2", this, &TForm1::web1BeforeNavigate2);
  Handlers().Add("web1DocumentComplete", this, &TForm1::web1DocumentComplete);
  Handlers().Add("NetHTTP1Authorization", this, &TForm1::NetHTTP1Authorization);
  // The component classes are registered before the form data is read, so the reader can create
  // the controls it names.
  RegisterSkinControlClasses();
  RegisterSkinWindowClasses();
  RegisterHintClasses();
  // The skin manager read below owns the menu painter that draws the window menu skinned.
  InstallProviderMenus();
  RegisterSkinManagerClass();
  RegisterNetClasses();
  ReadComponentFromText(*this, FormDataOf("Unit1"));

  // A mismatch between this code and the form data is caught here, at construction, rather than at
  // first use.
  skGroupBox1 = Find<TskGroupBox>("skGroupBox1");
  skLabelFX1 = Find<TskLabelFX>("skLabelFX1");
  Image2 = Find<TImage>("Image2");
  Image1 = Find<TImage>("Image1");
  Image3 = Find<TImage>("Image3");
  web1 = Find<TWebBrowser>("web1");
  skGroupBox2 = Find<TskGroupBox>("skGroupBox2");
  skLabel1 = Find<TskLabel>("skLabel1");
  skLabel2 = Find<TskLabel>("skLabel2");
  skLabel3 = Find<TskLabel>("skLabel3");
  FtpServerEdit = Find<TskEdit>("FtpServerEdit");
  root = Find<TskEdit>("root");
  PasswordEdit = Find<TskEdit>("PasswordEdit");
  WebBrowser1 = Find<TWebBrowser>("WebBrowser1");
  Button1 = Find<TButton>("Button1");
  Edit1 = Find<TEdit>("Edit1");
  Memo1 = Find<TMemo>("Memo1");
  Edit2 = Find<TEdit>("Edit2");
  skSkinProvider1 = Find<TskSkinProvider>("skSkinProvider1");
  skSkinManager1 = Find<TskSkinManager>("skSkinManager1");
  NetHTTP1 = Find<TNetHTTP>("NetHTTP1");
  NetAntiFreeze1 = Find<TNetAntiFreeze>("NetAntiFreeze1");
  skHintManager1 = Find<TskHintManager>("skHintManager1");
  // The skin named beside the program, if any, replaces the form data's before any window shows.
  TSkinSettings::Load(ExecutableFolder()).ApplyTo(*skSkinManager1);

  // Attached in code because the form data has no binding for this event.
  web1->OnResourceLoaded = [this](TObject* sender, const std::string& url) {
    web1ResourceLoaded(sender, url);
  };
  fProbe = std::make_unique<TReceiverProbe>();
  fPollTimer = new TTimer(this);
  // The timer starts disabled. Only SetReceiverPolling turns it on, and each tick asks the logic
  // to poll the receiver.
  fPollTimer->SetEnabled(false);
  fPollTimer->SetInterval(kPollIntervalMs);
  fPollTimer->OnTimer = [this](TObject* sender) { PollTimerTick(sender); };
  // Created last because it needs the skin provider found above and that provider's skin manager.
  fAdapterLink =
      std::make_unique<TvkFormAdapterLink>(*this, skSkinProvider1->SkinData().SkinManager());
}

TForm1::~TForm1() {
  // Clears the global only while it still points at this window, so destroying another instance
  // leaves it alone.
  if (Form1 == this)
    Form1 = nullptr;
}

// --- Handlers ------------------------------------------------------------------------------

void TForm1::FormCreate(TObject*) {
  // ProgramDir is set before the logic is built, and fLogic exists only from here on. The other
  // handlers dereference it and so rely on FormCreate having run first.
  ProgramDir = ExecutableFolder();
  fLogic = std::make_unique<TMainWindowLogic>(*this, ProgramDir, PlayerOperations());
  fLogic->FormCreate();
}

void TForm1::FormShow(TObject*) {
  fLogic->FormShow();
}

void TForm1::FormActivate(TObject*) {
  // Runs on every activation, so WebBrowser1 loads the start page again each time the window is
  // activated.
  WebBrowser1->Navigate(fLogic->StartPagePath());
}

void TForm1::FormClose(TObject*, TCloseAction&) {
  fLogic->FormClose();
}

// A caption cut off by the label's fixed width can be read in full as its hint.
// On an Enigma 2 receiver the hint adds the programme now and next.
void TForm1::skLabelFX1MouseMove(TObject*, TShiftState, int, int) {
  skLabelFX1->SetHint(fLogic->StatusHint(skLabelFX1->Caption()));
}

void TForm1::Button1Click(TObject*) {
  // The logic gets a probe callback rather than the probe itself; fProbe is owned by the window
  // and outlives the call.
  fLogic->Connect([this](const std::string& url) { return fProbe->Ask(url); });
}

void TForm1::web1BeforeNavigate2(TObject*, const std::string&, bool&) {}

void TForm1::web1DocumentComplete(TObject*, const std::string&, bool isPage) {
  // The window handle is passed as an integer, and the fetch lambda routes every receiver request
  // through NetHTTP1.
  fLogic->DocumentComplete(reinterpret_cast<std::uintptr_t>(Handle()),
                           [this](const std::string& url) { return GetReceiverPage(url); }, isPage);
}

void TForm1::web1ResourceLoaded(TObject*, const std::string& url) {
  fLogic->ResourceLoaded(reinterpret_cast<std::uintptr_t>(Handle()), url,
                         [this](const std::string& url) { return GetReceiverPage(url); });
}

void TForm1::PollTimerTick(TObject*) {
  fLogic->PollReceiver(reinterpret_cast<std::uintptr_t>(Handle()),
                       [this](const std::string& url) { return GetReceiverPage(url); });
}

// A GET on the window's one HTTP component; its authorization event is answered by
// NetHTTP1Authorization below.
std::string TForm1::GetReceiverPage(const std::string& url) {
  return NetHTTP1->Get(url);
}

void TForm1::NetHTTP1Authorization(TNetCustomHTTP*, TNetAuthentication*, bool& handled) {
  // The logic works on NetHTTP1's request and decides handled.
  fLogic->NetHTTP1Authorization(NetHTTP1->Request(), handled);
}

// --- The view ------------------------------------------------------------------------------

std::string TForm1::AddressText() const {
  return FtpServerEdit->Text();
}
void TForm1::SetAddressText(const std::string& text) {
  FtpServerEdit->SetText(text);
}
std::string TForm1::PasswordText() const {
  return PasswordEdit->Text();
}
void TForm1::SetPasswordText(const std::string& text) {
  PasswordEdit->SetText(text);
}
std::string TForm1::ProgramFilesText() const {
  return Edit1->Text();
}
void TForm1::SetProgramFilesText(const std::string& text) {
  Edit1->SetText(text);
}
std::string TForm1::TempFolderText() const {
  return Edit2->Text();
}
void TForm1::SetTempFolderText(const std::string& text) {
  Edit2->SetText(text);
}
std::string TForm1::StatusCaption() const {
  return skLabelFX1->Caption();
}
void TForm1::SetStatusCaption(const std::string& caption) {
  skLabelFX1->SetCaption(caption);
}
void TForm1::SetConnectEnabled(bool enabled) {
  Button1->SetEnabled(enabled);
}
void TForm1::ShowLibraryCross() {
  Image3->Show();
}
void TForm1::ShowUpdateWindowModal() {
  Form2->ShowModal();
}
void TForm1::ShowErrorBox(const std::string& text) {
  Application->MessageBox(text, Application->Title(), MB_OK);
}
void TForm1::RepaintWindow() {
  Repaint();
}
void TForm1::RepaintStatusLabel() {
  skLabelFX1->Repaint();
}
void TForm1::ShowReceiverBrowser() {
  // Shows the status label and hides Image1 and WebBrowser1, the browser that FormActivate loads
  // with the start page.
  skLabelFX1->Show();
  Image1->Hide();
  WebBrowser1->Hide();
}
void TForm1::SetReceiverBrowserVisible(bool visible) {
  web1->SetBrowserVisible(visible);
}
void TForm1::SetReceiverBrowserSilent(bool silent) {
  web1->SetSilent(silent);
}
void TForm1::NavigateReceiverBrowser(const std::string& url) {
  web1->Navigate(url);
}
TStrings& TForm1::PlaylistMemoLines() {
  return Memo1->Lines();
}
void TForm1::ProcessMessages() {
  Application->ProcessMessages();
}
void TForm1::SetStatusHint(const std::string& hint) {
  skLabelFX1->SetHint(hint);
}
void TForm1::SetReceiverPolling(bool on) {
  // Enabling the timer starts ticks every kPollIntervalMs, and disabling it stops them.
  fPollTimer->SetEnabled(on);
}
