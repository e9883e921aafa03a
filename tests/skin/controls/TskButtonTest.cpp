// The skinned button over a hand-made skin whose border mask has three plain state images of
// known colours with key-colour corners: the state images, the region, the caption measure,
// the keyboard and the fades between states.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "platform/HeadlessScreen.h"
#include "platform/WindowManager.h"
#include "platform/WindowPaint.h"
#include "skin/controls/TskButton.h"
#include "skin/paint/SkinnedText.h"
#include "skin/paint/TskFadeTimer.h"
#include "skin/store/SkinCommand.h"
#include "tests/skin/paint/HandMadeSkin.h"

namespace {

using painttest::PixelOf;

constexpr TColor kFace = RGB(0x20, 0x20, 0x20);
constexpr TColor kParent = RGB(0x40, 0x80, 0xC0);
// The border's state images: normal, hot, pressed.
constexpr TColor kStateColor[3] = {RGB(0xA0, 0, 0), RGB(0, 0xA0, 0), RGB(0, 0, 0xA0)};
constexpr int kImage = 12;  // each state image is 12 x 12, borders of 4

class TskButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowManager().Reset();
    fSkin = std::make_unique<painttest::THandMadeSkin>();
    fSection = fSkin->AddSection("BUTTON", kFace);
    fSkin->Section(fSection).FontColor = {RGB(0xFF, 0xFF, 0xFF), -1, -1, -1, -1};
    fSkin->Section(fSection).HotFontColor = {RGB(0xFF, 0xFF, 0), -1, -1, -1, -1};
    fSkin->Section(fSection).ShowFocus = true;
    for (int s = 0; s < 3; ++s) {
      fSkin->Fill({s * kImage, 0, (s + 1) * kImage, kImage}, kStateColor[s]);
      // Rounded corners: the two outer pixels of every corner's first row, one of its second.
      for (int x : {0, 1, kImage - 2, kImage - 1}) {
        painttest::SetPixelOf(fSkin->Master(), s * kImage + x, 0, clFuchsia);
        painttest::SetPixelOf(fSkin->Master(), s * kImage + x, kImage - 1, clFuchsia);
      }
      for (int x : {0, kImage - 1}) {
        painttest::SetPixelOf(fSkin->Master(), s * kImage + x, 1, clFuchsia);
        painttest::SetPixelOf(fSkin->Master(), s * kImage + x, kImage - 2, clFuchsia);
      }
    }
    fSkin->AddMask("BUTTON", "BORDERSMASK", {{0, 0, 3 * kImage, kImage}, 3, 0, 0, 4, 4, 4, 4});
    fApp = new TApplication(nullptr);
    fApp->Initialize();
    fForm = fApp->CreateForm<TForm>();
    fForm->SetBounds(20, 20, 300, 160);
    fForm->SetColor(kParent);
    fButton = NewButton(20, 30, 75, 25, "Check");
    fForm->Show();
    THeadlessScreen::ProcessPending();
  }
  void TearDown() override {
    FadingSwitchedOff = false;
    delete fApp;
    fSkin.reset();
    WindowManager().Reset();
  }

  TskButton* NewButton(int x, int y, int w, int h, const std::string& caption) {
    auto* b = new TskButton(fForm);
    b->SetBounds(x, y, w, h);
    b->SetCaption(caption);
    b->SetParent(fForm);
    b->SkinData().UpdateIndexes();
    return b;
  }
  TskGeneralData& Section() { return fSkin->Section(fSection); }
  THeadlessScreen& Screen() { return *HeadlessScreen(); }
  TPoint OnScreen(TControl& c, int x, int y) { return c.ClientToScreen({x, y}); }
  TColor ScreenPixel(TControl& c, int x, int y) {
    const TPoint p = OnScreen(c, x, y);
    return Screen().PixelAt(p.X, p.Y);
  }
  // A pixel of the left border band, where the state image shows untouched by the caption.
  TColor CacheBorderPixel() { return PixelOf(*fButton->SkinData().CacheBmp(), 2, 12); }
  void Paint() {
    fButton->Repaint();
    THeadlessScreen::ProcessPending();
  }
  void Enter(TskButton& b) { b.Perform(CM_MOUSEENTER, 0, reinterpret_cast<LPARAM>(&b)); }
  void Leave(TskButton& b) { b.Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(&b)); }
  // Ticks a running fade by hand until it ends; returns the steps it drew.
  int RunFade(TskButton& b, int limit = 100) {
    int drawn = 0;
    while (b.FadeTimer() != nullptr && limit-- > 0) {
      const int before = b.FadeTimer()->Level;
      b.FadeTimer()->Tick();
      if (b.FadeTimer() != nullptr && b.FadeTimer()->Level == before + 1)
        ++drawn;
    }
    return drawn;
  }
  void EnableFading(int iterations) {
    Section().FadingEnabled = true;
    Section().FadingIterations = iterations;
  }

  std::unique_ptr<painttest::THandMadeSkin> fSkin;
  int fSection = -1;
  TApplication* fApp = nullptr;
  TForm* fForm = nullptr;
  TskButton* fButton = nullptr;
};

