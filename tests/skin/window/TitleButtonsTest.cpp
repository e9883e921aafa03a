// User caption buttons on the headless screen with the program's own skin: their place beside
// the system buttons, their glyph drawn with its see-through colour, hit codes, hot and pressed
// states, and the events of a click.
#include <gtest/gtest.h>

#include <vector>

#include "skin/paint/PieceCopy.h"
#include "skin/paint/SectionPaint.h"
#include "skin/window/TskTitleButtons.h"
#include "tests/skin/paint/PaintTestSupport.h"
#include "tests/skin/window/ProviderFixture.h"

namespace {

using painttest::PixelOf;
using painttest::SetPixelOf;

constexpr TColor kKey = 0x00FF00;   // the glyph's see-through colour (its bottom-left pixel)
constexpr TColor kInk = 0xC00000;   // the glyph's picture: a dark blue block
constexpr int kGlyphW = 20, kGlyphH = 12;
constexpr int kInkLeft = 6, kInkRight = 14, kInkTop = 3, kInkBottom = 9;  // exclusive right/bottom

TBitmap Glyph() {
  TBitmap glyph = painttest::SolidBitmap(kGlyphW, kGlyphH, kKey);
  for (int y = kInkTop; y < kInkBottom; ++y)
    for (int x = kInkLeft; x < kInkRight; ++x)
      SetPixelOf(glyph, x, y, kInk);
  return glyph;
}

struct TClick {
  bool down;
  TObject* sender;
  TMouseButton button;
  int x, y;
};

class TitleButtonsTest : public TskSkinProviderTest {
 protected:
  void Pump() { THeadlessScreen::ProcessPending(); }
  LRESULT HitAt(TPoint screen) {
    return SendMessage(Hwnd(), WM_NCHITTEST, 0, MAKELPARAM(screen.X, screen.Y));
  }

  // A skinned form with two user buttons: 0 with the glyph, 1 without one.
  void NewFormWithButtons(TBorderIcons icons = biSystemMenu | biMinimize) {
    NewSkinnedForm(bsSingle, icons);
    TskTitleButtons& buttons = fProvider->TitleButtons();
    buttons.Add()->SetGlyph(Glyph());
    buttons.Add()->SetName("Plain");
    for (int i = 0; i < buttons.Count(); ++i) {
      TskTitleButton* b = buttons.Items(i);
      b->OnMouseDown = [this](TObject* s, TMouseButton mb, TShiftState, int x, int y) {
        clicks.push_back({true, s, mb, x, y});
      };
      b->OnMouseUp = [this](TObject* s, TMouseButton mb, TShiftState, int x, int y) {
        clicks.push_back({false, s, mb, x, y});
      };
    }
    ShowAndSettle();
  }
  TskTitleButton& Button(int i) { return *fProvider->TitleButtons().Items(i); }

  // The glyph's top-left corner in window coordinates, as drawn in a normal or pressed button.
  TPoint GlyphOrigin(bool pressed) {
    const TRect& b = Button(0).Data.Bounds;
    const int shift = pressed ? 1 : 0;
    return {b.Left + (b.Width() - kGlyphW) / 2 + shift, b.Top + (b.Height() - kGlyphH) / 2 + shift};
  }
  // The screen and the cache at a window point.
  TColor Shown(TPoint p) {
    const TRect r = WindowRect();
    EXPECT_EQ(HeadlessScreen()->PixelAt(r.Left + p.X, r.Top + p.Y),
              PixelOf(*fProvider->SkinData().CacheBmp(), p.X, p.Y));
    return PixelOf(*fProvider->SkinData().CacheBmp(), p.X, p.Y);
  }
  // What lies under button 0's glyph at a window point: the clean caption from ButtonsBackup
  // with the skin's user-button image in the given state over it.
  TColor UnderGlyph(TPoint p, int state) {
    TBitmap under(*fProvider->SkinData().CacheBmp());
    const TBitmap& backup = fProvider->ButtonsBackup();
    const int left = under.Width() - backup.Width() - 1;
    const TRect& b = Button(0).Data.Bounds;
    CopyPixels(under, b.Left, b.Top, backup, b.Left - left, b.Top, b.Width(), b.Height());
    PaintGlyphState(&under, {b.Left, b.Top}, state, UserMask(), 1);
    return PixelOf(under, p.X, p.Y);
  }
  const TskMaskData& UserMask() {
    return fManager->Tables().Masks()[static_cast<std::size_t>(fProvider->UserButtonMask)];
  }
  int UserMaskWidth() { return MaskStateImageSize(UserMask()).cx; }

