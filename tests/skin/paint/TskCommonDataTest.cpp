/*
 * Checks TskCommonData, the skin state that a control embeds. TSkinnedBox and TSkinnedMark pass
 * every message to HandleMessage first, and the tests drive it with SM_SKINCMD commands, mouse and
 * enable messages. The fixture builds a hand-made skin with a plain PANEL, a fully transparent
 * GLASS and a gradient GRADED section, on a 200 x 150 form. Covered areas are section naming,
 * index binding across manager and skin changes, command answers written to the global
 * BgFillColor, cache rebuild rules, the parent background reference, corner patching and hover
 * state.
 */
#include "skin/paint/TskCommonData.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <vector>

#include "framework/Forms.h"
#include "platform/WindowManager.h"
#include "skin/store/SkinCommand.h"
#include "tests/skin/paint/HandMadeSkin.h"

using namespace painttest;

namespace {

// A windowed control that carries skin data the way the engine's controls do: every message
// goes through HandleMessage first.
class TSkinnedBox : public TCustomControl {
 public:
  TSkinnedBox(TComponent* owner, unsigned type = 51)
      : TCustomControl(owner), Data(this, type, true) {
    // Loaded runs in the constructor once Data exists, before any section is assigned.
    Data.Loaded();
  }
  // A message that HandleMessage reports as handled never reaches the control's default
  // processing.
  void WndProc(TMessage& message) override {
    if (!Data.HandleMessage(message))
      TCustomControl::WndProc(message);
  }
  TskCommonData Data;
};

// A windowless one (a gauge's kind has no hover state).
class TSkinnedMark : public TGraphicControl {
 public:
  TSkinnedMark(TComponent* owner, unsigned type) : TGraphicControl(owner), Data(this, type) {
    Data.Loaded();
  }
  void WndProc(TMessage& message) override {
    if (!Data.HandleMessage(message))
      TGraphicControl::WndProc(message);
  }
  TskCommonData Data;
};

// A colour unlike any parent's, so patched and untouched corner pixels can be told apart.
constexpr TColor kColourOfBox = RGB(90, 90, 90);

LRESULT Command(TControl* control, int command, int argument = 0, LPARAM lParam = 0) {
  // SkinCommandWParam packs the command and its argument into wParam, while lParam carries a
  // manager pointer or a raw value.
  return control->Perform(SM_SKINCMD, SkinCommandWParam(command, argument), lParam);
}

class TskCommonDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowManager().Reset();
    fApp = new TApplication(nullptr);
    fApp->Initialize();
    fPanel = fSkin.AddSection("PANEL", RGB(10, 20, 30));
    fGlass = fSkin.AddSection("GLASS", RGB(200, 100, 0));
    // Transparency 100 makes GLASS answer with its parent's colour and face in the command checks.
    fSkin.Section(fGlass).Transparency = 100;
    // A face that varies: children must copy its pixels.
    fGraded = fSkin.AddSection("GRADED", RGB(40, 40, 40));
    fSkin.Section(fGraded).GradientPercent = 100;
    fSkin.Section(fGraded).GradientData = "0;16777215;100;0;0";
    // The parsed GradientArray is what makes GRADED a varying face, and GradientData alone is only
    // its source text.
    fSkin.Section(fGraded).GradientArray = ParseGradient(fSkin.Section(fGraded).GradientData);
    fForm = fApp->CreateForm<TForm>();
    fForm->SetBounds(0, 0, 200, 150);
    fForm->SetColor(RGB(1, 2, 3));
  }
  void TearDown() override {
    delete fApp;
    WindowManager().Reset();
  }
  // A skinned box of the section at (left, top), width x height.
  TSkinnedBox* Box(const std::string& section, TWinControl* parent,
                   std::array<int, 4> leftTopWidthHeight) {
    const auto [left, top, width, height] = leftTopWidthHeight;
    auto* box = new TSkinnedBox(fForm);
    box->SetParent(parent);
    box->SetBounds(left, top, width, height);
    // The section is set last, after the parent and bounds are in place.
    box->Data.SetSkinSection(section);
    return box;
  }

  THandMadeSkin fSkin;
  int fPanel = -1, fGlass = -1, fGraded = -1;
  TApplication* fApp = nullptr;
  TForm* fForm = nullptr;
};

