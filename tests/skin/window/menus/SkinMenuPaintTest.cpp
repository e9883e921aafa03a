// Skinned popups on the headless screen: the popup image, the skin's frame and shape, the hot
// item following the mouse, titles, dividers, disabled items, the keyboard and submenus; and
// the items of a form's menu line.
#include <algorithm>
#include <cstdlib>
#include <map>

#include "framework/TBitmap.h"
#include "platform/Gdi.h"
#include "platform/WindowPaint.h"
#include "skin/paint/SectionPaint.h"
#include "tests/skin/window/menus/SkinMenuFixture.h"

namespace {

struct TShot {
  TRect window;
  std::map<int, TRect> items;  // screen rectangles by position
  TBitmap popupBmp;
  std::vector<TRect> corners;
  HWND hwnd = nullptr;     // the popup opened last
  std::vector<HWND> all;  // every open popup window
};

class SkinPopupTest : public SkinMenuTest {
 protected:
  void SetUp() override {
    SkinMenuTest::SetUp();
    fPainter = &SkinWithInternalSkin();
    fMenu = new TPopupMenu(fForm);
    fForm->SetPopupMenu(fMenu);
  }
  // Ten items: a title, plain items with short cuts, a checked one, a divider, a disabled one.
  void FillTen() {
    const char* captions[] = {"-Edit-", "Cu&t",   "&Copy", "&Paste", "-",
                              "&Find",  "Re&place", "&Bold", "Disabled", "&Select all"};
    for (const char* c : captions) {
      TMenuItem* item = NewItem(c);
      item->OnClick = [this, c](TObject*) { fClicked.push_back(c); };
      fMenu->Items().Add(item);
    }
    fMenu->Items().Items(2)->SetShortCut(ShortCut('C', ssCtrl));
    fMenu->Items().Items(7)->SetChecked(true);
    fMenu->Items().Items(8)->SetEnabled(false);
  }
  TPoint FormPoint(int x, int y) { return fForm->ClientToScreen({x, y}); }
  // Opens the form's popup with a right click and returns at once; the steps run in its loop.
  void OpenByRightClick() {
    fForm->Show();
    Pump();
    const TPoint at = FormPoint(20, 20);
    Screen().Click(at.X, at.Y, VK_RBUTTON);
  }
  TShot Shoot() {
    TShot s;
    for (HWND h : WindowManager().TopLevels()) {
      char name[16] = {};
      if (GetClassName(h, name, sizeof name) > 0 && std::string(name) == "#32768" &&
          IsWindowVisible(h))
        s.all.push_back(h);
    }
    // The deepest popup is the one the painter's state belongs to.
    s.hwnd = fPainter->PopupWindow();
    if (s.hwnd)
      GetWindowRect(s.hwnd, &s.window);
    for (int i = 0; i < GetMenuItemCount(fMenu->Handle()); ++i) {
      TRect r;
      if (GetMenuItemRect(nullptr, fMenu->Handle(), static_cast<UINT>(i), &r))
        s.items[i] = r;
    }
    if (const TBitmap* bmp = fPainter->PopupBmp())
      s.popupBmp = *bmp;
    s.corners = fPainter->PopupCornerRects();
    return s;
  }
  // The screen's pixels of a rectangle.
  std::vector<TColor> Pixels(const TRect& r) {
    std::vector<TColor> out;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        out.push_back(Screen().PixelAt(x, y));
    return out;
  }

