/*
 * Checks the skinned caption painters. WriteSectionText draws text from a skin section's colours
 * and contour keys. WriteSkinText draws a control's caption through a TskTextBinding or its
 * TskCommonData. ShortenText, AlignmentFlags and DrawTextRect are the helpers they rely on. Each
 * fixture test loads options text into a fresh manager's tables, paints onto a white 80 x 40
 * bold-Arial surface, and compares the result with a plain DrawText rendering, with the box
 * covered by non-white pixels, or with counts of red and exact-colour pixels.
 */
#include "skin/paint/SkinnedText.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/Forms.h"
#include "platform/GdiText.h"
#include "platform/WindowManager.h"
#include "skin/paint/TskCommonData.h"
#include "skin/store/TskSkinManager.h"
#include "tests/skin/paint/PaintTestSupport.h"

namespace {

using painttest::Hex;
using painttest::PixelOf;
using painttest::SolidBitmap;

// InkBox and the comparisons treat every pixel that is not exactly this colour as ink.
constexpr TColor kGround = clWhite;

// The sides of the area that pixels other than the ground colour cover.
TRect InkBox(const TBitmap& b, TColor ground = kGround) {
  // The box starts inverted so the first ink pixel sets all four sides. With no ink it comes back
  // unchanged, so Right == -1 means nothing was drawn, which the manager and index checks rely on.
  TRect box{b.Width(), b.Height(), -1, -1};
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) {
      if (PixelOf(b, x, y) == ground)
        continue;
      // Right and Bottom are exclusive: a single ink pixel at (3, 5) gives {3, 5, 4, 6}.
      box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
             std::max(box.Bottom, y + 1)};
    }
  }
  return box;
}

// Red dominates: a pixel of the red contour, maybe partly covered by the text's edge.
bool Reddish(TColor c) {
  // Red must beat green and blue by more than 60. RGB(200, 120, 120) passes because 200 > 180.
  // RGB(200, 150, 100) fails on green because 200 > 210 is false.
  return GetRValue(c) > GetGValue(c) + 60 && GetRValue(c) > GetBValue(c) + 60;
}

int CountReddish(const TBitmap& b) {
  int n = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      n += Reddish(PixelOf(b, x, y));
  return n;
}

// Only exact matches count, so antialiased edge pixels are left out. Counts are compared only
// between renderings with the same font and rectangle.
int CountPixels(const TBitmap& b, TColor c) {
  int n = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      n += PixelOf(b, x, y) == c;
  return n;
}

// A manager whose skin holds the sections of the given options text, marked as loaded.
class SkinnedTextTest : public ::testing::Test {
 protected:
  // The window manager is reset before the application is built, so windows left by an earlier
  // test do not reach this one.
  void SetUp() override {
    WindowManager().Reset();
    fApp = new TApplication(nullptr);
    fApp->Initialize();
    fManager = new TskSkinManager(fApp);
  }
  // The reset after deleting the application leaves an empty window manager for the next test.
  void TearDown() override {
    delete fApp;
    WindowManager().Reset();
  }
  void LoadSections(const std::string& options) {
    // Only the general data is parsed from the options text, so the loaded flag is set by hand
    // afterwards.
    fManager->Tables().LoadGeneralData(TskIniText(options));
    fManager->Tables().SkinData().Loaded = true;
  }
  // Resolves a section name to the index that the writers take.
  int Section(const std::string& name) const { return fManager->FindSection(name); }
  // A white bitmap whose canvas draws in bold 20-pixel Arial, wide enough for "HIM".
  static TBitmap Surface() {
    TBitmap b = SolidBitmap(80, 40, kGround);
    b.Canvas().Font().SetName("Arial");
    // A negative height asks for a 20-pixel character height rather than cell height, following
    // the GDI font convention.
    b.Canvas().Font().SetHeight(-20);
    b.Canvas().Font().SetStyle(fsBold);
    return b;
  }
  // The text drawn once, plainly, in one colour: the shape every pass repeats.
  static TBitmap Plain(const std::string& text, TColor color, TRect rect, UINT flags = 0) {
    // Starts from the same surface and font as the painted bitmap, so glyph shapes match pixel for
    // pixel.
    TBitmap b = Surface();
    b.Canvas().Font().SetColor(color);
    b.Canvas().Brush().SetStyle(bsClear);
    // Text is drawn with raw GDI on the canvas's DC, so the font, text colour and transparent
    // background mode are set on the DC itself. Only glyph pixels change.
    HDC dc = b.Canvas().Handle();
    SelectObject(dc, b.Canvas().Font().Handle());
    SetTextColor(dc, ColorToRGB(color));
    SetBkMode(dc, TRANSPARENT);
    DrawText(dc, text.c_str(), -1, &rect, flags);
    return b;
  }