TEST_F(TskButtonTest, EachStateShowsItsBorderImageOnScreen) {
  Paint();
  ASSERT_TRUE(fButton->SkinData().Skinned());
  EXPECT_EQ(fButton->ButtonState(), 0);
  EXPECT_EQ(painttest::Hex(ScreenPixel(*fButton, 2, 12)), painttest::Hex(kStateColor[0]));
  // The centre (not filled by this mask) is the section's face.
  EXPECT_EQ(painttest::Hex(ScreenPixel(*fButton, 37, 3 + 4)), painttest::Hex(kFace));

  Enter(*fButton);  // no fading in this skin: the hot look at once
  THeadlessScreen::ProcessPending();
  EXPECT_EQ(fButton->ButtonState(), 1);
  EXPECT_EQ(painttest::Hex(ScreenPixel(*fButton, 2, 12)), painttest::Hex(kStateColor[1]));

  const TPoint p = OnScreen(*fButton, 30, 12);
  Screen().ButtonDown(p.X, p.Y);
  THeadlessScreen::ProcessPending();
  EXPECT_EQ(fButton->ButtonState(), 2);
  EXPECT_TRUE(fButton->Down());
  EXPECT_EQ(painttest::Hex(ScreenPixel(*fButton, 2, 12)), painttest::Hex(kStateColor[2]));
  Screen().ButtonUp(p.X, p.Y);
  THeadlessScreen::ProcessPending();
  EXPECT_FALSE(fButton->Down());

  // Focused (the mouse gone): the hot image.
  Leave(*fButton);
  fButton->SetFocus();
  THeadlessScreen::ProcessPending();
  EXPECT_EQ(fButton->ButtonState(), 1);
  EXPECT_EQ(painttest::Hex(ScreenPixel(*fButton, 2, 12)), painttest::Hex(kStateColor[1]));
}

TEST_F(TskButtonTest, DisabledLookIsBlendedOverTheParentAndGreyedOnRequest) {
  fButton->SetEnabled(false);
  Paint();
  // No parent image: the face is tinted halfway to the parent's colour.
  const TColor n = kStateColor[0];
  const TColor blended = PixelOf(*fButton->SkinData().CacheBmp(), 2, 12);
  EXPECT_NEAR(GetRValue(blended), (GetRValue(n) + GetRValue(kParent)) / 2, 1);
  EXPECT_NEAR(GetBValue(blended), (GetBValue(n) + GetBValue(kParent)) / 2, 1);
  // Greyed first, then blended: every channel is halfway between the grey and the parent.
  fButton->SetDisabledKind(dkBlended | dkGrayed);
  Paint();
  const TColor both = PixelOf(*fButton->SkinData().CacheBmp(), 2, 12);
  const int grey = (GetRValue(n) + GetGValue(n) + GetBValue(n)) / 3;
  EXPECT_NEAR(GetRValue(both), (grey + GetRValue(kParent)) / 2, 1);
  EXPECT_NEAR(GetGValue(both), (grey + GetGValue(kParent)) / 2, 1);
  EXPECT_NEAR(GetBValue(both), (grey + GetBValue(kParent)) / 2, 1);
  // A disabled button is never hot.
  Enter(*fButton);
  EXPECT_EQ(fButton->FadeTimer(), nullptr);
}

