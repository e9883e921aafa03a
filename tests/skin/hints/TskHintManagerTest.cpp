/*
 * Tests for the hint manager, built on the HintTest fixture, which creates the application and a
 * manager owned by it. Each preset writes its values into the hint kind, and settings read from
 * form text keep their stored values only under shCustom. The style decides which hint window
 * class the application creates, and whether the manager is ActiveHintManager. The manager also
 * takes positions from the show-hint event and paints a background that blends a texture, a
 * gradient and the colour.
 */
#include "skin/hints/TskHintManager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "framework/FormReader.h"
#include "skin/paint/BitmapBlend.h"
#include "tests/skin/hints/HintFixture.h"
#include "tests/skin/paint/PaintTestSupport.h"

namespace {

using painttest::PixelOf;

// The body lines must carry their own indentation and trailing newline, because they are pasted
// between the two object headers and the first `end`. The result is null when no component named
// Hints is found, or when it is not a manager.
TskHintManager* ReadManager(TComponent& owner, const std::string& body) {
  RegisterHintClasses();
  const std::string text =
      "object Host: TComponent\n  object Hints: TskHintManager\n" + body + "  end\nend\n";
  ReadComponentFromText(owner, text);
  return dynamic_cast<TskHintManager*>(owner.FindComponent("Hints"));
}

using TskHintManagerTest = HintTest;

TEST_F(TskHintManagerTest, PresetsWriteTheirValues) {
  struct Case {
    TskHintsPredefinitions preset;
    TskHintStyle style;
    int bevelWidth, marginH, marginV, maxWidth;
    TColor color;
    int transparency, gradientPercent, shadowBlur, shadowOffset, shadowTransparency;
  } const cases[] = {
      {shSimply, hsSimply, 1, 4, 2, 240, clInfoBk, 0, 0, 3, 6, 40},
      {shGradient, hsSimply, 1, 6, 3, 240, 0xB6FCFA, 10, 100, 5, 6, 50},
      {shTransparent, hsSimply, 0, 13, 5, 240, 0xB6FCFA, 20, 0, 3, 10, 70},
      {shEllipse, hsEllipse, 1, 6, 12, 240, 0xC2FCFC, 5, 100, 4, 16, 75},
      {shBalloon, hsBalloon, 6, 6, 6, 240, 0xC2FCFC, 10, 0, 6, 8, 70},
      {shComicsGradient, hsComics, 1, 15, 7, 180, 0xFFB44F, 8, 100, 10, 7, 28},
      {shComicsTransparent, hsComics, 1, 15, 8, 180, 0xC2FCFC, 10, 0, 4, 7, 45},
  };
  // Radius, TexturePercent and the font style are given values that no preset uses. The checks
  // below then show what the preset overwrites: the texture is kept and bold is cleared. Radius is
  // set only by the comic presets, 21 for shComicsGradient and 13 for shComicsTransparent, so 99
  // survives the others.
  for (const Case& c : cases) {
    TskHintKind& k = fManager->HintKind();
    k.Radius = 99;
    k.TexturePercent = 33;
    k.Font().SetStyle(fsBold);
    fManager->SetPredefinitions(c.preset);
    fManager->ApplyPredefinitions();
    // Failures are labelled with the preset's number, since the loop runs every case in one test.
    SCOPED_TRACE(static_cast<int>(c.preset));
    EXPECT_EQ(k.Style(), c.style);
    EXPECT_EQ(k.BevelWidth, c.bevelWidth);
    EXPECT_EQ(k.MarginH, c.marginH);
    EXPECT_EQ(k.MarginV, c.marginV);
    EXPECT_EQ(k.MaxWidth, c.maxWidth);
    EXPECT_EQ(k.Color, c.color);
    EXPECT_EQ(k.Transparency, c.transparency);
    EXPECT_EQ(k.GradientPercent, c.gradientPercent);
    EXPECT_EQ(k.ShadowBlur, c.shadowBlur);
    EXPECT_EQ(k.ShadowOffset, c.shadowOffset);
    EXPECT_EQ(k.ShadowTransparency, c.shadowTransparency);
    EXPECT_TRUE(k.ShadowEnabled());
    EXPECT_EQ(k.Bevel, 1);
    EXPECT_EQ(k.TexturePercent, 33) << "no preset touches the texture";
    EXPECT_EQ(k.Font().Style(), 0u);
    EXPECT_EQ(k.Radius, c.style == hsComics ? (c.preset == shComicsGradient ? 21 : 13) : 99);
  }
}

TEST_F(TskHintManagerTest, DefaultManagerShowsEllipsesAfterLoading) {
  TComponent host(nullptr);
  // An empty body reads a manager with no stored properties. It ends up with the shEllipse preset,
  // registers itself as ActiveHintManager and sets the application's three pauses.
  TskHintManager* m = ReadManager(host, "");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->HintKind().Style(), hsEllipse);
  EXPECT_EQ(m->HintKind().Color, 0xC2FCFC) << "the shEllipse preset overwrites the defaults";
  EXPECT_EQ(m->HintKind().ExOffset, 16);
  EXPECT_EQ(ActiveHintManager, m);
  std::unique_ptr<THintWindow> w(fApp->HintWindowClass(nullptr));
  EXPECT_NE(dynamic_cast<TskEllipseHintWindow*>(w.get()), nullptr);
  EXPECT_EQ(fApp->HintPause, 500);
  EXPECT_EQ(fApp->HintShortPause, 200);
  EXPECT_EQ(fApp->HintHidePause, 5000);
}

