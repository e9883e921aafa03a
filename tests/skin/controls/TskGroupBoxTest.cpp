#include "skin/controls/TskGroupBox.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/Forms.h"
#include "platform/HeadlessScreen.h"
#include "platform/WindowManager.h"
#include "skin/store/SkinCommand.h"
#include "skin/store/TskIniText.h"
#include "skin/store/TskSkinManager.h"
#include "tests/skin/paint/PaintTestSupport.h"

namespace {

using painttest::Hex;
using painttest::PixelOf;
using painttest::SetPixelOf;

// Faces of plain colours: the outer box yellow, group boxes blue, caption backgrounds red.
constexpr const char* kBoxSkin =
    "[OUTER]\nCOLOR=65535\n[GROUPBOX]\nCOLOR=16711680\nFONTCOLOR=16777215\n"
    "[CHECKBOX]\nCOLOR=255\n[CAPTIONBG]\nCOLOR=65280\n"
    "[GLASS]\nCOLOR=255\nTRANSPARENCY=100\n";

class TskGroupBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowManager().Reset();
    fApp = new TApplication(nullptr);
    fApp->Initialize();
    fForm = fApp->CreateForm<TForm>();
    fForm->SetBounds(0, 0, 600, 300);
    fForm->SetColor(clGreen);
    auto* manager = new TskSkinManager(fForm);
    manager->Tables().LoadGeneralData(TskIniText(kBoxSkin));
    manager->Tables().SkinData().Loaded = true;
  }
  void TearDown() override {
    delete fApp;
    WindowManager().Reset();
  }
  // Bounds as the form data gives them: left, top, width, height.
  TskGroupBox* NewBox(TWinControl* parent, int left, int top, int width, int height,
                      const std::string& caption) {
    auto* box = new TskGroupBox(fForm);
    box->SetParent(parent);
    box->SetBounds(left, top, width, height);
    box->SetCaption(caption);
    box->Font().SetName("Arial");
    box->Font().SetHeight(-13);
    box->SkinData().UpdateIndexes();
    return box;
  }
  static int Count(const TBitmap& b, TRect r, TColor c) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        n += PixelOf(b, x, y) == c ? 1 : 0;
    return n;
  }

  TApplication* fApp = nullptr;
  TForm* fForm = nullptr;
};

TEST_F(TskGroupBoxTest, CaptionRectangleByLayout) {
  TskGroupBox* box = NewBox(fForm, 0, 0, 389, 61, "Main Interface:");
  const TRect left = box->CaptionRect();
  const int tw = left.Width() - 8;
  EXPECT_GT(tw, 40);
  EXPECT_EQ(left.Left, 6);
  EXPECT_EQ(left.Top, 0);
  EXPECT_EQ(left.Bottom, box->SkinCaptionHeight());
  box->SetCaptionLayout(clTopCenter);
  EXPECT_EQ(box->CaptionRect().Left, (389 - tw - 10) / 2);
  box->SetCaptionLayout(clTopRight);
  EXPECT_EQ(box->CaptionRect().Left, 389 - tw - 14);
  EXPECT_EQ(box->CaptionRect().Width(), tw + 8);
  // A caption wider than the box starts at the edge and ends at the other.
  box->SetWidth(30);
  EXPECT_EQ(box->CaptionRect().Left, 0);
  EXPECT_EQ(box->CaptionRect().Right, 30);
  // A negative offset lifts the caption above the frame.
  box->SetCaptionYOffset(-3);
  EXPECT_EQ(box->CaptionRect().Top, -3);
  EXPECT_EQ(box->CaptionRect().Bottom, box->SkinCaptionHeight() - 3);
}