TEST_F(TskButtonTest, RegionLeavesOutTheKeyColouredCornersAndClicksThereReachTheParent) {
  Paint();
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(fButton->Handle(), region), 0);
  struct Case {
    int x, y;
    bool inside;
  };
  const int w = fButton->Width(), h = fButton->Height();
  for (const Case& c : {Case{0, 0, false}, Case{1, 0, false}, Case{2, 0, true}, Case{0, 1, false},
                        Case{1, 1, true}, Case{w - 1, 0, false}, Case{w - 2, 0, false},
                        Case{w - 3, 0, true}, Case{w - 1, 1, false}, Case{0, h - 1, false},
                        Case{1, h - 1, false}, Case{0, h - 2, false}, Case{w - 1, h - 1, false},
                        Case{w - 1, h - 2, false}, Case{w - 2, h - 2, true}, Case{37, 12, true}})
    EXPECT_EQ(PtInRegion(region, c.x, c.y) != 0, c.inside) << c.x << "," << c.y;
  DeleteObject(region);

  int clicks = 0;
  fButton->OnClick = [&](TObject*) { ++clicks; };
  const TPoint corner = OnScreen(*fButton, 0, 0);
  EXPECT_EQ(WindowFromPoint(corner), fForm->Handle());
  Screen().Click(corner.X, corner.Y);
  const TPoint middle = OnScreen(*fButton, 37, 12);
  EXPECT_EQ(WindowFromPoint(middle), fButton->Handle());
  Screen().Click(middle.X, middle.Y);
  THeadlessScreen::ProcessPending();
  EXPECT_EQ(clicks, 1);

  // Without the skin the window is whole again and drawn by the framework.
  fSkin->Tables().SkinData().Loaded = false;
  BroadcastToForms(CMD_SKIN_REMOVE, 0, reinterpret_cast<LPARAM>(&fSkin->Manager()));
  THeadlessScreen::ProcessPending();
  EXPECT_EQ(GetWindowRgn(fButton->Handle(), nullptr), 0);
  EXPECT_NE(GetWindowLong(fButton->Handle(), GWL_STYLE) & BS_TYPEMASK,
            static_cast<LONG_PTR>(BS_OWNERDRAW));
  EXPECT_EQ(WindowFromPoint(corner), fButton->Handle());
}

TEST_F(TskButtonTest, CaptionMeasureWrapsOrNotAndHidesTheAccelerator) {
  auto* wide = NewButton(20, 70, 200, 25, "Check");
  auto* accel = NewButton(20, 100, 200, 25, "&Check");
  EXPECT_EQ(wide->CaptionSize().cx, accel->CaptionSize().cx);
  auto* narrow = NewButton(120, 70, 60, 60, "Download the player now");
  const TSize wrapped = narrow->CaptionSize();
  narrow->SetWordWrap(false);
  const TSize single = narrow->CaptionSize();
  EXPECT_GT(wrapped.cy, single.cy);
  EXPECT_GT(single.cx, narrow->Width());
  // Centred; pressed moves it by one pixel.
  const TRect r = wide->CaptionRect();
  const int dx = (200 - wide->CaptionSize().cx) / 2;
  EXPECT_EQ(r.Left, dx - 1);
  EXPECT_EQ(r.Right, 200 - dx + 2);
  auto* empty = NewButton(120, 10, 60, 20, "");
  EXPECT_EQ(empty->CaptionSize().cx, 0);
}

TEST_F(TskButtonTest, FocusMarkOnlyWithShowFocusAndACaption) {
  struct Case {
    const char* caption;
    bool showFocus;
    bool mark;
  };
  for (const Case& c :
       {Case{"Check", true, true}, Case{"Check", false, false}, Case{"", true, false}}) {
    Section().ShowFocus = c.showFocus;
    fButton->SetCaption(c.caption);
    fButton->SetFocus();
    Paint();
    // The mark's top-left black dot sits FocusMargin outside the caption rectangle; with an
    // empty caption the rectangle is the centre, where the dot would fall on the face.
    const TRect r = fButton->CaptionRect();
    const TColor dot = PixelOf(*fButton->SkinData().CacheBmp(), r.Left - 1, r.Top - 1);
    EXPECT_EQ(dot == RGB(0, 0, 0), c.mark) << c.caption << " showFocus " << c.showFocus;
  }
}

