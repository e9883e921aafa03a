// The program's two windows built from their form data and run on the headless screen: layout,
// the first run, settings across a restart, the library gating with the update window, the
// status label's hint and the start page on every activation.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/TForm1.h"
#include "app/TForm2.h"
#include "framework/Forms.h"
#include "http/NetAntiFreeze.h"
#include "http/NetExceptions.h"
#include "http/NetHTTP.h"
#include "platform/HeadlessScreen.h"
#include "platform/NonClient.h"
#include "platform/WindowManager.h"
#include "platform/browser/HeadlessBrowserView.h"
#include "skin/controls/TskButton.h"
#include "skin/controls/TskEdit.h"
#include "skin/controls/TskGauge.h"
#include "skin/controls/TskGroupBox.h"
#include "skin/controls/TskLabel.h"
#include "skin/window/TskSkinProvider.h"
#include "skin/controls/TskStatusBar.h"
#include "skin/hints/TskHintManager.h"
#include "skin/store/TskSkinManager.h"
#include "skin/store/TskSkinTables.h"
#include "skin/window/TvkBtnWnd.h"
#include "skin/window/TvkEditWnd.h"
#include "tests/http/ScriptedServer.h"
#include "tests/platform/os/TempDir.h"

namespace {

// Written to main.htm in SetUp; the start-page test compares the browser's loaded document with
// this text.
constexpr char kStartPage[] = "<html><body>start page</body></html>";

class MainWindowTest : public ::testing::Test {
 protected:
  TTempDir dir{"p1 main window e2e"};
  std::string programDir = dir / "program/";
  std::string store = dir / "registry.reg";
  std::string temp = dir / "temp/";
  TScopedEnv registryEnv{"PROJECT1_REGISTRY", store.c_str()};
  TScopedEnv programFilesEnv{"PROJECT1_PROGRAM_FILES", (dir / "Program Files").c_str()};
  TScopedEnv tmpEnv{"TMPDIR", temp.c_str()};
  // Filled by the injected player operations; tests compare the kill and start entries.
  std::vector<std::string> playerCalls;

  // The program folder source and the player operations are process-wide hooks, so they are set
  // before Start creates any form.
  void SetUp() override {
    std::filesystem::create_directories(programDir);
    std::filesystem::create_directories(temp);
    WriteTextFile(programDir + "main.htm", kStartPage);
    // Forms read their program folder through this hook, which yields the temporary folder instead
    // of the executable's location.
    SetProgramDirSource([this] { return programDir; });
    SetMainWindowPlayerOperations(
        {[this](const std::string& name) { playerCalls.push_back("kill " + name); },
         [this](std::uintptr_t, const std::string& playlist) {
           playerCalls.push_back("start " + playlist);
           return 42;
         }});
  }
  // Stop runs first so the forms are gone before the hooks are reset. The reset keeps the
  // process-wide hooks from holding lambdas that capture this fixture after it is destroyed.
  void TearDown() override {
    Stop();
    SetProgramDirSource(nullptr);
    SetMainWindowPlayerOperations(TPlayerOperations::System());
  }

