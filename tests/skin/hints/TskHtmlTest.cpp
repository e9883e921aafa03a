/*
 * Tests TskHtml, which draws a small tag markup onto a bitmap canvas and returns the box its text
 * covered. The fixture gives each test a white 400 x 200 24-bit bitmap with a black Arial font.
 * Render resets only the font style before each run, so a size or face left by an unclosed FONT
 * tag stays on the canvas; tests call SetUp again to start clean. Measure computes expected widths
 * on a separate bitmap, and Count tallies pixels by colour to see which colour the text was drawn
 * in.
 */
#include "skin/hints/TskHtml.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/SysUtils.h"
#include "framework/TBitmap.h"
#include "skin/paint/BitmapFactory.h"
#include "tests/skin/paint/PaintTestSupport.h"

namespace {

using painttest::PixelOf;

class TskHtmlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fBmp = NewBitmap24(400, 200);
    // The white background lets Count tell drawn text pixels from untouched ones.
    FillSolidRect(fBmp->Canvas().Handle(), {0, 0, 400, 200}, clWhite);
    TFont& f = fBmp->Canvas().Font();
    f.SetName("Arial");
    f.SetHeight(-14);
    f.SetColor(clBlack);
    f.SetStyle(0);
    // A clear brush draws text without filling a background box, so only glyph pixels change.
    fBmp->Canvas().Brush().SetStyle(bsClear);
  }
  // Unclosed tags stay in effect on the canvas: every render starts from the plain font.
  TRect Render(const std::string& text, TRect bounds = {0, 0, 400, 200}) {
    fBmp->Canvas().Font().SetStyle(0);
    TskHtml html;
    html.Init(*fBmp, text, bounds);
    return html.Render();
  }
  // Width and "X" height of a text in the given style, measured on a bitmap of its own.
  TSize Measure(const std::string& text, TFontStyles style = 0, int sizeDelta = 0) {
    auto probe = NewBitmap24(10, 10);
    // Copying the fixture's current font makes expected sizes follow whatever face and size the
    // canvas has at that moment.
    probe->Canvas().Font().Assign(fBmp->Canvas().Font());
    probe->Canvas().Font().SetStyle(style);
    if (sizeDelta)
      probe->Canvas().Font().SetSize(probe->Canvas().Font().Size() + sizeDelta);
    // Height is measured on "X", the same measure the expected line heights below are built from.
    return {probe->Canvas().TextWidth(text), probe->Canvas().TextHeight("X")};
  }
  // Counts the pixels for which the test holds.
  template <class Test>
  int Count(Test test) {
    int n = 0;
    for (int y = 0; y < fBmp->Height(); ++y)
      for (int x = 0; x < fBmp->Width(); ++x)
        n += test(PixelOf(*fBmp, x, y)) ? 1 : 0;
    return n;
  }
  std::unique_ptr<TBitmap> fBmp;
};

TEST_F(TskHtmlTest, ExtentOfRunsLinesAndLiteralText) {
  // One line's height: single-line cases expect this, and two-line cases expect twice this plus 2
  // pixels between lines.
  const int xh = Measure("X").cy;
  struct Case {
    const char* name;
    std::string text;
    int width;
    int height;
  };
  const Case cases[] = {
      {"bold run then plain run", "<B>Bold</B> text",
       Measure("Bold", fsBold).cx + Measure(" text").cx, xh},
      {"lower-case tags", "<b>Bold</b> text", Measure("Bold", fsBold).cx + Measure(" text").cx, xh},
      {"italic run", "<I>it</I>x", Measure("it", fsItalic).cx + Measure("x").cx, xh},
      {"line break", "one<BR>two", std::max(Measure("one").cx, Measure("two").cx), 2 * xh + 2},
      {"paragraph with attributes", "one<P align=center>two",
       std::max(Measure("one").cx, Measure("two").cx), 2 * xh + 2},
      {"double < is one <", "a<<b", Measure("a<b").cx, xh},
      {"unknown tags are dropped", "<U>under</U>line", Measure("under").cx + Measure("line").cx,
       xh},
      {"unclosed tag ends the text", "ab<cd", Measure("ab").cx, xh},
      {"CR and LF are not drawn", "ab\r\ncd", Measure("abcd").cx, xh},
      {"empty text", "", 0, 0},
      {"empty tag and stray closer", "a<>b</>c",
       Measure("a").cx + Measure("b").cx + Measure("c").cx, xh},
      {"tag prefixes: BIG is bold", "<BIG>x", Measure("x", fsBold).cx, xh},
      {"unbalanced /FONT", "a</FONT>b", Measure("a").cx + Measure("b").cx, xh},
  };
  // Cases share one canvas without SetUp, which works because none of them changes size or face
  // and Render resets the style.
  for (const Case& c : cases) {
    const TRect r = Render(c.text);
    EXPECT_EQ(r.Left, 0) << c.name;
    EXPECT_EQ(r.Top, 0) << c.name;
    EXPECT_EQ(r.Right, c.width) << c.name;
    EXPECT_EQ(r.Bottom, c.height) << c.name;
  }
}

// The returned box is in canvas coordinates: with bounds starting at (30, 20), "ab" ends at 30
// plus its width.
TEST_F(TskHtmlTest, ExtentIsAbsoluteToTheBounds) {
  const TSize ab = Measure("ab");
  const TRect r = Render("ab", {30, 20, 400, 200});
  EXPECT_EQ(r.Right, 30 + ab.cx);
  EXPECT_EQ(r.Bottom, 20 + ab.cy);
}

