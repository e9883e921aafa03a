// The skinned edit over a hand-made skin whose EDIT border mask has two plain state images of
// known colours: the frame by state on screen, the colours the native edit takes, the printed
// image of a password field, and editing through the native edit under the skin.
#include "skin/controls/TskEdit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "framework/Forms.h"
#include "platform/Controls/Controls.h"
#include "platform/HeadlessScreen.h"
#include "platform/WindowManager.h"
#include "platform/WindowPaint.h"
#include "skin/store/SkinCommand.h"
#include "tests/skin/paint/HandMadeSkin.h"

namespace {

using painttest::Hex;
using painttest::PixelOf;

constexpr TColor kParent = RGB(0x40, 0x80, 0xC0);
constexpr TColor kFace = RGB(0x10, 0x10, 0x10);
constexpr TColor kHotFace = RGB(0x30, 0x00, 0x30);
constexpr TColor kFont = RGB(0xF0, 0xF0, 0xF0);
constexpr TColor kHotFont = RGB(0xF0, 0xF0, 0x00);
// The border's state images: normal and hot; 6 x 6 each with borders of 2.
constexpr TColor kStateColor[2] = {RGB(0xA0, 0, 0), RGB(0, 0xA0, 0)};
constexpr int kImage = 6;

class TskEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowManager().Reset();
    fSkin = std::make_unique<painttest::THandMadeSkin>();
    const int edit = fSkin->AddSection("EDIT", kFace);
    fSkin->Section(edit).HotColor = kHotFace;
    fSkin->Section(edit).FontColor = {kFont, -1, -1, -1, -1};
    fSkin->Section(edit).HotFontColor = {kHotFont, -1, -1, -1, -1};
    for (int s = 0; s < 2; ++s)
      fSkin->Fill({s * kImage, 0, (s + 1) * kImage, kImage}, kStateColor[s]);
    fSkin->AddMask("EDIT", "BORDERSMASK", {{0, 0, 2 * kImage, kImage}, 2, 0, 0, 2, 2, 2, 2});
    fApp = new TApplication(nullptr);
    fApp->Initialize();
    fForm = fApp->CreateForm<TForm>();
    fForm->SetBounds(20, 20, 400, 200);
    fForm->SetColor(kParent);
    fAddress = NewEdit("EditAddress", 20, 30);
    fPassword = NewEdit("EditPassword", 20, 80);
    fPassword->SetPasswordChar('*');
    fForm->Show();
    Pump();
  }
  void TearDown() override {
    delete fApp;
    fSkin.reset();
    WindowManager().Reset();
  }

  TskEdit* NewEdit(const std::string& name, int x, int y) {
    auto* e = new TskEdit(fForm);
    e->SetName(name);
    e->SetBounds(x, y, 121, 21);
    e->SetParent(fForm);
    e->Font().SetName("Arial");
    e->Font().SetHeight(-13);
    e->SkinData().UpdateIndexes();
    e->SkinData().Loaded();
    return e;
  }
  static void Pump() { THeadlessScreen::ProcessPending(); }
  THeadlessScreen& Screen() { return *HeadlessScreen(); }
  // A pixel of the edit's window (frame included) on screen.
  TColor FramePixel(TskEdit& e, int x, int y) {
    const TPoint client = e.ClientToScreen({0, 0});
    const int b = e.PlainFrameWidth();
    return Screen().PixelAt(client.X - b + x, client.Y - b + y);
  }
  void ClickInto(TskEdit& e) {
    const TPoint p = e.ClientToScreen({10, 8});
    Screen().Click(p.X, p.Y);
    Pump();
  }
  void Chord(int key, char character) {
    Screen().KeyDown(VK_CONTROL);
    Screen().KeyPress(key, character);
    Screen().KeyUp(VK_CONTROL);
    Pump();
  }
  // Pixels of the client area near the edit's text colour (the text, smoothed at its edges).
  int TextPixels(TskEdit& e, TColor textColor) {
    const TPoint origin = e.ClientToScreen({0, 0});
    int n = 0;
    for (int y = 0; y < e.ClientHeight(); ++y)
      for (int x = 0; x < e.ClientWidth(); ++x)
        n += Near(Screen().PixelAt(origin.X + x, origin.Y + y), textColor) ? 1 : 0;
    return n;
  }

  static bool Near(TColor a, TColor b) {
    return std::abs(GetRValue(a) - GetRValue(b)) < 0x40 &&
           std::abs(GetGValue(a) - GetGValue(b)) < 0x40 &&
           std::abs(GetBValue(a) - GetBValue(b)) < 0x40;
  }

  std::unique_ptr<painttest::THandMadeSkin> fSkin;
  TApplication* fApp = nullptr;
  TForm* fForm = nullptr;
  TskEdit* fAddress = nullptr;
  TskEdit* fPassword = nullptr;
};