  // One run of the program up to its message loop: the application, then Form1, then Form2.
  void Start() {
    // Clears windows left by an earlier run. Form1 is created first and so becomes the main form;
    // Form2 is created second and stays hidden.
    WindowManager().Reset();
    fApp = std::make_unique<TApplication>(nullptr);
    fApp->Initialize();
    fApp->CreateForm(Form1);
    fApp->CreateForm(Form2);
  }
  // What Run does before its loop: shows the main form; then the queue is worked off.
  void ShowMainForm() {
    Form1->Show();
    Pump();
  }
  void Stop() {
    // Destroys the application and its forms before the window manager is reset, so no form
    // outlives the windows it refers to.
    fApp.reset();
    WindowManager().Reset();
  }
  void Pump() { fApp->ProcessMessages(); }
  // Pumps and polls every 2 ms until done is true or limitMs (5000 by default) has passed. The
  // final done() call catches a condition reached during the last sleep.
  bool PumpUntil(const std::function<bool()>& done, int limitMs = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (std::chrono::steady_clock::now() < end) {
      Pump();
      if (done())
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }
  THeadlessScreen& Screen() { return *HeadlessScreen(); }
  // Unlike the logic test's helper, this one always writes a string Version value, quoted.
  void WriteVersion(const std::string& version) {
    WriteTextFile(store,
                  "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\VideoLAN\\VLC]\n\"Version\"=\"" +
                      version + "\"\n",
                  0600);
  }
  // The close button: the skin's when the form's provider has laid it out, else the classic one.
  static TPoint CloseBox(TWinControl& form) {
    // The provider's close-button bounds are relative to the window rectangle. For example, bounds
    // from 600 to 620 on a window at left 100 give x = 100 + 610 = 710. Without laid-out skin
    // bounds, the classic frame layout is computed from the window's style and extended style.
    TRect wr;
    GetWindowRect(form.Handle(), &wr);
    if (TskSkinProvider* provider = ProviderOf(dynamic_cast<TCustomForm*>(&form));
        provider != nullptr && !provider->BtnCloseData.Bounds.IsEmpty()) {
      const TRect& b = provider->BtnCloseData.Bounds;
      return {wr.Left + (b.Left + b.Right) / 2, wr.Top + (b.Top + b.Bottom) / 2};
    }
    const TFrameLayout l = ComputeFrameLayout(
        static_cast<DWORD>(GetWindowLong(form.Handle(), GWL_STYLE)),
        static_cast<DWORD>(GetWindowLong(form.Handle(), GWL_EXSTYLE)), wr.Width(), wr.Height());
    return {wr.Left + (l.close.Left + l.close.Right) / 2,
            wr.Top + (l.close.Top + l.close.Bottom) / 2};
  }

  std::unique_ptr<TApplication> fApp;
};

// One expected control: its name, class, parent name ("form" for the form itself), bounds and
// visibility.
struct TPlacement {
  const char* name;
  const char* className;
  const char* parent;
  TRect bounds;  // left, top, right, bottom in the parent's client area
  bool visible;
  // A label that sizes itself to its caption in the fonts installed here: only its position
  // and height are fixed, its width fits the text.
  bool autoSized = false;
};

// Each ASSERT that fails returns from this helper only, skipping the remaining rows, while the
// test goes on.
void ExpectPlacements(TComponent& form, const std::vector<TPlacement>& table) {
  for (const TPlacement& p : table) {
    auto* control = dynamic_cast<TControl*>(form.FindComponent(p.name));
    ASSERT_NE(control, nullptr) << p.name;
    EXPECT_EQ(control->ClassName(), p.className) << p.name;
    ASSERT_NE(control->Parent(), nullptr) << p.name;
    // The form itself is named "form" in the tables, since its own Name is not used as a parent
    // name here.
    const std::string parent = control->Parent() == &form ? "form" : control->Parent()->Name();
    EXPECT_EQ(parent, p.parent) << p.name;
    if (p.autoSized) {
      auto* label = dynamic_cast<TCustomLabel*>(control);
      ASSERT_NE(label, nullptr) << p.name;
      EXPECT_EQ(control->Left(), p.bounds.Left) << p.name;
      EXPECT_EQ(control->Top(), p.bounds.Top) << p.name;
      EXPECT_EQ(control->Height(), p.bounds.Height()) << p.name;
      EXPECT_TRUE(label->AutoSize()) << p.name;
      // Auto-sized labels get a tolerance of 6 pixels on the width only; their position and height
      // must match exactly.
      EXPECT_NEAR(control->Width(), p.bounds.Width(), 6) << p.name;
    } else {
      EXPECT_EQ(control->BoundsRect(), p.bounds) << p.name;
    }
    EXPECT_EQ(control->Visible(), p.visible) << p.name;
  }
}

// Converts width and height into right and bottom: Bounds(3, 5, 695, 444) gives {3, 5, 698, 449}.
TRect Bounds(int left, int top, int width, int height) {
  return {left, top, left + width, top + height};
}

// The skin adapter wraps the standard button under section BUTTON and the hidden edits and the
// memo under EDIT. It leaves browsers and the skin's own controls unwrapped, and unwraps and
// rewraps when the skin is switched off and on.
TEST_F(MainWindowTest, TheAdapterSkinsTheStandardButtonAndEditsAndLeavesTheRestAlone) {
  WriteVersion("0.8.6b");
  Start();
  ShowMainForm();
  // The standard button as a button of section BUTTON, the hidden edits and the memo as edits.
  ASSERT_TRUE(Form1->Button1->HandleAllocated());
  auto* button = dynamic_cast<TvkBtnWnd*>(WrapperOf(Form1->Button1->Handle()));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->SkinData().SkinSection(), "BUTTON");
  EXPECT_EQ(button->HookedControl(), Form1->Button1);
  // The hidden edits and the memo are adapted once their windows exist.
  for (TWinControl* edit : std::vector<TWinControl*>{Form1->Edit1, Form1->Edit2, Form1->Memo1})
    edit->HandleNeeded();
  // The wrappers are looked up only after the queue is worked off.
  Pump();
  for (TWinControl* edit : std::vector<TWinControl*>{Form1->Edit1, Form1->Edit2, Form1->Memo1}) {
    auto* wrapper = dynamic_cast<TvkEditWnd*>(WrapperOf(edit->Handle()));
    ASSERT_NE(wrapper, nullptr) << edit->Name();
    EXPECT_EQ(wrapper->SkinData().SkinSection(), "EDIT") << edit->Name();
  }
  // Browsers and the engine's own controls keep their windows to themselves.
  for (TWinControl* other : std::vector<TWinControl*>{
           Form1->web1, Form1->WebBrowser1, Form1->FtpServerEdit, Form1->skGroupBox1}) {
    // A control without a window has nothing to wrap, so only allocated handles are checked.
    if (other->HandleAllocated()) {
      EXPECT_EQ(WrapperOf(other->Handle()), nullptr) << other->Name();
    }
  }
  // The wrapped button keeps its state: the library check enabled it.
  EXPECT_TRUE(Form1->Button1->Enabled());
  EXPECT_TRUE(IsWindowEnabled(Form1->Button1->Handle()));
  // A skin removal gives every control its own procedure back; the skin's return wraps again.
  Form1->skSkinManager1->SetActive(false);
  Pump();
  EXPECT_EQ(WrapperOf(Form1->Button1->Handle()), nullptr);
  EXPECT_EQ(WrapperOf(Form1->Memo1->Handle()), nullptr);
  Form1->skSkinManager1->SetActive(true);
  Pump();
  EXPECT_NE(dynamic_cast<TvkBtnWnd*>(WrapperOf(Form1->Button1->Handle())), nullptr);
  EXPECT_NE(dynamic_cast<TvkEditWnd*>(WrapperOf(Form1->Edit2->Handle())), nullptr);
}

// Every placement, caption, font and non-visual setting of both forms is read back after creation,
// before the main form is shown.
TEST_F(MainWindowTest, BothWindowsAreBuiltFromTheirDataWithEveryControlWhereItBelongs) {
  WriteVersion("0.8.6b");
  Start();
  EXPECT_EQ(fApp->MainForm(), Form1);
  EXPECT_EQ(Form1->Caption(), "Strobix V1.0 By QUARNELL");
  EXPECT_EQ(Form1->ClientWidth(), 702);
  EXPECT_EQ(Form1->ClientHeight(), 454);
  EXPECT_EQ(Form1->BorderStyle(), bsSingle);
  EXPECT_EQ(Form1->BorderIcons(), static_cast<TBorderIcons>(biSystemMenu | biMinimize));
  EXPECT_EQ(Form1->Position(), poDesktopCenter);
  EXPECT_EQ(Form1->Font().Name(), "MS Sans Serif");
  EXPECT_EQ(Form1->Font().Height(), -11);
  ExpectPlacements(
      *Form1, {
                  {"skGroupBox1", "TskGroupBox", "form", Bounds(3, 5, 695, 444), true},
                  {"skLabelFX1", "TskLabelFX", "skGroupBox1", Bounds(6, 45, 252, 35), true},
                  {"Image2", "TImage", "skGroupBox1", Bounds(650, 22, 45, 46), true},
                  {"Image1", "TImage", "skGroupBox1", Bounds(336, 208, 250, 37), true},
                  {"Image3", "TImage", "skGroupBox1", Bounds(649, 23, 44, 45), false},
                  {"web1", "TWebBrowser", "skGroupBox1", Bounds(8, 76, 680, 359), true},
                  {"skGroupBox2", "TskGroupBox", "skGroupBox1", Bounds(260, 8, 389, 61), true},
                  {"skLabel1", "TskLabel", "skGroupBox2", Bounds(8, 16, 13, 13), true, true},
                  {"skLabel2", "TskLabel", "skGroupBox2", Bounds(135, 15, 29, 13), true, true},
                  {"skLabel3", "TskLabel", "skGroupBox2", Bounds(261, 16, 49, 13), true, true},
                  {"FtpServerEdit", "TskEdit", "skGroupBox2", Bounds(7, 30, 121, 21), true},
                  {"root", "TskEdit", "skGroupBox2", Bounds(134, 29, 121, 21), true},
                  {"PasswordEdit", "TskEdit", "skGroupBox2", Bounds(262, 29, 121, 21), true},
                  {"WebBrowser1", "TWebBrowser", "skGroupBox1", Bounds(10, 77, 679, 360), true},
                  {"Button1", "TButton", "skGroupBox1", Bounds(13, 16, 145, 22), true},
              });
  // These three controls are children of skGroupBox1 but never visible.
  for (const char* hidden : {"Edit1", "Memo1", "Edit2"}) {
    auto* c = dynamic_cast<TControl*>(Form1->FindComponent(hidden));
    ASSERT_NE(c, nullptr) << hidden;
    EXPECT_FALSE(c->Visible()) << hidden;
    EXPECT_EQ(c->Parent(), Form1->skGroupBox1) << hidden;
  }
  EXPECT_EQ(Form1->Memo1->Color(), clBlack);

  // Captions, texts, hints, fonts and colours.
  EXPECT_EQ(Form1->skGroupBox1->Caption(), "Main Interface:");
  EXPECT_EQ(Form1->skGroupBox1->Font().Color(), clYellow);
  EXPECT_EQ(Form1->skGroupBox1->SkinData().SkinSection(), "GROUPBOX");
  EXPECT_EQ(Form1->skGroupBox2->Caption(), "Vaduz Urudariviz Settings:");
  EXPECT_EQ(Form1->skLabelFX1->Caption(), "");
  EXPECT_FALSE(Form1->skLabelFX1->AutoSize());
  EXPECT_TRUE(Form1->skLabelFX1->ShowHint());
  EXPECT_FALSE(Form1->skLabelFX1->ParentShowHint());
  EXPECT_EQ(Form1->skLabelFX1->Font().Name(), "Arial");
  EXPECT_EQ(Form1->skLabelFX1->Font().Height(), -13);
  EXPECT_EQ(Form1->skLabelFX1->Font().Style(), static_cast<TFontStyles>(fsBold));
  EXPECT_EQ(Form1->skLabelFX1->Font().Color(), clGreen);
  EXPECT_EQ(Form1->skLabelFX1->Font().Charset(), 178);
  EXPECT_TRUE(Form1->skLabelFX1->OnMouseMove != nullptr);
  for (TskLabel* label : {Form1->skLabel1, Form1->skLabel2, Form1->skLabel3}) {
    EXPECT_FALSE(label->UseSkinColor()) << label->Name();
    EXPECT_EQ(label->Font().Color(), clYellow) << label->Name();
  }
  EXPECT_EQ(Form1->skLabel1->Caption(), "IP:");
  EXPECT_EQ(Form1->skLabel2->Caption(), "Login:");
  EXPECT_EQ(Form1->skLabel3->Caption(), "Password:");
  struct TEditCase {
    TskEdit* edit;
    const char* hint;
    const char* text;
    int tabOrder;
  };
  for (const TEditCase& e :
       {TEditCase{Form1->FtpServerEdit, "Enter Dreambox IP", "", 0},
        TEditCase{Form1->root, "Dreambox Login Default: root", "root", 1},
        TEditCase{Form1->PasswordEdit, "Enter Dreambox Password", "boxguard", 2}}) {
    EXPECT_EQ(e.edit->Hint(), e.hint) << e.edit->Name();
    EXPECT_EQ(e.edit->Text(), e.text) << e.edit->Name();
    EXPECT_EQ(e.edit->TabOrder(), e.tabOrder) << e.edit->Name();
    EXPECT_EQ(e.edit->Color(), clBlack) << e.edit->Name();
    // The form data says clGreen; under the skin an edit takes its section's font colour.
    const TskSkinTables& tables = Form1->skSkinManager1->Tables();
    const int editSection = tables.FindSection("EDIT");
    ASSERT_GE(editSection, 0);
    EXPECT_EQ(e.edit->Font().Color(), tables.GeneralData()[editSection].FontColor[0])
        << e.edit->Name();
    EXPECT_NE(e.edit->Font().Color(), clGreen) << e.edit->Name();
    EXPECT_EQ(e.edit->SkinData().SkinSection(), "EDIT") << e.edit->Name();
    EXPECT_EQ(e.edit->BoundLabel().Indent(), 0) << e.edit->Name();
    EXPECT_EQ(e.edit->BoundLabel().Layout(), sclLeft) << e.edit->Name();
  }
  EXPECT_EQ(Form1->PasswordEdit->PasswordChar(), '*');
  EXPECT_EQ(Form1->Button1->Caption(), "CONNECT>>info");
  EXPECT_EQ(Form1->Button1->Hint(), "Connect/Info");
  EXPECT_FALSE(Form1->Button1->Enabled());
  EXPECT_EQ(Form1->Image2->Hint(), "Lib Installed OK");
  EXPECT_EQ(Form1->Image3->Hint(), "Correct Lib Not Installed");
  EXPECT_TRUE(Form1->Image3->Transparent());
  EXPECT_EQ(Form1->Image2->Picture().Width(), 45);
  EXPECT_EQ(Form1->Image3->Picture().Height(), 45);
  EXPECT_EQ(Form1->Image1->Picture().Width(), 250);

  // The non-visual components.
  EXPECT_EQ(Form1->skSkinProvider1->SkinData().SkinSection(), "FORM");
  // The main form's HTTP client sends basic authentication and has an authorization handler; the
  // update window's client below has neither.
  TNetHTTPRequest& request = Form1->NetHTTP1->Request();
  EXPECT_EQ(request.Accept, "text/html, */*");
  EXPECT_EQ(request.ContentType, "text/html");
  EXPECT_EQ(request.UserAgent, "Mozilla/3.0 (compatible; Net Library)");
  EXPECT_TRUE(request.BasicAuthentication);
  EXPECT_EQ(request.ContentLength, -1);
  EXPECT_EQ(Form1->NetHTTP1->HTTPOptions, static_cast<unsigned>(hoForceEncodeParams));
  EXPECT_TRUE(Form1->NetHTTP1->AllowCookies);
  EXPECT_EQ(Form1->NetHTTP1->ReadTimeout, 0);
  EXPECT_TRUE(Form1->NetHTTP1->OnAuthorization != nullptr);
  EXPECT_EQ(Form1->NetHTTP1->Owner(), Form1);
  TskHintKind& hint = Form1->skHintManager1->HintKind();
  EXPECT_EQ(Form1->skHintManager1->Predefinitions(), shCustom);
  EXPECT_EQ(Form1->skHintManager1->SkinSection(), "HINT");
  EXPECT_EQ(hint.Style(), hsComics);
  EXPECT_EQ(hint.Radius, 1);
  EXPECT_EQ(hint.BevelWidth, 2);
  EXPECT_EQ(hint.Color, static_cast<TColor>(16740776));
  EXPECT_EQ(hint.ColorBorderTop, static_cast<TColor>(8464397));
  EXPECT_EQ(hint.ColorBorderBottom, clLime);
  EXPECT_EQ(hint.GradientData, "16753188;16777215;99;0;0;16777215;16777215;0;0;0");
  EXPECT_EQ(hint.GradientPercent, 20);
  EXPECT_EQ(hint.TexturePercent, 68);
  EXPECT_NE(dynamic_cast<TJPEGImage*>(hint.Texture().Graphic()), nullptr);
  EXPECT_TRUE(hint.ShadowEnabled());
  EXPECT_EQ(hint.ShadowBlur, 13);
  EXPECT_EQ(hint.ShadowOffset, 15);
  EXPECT_EQ(hint.MarginV, 8);
  EXPECT_EQ(hint.MaxWidth, 180);
  EXPECT_EQ(hint.Font().Name(), "Segoe UI");
  EXPECT_EQ(hint.Font().Height(), -12);

  // FormCreate has recorded the folders in the hidden fields.
  EXPECT_EQ(ProgramDir, programDir);
  EXPECT_EQ(Form1->Edit1->Text(), dir / "Program Files");
  EXPECT_EQ(Form1->Edit2->Text(), temp);

  // The update window: created second, hidden.
  EXPECT_FALSE(Form2->Visible());
  EXPECT_EQ(Form2->Caption(), "Update Client");
  EXPECT_EQ(Form2->ClientWidth(), 517);
  EXPECT_EQ(Form2->ClientHeight(), 207);
  EXPECT_EQ(Form2->Left(), 365);
  EXPECT_EQ(Form2->Top(), 307);
  EXPECT_EQ(Form2->BorderIcons(), static_cast<TBorderIcons>(biSystemMenu));
  ExpectPlacements(*Form2,
                   {
                       {"skGroupBox1", "TskGroupBox", "form", Bounds(4, 1, 509, 181), true},
                       {"pb", "TskGauge", "skGroupBox1", Bounds(8, 152, 493, 19), true},
                       {"skLabelFX1", "TskLabelFX", "skGroupBox1", Bounds(140, 65, 329, 20), true},
                       {"Image2", "TImage", "skGroupBox1", Bounds(16, 22, 45, 46), false},
                       {"Image1", "TImage", "skGroupBox1", Bounds(409, 16, 92, 86), false},
                       {"skButton1", "TskButton", "skGroupBox1", Bounds(70, 111, 192, 25), true},
                       {"skButton2", "TskButton", "skGroupBox1", Bounds(285, 111, 178, 25), true},
                       {"skStatusBar1", "TskStatusBar", "form", Bounds(0, 188, 517, 19), true},
                   });
  // The update window's label starts as a line of 34 dashes.
  EXPECT_EQ(Form2->skLabelFX1->Caption(), std::string(34, '-'));
  EXPECT_EQ(Form2->skLabelFX1->Font().Height(), -19);
  EXPECT_EQ(Form2->pb->ForeColor(), clYellow);
  EXPECT_EQ(Form2->pb->Progress(), 0);
  EXPECT_EQ(Form2->pb->MaxValue(), 100);
  EXPECT_EQ(Form2->pb->Suffix(), "%");
  EXPECT_TRUE(Form2->pb->SkinData().CustomColor());
  EXPECT_EQ(Form2->pb->SkinData().SkinSection(), "GAUGE");
  EXPECT_EQ(Form2->skButton1->Caption(), "Download");
  EXPECT_EQ(Form2->skButton2->Caption(), "Check");
  EXPECT_EQ(Form2->skButton1->SkinData().SkinSection(), "BUTTON");
  ASSERT_EQ(Form2->skStatusBar1->Panels().Count(), 3);
  EXPECT_EQ(Form2->skStatusBar1->Panel(0)->Width(), 220);
  EXPECT_EQ(Form2->skStatusBar1->Panel(1)->Width(), 160);
  EXPECT_EQ(Form2->skStatusBar1->Panel(2)->Width(), 50);
  EXPECT_FALSE(Form2->NetHTTP1->Request().BasicAuthentication);
  EXPECT_TRUE(Form2->NetHTTP1->OnWork != nullptr);
  EXPECT_TRUE(Form2->NetHTTP1->OnAuthorization == nullptr);
  // The last anti-freeze made is the program's current one.
  EXPECT_EQ(TNetAntiFreezeBase::Current(), Form2->NetAntiFreeze1);

  // Shown, the main window sits in the middle of the desktop and every control is on screen.
  ShowMainForm();
  // The centre may be off by one pixel because the halves of odd widths and heights are rounded
  // down.
  TRect wr;
  GetWindowRect(Form1->Handle(), &wr);
  const TRect desktop = Screen().ScreenRect();
  EXPECT_NEAR(wr.Left + wr.Width() / 2, desktop.Width() / 2, 1);
  EXPECT_NEAR(wr.Top + wr.Height() / 2, desktop.Height() / 2, 1);
  EXPECT_TRUE(Form1->web1->Showing());
  EXPECT_TRUE(Form1->Button1->Showing());
  EXPECT_TRUE(Form1->Button1->Enabled());
  TRect edit;
  GetWindowRect(Form1->FtpServerEdit->Handle(), &edit);
  const TPoint box = Form1->skGroupBox2->ClientToScreen({0, 0});
  // The edit's window sits at its form-data offset (7, 30) inside skGroupBox2's client area.
  EXPECT_EQ(edit.Left - box.X, 7);
  EXPECT_EQ(edit.Top - box.Y, 30);
}

// Without config.ini both fields show empty after the show, and closing the main form ends the
// application. It kills the player and writes both keys with empty values.
TEST_F(MainWindowTest, AFirstRunShowsBothFieldsEmptyAndClosingWritesBothKeys) {
  WriteVersion("0.8.6b");
  Start();
  ASSERT_FALSE(std::filesystem::exists(programDir + "config.ini"));
  ShowMainForm();
  EXPECT_EQ(Form1->FtpServerEdit->Text(), "");
  EXPECT_EQ(Form1->PasswordEdit->Text(), "");
  EXPECT_EQ(Form1->skLabelFX1->Caption(), "Lib version: 0.8.6b");
  EXPECT_TRUE(Form1->Button1->Enabled());
  EXPECT_FALSE(Form1->Image3->Visible());
  EXPECT_FALSE(Form2->Visible());

  Form1->Close();
  Pump();
  EXPECT_TRUE(fApp->Terminated());
  EXPECT_EQ(playerCalls, std::vector<std::string>{"kill Strob.exe"});
  EXPECT_EQ(ReadTextFile(programDir + "config.ini"), "[Settings]\r\nIP=\r\nPass=\r\n");
}

// Typed text and the close box go through the headless screen as user input. After a restart, the
// password edit holds its form-data text "boxguard" until the show loads the settings. The login
// is reset to "root" because only IP and Pass are stored.
TEST_F(MainWindowTest, TheAddressAndPasswordSurviveARestartAndTheLoginIsNotStored) {
  WriteVersion("0.8.6b");
  Start();
  ShowMainForm();
  Form1->FtpServerEdit->SetFocus();
  Screen().TypeText("192.168.0.10");
  Pump();
  Form1->PasswordEdit->SetFocus();
  Screen().TypeText("s3cret@x");
  Form1->root->SetText("admin");
  Pump();
  ASSERT_EQ(Form1->FtpServerEdit->Text(), "192.168.0.10");
  // The close box closes the window as the user would.
  const TPoint close = CloseBox(*Form1);
  Screen().Click(close.X, close.Y);
  // The click closes the window through the message queue, so the test pumps until the application
  // reports termination.
  ASSERT_TRUE(PumpUntil([&] { return fApp->Terminated(); }));
  Stop();

  const std::string ini = ReadTextFile(programDir + "config.ini");
  EXPECT_EQ(ini, "[Settings]\r\nIP=192.168.0.10\r\nPass=s3cret@x\r\n");
  // The settings file is created with owner read and write only.
  EXPECT_EQ(std::filesystem::status(programDir + "config.ini").permissions() &
                std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  Start();
  EXPECT_EQ(Form1->PasswordEdit->Text(), "boxguard");
  ShowMainForm();
  EXPECT_EQ(Form1->FtpServerEdit->Text(), "192.168.0.10");
  EXPECT_EQ(Form1->PasswordEdit->Text(), "s3cret@x");
  EXPECT_EQ(Form1->root->Text(), "root");
}

// Global because the hook procedure is a plain function that cannot capture test state.
std::vector<std::string> gBoxTexts;

// Answers a message box as soon as it is activated, recording its texts.
LRESULT AnswerMessageBox(int code, WPARAM wParam, LPARAM lParam) {
  // In a CBT hook, wParam is the handle of the window being activated; "#32770" is the standard
  // dialog class, so only message boxes are handled.
  const HWND h = reinterpret_cast<HWND>(wParam);
  if (code == HCBT_ACTIVATE && GetClassNameOf(h) == "#32770") {
    for (HWND c = GetWindow(h, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      gBoxTexts.push_back(GetWindowTextOf(c));
      // Clicking OK through a posted BM_CLICK lets the modal box return, so the close handler
      // finishes without a real user.
      if (GetDlgCtrlID(c) == IDOK)
        PostMessage(c, BM_CLICK, 0, 0);
    }
  }
  // Every call is passed on, including those for other windows.
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// A read-only config.ini makes the save fail. The error box shows the full path, the application
// keeps running, and the player was killed before the save.
TEST_F(MainWindowTest, ASettingsFileThatCannotBeWrittenIsReportedAndTheWindowStaysOpen) {
  WriteVersion("0.8.6b");
  WriteTextFile(programDir + "config.ini", "[Settings]\r\nIP=10.0.0.1\r\nPass=old\r\n", 0400);
  Start();
  ShowMainForm();
  Form1->FtpServerEdit->SetText("10.0.0.2");
  gBoxTexts.clear();
  // The hook is installed before the click, so it is in place when the error box appears, and
  // removed right after the pump.
  HHOOK hook = SetWindowsHookEx(WH_CBT, &AnswerMessageBox, nullptr, 0);
  const TPoint close = CloseBox(*Form1);
  Screen().Click(close.X, close.Y);
  Pump();
  UnhookWindowsHookEx(hook);
  const std::string expected = "Unable to write to " + programDir + "config.ini";
  EXPECT_NE(std::find(gBoxTexts.begin(), gBoxTexts.end(), expected), gBoxTexts.end());
  EXPECT_FALSE(fApp->Terminated());
  EXPECT_TRUE(IsWindowVisible(Form1->Handle()));
  // The player was terminated before the save failed; the file is as it was.
  EXPECT_EQ(playerCalls, std::vector<std::string>{"kill Strob.exe"});
  EXPECT_EQ(ReadTextFile(programDir + "config.ini"), "[Settings]\r\nIP=10.0.0.1\r\nPass=old\r\n");
}

// Every version but the exact required one, including a missing key, shows the update window
// modally before the main window appears. Connect stays disabled, the cross image is shown, and
// the label keeps the version text. No message box appears.
TEST_F(MainWindowTest, AnyVersionButTheRequiredOneShowsTheCrossAndTheUpdateWindowFirst) {
  struct Case {
    const char* name;
    const char* version;  // nullptr: no player at all
    const char* label;
  };
  const Case cases[] = {
      {"missing", nullptr, "Lib version: "},
      {"upper-case B", "0.8.6B", "Lib version: 0.8.6B"},
      {"trailing blank", "0.8.6b ", "Lib version: 0.8.6b "},
      {"without the letter", "0.8.6", "Lib version: 0.8.6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.version)
      WriteVersion(c.version);
    else
      std::filesystem::remove(store);
    Start();
    bool updateShownFirst = false;
    bool mainDisabled = false;
    std::string labelMeanwhile;
    // The callback records the windows' state at the time it runs, then closes the update window
    // with its close box so the main form's show can go on.
    Screen().Run([&] {
      updateShownFirst = Form2->Visible() && IsWindowVisible(Form2->Handle()) &&
                         !IsWindowVisible(Form1->Handle()) && Form2->Modal();
      mainDisabled = !Form1->Button1->Enabled();
      labelMeanwhile = Form1->skLabelFX1->Caption();
      const TPoint p = CloseBox(*Form2);
      Screen().Click(p.X, p.Y);
    });
    ShowMainForm();
    EXPECT_TRUE(updateShownFirst);
    EXPECT_TRUE(mainDisabled);
    EXPECT_EQ(labelMeanwhile, c.label);
    EXPECT_FALSE(Form2->Visible());
    EXPECT_TRUE(IsWindowVisible(Form1->Handle()));
    EXPECT_FALSE(Form1->Button1->Enabled());
    EXPECT_TRUE(Form1->Image3->Visible());
    // The cross image and the OK image are both visible after a failed gating.
    EXPECT_TRUE(Form1->Image2->Visible());
    EXPECT_EQ(Form1->skLabelFX1->Caption(), c.label);
    // No message box came up.
    for (HWND h : WindowManager().TopLevels())
      EXPECT_NE(GetClassNameOf(h), "#32770");
    Stop();
  }
}

// The hint stays empty until the mouse moves over the label. The moves copy the whole caption into
// the hint, and the hint window then shows it.
TEST_F(MainWindowTest, MovingTheMouseOverTheStatusLabelMakesItsWholeCaptionTheHint) {
  WriteVersion("0.8.6b");
  Start();
  ShowMainForm();
  const std::string channel =
      "  Das Erste HD - Tagesschau und eine sehr lange Sendung mit einem Titel, der nicht passt";
  Form1->SetStatusCaption(channel);
  EXPECT_EQ(Form1->skLabelFX1->Hint(), "");
  const TPoint p = Form1->skLabelFX1->ClientToScreen({20, 10});
  Screen().MouseMove(p.X, p.Y);
  // The two moves, 3 and 1 pixels apart, are followed by a Pump before the hint is read.
  Screen().MouseMove(p.X + 3, p.Y + 1);
  Pump();
  EXPECT_EQ(Form1->skLabelFX1->Hint(), channel);
  // The hint window shows it after the pause.
  ASSERT_TRUE(PumpUntil([&] { return fApp->HintWindow() && fApp->HintWindow()->IsShown(); }));
  EXPECT_EQ(fApp->HintWindow()->Caption(), channel);
}

// The current channel is read as text: a reply of more than a few MiB is refused as soon as its
// length is known, instead of filling memory; replies of a few MiB still arrive whole.
TEST_F(MainWindowTest, TheChannelReplyIsBoundedToAFewMebibytes) {
  Start();
  TNetHTTP& http = *Form1->NetHTTP1;
  // A Content-Length of 100000000 bytes is over the bound, so the request fails with "Max body
  // size exceeded."; the body text after the headers is never needed.
  TScriptedServer endless(
      AnswerEach("HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\n\r\nDas Erste", true));
  try {
    http.Get(endless.Url("/channels/getcurrent"));
    ADD_FAILURE() << "the reply was taken";
  } catch (const ENetException& error) {
    EXPECT_EQ(error.Message(), "Max body size exceeded.");
  }
  // 3 * 1024 * 1024 = 3145728 bytes, which must arrive whole.
  const std::string large(3 * 1024 * 1024, 'x');
  TScriptedServer fine(AnswerEach(
      "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(large.size()) + "\r\n\r\n" + large,
      true));
  EXPECT_EQ(http.Get(fine.Url("/channels/getcurrent")).size(), large.size());
}

// Each activation of the main form loads main.htm into WebBrowser1 again: the first show, a click
// on the caption bar, SetActiveWindow, and the return from the update window.
TEST_F(MainWindowTest, EveryActivationLoadsTheStartPageAgain) {
  WriteVersion("0.8.6b");
  Start();
  std::vector<std::string> loaded;
  // Only page completions are counted, so each activation adds one entry.
  Form1->WebBrowser1->OnDocumentComplete = [&](TObject*, const std::string& url, bool isPage) {
    if (isPage)
      loaded.push_back(url);
  };
  ShowMainForm();
  ASSERT_TRUE(PumpUntil([&] { return loaded.size() == 1; }));
  EXPECT_EQ(loaded[0], programDir + "main.htm");
  auto* view = dynamic_cast<THeadlessBrowserView*>(&Form1->WebBrowser1->View());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Document(), kStartPage);

  // Switching to another program's window and back.
  auto* other = new TForm(fApp.get());
  other->SetBounds(20, 20, 200, 100);
  other->Show();
  Pump();
  EXPECT_FALSE(Form1->Active());
  // A point 10 pixels above the client area lies in the caption bar, so the click activates the
  // form without hitting a control.
  const TPoint caption = Form1->ClientToScreen({100, -10});
  Screen().Click(caption.X, caption.Y);
  ASSERT_TRUE(PumpUntil([&] { return loaded.size() == 2; }));
  EXPECT_TRUE(Form1->Active());
  other->Show();
  Pump();
  SetActiveWindow(Form1->Handle());
  ASSERT_TRUE(PumpUntil([&] { return loaded.size() == 3; }));

  // After the update window closes.
  Screen().Run([&] {
    const TPoint p = CloseBox(*Form2);
    Screen().Click(p.X, p.Y);
  });
  Form2->ShowModal();
  ASSERT_TRUE(PumpUntil([&] { return loaded.size() == 4; }));
  // The extra Pump confirms that the return from the update window caused exactly one load and no
  // fifth.
  Pump();
  EXPECT_EQ(loaded.size(), 4u);
  for (const std::string& url : loaded)
    EXPECT_EQ(url, programDir + "main.htm");
}

}  // namespace
