/*
 * Builds the Greenline skin with one TSkinBuilder. DescribeSkin first adds every drawn piece and
 * keeps the returned pointers. It then opens the options sections one after another and fills them
 * with colours, gradients and those pointers, so a section can only name a piece added above it.
 * DrawGreenlineSkin hands the filled builder to WriteSkin together with the large-button frame,
 * which is never added to the builder. Sections that set PARENTCLASS write only the options they
 * change.
 */
#include "tools/skinart/GreenlineSkin.h"

#include "tools/skinart/GreenlinePieces.h"
#include "tools/skinart/SkinWriter.h"

using namespace greenline;
using namespace skinart;

namespace {

void DescribeSkin(TSkinBuilder& b) {
  // Pieces of Master.bmp.
  TPiece* formFrame = b.Add(FormFrame());
  TPiece* titleFrame = b.Add(TitleFrame());
  TPiece* titleBar = b.Add(TitleBar());
  TPiece* texture = b.Add(GroundTexture());
  TPiece* buttonFrame = b.Add(ButtonFrame());
  TPiece* editFrame = b.Add(EditFrame());
  // The same piece function is called again with other arguments to get separate pieces. BoxFrame
  // with the dim line colour frames group boxes and page controls, and with a darker green it
  // frames panels. Trough with key corners frames gauges, and without them it frames status
  // panels.
  TPiece* boxFrame = b.Add(BoxFrame(kLineDim));
  TPiece* panelFrame = b.Add(BoxFrame(RGB(36, 58, 44)));
  TPiece* gaugeFrame = b.Add(Trough(true));
  TPiece* panelTrough = b.Add(Trough(false));
  TPiece* progress = b.Add(ProgressFrame());
  TPiece* statusLine = b.Add(StatusTopLine());
  TPiece* divider = b.Add(DividerLine());
  TPiece* channel = b.Add(SliderChannel());
  TPiece* menuFrame = b.Add(MenuFrame());
  TPiece* menuItem = b.Add(MenuItemFrame());
  TPiece* hintFrame = b.Add(HintFrame());
  // Tabs are drawn once for the top and turned here. The bottom copy is flipped vertically. The
  // left copy is transposed, so the drawn top row becomes the left column. The right copy is
  // transposed and then mirrored, which moves that column to the right edge. Transposed cells swap
  // their width and height.
  TPiece* tabTop = b.Add(Tab([](const TSkinCell& c) { return c; }));
  TPiece* tabBottom = b.Add(Tab([](const TSkinCell& c) { return c.FlippedVertically(); }));
  TPiece* tabLeft = b.Add(Tab([](const TSkinCell& c) { return c.Transposed(); }));
  TPiece* tabRight =
      b.Add(Tab([](const TSkinCell& c) { return c.Transposed().FlippedHorizontally(); }));
  TPiece* scrollButton = b.Add(ScrollButton());
  // The arrows use the same four turns as the tabs, so arrowDown, which is also the combo box's
  // drop glyph, is the up arrow flipped vertically.
  TPiece* arrowUp = b.Add(Arrow([](const TSkinCell& c) { return c; }));
  TPiece* arrowDown = b.Add(Arrow([](const TSkinCell& c) { return c.FlippedVertically(); }));
  TPiece* arrowLeft = b.Add(Arrow([](const TSkinCell& c) { return c.Transposed(); }));
  TPiece* arrowRight =
      b.Add(Arrow([](const TSkinCell& c) { return c.Transposed().FlippedHorizontally(); }));
  TPiece* thumbH = b.Add(Thumb(false));
  TPiece* thumbV = b.Add(Thumb(true));
  TPiece* trackH = b.Add(Track(false));
  TPiece* trackV = b.Add(Track(true));
  // The caption buttons differ only in height and sign function, and only the close button passes
  // true as its last argument.
  TPiece* close = b.Add(CaptionButton(19, CloseSign, true));
  TPiece* maximize = b.Add(CaptionButton(19, MaxSign, false));
  TPiece* minimize = b.Add(CaptionButton(19, MinSign, false));
  TPiece* restore = b.Add(CaptionButton(18, RestoreSign, false));
  TPiece* help = b.Add(CaptionButton(17, HelpSign, false));
  TPiece* userButton = b.Add(CaptionButton(19, NoSign, false));
  TPiece* smallRestore = b.Add(SmallRestore());
  // The check and radio glyphs come in size 13 with all three marks; the small set is size 11 and
  // square only, since it passes false for round.
  TPiece* boxChecked = b.Add(ChoiceGlyph(false, TMark::Check, 13));
  TPiece* boxUnchecked = b.Add(ChoiceGlyph(false, TMark::None, 13));
  TPiece* boxGrayed = b.Add(ChoiceGlyph(false, TMark::Partial, 13));
  TPiece* radioChecked = b.Add(ChoiceGlyph(true, TMark::Check, 13));
  TPiece* radioUnchecked = b.Add(ChoiceGlyph(true, TMark::None, 13));
  TPiece* radioGrayed = b.Add(ChoiceGlyph(true, TMark::Partial, 13));
  TPiece* smallChecked = b.Add(ChoiceGlyph(false, TMark::Check, 11));
  TPiece* smallUnchecked = b.Add(ChoiceGlyph(false, TMark::None, 11));
  TPiece* smallGrayed = b.Add(ChoiceGlyph(false, TMark::Partial, 11));
  TPiece* menuCheck = b.Add(MenuCheck());
  TPiece* grip = b.Add(Grip());
  // All four corner images come from one top-left drawing: mirrored for top-right, flipped down
  // for bottom-left, and both for bottom-right. They match the IMGTOPLEFT to IMGBTMRIGHT options
  // in GROUPBOX.
  TPiece* accentTopLeft = b.Add(CornerAccent([](const TSkinCell& c) { return c; }));
  TPiece* accentTopRight =
      b.Add(CornerAccent([](const TSkinCell& c) { return c.FlippedHorizontally(); }));
  TPiece* accentBottomLeft =
      b.Add(CornerAccent([](const TSkinCell& c) { return c.FlippedVertically(); }));
  TPiece* accentBottomRight = b.Add(
      CornerAccent([](const TSkinCell& c) { return c.FlippedHorizontally().FlippedVertically(); }));
  TPiece* glaze = b.Add(Glaze());

  // The ground gradient has two stops whose shares add to 100: the top colour to kGround over the
  // first 40, then kGround to kGroundLow over the remaining 60. The other gradients use a single
  // stop of 100.
  const std::string groundGradient =
      Gradient({{kGroundTop, kGround, 40}, {kGround, kGroundLow, 60}}, 0);
  const std::string buttonGradient = Gradient({{RGB(50, 63, 55), RGB(32, 41, 36), 100}}, 0);
  const std::string buttonHotGradient = Gradient({{RGB(46, 92, 60), RGB(26, 54, 36), 100}}, 0);
  // barGradient is reused for both states of MENULINE, TOOLBAR, BAR and STATUSBAR, so changing it
  // restyles all four at once.
  const std::string barGradient = Gradient({{RGB(34, 43, 37), RGB(20, 25, 22), 100}}, 0);

  // The check, radio, menu-check, caption-button and grip pieces are named only here in
  // GLOBALINFO; no control section below refers to them.
  TSection* s = &b.Section(
      "GLOBALINFO", "Skin-wide values: identity, the standard glow, global colours and glyphs.");
  Set(*s, "MASTERBITMAP", "MASTER.BMP");
  Set(*s, "VERSION", "5.41");
  Set(*s, "AUTHOR", "Project1");
  Set(*s, "DESCRIPTION", "Greenline: green lines and text on a dark ground");
  Set(*s, "SHADOW1COLOR", kShadowGreen);
  Set(*s, "SHADOW1OFFSET", 0, true);
  Set(*s, "SHADOW1BLUR", 10, true);
  Set(*s, "SHADOW1TRANSPARENCY", 0, true);
  Set(*s, "BISPACE", 0, true);
  // The border colour is kKey, the same colour that keyed see-through pixels of the pictures get.
  Set(*s, "BORDERCOLOR", kKey);
  Fill(*s, kGround, RGB(28, 36, 31));
  Set(*s, "FONTCOLOR", kText);
  Set(*s, "TCLEFT", kBlack);
  Set(*s, "HOTFONTCOLOR", kTextHot);
  Set(*s, "BOXCHECKED", boxChecked);
  Set(*s, "BOXUNCHECKED", boxUnchecked);
  Set(*s, "BOXGRAYED", boxGrayed);
  Set(*s, "RADIOCHECKED", radioChecked);
  Set(*s, "RADIOUNCHECKED", radioUnchecked);
  Set(*s, "RADIOGRAYED", radioGrayed);
  Set(*s, "SMALLCHECKED", smallChecked);
  Set(*s, "SMALLUNCHECKED", smallUnchecked);
  Set(*s, "SMALLGRAYED", smallGrayed);
  Set(*s, "CHECK", menuCheck);
  Set(*s, "BICONCLOSE", close);
  Set(*s, "BICONMAX", maximize);
  Set(*s, "BICONNORM", restore);
  Set(*s, "BICONMIN", minimize);
  Set(*s, "BICONHELP", help);
  Set(*s, "SICONNORM", smallRestore);
  Set(*s, "TITLEBUTTON", userButton);
  Set(*s, "GRIPIMAGE", grip);

  // The ground's pattern and gradient shares add up to 100 (70 + 30), and the hot options repeat
  // the same texture and gradient, so the window ground looks the same in both states.
  s = &b.Section("FORM",
                 "Windows: the textured ground, a three-pixel frame (image 1 while active).");
  Fill(*s, kGround, kGround);
  Set(*s, "IMAGEPERCENT", 70, true);
  Set(*s, "HOTIMAGEPERCENT", 70, true);
  Set(*s, "GRADIENTPERCENT", 30, true);
  Set(*s, "GRADIENTDATA", groundGradient);
  Set(*s, "HOTGRADIENTPERCENT", 30, true);
  Set(*s, "HOTGRADIENTDATA", groundGradient);
  Set(*s, "PATTERN", texture);
  Set(*s, "HOTPATTERN", texture);
  Set(*s, "BORDERSMASK", formFrame);
  Set(*s, "TITLEBAR", titleBar);
  Text(*s, kText, kTextHot);

  s = &b.Section("FORMTITLE",
                 "The caption band; the hot options paint the active window's caption.");
  Fill(*s, RGB(30, 38, 33), RGB(30, 52, 38));
  Gradients(*s, Gradient({{RGB(40, 50, 44), RGB(22, 28, 24), 100}}, 0),
            Gradient({{RGB(38, 74, 50), RGB(18, 36, 25), 100}}, 0));
  Set(*s, "BORDERSMASK", titleFrame);
  Text(*s, kTextDim, kTextHot, kBlack);

  // DIALOG sets nothing but its parent, so every change to FORM also changes system dialogs.
  s = &b.Section("DIALOG", "System dialogs: as windows.");
  Set(*s, "PARENTCLASS", "FORM");

  s = &b.Section("MDIAREA", "The client area of a multiple-document window.");
  Fill(*s, kGroundLow, kGroundLow);

  s = &b.Section("MAINMENU", "Popup menus: the ground and the frame of the menu window.");
  Fill(*s, RGB(24, 30, 26), RGB(24, 30, 26));
  Gradients(*s, Gradient({{RGB(30, 38, 33), RGB(20, 25, 22), 100}}, 0),
            Gradient({{RGB(30, 38, 33), RGB(20, 25, 22), 100}}, 0));
  Set(*s, "BORDERSMASK", menuFrame);
  Text(*s, kText, kTextHot);

  // Normal items are set fully see-through, while the hot item gets a gradient share of 100 inside
  // the menuItem frame. This is what leaves only the selected item visible.
  s = &b.Section("MENUITEM", "Menu items: see-through; the selected one is a green pill.");
  Fill(*s, RGB(24, 30, 26), RGB(38, 120, 62));
  Set(*s, "TRANSPARENCY", 100, true);
  Set(*s, "HOTGRADIENTPERCENT", 100, true);
  Set(*s, "HOTGRADIENTDATA", Gradient({{RGB(52, 150, 78), RGB(28, 96, 48), 100}}, 0));
  Set(*s, "BORDERSMASK", menuItem);
  Text(*s, kText, RGB(244, 255, 246));

  s = &b.Section("MENULINE", "The menu line of a window.");
  Fill(*s, RGB(26, 33, 29), RGB(26, 33, 29));
  Gradients(*s, barGradient, barGradient);
  Text(*s, kText, kTextHot);

  s = &b.Section("EXTRALINE", "The band at the left edge of popup menus.");
  Fill(*s, RGB(20, 60, 34), RGB(20, 60, 34));
  Gradients(*s, Gradient({{RGB(16, 40, 24), RGB(30, 96, 50), 100}}, 0),
            Gradient({{RGB(16, 40, 24), RGB(30, 96, 50), 100}}, 0));
  Text(*s, kTextHot, kTextHot);

  s = &b.Section("TOOLBAR", "Tool bars, and the title items of menus.");
  Fill(*s, RGB(28, 36, 31), RGB(28, 36, 31));
  // TOOLBAR has the same fill and gradient as BAR and differs only in its green text colour, which
  // is the same in both states.
  Gradients(*s, barGradient, barGradient);
  Text(*s, RGB(120, 220, 145), RGB(120, 220, 145));

  s = &b.Section("TRACKBAR", "Track bars; their channel also draws the dividers of menus.");
  Fill(*s, kGround, kGround);
  Set(*s, "TRANSPARENCY", 100, true);
  Set(*s, "SLIDERCHANNEL", channel);
  Text(*s, kText, kTextHot);

  // Focus and fading set here reach every section that names BUTTON as its parent, unless that
  // section resets them, as COLHEADER does for fading.
  s = &b.Section(
      "BUTTON",
      "Push buttons: a rounded green outline over a soft gradient; fades between states.");
  Fill(*s, RGB(40, 50, 44), RGB(34, 70, 46));
  Gradients(*s, buttonGradient, buttonHotGradient);
  Set(*s, "BORDERSMASK", buttonFrame);
  Set(*s, "SHOWFOCUS", "TRUE");
  Set(*s, "FADINGENABLED", "TRUE");
  Set(*s, "FADINGITERATIONS", 12, true);
  Text(*s, kText, kTextHot, kBlack);

  // The frame is given as a literal string that names a separate picture file instead of a piece
  // pointer. That file's frame is drawn by HugeButtonFrame in DrawGreenlineSkin, and the string is
  // not built from that piece, so the two must be kept in step by hand. BUTTON_BIG inherits this
  // through BUTTON_HUGE.
  s = &b.Section("BUTTON_HUGE", "Large buttons, framed from ButtonHuge.bmp.");
  Set(*s, "PARENTCLASS", "BUTTON");
  Set(*s, "BORDERSMASK", "!BUTTONHUGE.BMP!3!1!0!12!12!12!12");

  s = &b.Section("BUTTON_BIG", "As large buttons.");
  Set(*s, "PARENTCLASS", "BUTTON_HUGE");

  s = &b.Section("SPEEDBUTTON", "Speed buttons: as push buttons.");
  Set(*s, "PARENTCLASS", "BUTTON");
  s = &b.Section("SPEEDBUTTON_SMALL", "Small speed buttons and spin buttons.");
  Set(*s, "PARENTCLASS", "BUTTON");
  // Only the normal state is made see-through here; unlike WEBBUTTON and CHECKBOX, no hot
  // transparency is set.
  s = &b.Section("TOOLBUTTON", "Tool bar buttons: see-through until the mouse comes.");
  Set(*s, "PARENTCLASS", "BUTTON");
  Set(*s, "TRANSPARENCY", 100, true);
  s = &b.Section("ROUNDTBN", "Round tool buttons: as push buttons.");
  Set(*s, "PARENTCLASS", "BUTTON");
  s = &b.Section("COLHEADER", "Column headers of list views.");
  Set(*s, "PARENTCLASS", "BUTTON");
  Set(*s, "FADINGENABLED", "FALSE");

  s = &b.Section("WEBBUTTON", "Link buttons: text only, underlined when hot.");
  Fill(*s, kGround, kGround);
  Set(*s, "TRANSPARENCY", 100, true);
  Set(*s, "HOTTRANSPARENCY", 100, true);
  Text(*s, RGB(96, 220, 128), RGB(160, 255, 180));

  s = &b.Section("EDIT", "Edits, memos and lists: green text on black in a two-pixel frame.");
  Fill(*s, kBlack, kBlack);
  Set(*s, "BORDERSMASK", editFrame);
  Text(*s, kGreenText, kGreenTextHot);

  // COMBOBOX keeps EDIT's black fill, frame and green text and adds only the down-arrow glyph.
  s = &b.Section("COMBOBOX", "Combo boxes: as edits, with a drop arrow.");
  Set(*s, "PARENTCLASS", "EDIT");
  Set(*s, "GLYPHMASK", arrowDown);

  // COMBOBTN repeats BUTTON's fill, gradients and frame instead of naming BUTTON as its parent,
  // and it sets neither SHOWFOCUS nor any fading option.
  s = &b.Section("COMBOBTN", "The drop button of combo boxes.");
  Fill(*s, RGB(40, 50, 44), RGB(34, 70, 46));
  Gradients(*s, buttonGradient, buttonHotGradient);
  Set(*s, "BORDERSMASK", buttonFrame);
  Text(*s, kText, kTextHot);

  // RADIOBUTTON names CHECKBOX as its parent, so both stay see-through in both states.
  s = &b.Section("CHECKBOX",
                 "Check boxes, static texts of dialogs and group box captions: see-through.");
  Fill(*s, kGround, kGround);
  Set(*s, "TRANSPARENCY", 100, true);
  Set(*s, "HOTTRANSPARENCY", 100, true);
  Text(*s, kText, kTextHot);

  s = &b.Section("RADIOBUTTON", "Radio buttons: as check boxes.");
  Set(*s, "PARENTCLASS", "CHECKBOX");

  // GROUPBOX is the only section that sets corner images. Its transparency of 75 in both states
  // lets the ground show through the lighter fill.
  s = &b.Section("GROUPBOX",
                 "Group boxes: a lighter, rounded panel with lit corners; green captions.");
  Fill(*s, RGB(44, 58, 50), RGB(44, 58, 50));
  Set(*s, "TRANSPARENCY", 75, true);
  Set(*s, "HOTTRANSPARENCY", 75, true);
  Set(*s, "BORDERSMASK", boxFrame);
  Set(*s, "IMGTOPLEFT", accentTopLeft);
  Set(*s, "IMGTOPRIGHT", accentTopRight);
  Set(*s, "IMGBTMLEFT", accentBottomLeft);
  Set(*s, "IMGBTMRIGHT", accentBottomRight);
  Text(*s, RGB(120, 220, 145), RGB(150, 245, 172));

  s = &b.Section("PANEL", "Panels.");
  Fill(*s, RGB(26, 33, 29), RGB(26, 33, 29));
  Set(*s, "BORDERSMASK", panelFrame);
  Text(*s, kText, kTextHot);

  // PANEL_LOW keeps PANEL's frame and text and sets only a darker fill, while BARPANEL changes
  // nothing.
  s = &b.Section("PANEL_LOW", "Lowered panels: darker.");
  Set(*s, "PARENTCLASS", "PANEL");
  Fill(*s, RGB(16, 20, 18), RGB(16, 20, 18));

  s = &b.Section("BARPANEL", "Panels on bars.");
  Set(*s, "PARENTCLASS", "PANEL");

  s = &b.Section("BAR", "Bars and flat tool bars.");
  Fill(*s, RGB(28, 36, 31), RGB(28, 36, 31));
  Gradients(*s, barGradient, barGradient);
  Text(*s, kText, kTextHot);

  // The band gradient is the same one that FORMTITLE uses for its hot caption, here used for both
  // states.
  s = &b.Section("BARTITLE", "Title bands of bars.");
  Fill(*s, RGB(30, 52, 38), RGB(30, 52, 38));
  Gradients(*s, Gradient({{RGB(38, 74, 50), RGB(18, 36, 25), 100}}, 0),
            Gradient({{RGB(38, 74, 50), RGB(18, 36, 25), 100}}, 0));
  Text(*s, kTextHot, kTextHot, kBlack);

  s = &b.Section("DRAGBAR", "Drag handles of bars.");
  Set(*s, "PARENTCLASS", "BAR");
  s = &b.Section("GRIPH", "Horizontal grips of bars.");
  Set(*s, "PARENTCLASS", "BAR");

  // SPLITTER has only a fill, and its hot colour has the same value as kLineDim.
  s = &b.Section("SPLITTER", "Splitters.");
  Fill(*s, RGB(18, 23, 20), RGB(44, 86, 58));

  // The loop below makes eight more sections inherit from PAGECONTROL, so all page and tab
  // controls share boxFrame, the same frame piece as the group box.
  s = &b.Section("PAGECONTROL", "Page controls: the framed page.");
  Fill(*s, RGB(26, 33, 29), RGB(26, 33, 29));
  Set(*s, "BORDERSMASK", boxFrame);
  Text(*s, kText, kTextHot);
  for (const char* name : {"PAGECONTROLBOTTOM", "PAGECONTROLLEFT", "PAGECONTROLRIGHT", "TABCONTROL",
                           "TABCONTROLBOTTOM", "TABCONTROLLEFT", "TABCONTROLRIGHT", "TABSHEET"}) {
    s = &b.Section(name, "As page controls.");
    Set(*s, "PARENTCLASS", "PAGECONTROL");
  }

  // The four tab sections are written identically, and only their turned piece differs.
  const std::pair<const char*, TPiece*> tabs[] = {
      {"TABTOP", tabTop}, {"TABBOTTOM", tabBottom}, {"TABLEFT", tabLeft}, {"TABRIGHT", tabRight}};
  for (const auto& [name, piece] : tabs) {
    s = &b.Section(name, "Tabs: rounded on the outer side; normal, hot, selected.");
    Fill(*s, RGB(26, 33, 29), RGB(30, 50, 37));
    Set(*s, "BORDERSMASK", piece);
    Text(*s, kTextDim, kTextHot);
  }

  // STATUSBAR combines three pieces: statusLine as its frame, the glaze as its pattern, and the
  // keyless trough around each panel. DIVIDER then draws the divider line, see-through around it.
  s = &b.Section("STATUSBAR",
                 "Status bars: a separator line on top, recessed panels, a faint green glaze.");
  Fill(*s, RGB(26, 33, 29), RGB(26, 33, 29));
  Gradients(*s, barGradient, barGradient);
  Set(*s, "BORDERSMASK", statusLine);
  Set(*s, "PATTERN", glaze);
  Set(*s, "STATUSPANELMASK", panelTrough);
  Text(*s, RGB(150, 200, 165), kTextHot);

  s = &b.Section("DIVIDER", "Dividers between status panels.");
  Fill(*s, RGB(26, 33, 29), RGB(26, 33, 29));
  Set(*s, "TRANSPARENCY", 100, true);
  Set(*s, "BORDERSMASK", divider);

  s = &b.Section("GAUGE", "Gauges: a dark trough; white figures with a dark outline.");
  Fill(*s, RGB(8, 12, 10), RGB(8, 12, 10));
  Set(*s, "BORDERSMASK", gaugeFrame);
  Set(*s, "FONTCOLOR", RGB(236, 255, 240));
  Set(*s, "HOTFONTCOLOR", RGB(236, 255, 240));
  // All four TC sides get the same near-black green; GLOBALINFO sets only TCLEFT.
  for (const char* side : {"TCLEFT", "TCTOP", "TCRIGHT", "TCBOTTOM"})
    Set(*s, side, RGB(4, 24, 10));

  // The bar goes from light to mid green over the first 45 and from mid to dark over 55. PROGRESSV
  // repeats it with 1 as the last argument instead of 0 and shares the same progress frame.
  s = &b.Section("PROGRESSH", "The filled part of horizontal gauges: a glossy green bar.");
  Fill(*s, RGB(60, 180, 90), RGB(60, 180, 90));
  Gradients(*s,
            Gradient({{RGB(104, 228, 132), RGB(40, 150, 70), 45},
                      {RGB(40, 150, 70), RGB(26, 110, 50), 55}},
                     0),
            Gradient({{RGB(104, 228, 132), RGB(40, 150, 70), 45},
                      {RGB(40, 150, 70), RGB(26, 110, 50), 55}},
                     0));
  Set(*s, "BORDERSMASK", progress);

  s = &b.Section("PROGRESSV", "The filled part of vertical gauges.");
  Fill(*s, RGB(60, 180, 90), RGB(60, 180, 90));
  Gradients(*s,
            Gradient({{RGB(104, 228, 132), RGB(40, 150, 70), 45},
                      {RGB(40, 150, 70), RGB(26, 110, 50), 55}},
                     1),
            Gradient({{RGB(104, 228, 132), RGB(40, 150, 70), 45},
                      {RGB(40, 150, 70), RGB(26, 110, 50), 55}},
                     1));
  Set(*s, "BORDERSMASK", progress);

  s = &b.Section("HINT", "Hints painted from the skin.");
  Fill(*s, RGB(20, 28, 23), RGB(20, 28, 23));
  Gradients(*s, Gradient({{RGB(30, 44, 35), RGB(16, 22, 18), 100}}, 0),
            Gradient({{RGB(30, 44, 35), RGB(16, 22, 18), 100}}, 0));
  Set(*s, "BORDERSMASK", hintFrame);
  Text(*s, kText, kTextHot);

  // Scroll bars: every part shares the track's colour.
  const std::pair<const char*, TPiece*> buttons[] = {{"SCROLLBTNTOP", arrowUp},
                                                     {"SCROLLBTNBOTTOM", arrowDown},
                                                     {"SCROLLBTNLEFT", arrowLeft},
                                                     {"SCROLLBTNRIGHT", arrowRight}};
  // The four arrow buttons share one frame piece and differ only in their glyph. Each track has
  // one piece per direction, and sections 1 and 2 of a track use the same piece.
  for (const auto& [name, arrow] : buttons) {
    s = &b.Section(name, "Scroll bar arrow buttons.");
    Fill(*s, kTrack, kTrack);
    Set(*s, "BORDERSMASK", scrollButton);
    Set(*s, "GLYPHMASK", arrow);
  }
  s = &b.Section("SCROLLSLIDERH", "The thumb of horizontal scroll bars.");
  Fill(*s, kTrack, kTrack);
  Set(*s, "BORDERSMASK", thumbH);
  s = &b.Section("SCROLLSLIDERV", "The thumb of vertical scroll bars.");
  Fill(*s, kTrack, kTrack);
  Set(*s, "BORDERSMASK", thumbV);
  for (const char* name : {"SCROLLBAR1H", "SCROLLBAR2H"}) {
    s = &b.Section(name, "The track of horizontal scroll bars, before and after the thumb.");
    Fill(*s, kTrack, RGB(20, 26, 22));
    Set(*s, "BORDERSMASK", trackH);
  }
  for (const char* name : {"SCROLLBAR1V", "SCROLLBAR2V"}) {
    s = &b.Section(name, "The track of vertical scroll bars, before and after the thumb.");
    Fill(*s, kTrack, RGB(20, 26, 22));
    Set(*s, "BORDERSMASK", trackV);
  }
}

}  // namespace

// The builder is local to this call, so each call describes and writes a fresh set of files.
std::vector<TSkinFile> DrawGreenlineSkin() {
  TSkinBuilder builder;
  DescribeSkin(builder);
  return WriteSkin(builder, HugeButtonFrame(), "Greenline (internal): the program's own skin.");
}
