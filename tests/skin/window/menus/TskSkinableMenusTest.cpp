// The menu painter's item kinds, measurement and the handlers it gives the application's menus.
#include <algorithm>
#include <cmath>

#include "framework/TBitmap.h"
#include "tests/skin/window/menus/SkinMenuFixture.h"

namespace {

TEST(SkinMenuItemKinds, CaptionsMakeDividersTitlesAndNormalItems) {
  struct TCase {
    const char* caption;
    TskMenuItemType type;
    const char* title;
  };
  const TCase cases[] = {
      {"-", smDivider, "-"},         {"-Tools-", smCaption, "Tools"}, {"--", smCaption, ""},
      {"-x", smNormal, "-x"},        {"x-", smNormal, "x-"},          {"", smNormal, ""},
      {"&Open", smNormal, "&Open"},  {"- a -", smCaption, " a "},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(MenuItemTypeOf(c.caption), c.type) << '"' << c.caption << '"';
    EXPECT_EQ(TitleTextOf(c.caption), c.title) << '"' << c.caption << '"';
  }
}

class SkinMenuMeasureTest : public SkinMenuTest {
 protected:
  void SetUp() override {
    SkinMenuTest::SetUp();
    fPainter = &SkinWithInternalSkin();
    fMenu = new TPopupMenu(fForm);
    fDc = GetDC(nullptr);
    fCanvas.SetHandle(fDc);
    // The expectations' own measure of the menu font.
    fText.SetHandle(GetDC(nullptr));
    fText.Font().Assign(::Screen->MenuFont());
  }
  void TearDown() override {
    fCanvas.SetHandle(nullptr);
    ReleaseDC(nullptr, fDc);
    HDC textDc = fText.Handle();
    fText.SetHandle(nullptr);
    ReleaseDC(nullptr, textDc);
    SkinMenuTest::TearDown();
  }
  TSize Measure(TMenuItem* item) {
    int w = 0, h = 0;
    fPainter->MeasurePopupItem(item, fCanvas, w, h);
    return {w, h};
  }
  int TextWidth(const std::string& s) {
    TRect r{0, 0, 0, 0};
    DrawText(fText.Handle(), s.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
    return r.Width();
  }
  int RowHeight() { return static_cast<int>(std::lround(1.25 * fText.TextHeight("W"))); }

  TskSkinableMenus* fPainter = nullptr;
  TPopupMenu* fMenu = nullptr;
  HDC fDc = nullptr;
  TCanvas fCanvas;
  TCanvas fText;
};

TEST_F(SkinMenuMeasureTest, ItemsMeasureByKindTextShortcutAndGlyph) {
  TMenuItem* plain = NewItem("Open");
  TMenuItem* keyed = NewItem("Open", ShortCut('O', ssCtrl));
  TMenuItem* glyphed = NewItem("Open");
  glyphed->Bitmap().SetSize(24, 30);
  TMenuItem* divider = NewItem("-");
  TMenuItem* title = NewItem("-Tools-");
  for (TMenuItem* i : {plain, keyed, glyphed, divider, title})
    fMenu->Items().Add(i);
  // Two glyph columns, three margins and the spacing around the text.
  const int chrome = 2 * 16 + 3 * 3 + 6;
  const int row = std::max(RowHeight(), 16) + 2 * 3;
  struct TCase {
    const char* name;
    TMenuItem* item;
    TSize size;
  };
  const TCase cases[] = {
      {"plain", plain, {chrome + TextWidth("Open"), row}},
      {"with short cut", keyed, {chrome + TextWidth("OpenCtrl+O"), row}},
      {"24 x 30 glyph", glyphed,
       {chrome + 2 * 8 + TextWidth("Open"), std::max(RowHeight(), 30) + 6}},
      {"divider", divider, {chrome, 2}},
      {"title", title, {chrome + TextWidth("-Tools-"), RowHeight() + 6}},
  };
  for (const TCase& c : cases) {
    const TSize got = Measure(c.item);
    EXPECT_EQ(got.cx, c.size.cx) << c.name;
    EXPECT_EQ(got.cy, c.size.cy) << c.name;
  }
  // The default item is measured bold: wider than the same caption in the regular face.
  plain->SetDefault(true);
  EXPECT_GT(Measure(plain).cx, cases[0].size.cx);
}

TEST_F(SkinMenuMeasureTest, TheExtraLineWidensFirstColumnItemsOnlyWhenItIsShown) {
  TMenuItem* a = NewItem("Alpha");
  TMenuItem* b = NewItem("Beta");
  TMenuItem* c = NewItem("Gamma");
  c->SetBreak(mbBreak);
  for (TMenuItem* i : {a, b, c})
    fMenu->Items().Add(i);
  const int alpha = Measure(a).cx, beta = Measure(b).cx, gamma = Measure(c).cx;
  EXPECT_EQ(fPainter->ExtraLineWidthInUse(), 0);  // UseExtraLine is off by default

  TvkMenuSupport& support = fManager->MenuSupport();
  support.UseExtraLine = true;
  support.ExtraLineWidth = 40;
  fPainter->FreePopupState();
  std::string askedFor;
  fManager->OnGetMenuExtraLineData = [&](TObject* first, std::string&, std::string& caption,
                                          TBitmap*&, bool&) {
    askedFor = static_cast<TMenuItem*>(first)->Caption();
    caption = "&Project&1";
  };
  EXPECT_EQ(Measure(a).cx, alpha + 40);
  EXPECT_EQ(Measure(b).cx, beta + 40);
  EXPECT_EQ(Measure(c).cx, gamma) << "an item in the second column";
  EXPECT_EQ(askedFor, "Alpha");
  EXPECT_EQ(fPainter->ExtraLineCaption(), "Project1");

  // The handler hides the line: no width; its glyph is taken and freed by the painter.
  fPainter->FreePopupState();
  fManager->OnGetMenuExtraLineData = [&](TObject*, std::string&, std::string&, TBitmap*& glyph,
                                          bool& visible) {
    glyph = new TBitmap(8, 8);
    visible = false;
  };
  EXPECT_EQ(Measure(a).cx, alpha);
  EXPECT_EQ(fPainter->ExtraLineWidthInUse(), 0);

  // The skin list of the system menu never has the line, whatever the handler says.
  fPainter->FreePopupState();
  fManager->OnGetMenuExtraLineData = nullptr;
  a->SetName("SkinSelectItem");
  EXPECT_EQ(Measure(b).cx, beta);

  // With the option off, no width even for a visible line.
  a->SetName("");
  support.UseExtraLine = false;
  fPainter->FreePopupState();
  EXPECT_EQ(Measure(a).cx, alpha);
}

TEST_F(SkinMenuMeasureTest, WithoutAWindowThePopupSizeIsItsColumnsSideBySide) {
  TMenuItem* a = NewItem("Alpha");
  TMenuItem* b = NewItem("A much longer caption");
  TMenuItem* hidden = NewItem("Hidden and very very long indeed");
  TMenuItem* c = NewItem("Gamma");
  hidden->SetVisible(false);
  for (TMenuItem* i : {a, b, hidden, c})
    fMenu->Items().Add(i);
  const TSize sa = Measure(a), sb = Measure(b), sc = Measure(c);
  // One column: the widest item + 12, the items' heights, the frame around.
  TSize size = fPainter->ComputedPopupSize(a);
  EXPECT_EQ(size.cx, std::max({sa.cx, sb.cx, sc.cx}) + 12 + 2 * 3);
  EXPECT_EQ(size.cy, sa.cy + sb.cy + sc.cy + 2 * 3);
  // "Gamma" starts a second column: 4 pixels apart; the taller column sets the height.
  c->SetBreak(mbBarBreak);
  size = fPainter->ComputedPopupSize(a);
  EXPECT_EQ(size.cx, (std::max(sa.cx, sb.cx) + 12) + 4 + (sc.cx + 12) + 2 * 3);
  EXPECT_EQ(size.cy, sa.cy + sb.cy + 2 * 3);
  fPainter->BorderWidth = 5;
  EXPECT_EQ(fPainter->ComputedPopupSize(a).cy, sa.cy + sb.cy + 2 * 5);
}

TEST_F(SkinMenuMeasureTest, AnotherPopupStartsAFreshState) {
  fManager->MenuSupport().UseExtraLine = true;
  TMenuItem* a = NewItem("Alpha");
  fMenu->Items().Add(a);
  auto* other = new TPopupMenu(fForm);
  TMenuItem* x = NewItem("X");
  other->Items().Add(x);
  int asked = 0;
  fManager->OnGetMenuExtraLineData = [&](TObject*, std::string&, std::string& caption, TBitmap*&,
                                          bool&) { caption = std::to_string(++asked); };
  Measure(a);
  Measure(a);
  EXPECT_EQ(asked, 1) << "resolved once per popup";
  Measure(x);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(fPainter->ExtraLineCaption(), "2");
}

TEST_F(SkinMenuTest, ActivationGivesMenusThePaintersHandlersAndTakesOnlyThoseBack) {
  TskSkinableMenus& painter = SkinWithInternalSkin();
  auto* popup = new TPopupMenu(fForm);
  popup->SetMenuAnimation(maTopToBottom);
  TMenuItem* plain = NewItem("Plain");
  TMenuItem* custom = NewItem("Custom");
  int customDraws = 0;
  custom->OnAdvancedDrawItem = [&](TObject*, TCanvas&, const TRect&, TOwnerDrawState) {
    ++customDraws;
  };
  popup->Items().Add(plain);
  popup->Items().Add(custom);
  auto* bar = new TMainMenu(fForm);
  TMenuItem* file = NewItem("&File");
  TMenuItem* open = NewItem("&Open");
  bar->Items().Add(file);
  file->Add(open);

  painter.SetActive(true);
  EXPECT_TRUE(popup->OwnerDraw());
  EXPECT_EQ(popup->MenuAnimation(), maNone);
  EXPECT_TRUE(painter.HasPopupHandlers(*plain));
  EXPECT_FALSE(painter.HasPopupHandlers(*custom)) << "the application's handler stays";
  EXPECT_TRUE(custom->OnMeasureItem) << "an unassigned measure handler is the painter's";
  EXPECT_TRUE(bar->OwnerDraw());
  EXPECT_TRUE(painter.HasLineHandlers(*file));
  EXPECT_TRUE(painter.HasPopupHandlers(*open));
  EXPECT_TRUE(GetMenuState(popup->Handle(), 0, MF_BYPOSITION) & MF_OWNERDRAW);

  painter.SetActive(false);
  EXPECT_FALSE(popup->OwnerDraw());
  EXPECT_FALSE(bar->OwnerDraw());
  for (TMenuItem* i : {plain, file, open}) {
    EXPECT_FALSE(i->OnMeasureItem) << i->Caption();
    EXPECT_FALSE(i->OnAdvancedDrawItem) << i->Caption();
  }
  ASSERT_TRUE(custom->OnAdvancedDrawItem);
  TCanvas canvas;
  custom->OnAdvancedDrawItem(custom, canvas, {}, 0);
  EXPECT_EQ(customDraws, 1);

  // Without skinned popups only the menu line is the painter's.
  fManager->SetSkinnedPopups(false);
  painter.SetActive(true);
  EXPECT_FALSE(popup->OwnerDraw());
  EXPECT_FALSE(painter.HasPopupHandlers(*plain));
  EXPECT_FALSE(painter.HasPopupHandlers(*open));
  EXPECT_TRUE(painter.HasLineHandlers(*file));

  // What a form does when it measures an item of its main menu.
  painter.SetActive(false);
  fManager->SetSkinnedPopups(true);
  painter.PrepareItemForMeasure(open);
  EXPECT_TRUE(bar->OwnerDraw());
  EXPECT_TRUE(painter.HasPopupHandlers(*open));
  EXPECT_FALSE(painter.HasLineHandlers(*file));
  painter.PrepareItemForMeasure(file);
  EXPECT_TRUE(painter.HasLineHandlers(*file));
}

TEST_F(SkinMenuTest, TheBorderWidthComesFromTheMainMenuMask) {
  TskSkinableMenus& painter = SkinWithInternalSkin();
  const int section = fManager->FindSection("MAINMENU");
  ASSERT_GE(section, 0);
  const int mask = fManager->FindMask(section, "MAINMENU", "BORDERSMASK");
  ASSERT_GE(mask, 0);
  auto& m = fManager->Tables().Masks()[static_cast<std::size_t>(mask)];
  EXPECT_EQ(painter.SkinBorderWidth(), m.BorderWidth > 0 ? m.BorderWidth : 3);
  // Computed once per skin: a new skin's announcement asks again.
  m.BorderWidth = 0;
  painter.UpdateBorderWidth();
  EXPECT_EQ(painter.SkinBorderWidth(), 3);
  m.BorderWidth = 5;
  EXPECT_EQ(painter.SkinBorderWidth(), 3);
  painter.UpdateBorderWidth();
  EXPECT_EQ(painter.SkinBorderWidth(), 5);
  m.SectionName = "NOTAMENU";
  m.PropertyName = "NONE";
  painter.UpdateBorderWidth();
  EXPECT_EQ(painter.SkinBorderWidth(), 0);
}

}  // namespace