  TApplication* fApp = nullptr;
  TskSkinManager* fManager = nullptr;
  // A 50 x 26 area inside the 80 x 40 surface leaves room on every side for a one-pixel contour.
  const TRect fRect{20, 8, 70, 34};
};

TEST_F(SkinnedTextTest, EachContourSideWidensTheInkByOnePixelOnThatSideOnly) {
  const TRect plain = InkBox(Plain("HIM", clBlack, fRect));
  // Without drawn glyphs every box comparison below would pass or fail for the wrong reason.
  ASSERT_LT(plain.Left, plain.Right) << "the font drew nothing";
  struct Case {
    const char* key;
    int dLeft, dTop, dRight, dBottom;
  };
  // Each contour key is loaded alone, and the expected box is the plain one pushed out by one
  // pixel on that side only. For example, TCLEFT gives Left - 1 with the other three sides
  // unchanged.
  for (const Case& c : {Case{"TCLEFT", -1, 0, 0, 0}, Case{"TCTOP", 0, -1, 0, 0},
                        Case{"TCRIGHT", 0, 0, 1, 0}, Case{"TCBOTTOM", 0, 0, 0, 1}}) {
    LoadSections(std::string("[LABEL]\nCOLOR=16777215\nFONTCOLOR=0\n") + c.key + "=255\n");
    TBitmap b = Surface();
    WriteSectionText(b.Canvas(), "HIM", true, fManager, false, Section("LABEL"), 0, fRect);
    const TRect ink = InkBox(b);
    EXPECT_EQ(ink, (TRect{plain.Left + c.dLeft, plain.Top + c.dTop, plain.Right + c.dRight,
                          plain.Bottom + c.dBottom}))
        << c.key;
    // The contour shows red where the text does not cover it, and the text stays black.
    EXPECT_GT(CountReddish(b), 0) << c.key;
    // An equal count of pure black pixels shows the text is drawn over the contour, which covers
    // none of it.
    EXPECT_EQ(CountPixels(b, clBlack), CountPixels(Plain("HIM", clBlack, fRect), clBlack)) << c.key;
  }
}

TEST_F(SkinnedTextTest, WithoutContoursTheCaptionIsOnePassInTheStateColour) {
  LoadSections(
      "[LABEL]\nCOLOR=16777215\nFONTCOLOR=32768\nHOTFONTCOLOR=8388608\n"
      "[HOTONLY]\nFONTCOLOR=32768\nHOTFONTCOLOR=8388608\nHOTTCLEFT=255\n");
  struct Case {
    bool hot;
    TColor color;
  };
  // The normal state takes FONTCOLOR and the hot state takes HOTFONTCOLOR. Neither state has a
  // contour key in LABEL, so one pass must equal the plain rendering.
  for (const Case& c : {Case{false, 32768}, Case{true, 8388608}}) {
    TBitmap b = Surface();
    // A null manager still draws here while the fixture's manager exists. Once that manager is
    // deleted, a null manager draws nothing.
    WriteSectionText(b.Canvas(), "HIM", true, nullptr, c.hot, Section("LABEL"), 0, fRect);
    EXPECT_TRUE(painttest::SamePixels(b, Plain("HIM", c.color, fRect))) << "hot " << c.hot;
    // After the call the canvas keeps the state's font colour and a clear brush.
    EXPECT_EQ(b.Canvas().Font().Color(), c.color);
    EXPECT_EQ(b.Canvas().Brush().Style(), bsClear);
  }
  // Contours come from the state's own set: the hot set's left contour is not drawn when normal.
  TBitmap normal = Surface();
  WriteSectionText(normal.Canvas(), "HIM", true, nullptr, false, Section("HOTONLY"), 0, fRect);
  EXPECT_TRUE(painttest::SamePixels(normal, Plain("HIM", 32768, fRect)));
  TBitmap hot = Surface();
  WriteSectionText(hot.Canvas(), "HIM", true, nullptr, true, Section("HOTONLY"), 0, fRect);
  // HOTONLY has only HOTTCLEFT, so its hot rendering reaches exactly one pixel further left than
  // its normal one.
  EXPECT_EQ(InkBox(hot).Left, InkBox(normal).Left - 1);
}