TEST_F(TskButtonTest, KeyboardClicksAndModalResult) {
  int clicks = 0;
  fButton->OnClick = [&](TObject*) { ++clicks; };
  fButton->SetFocus();
  Screen().KeyDown(VK_SPACE);
  THeadlessScreen::ProcessPending();
  EXPECT_TRUE(fButton->Down());
  EXPECT_EQ(fButton->ButtonState(), 2);
  Screen().KeyUp(VK_SPACE);
  THeadlessScreen::ProcessPending();
  EXPECT_FALSE(fButton->Down());
  EXPECT_EQ(clicks, 1);

  // Enter presses the default button and Escape the cancel button while an edit has the focus.
  auto* other = NewButton(120, 30, 75, 25, "Other");
  fButton->SetDefault(true);
  int cancels = 0;
  other->SetCancel(true);
  other->OnClick = [&](TObject*) { ++cancels; };
  auto* edit = new TEdit(fForm);
  edit->SetBounds(20, 100, 100, 21);
  edit->SetParent(fForm);
  edit->SetFocus();
  // The application's loop gives Enter and Escape to the form.
  Screen().KeyPress(VK_RETURN);
  fApp->ProcessMessages();
  EXPECT_EQ(clicks, 2);
  Screen().KeyPress(VK_ESCAPE);
  fApp->ProcessMessages();
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(clicks, 2);

  fButton->SetModalResult(mrOk);
  fButton->Click();
  EXPECT_EQ(fForm->ModalResult(), mrOk);
}

TEST_F(TskButtonTest, SettingDownKeepsThePaintedStateOfTheWindow) {
  fButton->SetDown(true);
  THeadlessScreen::ProcessPending();
  EXPECT_TRUE(fButton->Down());
  EXPECT_EQ(fButton->ButtonState(), 0);
  EXPECT_EQ(painttest::Hex(ScreenPixel(*fButton, 2, 12)), painttest::Hex(kStateColor[0]));
  // While Down, a press starts no pressed transition.
  Enter(*fButton);
  EnableFading(10);
  const TPoint p = OnScreen(*fButton, 30, 12);
  Screen().ButtonDown(p.X, p.Y);
  THeadlessScreen::ProcessPending();
  EXPECT_EQ(fButton->FadeTimer(), nullptr);
  Screen().ButtonUp(p.X, p.Y);
  THeadlessScreen::ProcessPending();
}

// --- fading ---

TEST(TskFadeAlphaTest, OldImageWeightFallsToZeroAtTheLastStep) {
  struct Case {
    int level, steps, alpha;
  };
  for (const Case& c :
       {Case{1, 20, 243}, Case{10, 20, 127}, Case{19, 20, 12}, Case{20, 20, 0}, Case{1, 5, 204},
        Case{5, 5, 0}, Case{0, 5, 255}, Case{7, 6, 0}, Case{1, 1, 0}, Case{3, 0, 0}})
    EXPECT_EQ(FadeAlpha(c.level, c.steps), c.alpha) << c.level << " of " << c.steps;
}

TEST_F(TskButtonTest, EnterFadesInTheSectionsStepsAndPressInHalf) {
  EnableFading(20);
  Paint();
  Enter(*fButton);
  ASSERT_NE(fButton->FadeTimer(), nullptr);
  EXPECT_TRUE(fButton->FadeTimer()->Enabled());
  EXPECT_EQ(fButton->FadeTimer()->Steps, 20);
  EXPECT_EQ(fButton->FadeTimer()->Interval(), 10u);
  // From here the steps are ticked by hand: a real tick while the loop runs below (a slow build
  // takes more than 10 ms there) would draw a step of its own.
  fButton->FadeTimer()->SetInterval(3600 * 1000);
  // The new look is composed at once; the window still shows the old one.
  EXPECT_EQ(painttest::Hex(CacheBorderPixel()), painttest::Hex(kStateColor[1]));
  EXPECT_EQ(painttest::Hex(ScreenPixel(*fButton, 2, 12)), painttest::Hex(kStateColor[0]));
  // Step 1 of 20 keeps 243/256 of the old colour.
  fButton->FadeTimer()->Tick();
  THeadlessScreen::ProcessPending();
  const TColor step1 = ScreenPixel(*fButton, 2, 12);
  EXPECT_EQ(GetRValue(step1), (0xA0 * 243 + 127) / 256);
  EXPECT_EQ(GetGValue(step1), (0xA0 * 12 + 127) / 256);
  EXPECT_EQ(RunFade(*fButton), 19);
  THeadlessScreen::ProcessPending();
  EXPECT_EQ(painttest::Hex(ScreenPixel(*fButton, 2, 12)), painttest::Hex(kStateColor[1]));

  const TPoint p = OnScreen(*fButton, 30, 12);
  Screen().ButtonDown(p.X, p.Y);
  THeadlessScreen::ProcessPending();
  ASSERT_NE(fButton->FadeTimer(), nullptr);
  EXPECT_EQ(fButton->FadeTimer()->Steps, 10);
  // Real ticks may have drawn the first steps while the press was handled.
  const int drawnByTheTimer = fButton->FadeTimer()->Level - 1;
  EXPECT_EQ(drawnByTheTimer + RunFade(*fButton), 10);
  Screen().ButtonUp(p.X, p.Y);
  THeadlessScreen::ProcessPending();
}

