#include "skin/controls/TskLabel.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/Forms.h"
#include "platform/WindowManager.h"
#include "skin/paint/PaintTypes.h"
#include "skin/paint/SkinnedText.h"
#include "skin/paint/TextGlow.h"
#include "skin/store/SkinCommand.h"
#include "skin/store/TskSkinManager.h"
#include "tests/skin/paint/PaintTestSupport.h"

namespace {

using painttest::PixelOf;
using painttest::SolidBitmap;

constexpr TColor kGreen = 32768;

bool Greenish(TColor c) {
  return GetGValue(c) > GetRValue(c) + 8 && GetGValue(c) > GetBValue(c) + 8;
}

// The box of the pixels that satisfy the test; Right < 0 when there are none.
template <class Test>
TRect BoxOf(const TBitmap& b, Test test) {
  TRect box{b.Width(), b.Height(), -1, -1};
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (test(PixelOf(b, x, y)))
        box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
               std::max(box.Bottom, y + 1)};
  return box;
}

template <class Test>
int CountOf(const TBitmap& b, Test test) {
  int n = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      n += test(PixelOf(b, x, y)) ? 1 : 0;
  return n;
}

class TskLabelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowManager().Reset();
    fApp = new TApplication(nullptr);
    fApp->Initialize();
    fForm = fApp->CreateForm<TForm>();
    fForm->SetBounds(0, 0, 400, 200);
    fForm->SetColor(clWhite);
  }
  void TearDown() override {
    delete fApp;
    WindowManager().Reset();
  }

  // The internal skin, stored in a manager of the form and announced.
  TskSkinManager& InternalSkin() {
    std::ifstream in(PROJECT1_INTERNAL_SKIN, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    EXPECT_FALSE(bytes.empty()) << "the build packs " << PROJECT1_INTERNAL_SKIN;
    auto* manager = new TskSkinManager(fForm);
    TskStoredSkin* stored = manager->InternalSkins().Add();
    stored->Name = "Greenline (internal)";
    stored->ReadData(bytes);
    manager->SetSkinName("Greenline (internal)");
    EXPECT_TRUE(manager->SkinData().Loaded);
    return *manager;
  }
  // A skin of the given options text only, marked loaded.
  TskSkinManager& SkinOf(const std::string& options) {
    auto* manager = new TskSkinManager(fForm);
    manager->Tables().LoadGeneralData(TskIniText(options));
    manager->Tables().SkinData().Loaded = true;
    return *manager;
  }

  template <class Label>
  Label* NewLabel(const std::string& caption) {
    // Fixed size before it has a parent, as the forms' labels are: no measurement has left
    // room for an effect.
    auto* label = new Label(fForm);
    label->SetAutoSize(false);
    label->SetParent(fForm);
    label->SetBounds(10, 10, 120, 40);
    label->Font().SetName("Arial");
    label->Font().SetHeight(-13);
    label->Font().SetStyle(fsBold);
    label->SetCaption(caption);
    return label;
  }

  // The label painted by itself into a bitmap of its size that holds the ground colour.
  static TBitmap Paint(TControl& label, TColor ground) {
    TBitmap b = SolidBitmap(label.Width(), label.Height(), ground);
    label.Perform(WM_PAINT, reinterpret_cast<WPARAM>(b.Canvas().Handle()), 0);
    return b;
  }

  TApplication* fApp = nullptr;
  TForm* fForm = nullptr;
};