TEST(TskCommonDataKinds, SectionsAreKeptInCapitalsAndFallBackToTheKindsDefault) {
  TComponent owner(nullptr);
  struct Case {
    unsigned type;
    const char* section;
  };
  // Each kind maps to its default section. Kind 9 has none and falls back to the owner's class
  // name, "TComponent".
  for (const Case& c :
       {Case{3, "EDIT"}, Case{227, "EDIT"}, Case{12, "COMBOBOX"}, Case{74, "GROUPBOX"},
        Case{226, "GROUPBOX"}, Case{93, "BUTTON"}, Case{94, "BUTTON"}, Case{151, "STATUSBAR"},
        Case{161, "GAUGE"}, Case{52, "PANEL_LOW"}, Case{165, "TRACKBAR"}, Case{9, "TComponent"}}) {
    TskCommonData data(&owner, c.type);
    EXPECT_EQ(data.EffectiveSection(), c.section) << c.type;
    // Assigned through the setter, so in capitals.
    data.UpdateDefaultSection();
    std::string upper = c.section;
    for (char& ch : upper)
      ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(data.SkinSection(), upper) << c.type;
  }
  TskCommonData data(&owner, kControlTypeEdit);
  data.SetSkinSection("Edit_Low");
  EXPECT_EQ(data.SkinSection(), "EDIT_LOW");
  // An empty name is stored as "UNKNOWN".
  data.SetSkinSection("");
  EXPECT_EQ(data.SkinSection(), "UNKNOWN");
}

TEST_F(TskCommonDataTest, TheBindingFollowsSectionManagerAndSkin) {
  // BorderIndex 0 and HotPatternIndex 1 are these masks' positions in the mask table. PatternIndex
  // stays -1 because no PATTERN mask exists.
  fSkin.AddMask("PANEL", "BORDERSMASK", {{0, 0, 4, 4}, 1, 0, 0, 1, 1, 1, 1});
  fSkin.AddMask("PANEL", "HOTPATTERN", {{4, 0, 6, 2}, 1, 0, 0});
  fSkin.Tables().Masks().back().ImgType = itisaTexture;
  TSkinnedBox* box = Box("panel", fForm, {10, 10, 50, 30});
  EXPECT_EQ(box->Data.SkinSection(), "PANEL");
  EXPECT_EQ(box->Data.SkinIndex, fPanel);
  EXPECT_EQ(box->Data.BorderIndex, 0);
  EXPECT_EQ(box->Data.PatternIndex, -1);
  EXPECT_EQ(box->Data.HotPatternIndex, 1);
  EXPECT_TRUE(box->Data.Skinned());

  // Clearing the section unbinds the control, and GLASS then has no border mask, so its
  // BorderIndex is -1.
  box->Data.SetSkinSection("");
  EXPECT_EQ(box->Data.SkinIndex, -1);
  EXPECT_FALSE(box->Data.Skinned());
  box->Data.SetSkinSection("GLASS");
  EXPECT_EQ(box->Data.SkinIndex, fGlass);
  EXPECT_EQ(box->Data.BorderIndex, -1);

  // The default manager is stored as none and read back; another manager binds to its tables.
  box->Data.SetSkinManager(&fSkin.Manager());
  EXPECT_EQ(box->Data.OwnManager(), nullptr);
  EXPECT_EQ(box->Data.SkinManager(), &fSkin.Manager());
  {
    THandMadeSkin other;
    other.AddSection("GLASS", 0);
    other.AddSection("GLASS2", 0);
    // GLASS2 exists only in `other`, so it resolves to -1 until that manager is assigned, then to
    // its index 1.
    box->Data.SetSkinSection("GLASS2");
    EXPECT_EQ(box->Data.SkinIndex, -1);
    box->Data.SetSkinManager(&other.Manager());
    EXPECT_EQ(box->Data.SkinIndex, 1);
    // A new skin announced by the default manager does not concern this control.
    box->Data.SkinIndex = 7;
    Command(box, CMD_SKIN_NEW, 0, reinterpret_cast<LPARAM>(&fSkin.Manager()));
    EXPECT_EQ(box->Data.SkinIndex, 7);
    Command(box, CMD_SKIN_NEW, 0, reinterpret_cast<LPARAM>(&other.Manager()));
    EXPECT_EQ(box->Data.SkinIndex, 1);
  }
  // Once `other` goes out of scope, the control no longer refers to it.
  EXPECT_EQ(box->Data.OwnManager(), nullptr) << "a freed manager is forgotten";
  EXPECT_EQ(box->Data.SkinManager(), &fSkin.Manager());

  // A new skin: the tables are rebuilt and the announcement re-resolves the indexes.
  box->Data.SetSkinSection("PANEL");
  // Inserting a general data entry in front shifts PANEL up by one, and clearing the masks removes
  // its border. The announcement re-resolves both and also sets Updating.
  fSkin.Tables().GeneralData().insert(fSkin.Tables().GeneralData().begin(), TskGeneralData{});
  fSkin.Tables().Masks().clear();
  Command(box, CMD_SKIN_NEW, 0, reinterpret_cast<LPARAM>(&fSkin.Manager()));
  EXPECT_EQ(box->Data.SkinIndex, fPanel + 1);
  EXPECT_EQ(box->Data.BorderIndex, -1);
  EXPECT_TRUE(box->Data.Updating);
  // A removal announcement unbinds the control.
  Command(box, CMD_SKIN_REMOVE, 0, reinterpret_cast<LPARAM>(&fSkin.Manager()));
  EXPECT_EQ(box->Data.SkinIndex, -1);
}