TEST_F(TskButtonTest, LeavingMidFadeGoesBackInAsManyStepsAsWereTaken) {
  EnableFading(20);
  Paint();
  Enter(*fButton);
  for (int i = 0; i < 5; ++i)
    fButton->FadeTimer()->Tick();
  ASSERT_EQ(fButton->FadeTimer()->Level, 6);
  TskFadeTimer* timer = fButton->FadeTimer();
  Leave(*fButton);
  ASSERT_EQ(fButton->FadeTimer(), timer);  // the running timer is reused
  EXPECT_EQ(timer->Steps, 6);
  EXPECT_EQ(timer->Level, 1);
  // The start image is the hot look the fade was heading for; the target the normal one.
  EXPECT_EQ(painttest::Hex(PixelOf(*timer->StartImage, 2, 12)), painttest::Hex(kStateColor[1]));
  EXPECT_EQ(painttest::Hex(CacheBorderPixel()), painttest::Hex(kStateColor[0]));
  EXPECT_EQ(RunFade(*fButton), 6);
}

TEST_F(TskButtonTest, NoFadeWhenTheSkinOrTheEventsSayNo) {
  struct Case {
    const char* name;
    bool sectionFades;
    bool switchedOff;
    TvkAnimatEvents events;
  };
  for (const Case& c : {Case{"section without fading", false, false, aeGlobalDef},
                        Case{"fading switched off", true, true, aeGlobalDef},
                        Case{"events without enter", true, false, aeMouseLeave}}) {
    Section().FadingEnabled = c.sectionFades;
    Section().FadingIterations = 20;
    FadingSwitchedOff = c.switchedOff;
    fButton->SetAnimatEvents(c.events);
    Paint();
    Enter(*fButton);
    THeadlessScreen::ProcessPending();
    EXPECT_EQ(fButton->FadeTimer(), nullptr) << c.name;
    EXPECT_EQ(painttest::Hex(ScreenPixel(*fButton, 2, 12)), painttest::Hex(kStateColor[1]))
        << c.name;
    Leave(*fButton);
    THeadlessScreen::ProcessPending();
  }
}

TEST_F(TskButtonTest, DisablingMidFadeEndsItWithTheDisabledLook) {
  EnableFading(20);
  Paint();
  Enter(*fButton);
  fButton->FadeTimer()->Tick();
  fButton->SetEnabled(false);
  fButton->FadeTimer()->Tick();
  ASSERT_NE(fButton->FadeTimer(), nullptr);
  EXPECT_FALSE(fButton->FadeTimer()->Enabled());
  EXPECT_EQ(fButton->FadeTimer()->Steps, 0);
  THeadlessScreen::ProcessPending();
  const TColor shown = ScreenPixel(*fButton, 2, 12);
  EXPECT_NE(painttest::Hex(shown), painttest::Hex(kStateColor[0]));
  EXPECT_NE(painttest::Hex(shown), painttest::Hex(kStateColor[1]));
  EXPECT_EQ(painttest::Hex(shown), painttest::Hex(CacheBorderPixel()));
}

TEST_F(TskButtonTest, ARealTimerRunsTheFadeAndADestroyedButtonStopsIt) {
  EnableFading(5);
  Paint();
  Enter(*fButton);
  ASSERT_NE(fButton->FadeTimer(), nullptr);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (fButton->FadeTimer() != nullptr && std::chrono::steady_clock::now() < deadline)
    THeadlessScreen::ProcessPending();
  EXPECT_EQ(fButton->FadeTimer(), nullptr);
  EXPECT_EQ(painttest::Hex(ScreenPixel(*fButton, 2, 12)), painttest::Hex(kStateColor[1]));

  Leave(*fButton);
  ASSERT_NE(fButton->FadeTimer(), nullptr);
  fButton->FadeTimer()->Tick();
  const int componentsBefore = fForm->ComponentCount();
  delete fButton;
  fButton = nullptr;
  EXPECT_EQ(fForm->ComponentCount(), componentsBefore - 1);
  // Ticks that were due must find nothing to draw into.
  const auto settle = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
  while (std::chrono::steady_clock::now() < settle)
    THeadlessScreen::ProcessPending();
}

}  // namespace