TEST_F(TskLabelTest, FontColourFollowsTheSkinUnlessUseSkinColorIsOff) {
  TskSkinManager& skin = SkinOf("[GLOBALINFO]\nFONTCOLOR=255\n[CAPTION]\nFONTCOLOR=16711680\n");
  auto* own = NewLabel<TskLabel>("IP:");
  own->Font().SetColor(clYellow);
  own->SetUseSkinColor(false);
  auto* follows = NewLabel<TskLabel>("Login:");
  follows->Font().SetColor(clYellow);
  auto* sectioned = NewLabel<TskLabel>("Password:");
  sectioned->SetSkinSection("CAPTION");
  auto* missing = NewLabel<TskLabel>("Nowhere:");
  missing->SetSkinSection("NOSUCHSECTION");
  for (TskLabel* label : {own, follows, sectioned, missing})
    Paint(*label, clWhite);
  EXPECT_EQ(own->Font().Color(), clYellow);
  EXPECT_EQ(follows->Font().Color(), 255) << "the skin's global font colour";
  EXPECT_EQ(sectioned->Font().Color(), 16711680) << "the label's own section";
  EXPECT_EQ(missing->Font().Color(), 255);
  // The colour is the one painted.
  EXPECT_GT(CountOf(Paint(*follows, clWhite), [](TColor c) { return c == RGB(255, 0, 0); }), 0);

  // Removing the skin: the window-text colour, again only where the skin's colour was taken.
  skin.RemoveSkin();
  EXPECT_EQ(own->Font().Color(), clYellow);
  EXPECT_EQ(follows->Font().Color(), clWindowText);
  Paint(*own, clWhite);
  EXPECT_EQ(own->Font().Color(), clYellow);

  // A plain custom label takes the window-text colour whatever it had.
  auto* fx = NewLabel<TskLabelFX>("status");
  fx->Font().SetColor(clGreen);
  fx->Perform(SM_SKINCMD, SkinCommandWParam(CMD_SKIN_REMOVE), reinterpret_cast<LPARAM>(&skin));
  EXPECT_EQ(fx->Font().Color(), clWindowText);
  // A removal announced by another manager than the default one is not this label's business.
  auto* other = NewLabel<TskLabel>("other");
  other->Font().SetColor(clLime);
  other->Perform(SM_SKINCMD, SkinCommandWParam(CMD_SKIN_REMOVE), 12345);
  EXPECT_EQ(other->Font().Color(), clLime);
}

TEST_F(TskLabelTest, SkinSectionIsPaintedBehindTheTextWhenTheSkinHasIt) {
  SkinOf("[GLOBALINFO]\nFONTCOLOR=0\n[LABELBG]\nCOLOR=255\nFONTCOLOR=16777215\n");
  struct Case {
    const char* section;
    TColor ground;  // the colour left around the text
    TColor text;
  };
  for (const Case& c :
       {Case{"LABELBG", RGB(255, 0, 0), clWhite}, Case{"NOSUCHSECTION", RGB(0, 128, 0), clBlack},
        Case{"", RGB(0, 128, 0), clBlack}}) {
    auto* label = NewLabel<TskLabel>("HIM");
    label->SetSkinSection(c.section);
    const TBitmap b = Paint(*label, RGB(0, 128, 0));
    EXPECT_EQ(PixelOf(b, 0, 0), c.ground) << c.section;
    EXPECT_EQ(PixelOf(b, label->Width() - 1, label->Height() - 1), c.ground) << c.section;
    EXPECT_GT(CountOf(b, [&](TColor x) { return x == c.text; }), 0) << c.section;
  }
}

TEST_F(TskLabelTest, TakingTheSkinColourInPaintNeitherResizesNorRepaints) {
  SkinOf("[GLOBALINFO]\nFONTCOLOR=255\n");
  fForm->Show();
  auto* label = NewLabel<TskLabel>("Login:");
  label->SetAutoSize(true);
  const TRect before = label->BoundsRect();
  label->SetBounds(before.Left, before.Top, 200, 50);  // not what auto-size would give
  UpdateWindow(fForm->Handle());
  Paint(*label, clWhite);
  EXPECT_EQ(label->Width(), 200);
  TRect pending{};
  EXPECT_FALSE(GetUpdateRect(fForm->Handle(), &pending, FALSE))
      << "the paint invalidated the label again";
}

