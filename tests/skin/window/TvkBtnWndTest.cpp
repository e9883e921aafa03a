// The push-button wrapper on a framework TButton over a hand-made skin whose BUTTON border has
// three plain state images of known colours: the face of each state, the disabled fade into the
// parent, and the button's own behaviour kept under the wrapper.
#include <gtest/gtest.h>

#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "platform/HeadlessScreen.h"
#include "platform/WindowManager.h"
#include "skin/paint/TskCommonData.h"
#include "skin/store/SkinCommand.h"
#include "skin/window/TvkBtnWnd.h"
#include "tests/skin/paint/HandMadeSkin.h"

namespace {

using painttest::Hex;

constexpr TColor kFace = RGB(0x20, 0x20, 0x20);
constexpr TColor kParent = RGB(0x40, 0x80, 0xC0);
constexpr TColor kStateColor[3] = {RGB(0xA0, 0, 0), RGB(0, 0xA0, 0), RGB(0, 0, 0xA0)};
constexpr int kImage = 12;

class TvkBtnWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowManager().Reset();
    fSkin = std::make_unique<painttest::THandMadeSkin>();
    const int section = fSkin->AddSection("BUTTON", kFace);
    fSkin->Section(section).FontColor = {RGB(0xFF, 0xFF, 0xFF), -1, -1, -1, -1};
    fSkin->Section(section).HotFontColor = {RGB(0xFF, 0xFF, 0), -1, -1, -1, -1};
    for (int s = 0; s < 3; ++s)
      fSkin->Fill({s * kImage, 0, (s + 1) * kImage, kImage}, kStateColor[s]);
    fSkin->AddMask("BUTTON", "BORDERSMASK", {{0, 0, 3 * kImage, kImage}, 3, 0, 0, 4, 4, 4, 4});
    fApp = new TApplication(nullptr);
    fApp->Initialize();
    fForm = fApp->CreateForm<TForm>();
    fForm->SetBounds(20, 20, 300, 160);
    fForm->SetColor(kParent);
    fButton = new TButton(fForm);
    fButton->SetBounds(20, 30, 90, 26);
    fButton->SetCaption("Press");
    fButton->SetParent(fForm);
    fForm->Show();
    fData = std::make_unique<TskCommonData>(fButton, 227);
    fData->SetSkinSection("BUTTON");
    fWrapper = MakeWrapper<TvkBtnWnd>(true, fButton->Handle(), "BUTTON", &fSkin->Manager(),
                                      fData.get());
    Pump();
  }
  void TearDown() override {
    fWrapper.reset();
    fData.reset();
    delete fApp;
    fSkin.reset();
    WindowManager().Reset();
  }
  static void Pump() { THeadlessScreen::ProcessPending(); }
  // A pixel of the left border band, away from the caption.
  TColor BorderOnScreen() {
    const TPoint p = fButton->ClientToScreen({2, 13});
    return HeadlessScreen()->PixelAt(p.X, p.Y);
  }
  void Repaint() {
    RedrawWindow(fButton->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    Pump();
  }

  std::unique_ptr<painttest::THandMadeSkin> fSkin;
  TApplication* fApp = nullptr;
  TForm* fForm = nullptr;
  TButton* fButton = nullptr;
  std::unique_ptr<TskCommonData> fData;
  std::unique_ptr<TvkBtnWnd> fWrapper;
};

TEST_F(TvkBtnWndTest, EachStateShowsItsFace) {
  HWND hwnd = fButton->Handle();
  struct TCase {
    const char* name;
    std::function<void()> enter, leave;
    int state;
  };
  const TCase cases[] = {
      {"normal", [] {}, [] {}, 0},
      {"hot", [&] { fSkin->Manager().SetHotControl(hwnd); },
       [&] { fSkin->Manager().SetHotControl(nullptr); }, 1},
      {"focused", [&] { SetFocus(hwnd); }, [&] { SetFocus(fForm->Handle()); }, 1},
      {"default button", [&] { SetWindowLong(hwnd, GWL_STYLE, GetWindowLong(hwnd, GWL_STYLE) | BS_DEFPUSHBUTTON); },
       [&] { SetWindowLong(hwnd, GWL_STYLE, GetWindowLong(hwnd, GWL_STYLE) & ~LONG_PTR{BS_TYPEMASK}); }, 1},
      {"pressed", [&] { SendMessage(hwnd, BM_SETSTATE, 1, 0); },
       [&] { SendMessage(hwnd, BM_SETSTATE, 0, 0); }, 2},
  };
  for (const TCase& c : cases) {
    c.enter();
    Repaint();
    EXPECT_EQ(fWrapper->State(), c.state) << c.name;
    EXPECT_EQ(Hex(BorderOnScreen()), Hex(kStateColor[c.state])) << c.name;
    c.leave();
    Repaint();
    EXPECT_EQ(Hex(BorderOnScreen()), Hex(kStateColor[0])) << c.name << " left";
  }
}

TEST_F(TvkBtnWndTest, DisabledButtonFadesIntoItsParentsImage) {
  // Over a parent with a cached image: the form's cache stands in for it.
  TBitmap parentImage(300, 160);
  parentImage.Canvas().Brush().SetColor(RGB(0, 0xFF, 0));
  parentImage.Canvas().FillRect({0, 0, 300, 160});
  auto asked = std::make_shared<int>(0);
  TWndMethod previous = fForm->WindowProc;
  fForm->WindowProc = [&, previous, asked](TMessage& m) {
    if (m.Msg == SM_SKINCMD && SkinCommandOf(m.WParam) == CMD_GET_CACHE) {
      ++*asked;
      SharedBgRef = {&parentImage, 0, 0, true};
      return;
    }
    previous(m);
  };
  EnableWindow(fButton->Handle(), FALSE);
  Repaint();
  EXPECT_GT(*asked, 0);
  EXPECT_EQ(fWrapper->State(), 0);
  // Each channel: Round(S - 0.4 * (S - D)), S the parent, D the face.
  const TColor s = RGB(0, 0xFF, 0), d = kStateColor[0];
  auto mix = [](int sc, int dc) { return static_cast<int>(sc - 0.4 * (sc - dc) + 0.5); };
  const TColor expected = RGB(mix(GetRValue(s), GetRValue(d)), mix(GetGValue(s), GetGValue(d)),
                              mix(GetBValue(s), GetBValue(d)));
  EXPECT_EQ(Hex(BorderOnScreen()), Hex(expected));
  fForm->WindowProc = previous;
}

TEST_F(TvkBtnWndTest, ClicksStillReachTheButtonAndThePressShows) {
  int clicks = 0;
  fButton->OnClick = [&](TObject*) { ++clicks; };
  const TPoint p = fButton->ClientToScreen({45, 13});
  HeadlessScreen()->ButtonDown(p.X, p.Y);
  Pump();
  EXPECT_EQ(Hex(BorderOnScreen()), Hex(kStateColor[2]));
  HeadlessScreen()->ButtonUp(p.X, p.Y);
  Pump();
  EXPECT_EQ(clicks, 1);
  // The mouse rests on it and it has the focus: hot.
  EXPECT_EQ(Hex(BorderOnScreen()), Hex(kStateColor[1]));
  // Without the wrapper the button is the classic one and clicks as before.
  fWrapper.reset();
  Repaint();
  EXPECT_NE(Hex(BorderOnScreen()), Hex(kStateColor[1]));
  HeadlessScreen()->Click(p.X, p.Y);
  Pump();
  EXPECT_EQ(clicks, 2);
}

}  // namespace