// Worked case: font colour 0 and section colour white give 60 % of 255 = 153 per channel, which is
// 0x999999. The TCLEFT contour is not drawn when disabled, since the result equals a plain pass.
TEST_F(SkinnedTextTest, DisabledTextMixesFortyPercentFontColourIntoTheSectionColour) {
  LoadSections("[LABEL]\nCOLOR=16777215\nFONTCOLOR=0\nTCLEFT=255\n");
  // Hot and normal give the same disabled rendering.
  for (bool hot : {false, true}) {
    TBitmap b = Surface();
    WriteSectionText(b.Canvas(), "HIM", false, fManager, hot, Section("LABEL"), 0, fRect);
    EXPECT_TRUE(painttest::SamePixels(b, Plain("HIM", 0x999999, fRect))) << "hot " << hot;
  }
  EXPECT_EQ(DisabledTextColor(*fManager, Section("LABEL")), 0x999999);
}

TEST_F(SkinnedTextTest, SectionTextNeedsAManagerAndAValidSection) {
  LoadSections("[LABEL]\nFONTCOLOR=0\n");
  // Only LABEL is loaded, so -1, 1 and 99 all miss a section, and InkBox reports nothing drawn.
  for (int index : {-1, 1, 99}) {
    TBitmap b = Surface();
    WriteSectionText(b.Canvas(), "HIM", true, fManager, false, index, 0, fRect);
    EXPECT_EQ(InkBox(b).Right, -1) << "index " << index;
  }
  // With the manager deleted, a null manager has nothing to fall back on, so even index 0 draws
  // nothing.
  delete fManager;  // no default manager any more
  fManager = nullptr;
  TBitmap b = Surface();
  WriteSectionText(b.Canvas(), "HIM", true, nullptr, false, 0, 0, fRect);
  EXPECT_EQ(InkBox(b).Right, -1);
}

