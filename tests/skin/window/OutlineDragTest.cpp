// ResizeMode rmBorder: the outline's geometry, and real drags on the headless screen that move or
// size the form only when the button is released, with the outline shown meanwhile.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Window.h"
#include "skin/window/OutlineDrag.h"
#include "tests/skin/window/ProviderFixture.h"

namespace {

TEST(OutlineDragGeometryTest, MovesAndSizesWithinTheMinimum) {
  const TRect start{100, 100, 300, 250};
  const TPoint from{150, 110};
  const TSize minimum{80, 60};
  struct Case {
    const char* name;
    bool moving;
    int hit;
    TPoint mouse;
    TRect expected;
  };
  const Case cases[] = {
      {"move", true, HTCAPTION, {170, 95}, {120, 85, 320, 235}},
      {"left edge", false, HTLEFT, {60, 0}, {60, 100, 300, 250}},
      {"right edge", false, HTRIGHT, {400, 0}, {100, 100, 400, 250}},
      {"top edge", false, HTTOP, {0, 40}, {100, 40, 300, 250}},
      {"bottom edge", false, HTBOTTOM, {0, 300}, {100, 100, 300, 300}},
      {"top-left corner", false, HTTOPLEFT, {90, 80}, {90, 80, 300, 250}},
      {"top-right corner", false, HTTOPRIGHT, {350, 80}, {100, 80, 350, 250}},
      {"bottom-left corner", false, HTBOTTOMLEFT, {90, 260}, {90, 100, 300, 260}},
      {"bottom-right corner", false, HTBOTTOMRIGHT, {320, 270}, {100, 100, 320, 270}},
      {"any other code sizes at the bottom-right", false, HTCAPTION, {320, 270},
       {100, 100, 320, 270}},
      {"left edge past the minimum", false, HTLEFT, {290, 0}, {220, 100, 300, 250}},
      {"right edge past the left", false, HTRIGHT, {50, 0}, {100, 100, 180, 250}},
      {"top edge past the minimum", false, HTTOP, {0, 249}, {100, 190, 300, 250}},
      {"bottom-right corner past both", false, HTBOTTOMRIGHT, {0, 0}, {100, 100, 180, 160}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DragOutline(start, c.moving, c.hit, from, c.mouse, minimum), c.expected) << c.name;
  }
}

class OutlineDragTest : public TskSkinProviderTest {
 protected:
  void Pump() { THeadlessScreen::ProcessPending(); }
  static int OutlineEdgesShown() {
    int n = 0;
    for (HWND h : WindowManager().TopLevels())
      if (GetClassNameOf(h) == "TvkOutlineEdge" && IsWindowVisible(h))
        ++n;
    return n;
  }
};

// Dragging the caption shows the outline and leaves the form in place; the release moves the form
// to the outline with its size kept. Dragging the right border sizes it, never below the
// form's minimum width.
TEST_F(OutlineDragTest, TheFormFollowsTheOutlineOnRelease) {
  NewSkinnedForm(bsSizeable, biSystemMenu | biMinimize | biMaximize);
  fProvider->SetResizeMode(rmBorder);
  fForm->Constraints().SetMinWidth(200);
  ShowAndSettle();
  const TRect before = WindowRect();

  const TPoint caption = OnScreen(before.Width() / 2, fProvider->FrameThickY() + 4);
  ASSERT_EQ(SendMessage(Hwnd(), WM_NCHITTEST, 0, MAKELPARAM(caption.X, caption.Y)), HTCAPTION);
  HeadlessScreen()->MouseMove(caption.X, caption.Y);
  HeadlessScreen()->ButtonDown(caption.X, caption.Y);
  Pump();
  ASSERT_TRUE(OutlineDrag().Dragging());
  HeadlessScreen()->MouseMove(caption.X + 40, caption.Y + 25);
  Pump();
  EXPECT_EQ(WindowRect(), before);
  EXPECT_EQ(OutlineEdgesShown(), 4);
  const TRect moved{before.Left + 40, before.Top + 25, before.Right + 40, before.Bottom + 25};
  EXPECT_EQ(OutlineDrag().Outline(), moved);
  // The outline's bottom-right corner lies outside the form: the outline shows there.
  EXPECT_EQ(ScreenPixel(moved.Right - 1, moved.Bottom - 1), TColor(0));
  HeadlessScreen()->ButtonUp(caption.X + 40, caption.Y + 25);
  Pump();
  EXPECT_FALSE(OutlineDrag().Dragging());
  EXPECT_EQ(OutlineEdgesShown(), 0);
  EXPECT_EQ(WindowRect(), moved);

  // The right border, dragged far left: the minimum width holds.
  const TPoint border = OnScreen(moved.Width() - 2, moved.Height() / 2);
  ASSERT_EQ(SendMessage(Hwnd(), WM_NCHITTEST, 0, MAKELPARAM(border.X, border.Y)), HTRIGHT);
  HeadlessScreen()->MouseMove(border.X, border.Y);
  HeadlessScreen()->ButtonDown(border.X, border.Y);
  HeadlessScreen()->MouseMove(moved.Left + 10, border.Y);
  Pump();
  EXPECT_EQ(WindowRect(), moved);
  HeadlessScreen()->ButtonUp(moved.Left + 10, border.Y);
  Pump();
  const TRect sized = WindowRect();
  EXPECT_EQ(sized.Left, moved.Left);
  EXPECT_EQ(sized.Top, moved.Top);
  EXPECT_EQ(sized.Width(), 200);
  EXPECT_EQ(sized.Height(), moved.Height());
  // The frame follows the new size.
  EXPECT_EQ(fProvider->SkinData().CacheBmp()->Width(), 200);
}

}  // namespace
