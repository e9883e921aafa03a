/*
 * Describes the Frost skin for the skin writer. DescribeSkin first adds the drawn pieces to a
 * TSkinBuilder and keeps the pointers it gets back. It then builds gradient strings and opens
 * named sections one after another, filling each with keys that name those pieces, colours and
 * gradients. Each Section call re-points `s`, so every following Set, Fill, Gradients and Text
 * call lands in the section opened most recently. DrawFrostSkin runs this on a fresh builder and
 * hands the result, with the huge button frame, to WriteSkin.
 */
#include "tools/skinart/FrostSkin.h"

#include "tools/skinart/FrostPieces.h"
#include "tools/skinart/SkinWriter.h"

using namespace frost;
using namespace skinart;

namespace {

// Pieces are added before any section names them, because Set takes the TPiece pointers that Add
// returns. Several pieces serve more than one section: buttonFrame frames BUTTON and COMBOBTN,
// boxFrame frames GROUPBOX and PAGECONTROL, progress frames both gauge directions, and
// scrollButton backs all four arrow buttons.
void DescribeSkin(TSkinBuilder& b) {
  // Pieces of Master.bmp.
  TPiece* formFrame = b.Add(FormFrame());
  TPiece* titleFrame = b.Add(TitleFrame());
  TPiece* titleBar = b.Add(TitleBar());
  TPiece* buttonFrame = b.Add(ButtonFrame());
  TPiece* editFrame = b.Add(EditFrame());
  // One BoxFrame builder with two outline colours gives two separate pieces: the darker one for
  // group boxes and page controls, the lighter one for panels.
  TPiece* boxFrame = b.Add(BoxFrame(RGB(168, 182, 204)));
  TPiece* panelFrame = b.Add(BoxFrame(RGB(190, 200, 216)));
  // The two Trough pieces differ only in keyCorners: the gauge frame keys its corners and the
  // status panels' trough does not.
  TPiece* gaugeFrame = b.Add(Trough(true));
  TPiece* panelTrough = b.Add(Trough(false));
  TPiece* progress = b.Add(ProgressFrame());
  TPiece* statusLine = b.Add(StatusTopLine());
  TPiece* divider = b.Add(DividerLine());
  TPiece* channel = b.Add(SliderChannel());
  TPiece* menuFrame = b.Add(MenuFrame());
  TPiece* menuItem = b.Add(MenuItemFrame());
  TPiece* hintFrame = b.Add(HintFrame());
  // Each Tab and Arrow call gets a TTurn that its draw lambda applies to the finished cell, so one
  // drawing yields all four orientations.
  TPiece* tabTop = b.Add(Tab(AsDrawn));
  TPiece* tabBottom = b.Add(Tab(ToBottom));
  TPiece* tabLeft = b.Add(Tab(ToLeft));
  TPiece* tabRight = b.Add(Tab(ToRight));
  TPiece* scrollButton = b.Add(ScrollButton());
  TPiece* arrowUp = b.Add(Arrow(AsDrawn));
  TPiece* arrowDown = b.Add(Arrow(ToBottom));
  TPiece* arrowLeft = b.Add(Arrow(ToLeft));
  TPiece* arrowRight = b.Add(Arrow(ToRight));
  // The vertical thumb and track are the horizontal drawings transposed, so Thumb(true) is 16 by
  // 12 and Track(true) is 16 by 4.
  TPiece* thumbH = b.Add(Thumb(false));
  TPiece* thumbV = b.Add(Thumb(true));
  TPiece* trackH = b.Add(Track(false));
  TPiece* trackV = b.Add(Track(true));
  // CaptionButton draws a red face for Close when hot or pressed; every other sign, None included,
  // gets the blue face.
  TPiece* close = b.Add(CaptionButton(TCaptionSign::Close));
  TPiece* maximize = b.Add(CaptionButton(TCaptionSign::Max));
  TPiece* minimize = b.Add(CaptionButton(TCaptionSign::Min));
  TPiece* restore = b.Add(CaptionButton(TCaptionSign::Restore));
  TPiece* help = b.Add(CaptionButton(TCaptionSign::Help));
  TPiece* userButton = b.Add(CaptionButton(TCaptionSign::None));
  TPiece* smallRestore = b.Add(SmallRestore());
  // The first argument picks a fully round face (radius half the size) over a 3-pixel rounding.
  // With round true, Check becomes a filled dot instead of a tick, and Partial draws the same grey
  // bar for both shapes. The small set is 11 pixels instead of 13.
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

  // Each Gradient takes a list of {from, to, percent} bands whose percents add to 100, for example
  // 35 + 65 for the ground or 40 + 60 for the hot caption. The last argument is 0 everywhere
  // except barV, which otherwise repeats barH and serves vertical gauges.
  const std::string groundGradient =
      Gradient({{kGroundTop, kGround, 35}, {kGround, kGroundLow, 65}}, 0);
  const std::string buttonGradient =
      Gradient({{RGB(254, 254, 255), RGB(234, 239, 246), 50}, {RGB(226, 232, 241),
                RGB(214, 222, 234), 50}}, 0);
  const std::string buttonHotGradient =
      Gradient({{RGB(246, 250, 255), RGB(218, 233, 252), 50}, {RGB(204, 224, 250),
                RGB(190, 214, 246), 50}}, 0);
  const std::string barGradient = Gradient({{RGB(244, 247, 251), RGB(222, 229, 238), 100}}, 0);
  const std::string captionGradient =
      Gradient({{RGB(226, 231, 238), RGB(206, 213, 224), 100}}, 0);
  const std::string captionHotGradient =
      Gradient({{RGB(104, 160, 230), kCaption, 40}, {kCaption, kCaptionLow, 60}}, 0);
  const std::string selectionGradient =
      Gradient({{RGB(222, 236, 254), RGB(188, 214, 248), 100}}, 0);

  // GLOBALINFO carries the glyphs that belong to no single control: check and radio faces, the
  // menu check, the caption button icons and the size grip, each given as a piece pointer from
  // above.
  TSection* s = &b.Section(
      "GLOBALINFO", "Skin-wide values: identity, the standard glow, global colours and glyphs.");
  Set(*s, "MASTERBITMAP", "MASTER.BMP");
  Set(*s, "VERSION", "5.41");
  Set(*s, "AUTHOR", "Project1");
  Set(*s, "DESCRIPTION", "Frost: dark text on a light blue-grey ground, round caption buttons");
  Set(*s, "SHADOW1COLOR", kGlow);
  Set(*s, "SHADOW1OFFSET", 0, true);
  Set(*s, "SHADOW1BLUR", 6, true);
  Set(*s, "SHADOW1TRANSPARENCY", 0, true);
  Set(*s, "BISPACE", 1, true);
  Set(*s, "BORDERCOLOR", kKey);
  Fill(*s, kGround, RGB(226, 234, 246));
  Set(*s, "FONTCOLOR", kText);
  Set(*s, "TCLEFT", RGB(16, 48, 110));  // the status labels' text, inside the pale glow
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
  // TITLEBUTTON uses the caption button drawn with TCaptionSign::None: the round glossy face with
  // no sign on it.
  Set(*s, "TITLEBUTTON", userButton);
  Set(*s, "GRIPIMAGE", grip);

  s = &b.Section("FORM", "Windows: a light gradient ground, a four-pixel frame (image 1 active).");
  Fill(*s, kGround, kGround);
  // Both states get the same ground gradient, so activation shows only in the frame piece, whose
  // state 1 uses kEdge instead of kEdgeIdle.
  Gradients(*s, groundGradient, groundGradient);
  Set(*s, "BORDERSMASK", formFrame);
  Set(*s, "TITLEBAR", titleBar);
  Text(*s, kText, kTextHot);

  s = &b.Section("FORMTITLE",
                 "The caption band: grey while inactive, a blue gradient while active.");
  // The second colour and gradient belong to the active state: grey and captionGradient while
  // inactive, kCaption and captionHotGradient while active. This matches TitleFrame, whose state 1
  // fills its bottom rows with kCaptionLow.
  Fill(*s, RGB(214, 220, 230), kCaption);
  Gradients(*s, captionGradient, captionHotGradient);
  Set(*s, "BORDERSMASK", titleFrame);
  Text(*s, kTextDim, kWhite, RGB(30, 70, 140));

  // A section that sets only PARENTCLASS takes every other key from the named section, so DIALOG
  // looks exactly like FORM.
  s = &b.Section("DIALOG", "System dialogs: as windows.");
  Set(*s, "PARENTCLASS", "FORM");

  s = &b.Section("MDIAREA", "The client area of a multiple-document window.");
  Fill(*s, kGroundLow, kGroundLow);

  s = &b.Section("MAINMENU", "Popup menus: a near-white ground in a blue frame.");
  Fill(*s, RGB(250, 251, 253), RGB(250, 251, 253));
  Gradients(*s, Gradient({{RGB(252, 253, 255), RGB(240, 244, 250), 100}}, 0),
            Gradient({{RGB(252, 253, 255), RGB(240, 244, 250), 100}}, 0));
  Set(*s, "BORDERSMASK", menuFrame);
  Text(*s, kText, kTextHot);

  // MENUITEM sets its hot gradient through HOTGRADIENT keys instead of Gradients. Its frame piece
  // draws nothing in state 0, so at TRANSPARENCY 100 an unselected item shows only the menu behind
  // it.
  s = &b.Section("MENUITEM", "Menu items: see-through; the selected one is a pale blue pill.");
  Fill(*s, RGB(250, 251, 253), RGB(200, 222, 250));
  Set(*s, "TRANSPARENCY", 100, true);
  Set(*s, "HOTGRADIENTPERCENT", 100, true);
  Set(*s, "HOTGRADIENTDATA", selectionGradient);
  Set(*s, "BORDERSMASK", menuItem);
  Text(*s, kText, kTextHot);

  s = &b.Section("MENULINE", "The menu line of a window.");
  Fill(*s, RGB(240, 243, 248), RGB(240, 243, 248));
  Gradients(*s, barGradient, barGradient);
  Text(*s, kText, kTextHot);

  s = &b.Section("EXTRALINE", "The band at the left edge of popup menus.");
  Fill(*s, kCaption, kCaption);
  Gradients(*s, Gradient({{kCaptionLow, RGB(120, 170, 236), 100}}, 0),
            Gradient({{kCaptionLow, RGB(120, 170, 236), 100}}, 0));
  Text(*s, kWhite, kWhite);

  s = &b.Section("TOOLBAR", "Tool bars, and the title items of menus.");
  Fill(*s, RGB(232, 237, 244), RGB(232, 237, 244));
  Gradients(*s, barGradient, barGradient);
  Text(*s, kCaptionLow, kCaptionLow);

  // The channel piece is 4 pixels high, with one fixed colour per row, and has no states; its draw
  // ignores the state index.
  s = &b.Section("TRACKBAR", "Track bars; their channel also draws the dividers of menus.");
  Fill(*s, kGround, kGround);
  Set(*s, "TRANSPARENCY", 100, true);
  Set(*s, "SLIDERCHANNEL", channel);
  Text(*s, kText, kTextHot);

  s = &b.Section("BUTTON", "Push buttons: a pale glossy face in a rounded blue outline.");
  Fill(*s, RGB(236, 240, 246), RGB(214, 230, 250));
  Gradients(*s, buttonGradient, buttonHotGradient);
  Set(*s, "BORDERSMASK", buttonFrame);
  Set(*s, "SHOWFOCUS", "TRUE");
  Set(*s, "FADINGENABLED", "TRUE");
  Set(*s, "FADINGITERATIONS", 8, true);
  Text(*s, kText, kTextHot);

  // BUTTON_HUGE names its frame by a string for ButtonHuge.bmp rather than by a piece pointer. Its
  // 3 and four 14s match HugeButtonFrame's three states and 14-pixel borders. DrawFrostSkin passes
  // that piece to WriteSkin outside the builder, so the string and the piece must change together.
  s = &b.Section("BUTTON_HUGE", "Large buttons, framed from ButtonHuge.bmp.");
  Set(*s, "PARENTCLASS", "BUTTON");
  Set(*s, "BORDERSMASK", "!BUTTONHUGE.BMP!3!1!0!14!14!14!14");

  // Inheritance chains here: BUTTON_BIG takes BUTTON_HUGE, which takes BUTTON.
  s = &b.Section("BUTTON_BIG", "As large buttons.");
  Set(*s, "PARENTCLASS", "BUTTON_HUGE");

  for (const char* name : {"SPEEDBUTTON", "SPEEDBUTTON_SMALL", "ROUNDTBN"}) {
    s = &b.Section(name, "As push buttons.");
    Set(*s, "PARENTCLASS", "BUTTON");
  }
  // TOOLBUTTON and COLHEADER name BUTTON as parent and then override one key each: see-through for
  // tool buttons, no fading for column headers.
  s = &b.Section("TOOLBUTTON", "Tool bar buttons: see-through until the mouse comes.");
  Set(*s, "PARENTCLASS", "BUTTON");
  Set(*s, "TRANSPARENCY", 100, true);
  s = &b.Section("COLHEADER", "Column headers of list views.");
  Set(*s, "PARENTCLASS", "BUTTON");
  Set(*s, "FADINGENABLED", "FALSE");

  s = &b.Section("WEBBUTTON", "Link buttons: blue text only, underlined when hot.");
  Fill(*s, kGround, kGround);
  Set(*s, "TRANSPARENCY", 100, true);
  Set(*s, "HOTTRANSPARENCY", 100, true);
  Text(*s, RGB(30, 90, 190), RGB(10, 60, 150));

  s = &b.Section("EDIT", "Edits, memos and lists: dark text on white in a thin grey frame.");
  Fill(*s, kWhite, kWhite);
  Set(*s, "BORDERSMASK", editFrame);
  Text(*s, RGB(16, 24, 40), RGB(0, 30, 90));

  s = &b.Section("COMBOBOX", "Combo boxes: as edits, with a drop arrow.");
  Set(*s, "PARENTCLASS", "EDIT");
  Set(*s, "GLYPHMASK", arrowDown);

  s = &b.Section("COMBOBTN", "The drop button of combo boxes.");
  Fill(*s, RGB(236, 240, 246), RGB(214, 230, 250));
  Gradients(*s, buttonGradient, buttonHotGradient);
  Set(*s, "BORDERSMASK", buttonFrame);
  Text(*s, kText, kTextHot);

  s = &b.Section("CHECKBOX",
                 "Check boxes, static texts of dialogs and group box captions: see-through.");
  Fill(*s, kGround, kGround);
  Set(*s, "TRANSPARENCY", 100, true);
  Set(*s, "HOTTRANSPARENCY", 100, true);
  Text(*s, kText, kTextHot);

  s = &b.Section("RADIOBUTTON", "Radio buttons: as check boxes.");
  Set(*s, "PARENTCLASS", "CHECKBOX");

  s = &b.Section("GROUPBOX", "Group boxes: a whiter rounded panel with blue captions.");
  Fill(*s, RGB(248, 250, 253), RGB(248, 250, 253));
  Set(*s, "TRANSPARENCY", 40, true);
  Set(*s, "HOTTRANSPARENCY", 40, true);
  Set(*s, "BORDERSMASK", boxFrame);
  Text(*s, RGB(36, 84, 160), RGB(20, 70, 150));

  s = &b.Section("PANEL", "Panels.");
  Fill(*s, RGB(240, 243, 248), RGB(240, 243, 248));
  Set(*s, "BORDERSMASK", panelFrame);
  Text(*s, kText, kTextHot);

  // PANEL_LOW sets its parent first and then its own Fill, which replaces PANEL's colours while
  // the frame and text still come from PANEL.
  s = &b.Section("PANEL_LOW", "Lowered panels: greyer.");
  Set(*s, "PARENTCLASS", "PANEL");
  Fill(*s, RGB(224, 229, 237), RGB(224, 229, 237));

  s = &b.Section("BARPANEL", "Panels on bars.");
  Set(*s, "PARENTCLASS", "PANEL");

  s = &b.Section("BAR", "Bars and flat tool bars.");
  Fill(*s, RGB(232, 237, 244), RGB(232, 237, 244));
  Gradients(*s, barGradient, barGradient);
  Text(*s, kText, kTextHot);

  s = &b.Section("BARTITLE", "Title bands of bars: as the active caption.");
  Fill(*s, kCaption, kCaption);
  Gradients(*s, captionHotGradient, captionHotGradient);
  Text(*s, kWhite, kWhite, RGB(30, 70, 140));

  s = &b.Section("DRAGBAR", "Drag handles of bars.");
  Set(*s, "PARENTCLASS", "BAR");
  s = &b.Section("GRIPH", "Horizontal grips of bars.");
  Set(*s, "PARENTCLASS", "BAR");

  s = &b.Section("SPLITTER", "Splitters.");
  Fill(*s, RGB(214, 221, 232), RGB(150, 190, 240));

  s = &b.Section("PAGECONTROL", "Page controls: the framed page.");
  Fill(*s, RGB(248, 250, 253), RGB(248, 250, 253));
  Set(*s, "BORDERSMASK", boxFrame);
  Text(*s, kText, kTextHot);
  // Every page and tab control variant, and TABSHEET, inherits PAGECONTROL's framed near-white
  // page unchanged.
  for (const char* name : {"PAGECONTROLBOTTOM", "PAGECONTROLLEFT", "PAGECONTROLRIGHT", "TABCONTROL",
                           "TABCONTROLBOTTOM", "TABCONTROLLEFT", "TABCONTROLRIGHT", "TABSHEET"}) {
    s = &b.Section(name, "As page controls.");
    Set(*s, "PARENTCLASS", "PAGECONTROL");
  }

  // The four tab sections differ only in their piece, each a Tab drawn with its own turn. Their
  // second fill colour equals PAGECONTROL's ground.
  const std::pair<const char*, TPiece*> tabs[] = {
      {"TABTOP", tabTop}, {"TABBOTTOM", tabBottom}, {"TABLEFT", tabLeft}, {"TABRIGHT", tabRight}};
  for (const auto& [name, piece] : tabs) {
    s = &b.Section(name, "Tabs: rounded on the outer side; normal, hot, selected (a blue rim).");
    Fill(*s, RGB(228, 233, 241), RGB(248, 250, 253));
    Set(*s, "BORDERSMASK", piece);
    Text(*s, kTextDim, kTextHot);
  }

  // The status bar uses two pieces: StatusTopLine as its own frame and the unkeyed trough for the
  // panels inside it.
  s = &b.Section("STATUSBAR", "Status bars: an etched line on top and recessed panels.");
  Fill(*s, RGB(232, 237, 244), RGB(232, 237, 244));
  Gradients(*s, barGradient, barGradient);
  Set(*s, "BORDERSMASK", statusLine);
  Set(*s, "STATUSPANELMASK", panelTrough);
  Text(*s, RGB(40, 56, 84), kTextHot);

  s = &b.Section("DIVIDER", "Dividers between status panels.");
  Fill(*s, RGB(232, 237, 244), RGB(232, 237, 244));
  Set(*s, "TRANSPARENCY", 100, true);
  Set(*s, "BORDERSMASK", divider);

  // GAUGE sets FONTCOLOR and HOTFONTCOLOR directly instead of through Text, and the loop sets all
  // four TC keys to white, whereas GLOBALINFO sets only TCLEFT, to dark blue.
  s = &b.Section("GAUGE", "Gauges: a pale trough; dark figures with a white outline.");
  Fill(*s, RGB(246, 248, 251), RGB(246, 248, 251));
  Set(*s, "BORDERSMASK", gaugeFrame);
  Set(*s, "FONTCOLOR", RGB(16, 32, 64));
  Set(*s, "HOTFONTCOLOR", RGB(16, 32, 64));
  for (const char* side : {"TCLEFT", "TCTOP", "TCRIGHT", "TCBOTTOM"})
    Set(*s, side, kWhite);

  const std::string barH = Gradient(
      {{RGB(150, 200, 250), RGB(84, 146, 226), 50}, {RGB(60, 120, 206), RGB(44, 98, 180), 50}}, 0);
  const std::string barV = Gradient(
      {{RGB(150, 200, 250), RGB(84, 146, 226), 50}, {RGB(60, 120, 206), RGB(44, 98, 180), 50}}, 1);
  // PROGRESSH and PROGRESSV share one progress piece and differ only in barH versus barV.
  s = &b.Section("PROGRESSH", "The filled part of horizontal gauges: a glossy blue bar.");
  Fill(*s, RGB(72, 132, 212), RGB(72, 132, 212));
  Gradients(*s, barH, barH);
  Set(*s, "BORDERSMASK", progress);

  s = &b.Section("PROGRESSV", "The filled part of vertical gauges.");
  Fill(*s, RGB(72, 132, 212), RGB(72, 132, 212));
  Gradients(*s, barV, barV);
  Set(*s, "BORDERSMASK", progress);

  s = &b.Section("HINT", "Hints painted from the skin: a pale yellow-white note.");
  Fill(*s, RGB(252, 252, 244), RGB(252, 252, 244));
  Gradients(*s, Gradient({{RGB(255, 255, 250), RGB(240, 242, 236), 100}}, 0),
            Gradient({{RGB(255, 255, 250), RGB(240, 242, 236), 100}}, 0));
  Set(*s, "BORDERSMASK", hintFrame);
  Text(*s, kText, kTextHot);

  // Scroll bars: every part shares the track's colour.
  const std::pair<const char*, TPiece*> buttons[] = {{"SCROLLBTNTOP", arrowUp},
                                                     {"SCROLLBTNBOTTOM", arrowDown},
                                                     {"SCROLLBTNLEFT", arrowLeft},
                                                     {"SCROLLBTNRIGHT", arrowRight}};
  // All four arrow sections share scrollButton as their frame, which is empty in state 0 and a
  // light circle when hot or pressed. They differ only in the arrow piece set as GLYPHMASK.
  for (const auto& [name, arrow] : buttons) {
    s = &b.Section(name, "Scroll bar arrow buttons: a round light when hot.");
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
  // Both halves of the track, before and after the thumb, get identical values. trackH is the
  // 4-by-16 hairline cell, and trackV is its transposed 16-by-4 form.
  for (const char* name : {"SCROLLBAR1H", "SCROLLBAR2H"}) {
    s = &b.Section(name, "The track of horizontal scroll bars, before and after the thumb.");
    Fill(*s, kTrack, RGB(218, 225, 235));
    Set(*s, "BORDERSMASK", trackH);
  }
  for (const char* name : {"SCROLLBAR1V", "SCROLLBAR2V"}) {
    s = &b.Section(name, "The track of vertical scroll bars, before and after the thumb.");
    Fill(*s, kTrack, RGB(218, 225, 235));
    Set(*s, "BORDERSMASK", trackV);
  }
}

}  // namespace

// Each call starts from an empty builder, so the whole skin is described again from scratch. The
// returned files are whatever WriteSkin produces from the builder, the huge button frame and the
// description text.
std::vector<TSkinFile> DrawFrostSkin() {
  TSkinBuilder builder;
  DescribeSkin(builder);
  return WriteSkin(builder, HugeButtonFrame(), "Frost: a light skin shipped with the program.");
}