TEST_F(TskGroupBoxTest, CaptionSitsInAGapOfTheFrameOverTheParentsImage) {
  TskGroupBox* outer = NewBox(fForm, 3, 5, 500, 250, "Outer");
  outer->SkinData().SetSkinSection("OUTER");
  TskGroupBox* inner = NewBox(outer, 100, 60, 300, 120, "Settings:");
  TskGroupBox* empty = NewBox(outer, 100, 190, 300, 50, "");
  outer->RebuildImage();
  inner->RebuildImage();
  empty->RebuildImage();
  const TBitmap& image = *inner->SkinData().CacheBmp();
  const TRect caption = inner->CaptionRect();
  const int y0 = caption.Height() / 2;
  // The band above the frame shows the outer box's image; the frame's top edge runs through
  // the middle of the caption.
  EXPECT_EQ(PixelOf(image, 1, 0), clYellow);
  EXPECT_EQ(PixelOf(image, 1, y0 - 1), clYellow);
  EXPECT_EQ(PixelOf(image, 1, y0), clBlue);
  EXPECT_EQ(PixelOf(image, 150, 119), clBlue);
  // The caption's CHECKBOX background with white text on it, in the gap.
  EXPECT_EQ(PixelOf(image, caption.Left, 0), clRed);
  EXPECT_EQ(PixelOf(image, caption.Right - 1, caption.Bottom - 1), clRed);
  EXPECT_EQ(PixelOf(image, caption.Right, caption.Bottom - 1), clBlue);
  int text = 0;
  for (int y = caption.Top; y < caption.Bottom; ++y)
    for (int x = caption.Left; x < caption.Right; ++x)
      text += GetGValue(PixelOf(image, x, y)) > 0x60 ? 1 : 0;
  EXPECT_GT(text, 10) << "white caption text";

  // Without a caption: no caption background, the frame still starts halfway down.
  const TBitmap& bare = *empty->SkinData().CacheBmp();
  EXPECT_EQ(Count(bare, {0, 0, 300, 50}, clRed), 0);
  EXPECT_EQ(PixelOf(bare, 10, y0 - 1), clYellow);
  EXPECT_EQ(PixelOf(bare, 10, y0), clBlue);

  // A CaptionSkin of its own replaces CHECKBOX.
  inner->SetCaptionSkin("CAPTIONBG");
  inner->RebuildImage();
  EXPECT_EQ(PixelOf(*inner->SkinData().CacheBmp(), caption.Left, 0), clLime);
}

TEST_F(TskGroupBoxTest, OverAParentWithoutImageTheBandTakesTheParentsColour) {
  TskGroupBox* box = NewBox(fForm, 3, 5, 300, 100, "Download Interface");
  box->RebuildImage();
  const TBitmap& image = *box->SkinData().CacheBmp();
  const TRect caption = box->CaptionRect();
  EXPECT_EQ(PixelOf(image, 1, 0), clGreen);
  EXPECT_EQ(PixelOf(image, caption.Left, 0), clGreen) << "no CHECKBOX without the parent's image";
  EXPECT_EQ(Count(image, {0, 0, 300, 100}, clRed), 0);
  EXPECT_EQ(PixelOf(image, 150, 99), clBlue);
}

TEST_F(TskGroupBoxTest, CaptionBandAndSeeThroughChildrenCopyTheParentsImagePixelForPixel) {
  TskGroupBox* outer = NewBox(fForm, 3, 5, 500, 250, "Outer");
  TskGroupBox* inner = NewBox(outer, 100, 60, 300, 120, "Settings:");
  TskGroupBox* glass = NewBox(outer, 40, 190, 200, 40, "");
  glass->SkinData().SetSkinSection("GLASS");
  outer->RebuildImage();
  // Marks in the outer image where the inner box's band and the glass box lie: each must
  // come out at the same place of the child, neither shifted nor cut.
  TBitmap& image = *outer->SkinData().CacheBmp();
  const int bandHeight = inner->CaptionRect().Height();
  for (int y = 0; y < bandHeight; ++y)
    for (int x : {0, 1, 299})
      SetPixelOf(image, 100 + x, 60 + y, RGB(x, y, 7));
  for (int y = 0; y < 40; ++y)
    for (int x : {0, 20, 199})
      SetPixelOf(image, 40 + x, 190 + y, RGB(x, y, 9));
  inner->RebuildImage();
  glass->RebuildImage();
  const TBitmap& band = *inner->SkinData().CacheBmp();
  ASSERT_EQ(band.Width(), 300);
  ASSERT_EQ(band.Height(), 120);
  // Above the frame's top edge (halfway down the caption) the band is the parent's.
  for (int y = 0; y < bandHeight / 2; ++y)
    for (int x : {0, 1, 299})
      ASSERT_EQ(Hex(PixelOf(band, x, y)), Hex(RGB(x, y, 7))) << x << "," << y;
  const TBitmap& seen = *glass->SkinData().CacheBmp();
  ASSERT_EQ(seen.Height(), 40);
  for (int y = 0; y < 40; ++y)
    for (int x : {0, 20, 199})
      ASSERT_EQ(Hex(PixelOf(seen, x, y)), Hex(RGB(x, y, 9))) << x << "," << y;
}