TEST_F(SkinnedTextTest, ControlCaptionTakesTheControlFontAndClipsToItsRectangle) {
  LoadSections("[EDIT]\nFONTCOLOR=0\nTCRIGHT=255\n[WEBBUTTON]\nFONTCOLOR=0\n");
  TForm* form = fApp->CreateForm<TForm>();
  auto* control = new TLabel(form);
  control->Font().SetName("Arial");
  control->Font().SetHeight(-20);
  control->Font().SetStyle(fsBold);
  control->Font().SetColor(clBlue);
  // The fields are the control, manager, section index, section name and CustomFont, in the order
  // TextBindingOf's result is checked below.
  TskTextBinding binding{control, fManager, Section("EDIT"), "EDIT", false};

  // Clipped to a rectangle narrower than the text; the contour is clipped with it, and the
  // clip is gone after the call.
  TBitmap b = SolidBitmap(80, 40, kGround);
  const TRect narrow{20, 8, 40, 34};
  // The narrow rectangle ends at x = 40, short of the full "HIM". The ink, contour included, must
  // stay inside it.
  WriteSkinText(b.Canvas(), "HIM", true, false, binding, 0, narrow);
  const TRect ink = InkBox(b);
  EXPECT_GE(ink.Left, narrow.Left);
  EXPECT_LE(ink.Right, narrow.Right);
  EXPECT_GT(ink.Right, ink.Left);
  EXPECT_EQ(b.Canvas().Font().Name(), "Arial");
  // (75, 2) lies outside the narrow rectangle. If the clip region had stayed on the canvas, this
  // pixel write would be dropped.
  b.Canvas().SetPixel(75, 2, clLime);
  EXPECT_EQ(PixelOf(b, 75, 2), clLime) << "the clip outlived the call";

  // Skinned: the section's colours; with CustomFont the control's colour and no contour;
  // without a section the control's colour too.
  struct Case {
    const char* name;
    TskTextBinding binding;
    TColor text;
    bool contour;
  };
  // Only the skinned case takes EDIT's black font colour and its TCRIGHT contour. Setting
  // CustomFont, passing no section (-1) or passing no manager each fall back to the control's blue
  // with no red contour.
  for (const Case& c :
       {Case{"skinned", binding, clBlack, true},
        Case{"custom font", {control, fManager, Section("EDIT"), "EDIT", true}, clBlue, false},
        Case{"no section", {control, fManager, -1, "EDIT", false}, clBlue, false},
        Case{"no manager", {control, nullptr, 0, "EDIT", false}, clBlue, false}}) {
    TBitmap s = SolidBitmap(80, 40, kGround);
    WriteSkinText(s.Canvas(), "HIM", true, false, c.binding, 0, fRect);
    EXPECT_GT(CountPixels(s, c.text), 0) << c.name;
    EXPECT_EQ(CountReddish(s) > 0, c.contour) << c.name;
    EXPECT_EQ(s.Canvas().Font().Color(), c.text) << c.name;
  }

  // Disabled without a section: the canvas's colour, which is the control's.
  TBitmap d = SolidBitmap(80, 40, kGround);
  // Disabled with no section, the text keeps the canvas colour taken from the control's font, not
  // a mixed disabled colour.
  WriteSkinText(d.Canvas(), "HIM", false, false, {control, fManager, -1, "EDIT", false}, 0, fRect);
  EXPECT_GT(CountPixels(d, clBlue), 0);

  // A hot WEBBUTTON caption is underlined, a normal one is not.
  TskTextBinding web{control, fManager, Section("WEBBUTTON"), "WEBBUTTON", false};
  // Underlining depends on both the hot flag and the WEBBUTTON section name.
  for (bool hot : {false, true}) {
    TBitmap w = SolidBitmap(80, 40, kGround);
    WriteSkinText(w.Canvas(), "HIM", true, hot, web, 0, fRect);
    EXPECT_EQ((w.Canvas().Font().Style() & fsUnderline) != 0, hot) << "hot " << hot;
  }
  TBitmap e = SolidBitmap(80, 40, kGround);
  // The hot flag alone, with the EDIT binding, leaves the style without underline.
  WriteSkinText(e.Canvas(), "HIM", true, true, binding, 0, fRect);
  EXPECT_EQ(e.Canvas().Font().Style() & fsUnderline, 0u) << "underlined outside WEBBUTTON";

  // A control's skin data binds the same: its control, manager, section and CustomFont.
  TskCommonData data(control, kControlTypeEdit);
  // The lower-case name is stored in capitals, as the SectionName check shows.
  data.SetSkinSection("edit");
  const TskTextBinding bound = TextBindingOf(data);
  EXPECT_EQ(bound.Control, control);
  EXPECT_EQ(bound.Manager, fManager);
  EXPECT_EQ(bound.SectionIndex, Section("EDIT"));
  EXPECT_EQ(bound.SectionName, "EDIT");
  EXPECT_FALSE(bound.CustomFont);
  TBitmap viaData = SolidBitmap(80, 40, kGround);
  // The overload taking TskCommonData must paint exactly as the binding it produces.
  WriteSkinText(viaData.Canvas(), "HIM", true, false, data, 0, fRect);
  TBitmap viaBinding = SolidBitmap(80, 40, kGround);
  WriteSkinText(viaBinding.Canvas(), "HIM", true, false, binding, 0, fRect);
  EXPECT_TRUE(painttest::SamePixels(viaData, viaBinding));
}