TEST_F(TskCommonDataTest, CommandsAreAnsweredOnTheControlsBehalf) {
  TSkinnedBox* box = Box("PANEL", fForm, {10, 10, 50, 30});
  box->SetColor(RGB(7, 7, 7));
  TSkinnedBox* glass = Box("GLASS", box, {2, 2, 20, 10});
  struct Case {
    const char* name;
    TControl* control;
    int command;
    LRESULT answer;
    TColor bgFill;  // clFuchsia when the command leaves BgFillColor alone
  };
  box->Data.BGChanged = false;
  box->Data.Updating = false;
  // Colour answers come back through BgFillColor. The box answers its section colour, not its own
  // RGB(7, 7, 7). GLASS answers its parent's colour. The other commands leave the global
  // untouched.
  const Case cases[] = {
      {"skinned", box, CMD_IS_SKINNED, 1, clFuchsia},
      {"a plain face", box, CMD_GET_PAINTS_BG, 0, clFuchsia},
      {"the section's colour", box, CMD_GET_BG_COLOR, 1, RGB(10, 20, 30)},
      {"see-through: the parent's colour", glass, CMD_GET_BG_COLOR, 1, RGB(10, 20, 30)},
      {"see-through: the parent's face", glass, CMD_GET_PAINTS_BG, 0, clFuchsia},
      {"half visible", box, CMD_GET_HALF_VISIBLE, 1, clFuchsia},
      {"the application", box, CMD_GET_APPLICATION, reinterpret_cast<LRESULT>(fApp), clFuchsia},
  };
  for (const Case& c : cases) {
    BgFillColor = clFuchsia;
    EXPECT_EQ(Command(c.control, c.command), c.answer) << c.name;
    EXPECT_EQ(BgFillColor, c.bgFill) << c.name;
  }
  BgFillColor = clFuchsia;
  box->Data.SetCustomColor(true);
  Command(box, CMD_GET_BG_COLOR);
  EXPECT_EQ(BgFillColor, RGB(7, 7, 7)) << "a custom colour answers the control's colour";
  // Partly see-through: each channel mixed by the transparency, A = 40 * 255 div 100 = 102.
  box->Data.SetCustomColor(false);
  fSkin.Section(fGlass).Transparency = 40;
  BgFillColor = clFuchsia;
  Command(glass, CMD_GET_BG_COLOR);
  // Worked red channel: (102 * (10 - 200) + 200 * 256) / 256 = 31820 / 256 = 124.
  auto mix = [](int p, int s) { return (102 * (p - s) + s * 256) / 256; };
  EXPECT_EQ(BgFillColor, RGB(mix(10, 200), mix(20, 100), mix(30, 0)));
  BgFillColor = clFuchsia;

  // Flags set by commands.
  Command(box, CMD_SET_UPDATING, 1);
  EXPECT_TRUE(box->Data.Updating);
  // While updating, CMD_CACHE_INVALID answers 1.
  EXPECT_EQ(Command(box, CMD_CACHE_INVALID), 1);
  Command(box, CMD_SET_UPDATING, 0);
  Command(box, CMD_SET_PAINTING, 1);
  EXPECT_TRUE(box->Data.Painting);
  Command(box, CMD_INVALIDATE);
  EXPECT_TRUE(box->Data.BGChanged);
  // The lParam is stored as LinkedManager exactly as given.
  Command(box, CMD_SET_MANAGER, 0, 1234);
  EXPECT_EQ(reinterpret_cast<LPARAM>(box->Data.LinkedManager), 1234);
}