  std::vector<TClick> clicks;
};

// User buttons sit left of the system buttons (at the frame without a window menu), are as wide
// as their glyph + 2 or the skin's user-button image, whichever is wider, shorten the caption
// text, and answer their own hit codes; a disabled one counts as caption.
TEST_F(TitleButtonsTest, LayoutAndHitCodes) {
  struct Case {
    const char* name;
    TBorderIcons icons;
  };
  for (const Case& c : {Case{"beside close and minimize", biSystemMenu | biMinimize},
                        Case{"without a window menu", 0}}) {
    SCOPED_TRACE(c.name);
    NewSkinnedForm(bsSingle, c.icons);
    ShowAndSettle();
    const int textRightAlone = fProvider->CaptionTextRect().Right;
    delete fForm;
    NewFormWithButtons(c.icons);
    ASSERT_GE(fProvider->UserButtonMask, 0) << "the internal skin has a user-button mask";

    const int firstRight = c.icons & biSystemMenu ? fProvider->BtnMinData.Bounds.Left
                                                  : WindowRect().Width() - fProvider->FrameThickX();
    const TRect& b0 = Button(0).Data.Bounds;
    const TRect& b1 = Button(1).Data.Bounds;
    EXPECT_EQ(b0.Right, firstRight);
    EXPECT_EQ(b0.Width(), std::max(kGlyphW + 2, UserMaskWidth()));
    EXPECT_EQ(b1.Right, b0.Left);
    EXPECT_EQ(b1.Width(), UserMaskWidth());
    if (c.icons & biSystemMenu) {
      EXPECT_EQ(b0.Top, fProvider->BtnCloseData.Bounds.Top);
    }
    EXPECT_EQ(Button(0).Data.MaskIndex, fProvider->UserButtonMask);
    EXPECT_EQ(textRightAlone - fProvider->CaptionTextRect().Right, b0.Width() + b1.Width());

    EXPECT_EQ(HitAt(CentreOf(b0)), kUserButtonBase);
    EXPECT_EQ(HitAt(CentreOf(b1)), kUserButtonBase + 1);
    Button(1).SetEnabled(false);
    Pump();
    EXPECT_EQ(HitAt(CentreOf(Button(1).Data.Bounds)), HTCAPTION);
    // Without the skin's image the button keeps its place but has no mask.
    Button(0).SetUseSkinData(false);
    Pump();
    EXPECT_EQ(Button(0).Data.MaskIndex, -1);
    EXPECT_EQ(Button(0).Data.Bounds, b0);
    delete fForm;
  }
}

// The glyph is drawn centred over the clean caption, its key colour see-through; hovering makes
// the button hot, pressing shifts the glyph one pixel right and down, and leaving puts it back.
TEST_F(TitleButtonsTest, GlyphHotAndPressed) {
  NewFormWithButtons();
  const TPoint normal = GlyphOrigin(false);
  const TPoint inkLeft{normal.X + kInkLeft, normal.Y + kInkTop};
  const TPoint pastInk{normal.X + kInkRight, normal.Y + kInkBottom};  // first pixel right/below
  const TPoint keyCorner{normal.X, normal.Y + kGlyphH - 1};
  EXPECT_EQ(Shown(inkLeft), kInk);
  EXPECT_NE(Shown(pastInk), kInk);
  EXPECT_EQ(Shown(keyCorner), UnderGlyph(keyCorner, 0));

  const TPoint centre = CentreOf(Button(0).Data.Bounds);
  HeadlessScreen()->MouseMove(centre.X, centre.Y);
  Pump();
  EXPECT_EQ(Button(0).Data.BtnState, 1);
  EXPECT_EQ(fProvider->HotButton, kUserButtonBase);
  EXPECT_EQ(Shown(inkLeft), kInk);
  EXPECT_EQ(Shown(keyCorner), UnderGlyph(keyCorner, 1));

  HeadlessScreen()->ButtonDown(centre.X, centre.Y);
  Pump();
  EXPECT_EQ(Button(0).Data.BtnState, 2);
  EXPECT_NE(Shown(inkLeft), kInk);  // the ink moved right and down
  EXPECT_EQ(Shown(pastInk), kInk);
  EXPECT_EQ(Shown(keyCorner), UnderGlyph(keyCorner, 2));
  HeadlessScreen()->ButtonUp(centre.X, centre.Y);
  Pump();
  EXPECT_EQ(Button(0).Data.BtnState, 0);
  EXPECT_EQ(Shown(inkLeft), kInk);
  EXPECT_NE(Shown(pastInk), kInk);
}

// A click reports down and up with the button as sender and the screen point; a press taken off
// the button reports only the down.
TEST_F(TitleButtonsTest, ClickEvents) {
  NewFormWithButtons();
  const TPoint on = CentreOf(Button(1).Data.Bounds);
  HeadlessScreen()->MouseMove(on.X, on.Y);
  HeadlessScreen()->ButtonDown(on.X, on.Y);
  HeadlessScreen()->ButtonUp(on.X, on.Y);
  Pump();
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_TRUE(clicks[0].down);
  EXPECT_FALSE(clicks[1].down);
  for (const TClick& click : clicks) {
    EXPECT_EQ(click.sender, &Button(1));
    EXPECT_EQ(click.button, mbLeft);
    EXPECT_EQ(click.x, on.X);
    EXPECT_EQ(click.y, on.Y);
  }

  // The other button, far enough from the first click not to make a double click.
  clicks.clear();
  const TPoint other = CentreOf(Button(0).Data.Bounds);
  HeadlessScreen()->MouseMove(other.X, other.Y);
  HeadlessScreen()->ButtonDown(other.X, other.Y);
  Pump();
  const TPoint off = CentreOf({0, 60, WindowRect().Width(), 120});
  HeadlessScreen()->MouseMove(off.X, off.Y);
  Pump();
  EXPECT_EQ(Button(0).Data.BtnState, 0);
  HeadlessScreen()->ButtonUp(off.X, off.Y);
  Pump();
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_TRUE(clicks[0].down);
  EXPECT_EQ(clicks[0].sender, &Button(0));
}

}  // namespace
