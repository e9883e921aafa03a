// The form-frame provider on the headless screen with the program's own skin: frame geometry
// against the window layer's own non-client layout, the window region from the border mask's
// corners, the caption, the active and inactive looks, when the cache is recomposed, snapping,
// WM_PRINT, minimizing and removing the skin.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "platform/HeadlessScreen.h"
#include "platform/WindowManager.h"
#include "platform/WindowPaint.h"
#include "skin/paint/SectionPaint.h"
#include "skin/store/SkinCommand.h"
#include "skin/store/TskSkinManager.h"
#include "skin/window/FormFadeIn.h"
#include "skin/window/ScreenSnap.h"
#include "skin/window/TskSkinProvider.h"
#include "tests/skin/paint/PaintTestSupport.h"
#include "tests/skin/window/ProviderFixture.h"

namespace {

using painttest::PixelOf;

// The provider paints into exactly the non-client area the window layer gives each style: its
// client offset is where the layer puts the client, and skinning changes no size.
TEST_F(TskSkinProviderTest, FrameGeometryFollowsTheSystemMetricsOfEachBorderStyle) {
  struct Case {
    TBorderStyle style;
    const char* name;
    int caption, frameX, frameY;
    bool icon;
  };
  const Case cases[] = {
      {bsNone, "bsNone", 0, 0, 0, false},
      {bsSingle, "bsSingle", 19, 3, 3, true},
      {bsSizeable, "bsSizeable", 19, 4, 4, true},
      {bsDialog, "bsDialog", 19, 3, 3, false},
      {bsToolWindow, "bsToolWindow", 16, 3, 3, false},
      {bsSizeToolWin, "bsSizeToolWin", 16, 4, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewSkinnedForm(c.style);
    const TRect before = WindowRect();
    ShowAndSettle();
    const TRect after = WindowRect();
    EXPECT_EQ(after.Width(), before.Width());
    EXPECT_EQ(after.Height(), before.Height());
    EXPECT_EQ(fForm->ClientWidth(), 300);
    EXPECT_EQ(fForm->ClientHeight(), 160);

    EXPECT_EQ(fProvider->CaptionBandHeight(), c.caption);
    EXPECT_EQ(fProvider->FrameThickX(), c.frameX);
    EXPECT_EQ(fProvider->FrameThickY(), c.frameY);
    EXPECT_EQ(fProvider->IconShown(), c.icon);
    EXPECT_EQ(fProvider->IconSize().cx, c.icon ? 16 : 0);
    EXPECT_EQ(fProvider->TopAreaHeight(), c.caption == 0 ? 0 : c.caption + c.frameY);

    TPoint origin{0, 0};
    ClientToScreen(Hwnd(), &origin);
    const TPoint offset = fProvider->ClientOffset();
    EXPECT_EQ(offset.X, origin.X - after.Left);
    EXPECT_EQ(offset.Y, origin.Y - after.Top);
    // The cache covers the whole window.
    ASSERT_NE(fProvider->SkinData().CacheBmp(), nullptr);
    EXPECT_EQ(fProvider->SkinData().CacheBmp()->Width(), after.Width());
    EXPECT_EQ(fProvider->SkinData().CacheBmp()->Height(), after.Height());
    delete fForm;
  }
}

// Hit testing stays the window's: caption, borders and client answer as the style says, and a
// form with a skinned frame still moves by its caption.
TEST_F(TskSkinProviderTest, HitCodesOfEachBorderStyle) {
  struct Case {
    TBorderStyle style;
    const char* name;
    LRESULT caption, leftEdge, bottomRight;
  };
  const Case cases[] = {
      {bsNone, "bsNone", HTCLIENT, HTCLIENT, HTCLIENT},
      {bsSingle, "bsSingle", HTCAPTION, HTBORDER, HTBORDER},
      {bsSizeable, "bsSizeable", HTCAPTION, HTLEFT, HTBOTTOMRIGHT},
      {bsDialog, "bsDialog", HTCAPTION, HTBORDER, HTBORDER},
      {bsToolWindow, "bsToolWindow", HTCAPTION, HTBORDER, HTBORDER},
      {bsSizeToolWin, "bsSizeToolWin", HTCAPTION, HTLEFT, HTBOTTOMRIGHT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewSkinnedForm(c.style);
    ShowAndSettle();
    const TRect r = WindowRect();
    const auto hit = [&](int x, int y) {
      return SendMessage(Hwnd(), WM_NCHITTEST, 0, MAKELPARAM(r.Left + x, r.Top + y));
    };
    const int captionY = fProvider->FrameThickY() + fProvider->CaptionBandHeight() / 2;
    EXPECT_EQ(hit(r.Width() / 3, captionY), c.caption);
    EXPECT_EQ(hit(1, r.Height() / 2), c.leftEdge);
    EXPECT_EQ(hit(r.Width() - 3, r.Height() - 3), c.bottomRight);
    EXPECT_EQ(hit(r.Width() / 2, r.Height() / 2), HTCLIENT);
    delete fForm;
  }
}

// The FORM border mask of the program's skin has see-through corner pixels: they are cut out of
// the window region, so the screen shows what lies behind there, and a form without a border
// gets no region at all.
TEST_F(TskSkinProviderTest, CornerRunsOfTheBorderMaskBecomeHolesInTheWindowRegion) {
  NewSkinnedForm(bsSingle);
  ShowAndSettle();
  const std::vector<TRect>& runs = fProvider->RegionRects();
  ASSERT_FALSE(runs.empty());
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(Hwnd(), region), RGN_ERROR);
  const TRect r = WindowRect();
  for (const TRect& run : runs) {
    // Every run lies in a corner square and is left out of the region.
    EXPECT_TRUE(run.Left < 16 || run.Right > r.Width() - 16) << run.Left << "," << run.Top;
    EXPECT_TRUE(run.Top < 16 || run.Bottom > r.Height() - 16) << run.Left << "," << run.Top;
    EXPECT_FALSE(PtInRegion(region, run.Left, run.Top));
  }
  // The outermost corner pixels are holes; the middle and the caption are not.
  for (const TPoint p : {TPoint{0, 0}, TPoint{r.Width() - 1, 0}, TPoint{0, r.Height() - 1},
                         TPoint{r.Width() - 1, r.Height() - 1}})
    EXPECT_FALSE(PtInRegion(region, p.X, p.Y)) << p.X << "," << p.Y;
  EXPECT_TRUE(PtInRegion(region, r.Width() / 2, r.Height() / 2));
  EXPECT_TRUE(PtInRegion(region, r.Width() / 2, 5));
  DeleteObject(region);
  // On the screen the hole shows the desktop behind the window, the frame beside it the skin.
  EXPECT_EQ(ScreenPixel(r.Left, r.Top), ScreenPixel(r.Left - 1, r.Top));
  EXPECT_NE(ScreenPixel(r.Left + 1, r.Top + r.Height() / 2), ScreenPixel(r.Left - 1, r.Top));

  delete fForm;
  NewSkinnedForm(bsNone);
  ShowAndSettle();
  HRGN none = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(Hwnd(), none), RGN_ERROR);
  DeleteObject(none);
}

// A caption too long for the band is cut before the caption buttons (with an ellipsis), never
// drawn over them; a short caption is drawn where the text area begins.
TEST_F(TskSkinProviderTest, TheCaptionIsShortenedBeforeTheButtons) {
  NewSkinnedForm(bsSingle);
  ShowAndSettle();
  const auto captionBand = [&] {
    TBitmap* cache = fProvider->SkinData().CacheBmp();
    return TBitmap(*cache);
  };
  fForm->SetCaption("");
  THeadlessScreen::ProcessPending();
  const TBitmap empty = captionBand();
  fForm->SetCaption(std::string(400, 'W'));
  THeadlessScreen::ProcessPending();
  const TBitmap longText = captionBand();
  fForm->SetCaption("Hi");
  THeadlessScreen::ProcessPending();
  const TBitmap shortText = captionBand();

  const TRect text = fProvider->CaptionTextRect();
  ASSERT_GT(text.Width(), 50);
  ASSERT_FALSE(fProvider->BtnCloseData.Bounds.IsEmpty());
  ASSERT_FALSE(fProvider->BtnMinData.Bounds.IsEmpty());
  const auto differing = [&](const TBitmap& a, const TBitmap& b, int left, int right) {
    int n = 0;
    for (int y = 0; y < fProvider->CaptionBandHeight() + fProvider->FrameThickY(); ++y)
      for (int x = left; x < right; ++x)
        n += PixelOf(a, x, y) != PixelOf(b, x, y) ? 1 : 0;
    return n;
  };
  const int width = empty.Width();
  // The long text fills its area up to the end and stops there.
  EXPECT_GT(differing(empty, longText, text.Right - 30, text.Right), 0);
  EXPECT_EQ(differing(empty, longText, text.Right, width), 0);
  // The short one leaves the end of the area alone.
  EXPECT_GT(differing(empty, shortText, text.Left, text.Left + 20), 0);
  EXPECT_EQ(differing(empty, shortText, text.Left + 60, width), 0);
}

// Active and inactive windows differ in the frame (the border mask's second image when active)
// and in the caption text's colour (the title section's hot font colour).
TEST_F(TskSkinProviderTest, ActiveAndInactiveLooks) {
  NewSkinnedForm(bsSingle);
  ShowAndSettle();
  const int title = fManager->FindSection("FORMTITLE");
  ASSERT_GE(title, 0);
  const TskGeneralData& section = fManager->Tables().GeneralData()[static_cast<std::size_t>(title)];
  const auto countColour = [&](TColor colour) {
    const TBitmap& cache = *fProvider->SkinData().CacheBmp();
    const TRect text = fProvider->CaptionTextRect();
    int n = 0;
    for (int y = text.Top; y < text.Bottom; ++y)
      for (int x = text.Left; x < text.Right; ++x)
        n += PixelOf(cache, x, y) == colour ? 1 : 0;
    return n;
  };
  ASSERT_TRUE(fProvider->FormIsActive());
  const TBitmap active(*fProvider->SkinData().CacheBmp());
  EXPECT_GT(countColour(section.HotFontColor[0]), 0);
  EXPECT_EQ(countColour(section.FontColor[0]), 0);

  // Another window takes the activation.
  TCustomForm* other = fApp->CreateForm<TForm>();
  other->SetBounds(600, 500, 100, 80);
  other->Show();
  THeadlessScreen::ProcessPending();
  ASSERT_FALSE(fProvider->FormIsActive());
  const TBitmap inactive(*fProvider->SkinData().CacheBmp());
  EXPECT_GT(countColour(section.FontColor[0]), 0);
  EXPECT_EQ(countColour(section.HotFontColor[0]), 0);
  // The left frame strip shows the other image of the border mask.
  const int y = active.Height() / 2;
  bool frameDiffers = false;
  for (int x = 0; x < fProvider->FrameThickX(); ++x)
    frameDiffers = frameDiffers || PixelOf(active, x, y) != PixelOf(inactive, x, y);
  EXPECT_TRUE(frameDiffers);
  // And the screen follows the cache.
  const TRect r = WindowRect();
  EXPECT_EQ(ScreenPixel(r.Left + 1, r.Top + y), PixelOf(inactive, 1, y));
}

// The whole window image is composed once and then only copied: repaints that change nothing
// compose nothing; every change that marks the image does so once.
TEST_F(TskSkinProviderTest, TheCacheIsRecomposedOnlyWhenMarkedChanged) {
  NewSkinnedForm(bsSingle);
  ShowAndSettle();
  const auto full = [&] { return fProvider->FullCompositions(); };
  std::uint64_t n = full();
  ASSERT_GE(n, 1u);

  SendMessage(Hwnd(), WM_NCPAINT, 0, 0);
  InvalidateRect(Hwnd(), nullptr, TRUE);
  THeadlessScreen::ProcessPending();
  RedrawWindow(Hwnd(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  THeadlessScreen::ProcessPending();
  EXPECT_EQ(full(), n) << "a repaint without a change recomposed the image";

  fForm->SetCaption("Another caption");
  THeadlessScreen::ProcessPending();
  EXPECT_EQ(full(), n + 1) << "a new caption";
  n = full();

  fForm->SetClientSize(320, 170);
  THeadlessScreen::ProcessPending();
  EXPECT_EQ(full(), n + 1) << "a new size";
  EXPECT_EQ(fProvider->SkinData().CacheBmp()->Width(), WindowRect().Width());
  n = full();

  TCustomForm* other = fApp->CreateForm<TForm>();
  other->SetBounds(600, 500, 100, 80);
  other->Show();
  THeadlessScreen::ProcessPending();
  EXPECT_EQ(full(), n + 1) << "deactivation";
  n = full();

  // A skin whose FORM section keeps the caption band: activation repaints only the band.
  const_cast<TskGeneralData&>(*fProvider->SkinData().Section()).ReservedBoolean = true;
  fForm->SetCaption("Band kept");
  THeadlessScreen::ProcessPending();
  ASSERT_NE(fProvider->TitleBackup(), nullptr);
  n = full();
  const std::uint64_t captions = fProvider->CaptionCompositions();
  SetActiveWindow(Hwnd());
  THeadlessScreen::ProcessPending();
  ASSERT_TRUE(fProvider->FormIsActive());
  EXPECT_EQ(full(), n);
  EXPECT_EQ(fProvider->CaptionCompositions(), captions + 1);
  // The band recomposed over the kept background equals a full composition of the same state
  // (the frame below the band is left as it was: such a skin draws it alike in both states).
  const TBitmap fast(*fProvider->SkinData().CacheBmp());
  fProvider->SkinData().BGChanged = true;
  fProvider->RebuildFrame();
  THeadlessScreen::ProcessPending();
  EXPECT_EQ(full(), n + 1);
  const TBitmap slow(*fProvider->SkinData().CacheBmp());
  ASSERT_EQ(fast.Width(), slow.Width());
  for (int y = 0; y < fProvider->CaptionBandHeight() + fProvider->FrameThickY(); ++y)
    for (int x = 0; x < fast.Width(); ++x)
      ASSERT_EQ(PixelOf(fast, x, y), PixelOf(slow, x, y)) << x << "," << y;
}

TEST(ScreenSnapTest, CoordinatesSnapWithinTheBufferAndNotBeyond) {
  struct Case {
    int p, edge, offset, buffer, expected;
  };
  // A window 200 wide against a right edge at 1000 with a buffer of 10.
  const Case cases[] = {
      {791, 1000, 200, 10, 800},  // 9 short: snaps
      {790, 1000, 200, 10, 790},  // 10 short: stays
      {809, 1000, 200, 10, 800},  // 9 beyond: snaps back
      {810, 1000, 200, 10, 810},  // 10 beyond: stays
      {800, 1000, 200, 10, 800},  // flush already
      {5, 0, 0, 10, 0},           // left edge
      {-9, 0, 0, 10, 0},          // left edge, partly off the screen
      {-10, 0, 0, 10, -10},
      {791, 1000, 200, 0, 791},  // no buffer, no snapping
  };
  for (const Case& c : cases)
    EXPECT_EQ(SnapCoordinate(c.p, c.edge, c.offset, c.buffer), c.expected)
        << c.p << " to " << c.edge << " - " << c.offset << " within " << c.buffer;
  // Both edges of an axis near (a window almost as wide as the work area): left and top win.
  const TPoint both = SnapToWorkArea({3, 4}, {995, 760}, {0, 0, 1000, 768}, {0, 0}, 10);
  EXPECT_EQ(both.X, 0);
  EXPECT_EQ(both.Y, 0);
}

// A moving form snaps to the work area's edges when ScreenSnap is on, within SnapBuffer only;
// a maximized form and a form without ScreenSnap do not.
TEST_F(TskSkinProviderTest, AMovingFormSnapsToTheWorkAreaEdges) {
  NewSkinnedForm(bsSingle);
  HeadlessScreen()->SetWorkArea({0, 0, 1024, 740});
  ShowAndSettle();
  const int width = WindowRect().Width();
  const int height = WindowRect().Height();
  const auto moveTo = [&](int x, int y) {
    SetWindowPos(Hwnd(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    THeadlessScreen::ProcessPending();
    return TPoint{WindowRect().Left, WindowRect().Top};
  };
  EXPECT_EQ(moveTo(1024 - width - 9, 300).X, 1024 - width - 9) << "off by default";
  fProvider->SetScreenSnap(true);
  EXPECT_EQ(moveTo(1024 - width - 9, 300).X, 1024 - width);
  EXPECT_EQ(moveTo(1024 - width - 10, 300).X, 1024 - width - 10);
  EXPECT_EQ(moveTo(200, 740 - height - 3).Y, 740 - height);
  EXPECT_EQ(moveTo(7, 6), (TPoint{0, 0}));
  fProvider->SetSnapBuffer(3);
  EXPECT_EQ(moveTo(1024 - width - 5, 300).X, 1024 - width - 5);
}

// WM_PRINT draws the whole window, frame, client and child windows, as the screen shows it.
TEST_F(TskSkinProviderTest, PrintRendersTheWholeWindowAsOnScreen) {
  NewSkinnedForm(bsSingle);
  auto* button = new TButton(fForm);
  button->SetParent(fForm);
  button->SetBounds(20, 30, 100, 25);
  button->SetCaption("Inside");
  ShowAndSettle();
  const TRect r = WindowRect();
  TBitmap printed(r.Width(), r.Height(), pf24bit);
  SendMessage(Hwnd(), WM_PRINT, reinterpret_cast<WPARAM>(printed.Canvas().Handle()),
              PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN);
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(Hwnd(), region), RGN_ERROR);
  int compared = 0;
  for (int y = 0; y < r.Height(); ++y) {
    for (int x = 0; x < r.Width(); ++x) {
      if (!PtInRegion(region, x, y))
        continue;
      ASSERT_EQ(PixelOf(printed, x, y), ScreenPixel(r.Left + x, r.Top + y)) << x << "," << y;
      ++compared;
    }
  }
  DeleteObject(region);
  EXPECT_GT(compared, r.Width() * r.Height() * 9 / 10);
  // The button is part of it: its face is not the form's ground.
  const TPoint offset = fProvider->ClientOffset();
  EXPECT_NE(PixelOf(printed, offset.X + 70, offset.Y + 42),
            PixelOf(printed, offset.X + 70, offset.Y + 80));
}

// Minimizing releases the cache; restoring composes it again at the window's size.
TEST_F(TskSkinProviderTest, MinimizingReleasesTheCacheAndRestoringRebuildsIt) {
  NewSkinnedForm(bsSingle);
  ShowAndSettle();
  const TBitmap* cache = fProvider->SkinData().CacheBmp();
  ASSERT_GT(cache->Width(), 0);
  SendMessage(Hwnd(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ASSERT_TRUE(IsIconic(Hwnd()));
  EXPECT_EQ(cache->Width(), 0);
  EXPECT_EQ(cache->Height(), 0);
  THeadlessScreen::ProcessPending();
  SendMessage(Hwnd(), WM_SYSCOMMAND, SC_RESTORE, 0);
  THeadlessScreen::ProcessPending();
  ASSERT_FALSE(IsIconic(Hwnd()));
  EXPECT_EQ(cache->Width(), WindowRect().Width());
  EXPECT_EQ(cache->Height(), WindowRect().Height());
}

// The skin commands a form answers, and the way back to a standard window when the skin goes.
TEST_F(TskSkinProviderTest, SkinCommandsAndRemovingTheSkin) {
  NewSkinnedForm(bsSingle);
  ShowAndSettle();
  EXPECT_EQ(reinterpret_cast<TskProviderLink*>(SendSkinCommand(Hwnd(), CMD_GET_PROVIDER, 0)),
            static_cast<TskProviderLink*>(fProvider));
  EXPECT_EQ(ProviderOf(fForm), fProvider);
  EXPECT_EQ(SendSkinCommand(Hwnd(), CMD_IS_SKINNED, 0), 1);
  const TPoint offset = fProvider->ClientOffset();
  EXPECT_EQ(SendSkinCommand(Hwnd(), CMD_GET_OFFSET, 0), MAKELONG(offset.X, offset.Y));
  SharedBgRef = {};
  SendSkinCommand(Hwnd(), CMD_GET_CACHE, 0);
  EXPECT_TRUE(SharedBgRef.Ready);
  EXPECT_EQ(SharedBgRef.Bmp, fProvider->SkinData().CacheBmp());
  EXPECT_EQ(SharedBgRef.X, offset.X);
  EXPECT_EQ(SharedBgRef.Y, offset.Y);
  // Skinned: no system menu style (the skin draws the buttons), the skin's colour.
  EXPECT_EQ(GetWindowLong(Hwnd(), GWL_STYLE) & WS_SYSMENU, 0);
  EXPECT_EQ(fForm->Color(), fManager->GlobalColor());

  fManager->RemoveSkin();
  THeadlessScreen::ProcessPending();
  EXPECT_NE(GetWindowLong(Hwnd(), GWL_STYLE) & WS_SYSMENU, 0);
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(Hwnd(), region), RGN_ERROR);
  DeleteObject(region);
  EXPECT_EQ(fForm->Color(), clBtnFace);
  EXPECT_EQ(fProvider->SkinData().CacheBmp()->Width(), 0);
}

TEST_F(TskSkinProviderTest, ASecondProviderOnTheFormStaysInert) {
  NewSkinnedForm(bsSingle);
  auto* second = new TskSkinProvider(fForm);
  EXPECT_EQ(second->Form(), nullptr);
  ShowAndSettle();
  EXPECT_EQ(ProviderOf(fForm), fProvider);
  EXPECT_GE(fProvider->FullCompositions(), 1u);
  delete second;
  EXPECT_EQ(ProviderOf(fForm), fProvider);
  EXPECT_EQ(ProviderForms().size(), 1u);
}

TEST(FormFadeInTest, StepsAndWeights) {
  EXPECT_EQ(FadeStepCount(0), 0);
  EXPECT_EQ(FadeStepCount(7), 0);
  EXPECT_EQ(FadeStepCount(8), 1);
  EXPECT_EQ(FadeStepCount(100), 12);
  EXPECT_EQ(FadeWeight(0, 12), 0);
  EXPECT_EQ(FadeWeight(1, 12), 21);
  EXPECT_EQ(FadeWeight(11, 12), 231);
  EXPECT_EQ(FadeWeight(0, 0), 255);
}

// The fade-in without a compositor blends from what the screen showed to the window's image and
// then gets out of the way: the frames move from the screen's picture towards the window's, the
// last frame is the window itself, and no output window is left.
TEST_F(TskSkinProviderTest, TheFadeInBlendsFromTheScreenToTheWindowImage) {
  HeadlessScreen()->SetLayeredWindowsAvailable(false);
  struct TRestore {
    ~TRestore() { HeadlessScreen()->SetLayeredWindowsAvailable(true); }
  } restore;
  NewSkinnedForm(bsSingle);
  ShowAndSettle();
  TBitmap image;
  fProvider->PaintWindowImage(image);
  // A plain white window covers the form: the screen there shows white, not the form.
  TCustomForm* cover = fApp->CreateForm<TForm>();
  cover->SetBorderStyle(bsNone);
  cover->SetColor(clWhite);
  cover->SetBounds(WindowRect().Left, WindowRect().Top, WindowRect().Width(), WindowRect().Height());
  cover->Show();
  THeadlessScreen::ProcessPending();
  const TRect r = WindowRect();
  const int cx = image.Width() / 2;
  const int cy = image.Height() / 2;
  ASSERT_EQ(ScreenPixel(r.Left + cx, r.Top + cy), clWhite);

  std::vector<TBitmap> frames;
  RunFormFadeIn(*fForm, fProvider, 24, [&](const TBitmap& frame) { frames.emplace_back(frame); });
  ASSERT_EQ(frames.size(), 4u);  // three blend steps and the final image
  const auto red = [&](const TBitmap& b) { return GetRValue(PixelOf(b, cx, cy)); };
  EXPECT_GE(red(frames[0]), 254);  // weight 0: the screen alone (the blend rounds down)
  EXPECT_LT(red(frames[1]), red(frames[0]));
  EXPECT_LT(red(frames[2]), red(frames[1]));
  EXPECT_EQ(PixelOf(frames.back(), cx, cy), PixelOf(image, cx, cy));
  EXPECT_EQ(RunningFadeWindow(), nullptr);
  // The output window is gone: the screen shows what lies there, the white cover.
  THeadlessScreen::ProcessPending();
  EXPECT_EQ(ScreenPixel(r.Left + cx, r.Top + cy), clWhite);
}

}  // namespace