TEST_F(TskCommonDataTest, TheCacheIsRebuiltOnlyWhenItsFlagsSaySo) {
  fForm->Show();
  TSkinnedBox* box = Box("PANEL", fForm, {10, 10, 40, 20});
  // A see-through control over a varying face, reaching out of its parent.
  TSkinnedBox* graded = Box("GRADED", fForm, {50, 40, 100, 80});
  // GLASS at (80, 70) with size 40 x 20 ends at (120, 90), past GRADED's 100 x 80.
  TSkinnedBox* glass = Box("GLASS", graded, {80, 70, 40, 20});
  std::unique_ptr<TBitmap> screen = std::make_unique<TBitmap>(MakeBitmap(200, 150));
  HDC dc = screen->Canvas().Handle();
  int rebuilds = 0;
  // Each paint clears Updating first. The callback counts only rebuilds, while a valid cache is
  // copied to the DC.
  auto paint = [&](TSkinnedBox* b) {
    Command(b, CMD_SET_UPDATING, 0);
    b->Data.PaintThroughCache(dc, 0, [&](TBitmap&) { ++rebuilds; });
  };
  paint(box);
  EXPECT_EQ(rebuilds, 1) << "the first paint";
  paint(box);
  EXPECT_EQ(rebuilds, 1) << "a repaint copies";
  // (20, 15) lies inside the box, so the copy put PANEL's colour on the screen.
  EXPECT_EQ(PixelOf(*screen, 20, 15), RGB(10, 20, 30));
  Command(box, CMD_INVALIDATE);
  paint(box);
  EXPECT_EQ(rebuilds, 2) << "after CMD_INVALIDATE";
  // While Painting is set, an invalidation does not cause a rebuild.
  Command(box, CMD_SET_PAINTING, 1);
  Command(box, CMD_INVALIDATE);
  paint(box);
  EXPECT_EQ(rebuilds, 2) << "never while painting";
  Command(box, CMD_SET_PAINTING, 0);
  box->Hide();
  EXPECT_TRUE(box->Data.CacheBmp()->Empty()) << "hiding empties the cache";
  box->Show();
  paint(box);
  EXPECT_EQ(rebuilds, 3) << "showing rebuilds";

  // A see-through control partly outside its parent rebuilds on every paint.
  graded->Data.InitCacheBmp();
  graded->Data.BGChanged = false;
  graded->Data.Updating = false;
  rebuilds = 0;
  paint(glass);
  paint(glass);
  paint(glass);
  EXPECT_EQ(rebuilds, 3);
  EXPECT_TRUE(glass->Data.PartlyOutside);
  // Inside its parent it keeps its cache.
  glass->SetBounds(10, 10, 40, 20);
  paint(glass);
  paint(glass);
  EXPECT_EQ(rebuilds, 4);
}

TEST_F(TskCommonDataTest, TheParentReferenceReadsTheParentsCacheAtTheControlsPlace) {
  TSkinnedBox* box = Box("PANEL", fForm, {10, 10, 60, 40});
  box->Data.InitCacheBmp();
  TBitmap& cache = *box->Data.CacheBmp();
  for (int y = 0; y < cache.Height(); ++y) {
    for (int x = 0; x < cache.Width(); ++x)
      SetPixelOf(cache, x, y, At(x, y, 3));
  }
  TSkinnedBox* glass = Box("GLASS", box, {5, 7, 20, 10});
  // The reference points at the parent's whole cache with a zero offset, and the control's place
  // {5, 7} is passed to the painter separately.
  const TParentBgRef ref = glass->Data.GetParentBgRef();
  ASSERT_TRUE(ref.Ready);
  EXPECT_EQ(ref.Bmp, &cache);
  EXPECT_EQ(ref.X, 0);
  EXPECT_EQ(ref.Y, 0);
  // The see-through face is the parent's image behind the control.
  glass->Data.InitCacheBmp();
  PaintControlFace(glass->Data, ref, true, true, glass->Data.CacheBmp(), {5, 7}, {0, 0, 20, 10}, 0);
  EXPECT_EQ(PixelOf(*glass->Data.CacheBmp(), 0, 0), At(5, 7, 3));
  // The glass pixel (19, 9) shows parent pixel (5 + 19, 7 + 9) = (24, 16).
  EXPECT_EQ(PixelOf(*glass->Data.CacheBmp(), 19, 9), At(24, 16, 3));
  // Over a parent without a cache, the parent's colour.
  box->Data.CacheBmp()->SetSize(0, 0);
  const TParentBgRef none = glass->Data.GetParentBgRef();
  EXPECT_FALSE(none.Ready);
  box->SetColor(RGB(4, 5, 6));
  PaintControlFace(glass->Data, none, true, true, glass->Data.CacheBmp(), {5, 7}, {0, 0, 20, 10},
                   0);
  EXPECT_EQ(PixelOf(*glass->Data.CacheBmp(), 3, 3), RGB(4, 5, 6));
  EXPECT_EQ(BgFillColor, clFuchsia) << "the painter resets the fill colour";
}

