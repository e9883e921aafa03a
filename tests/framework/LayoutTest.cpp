// Layout rules of controls: anchors, size constraints, right-to-left reading, and the
// properties children take from their parent.
#include <algorithm>
#include <string>
#include <vector>

#include "FrameworkFixture.h"
#include "framework/FormReader.h"
#include "framework/StdCtrls.h"
#include "framework/SysUtils.h"
#include "platform/PngCodec.h"

namespace {

TEST_F(FrameworkTest, AnchoredChildrenFollowTheParentsResizeWithoutDrift) {
  struct TCase {
    TAnchors anchors;
    TRect grown;  // bounds after the client grows from 400 x 300 to 460 x 340
  };
  // Start bounds: 100, 80, 120 x 60 (centre 160, 110).
  const TCase cases[] = {
      {akLeft | akTop, {100, 80, 220, 140}},
      {akLeft | akTop | akRight, {100, 80, 280, 140}},
      {akRight | akBottom, {160, 120, 280, 180}},
      {akLeft | akRight | akTop | akBottom, {100, 80, 280, 180}},
      {akTop, {124, 80, 244, 140}},   // centre 160 * 460 / 400 = 184
      {akLeft, {100, 94, 220, 154}},  // centre 110 * 340 / 300 = 124.67
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.anchors);
    TForm form(nullptr);
    form.SetClientSize(400, 300);
    auto* box = new TGroupBox(&form);  // a window
    box->SetParent(&form);
    box->SetBounds(100, 80, 120, 60);
    box->SetAnchors(c.anchors);
    auto* label = new TLabel(&form);  // windowless
    label->SetAutoSize(false);
    label->SetParent(&form);
    label->SetAnchors(c.anchors);
    label->SetBounds(100, 80, 120, 60);

    form.SetClientSize(460, 340);
    EXPECT_EQ(box->BoundsRect(), c.grown);
    EXPECT_EQ(label->BoundsRect(), c.grown);
    // Many small steps and back: measured from where the rule was taken, never accumulated.
    for (int w = 461; w < 480; ++w)
      form.SetClientSize(w, 300 + (w % 7));
    form.SetClientSize(400, 300);
    EXPECT_EQ(box->BoundsRect(), (TRect{100, 80, 220, 140}));
    EXPECT_EQ(label->BoundsRect(), (TRect{100, 80, 220, 140}));
  }
}

// A shown form resized through its window (as the user's sizing does) moves anchored children,
// and a move of the child by the program becomes the new base of its rule.
TEST_F(FrameworkTest, AnchorsFollowWindowSizingAndExplicitMovesResetTheRule) {
  TForm* form = fApp->CreateForm<TForm>();
  form->SetClientSize(300, 200);
  auto* ok = new TButton(form);
  ok->SetParent(form);
  ok->SetBounds(200, 160, 80, 24);
  ok->SetAnchors(akRight | akBottom);
  form->Show();
  Pump();
  TRect wr;
  GetWindowRect(form->Handle(), &wr);
  SetWindowPos(form->Handle(), nullptr, 0, 0, wr.Width() + 50, wr.Height() + 30,
               SWP_NOMOVE | SWP_NOZORDER);
  Pump();
  EXPECT_EQ(form->ClientWidth(), 350);
  EXPECT_EQ(ok->BoundsRect(), (TRect{250, 190, 330, 214}));
  TRect shown;
  GetWindowRect(ok->Handle(), &shown);
  EXPECT_EQ(form->ScreenToClient({shown.Left, shown.Top}), (TPoint{250, 190}));

  EXPECT_EQ(form->ClientHeight(), 230);
  ok->SetLeft(10);
  form->SetClientSize(300, 170);
  EXPECT_EQ(form->ClientHeight(), 170);
  EXPECT_EQ(ok->BoundsRect(), (TRect{-40, 130, 40, 154}));
}

