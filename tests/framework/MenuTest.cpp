// Menu items over the platform's menus, popup menus of controls, the form's menu short cuts,
// actions shared by menu items and controls, and image lists.
#include <cctype>
#include <string>
#include <vector>

#include "FrameworkFixture.h"
#include "framework/Actions.h"
#include "framework/FormReader.h"
#include "framework/ImageList.h"
#include "framework/Menus.h"
#include "framework/StdCtrls.h"

namespace {

// Reads an entry's text by position. The buffer starts zeroed, so an entry the call leaves
// unwritten reads as an empty string, and longer texts are cut at 128 bytes.
std::string ItemText(HMENU menu, int position) {
  char buffer[128] = {};
  GetMenuString(menu, static_cast<UINT>(position), buffer, sizeof buffer, MF_BYPOSITION);
  return buffer;
}

// The item is owned by owner but sits in no menu until a test adds it. With the default scNone it
// has no short cut, so its platform text carries no tab and key suffix.
TMenuItem* NewItem(TComponent* owner, const std::string& caption, TShortCut keys = scNone) {
  auto* item = new TMenuItem(owner);
  item->SetCaption(caption);
  item->SetShortCut(keys);
  return item;
}

// Each case is checked both ways, so the text ShortCutToText writes must parse back to the same
// keys, and scNone pairs with the empty string.
TEST(ShortCuts, TextAndKeysConvertBothWays) {
  struct TCase {
    TShortCut keys;
    const char* text;
  };
  const TCase cases[] = {
      {ShortCut(VK_F4, ssAlt), "Alt+F4"}, {ShortCut('S', ssCtrl | ssShift), "Ctrl+Shift+S"},
      {ShortCut(VK_DELETE, 0), "Del"},    {ShortCut(VK_RETURN, ssCtrl), "Ctrl+Enter"},
      {ShortCut('7', ssAlt), "Alt+7"},    {scNone, ""},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(ShortCutToText(c.keys), c.text);
    EXPECT_EQ(TextToShortCut(c.text), c.keys) << c.text;
  }
  // An unknown key name yields scNone rather than a bare Ctrl.
  EXPECT_EQ(TextToShortCut("Ctrl+Nothing"), scNone);
}

TEST_F(FrameworkTest, MenuItemsBuildThePlatformMenuAndFollowEveryChange) {
  TForm form(nullptr);
  auto* menu = new TPopupMenu(&form);
  TMenuItem* open = NewItem(&form, "&Open", ShortCut('O', ssCtrl));
  TMenuItem* line = NewItem(&form, "-");
  TMenuItem* recent = NewItem(&form, "Recent");
  TMenuItem* secret = NewItem(&form, "Secret");
  TMenuItem* print = NewItem(&form, "Print");
  TMenuItem* exitItem = NewItem(&form, "Exit", ShortCut(VK_F4, ssAlt));
  secret->SetVisible(false);
  print->SetEnabled(false);
  exitItem->SetDefault(true);
  for (TMenuItem* i : {open, line, recent, secret, print, exitItem})
    menu->Items().Add(i);
  recent->Add(NewItem(&form, "a.txt"));
  recent->Add(NewItem(&form, "b.txt"));

  HMENU h = menu->Handle();
  ASSERT_TRUE(IsMenu(h));
  ASSERT_EQ(GetMenuItemCount(h), 5);  // the hidden item is left out
  // Caption and short-cut text are joined by a tab in the platform entry.
  EXPECT_EQ(ItemText(h, 0), "&Open\tCtrl+O");
  EXPECT_TRUE(GetMenuState(h, 1, MF_BYPOSITION) & MF_SEPARATOR);
  // The Recent item's own handle is the submenu the platform menu holds at its position.
  EXPECT_EQ(GetSubMenu(h, 2), recent->Handle());
  EXPECT_EQ(ItemText(recent->Handle(), 1), "b.txt");
  // Position 3 is Print, because the hidden Secret takes no position.
  EXPECT_TRUE(GetMenuState(h, 3, MF_BYPOSITION) & MF_GRAYED);
  EXPECT_EQ(ItemText(h, 4), "Exit\tAlt+F4");
  EXPECT_TRUE(GetMenuState(h, 4, MF_BYPOSITION) & MF_DEFAULT);

  // Changes after the menu exists show in it.
  secret->SetVisible(true);
  print->SetEnabled(true);
  open->SetCaption("&Open...");
  // With Secret shown, Print moves from position 3 to 4, which is why the grayed check below reads
  // position 4.
  ASSERT_EQ(GetMenuItemCount(h), 6);
  EXPECT_EQ(ItemText(h, 0), "&Open...\tCtrl+O");
  EXPECT_EQ(ItemText(h, 3), "Secret");
  EXPECT_FALSE(GetMenuState(h, 4, MF_BYPOSITION) & MF_GRAYED);
  // Deleting a.txt leaves b.txt as the submenu's only entry.
  recent->Delete(0);
  EXPECT_EQ(GetMenuItemCount(recent->Handle()), 1);
  // Remove detaches the separator from the tree before it is freed, and the platform count drops
  // from 6 to 5.
  menu->Items().Remove(line);
  delete line;
  EXPECT_EQ(GetMenuItemCount(h), 5);
  // Find matches the caption without its '&', so "Open..." finds the item captioned "&Open...".
  EXPECT_EQ(menu->Items().Find("Open..."), open);

  // Radio items of one group: checking one unchecks the others, other groups keep theirs.
  TMenuItem* small = NewItem(&form, "Small");
  TMenuItem* large = NewItem(&form, "Large");
  TMenuItem* other = NewItem(&form, "Other");
  for (TMenuItem* i : {small, large, other}) {
    i->SetRadioItem(true);
    menu->Items().Add(i);
  }
  // Small and Large keep the group they started with; Other alone is in group 2.
  other->SetGroupIndex(2);
  other->SetChecked(true);
  small->SetChecked(true);
  // Checking Large unchecks Small in the same group, while Other, in group 2, stays checked.
  large->SetChecked(true);
  EXPECT_FALSE(small->Checked());
  EXPECT_TRUE(other->Checked());
  // MenuIndex serves as the platform position here only because every item in this menu is now
  // visible.
  EXPECT_TRUE(GetMenuState(h, static_cast<UINT>(large->MenuIndex()), MF_BYPOSITION) & MF_CHECKED);

  // Commands lead back to their items, only within their own menu.
  EXPECT_EQ(menu->FindItem(large->Command()), large);
  auto* stranger = new TMenuItem(&form);
  // Stranger belongs to no menu, so its command finds nothing in this one.
  EXPECT_EQ(menu->FindItem(stranger->Command()), nullptr);
  EXPECT_NE(large->Command(), small->Command());
  // A tree cannot hold an item twice or contain itself.
  EXPECT_THROW(menu->Items().Add(large), EInvalidOperation);
  // Adding the root under one of its own descendants would make a cycle, so it throws.
  EXPECT_THROW(large->Add(&menu->Items()), EInvalidOperation);
}

TEST_F(FrameworkTest, RightClickPopsUpTheNearestMenuAndRunsTheChosenItem) {
  TForm* form = fApp->CreateForm<TForm>();
  form->SetBounds(100, 100, 300, 200);
  auto* box = new TGroupBox(form);
  box->SetParent(form);
  box->SetBounds(10, 10, 200, 120);
  auto* label = new TLabel(form);  // no menu of its own: the box's pops up
  label->SetParent(box);
  label->SetAutoSize(false);
  label->SetBounds(20, 30, 80, 20);
  auto* menu = new TPopupMenu(form);
  // Only the box has a popup menu; the right click lands on the label.
  box->SetPopupMenu(menu);
  std::vector<std::string> log;
  TMenuItem* copy = NewItem(form, "Copy");
  TMenuItem* paste = NewItem(form, "Paste");
  copy->OnClick = [&](TObject*) { log.push_back("copy"); };
  paste->OnClick = [&](TObject*) { log.push_back("paste"); };
  menu->Items().Add(copy);
  menu->Items().Add(paste);
  menu->OnPopup = [&](TObject*) {
    // PopupComponent reports the clicked label, not the box that owns the menu.
    log.push_back(menu->PopupComponent() == label ? "popup for label" : "popup");
  };
  form->Show();
  Pump();

  HWND shownMenu = nullptr;
  TRect shownAt;
  const TPoint at = OnScreen(*label, 10, 10);
  Screen().Click(at.X, at.Y, VK_RBUTTON);
  // The menu window exists only while the popup is tracking, so the lookup and the item click
  // happen inside this callback. "#32768" is the platform's class for popup menu windows.
  Screen().Run([&] {
    const auto menus = TopLevelsOfClass("#32768");
    shownMenu = menus.empty() ? nullptr : menus.front();
    GetWindowRect(shownMenu, &shownAt);
    TRect item;
    // Position 1 is Paste.
    ASSERT_TRUE(GetMenuItemRect(nullptr, menu->Handle(), 1, &item));
    Screen().Click(item.Left + 5, item.Top + 3);
  });
  EXPECT_TRUE(PumpUntil([&] { return !log.empty() && log.back() == "paste"; }));
  EXPECT_EQ(log, (std::vector<std::string>{"popup for label", "paste"}));
  ASSERT_NE(shownMenu, nullptr);
  // The menu's top-left corner sits at the click point.
  EXPECT_EQ((TPoint{shownAt.Left, shownAt.Top}), at);  // at the click
  // Once an item is chosen the menu window is gone.
  EXPECT_TRUE(TopLevelsOfClass("#32768").empty());

  // The menu going away leaves no dangling reference behind.
  delete menu;
  // Freeing the menu clears the box's reference to it.
  EXPECT_EQ(box->PopupMenu(), nullptr);
  // A second right click now finds no menu, so none opens.
  Screen().Click(at.X, at.Y, VK_RBUTTON);
  Pump();
  EXPECT_TRUE(TopLevelsOfClass("#32768").empty());
}

TEST_F(FrameworkTest, AnActionDrivesItsMenuItemsAndControlsAndTheFormsShortCutsRunIt) {
  TForm* form = fApp->CreateForm<TForm>();
  // The short-cut number read from this text is checked below to equal Ctrl+S. The item's caption
  // comes from the action, since the text gives the item none.
  ReadComponentFromText(*form, R"(
object Editor: TForm
  Menu = MainMenu1
  object MainMenu1: TMainMenu
    object FileMenu: TMenuItem
      Caption = '&File'
      object SaveItem: TMenuItem
        Action = SaveAction
        ShortCut = 16467
      end
    end
  end
  object SaveAction: TAction
    Caption = '&Save'
    Hint = 'Save the file'
  end
  object SaveButton: TButton
    Left = 8
    Top = 8
    Width = 75
    Height = 25
    Action = SaveAction
  end
  object Field: TEdit
    Left = 8
    Top = 40
    Width = 120
    Height = 21
  end
end)");
  auto* action = dynamic_cast<TAction*>(form->FindComponent("SaveAction"));
  auto* item = dynamic_cast<TMenuItem*>(form->FindComponent("SaveItem"));
  auto* button = dynamic_cast<TButton*>(form->FindComponent("SaveButton"));
  auto* field = dynamic_cast<TEdit*>(form->FindComponent("Field"));
  ASSERT_TRUE(action && item && button && field);
  ASSERT_NE(form->Menu(), nullptr);
  EXPECT_EQ(item->ShortCut(), ShortCut('S', ssCtrl));
  EXPECT_EQ(item->Caption(), "&Save");
  EXPECT_EQ(button->Caption(), "&Save");
  EXPECT_EQ(button->Hint(), "Save the file");
  int saves = 0;
  action->OnExecute = [&](TObject*) { ++saves; };

  form->Show();
  Pump();
  field->SetFocus();
  // Focus is in the edit field, yet the form's short cut takes Ctrl+S first.
  Screen().KeyDown(VK_CONTROL);
  Screen().KeyPress('S');
  Screen().KeyUp(VK_CONTROL);
  Pump();
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(GetWindowTextOf(field->Handle()), "");  // the key went to the menu, not the field
  const TPoint at = OnScreen(*button, 20, 10);
  Screen().Click(at.X, at.Y);
  Pump();
  EXPECT_EQ(saves, 2);
  // The bar's command path (what the platform's menu bar sends).
  SendMessage(form->Handle(), WM_COMMAND, item->Command(), 0);
  // A WM_COMMAND carrying the item's command runs the action just as a click on the menu bar
  // would.
  EXPECT_EQ(saves, 3);

  // Disabling the action disables both clients; neither runs it any more.
  action->SetEnabled(false);
  EXPECT_FALSE(item->Enabled());
  EXPECT_FALSE(button->Enabled());
  // SaveItem sits at position 0 of the File submenu, and its parent's handle is that submenu.
  HMENU file = item->Parent()->Handle();
  EXPECT_TRUE(GetMenuState(file, 0, MF_BYPOSITION) & MF_GRAYED);
  // The short cut and the command both reach only the disabled action, so saves stays at 3.
  Screen().KeyDown(VK_CONTROL);
  Screen().KeyPress('S');
  Screen().KeyUp(VK_CONTROL);
  Pump();
  SendMessage(form->Handle(), WM_COMMAND, item->Command(), 0);
  EXPECT_EQ(saves, 3);

  // An action freed first leaves its clients unlinked with their last state.
  action->SetEnabled(true);
  // The action is re-enabled first, so the clients it leaves behind keep the enabled state.
  delete action;
  EXPECT_EQ(item->Action(), nullptr);
  EXPECT_EQ(button->Action(), nullptr);
  EXPECT_TRUE(button->Enabled());
}

TEST_F(FrameworkTest, OwnerDrawnMenusMeasureAndDrawThroughTheItemsWithTheImageList) {
  TForm* form = fApp->CreateForm<TForm>();
  form->SetBounds(100, 100, 300, 200);
  auto* images = new TImageList(form);
  images->SetWidth(8);
  images->SetHeight(8);
  TBitmap strip(16, 8);
  strip.Canvas().Brush().SetColor(clRed);
  strip.Canvas().FillRect({0, 0, 8, 8});
  strip.Canvas().Brush().SetColor(clFuchsia);
  strip.Canvas().FillRect({8, 0, 16, 8});
  strip.Canvas().Brush().SetColor(clBlue);
  strip.Canvas().FillRect({10, 2, 14, 6});
  // The 16 x 8 strip splits into two 8-pixel-wide images, with fuchsia as the mask colour. Add
  // returns 0, the index of the first image added. Image 0 is red; image 1 is the blue square.
  EXPECT_EQ(images->Add(strip, clFuchsia), 0);
  EXPECT_EQ(images->Count(), 2);
  // A bitmap narrower than one image is refused with -1.
  EXPECT_EQ(images->Add(TBitmap(4, 8)), -1);  // narrower than one image

  auto* menu = new TPopupMenu(form);
  // Owner drawing turns on MF_OWNERDRAW on the platform entries, and images supplies the glyphs
  // for items with an ImageIndex.
  menu->SetOwnerDraw(true);
  menu->SetImages(images);
  TMenuItem* plain = NewItem(form, "Plain");
  plain->SetImageIndex(0);
  TMenuItem* custom = NewItem(form, "Custom");
  std::vector<TOwnerDrawState> states;
  // The measured 150 x 33 becomes the item's rectangle; the platform may widen it but keeps the
  // height.
  custom->OnMeasureItem = [](TObject*, TCanvas&, int& w, int& h) {
    w = 150;
    h = 33;
  };
  custom->OnAdvancedDrawItem = [&](TObject*, TCanvas& canvas, const TRect& r, TOwnerDrawState s) {
    states.push_back(s);
    canvas.Brush().SetColor(clLime);
    canvas.FillRect(r);
  };
  TMenuItem* glyphed = NewItem(form, "Glyph");
  glyphed->Bitmap().SetSize(8, 8);
  glyphed->Bitmap().Canvas().Brush().SetColor(clGreen);
  glyphed->Bitmap().Canvas().FillRect({0, 0, 8, 8});
  menu->Items().Add(plain);
  menu->Items().Add(custom);
  menu->Items().Add(glyphed);
  EXPECT_TRUE(GetMenuState(menu->Handle(), 0, MF_BYPOSITION) & MF_OWNERDRAW);

  TRect plainRect, customRect, glyphRect;
  TColor glyph = 0, customFill = 0, textArea = 0, ownGlyph = 0;
  form->Show();
  Pump();
  // The pixels are read while the popup shows, then Escape closes it.
  Screen().Run([&] {
    GetMenuItemRect(nullptr, menu->Handle(), 0, &plainRect);
    GetMenuItemRect(nullptr, menu->Handle(), 1, &customRect);
    // This point, six pixels from the item's left edge at mid-height, is expected to show image
    // 0's red.
    glyph = Screen().PixelAt(plainRect.Left + 2 + 4, (plainRect.Top + plainRect.Bottom) / 2);
    customFill = Screen().PixelAt(customRect.Left + 3, customRect.Top + 3);
    // Near the right edge of the plain item only the menu background shows.
    textArea = Screen().PixelAt(plainRect.Right - 3, plainRect.Top + 1);
    GetMenuItemRect(nullptr, menu->Handle(), 2, &glyphRect);
    ownGlyph = Screen().PixelAt(glyphRect.Left + 2 + 4, (glyphRect.Top + glyphRect.Bottom) / 2);
    Screen().KeyPress(VK_ESCAPE);
  });
  // Popup returns after Escape closes the menu, so the values read in the callback are set by the
  // time they are checked.
  menu->Popup(150, 150);
  EXPECT_EQ(customRect.Height(), 33);
  EXPECT_GE(customRect.Width(), 150);
  EXPECT_EQ(glyph, ColorToRGB(clRed));
  EXPECT_EQ(customFill, ColorToRGB(clLime));
  EXPECT_EQ(textArea, ColorToRGB(clMenu));
  EXPECT_EQ(ownGlyph, ColorToRGB(clGreen));
  ASSERT_FALSE(states.empty());
  // Custom is enabled, so no draw call saw odDisabled.
  EXPECT_EQ(states.front() & odDisabled, 0u);
}

TEST_F(FrameworkTest, OwnerDrawnMenusMeasureTheirSeparatorsAndAnswerTheirMnemonics) {
  TForm* form = fApp->CreateForm<TForm>();
  form->SetBounds(100, 100, 300, 200);
  auto* menu = new TPopupMenu(form);
  menu->SetOwnerDraw(true);
  std::vector<std::string> log;
  int separatorMeasures = 0;
  for (const char* caption : {"&Open", "-", "&Print", "&Preview", "&Close"}) {
    TMenuItem* item = NewItem(form, caption);
    // The caption pointer is copied into the handler; it points to a string literal, which
    // outlives the loop.
    item->OnClick = [&log, caption](TObject*) { log.push_back(caption); };
    // Only the separator gets a measure handler; it sets a height of 5.
    if (item->IsLine())
      item->OnMeasureItem = [&](TObject*, TCanvas&, int&, int& h) {
        ++separatorMeasures;
        h = 5;
      };
    menu->Items().Add(item);
  }
  // An owner-drawn separator keeps both its separator flag and its owner-draw flag.
  EXPECT_EQ(GetMenuState(menu->Handle(), 1, MF_BYPOSITION) & (MF_SEPARATOR | MF_OWNERDRAW),
            MF_SEPARATOR | MF_OWNERDRAW);
  form->Show();
  Pump();
  // One key of one item runs it; a key two items share selects them in turn; others nothing.
  struct TCase {
    std::vector<char> keys;
    const char* ran;
  };
  // Tracing the cases: 'c' matches only Close and runs it at once. P is shared by Print and
  // Preview, so the first 'p' selects Print, a second selects Preview, and Enter runs the selected
  // item. 'x' matches nothing and is ignored, then 'o' runs Open.
  const TCase cases[] = {
      {{'c'}, "&Close"},
      {{'p', 'p', '\r'}, "&Preview"},
      {{'p', '\r'}, "&Print"},
      {{'x', 'o'}, "&Open"},
  };
  for (const TCase& c : cases) {
    log.clear();
    TRect separator;
    Screen().Run([&] {
      GetMenuItemRect(nullptr, menu->Handle(), 1, &separator);
      for (char k : c.keys) {
        // '\r' in a case stands for Enter.
        if (k == '\r')
          Screen().KeyPress(VK_RETURN);
        else
          Screen().KeyPress(std::toupper(k), k);
      }
    });
    menu->Popup(150, 150);
    EXPECT_TRUE(PumpUntil([&] { return !log.empty(); })) << c.ran;
    EXPECT_EQ(log, (std::vector<std::string>{c.ran}));
    // The separator's height comes from its measure handler.
    EXPECT_EQ(separator.Height(), 5);
  }
  EXPECT_GT(separatorMeasures, 0);
}

TEST_F(FrameworkTest, TheFormsMenuBarShowsItsItemsAndAClickRunsTheItem) {
  TForm* form = fApp->CreateForm<TForm>();
  form->SetBounds(100, 100, 320, 240);
  auto* bar = new TMainMenu(form);
  TMenuItem* file = NewItem(form, "&File");
  TMenuItem* open = NewItem(form, "&Open");
  TMenuItem* quit = NewItem(form, "&Quit");
  bar->Items().Add(file);
  file->Add(open);
  file->Add(quit);
  std::vector<std::string> log;
  open->OnClick = [&](TObject*) { log.push_back("open"); };
  form->Show();
  Pump();
  const int clientBefore = form->ClientHeight();
  form->SetMenu(bar);
  EXPECT_EQ(GetMenu(form->Handle()), bar->Handle());
  // Attaching the bar takes one menu-bar height from the client area.
  EXPECT_EQ(form->ClientHeight(), clientBefore - GetSystemMetrics(SM_CYMENU));

  // An item added later appears on the bar.
  TMenuItem* help = NewItem(form, "&Help");
  help->Add(NewItem(form, "&About"));
  bar->Items().Add(help);
  // Help joins File on the live bar.
  EXPECT_EQ(GetMenuItemCount(bar->Handle()), 2);

  TRect fileAt;
  ASSERT_TRUE(GetMenuItemRect(form->Handle(), bar->Handle(), 0, &fileAt));
  // The click opens File's submenu; the callback then clicks Open inside it while the submenu is
  // tracking.
  Screen().Click((fileAt.Left + fileAt.Right) / 2, (fileAt.Top + fileAt.Bottom) / 2);
  Screen().Run([&] {
    TRect openAt;
    ASSERT_TRUE(GetMenuItemRect(form->Handle(), file->Handle(), 0, &openAt));
    Screen().Click((openAt.Left + openAt.Right) / 2, (openAt.Top + openAt.Bottom) / 2);
  });
  EXPECT_TRUE(PumpUntil([&] { return !log.empty(); }));
  EXPECT_EQ(log, (std::vector<std::string>{"open"}));

  // Taking the bar away gives the client area back.
  form->SetMenu(nullptr);
  EXPECT_EQ(GetMenu(form->Handle()), nullptr);
  // With the bar removed, the client height returns to its value before the menu.
  EXPECT_EQ(form->ClientHeight(), clientBefore);
}

}  // namespace