TEST_F(TskCommonDataTest, CornerPixelsArePatchedFromTheParent) {
  fSkin.Encode({0, 0, 4, 4}, 1);
  // Only the two corner pixels filled with clFuchsia are patched, as the untouched (1, 0) shows.
  fSkin.Fill({0, 0, 1, 1}, clFuchsia);
  fSkin.Fill({3, 3, 4, 4}, clFuchsia);
  fSkin.AddMask("PANEL", "BORDERSMASK", {{0, 0, 4, 4}, 1, 0, 0, 2, 2, 2, 2});
  // Over a varying face the corners take the parent's pixels; over a plain one its colour.
  struct Case {
    const char* parentSection;
    TColor topLeft, bottomRight;
  };
  // Over GRADED the patch copies the parent's cache at the box's place: (30, 20), and (30 + 9, 20
  // + 7) = (39, 27). Over PANEL it uses the plain section colour.
  for (const Case& c : {Case{"GRADED", At(30, 20, 2), At(39, 27, 2)},
                        Case{"PANEL", RGB(10, 20, 30), RGB(10, 20, 30)}}) {
    TSkinnedBox* parent = Box(c.parentSection, fForm, {0, 0, 100, 80});
    parent->Data.InitCacheBmp();
    for (int y = 0; y < 80; ++y) {
      for (int x = 0; x < 100; ++x)
        SetPixelOf(*parent->Data.CacheBmp(), x, y, At(x, y, 2));
    }
    TSkinnedBox* box = Box("PANEL", parent, {30, 20, 10, 8});
    box->Data.InitCacheBmp();
    // The corner mask 15 patches the bottom-right corner too, while 1 patches only the top-left.
    for (int corners : {15, 1}) {
      for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 10; ++x)
          SetPixelOf(*box->Data.CacheBmp(), x, y, kColourOfBox);
      }
      // The cache is refilled with kColourOfBox before each patch, so a corner unpatched under
      // mask 1 shows that colour.
      PatchCornerPixels(box->Data, 0, corners);
      TBitmap& cache = *box->Data.CacheBmp();
      EXPECT_EQ(PixelOf(cache, 0, 0), c.topLeft) << c.parentSection << corners;
      EXPECT_EQ(PixelOf(cache, 9, 7), corners == 15 ? c.bottomRight : kColourOfBox)
          << c.parentSection << corners;
      EXPECT_EQ(PixelOf(cache, 1, 0), kColourOfBox) << c.parentSection << corners;
    }
    EXPECT_EQ(BgFillColor, clFuchsia);
  }
}

TEST_F(TskCommonDataTest, HoverAndFocusStateByKind) {
  TSkinnedBox* box = Box("PANEL", fForm, {0, 0, 10, 10});
  auto* button = new TSkinnedBox(fForm, kControlTypeButton);
  button->SetParent(fForm);
  auto* gauge = new TSkinnedMark(fForm, kControlTypeGauge);
  gauge->SetParent(fForm);
  auto* bar = new TSkinnedBox(fForm, kControlTypeStatusBar);
  bar->SetParent(fForm);
  // Each control gets a mouse-enter naming itself. Only the button kind takes a hover state.
  for (TControl* c : std::vector<TControl*>{box, button, gauge, bar})
    c->Perform(CM_MOUSEENTER, 0, reinterpret_cast<LPARAM>(c));
  EXPECT_FALSE(box->Data.MouseAbove) << "panel kinds (51) have no hover state";
  EXPECT_TRUE(button->Data.MouseAbove);
  EXPECT_FALSE(gauge->Data.MouseAbove);
  EXPECT_FALSE(bar->Data.MouseAbove);
  EXPECT_TRUE(button->Data.IsActive());
  button->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(button));
  // IsActive follows the hover state, so leaving clears it.
  EXPECT_FALSE(button->Data.IsActive());
  button->Data.Focused = true;
  // Disabling clears Focused, and the control is not active afterwards.
  button->SetEnabled(false);
  EXPECT_FALSE(button->Data.Focused) << "disabling clears the focus flag";
  EXPECT_FALSE(button->Data.IsActive());
}

}  // namespace