TEST_F(TskLabelTest, DisabledLabelsMixTheirColourWithTheParentsBackground) {
  SkinOf("[GLOBALINFO]\nFONTCOLOR=0\n");
  auto* label = NewLabel<TskLabel>("HIM");
  label->SetEnabled(false);
  const TBitmap b = Paint(*label, clWhite);
  // Black text over the white form: 40 % black, 60 % white.
  EXPECT_GT(CountOf(b, [](TColor c) { return c == 0x999999; }), 0);
  EXPECT_EQ(CountOf(b, [](TColor c) { return GetRValue(c) < 0x99; }), 0);
  // The parent's answer to CMD_GET_BG_COLOR wins over its colour.
  fForm->HandleNeeded();
  TWndMethod base = fForm->WindowProc;
  fForm->WindowProc = [base](TMessage& m) {
    if (m.Msg == SM_SKINCMD && SkinCommandOf(m.WParam) == CMD_GET_BG_COLOR) {
      BgFillColor = RGB(0, 0, 255);
      m.Result = 1;
      return;
    }
    base(m);
  };
  const TBitmap blue = Paint(*label, clWhite);
  EXPECT_GT(CountOf(blue, [](TColor c) { return c == RGB(0, 0, 153); }), 0);
  EXPECT_EQ(BgFillColor, clFuchsia) << "the answer was left behind";
}

TEST_F(TskLabelTest, InternalSkinGivesTheStatusLabelBlackTextInATenPassGreenGlow) {
  TskSkinManager& skin = InternalSkin();
  ASSERT_EQ(skin.SkinData().Shadow1Blur, 10);
  auto* label = NewLabel<TskLabelFX>("Lib version: 0.8.6b");
  const TskEffect effect = label->EffectValues();
  EXPECT_EQ(effect.Color, kGreen);
  EXPECT_EQ(effect.BlurCount, 10);
  EXPECT_EQ(effect.Distance, 0);
  EXPECT_EQ(label->TextColor(), clBlack) << "GLOBALINFO TCLEFT";

  // Centred, so that the label's edges cut none of the glow at the sides.
  label->SetAlignment(taCenter);
  const TBitmap b = Paint(*label, clWhite);
  const TRect ink = BoxOf(b, [](TColor c) { return c == clBlack; });
  const TRect glow = BoxOf(b, Greenish);
  ASSERT_GE(ink.Right, 0) << "no black text";
  ASSERT_GE(glow.Right, 0) << "no green glow";
  // The glow surrounds the text on every side; with no offset it reaches out about as far
  // to the left as to the right (the top of the label cuts it above the text).
  EXPECT_LT(glow.Left, ink.Left);
  EXPECT_LT(glow.Top, ink.Top);
  EXPECT_GT(glow.Right, ink.Right);
  EXPECT_GT(glow.Bottom, ink.Bottom);
  EXPECT_NEAR(ink.Left - glow.Left, glow.Right - ink.Right, 2);
  EXPECT_FALSE(label->NeedInvalidate());
  EXPECT_EQ(label->Shadow().StoredColor(), kGreen);
}

// The label's picture follows from the primitives: white text into a black image, the blur
// grid, the colour composed over what lay under the label, the text on top.
TEST_F(TskLabelTest, GlowIsThePrimitivesArithmeticOverTheBackground) {
  auto* label = NewLabel<TskLabelFX>("Hi");
  label->SetBounds(0, 0, 40, 24);
  label->Shadow().SetMode(smCustom);
  label->Shadow().SetColor(RGB(200, 0, 0));
  label->Shadow().SetBlurCount(3);
  label->Shadow().SetDistance(1);
  label->Kind().SetKindType(ktCustom);
  label->Kind().SetColor(RGB(0, 0, 255));
  const TColor ground = RGB(10, 120, 30);
  const TBitmap got = Paint(*label, ground);
  ASSERT_EQ(label->OffsTopLeft(), 0);
  ASSERT_EQ(label->OffsRightBottom(), 0);

  const UINT flags = DT_LEFT | DT_EXPANDTABS | DT_SINGLELINE;
  TBitmap text(40, 24, pf32bit);
  text.Canvas().Font().Assign(label->Font());
  text.Canvas().Font().SetColor(clWhite);
  text.Canvas().Brush().SetStyle(bsClear);
  TRect moved{1, 1, 41, 25};
  CanvasDrawText(text.Canvas(), "Hi", moved, flags);
  std::vector<std::uint8_t> grid;
  BlurTextGrid(text, 3, grid);
  TBitmap expected = SolidBitmap(40, 24, ground);
  TBitmap composed(40, 24, pf32bit);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 40; ++x)
      painttest::SetPixelOf(composed, x, y, ground);
  ComposeGlow(composed, grid, RGB(200, 0, 0), true, 0);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 40; ++x)
      painttest::SetPixelOf(expected, x, y, PixelOf(composed, x, y));
  expected.Canvas().Font().Assign(label->Font());
  expected.Canvas().Font().SetColor(RGB(0, 0, 255));
  expected.Canvas().Brush().SetStyle(bsClear);
  TRect r{0, 0, 40, 24};
  CanvasDrawText(expected.Canvas(), "Hi", r, flags);
  EXPECT_TRUE(painttest::SamePixels(got, expected));
  EXPECT_GT(CountOf(got, [](TColor c) { return GetRValue(c) > 100 && GetGValue(c) < 100; }), 0)
      << "no glow where the primitives put one";
}

