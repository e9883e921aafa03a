// The main window: built from its form data (Unit1), it implements the main window's view over
// its controls and runs the handlers' sequences of TMainWindowLogic.
#pragma once

#include <memory>
#include <string>

#include "app/MainWindowLogic.h"
#include "app/MainWindowView.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "framework/TWebBrowser.h"

class TNetHTTP;
class TNetAntiFreeze;
class TNetCustomHTTP;
class TNetAuthentication;
class TskGroupBox;
class TskLabel;
class TskLabelFX;
class TskEdit;
class TskSkinProvider;
class TskSkinManager;
class TskHintManager;
class TReceiverProbe;
class TvkFormAdapterLink;

class TForm1 : public TForm, public TMainWindowView {
  P1_DECLARE_CLASS()

 public:
  explicit TForm1(TComponent* owner);
  ~TForm1() override;

  // Controls and components, as the form data names them.
  TskGroupBox* skGroupBox1 = nullptr;
  TskLabelFX* skLabelFX1 = nullptr;
  TImage* Image2 = nullptr;
  TImage* Image1 = nullptr;
  TImage* Image3 = nullptr;
  TWebBrowser* web1 = nullptr;
  TskGroupBox* skGroupBox2 = nullptr;
  TskLabel* skLabel1 = nullptr;
  TskLabel* skLabel2 = nullptr;
  TskLabel* skLabel3 = nullptr;
  TskEdit* FtpServerEdit = nullptr;
  TskEdit* root = nullptr;
  TskEdit* PasswordEdit = nullptr;
  TWebBrowser* WebBrowser1 = nullptr;
  TButton* Button1 = nullptr;
  TEdit* Edit1 = nullptr;
  TMemo* Memo1 = nullptr;
  TEdit* Edit2 = nullptr;
  TskSkinProvider* skSkinProvider1 = nullptr;
  TskSkinManager* skSkinManager1 = nullptr;
  TNetHTTP* NetHTTP1 = nullptr;
  TNetAntiFreeze* NetAntiFreeze1 = nullptr;
  TskHintManager* skHintManager1 = nullptr;

  // The handlers the form data binds.
  void FormCreate(TObject* sender);
  void FormShow(TObject* sender);
  void FormActivate(TObject* sender);
  void FormClose(TObject* sender, TCloseAction& action);
  void skLabelFX1MouseMove(TObject* sender, TShiftState shift, int x, int y);
  void Button1Click(TObject* sender);
  void web1BeforeNavigate2(TObject* sender, const std::string& url, bool& cancel);
  void web1DocumentComplete(TObject* sender, const std::string& url, bool isPage);
  // Not bound by the form data: the receiver page's requests (zaps on Enigma 2 receivers).
  void web1ResourceLoaded(TObject* sender, const std::string& url);
  void NetHTTP1Authorization(TNetCustomHTTP* sender, TNetAuthentication* authentication,
                             bool& handled);

  // TMainWindowView over the controls.
  std::string AddressText() const override;
  void SetAddressText(const std::string& text) override;
  std::string PasswordText() const override;
  void SetPasswordText(const std::string& text) override;
  std::string ProgramFilesText() const override;
  void SetProgramFilesText(const std::string& text) override;
  std::string TempFolderText() const override;
  void SetTempFolderText(const std::string& text) override;
  std::string StatusCaption() const override;
  void SetStatusCaption(const std::string& caption) override;
  void SetConnectEnabled(bool enabled) override;
  void ShowLibraryCross() override;
  void ShowUpdateWindowModal() override;
  void ShowErrorBox(const std::string& text) override;
  void RepaintWindow() override;
  void RepaintStatusLabel() override;
  void ShowReceiverBrowser() override;
  void SetReceiverBrowserVisible(bool visible) override;
  void SetReceiverBrowserSilent(bool silent) override;
  void NavigateReceiverBrowser(const std::string& url) override;
  TStrings& PlaylistMemoLines() override;
  void ProcessMessages() override;
  void SetStatusHint(const std::string& hint) override;
  void SetReceiverPolling(bool on) override;

 private:
  void PollTimerTick(TObject* sender);
  std::string GetReceiverPage(const std::string& url);
  template <typename T>
  T* Find(const char* name);
  std::unique_ptr<TMainWindowLogic> fLogic;
  std::unique_ptr<TReceiverProbe> fProbe;
  TTimer* fPollTimer = nullptr;  // owned by the form
  // The skin provider's control adapter (skins Button1, Edit1, Edit2 and Memo1).
  std::unique_ptr<TvkFormAdapterLink> fAdapterLink;
};

extern TForm1* Form1;
// The folder of the running executable with its trailing separator; set by FormCreate.
extern std::string ProgramDir;

// The executable's folder with a trailing separator, as FormCreate takes it (the update window's
// download folder too).
std::string ProgramFolder();

// What FormCreate takes as the executable's folder (with a trailing separator): by default the
// folder of the running executable. Tests point it at a scratch folder.
void SetProgramDirSource(std::function<std::string()> source);
// The player operations of main windows created from now on (the system's by default); tests
// record them instead of terminating and starting processes.
void SetMainWindowPlayerOperations(TPlayerOperations operations);
