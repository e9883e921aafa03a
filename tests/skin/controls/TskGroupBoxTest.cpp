#include "skin/controls/TskGroupBox.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/Forms.h"
#include "platform/WindowManager.h"
#include "skin/store/TskIniText.h"
#include "skin/store/TskSkinManager.h"
#include "tests/skin/paint/PaintTestSupport.h"

namespace {

using painttest::PixelOf;

// Faces of plain colours: the outer box yellow, group boxes blue, caption backgrounds red.
constexpr const char* kBoxSkin =
    "[OUTER]\nCOLOR=65535\n[GROUPBOX]\nCOLOR=16711680\nFONTCOLOR=16777215\n"
    "[CHECKBOX]\nCOLOR=255\n[CAPTIONBG]\nCOLOR=65280\n";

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
  TskGroupBox* NewBox(TWinControl* parent, TRect bounds, const std::string& caption) {
    auto* box = new TskGroupBox(fForm);
    box->SetParent(parent);
    box->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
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
  TskGroupBox* box = NewBox(fForm, {0, 0, 389, 61}, "Main Interface:");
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
  TskGroupBox* outer = NewBox(fForm, {3, 5, 500, 250}, "Outer");
  outer->SkinData().SetSkinSection("OUTER");
  TskGroupBox* inner = NewBox(outer, {100, 60, 300, 120}, "Settings:");
  TskGroupBox* empty = NewBox(outer, {100, 190, 300, 50}, "");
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
  TskGroupBox* box = NewBox(fForm, {3, 5, 300, 100}, "Download Interface");
  box->RebuildImage();
  const TBitmap& image = *box->SkinData().CacheBmp();
  const TRect caption = box->CaptionRect();
  EXPECT_EQ(PixelOf(image, 1, 0), clGreen);
  EXPECT_EQ(PixelOf(image, caption.Left, 0), clGreen) << "no CHECKBOX without the parent's image";
  EXPECT_EQ(Count(image, {0, 0, 300, 100}, clRed), 0);
  EXPECT_EQ(PixelOf(image, 150, 99), clBlue);
}

}  // namespace