TEST_F(SkinnedTextTest, ShortenTextCutsWholeCharactersUntilTheDotsFit) {
  TBitmap b = Surface();
  TCanvas& canvas = b.Canvas();
  // Widths are measured with the surface's bold 20-pixel font, so every limit below is exact for
  // this font.
  auto width = [&](const std::string& s) { return TextWidthOf(canvas, s); };
  ASSERT_LT(width("ab..."), width("abc...")) << "widths must grow with the text";
  struct Case {
    const char* text;
    int maxWidth;
    const char* expected;
  };
  // Each e-acute is two UTF-8 bytes, so a cut that splits one would leave a stray 0xC3 byte. The
  // expected "a..." shows whole characters are removed.
  const std::string accented = "a\xC3\xA9\xC3\xA9z";  // a, e-acute twice, z
  // Worked limits: the full width keeps the text. width("ab...") fits "ab..." exactly. One pixel
  // under width("abc...") still gives "ab...". Anything under width("a..."), including zero and
  // negative limits, gives an empty string. Empty input stays empty.
  for (const Case& c : {
           Case{"abcdef", width("abcdef"), "abcdef"},
           Case{"abcdef", width("abcdef") - 1, nullptr},
           Case{"abcdef", width("ab..."), "ab..."},
           Case{"abcdef", width("abc...") - 1, "ab..."},
           Case{"abcdef", width("a...") - 1, ""},
           Case{"abcdef", 0, ""},
           Case{"abcdef", -7, ""},
           Case{"", 50, ""},
           Case{accented.c_str(), width("a\xC3\xA9..."), "a\xC3\xA9..."},
           Case{accented.c_str(), width("a\xC3\xA9...") - 1, "a..."},
       }) {
    // Preset so an empty result proves the output was overwritten rather than left alone.
    std::string out = "stale";
    ShortenText(canvas, c.text, c.maxWidth, out);
    if (c.expected) {
      EXPECT_EQ(out, c.expected) << c.text << " in " << c.maxWidth;
    } else {
      // Just below the full width: the longest prefix with dots that fits.
      EXPECT_LE(width(out), c.maxWidth);
      EXPECT_EQ(out.substr(out.size() - 3), "...");
      // The prefix one character longer, with dots, must not fit, which proves the result is the
      // longest prefix. The text is ASCII here, so byte and character counts agree.
      const std::string longer = std::string(c.text).substr(0, out.size() - 3 + 1) + "...";
      EXPECT_GT(width(longer), c.maxWidth) << out;
    }
  }
  // TextWidthOf agrees with the canvas's own measure, and an empty string is 0 wide.
  EXPECT_EQ(width("abc"), canvas.TextExtent("abc").cx);
  EXPECT_EQ(width(""), 0);
}

TEST_F(SkinnedTextTest, AlignmentFlagsFollowTheReadingOrder) {
  TForm* form = fApp->CreateForm<TForm>();
  auto* control = new TLabel(form);
  struct Case {
    TBiDiMode mode;
    TAlignment alignment;
    UINT flags;
  };
  // Right-to-left mode swaps the left- and right-justify flags and adds DT_RTLREADING. Centre
  // keeps its flag. The reading-only mode adds DT_RTLREADING without swapping.
  for (const Case& c : {
           Case{bdLeftToRight, taLeftJustify, 0x44},
           Case{bdLeftToRight, taRightJustify, 0x46},
           Case{bdLeftToRight, taCenter, 0x45},
           Case{bdRightToLeft, taLeftJustify, 0x46 | DT_RTLREADING},
           Case{bdRightToLeft, taRightJustify, 0x44 | DT_RTLREADING},
           Case{bdRightToLeft, taCenter, 0x45 | DT_RTLREADING},
           Case{bdRightToLeftReadingOnly, taLeftJustify, 0x44 | DT_RTLREADING},
       }) {
    control->SetBiDiMode(c.mode);
    EXPECT_EQ(AlignmentFlags(*control, c.alignment), c.flags)
        << "mode " << c.mode << " alignment " << c.alignment;
  }
}

TEST_F(SkinnedTextTest, DrawTextRectMeasuresTheWholeString) {
  TBitmap b = Surface();
  HDC dc = b.Canvas().Handle();
  SelectObject(dc, b.Canvas().Font().Handle());
  // An empty rectangle at (5, 5): DT_CALCRECT grows it to the whole string's size and leaves Left
  // in place.
  TRect r{5, 5, 5, 5};
  DrawTextRect(dc, "HIM", r, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(r.Left, 5);
  EXPECT_EQ(r.Width(), b.Canvas().TextExtent("HIM").cx);
  EXPECT_GT(r.Height(), 0);
}

}  // namespace
