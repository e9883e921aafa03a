/*
 * Tests of the reader that builds live components from form data: the order and component state in
 * which setters and Loaded run, references resolved by name after the tree is built, exact errors
 * for data that parses but does not fit the classes, and equal results from original and rewritten
 * text. A last test builds a whole form with an embedded PNG, checks the headless screen's pixels
 * and drives it with clicks, keys and a timer.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "FrameworkFixture.h"
#include "framework/FormReader.h"
#include "framework/StdCtrls.h"
#include "platform/PngCodec.h"

namespace {

// A component that records what the reader did to it.
class TStateProbe : public TComponent {
  P1_DECLARE_CLASS()

 public:
  using TComponent::TComponent;
  // State captured by the Value setter, then by Loaded; the test masks them with csLoading and
  // csReading.
  TComponentState stateInSetter = 0;
  TComponentState stateInLoaded = 0;
  int loadedCalls = 0;
  TComponent* buddy = nullptr;
  bool buddyKnownInLoaded = false;
  std::vector<std::string> order;

 protected:
  void Loaded() override {
    stateInLoaded = ComponentState();
    ++loadedCalls;
    buddyKnownInLoaded = buddy != nullptr;
    TComponent::Loaded();
  }
};

const TClassInfo& TStateProbe::StaticClassInfo() {
  // Built once on first call: the class name, its parent's info and a factory making a TStateProbe
  // under the given owner, then the published properties, then registration by name.
  static const TClassInfo info = [] {
    TClassInfo i("TStateProbe", &TComponent::StaticClassInfo(),
                 [](TComponent* o) -> TComponent* { return new TStateProbe(o); });
    publish::Property<TStateProbe>(
        i, "Value", [](TStateProbe& p, const TFormValue& v, TFormReader&) {
          p.stateInSetter = p.ComponentState();
          p.order.push_back("Value=" + std::to_string(formvalue::Integer(v)));
        });
    publish::Property<TStateProbe>(i, "Name2",
                                   [](TStateProbe& p, const TFormValue& v, TFormReader&) {
                                     p.order.push_back("Name2=" + formvalue::String(v));
                                   });
    publish::Property<TStateProbe>(
        i, "Buddy", [](TStateProbe& p, const TFormValue& v, TFormReader& r) {
          const std::string name = v.Text;
          // Second does not exist yet when First's Buddy is read, so the lookup is queued until
          // the tree is built; p and r are captured by reference, name by copy.
          r.ResolveLater([&p, &r, name] { p.buddy = r.FindComponent(name); });
        });
    // Without registration the class name TStateProbe in the data could not be matched.
    RegisterClass(i);
    return i;
  }();
  return info;
}

TEST_F(FrameworkTest, ReaderSetsPropertiesInOrderWhileLoadingAndCallsLoadedAtTheEnd) {
  // Calls the class info once so TStateProbe is registered before the text names it.
  TStateProbe::StaticClassInfo();
  TForm form(nullptr);
  ReadComponentFromText(form, R"(
object Holder: TForm
  Caption = 'Probe'
  object First: TStateProbe
    Name2 = 'b'
    Value = 1
    Buddy = Second
  end
  object Second: TStateProbe
    Value = 2
  end
end)");
  EXPECT_EQ(form.Name(), "Holder");
  EXPECT_EQ(form.Caption(), "Probe");
  auto* first = dynamic_cast<TStateProbe*>(form.FindComponent("First"));
  auto* second = dynamic_cast<TStateProbe*>(form.FindComponent("Second"));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->Owner(), &form);
  EXPECT_EQ(first->order, (std::vector<std::string>{"Name2=b", "Value=1"}));  // stored order kept
  EXPECT_EQ(first->stateInSetter & (csLoading | csReading), csLoading | csReading);
  // Loaded runs once each, after every reference is known, with reading over and loading on.
  EXPECT_EQ(first->loadedCalls, 1);
  EXPECT_EQ(second->loadedCalls, 1);
  EXPECT_TRUE(first->buddyKnownInLoaded);
  EXPECT_EQ(first->buddy, second);
  EXPECT_EQ(first->stateInLoaded & (csLoading | csReading), csLoading);
  // After reading returns, both flags are gone from the child and loading is gone from the form.
  EXPECT_EQ(first->ComponentState() & (csLoading | csReading), 0u);
  EXPECT_EQ(form.ComponentState() & csLoading, 0u);
}

TEST_F(FrameworkTest, MalformedOrMismatchedFormDataIsRefusedNamingTheLine) {
  struct TCase {
    const char* text;
    const char* message;
  };
  // Each text parses but breaks a rule of the classes: an unknown property, a value of the wrong
  // kind or outside an enumeration or set, an unknown class, a missing or mismatched handler, a
  // duplicate name, or a root class other than the form's.
  const TCase cases[] = {
      {"object F: TForm\n  Foo = 1\nend", "Line 2: Property Foo does not exist"},
      {"object F: TForm\n  Left = 'x'\nend", "Line 2: Error reading Left: Invalid property value"},
      {"object F: TForm\n  Visible = Maybe\nend",
       "Line 2: Error reading Visible: Invalid property value"},
      {"object F: TForm\n  BorderStyle = bsRound\nend",
       "Line 2: Error reading BorderStyle: Invalid property value"},
      {"object F: TForm\n  Font.Style = [fsBold, fsWavy]\nend",
       "Line 2: Error reading Font.Style: Invalid property value 'fsWavy'"},
      {"object F: TForm\n\n  object B: TNoSuchThing\n  end\nend",
       "Line 3: Class TNoSuchThing not found"},
      {"object F: TForm\n  OnShow = Missing\nend",
       "Line 2: Error reading OnShow: Method Missing not found in TForm"},
      {"object F: TForm\n  OnShow = Wrong\nend",
       "Line 2: Error reading OnShow: Method Wrong does not match the event's parameters"},
      {"object F: TForm\n  object A: TButton\n  end\n  object A: TEdit\n  end\nend",
       "Line 4: A component named A already exists"},
      {"object F: TButton\nend", "Line 1: Form data of class TButton cannot be read into TForm"},
  };
  for (const TCase& c : cases) {
    TForm form(nullptr);
    // A handler taking an int, so OnShow = Wrong finds a name whose type does not fit the event.
    form.Handlers().Add("Wrong", std::function<void(int)>([](int) {}));
    try {
      ReadComponentFromText(form, c.text);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Message(), c.message) << c.text;
    }
  }
  // Syntax errors come from the parser with their line.
  TForm form(nullptr);
  try {
    // Parser errors reach the caller as EReadError; only the line prefix is checked, the rest
    // being the parser's wording.
    ReadComponentFromText(form, "object F: TForm\n  Left = \nend");
    ADD_FAILURE() << "accepted";
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message().rfind("Line ", 0), 0u) << e.Message();
  }
}

TEST_F(FrameworkTest, DataWrittenBackFromTheTreeReadsToTheSameForm) {
  const std::string text = R"(
object F: TForm
  Caption = 'It''s'#13#10'two'
  Left = -12
  Font.Style = [fsBold]
  object B: TButton
    Left = 5
    Caption = 'Go'
    Default = True
  end
  object S: TStatusBar
    Panels = <
      item
        Width = 120
        Text = 'One'
      end
      item
        Text = 'Two'
      end>
  end
end)";
  TForm a(nullptr), b(nullptr);
  ReadComponentFromText(a, text);
  // Reads the text once directly and once after a parse and write round trip; both forms must come
  // out the same.
  ReadComponentFromText(b, WriteFormData(ParseFormData(text)));
  for (TForm* f : {&a, &b}) {
    EXPECT_EQ(f->Caption(), "It's\r\ntwo");
    EXPECT_EQ(f->Left(), -12);
    EXPECT_EQ(f->Font().Style(), fsBold);
    auto* button = dynamic_cast<TButton*>(f->FindComponent("B"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Parent(), f);
    EXPECT_TRUE(button->Default());
    EXPECT_EQ(button->Caption(), "Go");
    EXPECT_EQ(button->Font().Style(), fsBold);  // ParentFont follows the form
    auto* bar = dynamic_cast<TStatusBar*>(f->FindComponent("S"));
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->Panels().Count(), 2);
    EXPECT_EQ(bar->Panel(0)->Width(), 120);
    EXPECT_EQ(bar->Panel(1)->Text(), "Two");
  }
}

// --- A whole window built from form data and driven by input --------------------------------

std::string Hex(const std::vector<std::uint8_t>& bytes) {
  // Two uppercase hex digits per byte, e.g. {0x09, 0xFF} gives "09FF"; buf holds the two digits
  // and the terminating null.
  std::string out;
  char buf[3];
  for (std::uint8_t b : bytes) {
    std::snprintf(buf, sizeof buf, "%02X", b);
    out += buf;
  }
  return out;
}

std::string PictureData() {
  // A 16x16 picture at 32 bits per pixel; each pixel is blue 0, green 0, red 255, alpha 128, in
  // the byte order the blend checks below read.
  TDib dib(16, 16, 32, true);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      std::uint8_t* p = dib.Row(y) + x * 4;
      p[0] = 0;
      p[1] = 0;
      p[2] = 255;
      p[3] = 128;
    }
  // Brace initialisation makes one byte of value 9, not nine bytes; 9 is the length of "TPngImage"
  // that follows.
  std::vector<std::uint8_t> data{9};
  for (char c : std::string("TPngImage"))
    data.push_back(static_cast<std::uint8_t>(c));
  const auto png = SavePngToMemory(dib);
  data.insert(data.end(), png.begin(), png.end());
  // Class name and PNG bytes go into the text as the hex of a binary value.
  return Hex(data);
}

std::string MainFormData() {
  // The raw string is split to splice in the picture hex; its handler names are methods TMainForm
  // registers in its constructor.
  return R"(object MainForm: TMainForm
  Left = 40
  Top = 30
  Caption = 'Receiver'
  ClientWidth = 480
  ClientHeight = 320
  Color = clBtnFace
  Position = poDesigned
  Font.Name = 'Arial'
  Font.Height = -12
  OnCreate = FormCreate
  OnShow = FormShow
  PixelsPerInch = 96
  TextHeight = 14
  object AddressLabel: TLabel
    Left = 8
    Top = 12
    Caption = '&Address'
    FocusControl = AddressEdit
    Font.Color = clBlack
  end
  object AddressEdit: TEdit
    Left = 80
    Top = 8
    Width = 150
    Height = 21
    TabOrder = 0
    Text = '192.168.0.10'
  end
  object PasswordEdit: TEdit
    Left = 80
    Top = 36
    Width = 150
    Height = 21
    PasswordChar = '*'
    TabOrder = 1
  end
  object ConnectButton: TButton
    Left = 240
    Top = 8
    Width = 90
    Height = 25
    Caption = 'Connect'
    Default = True
    TabOrder = 2
    OnClick = ConnectButtonClick
  end
  object Options: TGroupBox
    Left = 8
    Top = 70
    Width = 220
    Height = 100
    Caption = 'Options'
    TabOrder = 3
    object LogMemo: TMemo
      Left = 8
      Top = 20
      Width = 200
      Height = 70
      Lines.Strings = (
        'first'
        'second')
      TabOrder = 0
    end
  end
  object Logo: TImage
    Left = 300
    Top = 80
    Width = 16
    Height = 16
    Hint = 'Logo'
    Picture.Data = {)" +
         PictureData() + R"(}
  end
  object Status: TStatusBar
    Panels = <
      item
        Width = 200
        Text = 'Disconnected'
      end
      item
        Width = 50
      end>
  end
  object Ticker: TTimer
    Interval = 15
    OnTimer = TickerTimer
  end
end
)";
}

class TMainForm : public TForm {
  P1_DECLARE_CLASS()

 public:
  explicit TMainForm(TComponent* owner) : TForm(owner) {
    // Handlers are registered before reading, since OnCreate, OnShow, OnClick and OnTimer name
    // entries in this table.
    Handlers().Add("FormCreate", this, &TMainForm::FormCreate);
    Handlers().Add("FormShow", this, &TMainForm::FormShow);
    Handlers().Add("ConnectButtonClick", this, &TMainForm::ConnectButtonClick);
    Handlers().Add("TickerTimer", this, &TMainForm::TickerTimer);
    // Reads this form's own layout here, so every child exists once construction returns.
    ReadComponentFromText(*this, MainFormData());
  }
  template <typename T>
  T* Get(const char* name) {
    // Null when no component has that name or it is of another class.
    return dynamic_cast<T*>(FindComponent(name));
  }

  std::vector<std::string> events;
  std::string seenAddress, seenPassword;
  int ticks = 0;

 private:
  void FormCreate(TObject*) { events.push_back("create"); }
  void FormShow(TObject*) { events.push_back("show"); }
  void ConnectButtonClick(TObject* sender) {
    // Tells the button's own click apart, so Enter in an edit and a mouse click both count as its
    // click.
    events.push_back(sender == Get<TButton>("ConnectButton") ? "click" : "click from elsewhere");
    seenAddress = Get<TEdit>("AddressEdit")->Text();
    seenPassword = Get<TEdit>("PasswordEdit")->Text();
    Get<TMemo>("LogMemo")->Lines().Add("connect " + seenAddress);
    Get<TStatusBar>("Status")->Panel(0)->SetText("Connecting");
  }
  void TickerTimer(TObject*) { ++ticks; }
};

const TClassInfo& TMainForm::StaticClassInfo() {
  // The name the test later finds both as ClassName and as the window's class; no factory is
  // passed, unlike TStateProbe.
  static const TClassInfo info("TMainForm", &TForm::StaticClassInfo());
  return info;
}

// Counts pixels in r, right and bottom edges excluded, whose green part is under 80, as a test for
// drawn text.
int DarkPixels(THeadlessScreen& screen, const TRect& r) {
  int n = 0;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x)
      n += GetGValue(screen.PixelAt(x, y)) < 80;
  return n;
}

TEST_F(FrameworkTest, AWindowBuiltFromFormDataShowsItsControlsAndAnswersInput) {
  TMainForm* form = fApp->CreateForm<TMainForm>();
  EXPECT_EQ(fApp->MainForm(), form);
  EXPECT_EQ(form->events, (std::vector<std::string>{"create"}));
  EXPECT_EQ(form->ClassName(), "TMainForm");
  // Nine components, all owned by the form: label, two edits, button, group box, memo, image,
  // status bar and timer; the memo counts though its parent is the group box.
  EXPECT_EQ(form->ComponentCount(), 9);
  auto* address = form->Get<TEdit>("AddressEdit");
  auto* password = form->Get<TEdit>("PasswordEdit");
  auto* memo = form->Get<TMemo>("LogMemo");
  auto* options = form->Get<TGroupBox>("Options");
  auto* logo = form->Get<TImage>("Logo");
  auto* status = form->Get<TStatusBar>("Status");
  auto* label = form->Get<TLabel>("AddressLabel");
  ASSERT_TRUE(address && password && memo && options && logo && status && label);
  EXPECT_EQ(memo->Parent(), options);
  EXPECT_EQ(memo->Owner(), form);
  EXPECT_EQ(label->FocusControl(), address);
  EXPECT_EQ(password->TabOrder(), 1);
  EXPECT_EQ(form->ClientWidth(), 480);
  EXPECT_EQ(form->ClientHeight(), 320);
  EXPECT_FALSE(address->HandleAllocated());  // windows come when the form shows

  form->Show();
  Pump();
  EXPECT_EQ(form->events, (std::vector<std::string>{"create", "show"}));
  EXPECT_EQ(GetClassNameOf(form->Handle()), "TMainForm");
  EXPECT_EQ(GetClassNameOf(address->Handle()), "TEdit");
  EXPECT_EQ(GetWindowTextOf(address->Handle()), "192.168.0.10");
  EXPECT_EQ(SendMessage(password->Handle(), EM_GETPASSWORDCHAR, 0, 0), '*');
  EXPECT_EQ(memo->Lines().Count(), 2);
  EXPECT_EQ(status->Top() + status->Height(), form->ClientHeight());  // aligned to the bottom
  EXPECT_EQ(status->Width(), form->ClientWidth());

  // What the screen shows: the label's text, the half-transparent logo over the face colour.
  const TPoint labelAt = OnScreen(*form, label->Left(), label->Top());
  EXPECT_GT(DarkPixels(Screen(), {labelAt.X, labelAt.Y, labelAt.X + label->Width(),
                                  labelAt.Y + label->Height()}),
            5);
  // Centre of the 16x16 logo: its top-left at 300,80 plus 8 each way.
  const TPoint logoAt = OnScreen(*form, 308, 88);
  const TColor face = ColorToRGB(clBtnFace);
  const TColor shown = Screen().PixelAt(logoAt.X, logoAt.Y);
  // Alpha 128 blends full red over the face: with a face red of 240, (255*128 + 240*127)/255 =
  // 247; the tolerance of 2 covers rounding.
  EXPECT_NEAR(GetRValue(shown), (255 * 128 + GetRValue(face) * 127) / 255, 2);
  // The logo's green is 0, so only the face's share, 127/255 of it, remains.
  EXPECT_NEAR(GetGValue(shown), (GetGValue(face) * 127) / 255, 2);

  // Drive it: type a password, Tab moves on to the button, Enter in an edit presses the
  // default button.
  const TPoint passwordAt = OnScreen(*password, 20, 8);
  Screen().Click(passwordAt.X, passwordAt.Y);
  Screen().TypeText("secret");
  Pump();
  EXPECT_TRUE(password->Focused());
  // Tab moves from TabOrder 1 to the button at TabOrder 2.
  Screen().KeyPress(VK_TAB);
  Pump();
  EXPECT_TRUE(form->Get<TButton>("ConnectButton")->Focused());
  // Focus goes back to the edit, so Enter is pressed where the default button has to be found for
  // it.
  password->SetFocus();
  Screen().KeyPress(VK_RETURN);
  Pump();
  EXPECT_EQ(form->events.back(), "click");
  EXPECT_EQ(form->seenPassword, "secret");
  EXPECT_EQ(form->seenAddress, "192.168.0.10");
  EXPECT_EQ(memo->Lines().Count(), 3);
  EXPECT_EQ(memo->Lines()[2], "connect 192.168.0.10");
  EXPECT_EQ(status->Panel(0)->Text(), "Connecting");

  // A mouse click on the button reaches the same handler; the timer runs in the loop.
  const TPoint buttonAt = OnScreen(*form->Get<TButton>("ConnectButton"), 45, 12);
  Screen().Click(buttonAt.X, buttonAt.Y);
  Pump();
  EXPECT_EQ(std::count(form->events.begin(), form->events.end(), "click"), 2)
      << ::testing::PrintToString(form->events);
  // The 15 ms timer ticks only as the loop runs; the test waits for two ticks.
  EXPECT_TRUE(PumpUntil([&] { return form->ticks >= 2; }));
}

}  // namespace
