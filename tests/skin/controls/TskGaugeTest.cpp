#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/FormReader.h"
#include "framework/Forms.h"
#include "platform/HeadlessScreen.h"
#include "platform/WindowManager.h"
#include "skin/controls/SkinControls.h"
#include "skin/controls/TskGauge.h"

namespace {

class TskGaugeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowManager().Reset();
    fApp = new TApplication(nullptr);
    fForm = fApp->CreateForm<TForm>();
    fForm->SetBounds(10, 10, 300, 120);
    fGauge = new TskGauge(fForm);
    fGauge->SetParent(fForm);
  }
  void TearDown() override {
    delete fApp;
    WindowManager().Reset();
  }
  TApplication* fApp = nullptr;
  TForm* fForm = nullptr;
  TskGauge* fGauge = nullptr;
};

TEST_F(TskGaugeTest, DefaultsAndThePercentage) {
  EXPECT_EQ(fGauge->Width(), 120);
  EXPECT_EQ(fGauge->Height(), 30);
  EXPECT_EQ(fGauge->Progress(), 47);
  EXPECT_EQ(fGauge->PercentDone(), 47);
  EXPECT_EQ(fGauge->Suffix(), "%");
  struct Case {
    int min, max, progress, percent;
  };
  for (const Case& c :
       {Case{0, 0, 0, 0}, Case{0, 3, 1, 33}, Case{0, 3, 2, 66}, Case{-50, 50, 0, 50},
        Case{10, 20, 20, 100}, Case{0, 2147483647, 2147483647, 100}}) {
    fGauge->SetMinValue(std::min(c.min, fGauge->MinValue()));
    fGauge->SetMaxValue(c.max);
    fGauge->SetMinValue(c.min);
    fGauge->SetProgress(c.progress);
    EXPECT_EQ(fGauge->PercentDone(), c.percent) << c.min << ".." << c.max << " at " << c.progress;
  }
  EXPECT_EQ(TskGauge::PartOf(50, 493), 246);
  EXPECT_EQ(TskGauge::PartOf(100, 493), 493);
}

TEST_F(TskGaugeTest, ProgressIsClampedAndEveryChangeIsAnnounced) {
  std::vector<int> changes;
  fGauge->OnChange = [&](TObject*) { changes.push_back(fGauge->Progress()); };
  fGauge->SetMaxValue(1000);
  fGauge->SetProgress(150);
  fGauge->SetProgress(151);  // the same percentage: still a change
  fGauge->SetProgress(151);  // no change: no event
  fGauge->SetProgress(5000);
  fGauge->SetProgress(-3);
  EXPECT_EQ(changes, (std::vector<int>{150, 151, 1000, 0}));
  fGauge->SetMaxValue(100);
  fGauge->SetProgress(150);
  EXPECT_EQ(fGauge->Progress(), 100);
  // A lower maximum pulls the progress down, a higher minimum pushes it up.
  fGauge->SetMaxValue(40);
  EXPECT_EQ(fGauge->Progress(), 40);
  fGauge->SetProgress(0);
  fGauge->SetMinValue(10);
  EXPECT_EQ(fGauge->Progress(), 10);
}

TEST_F(TskGaugeTest, BoundsThatCrossAreRefusedWithTheRangeInTheMessage) {
  try {
    fGauge->SetMinValue(200);
    FAIL() << "a minimum above the maximum was taken";
  } catch (const EInvalidOperation& e) {
    EXPECT_EQ(e.Message(), "Value must be between -2147483647 and 99");
  }
  fGauge->SetMinValue(10);
  try {
    fGauge->SetMaxValue(5);
    FAIL() << "a maximum below the minimum was taken";
  } catch (const EInvalidOperation& e) {
    EXPECT_EQ(e.Message(), "Value must be between 11 and 2147483647");
  }
  EXPECT_EQ(fGauge->MinValue(), 10);
  EXPECT_EQ(fGauge->MaxValue(), 100);
}

TEST_F(TskGaugeTest, FormDataMayGiveTheBoundsInAnyOrder) {
  RegisterSkinControlClasses();
  auto* root = new TForm(fApp);
  ReadComponentFromText(*root,
                        "object F: TForm\n"
                        "  object g: TskGauge\n"
                        "    MinValue = 200\n"
                        "    MaxValue = 300\n"
                        "    Progress = 250\n"
                        "    Kind = gkVerticalBar\n"
                        "    SkinData.SkinSection = 'gauge'\n"
                        "  end\n"
                        "end\n");
  auto* g = dynamic_cast<TskGauge*>(root->FindComponent("g"));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->MinValue(), 200);
  EXPECT_EQ(g->MaxValue(), 300);
  EXPECT_EQ(g->Progress(), 250);
  EXPECT_EQ(g->Kind(), gkVerticalBar);
  EXPECT_EQ(g->SkinData().SkinSection(), "GAUGE");
}

TEST_F(TskGaugeTest, TheUnskinnedBarFillsItsShareInTheForeColour) {
  fGauge->SetBounds(10, 10, 202, 20);  // a 200-pixel drawing area inside the frame
  fGauge->SetForeColor(clBlue);
  fGauge->SetBackColor(clWhite);
  fGauge->SetShowText(false);
  fGauge->SetProgress(25);
  fForm->Show();
  fApp->ProcessMessages();
  const TPoint origin = fGauge->ClientToScreen({0, 0});
  THeadlessScreen& screen = *HeadlessScreen();
  const int filled = TskGauge::PartOf(25, 201);
  EXPECT_EQ(screen.PixelAt(origin.X, origin.Y + 10), clBlack);  // the frame
  EXPECT_EQ(screen.PixelAt(origin.X + 1, origin.Y + 10), clBlue);
  EXPECT_EQ(screen.PixelAt(origin.X + filled, origin.Y + 10), clBlue);
  EXPECT_EQ(screen.PixelAt(origin.X + filled + 1, origin.Y + 10), clWhite);
  EXPECT_EQ(screen.PixelAt(origin.X + 200, origin.Y + 10), clWhite);
}

}  // namespace
