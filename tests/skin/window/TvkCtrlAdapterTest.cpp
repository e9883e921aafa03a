// The control adapter on a skinned form with standard controls: which control gets which
// wrapper, labels made transparent, the OnSkinItem veto and section choice, the exclusion marks,
// nothing without srThirdParty, dead items dropped, and the adapter's end unhooking everything.
#include <gtest/gtest.h>

#include "framework/StdCtrls.h"
#include "skin/controls/TskLabel.h"
#include "skin/paint/TskCommonData.h"
#include "skin/store/SkinCommand.h"
#include "skin/window/TvkBtnWnd.h"
#include "skin/window/TvkCtrlAdapter.h"
#include "skin/window/TvkEditWnd.h"
#include "skin/window/TvkFormAdapterLink.h"
#include "skin/window/TvkPanelWnds.h"
#include "tests/skin/window/WrapperFixture.h"

// A button class of its own name: only the names in the lists count, not the ancestry.
class TMyButton : public TButton {
  P1_DECLARE_CLASS()

 public:
  using TButton::TButton;
};

const TClassInfo& TMyButton::StaticClassInfo() {
  static const TClassInfo info("TMyButton", &TButton::StaticClassInfo());
  return info;
}

namespace {

using namespace wrappertest;

class TvkCtrlAdapterTest : public TSkinnedFormFixture {
 protected:
  void SetUp() override {
    TSkinnedFormFixture::SetUp();
    fButton = Add<TButton>(10, 10, 90, 25, "Go");
    fEdit = Add<TEdit>(10, 50, 120, 21, "");
    fMemo = Add<TMemo>(10, 80, 200, 90, "");
    fGroup = Add<TGroupBox>(250, 10, 200, 120, "Group");
    fInner = new TEdit(fForm);
    fInner->SetBounds(10, 30, 100, 21);
    fInner->SetParent(fGroup);
    fLabel = Add<TLabel>(10, 200, 80, 16, "Plain");
    fSkLabel = Add<TskLabel>(10, 230, 80, 16, "Skinned");
    fSkLabel->SetTransparent(false);
    fMine = Add<TMyButton>(120, 10, 90, 25, "Mine");
    fForm->HandleNeeded();
    for (TWinControl* w : std::vector<TWinControl*>{fButton, fEdit, fMemo, fGroup, fInner, fMine})
      w->HandleNeeded();
    Pump();
  }
  void TearDown() override {
    fAdapter.reset();
    TSkinnedFormFixture::TearDown();
  }
  template <typename T>
  T* Add(int x, int y, int w, int h, const std::string& caption) {
    auto* c = new T(fForm);
    c->SetBounds(x, y, w, h);
    if (!caption.empty())
      c->SetCaption(caption);
    c->SetParent(fForm);
    return c;
  }
  TvkCtrlAdapter& MakeAdapter(TAddItemEvent onSkinItem = {}) {
    TvkAdapterProvider provider;
    provider.Form = [this] { return static_cast<TWinControl*>(fForm); };
    provider.Manager = [this] { return &Manager(); };
    provider.OnSkinItem = std::move(onSkinItem);
    fAdapter = std::make_unique<TvkCtrlAdapter>(std::move(provider));
    return *fAdapter;
  }
  static TvkMainWnd* Wrapper(TWinControl* c) { return WrapperOf(c->Handle()); }

