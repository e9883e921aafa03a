// Each wrapper kind on a real window of its class under the program's skin: edits and memos
// (framework controls and plain "edit" windows), static texts, check boxes; their painting, the
// behaviour they keep, and letting go of the window (unwrapping, destruction, skin removal).
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Gdi.h"
#include "platform/WindowPaint.h"
#include "skin/paint/TskCommonData.h"
#include "skin/store/SkinCommand.h"
#include "skin/window/TvkEditWnd.h"
#include "skin/window/TvkPanelWnds.h"
#include "tests/skin/paint/PaintTestSupport.h"
#include "tests/skin/window/WrapperFixture.h"

namespace {

using namespace wrappertest;

// A colour unlike the skin's own, so pixels where the form shows through a see-through section can
// be counted by exact match in CountColour and measured against in the static-text test.
constexpr TColor kFormColor = RGB(0x30, 0x60, 0x90);

class WrapperKindsTest : public TSkinnedFormFixture {
 protected:
  // Recolours the form after the base fixture has shown it; the Pump lets that repaint reach the
  // headless screen before any test reads pixels.
  void SetUp() override {
    TSkinnedFormFixture::SetUp();
    fForm->SetColor(kFormColor);
    Pump();
  }
  // Finds the section's index in the manager, then reads its general data from the tables; a
  // missing name is reported with the name attached.
  const TskGeneralData& Section(const char* name) {
    const int index = Manager().FindSection(name);
    EXPECT_GE(index, 0) << name;
    return Manager().Tables().GeneralData()[static_cast<size_t>(index)];
  }
  // Creates a bare window of a system class, with no framework control, as a visible child of the
  // form; the rectangle is in the form's client coordinates. The Pump finishes its first paint.
  HWND Plain(const char* cls, const char* text, DWORD style, DWORD exStyle, TRect r) {
    HWND hwnd = CreateWindowEx(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, r.Left, r.Top,
                               r.Width(), r.Height(), fForm->Handle(), nullptr, nullptr, nullptr);
    Pump();
    return hwnd;
  }
  // The whole window, frame included, in screen coordinates, so a pixel at its left edge belongs
  // to the border.
  static TRect WindowOnScreen(HWND hwnd) {
    TRect r;
    GetWindowRect(hwnd, &r);
    return r;
  }
  // How many pixels of a screen rectangle have exactly this colour.
  static int CountColour(const TRect& r, TColor colour) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        n += SameRgb(HeadlessScreen()->PixelAt(x, y), colour);
    return n;
  }
};

// The edit's own colours are set first so the test can check that they are replaced on wrapping
// and given back exactly on release.
TEST_F(WrapperKindsTest, EditTakesTheSectionColoursKeepsEditingAndGivesThemBack) {
  auto* edit = new TEdit(fForm);
  edit->SetBounds(20, 20, 160, 24);
  edit->SetParent(fForm);
  edit->SetColor(RGB(1, 2, 3));
  edit->Font().SetColor(RGB(4, 5, 6));
  Pump();
  const TRect frame = WindowOnScreen(edit->Handle());
  // The classic border pixel, 10 pixels down the left edge, read before any wrapper exists.
  const TColor classicEdge = HeadlessScreen()->PixelAt(frame.Left, frame.Top + 10);

  TskCommonData data(edit, 227);
  data.SetSkinSection("EDIT");
  auto wrapper = MakeWrapper<TvkEditWnd>(true, edit->Handle(), "EDIT", &Manager(), &data);
  Pump();
  const TskGeneralData& section = Section("EDIT");
  EXPECT_TRUE(wrapper->ColorStepDone());
  EXPECT_EQ(edit->Color(), section.Color);
  // An edit's font takes the section's first hot font colour, not its plain font colour.
  EXPECT_EQ(edit->Font().Color(), section.HotFontColor[0]);
  // The edge shows the skin's border, composed in the wrapper's image.
  const TColor skinnedEdge = HeadlessScreen()->PixelAt(frame.Left, frame.Top + 10);
  EXPECT_NE(painttest::Hex(skinnedEdge), painttest::Hex(classicEdge));
  // Screen point (frame.Left, frame.Top + 10) is window point (0, 10), so it must match the same
  // pixel of the wrapper's cached image.
  EXPECT_EQ(painttest::Hex(skinnedEdge), painttest::Hex(painttest::PixelOf(wrapper->Cache(), 0, 10)));

  // Typing still edits.
  edit->SetFocus();
  Screen().TypeText("hello");
  Pump();
  EXPECT_EQ(edit->Text(), "hello");

  // After Release the colours and the border must be the pre-wrap ones, and typing must append to
  // the text ("hello" becomes "hello!").
  wrapper->Release();
  Pump();
  EXPECT_EQ(edit->Color(), RGB(1, 2, 3));
  EXPECT_EQ(edit->Font().Color(), RGB(4, 5, 6));
  EXPECT_EQ(painttest::Hex(HeadlessScreen()->PixelAt(frame.Left, frame.Top + 10)),
            painttest::Hex(classicEdge));
  Screen().TypeText("!");
  Pump();
  EXPECT_EQ(edit->Text(), "hello!");
}