TEST_F(TskHintManagerTest, CustomKeepsStoredValues) {
  TComponent host(nullptr);
  // Color and Radius are stored with non-preset values, so matching them proves shCustom applies
  // no preset on load. ShadowColor is stored as clRed but still reads back as black.
  TskHintManager* m = ReadManager(host,
                                  "    Predefinitions = shCustom\n"
                                  "    PauseHide = 7000\n"
                                  "    HintKind.Style = hsComics\n"
                                  "    HintKind.Radius = 1\n"
                                  "    HintKind.Color = 16740776\n"
                                  "    HintKind.ShadowColor = clRed\n");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->HintKind().Style(), hsComics);
  EXPECT_EQ(m->HintKind().Radius, 1);
  EXPECT_EQ(m->HintKind().Color, 16740776);
  EXPECT_EQ(m->HintKind().MarginH, 15);
  EXPECT_EQ(m->HintKind().ShadowColor(), clBlack) << "shadows are always black";
  EXPECT_EQ(fApp->HintHidePause, 7000);
  std::unique_ptr<THintWindow> w(fApp->HintWindowClass(nullptr));
  EXPECT_NE(dynamic_cast<TskComicsHintWindow*>(w.get()), nullptr);
}

TEST_F(TskHintManagerTest, StandardAndNoneStyles) {
  // hsStandard and hsNone both clear ActiveHintManager, but only hsNone still makes a skinned
  // window. That window computes an empty rectangle and never shows.
  fManager->HintKind().SetStyle(hsStandard);
  EXPECT_EQ(ActiveHintManager, nullptr);
  std::unique_ptr<THintWindow> plain(fApp->HintWindowClass(nullptr));
  EXPECT_EQ(dynamic_cast<TskCustomHintWindow*>(plain.get()), nullptr);

  fManager->HintKind().SetStyle(hsNone);
  EXPECT_EQ(ActiveHintManager, nullptr);
  std::unique_ptr<THintWindow> none(fApp->HintWindowClass(nullptr));
  auto* w = dynamic_cast<TskSimplyHintWindow*>(none.get());
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->CalcHintRect(0, "text", nullptr).IsEmpty());
  w->ActivateHint({100, 100, 200, 150}, "text");
  EXPECT_FALSE(w->IsShown()) << "hsNone shows no hint";
}

TEST_F(TskHintManagerTest, ShowHintHandlerTakesOnlyAMoveOfBothCoordinates) {
  struct Case {
    const char* name;
    TPoint moveBy;
    TPoint expected;  // relative to the default position
  } const cases[] = {
      {"unchanged", {0, 0}, {0, 0}},
      {"horizontal only", {40, 0}, {0, 0}},
      {"vertical only", {0, 40}, {0, 0}},
      {"both", {40, 30}, {40, 30}},
  };
  for (const Case& c : cases) {
    // The handler captures c by reference, so each iteration's reassignment uses that iteration's
    // move. The position the handler writes reaches LastHintPos only when both coordinates
    // changed. For example, a move of {40, 0} leaves {200, 100}, while {40, 30} gives {240, 130}.
    fManager->OnShowHint = [&](std::string&, bool&, THintInfo& info, TWinControl*&) {
      info.HintPos = {info.HintPos.X + c.moveBy.X, info.HintPos.Y + c.moveBy.Y};
    };
    THintInfo info;
    info.HintPos = {200, 100};
    std::string text = "x";
    bool canShow = true;
    fApp->OnShowHint(text, canShow, info);
    EXPECT_EQ(fManager->LastHintPos.X, 200 + c.expected.X) << c.name;
    EXPECT_EQ(fManager->LastHintPos.Y, 100 + c.expected.Y) << c.name;
  }
}