TEST_F(TskEditTest, FrameWidthsFollowCtl3DAndBevels) {
  EXPECT_EQ(fAddress->FrameWidth(), 2);
  EXPECT_EQ(fAddress->TextFrameWidth(), 2);
  fAddress->SetBevelInner(bvLowered);
  fAddress->SetBevelOuter(bvRaised);
  EXPECT_EQ(fAddress->TextFrameWidth(), 2) << "bevels count only with a bevel kind";
  fAddress->SetBevelKind(bkTile);
  EXPECT_EQ(fAddress->TextFrameWidth(), 4);
  EXPECT_EQ(fAddress->FrameWidth(), 2);
  fAddress->SetCtl3D(false);
  EXPECT_EQ(fAddress->FrameWidth(), 1);
  EXPECT_EQ(fAddress->PlainFrameWidth(), 1);
  EXPECT_EQ(fAddress->TextFrameWidth(), 3);
}

TEST_F(TskEditTest, FrameOnScreenShowsTheStateAndTheNativeEditTakesTheSectionsColours) {
  struct Case {
    const char* name;
    std::function<void(TskEdit&)> make;
    TColor frame;  // a pixel of the frame's left band, halfway down
    TColor face;   // the native edit's background
    TColor font;
  };
  const Case cases[] = {
      {"normal", [](TskEdit&) {}, kStateColor[0], kFace, kFont},
      {"focused", [](TskEdit& e) { e.SetFocus(); }, kStateColor[1], kHotFace, kHotFont},
      {"under the mouse",
       [](TskEdit& e) { e.Perform(CM_MOUSEENTER, 0, reinterpret_cast<LPARAM>(&e)); },
       kStateColor[1], kHotFace, kHotFont},
      {"read-only", [](TskEdit& e) { e.SetReadOnly(true); }, kStateColor[0], kFace, kFont},
  };
  for (const Case& c : cases) {
    TskEdit* e = NewEdit(std::string("Case") + std::to_string(&c - cases), 200, 30);
    e->SetText("root");
    Pump();
    c.make(*e);
    Pump();
    EXPECT_EQ(Hex(FramePixel(*e, 0, 10)), Hex(c.frame)) << c.name;
    EXPECT_EQ(Hex(FramePixel(*e, 60, 1)), Hex(c.frame)) << c.name << ": top band";
    EXPECT_EQ(Hex(FramePixel(*e, 120, 10)), Hex(c.frame)) << c.name << ": right band";
    EXPECT_EQ(Hex(ColorToRGB(e->Color())), Hex(c.face)) << c.name;
    EXPECT_EQ(Hex(e->Font().Color()), Hex(c.font)) << c.name;
    // The native edit paints its client in those colours, its text in the font colour.
    EXPECT_EQ(Hex(FramePixel(*e, 110, 10)), Hex(c.face)) << c.name;
    EXPECT_GT(TextPixels(*e, c.font), 5) << c.name;
    delete e;
    fForm->SetFocus();
    Pump();
  }

  // Focus lost: the normal state comes back.
  fAddress->SetFocus();
  Pump();
  ASSERT_EQ(Hex(FramePixel(*fAddress, 0, 10)), Hex(kStateColor[1]));
  fPassword->SetFocus();
  Pump();
  EXPECT_EQ(Hex(FramePixel(*fAddress, 0, 10)), Hex(kStateColor[0]));
  EXPECT_EQ(Hex(ColorToRGB(fAddress->Color())), Hex(kFace));
  EXPECT_EQ(Hex(FramePixel(*fPassword, 0, 10)), Hex(kStateColor[1]));
}

TEST_F(TskEditTest, DisabledFrameIsBlendedWithTheParent) {
  fAddress->SetEnabled(false);
  Pump();
  // Without a parent image the frame is tinted halfway towards the parent's colour.
  const TColor shown = FramePixel(*fAddress, 0, 10);
  auto half = [](int a, int b) { return (a + b) / 2; };
  EXPECT_NEAR(GetRValue(shown), half(GetRValue(kStateColor[0]), GetRValue(kParent)), 2);
  EXPECT_NEAR(GetGValue(shown), half(GetGValue(kStateColor[0]), GetGValue(kParent)), 2);
  EXPECT_NEAR(GetBValue(shown), half(GetBValue(kStateColor[0]), GetBValue(kParent)), 2);
  // The mouse does not make a disabled edit hot.
  fAddress->Perform(CM_MOUSEENTER, 0, reinterpret_cast<LPARAM>(fAddress));
  Pump();
  EXPECT_EQ(Hex(FramePixel(*fAddress, 0, 10)), Hex(shown));
}