TEST_F(FrameworkTest, ConstraintsLimitEverySizeChangeAndReadFromFormData) {
  TForm* form = fApp->CreateForm<TForm>();
  ReadComponentFromText(*form, R"(
object Sized: TForm
  Width = 400
  Height = 300
  Constraints.MinWidth = 250
  Constraints.MinHeight = 200
  object Stretch: TGroupBox
    Left = 10
    Top = 10
    Width = 100
    Height = 50
    Anchors = [akLeft, akTop, akRight]
    Constraints.MaxWidth = 130
    Constraints.MinWidth = 60
  end
end)");
  auto* stretch = dynamic_cast<TGroupBox*>(form->FindComponent("Stretch"));
  ASSERT_NE(stretch, nullptr);
  EXPECT_EQ(stretch->Constraints().MaxWidth(), 130);

  // Direct sets, both sides of the range.
  stretch->SetWidth(20);
  EXPECT_EQ(stretch->Width(), 60);
  stretch->SetWidth(500);
  EXPECT_EQ(stretch->Width(), 130);
  stretch->SetWidth(100);

  // Anchored stretching stops at the maximum, and shrinking back restores the width.
  form->SetWidth(480);
  EXPECT_EQ(stretch->Width(), 130);
  form->SetWidth(400);
  EXPECT_EQ(stretch->Width(), 100);

  // A window sized below the form's minimum (the user's drag) is held at the minimum; a
  // constraint raised later grows the control at once.
  form->Show();
  Pump();
  SetWindowPos(form->Handle(), nullptr, 0, 0, 100, 90, SWP_NOMOVE | SWP_NOZORDER);
  Pump();
  TRect wr;
  GetWindowRect(form->Handle(), &wr);
  EXPECT_EQ(wr.Width(), 250);
  EXPECT_EQ(wr.Height(), 200);
  EXPECT_EQ(form->Width(), 250);
  stretch->Constraints().SetMinWidth(150);
  EXPECT_EQ(stretch->Width(), 150);

  // The user's drag on the sizing corner stops at the minimum too.
  SetWindowPos(form->Handle(), nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER);
  Pump();
  GetWindowRect(form->Handle(), &wr);
  Screen().Drag({wr.Right - 2, wr.Bottom - 2}, {wr.Right - 300, wr.Bottom - 280}, 6);
  Pump();
  GetWindowRect(form->Handle(), &wr);
  EXPECT_EQ(wr.Width(), 250);
  EXPECT_EQ(wr.Height(), 200);
}

TEST_F(FrameworkTest, ChildrenFollowTheParentsHintSwitchAndReadingOrderUntilTheyHaveTheirOwn) {
  TForm form(nullptr);
  auto* box = new TGroupBox(&form);
  box->SetParent(&form);
  auto* follower = new TLabel(&form);
  follower->SetParent(box);
  auto* own = new TLabel(&form);
  own->SetParent(box);
  own->SetShowHint(false);

  form.SetShowHint(true);
  EXPECT_TRUE(box->ShowHint());
  EXPECT_TRUE(follower->ShowHint());
  EXPECT_FALSE(own->ShowHint());
  auto* late = new TLabel(&form);  // parented after the switch: takes it on insertion
  late->SetParent(box);
  EXPECT_TRUE(late->ShowHint());
  form.SetShowHint(false);
  EXPECT_FALSE(follower->ShowHint());
  own->SetParentShowHint(true);
  form.SetShowHint(true);
  EXPECT_TRUE(own->ShowHint());

  form.SetBiDiMode(bdRightToLeft);
  EXPECT_EQ(follower->BiDiMode(), bdRightToLeft);
  EXPECT_TRUE(follower->ParentBiDiMode());
  own->SetBiDiMode(bdRightToLeftReadingOnly);
  form.SetBiDiMode(bdLeftToRight);
  EXPECT_EQ(follower->BiDiMode(), bdLeftToRight);
  EXPECT_EQ(own->BiDiMode(), bdRightToLeftReadingOnly);

  // The flags a text painter adds: alignment mirrors only in the full mode.
  struct TCase {
    TBiDiMode mode;
    UINT in;
    UINT out;
  };
  const TCase cases[] = {
      {bdLeftToRight, DT_LEFT, DT_LEFT},
      {bdLeftToRight, DT_RIGHT, DT_RIGHT},
      {bdRightToLeft, DT_LEFT, DT_RIGHT | DT_RTLREADING},
      {bdRightToLeft, DT_RIGHT, DT_LEFT | DT_RTLREADING},
      {bdRightToLeft, DT_CENTER, DT_CENTER | DT_RTLREADING},
      {bdRightToLeftNoAlign, DT_LEFT, DT_LEFT | DT_RTLREADING},
      {bdRightToLeftReadingOnly, DT_RIGHT, DT_RIGHT | DT_RTLREADING},
  };
  for (const TCase& c : cases) {
    own->SetBiDiMode(c.mode);
    EXPECT_EQ(own->DrawTextBiDiModeFlags(c.in), c.out) << c.mode << " " << c.in;
  }
}

}  // namespace