TEST_F(WrapperKindsTest, PlainEditWindowIsSubclassedAndEveryReleaseFreesItsProcedure) {
  HWND hwnd = Plain("edit", "", WS_VSCROLL | ES_MULTILINE, WS_EX_CLIENTEDGE, {20, 60, 220, 160});
  // The window's own procedure, to tell that wrapping replaced it and that each release put it
  // back.
  const LONG_PTR own = GetWindowLong(hwnd, GWL_WNDPROC);
  auto wrapper = MakeWrapper<TvkEditWnd>(true, hwnd, "EDIT", &Manager(), nullptr);
  Pump();
  EXPECT_NE(GetWindowLong(hwnd, GWL_WNDPROC), own);
  EXPECT_EQ(wrapper->HookedControl(), nullptr);
  // With no common data the wrapper holds the section colour itself, since there is no framework
  // control to recolour.
  EXPECT_EQ(wrapper->OwnColor(), Section("EDIT").Color);
  EXPECT_EQ(SendMessage(hwnd, SM_SKINCMD, SkinCommandWParam(CMD_IS_SKINNED), 0), 1);
  SetFocus(hwnd);
  Screen().TypeText("abc");
  Pump();
  EXPECT_EQ(GetWindowTextOf(hwnd), "abc");
  wrapper.reset();
  EXPECT_EQ(GetWindowLong(hwnd, GWL_WNDPROC), own);
  EXPECT_EQ(SendMessage(hwnd, SM_SKINCMD, SkinCommandWParam(CMD_IS_SKINNED), 0), 0);

  // More wraps than there are procedure instances: each release gives its instance back.
  for (int i = 0; i < kObjectInstanceCapacity + 50; ++i) {
    auto again = MakeWrapper<TvkEditWnd>(false, hwnd, "EDIT", &Manager(), nullptr);
    ASSERT_EQ(WrapperOf(hwnd), again.get()) << i;
  }
  EXPECT_EQ(GetWindowLong(hwnd, GWL_WNDPROC), own);
  EXPECT_EQ(WrapperOf(hwnd), nullptr);
}

