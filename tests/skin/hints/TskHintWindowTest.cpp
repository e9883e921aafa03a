#include "skin/hints/TskHintWindows.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "skin/hints/HintShapes.h"
#include "skin/paint/SkinnedText.h"
#include "skin/store/TskSkinManager.h"
#include "skin/store/TskStoredSkins.h"
#include "tests/skin/hints/HintFixture.h"
#include "tests/skin/paint/PaintTestSupport.h"

namespace {

using painttest::PixelOf;

bool White(TColor c) {
  return c == RGB(255, 255, 255);
}
bool Black(TColor c) {
  return c == RGB(0, 0, 0);
}

using TskHintWindowTest = HintTest;

TEST_F(TskHintWindowTest, ComicHintOfTheMainWindowIsSizedByTextMarginsShadowAndTail) {
  MainWindowLook();
  auto probe = NewBitmap24(10, 10);
  probe->Canvas().Font().Assign(fManager->HintKind().Font());
  TRect text{0, 0, 180, 0};
  CanvasDrawText(probe->Canvas(), "Connect/Info", text, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
  std::unique_ptr<THintWindow> w(fApp->HintWindowClass(nullptr));
  const TRect r = w->CalcHintRect(0, "Connect/Info", nullptr);
  EXPECT_EQ(r.Width(), text.Width() + 34 + 15);
  EXPECT_EQ(r.Height(), text.Height() + 20 + 15 + 32);

  // A text wider than MaxWidth wraps to it.
  const TRect wide = w->CalcHintRect(0, std::string(40, 'w') + " " + std::string(5, 'w'), nullptr);
  EXPECT_LE(wide.Width(), 180 + 34 + 15 + 40) << "wraps near MaxWidth";
  EXPECT_GT(wide.Height(), r.Height());
}

TEST_F(TskHintWindowTest, EllipseEnlargement) {
  struct Case {
    int w, h, extraW, extraH;
  } const cases[] = {{100, 50, 24, 6}, {50, 50, 21, 21}, {200, 20, 10, 0}};
  for (const Case& c : cases) {
    const double d = std::sqrt(double(c.w) * c.w + double(c.h) * c.h) - c.w;
    EXPECT_EQ(static_cast<int>(std::nearbyint(c.w * d / c.h)), c.extraW) << c.w << "x" << c.h;
    EXPECT_EQ(static_cast<int>(std::nearbyint(d * c.h / c.w)), c.extraH) << c.w << "x" << c.h;
  }
  // Through the window: the text's rectangle plus margins, bevel, shadow and tail grows by
  // the enlargement, which the window reports.
  fManager->SetPredefinitions(shEllipse);
  fManager->ApplyPredefinitions();
  std::unique_ptr<THintWindow> base(fApp->HintWindowClass(nullptr));
  auto* w = dynamic_cast<TskEllipseHintWindow*>(base.get());
  ASSERT_NE(w, nullptr);
  const TRect r = w->CalcHintRect(0, "Ellipse", nullptr);
  const int w0 = r.Width() - w->ExtraWidth();
  const int h0 = r.Height() - w->ExtraHeight();
  const double d = std::sqrt(double(w0) * w0 + double(h0) * h0) - w0;
  EXPECT_GT(w->ExtraWidth(), 0);
  EXPECT_EQ(w->ExtraWidth(), static_cast<int>(std::nearbyint(w0 * d / h0)));
  EXPECT_EQ(w->ExtraHeight(), static_cast<int>(std::nearbyint(d * h0 / w0)));
  EXPECT_GE(w0, 50 + 2 * (6 + 1) + 16) << "narrow texts are widened to 50";
}

TEST_F(TskHintWindowTest, PlacementKeepsTheHintOnTheDesktop) {
  MainWindowLook();
  fManager->SetAnimated(false);
  struct Case {
    const char* name;
    TskMousePosition preferred;
    TPoint anchor;
    TskMousePosition expected;
  } const cases[] = {
      {"middle", mpLeftTop, {400, 300}, mpLeftTop},
      {"middle, preferred above-left", mpRightBottom, {400, 300}, mpRightBottom},
      {"right edge", mpLeftTop, {1010, 300}, mpRightTop},
      {"bottom edge", mpLeftTop, {400, 760}, mpLeftBottom},
      {"bottom-right corner", mpLeftTop, {1015, 760}, mpRightBottom},
      {"top edge, preferred above", mpLeftBottom, {400, 5}, mpLeftTop},
      {"left edge, preferred left", mpRightTop, {5, 300}, mpLeftTop},
      {"top-left corner, preferred above-left", mpRightBottom, {3, 3}, mpLeftTop},
  };
  const TRect desk{0, 0, 1024, 768};
  for (const Case& c : cases) {
    fManager->SetDefaultMousePos(c.preferred);
    TskCustomHintWindow* w = ShowAt(c.anchor, "Channel name");
    const TRect r = w->PlacedRect();
    EXPECT_EQ(w->MousePos(), c.expected) << c.name;
    EXPECT_GE(r.Left, desk.Left) << c.name;
    EXPECT_GE(r.Top, desk.Top) << c.name;
    EXPECT_LE(r.Right, desk.Right) << c.name;
    EXPECT_LE(r.Bottom, desk.Bottom) << c.name;
    // The corner that faces the anchor touches it, and the tail tip lies in that corner.
    const bool left = c.expected == mpRightTop || c.expected == mpRightBottom;
    const bool above = c.expected == mpLeftBottom || c.expected == mpRightBottom;
    EXPECT_EQ(left ? r.Right : r.Left, c.anchor.X) << c.name;
    EXPECT_EQ(above ? r.Bottom : r.Top, c.anchor.Y) << c.name;
    const TPoint tip = w->GetTailTip();
    EXPECT_EQ(tip.X, left ? r.Width() - 3 : 3) << c.name;
    EXPECT_EQ(tip.Y, above ? r.Height() - 3 : 3) << c.name;
    EXPECT_EQ(fManager->LastHintPos.X, -1) << "the position is used once";
  }
}

TEST_F(TskHintWindowTest, SimplyHintsOpenBelowTheCursor) {
  fManager->SetPredefinitions(shSimply);
  fManager->ApplyPredefinitions();
  fManager->SetAnimated(false);
  TskCustomHintWindow* w = ShowAt({300, 200}, "Plain");
  EXPECT_EQ(w->PlacedRect().Left, 300);
  EXPECT_EQ(w->PlacedRect().Top, 216);
}

// Which mask pixels are inside the shape (black or grey) for each style and tail side.
TEST_F(TskHintWindowTest, ShapeMasks) {
  struct Case {
    const char* name;
    TskHintStyle style;
    TskMousePosition pos;
  } const cases[] = {
      {"comic, tail up-left", hsComics, mpLeftTop},
      {"comic, tail down-right", hsComics, mpRightBottom},
      {"ellipse, tail up-right", hsEllipse, mpRightTop},
      {"ellipse, tail down-left", hsEllipse, mpLeftBottom},
      {"balloon, tail up-left", hsBalloon, mpLeftTop},
      {"balloon, tail down-right", hsBalloon, mpRightBottom},
  };
  for (const Case& c : cases) {
    THintShape s;
    s.Style = c.style;
    s.Width = 220;
    s.Height = 140;
    s.MousePos = c.pos;
    s.Radius = 20;
    s.ShadowOffset = 8;
    s.Body = HintBodyRect(c.style, false, s.Width, s.Height, 8, 32, c.pos);
    s.Tip = HintTailTip(c.pos, s.Width, s.Height);
    auto mask = NewBitmap24(0, 0);
    DrawShapeMask(*mask, s, 0, 0);
    ASSERT_EQ(mask->Width(), 220) << c.name;
    const TPoint centre{(s.Body.Left + s.Body.Right) / 2, (s.Body.Top + s.Body.Bottom) / 2};
    EXPECT_TRUE(Black(PixelOf(*mask, centre.X, centre.Y))) << c.name;
    // The shadow strip on the right and the body's far corners lie outside.
    EXPECT_TRUE(White(PixelOf(*mask, 219, centre.Y))) << c.name;
    const int farY = TailAtBottom(c.pos) ? s.Body.Top : s.Body.Bottom - 1;
    EXPECT_TRUE(White(PixelOf(*mask, s.Body.Left, farY))) << c.name;
    if (c.style != hsBalloon) {
      // The tail reaches the tip; the balloon's bubbles stop short of it.
      const int m = TailAtBottom(c.pos) ? s.Body.Bottom - s.Body.Height() / 2
                                        : s.Body.Top + s.Body.Height() / 2;
      const int cx = s.Body.Left + s.Body.Width() / 2;
      const TPoint onTail{s.Tip.X + (cx - s.Tip.X) / 5, s.Tip.Y + (m - s.Tip.Y) / 5};
      EXPECT_TRUE(Black(PixelOf(*mask, onTail.X, onTail.Y))) << c.name;
    }
    // Nothing but pure black and white in an opaque mask.
    int other = 0;
    for (int y = 0; y < 140; ++y)
      for (int x = 0; x < 220; ++x)
        other += !Black(PixelOf(*mask, x, y)) && !White(PixelOf(*mask, x, y));
    EXPECT_EQ(other, 0) << c.name;
  }
  // Transparent bodies are grey in the mask of a display without layered windows.
  EXPECT_EQ(ShapeGrey(80, false), 153);
  EXPECT_EQ(ShapeGrey(40, false), 0);
  EXPECT_EQ(ShapeGrey(80, true), 0);
}

TEST_F(TskHintWindowTest, BalloonHasBubblesBetweenBodyAndTip) {
  THintShape s;
  s.Style = hsBalloon;
  s.Width = 240;
  s.Height = 160;
  s.MousePos = mpLeftTop;
  s.ShadowOffset = 8;
  s.Body = HintBodyRect(hsBalloon, false, s.Width, s.Height, 8, 40, mpLeftTop);
  s.Tip = HintTailTip(mpLeftTop, s.Width, s.Height);
  auto mask = NewBitmap24(0, 0);
  DrawShapeMask(*mask, s, 0, 0);
  // Above the body (the tail's side) there are separate black blobs: count the runs of black
  // crossed by the diagonal from the tip to the body's centre.
  int blobs = 0;
  bool inside = false;
  const TPoint c{(s.Body.Left + s.Body.Right) / 2, s.Body.Top};
  for (int i = 0; i <= 100; ++i) {
    const int x = s.Tip.X + (c.X - s.Tip.X) * i / 100;
    const int y = s.Tip.Y + (c.Y - s.Tip.Y) * i / 100;
    const bool black = Black(PixelOf(*mask, x, y));
    blobs += black && !inside;
    inside = black;
  }
  EXPECT_GE(blobs, 2) << "bubbles in a chain towards the tip";
}

TEST_F(TskHintWindowTest, OutlineTakesTopColourAboveAndBottomColourBelow) {
  MainWindowLook();
  TskHintKind& k = fManager->HintKind();
  k.ColorBorderTop = RGB(255, 0, 0);
  k.ColorBorderBottom = RGB(0, 0, 255);
  k.SetShadowEnabled(false);
  k.Radius = 1;
  fManager->SetAnimated(false);
  TskCustomHintWindow* w = ShowAt({200, 200}, "Outline");
  const TRect r = w->PlacedRect();
  const TRect body = w->GetBodyRect();
  const int x = r.Left + (body.Left + body.Right) / 2;
  THeadlessScreen& screen = *HeadlessScreen();
  EXPECT_EQ(screen.PixelAt(x, r.Top + body.Top), RGB(255, 0, 0));
  EXPECT_EQ(screen.PixelAt(x, r.Top + body.Bottom - 1), RGB(0, 0, 255));
  EXPECT_EQ(screen.PixelAt(r.Left + body.Left, r.Top + (body.Top + body.Bottom) / 2),
            RGB(255, 0, 0));
  EXPECT_EQ(screen.PixelAt(r.Left + body.Right - 1, r.Top + (body.Top + body.Bottom) / 2),
            RGB(0, 0, 255));
}

// The shadow darkens what lies behind the hint and stays grey, whatever colour is written.
void CheckShadow(THeadlessScreen& screen, TskCustomHintWindow& w) {
  const TRect r = w.PlacedRect();
  const TRect body = w.GetBodyRect();
  // Just below the body, inside the shadow's offset band.
  const TColor shade =
      screen.PixelAt(r.Left + (body.Left + body.Right) / 2, r.Top + body.Bottom + 6);
  EXPECT_LT(GetRValue(shade), 200);
  EXPECT_EQ(GetRValue(shade), GetGValue(shade));
  EXPECT_EQ(GetGValue(shade), GetBValue(shade));
}

TEST_F(TskHintWindowTest, LayeredAndCapturedDisplaysShowBodyShadowAndBackground) {
  for (const bool layered : {true, false}) {
    SCOPED_TRACE(layered ? "layered" : "over a capture");
    HeadlessScreen()->SetLayeredWindowsAvailable(layered);
    MainWindowLook();
    fManager->HintKind().ShadowTransparency = 30;
    fManager->HintKind().SetShadowColor(clRed);
    fManager->SetAnimated(layered);
    // A white desktop window behind the hint.
    auto* back = fApp->CreateForm<TForm>();
    back->SetBorderStyle(bsNone);
    back->SetColor(clWhite);
    back->SetBounds(0, 0, 1024, 768);
    back->Show();
    THeadlessScreen::ProcessPending();
    TskCustomHintWindow* w = ShowAt({300, 300}, "Shadow and body");
    ASSERT_TRUE(w->IsShown());
    EXPECT_EQ((GetWindowLong(w->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED) != 0, layered);
    THeadlessScreen& screen = *HeadlessScreen();
    const TRect r = w->PlacedRect();
    const TRect body = w->GetBodyRect();
    // Inside the body: the bluish body colour, not the white behind.
    const TColor inside =
        screen.PixelAt(r.Left + body.Left + 6, r.Top + (body.Top + body.Bottom) / 2);
    EXPECT_GT(GetBValue(inside), GetRValue(inside) + 30) << painttest::Hex(inside);
    // Beside the tail, above the body: the white background.
    // (The shadow's mask keeps 255/256 of what it leaves alone.)
    const TColor beside = screen.PixelAt(r.Right - 20, r.Top + 2);
    EXPECT_GE(GetRValue(beside), 250);
    EXPECT_GE(GetGValue(beside), 250);
    EXPECT_GE(GetBValue(beside), 250);
    CheckShadow(screen, *w);
    // A second paint does not darken the shadow further.
    const TColor shade = screen.PixelAt(r.Left + body.Left + 30, r.Top + body.Bottom + 6);
    RedrawWindow(w->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    THeadlessScreen::ProcessPending();
    EXPECT_EQ(screen.PixelAt(r.Left + body.Left + 30, r.Top + body.Bottom + 6), shade);
    fOwned.reset();
    delete back;
  }
}

// A window that is destroyed after the third fade step.
class TDestroyedWhileFading : public TskComicsHintWindow {
 public:
  using TskComicsHintWindow::TskComicsHintWindow;
  int Steps = 0;

 protected:
  void WaitFadeStep() override {
    if (++Steps == 3)
      DestroyHandle();
  }
};

TEST_F(TskHintWindowTest, FadeStopsWhenTheWindowIsDestroyed) {
  MainWindowLook();
  fManager->SetAnimated(true);
  TDestroyedWhileFading w(nullptr);
  const TRect size = w.CalcHintRect(0, "Fading", nullptr);
  fManager->LastHintPos = {100, 100};
  w.ActivateHint(size.Offset(100, 100), "Fading");
  EXPECT_EQ(w.Steps, 3);

  // Undisturbed, the fade takes all its steps.
  TDestroyedWhileFading whole(nullptr);
  whole.Steps = 10;  // never reaches 3 again
  fManager->LastHintPos = {100, 100};
  whole.ActivateHint(size.Offset(100, 100), "Fading");
  EXPECT_EQ(whole.Steps, 10 + 31);
}

// With UseSkinData and a skin that has the section, the hint is sized and shaped by the skin:
// its border widths and 4 pixels instead of the margins, no tail, no own shadow (the system
// drop shadow of the window class instead), and a window region of the section's shape.
TEST_F(TskHintWindowTest, SkinModeTakesSizeShapeAndShadowFromTheSkin) {
  std::ifstream in(PROJECT1_INTERNAL_SKIN, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                        std::istreambuf_iterator<char>()};
  ASSERT_FALSE(bytes.empty()) << "the build packs " << PROJECT1_INTERNAL_SKIN;
  auto* skins = new TskSkinManager(fApp);
  TskStoredSkin* stored = skins->InternalSkins().Add();
  stored->Name = "Greenline (internal)";
  stored->ReadData(bytes);
  skins->SetSkinName("Greenline (internal)");
  ASSERT_TRUE(skins->SkinData().Loaded);
  ASSERT_GE(skins->FindSection("HINT"), 0);

  MainWindowLook();
  fManager->SetAnimated(false);
  std::unique_ptr<THintWindow> plainWindow(fApp->HintWindowClass(nullptr));
  const TRect plain = plainWindow->CalcHintRect(0, "Skinned", nullptr);
  fManager->SetUseSkinData(true);
  ASSERT_TRUE(fManager->UsesSkinData());
  EXPECT_FALSE(fManager->HintKind().ShadowEnabled()) << "reads false in skin mode";

  TskCustomHintWindow* w = ShowAt({300, 300}, "Skinned");
  const TRect r = w->PlacedRect();
  EXPECT_LT(r.Height(), plain.Height() - 32) << "no room for a tail or the shadow";
  EXPECT_EQ(w->GetBodyRect(), (TRect{0, 0, r.Width(), r.Height()}));
  EXPECT_NE(GetClassLong(w->Handle(), GCL_STYLE) & CS_DROPSHADOW, 0);
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  EXPECT_NE(GetWindowRgn(w->Handle(), region), RGN_ERROR) << "the skin's shape is the region";
  DeleteObject(region);
  // The body shows the section's dark green gradient.
  const TColor inside = HeadlessScreen()->PixelAt(r.Left + r.Width() / 2, r.Top + 3);
  EXPECT_GT(GetGValue(inside), GetRValue(inside)) << painttest::Hex(inside);
}

// A frame handed over by the show-hint event: painted red, and it tells when it goes.
class TRedFrame : public TCustomControl {
 public:
  TRedFrame(bool& destroyed) : TCustomControl(nullptr), fDestroyed(destroyed) {
    SetBounds(0, 0, 80, 40);
  }
  ~TRedFrame() override { fDestroyed = true; }

 protected:
  void Paint() override {
    FillSolidRect(Canvas().Handle(), {0, 0, Width(), Height()}, RGB(255, 0, 0));
  }

 private:
  bool& fDestroyed;
};

TEST_F(TskHintWindowTest, FrameFromTheShowHintEventBecomesTheContentOnce) {
  fManager->SetPredefinitions(shSimply);
  fManager->ApplyPredefinitions();
  fManager->HintKind().SetShadowEnabled(false);
  fManager->SetAnimated(false);
  bool destroyed = false;
  fManager->OnShowHint = [&](std::string&, bool&, THintInfo&, TWinControl*& frame) {
    frame = new TRedFrame(destroyed);
  };
  THintInfo info;
  std::string text = "ignored";
  bool canShow = true;
  fApp->OnShowHint(text, canShow, info);
  ASSERT_NE(fManager->ContentFrame, nullptr);

  TskCustomHintWindow* w = ShowAt({200, 200}, "ignored");
  const TRect r = w->PlacedRect();
  EXPECT_EQ(r.Width(), 80) << "the frame's size is the hint's";
  EXPECT_EQ(r.Height(), 40);
  EXPECT_EQ(HeadlessScreen()->PixelAt(r.Left + 40, r.Top + 20), RGB(255, 0, 0));
  EXPECT_EQ(fManager->ContentFrame, nullptr);
  EXPECT_TRUE(destroyed) << "the frame is destroyed once drawn";
}

// Every preset's shape casts its grey shadow below the body and keeps its body colour, on both
// displays.
TEST_F(TskHintWindowTest, EveryStyleShowsBodyAndShadowOnBothDisplays) {
  for (const bool layered : {true, false}) {
    for (const TskHintsPredefinitions preset :
         {shGradient, shEllipse, shBalloon, shComicsGradient, shComicsTransparent}) {
      SCOPED_TRACE(std::string(layered ? "layered, preset " : "captured, preset ") +
                   std::to_string(preset));
      HeadlessScreen()->SetLayeredWindowsAvailable(layered);
      fManager->SetPredefinitions(preset);
      fManager->ApplyPredefinitions();
      fManager->HintKind().Transparency = 0;
      fManager->HintKind().ShadowTransparency = 20;
      fManager->SetAnimated(false);
      auto* back = fApp->CreateForm<TForm>();
      back->SetBorderStyle(bsNone);
      back->SetColor(clWhite);
      back->SetBounds(0, 0, 1024, 768);
      back->Show();
      THeadlessScreen::ProcessPending();
      TskCustomHintWindow* w = ShowAt({300, 300}, "A hint of two words");
      const TRect r = w->PlacedRect();
      const TRect body = w->GetBodyRect();
      const TPoint centre{r.Left + (body.Left + body.Right) / 2,
                          r.Top + (body.Top + body.Bottom) / 2};
      const TColor inside =
          HeadlessScreen()->PixelAt(centre.X - 2, body.Top + r.Top + 4 + body.Height() / 4);
      EXPECT_FALSE(GetRValue(inside) > 250 && GetGValue(inside) > 250 && GetBValue(inside) > 250)
          << painttest::Hex(inside);
      const TColor shade = HeadlessScreen()->PixelAt(centre.X + 4, r.Top + body.Bottom + 3);
      EXPECT_LT(GetRValue(shade), 230) << painttest::Hex(shade);
      EXPECT_EQ(GetRValue(shade), GetGValue(shade)) << painttest::Hex(shade);
      EXPECT_EQ(GetGValue(shade), GetBValue(shade)) << painttest::Hex(shade);
      fOwned.reset();
      delete back;
    }
  }
}

}  // namespace