TEST_F(TskGroupBoxTest, OnScreenTheBoxShowsItsImageAndItsChildrenSeeIt) {
  TskGroupBox* outer = NewBox(fForm, 3, 5, 500, 250, "Main Interface:");
  TskGroupBox* glass = NewBox(outer, 40, 60, 200, 60, "Inner");
  glass->SkinData().SetSkinSection("GLASS");
  fForm->Show();
  THeadlessScreen::ProcessPending();
  THeadlessScreen& screen = *HeadlessScreen();
  auto at = [&screen](TControl& c, int x, int y) {
    const TPoint p = c.ClientToScreen({x, y});
    return screen.PixelAt(p.X, p.Y);
  };
  const TRect caption = outer->CaptionRect();
  EXPECT_EQ(Hex(at(*outer, 1, 0)), Hex(clGreen)) << "the form above the frame";
  EXPECT_EQ(Hex(at(*outer, 1, caption.Height() / 2)), Hex(clBlue)) << "the frame's top edge";
  EXPECT_EQ(Hex(at(*outer, caption.Left, caption.Bottom - 1)), Hex(clGreen))
      << "no CHECKBOX over a parent without an image: the parent's colour";
  EXPECT_EQ(Hex(at(*outer, 250, 200)), Hex(clBlue));
  // The see-through box shows the outer box's face, its caption band included.
  EXPECT_EQ(Hex(at(*glass, 100, 40)), Hex(clBlue));
  EXPECT_EQ(Hex(at(*glass, 150, 0)), Hex(clBlue));
  EXPECT_EQ(Hex(at(*glass, glass->CaptionRect().Left, 0)), Hex(clRed))
      << "CHECKBOX behind the caption over a parent with an image";
  // A new caption place reaches the screen: the frame closes where the caption was.
  outer->SetCaptionLayout(clTopRight);
  THeadlessScreen::ProcessPending();
  EXPECT_EQ(Hex(at(*outer, caption.Left, caption.Bottom - 1)), Hex(clBlue));
  EXPECT_EQ(Hex(at(*outer, outer->CaptionRect().Left, caption.Bottom - 1)), Hex(clGreen));
}

TEST_F(TskGroupBoxTest, ABoxWaitingForItsParentPaintsOnceTheParentHasPainted) {
  TskGroupBox* box = NewBox(fForm, 3, 5, 300, 100, "Download Interface");
  box->SkinData().Updating = true;
  fForm->Show();
  THeadlessScreen::ProcessPending();
  const TPoint inside = box->ClientToScreen({150, 80});
  EXPECT_NE(Hex(HeadlessScreen()->PixelAt(inside.X, inside.Y)), Hex(clBlue))
      << "a box in the update state draws nothing";
  SendSkinCommand(box->Handle(), CMD_PARENT_PAINTED, 0);
  THeadlessScreen::ProcessPending();
  EXPECT_FALSE(box->SkinData().Updating);
  EXPECT_EQ(Hex(HeadlessScreen()->PixelAt(inside.X, inside.Y)), Hex(clBlue));
}

}  // namespace