TEST_F(WrapperKindsTest, WrappedWindowAnswersTheSkinCommands) {
  HWND hwnd = Plain("edit", "", WS_VSCROLL | ES_MULTILINE, WS_EX_CLIENTEDGE, {20, 60, 220, 160});
  auto wrapper = MakeWrapper<TvkEditWnd>(true, hwnd, "EDIT", &Manager(), nullptr);
  Pump();
  auto ask = [&](int command, LPARAM lParam = 0) {
    return SendMessage(hwnd, SM_SKINCMD, SkinCommandWParam(command), lParam);
  };
  EXPECT_EQ(ask(CMD_IS_SKINNED), 1);
  // The answer is the section's index plus one: if EDIT were section 4, the reply would be 5.
  EXPECT_EQ(ask(CMD_GET_DISABLED_KIND), Manager().FindSection("EDIT") + 1);
  // The image is up to date after painting; a rebuild request composes it again at once.
  EXPECT_EQ(ask(CMD_CACHE_INVALID), 0);
  // Cleared first, so Ready can only be set by the answer to CMD_GET_CACHE.
  SharedBgRef = {};
  ask(CMD_GET_CACHE);
  EXPECT_TRUE(SharedBgRef.Ready);
  EXPECT_EQ(SharedBgRef.Bmp, &wrapper->Cache());
  // The cache covers the whole window: 220 - 20 = 200 pixels wide.
  EXPECT_EQ(wrapper->Cache().Width(), 200);
  // Marking the background changed makes the cache invalid until a rebuild request composes it
  // again.
  wrapper->SkinData().BGChanged = true;
  EXPECT_EQ(ask(CMD_CACHE_INVALID), 1);
  ask(CMD_REBUILD_IMAGE);
  EXPECT_EQ(ask(CMD_CACHE_INVALID), 0);
  // While the parent rebuilds its image the wrapper waits; the parent's word repaints it.
  wrapper->SkinData().Updating = true;
  EXPECT_EQ(ask(CMD_CACHE_INVALID), 1);
  ask(CMD_PARENT_PAINTED);
  EXPECT_FALSE(wrapper->SkinData().Updating);
  // Another manager's removal is not this wrapper's business.
  TskSkinManager other(nullptr);
  // The lParam names the manager being removed; only a removal from this wrapper's own manager
  // undoes its colour step.
  ask(CMD_SKIN_REMOVE, reinterpret_cast<LPARAM>(&other));
  EXPECT_EQ(ask(CMD_IS_SKINNED), 1);
  EXPECT_TRUE(wrapper->ColorStepDone());
  ask(CMD_SKIN_REMOVE, reinterpret_cast<LPARAM>(&Manager()));
  EXPECT_FALSE(wrapper->ColorStepDone());
}

TEST_F(WrapperKindsTest, WindowDestroyedFirstLeavesAReleasedWrapper) {
  HWND hwnd = Plain("edit", "x", 0, WS_EX_CLIENTEDGE, {20, 60, 220, 90});
  auto wrapper = MakeWrapper<TvkEditWnd>(true, hwnd, "EDIT", &Manager(), nullptr);
  DestroyWindow(hwnd);
  EXPECT_TRUE(wrapper->Destroyed());
  EXPECT_FALSE(IsWindow(hwnd));
  // The destruction test is repeated with a framework memo, whose deletion destroys its window.
  wrapper.reset();  // forgets the window without touching it

  auto* memo = new TMemo(fForm);
  memo->SetBounds(20, 100, 200, 100);
  memo->SetParent(fForm);
  memo->HandleNeeded();
  TskCommonData data(memo, 227);
  auto memoWrapper = MakeWrapper<TvkEditWnd>(true, memo->Handle(), "EDIT", &Manager(), &data);
  delete memo;
  EXPECT_TRUE(memoWrapper->Destroyed());
}

TEST_F(WrapperKindsTest, SkinRemovalGivesColoursBackAndTheSkinsReturnTakesThemAgain) {
  auto* memo = new TMemo(fForm);
  memo->SetBounds(20, 20, 200, 100);
  memo->SetParent(fForm);
  memo->SetColor(RGB(9, 9, 9));
  TskCommonData data(memo, 227);
  data.SetSkinSection("EDIT");
  auto wrapper = MakeWrapper<TvkEditWnd>(true, memo->Handle(), "EDIT", &Manager(), &data);
  Pump();
  ASSERT_EQ(memo->Color(), Section("EDIT").Color);
  // Deactivating the manager gives the memo back its own colour, RGB(9, 9, 9).
  Manager().SetActive(false);
  Pump();
  EXPECT_EQ(memo->Color(), RGB(9, 9, 9));
  Manager().SetActive(true);
  Pump();
  // The refresh command carries the manager in lParam; after it the memo has the section colour
  // again.
  SendMessage(memo->Handle(), SM_SKINCMD, SkinCommandWParam(CMD_SKIN_REFRESH),
              reinterpret_cast<LPARAM>(&Manager()));
  EXPECT_EQ(memo->Color(), Section("EDIT").Color);
}