namespace {

int CountPixels(THeadlessScreen& screen, const TRect& r, TColor colour) {
  int n = 0;
  for (int y = r.Top; y < r.Bottom; ++y) {
    for (int x = r.Left; x < r.Right; ++x)
      n += screen.PixelAt(x, y) == colour ? 1 : 0;
  }
  return n;
}

// A band of BorderWidth in the control's colour and the bevels lie outside the client area;
// aligned children fill what is left.
TEST_F(FrameworkTest, BorderWidthAndBevelsTakeTheirBandFromTheClientArea) {
  TForm* form = fApp->CreateForm<TForm>();
  form->SetBounds(40, 40, 300, 220);
  auto* panel = new TGroupBox(form);
  panel->SetParent(form);
  panel->SetCaption("");
  panel->SetBounds(10, 10, 200, 150);
  panel->SetColor(clRed);
  panel->SetBorderWidth(6);
  panel->SetBevelKind(bkTile);
  panel->SetBevelInner(bvNone);
  panel->SetBevelOuter(bvRaised);
  panel->SetBevelWidth(2);
  panel->SetBevelEdges(beLeft | beTop | beRight);  // none at the bottom
  EXPECT_EQ(panel->BorderExtent(), (TRect{8, 8, 8, 6}));
  EXPECT_EQ(panel->ClientWidth(), 184);  // before the window exists
  EXPECT_EQ(panel->ClientHeight(), 136);
  form->Show();
  Pump();
  EXPECT_EQ(panel->ClientWidth(), 184);
  EXPECT_EQ(panel->ClientHeight(), 136);
  const TPoint clientAt = OnScreen(*panel, 0, 0);
  TRect window;
  GetWindowRect(panel->Handle(), &window);
  EXPECT_EQ(clientAt.X - window.Left, 8);
  EXPECT_EQ(clientAt.Y - window.Top, 8);
  // The band (inside the bevel) shows the control's colour all round.
  const TColor red = ColorToRGB(clRed);
  EXPECT_EQ(CountPixels(Screen(),
                        {window.Left + 2, window.Top + 2, window.Right - 2, window.Top + 8}, red),
            (window.Width() - 4) * 6);
  EXPECT_EQ(Screen().PixelAt(window.Left + 3, window.Bottom - 1), red);  // no bottom bevel
  // Bevel: the raised outer edge is light on the top-left.
  EXPECT_NE(Screen().PixelAt(window.Left, window.Top + 20), red);

  // Changing the border on a live window moves the client area at once.
  panel->SetBorderWidth(0);
  Pump();
  EXPECT_EQ(panel->ClientWidth(), 196);
}

TEST_F(FrameworkTest, FieldsWithoutCtl3DAreFlatAndChildrenFollowTheParent) {
  TForm* form = fApp->CreateForm<TForm>();
  auto* box = new TGroupBox(form);
  box->SetParent(form);
  auto* field = new TEdit(form);
  field->SetParent(box);
  form->Show();
  Pump();
  EXPECT_TRUE(GetWindowLong(field->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  box->SetCtl3D(false);
  EXPECT_FALSE(field->Ctl3D());
  EXPECT_FALSE(GetWindowLong(field->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  EXPECT_TRUE(GetWindowLong(field->Handle(), GWL_STYLE) & WS_BORDER);
  field->SetCtl3D(true);
  box->SetCtl3D(true);
  box->SetCtl3D(false);
  EXPECT_TRUE(field->Ctl3D());  // its own setting now
}

TEST_F(FrameworkTest, AlphaBlendedFormsAreLayeredAndTheIconComesFromFormOrApplication) {
  TForm* form = fApp->CreateForm<TForm>();
  form->SetBounds(100, 100, 200, 150);
  form->SetColor(clWhite);
  const TPoint inside{200, 180};
  const TColor below = Screen().PixelAt(inside.X, inside.Y);
  form->SetAlphaBlendValue(300);  // clamped
  EXPECT_EQ(form->AlphaBlendValue(), 255);
  form->SetAlphaBlendValue(128);
  form->SetAlphaBlend(true);
  form->Show();
  Pump();
  EXPECT_TRUE(GetWindowLong(form->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);
  const TColor shown = Screen().PixelAt(inside.X, inside.Y);
  EXPECT_NEAR(GetRValue(shown), (255 * 128 + GetRValue(below) * 127) / 255, 2);
  form->SetAlphaBlend(false);
  Pump();
  EXPECT_FALSE(GetWindowLong(form->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);
  EXPECT_EQ(Screen().PixelAt(inside.X, inside.Y), ColorToRGB(clWhite));

  // Icons: the application's until the form has one; both are answered to the frame.
  TBitmap red(16, 16);
  red.Canvas().Brush().SetColor(clRed);
  red.Canvas().FillRect({0, 0, 16, 16});
  const std::vector<std::uint8_t> png = SavePngToMemory(*red.Dib());
  EXPECT_EQ(SendMessage(form->Handle(), WM_GETICON, ICON_SMALL, 0), 0);
  fApp->Icon().LoadFromBytes(png);
  ASSERT_NE(fApp->Icon().Handle(), nullptr);
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessage(form->Handle(), WM_GETICON, ICON_SMALL, 0)),
            fApp->Icon().Handle());
  form->Icon().LoadFromBytes(png);
  Pump();
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessage(form->Handle(), WM_GETICON, ICON_SMALL, 0)),
            form->Icon().Handle());
  TRect wr;
  GetWindowRect(form->Handle(), &wr);
  EXPECT_GT(CountPixels(Screen(), {wr.Left, wr.Top, wr.Left + 30, wr.Top + 25}, ColorToRGB(clRed)),
            100);  // drawn in the caption
}

TEST_F(FrameworkTest, ScreenListsTheInstalledFontFamiliesOnceEachInOrder) {
  const std::vector<std::string>& fonts = ::Screen->Fonts();
  ASSERT_FALSE(fonts.empty());
  EXPECT_NE(std::find(fonts.begin(), fonts.end(), "DejaVu Sans"), fonts.end());
  for (std::size_t i = 1; i < fonts.size(); ++i)
    EXPECT_LT(CompareText(fonts[i - 1], fonts[i]), 0) << fonts[i - 1] << " / " << fonts[i];
}

}  // namespace