TEST_F(TskLabelTest, AutoSizeLeavesRoomForTheEffect) {
  auto* plain = NewLabel<TskLabelFX>("Status text");
  plain->Shadow().SetMode(smNone);
  plain->SetAutoSize(true);
  auto* glowing = NewLabel<TskLabelFX>("Status text");
  glowing->Shadow().SetMode(smCustom);  // BlurCount 4, Distance 1
  glowing->SetAutoSize(true);
  EXPECT_EQ(glowing->OffsTopLeft(), -3);
  EXPECT_EQ(glowing->OffsRightBottom(), 5);
  EXPECT_EQ(glowing->Width(), plain->Width() + 8);
  EXPECT_EQ(glowing->Height(), plain->Height() + 8);

  // Painted on a larger surface, text and shadow stay inside the label and clear its right
  // and bottom edges: the room is used, nothing is cut.
  const int w = glowing->Width(), h = glowing->Height();
  TBitmap b = SolidBitmap(w + 20, h + 20, clWhite);
  SetWindowOrgEx(b.Canvas().Handle(), -10, -10, nullptr);
  glowing->Perform(WM_PAINT, reinterpret_cast<WPARAM>(b.Canvas().Handle()), 0);
  const TRect dark = BoxOf(b, [](TColor c) { return GetGValue(c) < 200; });
  ASSERT_GE(dark.Right, 0) << "no shadow";
  EXPECT_GE(dark.Left, 10);
  EXPECT_GE(dark.Top, 10);
  EXPECT_LT(dark.Right, 10 + w);
  EXPECT_LT(dark.Bottom, 10 + h);
}

TEST_F(TskLabelTest, NoColourOrNoPassesMeanNoEffect) {
  struct Case {
    const char* name;
    TColor color;
    int blur;
  };
  for (const Case& c : {Case{"clNone", clNone, 4}, Case{"no passes", RGB(255, 0, 0), 0}}) {
    auto* label = NewLabel<TskLabelFX>("HIM");
    label->Shadow().SetMode(smCustom);
    label->Shadow().SetColor(c.color);
    label->Shadow().SetBlurCount(c.blur);
    label->Kind().SetKindType(ktCustom);
    label->Kind().SetColor(clBlack);
    const TBitmap b = Paint(*label, clWhite);
    EXPECT_GT(CountOf(b, [](TColor x) { return x == clBlack; }), 0) << c.name;
    EXPECT_EQ(CountOf(b, [](TColor x) { return GetRValue(x) > GetGValue(x) + 20; }), 0) << c.name;
    EXPECT_EQ(label->Mask().Width(), 0) << c.name << ": an effect image was made";
  }
}

TEST_F(TskLabelTest, DisabledEffectLabelIsEmbossedWithoutTheEffect) {
  SkinOf("[GLOBALINFO]\nFONTCOLOR=0\nTCLEFT=0\n");
  auto* label = NewLabel<TskLabelFX>("HIM");
  label->Shadow().SetMode(smCustom);
  label->Shadow().SetColor(RGB(255, 0, 0));
  label->SetEnabled(false);
  const TColor ground = RGB(128, 128, 0);
  const TBitmap b = Paint(*label, ground);
  // A light copy one pixel down and right, the text in the shadow colour over it.
  TBitmap expected = SolidBitmap(label->Width(), label->Height(), ground);
  TCanvas& canvas = expected.Canvas();
  canvas.Font().Assign(label->Font());
  canvas.Brush().SetStyle(bsClear);
  const UINT flags = DT_LEFT | DT_EXPANDTABS | DT_SINGLELINE;
  canvas.Font().SetColor(clBtnHighlight);
  TRect light{1, 1, label->Width() + 1, label->Height() + 1};
  CanvasDrawText(canvas, "HIM", light, flags);
  canvas.Font().SetColor(clBtnShadow);
  TRect dark{0, 0, label->Width(), label->Height()};
  CanvasDrawText(canvas, "HIM", dark, flags);
  EXPECT_TRUE(painttest::SamePixels(b, expected));
  EXPECT_EQ(label->Mask().Width(), 0) << "an effect image was made";
}