TEST_F(TskHtmlTest, FontColoursFromHashValuesAndNames) {
  // Loose thresholds also classify antialiased edge pixels; a real run shows more than 20 such
  // pixels.
  auto red = [](TColor c) { return GetRValue(c) > 150 && GetGValue(c) < 80 && GetBValue(c) < 80; };
  auto blue = [](TColor c) { return GetBValue(c) > 150 && GetRValue(c) < 80 && GetGValue(c) < 80; };
  Render("<FONT COLOR=\"#FF0000\">WWW</FONT>");
  // ParseColor takes "#FF0000" as the value 0xFF0000, whose first byte lands in the blue channel
  // that GetBValue reads.
  EXPECT_GT(Count(blue), 20) << "#FF0000 has blue in its first two digits";
  EXPECT_EQ(Count(red), 0);

  // SetUp refills the bitmap white and resets the font, so the second count sees only the second
  // render's pixels.
  SetUp();
  Render("<font color=red>WWW</font>");
  EXPECT_GT(Count(red), 20);
  EXPECT_EQ(Count(blue), 0);
}

TEST_F(TskHtmlTest, ColourValues) {
  struct Case {
    const char* text;
    TColor value;
  } const cases[] = {
      {"#0000FF", 0x0000FF}, {"#FF0000", 0xFF0000}, {"RED", 0x0000FF},
      {"NAVY", 0x800000},    {"AQUA", 0xFFFF00},    {"00FF00", 0x00FF00},
      {"#12G4", -1},         {"PINK", -1},          {"#", 0},
      {"FFFFFFFF", -1},
  };
  // Invalid hex digits, unknown names and values too long for a colour all give -1, while a lone
  // "#" gives 0.
  for (const Case& c : cases)
    EXPECT_EQ(TskHtml::ParseColor(c.text), c.value) << c.text;
}

TEST_F(TskHtmlTest, SizeChangesLastUntilTheMatchingFontClose) {
  const int before = fBmp->Canvas().Font().Size();
  // SIZE=+2 is relative to the current size, and the single line's height is that of "X" two
  // points larger.
  const TRect big = Render("<FONT SIZE=+2>A</FONT>");
  EXPECT_EQ(big.Bottom, Measure("X", 0, 2).cy);
  EXPECT_EQ(fBmp->Canvas().Font().Size(), before) << "the size before the FONT tag returns";

  // Nested changes unwind one at a time; text after the closers is in the outer size.
  const TRect nested = Render("<FONT SIZE=20><FONT SIZE=-4>a</FONT>b</FONT>c");
  EXPECT_EQ(fBmp->Canvas().Font().Size(), before);
  auto probe = NewBitmap24(10, 10);
  probe->Canvas().Font().Assign(fBmp->Canvas().Font());
  probe->Canvas().Font().SetSize(16);
  int expected = probe->Canvas().TextWidth("a");
  probe->Canvas().Font().SetSize(20);
  expected += probe->Canvas().TextWidth("b");
  EXPECT_EQ(nested.Right, expected + Measure("c").cx);
  // The probe's last size is 20, the largest on the line, which sets the line's height.
  EXPECT_EQ(nested.Bottom, probe->Canvas().TextHeight("X"));
}

TEST_F(TskHtmlTest, FaceNamesTheFontInCapitals) {
  TskHtml html;
  html.Init(*fBmp, "<FONT FACE=\"Courier New\" SIZE=9>x", {0, 0, 400, 200});
  // The FONT tag is never closed, so its face and size remain on the canvas to be read afterwards.
  html.Render();
  EXPECT_EQ(fBmp->Canvas().Font().Name(), "COURIER NEW");
  EXPECT_EQ(fBmp->Canvas().Font().Size(), 9);

  SetUp();
  Render("<FONT FACE=Courier>x");  // without quotes nothing changes
  EXPECT_EQ(fBmp->Canvas().Font().Name(), "Arial");
}

// A SIZE that is not a number escapes Render as EConvertError, even a bare sign with no digits.
TEST_F(TskHtmlTest, SizeThatIsNoNumberRaises) {
  EXPECT_THROW(Render("<FONT SIZE=big>x"), EConvertError);
  EXPECT_THROW(Render("<FONT SIZE=+>x"), EConvertError);
}

// Unclosed tags, stray closers and extreme sizes must render without throwing; an escaping
// exception fails the test, and the box must not go negative.
TEST_F(TskHtmlTest, BrokenTextNeverCrashes) {
  const char* texts[] = {"<",
                         "<<",
                         "<<<",
                         ">",
                         "</",
                         "<FONT",
                         "<FONT>",
                         "<FONT SIZE>",
                         "<FONT COLOR>",
                         "<FONT FACE=\"x>",
                         "</FONT></FONT></B>",
                         "<B><I><P><BR>",
                         "<FONT SIZE=99999999>x",
                         "<FONT SIZE=-99999>x"};
  for (const char* t : texts) {
    const TRect r = Render(t);
    EXPECT_GE(r.Right, 0) << t;
    EXPECT_GE(r.Bottom, 0) << t;
  }
}

}  // namespace