  TskSkinableMenus* fPainter = nullptr;
  TPopupMenu* fMenu = nullptr;
  std::vector<std::string> fClicked;
};

TColor BmpPixel(TBitmap& b, int x, int y) {
  return GetPixel(b.Canvas().Handle(), x, y);
}

TEST_F(SkinPopupTest, ARightClickShowsTheSkinsFrameShapeAndItemsAndTheHotItemFollowsTheMouse) {
  FillTen();
  fPainter->SetActive(true);
  TShot opened, overCopy, overPaste;
  std::vector<TColor> copyPlain, copyHot, copyAfter, titleRow;
  TColor cornerBeneath = 0, cornerShown = 0;
  bool hasRegion = false;
  int frameMismatches = 0;
  OpenByRightClick();
  // Each step queues its input and then the next step, so that the step sees what the input
  // did.
  Screen().Run([&] {
    opened = Shoot();
    if (const char* dir = std::getenv("PROJECT1_DEMO_DIR"))
      Screen().SaveScreenPng(std::string(dir) + "/skinned-popup.png");
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    hasRegion = GetWindowRgn(opened.hwnd, region) != 0;
    DeleteObject(region);
    if (opened.items.count(2))
      copyPlain = Pixels(opened.items[2]);
    if (!opened.corners.empty()) {
      const TRect c = opened.corners.front();
      cornerShown = Screen().PixelAt(opened.window.Left + c.Left, opened.window.Top + c.Top);
    }
    for (int x = 6; x < opened.window.Width() - 6; x += 3) {
      for (int y : {1, opened.window.Height() - 2}) {
        const TColor shown = Screen().PixelAt(opened.window.Left + x, opened.window.Top + y);
        frameMismatches += shown != BmpPixel(opened.popupBmp, x, y) ? 1 : 0;
      }
    }
    const TRect copy = opened.items[2];
    Screen().MouseMove((copy.Left + copy.Right) / 2, (copy.Top + copy.Bottom) / 2);
    Screen().Run([&] {
      overCopy = Shoot();
      if (const char* dir = std::getenv("PROJECT1_DEMO_DIR"))
        Screen().SaveScreenPng(std::string(dir) + "/skinned-popup-hot.png");
      copyHot = Pixels(overCopy.items[2]);
      const TRect paste = overCopy.items[3];
      Screen().MouseMove((paste.Left + paste.Right) / 2, (paste.Top + paste.Bottom) / 2);
      Screen().Run([&] {
        overPaste = Shoot();
        copyAfter = Pixels(overPaste.items[2]);
        titleRow = Pixels(overPaste.items[0]);
        const TRect paste = overPaste.items[3];
        Screen().Click((paste.Left + paste.Right) / 2, (paste.Top + paste.Bottom) / 2);
      });
    });
  });
  EXPECT_TRUE(PumpUntil([&] { return !fClicked.empty(); }));
  EXPECT_EQ(fClicked, (std::vector<std::string>{"&Paste"})) << "the chosen command ran";
  // Beneath the corner after the popup closed: the form (what the shape let through).
  if (!opened.corners.empty()) {
    const TRect c = opened.corners.front();
    cornerBeneath = Screen().PixelAt(opened.window.Left + c.Left, opened.window.Top + c.Top);
  }

  ASSERT_NE(opened.hwnd, nullptr);
  ASSERT_EQ(opened.items.size(), 10u);
  // The popup image covers the whole window, frame included.
  EXPECT_EQ(opened.popupBmp.Width(), opened.window.Width());
  EXPECT_EQ(opened.popupBmp.Height(), opened.window.Height());
  // The frame on the screen is the skin's (the image's), not the platform's raised edge.
  EXPECT_EQ(frameMismatches, 0);
  // The border mask's see-through corners are cut out of the window.
  ASSERT_FALSE(opened.corners.empty()) << "the internal skin's menu border has rounded corners";
  EXPECT_EQ(cornerShown, cornerBeneath);
  EXPECT_TRUE(hasRegion);
  // The hot item follows the mouse: "Copy" changes under it and is plain again after.
  EXPECT_NE(copyPlain, copyHot);
  EXPECT_EQ(copyPlain, copyAfter);
  // The divider is two pixels high; the title item is on the TOOLBAR face, not the item face.
  EXPECT_EQ(overPaste.items[4].Height(), 2);
  EXPECT_NE(titleRow, copyPlain);
  // The title's text is in the TOOLBAR section's font colour, which no plain item uses.
  const int toolbar = fManager->FindSection("TOOLBAR");
  ASSERT_GE(toolbar, 0);
  const TColor titleColour = ColorToRGB(
      fManager->Tables().GeneralData()[static_cast<std::size_t>(toolbar)].FontColor[0]);
  auto nearest = [&](const std::vector<TColor>& px) {
    int best = 3 * 255;
    for (TColor c : px) {
      int d = 0;
      for (int shift : {0, 8, 16})
        d += std::abs(static_cast<int>((c >> shift) & 0xFF) -
                      static_cast<int>((titleColour >> shift) & 0xFF));
      best = std::min(best, d);
    }
    return best;
  };
  EXPECT_LT(nearest(titleRow) * 2, nearest(copyPlain));
}

TEST_F(SkinPopupTest, DisabledTextIsFadedAndAHotDisabledItemStaysPlain) {
  TMenuItem* on = NewItem("Same caption");
  TMenuItem* off = NewItem("Same caption");
  off->SetEnabled(false);
  fMenu->Items().Add(on);
  fMenu->Items().Add(off);
  fPainter->SetActive(true);
  std::vector<TColor> onPixels, offPixels, offHot;
  OpenByRightClick();
  Screen().Run([&] {
    TShot s = Shoot();
    onPixels = Pixels(s.items[0]);
    offPixels = Pixels(s.items[1]);
    const TRect r = s.items[1];
    Screen().MouseMove((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    Screen().Run([&] {
      offHot = Pixels(Shoot().items[1]);
      Screen().KeyPress(VK_ESCAPE);
    });
  });
  EXPECT_TRUE(PumpUntil([&] { return !offHot.empty(); }));
  // The text is light on a dark face: faded text is less bright.
  auto luma = [](TColor c) { return (c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF); };
  auto brightest = [&](const std::vector<TColor>& px) {
    unsigned best = 0;
    for (TColor c : px)
      best = std::max<unsigned>(best, static_cast<unsigned>(luma(c)));
    return best;
  };
  ASSERT_EQ(onPixels.size(), offPixels.size());
  EXPECT_NE(onPixels, offPixels);
  EXPECT_LT(brightest(offPixels) + 100, brightest(onPixels)) << "the disabled text is fainter";
  EXPECT_EQ(offPixels, offHot) << "a disabled item has no hot look";
}

TEST_F(SkinPopupTest, GlyphsAndCheckMarksSitInTheGlyphColumn) {
  TMenuItem* glyphed = NewItem("Glyph");
  glyphed->Bitmap().SetSize(16, 16);
  glyphed->Bitmap().Canvas().Brush().SetColor(clRed);
  glyphed->Bitmap().Canvas().FillRect({0, 0, 16, 16});
  TMenuItem* checked = NewItem("Same");
  checked->SetChecked(true);
  TMenuItem* unchecked = NewItem("Same");
  for (TMenuItem* i : {glyphed, checked, unchecked})
    fMenu->Items().Add(i);
  fPainter->SetActive(true);
  TColor glyphCentre = 0;
  std::vector<TColor> checkColumn, plainColumn;
  bool done = false;
  OpenByRightClick();
  Screen().Run([&] {
    TShot s = Shoot();
    const TRect g = s.items[0], c = s.items[1], u = s.items[2];
    glyphCentre = Screen().PixelAt(g.Left + fPainter->Margin + 8, (g.Top + g.Bottom) / 2);
    const int column = fPainter->Margin + 16 + fPainter->Margin;  // the glyph column
    checkColumn = Pixels({c.Left, c.Top, c.Left + column, c.Bottom});
    plainColumn = Pixels({u.Left, u.Top, u.Left + column, u.Bottom});
    Screen().KeyPress(VK_ESCAPE);
    done = true;
  });
  EXPECT_TRUE(PumpUntil([&] { return done && !fPainter->PopupWindow(); }));
  EXPECT_EQ(glyphCentre, ColorToRGB(clRed));
  // The face's gradient runs down the popup: each row of a bare glyph column is one colour;
  // the check mark breaks that.
  const int column = fPainter->Margin + 16 + fPainter->Margin;
  auto marks = [&](const std::vector<TColor>& px) {
    int n = 0;
    for (std::size_t i = 0; i < px.size(); ++i)
      n += px[i] != px[i - i % static_cast<std::size_t>(column)] ? 1 : 0;
    return n;
  };
  EXPECT_EQ(marks(plainColumn), 0);
  EXPECT_GT(marks(checkColumn), 10) << "the check mark";
}

TEST_F(SkinPopupTest, ABreakStartsASecondColumnThatIsSkinnedToTheBottomWithoutTheExtraLine) {
  fManager->MenuSupport().UseExtraLine = true;
  for (const char* c : {"One", "Two", "Three", "Four", "Five"})
    fMenu->Items().Add(NewItem(c));
  fMenu->Items().Items(3)->SetBreak(mbBreak);
  fPainter->SetActive(true);
  TShot shot;
  int platformPixels = -1;
  OpenByRightClick();
  Screen().Run([&] {
    shot = Shoot();
    if (const char* dir = std::getenv("PROJECT1_DEMO_DIR"))
      Screen().SaveScreenPng(std::string(dir) + "/skinned-popup-columns.png");
    // Nothing of the platform's own menu face is left inside the frame.
    const TColor face = GetSysColor(COLOR_MENU);
    platformPixels = 0;
    const TRect w = shot.window;
    for (TColor c : Pixels({w.Left + 3, w.Top + 3, w.Right - 3, w.Bottom - 3}))
      platformPixels += c == face ? 1 : 0;
    Screen().KeyPress(VK_ESCAPE);
  });
  EXPECT_TRUE(PumpUntil([&] { return platformPixels >= 0 && !fPainter->PopupWindow(); }));
  ASSERT_EQ(shot.items.size(), 5u);
  // "Four" and "Five" stand beside the first three, 4 pixels apart, from the top.
  EXPECT_EQ(shot.items[3].Top, shot.items[0].Top);
  EXPECT_EQ(shot.items[3].Left, shot.items[0].Right + 4);
  EXPECT_EQ(shot.items[4].Top, shot.items[3].Bottom);
  // The extra line widens the first column's items only.
  EXPECT_GT(shot.items[0].Width(), shot.items[3].Width() + 20);
  EXPECT_EQ(platformPixels, 0);
}

TEST_F(SkinPopupTest, KeyboardAndMnemonicsWorkOnTheSkinnedPopup) {
  FillTen();
  fPainter->SetActive(true);
  // Down three times from nothing: the title item, "Cut", "Copy"; Enter runs "Copy".
  OpenByRightClick();
  Screen().Run([&] {
    Screen().KeyPress(VK_DOWN);
    Screen().KeyPress(VK_DOWN);
    Screen().KeyPress(VK_DOWN);
    Screen().KeyPress(VK_RETURN);
  });
  EXPECT_TRUE(PumpUntil([&] { return !fClicked.empty(); }));
  ASSERT_EQ(fClicked.size(), 1u);
  EXPECT_EQ(fClicked[0], "&Copy");
  // A mnemonic of one item chooses it at once.
  fClicked.clear();
  OpenByRightClick();
  Screen().Run([&] { Screen().KeyPress('C', 'c'); });
  EXPECT_TRUE(PumpUntil([&] { return !fClicked.empty(); }));
  EXPECT_EQ(fClicked, (std::vector<std::string>{"&Copy"}));
  // "&Paste" and "Re&place" share "p": each press selects the next, Enter runs it.
  fClicked.clear();
  OpenByRightClick();
  Screen().Run([&] {
    Screen().KeyPress('P', 'p');
    Screen().KeyPress('P', 'p');
    Screen().KeyPress(VK_RETURN);
  });
  EXPECT_TRUE(PumpUntil([&] { return !fClicked.empty(); }));
  EXPECT_EQ(fClicked, (std::vector<std::string>{"Re&place"}));
  // A key that is no item's mnemonic leaves the menu open; Escape closes it.
  fClicked.clear();
  bool stillOpen = false;
  OpenByRightClick();
  Screen().Run([&] {
    Screen().KeyPress('Q', 'q');
    Screen().Run([&] {
      stillOpen = fPainter->PopupWindow() != nullptr;
      Screen().KeyPress(VK_ESCAPE);
    });
  });
  EXPECT_TRUE(PumpUntil([&] { return stillOpen; }));
  EXPECT_TRUE(fClicked.empty());
  // Mnemonics of a disabled item do nothing.
  fMenu->Items().Items(8)->SetCaption("&Disabled");
  bool closed = false;
  OpenByRightClick();
  Screen().Run([&] {
    Screen().KeyPress('D', 'd');
    Screen().KeyPress(VK_ESCAPE);
    Screen().Run([&] { closed = true; });
  });
  EXPECT_TRUE(PumpUntil([&] { return closed && !fPainter->PopupWindow(); }));
  EXPECT_TRUE(fClicked.empty());
}

TEST_F(SkinPopupTest, ASubmenuIsSkinnedInItsOwnWindowAndItsCommandRuns) {
  TMenuItem* top = NewItem("Top");
  TMenuItem* more = NewItem("&More");
  TMenuItem* deep = NewItem("&Deep item with a long caption");
  TMenuItem* other = NewItem("Other");
  deep->OnClick = [this](TObject*) { fClicked.push_back("deep"); };
  fMenu->Items().Add(top);
  fMenu->Items().Add(more);
  more->Add(deep);
  more->Add(other);
  fPainter->SetActive(true);
  ASSERT_TRUE(fPainter->HasPopupHandlers(*deep));
  HWND first = nullptr, second = nullptr;
  std::size_t openWindows = 0;
  TRect secondRect;
  TSize secondImage;
  OpenByRightClick();
  Screen().Run([&] {
    first = Shoot().hwnd;
    TRect r;
    GetMenuItemRect(nullptr, fMenu->Handle(), 1, &r);
    Screen().MouseMove((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    Screen().Run([&] {
      const TShot shot = Shoot();
      second = shot.hwnd;
      openWindows = shot.all.size();
      GetWindowRect(second, &secondRect);
      if (const TBitmap* b = fPainter->PopupBmp())
        secondImage = {b->Width(), b->Height()};
      TRect r;
      GetMenuItemRect(nullptr, more->Handle(), 0, &r);
      Screen().Click((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    });
  });
  EXPECT_TRUE(PumpUntil([&] { return !fClicked.empty(); }));
  EXPECT_EQ(fClicked, (std::vector<std::string>{"deep"}));
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(openWindows, 2u);
  // The painter's image now belongs to the submenu's window.
  EXPECT_EQ(secondImage.cx, secondRect.Width());
  EXPECT_EQ(secondImage.cy, secondRect.Height());
  EXPECT_EQ(fPainter->PopupWindow(), nullptr) << "closing the popup frees the state";
}

TEST_F(SkinPopupTest, TheExtraLineBandAndItsCaptionAreInThePopupImage) {
  TvkMenuSupport& support = fManager->MenuSupport();
  support.UseExtraLine = true;
  support.ExtraLineFont.SetHeight(-12);
  for (const char* c : {"One", "Two", "Three", "Four", "Five", "Six"})
    fMenu->Items().Add(NewItem(c));
  fManager->OnGetMenuExtraLineData = [](TObject*, std::string&, std::string& caption, TBitmap*&,
                                        bool&) { caption = "MENU"; };
  fPainter->SetActive(true);
  TBitmap image;
  TShot shot;
  std::map<std::pair<int, int>, TColor> shown;
  OpenByRightClick();
  Screen().Run([&] {
    shot = Shoot();
    image = *fPainter->PopupBmp();
    if (const char* dir = std::getenv("PROJECT1_DEMO_DIR"))
      Screen().SaveScreenPng(std::string(dir) + "/skinned-popup-extra-line.png");
    for (int y = 0; y < image.Height(); ++y)
      for (int x = 0; x < 50; ++x)
        shown[{x, y}] = Screen().PixelAt(shot.window.Left + x, shot.window.Top + y);
    Screen().KeyPress(VK_ESCAPE);
  });
  EXPECT_TRUE(PumpUntil([&] { return !image.Empty(); }));
  ASSERT_FALSE(image.Empty());
  const int border = fPainter->SkinBorderWidth();
  const int section = fManager->FindSection("EXTRALINE");
  ASSERT_GE(section, 0);
  // Inside the band, the EXTRALINE face; the caption's pixels differ from it somewhere in the
  // band's lower part, and nothing of it shows right of the band.
  const int bandRight = border + support.ExtraLineWidth;
  std::map<TColor, int> bandColours;
  for (int y = image.Height() / 2; y < image.Height() - border - 2; ++y)
    for (int x = border + 1; x < bandRight - 1; ++x)
      ++bandColours[BmpPixel(image, x, y)];
  EXPECT_GT(bandColours.size(), 2u) << "the caption is written into the band";
  // The band shows on the screen beside the items, as composed.
  int bandMismatches = 0;
  for (int y = border + 2; y < image.Height() - border - 2; y += 5)
    for (int x = border + 2; x < bandRight - 2; x += 5)
      bandMismatches +=
          shown[{x, y}] != BmpPixel(image, x, y) ? 1 : 0;
  EXPECT_EQ(bandMismatches, 0);
  // Items span the band: their rectangles begin at the frame.
  EXPECT_EQ(shot.items[0].Left, shot.window.Left + 3);
}

TEST_F(SkinPopupTest, ItemsDrawnOutsideAPopupWindowAskForTheBorderOnceAndAGoneItemIsLeftAlone) {
  for (const char* c : {"One", "Two"})
    fMenu->Items().Add(NewItem(c));
  fPainter->SetActive(true);
  TMenuItem* one = fMenu->Items().Items(0);
  TBitmap target(200, 60, pf24bit);
  fPainter->DrawPopupItem(one, target.Canvas(), {0, 0, 200, 24}, 0);
  fPainter->DrawPopupItem(fMenu->Items().Items(1), target.Canvas(), {0, 24, 200, 48}, 0);
  ASSERT_NE(fPainter->PopupBmp(), nullptr) << "the image is built from the computed size";
  const TSize computed = fPainter->ComputedPopupSize(one);
  EXPECT_EQ(fPainter->PopupBmp()->Width(), computed.cx);
  EXPECT_EQ(fPainter->PopupBmp()->Height(), computed.cy);
  // One request to the application window, naming the first item drawn.
  std::vector<LPARAM> requests;
  MSG msg;
  while (PeekMessage(&msg, fApp->Handle(), 48307, 48307, PM_REMOVE))
    requests.push_back(msg.lParam);
  ASSERT_EQ(requests, (std::vector<LPARAM>{reinterpret_cast<LPARAM>(one)}));
  // The item goes before the request is handled: the request is answered, the item untouched.
  delete one;
  EXPECT_TRUE(fPainter->HandleBorderRequest(48307, requests[0]));
  // Without the painter's image a request is not the painter's to answer.
  fPainter->FreePopupState();
  EXPECT_FALSE(fPainter->HandleBorderRequest(48307, 0));
}

// --- the menu line ---------------------------------------------------------------------------

class SkinMenuLineTest : public SkinMenuTest {
 protected:
  void SetUp() override {
    SkinMenuTest::SetUp();
    fPainter = &SkinWithInternalSkin();
    fBar = new TMainMenu(fForm);
    for (const char* c : {"&File", "&Edit", "&Help"}) {
      TMenuItem* top = NewItem(c);
      fBar->Items().Add(top);
      TMenuItem* sub = NewItem(std::string("&Open ") + c);
      sub->OnClick = [this, c](TObject*) { fClicked.push_back(c); };
      top->Add(sub);
    }
  }
  TskSkinableMenus* fPainter = nullptr;
  TMainMenu* fBar = nullptr;
  std::vector<std::string> fClicked;
};

TEST_F(SkinMenuLineTest, TheLineIsPaintedWithItsItemsWhereThePlatformPutsThem) {
  fPainter->SetActive(true);
  fForm->SetMenu(fBar);
  fForm->Show();
  Pump();
  const int height = TskSkinableMenus::MenuLineHeight();
  TBitmap target(400, height + 10, pf24bit);
  const TRect line{0, 5, 400, 5 + height};
  const std::vector<TRect> rects = fPainter->DrawMenuLine(*fBar, target.Canvas().Handle(), line);
  ASSERT_EQ(rects.size(), 3u);
  // Left to right, side by side, in the line.
  EXPECT_EQ(rects[0].Left, 0);
  for (std::size_t i = 1; i < rects.size(); ++i)
    EXPECT_EQ(rects[i].Left, rects[i - 1].Right);
  // The same rectangles as the platform's menu bar (moved into the line).
  TRect wr;
  GetWindowRect(fForm->Handle(), &wr);
  TRect bar0, bar2;
  ASSERT_TRUE(GetMenuItemRect(fForm->Handle(), fBar->Handle(), 0, &bar0));
  ASSERT_TRUE(GetMenuItemRect(fForm->Handle(), fBar->Handle(), 2, &bar2));
  EXPECT_EQ(rects[0].Width(), bar0.Width());
  EXPECT_EQ(rects[2].Left - rects[0].Left, bar2.Left - bar0.Left);
  // Past the items, the MENULINE face: the same as a line painted by itself.
  const int section = fManager->FindSection("MENULINE");
  ASSERT_GE(section, 0);
  TBitmap face(400, height, pf24bit);
  PaintSectionFull(section, "MENULINE", TParentBgRef{}, fManager, &face, {0, 0},
                   {0, 0, 400, height}, 0, true);
  const int x = (rects[2].Right + 400) / 2;
  EXPECT_EQ(GetPixel(target.Canvas().Handle(), x, 5 + height / 2),
            GetPixel(face.Canvas().Handle(), x, height / 2));
  // Nothing is drawn outside the line.
  EXPECT_EQ(GetPixel(target.Canvas().Handle(), 10, 2), static_cast<TColor>(0));
}

TEST_F(SkinMenuLineTest, AHotItemAndADisabledItemLookDifferentFromAPlainOne) {
  fPainter->SetActive(true);
  TMenuItem* file = fBar->Items().Items(0);
  ASSERT_TRUE(fPainter->HasLineHandlers(*file));
  const TRect r{0, 0, 60, TskSkinableMenus::MenuLineHeight()};
  auto draw = [&](TOwnerDrawState state) {
    TBitmap b(r.Width(), r.Height(), pf24bit);
    TCanvas& c = b.Canvas();
    fPainter->DrawLineItem(file, c, r, state);
    std::vector<TColor> px;
    for (int y = 0; y < r.Height(); ++y)
      for (int x = 0; x < r.Width(); ++x)
        px.push_back(GetPixel(c.Handle(), x, y));
    return px;
  };
  const auto plain = draw(odNoAccel);
  const auto hot = draw(odNoAccel | odSelected);
  file->SetEnabled(false);
  const auto disabled = draw(odNoAccel);
  const auto disabledSelected = draw(odNoAccel | odSelected);
  EXPECT_NE(plain, hot);
  EXPECT_NE(plain, disabled);
  EXPECT_EQ(disabled, disabledSelected) << "a disabled item is never hot";
}

TEST_F(SkinMenuLineTest, AltAndAMnemonicOpenAnOwnerDrawnBarAndTheSubitemsCommandRuns) {
  fPainter->SetActive(true);
  fForm->SetMenu(fBar);
  fForm->Show();
  Pump();
  ASSERT_TRUE(GetMenuState(fBar->Handle(), 1, MF_BYPOSITION) & MF_OWNERDRAW);
  Screen().KeyDown(VK_MENU);
  Screen().KeyPress('E', 'e');
  Screen().KeyUp(VK_MENU);
  bool hilite = false;
  Screen().Run([&] {
    hilite = GetMenuState(fBar->Handle(), 1, MF_BYPOSITION) & MF_HILITE;
    if (const char* dir = std::getenv("PROJECT1_DEMO_DIR"))
      Screen().SaveScreenPng(std::string(dir) + "/skinned-menu-line.png");
    Screen().KeyPress('O', 'o');
  });
  EXPECT_TRUE(PumpUntil([&] { return !fClicked.empty(); }));
  EXPECT_EQ(fClicked, (std::vector<std::string>{"&Edit"}));
  EXPECT_TRUE(hilite) << "the opened item is the bar's highlighted one";
}

}  // namespace