TEST_F(TskLabelTest, TextColourByKind) {
  auto* label = NewLabel<TskLabelFX>("x");
  label->SetColor(RGB(1, 2, 3));
  label->Kind().SetColor(RGB(4, 5, 6));
  struct Case {
    TskKindType kind;
    bool skinned;
    TColor color;
  };
  // Without a skin ktSkin falls back to the kind's colour; with one, GLOBALINFO's TCLEFT.
  for (const Case& c : {Case{ktStandard, false, RGB(1, 2, 3)}, Case{ktCustom, false, RGB(4, 5, 6)},
                        Case{ktSkin, false, RGB(4, 5, 6)}, Case{ktStandard, true, RGB(1, 2, 3)},
                        Case{ktCustom, true, RGB(4, 5, 6)}, Case{ktSkin, true, RGB(7, 8, 9)}}) {
    if (c.skinned && !DefaultManager)
      SkinOf("[GLOBALINFO]\nTCLEFT=" + std::to_string(RGB(7, 8, 9)) + "\n");
    label->Kind().SetKindType(c.kind);
    EXPECT_EQ(label->TextColor(), c.color) << "kind " << c.kind << " skinned " << c.skinned;
  }
  // A skin whose GLOBALINFO has no left contour colour leaves the kind's colour.
  DefaultManager->Tables().LoadGeneralData(TskIniText("[GLOBALINFO]\nFONTCOLOR=0\n"));
  EXPECT_EQ(label->TextColor(), RGB(4, 5, 6));
}

TEST_F(TskLabelTest, SkinShadowColourStaysStoredWhenSwitchedToCustom) {
  InternalSkin();
  auto* label = NewLabel<TskLabelFX>("HIM");
  label->Kind().SetKindType(ktCustom);
  label->Kind().SetColor(clBlack);
  Paint(*label, clWhite);  // smSkin1: stores the skin's green
  label->Shadow().SetMode(smCustom);
  EXPECT_EQ(label->Shadow().Color(), 0);
  const TBitmap green = Paint(*label, clWhite);
  EXPECT_GT(CountOf(green, Greenish), 0) << "custom mode painted the stored green";
  label->Shadow().SetColor(RGB(255, 0, 0));
  const TBitmap red = Paint(*label, clWhite);
  EXPECT_EQ(CountOf(red, Greenish), 0);
  EXPECT_GT(CountOf(red, [](TColor c) { return GetRValue(c) > GetGValue(c) + 20; }), 0);
}

TEST_F(TskLabelTest, BufferedEffectIsReusedUntilTheLabelIsInvalidated) {
  auto* label = NewLabel<TskLabelFX>("HIM");
  label->Shadow().SetMode(smCustom);
  label->Shadow().SetColor(RGB(255, 0, 0));
  label->Shadow().Buffered = true;
  const TBitmap first = Paint(*label, clWhite);
  EXPECT_FALSE(label->NeedInvalidate());
  // Over another background the stored image still shows the old one.
  const TBitmap reused = Paint(*label, clBlack);
  EXPECT_TRUE(painttest::SamePixels(first, reused));
  label->Invalidate();
  EXPECT_TRUE(label->NeedInvalidate());
  const TBitmap rebuilt = Paint(*label, clBlack);
  EXPECT_FALSE(painttest::SamePixels(first, rebuilt));
  // Unbuffered, every paint composes anew.
  label->Shadow().Buffered = false;
  EXPECT_TRUE(painttest::SamePixels(Paint(*label, clWhite), first));
}

}  // namespace