TEST_F(TskHintManagerTest, BackgroundMixesTextureGradientAndColour) {
  TskHintKind& k = fManager->HintKind();
  const TColor texel = RGB(200, 40, 10);
  const TColor grad = RGB(20, 220, 90);
  const TColor color = RGB(10, 20, 250);
  k.Texture().Bitmap().Assign(painttest::SolidBitmap(8, 8, texel));
  k.TexturePercent = 68;
  k.GradientPercent = 20;
  // Both gradient ends are the same colour, so every pixel of the gradient equals grad and the
  // expected value does not depend on the position.
  k.GradientData = std::to_string(grad) + ";" + std::to_string(grad) + ";100;0;0";
  k.Color = color;
  auto bmp = NewBitmap24(30, 20);
  fManager->PaintHintBackground(*bmp, {0, 0, 30, 20});
  // Texture, the gradient blended in at 68 % texture weight, then 12 % of the colour.
  const int alpha = 68 * 256 / 100;
  // Example, red channel: alpha = 17408 / 100 = 174, and blended = (200*174 + 20*81 + 127) / 256 =
  // 142. Then (142*88 + 10*12) / 100 = 126.16, which rounds to 126. The colour's 12 % is what
  // remains after the texture's 68 and the gradient's 20. The blend weights the gradient by 255 -
  // alpha rather than 256 - alpha, so a tolerance of 1 is allowed.
  auto channel = [&](int t, int g, int c) {
    const int blended = (t * alpha + g * (255 - alpha) + 127) / 256;
    return static_cast<int>(std::nearbyint((blended * 88 + c * 12) / 100.0));
  };
  const TColor p = PixelOf(*bmp, 5, 5);
  EXPECT_NEAR(GetRValue(p), channel(GetRValue(texel), GetRValue(grad), GetRValue(color)), 1);
  EXPECT_NEAR(GetGValue(p), channel(GetGValue(texel), GetGValue(grad), GetGValue(color)), 1);
  EXPECT_NEAR(GetBValue(p), channel(GetBValue(texel), GetBValue(grad), GetBValue(color)), 1);
}

TEST_F(TskHintManagerTest, GradientWithoutStepsGivesAPlainBody) {
  struct Case {
    const char* name;
    const char* data;
  } const cases[] = {{"empty", ""}, {"incomplete group", "1;2;3"}, {"not numbers", "a;b;c;d;e"}};
  // Each case is data that yields no gradient steps. Painting then sets GradientPercent back to 0,
  // and with no texture the whole bitmap is the plain colour.
  for (const Case& c : cases) {
    TskHintKind& k = fManager->HintKind();
    k.Color = RGB(30, 60, 90);
    k.GradientPercent = 50;
    k.GradientData = c.data;
    k.TexturePercent = 0;
    auto bmp = NewBitmap24(10, 10);
    fManager->PaintHintBackground(*bmp, {0, 0, 10, 10});
    EXPECT_EQ(k.GradientPercent, 0) << c.name;
    for (TPoint p : {TPoint{0, 0}, TPoint{9, 9}, TPoint{4, 6}})
      EXPECT_EQ(PixelOf(*bmp, p.X, p.Y), RGB(30, 60, 90)) << c.name;
  }
}

TEST_F(TskHintManagerTest, DestroyedManagerGivesTheHintBackToTheFramework) {
  fManager->HintKind().SetStyle(hsComics);
  EXPECT_EQ(ActiveHintManager, fManager);
  // Deleting the manager clears ActiveHintManager, and the application's hint window class becomes
  // the framework's own again. fManager is nulled so that nothing later uses the freed pointer.
  delete fManager;
  fManager = nullptr;
  EXPECT_EQ(ActiveHintManager, nullptr);
  std::unique_ptr<THintWindow> w(fApp->HintWindowClass(nullptr));
  EXPECT_EQ(dynamic_cast<TskCustomHintWindow*>(w.get()), nullptr);
}

}  // namespace
