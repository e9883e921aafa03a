// The fade-in when a skinned form is shown: with and without a compositor the screen moves from
// what lay under the form to the form's image, and the form ends up opaque with no output
// window left.
#include <gtest/gtest.h>

#include <vector>

#include "framework/Forms.h"
#include "platform/HeadlessScreen.h"
#include "platform/WindowPaint.h"
#include "skin/window/FormFadeIn.h"
#include "skin/window/TskSkinProvider.h"
#include "tests/skin/paint/PaintTestSupport.h"
#include "tests/skin/window/ProviderFixture.h"

namespace {

using painttest::PixelOf;

// Switches the headless screen's compositor for one test.
class TCompositorScope {
 public:
  explicit TCompositorScope(bool on) : fWas(HeadlessScreen()->LayeredWindowsAvailable()) {
    HeadlessScreen()->SetLayeredWindowsAvailable(on);
  }
  ~TCompositorScope() {
    HeadlessScreen()->SetLayeredWindowsAvailable(fWas);
    SetFadeInObserver({});
  }
  TCompositorScope(const TCompositorScope&) = delete;
  TCompositorScope& operator=(const TCompositorScope&) = delete;

 private:
  bool fWas;
};

struct TSeenStep {
  int Weight;
  TColor Screen;  // the screen at the form's centre while the step showed
};

class FormShowFadeInTest : public TskSkinProviderTest {
 protected:
  // A white window where the form will show, so that the screen there is known.
  void CoverTheFormsPlace() {
    TRect r;
    GetWindowRect(Hwnd(), &r);
    TCustomForm* cover = fApp->CreateForm<TForm>();
    cover->SetBorderStyle(bsNone);
    cover->SetColor(clWhite);
    cover->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    cover->Show();
    THeadlessScreen::ProcessPending();
  }

  std::vector<TSeenStep> ShowWatchingTheFade() {
    std::vector<TSeenStep> seen;
    SetFadeInObserver([&](HWND output, const TBitmap&, int weight) {
      EXPECT_NE(output, nullptr);
      const TRect r = WindowRect();
      seen.push_back({weight, ScreenPixel((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2)});
    });
    fForm->Show();
    SetFadeInObserver({});
    THeadlessScreen::ProcessPending();
    return seen;
  }
};

TEST_F(FormShowFadeInTest, ShowingFadesFromWhatLayBeneathToTheForm) {
  for (const bool composited : {true, false}) {
    SCOPED_TRACE(composited ? "with a compositor" : "without a compositor");
    TCompositorScope scope(composited);
    NewSkinnedForm(bsSingle);
    fManager->AnimEffects().FormShow.Time = 24;  // three blend steps
    fForm->HandleNeeded();
    CoverTheFormsPlace();

    const std::vector<TSeenStep> seen = ShowWatchingTheFade();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].Weight, 0);
    EXPECT_EQ(seen[1].Weight, 85);
    EXPECT_EQ(seen[2].Weight, 170);
    EXPECT_EQ(seen[3].Weight, 255);
    // Weight 0 shows what lay there (white), not an unpainted form; then the form comes in.
    EXPECT_GE(GetRValue(seen[0].Screen), 254);
    EXPECT_LT(GetRValue(seen[1].Screen), GetRValue(seen[0].Screen));
    EXPECT_LT(GetRValue(seen[2].Screen), GetRValue(seen[1].Screen));

    TBitmap image;
    fProvider->PaintWindowImage(image);
    const TRect r = WindowRect();
    const TColor formCentre = PixelOf(image, image.Width() / 2, image.Height() / 2);
    EXPECT_EQ(seen[3].Screen, formCentre);
    // Afterwards the form itself shows, opaque, and no output window is left.
    EXPECT_EQ(RunningFadeWindow(), nullptr);
    EXPECT_FALSE(GetWindowLong(Hwnd(), GWL_EXSTYLE) & WS_EX_LAYERED);
    EXPECT_EQ(ScreenPixel((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2), formCentre);

    delete fForm;
    fForm = nullptr;
    THeadlessScreen::ProcessPending();
  }
}

// No fade without the manager's show animation; a dialog follows the dialog animation instead.
TEST_F(FormShowFadeInTest, WhichShowsFade) {
  TCompositorScope scope(true);
  NewSkinnedForm(bsSingle);
  fManager->AnimEffects().FormShow.Active = false;
  EXPECT_TRUE(ShowWatchingTheFade().empty());
  delete fForm;

  NewSkinnedForm(bsDialog);
  fManager->AnimEffects().FormShow.Active = false;
  fManager->AnimEffects().DialogShow.Time = 16;
  const std::vector<TSeenStep> dialog = ShowWatchingTheFade();
  ASSERT_EQ(dialog.size(), 3u);
  EXPECT_EQ(dialog.back().Weight, 255);
}

}  // namespace