  TButton* fButton = nullptr;
  TEdit* fEdit = nullptr;
  TMemo* fMemo = nullptr;
  TGroupBox* fGroup = nullptr;
  TEdit* fInner = nullptr;
  TLabel* fLabel = nullptr;
  TskLabel* fSkLabel = nullptr;
  TMyButton* fMine = nullptr;
  std::unique_ptr<TvkCtrlAdapter> fAdapter;
};

TEST_F(TvkCtrlAdapterTest, ScanGivesEachListedClassItsWrapperAndSection) {
  TvkCtrlAdapter& adapter = MakeAdapter();
  adapter.ScanControls();
  struct TCase {
    TWinControl* control;
    bool (*isKind)(TvkMainWnd*);
    const char* section;
  };
  const TCase cases[] = {
      {fButton, [](TvkMainWnd* w) { return dynamic_cast<TvkBtnWnd*>(w) != nullptr; }, "BUTTON"},
      {fEdit, [](TvkMainWnd* w) { return dynamic_cast<TvkEditWnd*>(w) != nullptr; }, "EDIT"},
      {fMemo, [](TvkMainWnd* w) { return dynamic_cast<TvkEditWnd*>(w) != nullptr; }, "EDIT"},
      {fGroup, [](TvkMainWnd* w) { return dynamic_cast<TvkGroupBoxWnd*>(w) != nullptr; },
       "GROUPBOX"},
      // Reached inside the group box.
      {fInner, [](TvkMainWnd* w) { return dynamic_cast<TvkEditWnd*>(w) != nullptr; }, "EDIT"},
  };
  for (const TCase& c : cases) {
    TvkAdapterItem* item = adapter.ItemOf(c.control);
    ASSERT_NE(item, nullptr) << c.control->ClassName();
    EXPECT_TRUE(c.isKind(item->Wrapper())) << c.control->ClassName();
    EXPECT_EQ(Wrapper(c.control), item->Wrapper()) << c.control->ClassName();
    EXPECT_EQ(item->SkinData().SkinSection(), c.section) << c.control->ClassName();
    EXPECT_EQ(item->SkinData().OwnerControl(), c.control);
    EXPECT_TRUE(IsSkinnedWindow(c.control->Handle()));
  }
  EXPECT_EQ(adapter.Count(), 5);
  // A class derived from TButton under another name stays standard.
  EXPECT_EQ(adapter.ItemOf(fMine), nullptr);
  EXPECT_EQ(Wrapper(fMine), nullptr);
  // A second scan finds every item and changes nothing.
  TvkMainWnd* before = Wrapper(fButton);
  adapter.ScanControls();
  EXPECT_EQ(adapter.Count(), 5);
  EXPECT_EQ(Wrapper(fButton), before);

  // The plain label is see-through in the skin's font colour; the engine's own label is not
  // touched.
  EXPECT_TRUE(fLabel->Transparent());
  EXPECT_EQ(fLabel->Font().Color(), Manager().GlobalFontColor());
  EXPECT_EQ(adapter.ItemOf(fLabel), nullptr);
  EXPECT_EQ(adapter.ItemOf(fSkLabel), nullptr);
  EXPECT_FALSE(fSkLabel->Transparent());

  // Adding the class name to the list adapts it on the next scan.
  Manager().ThirdParty().Lists[tpButtons] += "\r\nTMyButton";
  Manager().UpdateThirdLists(false);
  adapter.ScanControls();
  ASSERT_NE(adapter.ItemOf(fMine), nullptr);
  EXPECT_NE(dynamic_cast<TvkBtnWnd*>(Wrapper(fMine)), nullptr);
}

TEST_F(TvkCtrlAdapterTest, NothingIsAdaptedWithoutThirdPartyRules) {
  Manager().SetSkinningRules(srStdForms | srStdDialogs);
  TvkCtrlAdapter& adapter = MakeAdapter();
  adapter.ScanControls();
  EXPECT_EQ(adapter.Count(), 0);
  for (TWinControl* c : std::vector<TWinControl*>{fButton, fEdit, fMemo, fGroup})
    EXPECT_EQ(Wrapper(c), nullptr) << c->ClassName();
  EXPECT_FALSE(fLabel->Transparent());
}

TEST_F(TvkCtrlAdapterTest, VetoSectionChoiceAndExclusionMarks) {
  fEdit->SetTag(kNoAdaptTag);
  // A control that already answers as skinned is not wrapped a second time.
  auto own = MakeWrapper<TvkEditWnd>(true, fInner->Handle(), "EDIT", &Manager(), nullptr);
  int labelsAsked = 0;
  TvkCtrlAdapter& adapter = MakeAdapter([&](TControl* item, bool& canBeAdded, std::string& section) {
    if (item == fButton)
      canBeAdded = false;
    if (item == fMemo)
      section = "PANEL";
    if (item == fLabel) {
      ++labelsAsked;
      canBeAdded = false;
    }
  });
  adapter.ScanControls();
  EXPECT_EQ(Wrapper(fButton), nullptr);
  EXPECT_EQ(Wrapper(fEdit), nullptr);
  EXPECT_NE(Wrapper(fGroup), nullptr);
  // The memo's item takes the chosen section; its wrapper still comes from the edits list.
  TvkAdapterItem* memo = adapter.ItemOf(fMemo);
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(memo->SkinData().SkinSection(), "PANEL");
  EXPECT_NE(dynamic_cast<TvkEditWnd*>(memo->Wrapper()), nullptr);
  // The vetoed label keeps its look.
  EXPECT_GE(labelsAsked, 1);
  EXPECT_FALSE(fLabel->Transparent());
  EXPECT_EQ(adapter.ItemOf(fInner), nullptr);
  adapter.AdaptControl(fInner, "EDIT");
  EXPECT_EQ(adapter.ItemOf(fInner), nullptr);
  EXPECT_EQ(WrapperOf(fInner->Handle()), own.get());
  // Items outside the list's range are none, and deleting them does nothing.
  EXPECT_EQ(adapter.ItemAt(-1), nullptr);
  EXPECT_EQ(adapter.ItemAt(adapter.Count()), nullptr);
  const int count = adapter.Count();
  adapter.DeleteItem(count);
  EXPECT_EQ(adapter.Count(), count);
}

TEST_F(TvkCtrlAdapterTest, DestroyedWindowsAreDroppedAndTheAdapterUnhooksTheRest) {
  TvkCtrlAdapter& adapter = MakeAdapter();
  adapter.ScanControls();
  const HWND edit = fEdit->Handle();
  ASSERT_NE(WrapperOf(edit), nullptr);
  TvkMainWnd* editWrapper = adapter.ItemOf(fEdit)->Wrapper();
  // The control's window goes first: its wrapper reports it, the next scan drops the item and
  // adapts the new window.
  fEdit->RecreateWnd();
  fEdit->HandleNeeded();
  EXPECT_TRUE(editWrapper->Destroyed());
  adapter.ScanControls();
  ASSERT_NE(adapter.ItemOf(fEdit), nullptr);
  EXPECT_NE(WrapperOf(fEdit->Handle()), nullptr);
  EXPECT_FALSE(adapter.ItemOf(fEdit)->Dead());

  // The wrapped controls keep working: typing into the edit, clicking the button.
  int clicks = 0;
  fButton->OnClick = [&](TObject*) { ++clicks; };
  fForm->SetFocus();
  fEdit->SetFocus();
  Screen().TypeText("abc");
  Pump();
  EXPECT_EQ(fEdit->Text(), "abc");
  const TPoint b = fButton->ClientToScreen({45, 12});
  Screen().Click(b.X, b.Y);
  Pump();
  EXPECT_EQ(clicks, 1);

  fAdapter.reset();
  for (TWinControl* c : std::vector<TWinControl*>{fButton, fEdit, fMemo, fGroup, fInner})
    EXPECT_EQ(WrapperOf(c->Handle()), nullptr) << c->ClassName();
  Screen().Click(b.X, b.Y);
  Pump();
  EXPECT_EQ(clicks, 2);
}

TEST_F(TvkCtrlAdapterTest, TheFormLinkAdaptsNewWindowsAndFollowsSkinChanges) {
  TvkFormAdapterLink link(*fForm, &Manager());
  ASSERT_NE(link.Adapter(), nullptr);
  EXPECT_NE(Wrapper(fButton), nullptr);
  // A window created later is adapted when it appears.
  auto* late = Add<TEdit>(10, 300, 100, 21, "");
  late->HandleNeeded();
  Pump();
  EXPECT_NE(dynamic_cast<TvkEditWnd*>(Wrapper(late)), nullptr);
  // The skin goes: every control gets its own procedure and colours back.
  const TColor editColor = fEdit->Color();
  Manager().SetActive(false);
  Pump();
  EXPECT_EQ(link.Adapter(), nullptr);
  EXPECT_EQ(Wrapper(fButton), nullptr);
  EXPECT_EQ(Wrapper(late), nullptr);
  EXPECT_NE(fEdit->Color(), editColor);
  // And comes back.
  Manager().SetActive(true);
  Pump();
  ASSERT_NE(link.Adapter(), nullptr);
  EXPECT_NE(dynamic_cast<TvkBtnWnd*>(Wrapper(fButton)), nullptr);
  EXPECT_NE(dynamic_cast<TvkEditWnd*>(Wrapper(late)), nullptr);
}

}  // namespace