TEST_F(WrapperKindsTest, StaticTextIsDrawnOverItsParentInTheSectionColours) {
  // A 200 x 30 window; the classic static paints all 6000 pixels itself.
  HWND hwnd = Plain("static", "Static text here", 0, 0, {20, 200, 220, 230});
  const TRect r = WindowOnScreen(hwnd);
  EXPECT_EQ(CountColour(r, kFormColor), 0) << "the classic static fills its own background";
  auto wrapper = MakeWrapper<TvkStaticWnd>(true, hwnd, "CHECKBOX", &Manager(), nullptr);
  Pump();
  // The see-through section shows the form; the text takes the section's font colour.
  EXPECT_GT(CountColour(r, kFormColor), r.Width() * r.Height() / 2);
  // The text: its strongest pixel (farthest from the form) is near the font colour; the
  // glyphs' edges are smoothed, so no exact match is required.
  const TColor font = Section("CHECKBOX").FontColor[0];
  TColor strongest = kFormColor;
  // Starting at -1 means the first pixel is always taken; the strict comparison keeps the first
  // pixel found at the largest channel distance, which is at most 765.
  int far = -1;
  for (int y = r.Top; y < r.Bottom; ++y) {
    for (int x = r.Left; x < r.Right; ++x) {
      const TColor c = HeadlessScreen()->PixelAt(x, y);
      const int d = std::abs(GetRValue(c) - GetRValue(kFormColor)) +
                    std::abs(GetGValue(c) - GetGValue(kFormColor)) +
                    std::abs(GetBValue(c) - GetBValue(kFormColor));
      if (d > far) {
        far = d;
        strongest = c;
      }
    }
  }
  // Each channel may differ by up to 60 from the font colour, allowing for smoothed glyph edges.
  EXPECT_NEAR(GetRValue(strongest), GetRValue(font), 60) << painttest::Hex(strongest);
  EXPECT_NEAR(GetGValue(strongest), GetGValue(font), 60) << painttest::Hex(strongest);
  EXPECT_NEAR(GetBValue(strongest), GetBValue(font), 60) << painttest::Hex(strongest);
  wrapper.reset();
  // Erasing and repainting at once shows the classic static again, with none of the form's colour
  // left.
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  Pump();
  EXPECT_EQ(CountColour(r, kFormColor), 0);
}

TEST_F(WrapperKindsTest, CheckBoxShowsTheGlyphOfItsStateAndStillToggles) {
  HWND hwnd = Plain("button", "Option", BS_AUTOCHECKBOX, 0, {20, 250, 160, 272});
  auto wrapper = MakeWrapper<TvkCheckBoxWnd>(true, hwnd, "CHECKBOX", &Manager(), nullptr);
  Pump();
  EXPECT_EQ(wrapper->GlyphName(), "BOXUNCHECKED");
  const TRect r = WindowOnScreen(hwnd);
  // The leftmost 14 pixels of the window, where the check glyph is drawn.
  const TRect glyph{r.Left, r.Top, r.Left + 14, r.Bottom};
  std::vector<TColor> before;
  for (int y = glyph.Top; y < glyph.Bottom; ++y)
    for (int x = glyph.Left; x < glyph.Right; ++x)
      before.push_back(HeadlessScreen()->PixelAt(x, y));
  // The click lands on the caption, 40 pixels in, not on the glyph; an auto check box still
  // toggles.
  Screen().Click(r.Left + 40, r.Top + 10);
  Pump();
  EXPECT_EQ(SendMessage(hwnd, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(wrapper->GlyphName(), "BOXCHECKED");
  // i walks the glyph rectangle in the same row order as before was filled, so each pixel is
  // compared with its own earlier value.
  int changed = 0, i = 0;
  for (int y = glyph.Top; y < glyph.Bottom; ++y)
    for (int x = glyph.Left; x < glyph.Right; ++x)
      changed += !SameRgb(HeadlessScreen()->PixelAt(x, y), before[static_cast<size_t>(i++)]);
  EXPECT_GT(changed, 10);
}

}  // namespace