TEST_F(TskEditTest, CustomColoursStayTheEdits) {
  fAddress->SkinData().SetCustomColor(true);
  fAddress->SkinData().SetCustomFont(true);
  fAddress->SetColor(clWhite);
  fAddress->Font().SetColor(clBlack);
  fAddress->SetFocus();
  Pump();
  EXPECT_EQ(Hex(ColorToRGB(fAddress->Color())), Hex(clWhite));
  EXPECT_EQ(Hex(fAddress->Font().Color()), Hex(clBlack));
  EXPECT_EQ(Hex(FramePixel(*fAddress, 0, 10)), Hex(kStateColor[1])) << "the frame is skinned";
}

TEST_F(TskEditTest, PrintedImageShowsPasswordCharactersNeverTheText) {
  fPassword->SetText("secret");
  TskEdit* stars = NewEdit("Stars", 200, 80);
  stars->SetText("******");
  TskEdit* plain = NewEdit("Plain", 200, 130);
  plain->SetText("secret");
  Pump();
  auto printed = [](TskEdit& e) {
    TBitmap image = painttest::MakeBitmap(e.Width(), e.Height());
    SendMessage(e.Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(image.Canvas().Handle()),
                PRF_CLIENT);
    return image;
  };
  const TBitmap password = printed(*fPassword);
  // The frame of the printed image comes from the skin; the native edit printed inside it.
  EXPECT_EQ(Hex(PixelOf(password, 0, 10)), Hex(kStateColor[0]));
  EXPECT_EQ(Hex(PixelOf(password, 110, 10)), Hex(kFace));
  EXPECT_TRUE(painttest::SamePixels(password, printed(*stars)));
  EXPECT_FALSE(painttest::SamePixels(password, printed(*plain)));
  // The cached image, printed text included, holds the stars as well.
  EXPECT_TRUE(
      painttest::SamePixels(*fPassword->SkinData().CacheBmp(), *stars->SkinData().CacheBmp()));
}

TEST_F(TskEditTest, TypingSelectionAndClipboardWorkThroughTheNativeEdit) {
  ClickInto(*fAddress);
  Screen().TypeText("192.168.0.5");
  Pump();
  EXPECT_EQ(fAddress->Text(), "192.168.0.5");
  EXPECT_GT(TextPixels(*fAddress, kHotFont), 10) << "the typed text shows in the hot colour";
  // Select the last part with the keyboard, copy it, paste it into the password field.
  Screen().KeyDown(VK_SHIFT);
  for (int i = 0; i < 3; ++i)
    Screen().KeyPress(VK_LEFT);
  Screen().KeyUp(VK_SHIFT);
  Pump();
  DWORD from = 0, to = 0;
  SendMessage(fAddress->Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&from),
              reinterpret_cast<LPARAM>(&to));
  EXPECT_EQ(from, 8u);
  EXPECT_EQ(to, 11u);
  Chord('C', 'c');
  EXPECT_EQ(GetClipboardText(), "0.5");
  ClickInto(*fPassword);
  Chord('V', 'v');
  EXPECT_EQ(fPassword->Text(), "0.5");
  // A password never reaches the clipboard.
  Chord('A', 'a');
  Chord('C', 'c');
  EXPECT_EQ(GetClipboardText(), "0.5");
  Chord('X', 'x');
  EXPECT_EQ(fPassword->Text(), "0.5");
  // The frame is still the skin's after all that editing.
  EXPECT_EQ(Hex(FramePixel(*fPassword, 0, 10)), Hex(kStateColor[1]));
  EXPECT_EQ(Hex(FramePixel(*fAddress, 0, 10)), Hex(kStateColor[0]));
}

TEST_F(TskEditTest, WithoutASkinItIsTheFrameworksEdit) {
  fSkin->Manager().Tables().SkinData().Loaded = false;
  TskEdit* e = NewEdit("Unskinned", 200, 30);
  e->SetText("root");
  Pump();
  EXPECT_EQ(Hex(ColorToRGB(e->Color())), Hex(ColorToRGB(clWindow)));
  // The classic sunken edge: its outer top-left line is the button shadow, not a skin colour.
  EXPECT_EQ(Hex(FramePixel(*e, 0, 10)), Hex(GetSysColor(COLOR_BTNSHADOW)));
  ClickInto(*e);
  Screen().KeyPress(VK_END);
  Screen().TypeText("x");
  Pump();
  EXPECT_EQ(e->Text(), "rootx");
}

}  // namespace
