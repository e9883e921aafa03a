/*
 * Exercises the platform text layer on its own canvases: mapping face names to font files, metrics
 * and extents, UTF-8 decoding, and the pixels that TextOut and DrawText produce. Each test builds
 * a TTextCanvas, which selects a newly created font into a white canvas and sets black transparent
 * text, then draws and inspects the result through the fixture's BoxOf, At, Count and Ink helpers.
 * Most expectations compare one drawing or measurement with another, so they do not depend on
 * exact glyph shapes. A canvas restores the previous font before it deletes its own, so it must
 * outlive any drawing on its dc.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "GdiFixture.h"
#include "platform/FontFace.h"
#include "platform/Gdi.h"

namespace {

// Canvas background; any pixel that differs from it counts as ink.
constexpr COLORREF kWhite = 0xFFFFFF;

// Builds an HFONT from a LOGFONT whose unset fields stay zero. Escapement and orientation share
// one value in tenths of a degree, so 900 turns the baseline a quarter turn. The caller owns the
// handle, and TTextCanvas deletes the one it is given.
HFONT Font(const char* face, int height, int weight = FW_NORMAL, int escapement = 0,
           bool underline = false) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfEscapement = lf.lfOrientation = escapement;
  lf.lfUnderline = underline ? 1 : 0;
  // At most LF_FACESIZE - 1 bytes are copied, and the zeroed LOGFONT supplies the terminator even
  // when the face name is too long.
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

// A white canvas with a font selected and black transparent text.
struct TTextCanvas : TCanvasFixture {
  // Owned by the canvas and deleted in the destructor.
  HFONT font;
  // Whatever was selected before font. It is put back before font is deleted, so the dc never
  // holds a deleted font.
  HGDIOBJ old;
  TTextCanvas(int w, int h, HFONT f) : TCanvasFixture(w, h), font(f) {
    old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, 0);
  }
  ~TTextCanvas() {
    SelectObject(dc, old);
    DeleteObject(font);
  }
  // Bounding box of every non-white pixel, that is, everything drawn since the last fill.
  TRect Ink() const {
    return BoxOf([](COLORREF c) { return c != kWhite; });
  }
  // Width in pixels of a whole NUL-terminated string under the selected font, measured with a
  // length of -1.
  int Width(const char* s) {
    TSize size{};
    GetTextExtentPoint32(dc, s, -1, &size);
    return size.cx;
  }
};

// The classic face names must map to files whose names contain the listed fragment. Lookup ignores
// case (ARIAL), the bold weight picks the bold file, and an unknown name falls back to a non-empty
// path.
TEST(TFontTest, ClassicFacesMapToInstalledFamilies) {
  struct TCase {
    const char* face;
    const char* fileFragment;
  } cases[] = {{"Arial", "LiberationSans-Regular"},
               {"MS Sans Serif", "LiberationSans-Regular"},
               {"Times New Roman", "LiberationSerif"},
               {"Courier New", "LiberationMono"},
               {"Verdana", "DejaVuSans"},
               {"Tahoma", "DejaVuSans"},
               {"Segoe UI", "NotoSans-Regular"},
               {"ARIAL", "LiberationSans-Regular"}};
  for (const TCase& c : cases) {
    EXPECT_NE(ResolveFontFile(c.face, FW_NORMAL, false).find(c.fileFragment), std::string::npos)
        << c.face;
  }
  EXPECT_NE(ResolveFontFile("Arial", FW_BOLD, false).find("LiberationSans-Bold"),
            std::string::npos);
  // An unknown face still resolves to an installed font.
  EXPECT_FALSE(ResolveFontFile("No Such Face 123", FW_NORMAL, false).empty());
}

// For h = 13, Font(13) must give tmHeight 13, while Font(-13) must give a character height
// (tmHeight minus internal leading) of 13, so its cell is taller. The loop repeats this check
// across several sizes.
TEST(TFontTest, HeightSignSelectsCharacterOrCellHeight) {
  for (int h : {8, 11, 13, 20, 32}) {
    TTextCanvas c(4, 4, Font("Arial", h));
    TEXTMETRIC tm{};
    ASSERT_TRUE(GetTextMetrics(c.dc, &tm));
    EXPECT_EQ(tm.tmHeight, h) << "positive height is the cell height";
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    TTextCanvas d(4, 4, Font("Arial", -h));
    TEXTMETRIC tm2{};
    ASSERT_TRUE(GetTextMetrics(d.dc, &tm2));
    EXPECT_EQ(tm2.tmHeight - tm2.tmInternalLeading, h) << "negative height is the character height";
    EXPECT_GT(tm2.tmHeight, tm.tmHeight);
  }
}

// Extents must add up across a split string ("Hello," plus " world"). An empty string measures
// zero, an extent's height is the cell height, and bold text is wider.
TEST(TFontTest, ExtentsAreAdditiveAndBoldIsWider) {
  TTextCanvas c(4, 4, Font("Tahoma", -11));
  const int ab = c.Width("Hello, world"), a = c.Width("Hello,"), b = c.Width(" world");
  EXPECT_EQ(ab, a + b);
  EXPECT_EQ(c.Width(""), 0);
  TSize w{}, x{};
  GetTextExtentPoint32(c.dc, "W", 1, &w);
  GetTextExtentPoint32(c.dc, "X", 1, &x);
  TEXTMETRIC tm{};
  GetTextMetrics(c.dc, &tm);
  EXPECT_EQ(w.cy, tm.tmHeight);
  EXPECT_GT(w.cx, 0);
  TTextCanvas bold(4, 4, Font("Tahoma", -11, FW_BOLD));
  EXPECT_GT(bold.Width("Hello, world"), ab);
  // A length counts bytes of UTF-8; a cut multi-byte sequence does not crash.
  EXPECT_EQ(c.Width("\xc3\xa9"), [&] {
    TSize s{};
    // Two bytes taken from a four-byte string must measure exactly like the two-byte string alone,
    // so the bytes past the given length are ignored.
    GetTextExtentPoint32(c.dc, "\xc3\xa9zz", 2, &s);
    return s.cx;
  }());
  TSize cut{};
  // A length of one cuts the two-byte sequence in half, and the call must still succeed.
  EXPECT_TRUE(GetTextExtentPoint32(c.dc, "\xc3\xa9", 1, &cut));
}

// Each case pairs raw bytes with the code points expected. Every malformed unit becomes U+FFFD,
// with one replacement per rejected byte in the overlong and surrogate cases, and decoding resumes
// at the next byte.
TEST(TFontTest, Utf8DecodingReplacesMalformedBytes) {
  struct TCase {
    const char* bytes;
    std::u32string expected;
  } cases[] = {{"a\xc3\xa9z", U"a\u00e9z"},
               {"\xe2\x82\xac", U"\u20ac"},
               {"\xf0\x9f\x98\x80", U"\U0001F600"},
               {"\xc3", U"\uFFFD"},
               {"\xc0\xaf", U"\uFFFD\uFFFD"},            // overlong
               {"\xed\xa0\x80", U"\uFFFD\uFFFD\uFFFD"},  // surrogate
               {"\xff"
                "a",
                U"\uFFFDa"}};
  for (const TCase& c : cases)
    EXPECT_EQ(gdi::DecodeUtf8(c.bytes), c.expected) << c.bytes;
}

// In OPAQUE mode the ink box must be exactly the cell, from (5,4) to (5 + width, 4 + tmHeight),
// and its corner takes the background colour. In TRANSPARENT mode no background pixel appears and
// the ink stays inside that cell.
TEST(TTextOutTest, OpaqueModeFillsTheCellAndTransparentDoesNot) {
  TTextCanvas c(120, 30, Font("Arial", -12));
  SetBkColor(c.dc, RGB(255, 255, 0));
  SetBkMode(c.dc, OPAQUE);
  TextOut(c.dc, 5, 4, "Mix", 3);
  TEXTMETRIC tm{};
  GetTextMetrics(c.dc, &tm);
  const TRect cell{5, 4, 5 + c.Width("Mix"), 4 + tm.tmHeight};
  EXPECT_EQ(c.BoxOf([](COLORREF v) { return v != kWhite; }), cell);
  EXPECT_EQ(c.At(cell.Left, cell.Top), static_cast<COLORREF>(RGB(255, 255, 0)));
  // Text pixels blend from the background colour toward the text colour.
  EXPECT_GT(c.Count([](COLORREF v) { return v == 0; }), 0);
  c.Fill(kWhite);
  SetBkMode(c.dc, TRANSPARENT);
  TextOut(c.dc, 5, 4, "Mix", 3);
  EXPECT_EQ(c.Count([](COLORREF v) { return v == static_cast<COLORREF>(RGB(255, 255, 0)); }), 0);
  const TRect ink = c.Ink();
  EXPECT_GE(ink.Left, cell.Left);
  // One column of slack for a glyph whose ink runs past its advance.
  EXPECT_LE(ink.Right, cell.Right + 1);
  EXPECT_GE(ink.Top, cell.Top);
  EXPECT_LE(ink.Bottom, cell.Bottom);
}

// Each escapement draws the string from (100,100), and the ink box is checked against the
// direction the baseline should run: right along +x, up toward smaller y, down toward larger y,
// left toward smaller x. -2700 must act like 900, which is the same angle one full turn away.
TEST(TTextOutTest, EscapementRotatesAboutTheReferencePoint) {
  struct TCase {
    int escapement;
    const char* direction;
  } cases[] = {{0, "right"}, {900, "up"}, {-2700, "up"}, {2700, "down"}, {1800, "left"}};
  for (const TCase& k : cases) {
    TTextCanvas c(200, 200, Font("Arial", -14, FW_NORMAL, k.escapement));
    const int width = c.Width("Rotated text");
    TEXTMETRIC tm{};
    GetTextMetrics(c.dc, &tm);
    TextOut(c.dc, 100, 100, "Rotated text", -1);
    const TRect ink = c.Ink();
    const std::string d = k.direction;
    SCOPED_TRACE(k.escapement);
    if (d == "right") {
      EXPECT_GE(ink.Left, 100);
      EXPECT_GE(ink.Top, 100);
      EXPECT_GT(ink.Width(), ink.Height());
    } else if (d == "up") {
      // Reading upward from the point; the letters' tops face left, the cell lies to the right.
      EXPECT_LE(ink.Bottom, 101);
      EXPECT_GE(ink.Left, 100);
      EXPECT_LE(ink.Right, 100 + tm.tmHeight + 1);
      // Rotated text must span about its unrotated advance width along the new baseline; 3 pixels
      // of slack allow for ink bearings.
      EXPECT_NEAR(ink.Height(), width, 3);
    } else if (d == "down") {
      EXPECT_GE(ink.Top, 99);
      EXPECT_LE(ink.Right, 100);
      EXPECT_NEAR(ink.Height(), width, 3);
    } else {
      EXPECT_LE(ink.Right, 101);
      EXPECT_LE(ink.Bottom, 101);
      EXPECT_NEAR(ink.Width(), width, 3);
    }
  }
  // Quarter turns keep the pixels: the upward text is the horizontal text turned.
  TTextCanvas flat(100, 100, Font("Arial", -14));
  TTextCanvas up(100, 100, Font("Arial", -14, FW_NORMAL, 900));
  TextOut(flat.dc, 10, 10, "Ag", 2);
  TextOut(up.dc, 10, 90, "Ag", 2);
  // A quarter turn maps the flat offset (u,v) from (10,10) to the point (10 + v, 89 - u) on the up
  // canvas. For u = 0, v = 0 that is (10,89), the row just above the reference point (10,90). The
  // first mismatch ends the test.
  for (int v = 0; v < 30; ++v) {
    for (int u = 0; u < 30; ++u)
      ASSERT_EQ(flat.At(10 + u, 10 + v), up.At(10 + v, 89 - u)) << u << "," << v;
  }
}

// Measures the paragraph with DT_CALCRECT | DT_WORDBREAK at shrinking widths, then draws it into
// the measured box and checks that the ink stays inside.
TEST(TDrawTextTest, WrappedLinesStayWithinTheWidth) {
  TTextCanvas c(400, 400, Font("MS Sans Serif", -11));
  TEXTMETRIC tm{};
  GetTextMetrics(c.dc, &tm);
  const char* text =
      "The receiver answered with an unexpected status, so the connection was closed. Check the "
      "address and the password, then try again; supercalifragilisticexpialidocious words break "
      "too.";
  int previousHeight = 0;
  for (int width : {400, 250, 160, 90, 40}) {
    TRect r{0, 0, width, 0};
    const int h = DrawText(c.dc, text, -1, &r, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_EQ(h, r.Height()) << width;
    // The height is a whole number of lines, so it is a multiple of tmHeight.
    EXPECT_EQ(h % tm.tmHeight, 0) << width;
    // Holds even at width 40, so a word longer than the line must itself be broken.
    EXPECT_LE(r.Width(), width) << "calculated width at " << width;
    EXPECT_GE(h, previousHeight) << "narrower never means fewer lines";
    previousHeight = h;
    // Drawing into that rectangle puts ink nowhere outside it, even without clipping.
    c.Fill(kWhite);
    TRect box{10, 10, 10 + width, 10 + h};
    DrawText(c.dc, text, -1, &box, DT_WORDBREAK | DT_NOCLIP);
    const TRect ink = c.Ink();
    // One pixel of slack on each side for glyph overhang.
    EXPECT_GE(ink.Left, 9) << width;
    EXPECT_LE(ink.Right, 10 + width + 1) << width;
    EXPECT_LE(ink.Bottom, 10 + h) << width;
  }
  // Single-line measurement ignores the width.
  TRect one{0, 0, 40, 0};
  // DT_SINGLELINE wins over DT_WORDBREAK: the result is one line high, and the rectangle widens
  // past 400 to fit the whole text.
  EXPECT_EQ(DrawText(c.dc, text, -1, &one, DT_CALCRECT | DT_SINGLELINE | DT_WORDBREAK),
            tm.tmHeight);
  EXPECT_GT(one.Width(), 400);
  // Explicit line breaks count as lines; CR LF is one break.
  TRect lines{0, 0, 100, 0};
  EXPECT_EQ(DrawText(c.dc, "a\r\nb\nc\rd", -1, &lines, DT_CALCRECT), 4 * tm.tmHeight);
}

// A single-line measurement must equal the width of the visible text. A single & is dropped and &&
// shows one &. DT_NOPREFIX keeps the &, DT_HIDEPREFIX drops it, and a trailing & vanishes.
TEST(TDrawTextTest, PrefixesUnderlineTheNextCharacter) {
  TTextCanvas c(200, 40, Font("Arial", -13));
  struct TCase {
    const char* text;
    UINT flags;
    const char* measuredAs;
  } cases[] = {{"&Save", 0, "Save"},
               {"Fish && Chips", 0, "Fish & Chips"},
               {"&Save", DT_NOPREFIX, "&Save"},
               {"&Save", DT_HIDEPREFIX, "Save"},
               {"Trailing&", 0, "Trailing"}};
  for (const TCase& k : cases) {
    TRect r{0, 0, 0, 0};
    DrawText(c.dc, k.text, -1, &r, DT_CALCRECT | DT_SINGLELINE | k.flags);
    EXPECT_EQ(r.Width(), c.Width(k.measuredAs)) << k.text << " flags " << k.flags;
  }
  // The underline: a run of ink below the baseline under the first character only.
  TEXTMETRIC tm{};
  GetTextMetrics(c.dc, &tm);
  // Draws "&mom" at (10,5) and returns the longest run of ink in any row between the baseline (5 +
  // tmAscent) and the bottom of the cell, looking only across the first m's width. A run nearly
  // that wide means the m is underlined.
  auto underlineRow = [&](UINT flags) {
    c.Fill(kWhite);
    TRect r{10, 5, 190, 35};
    DrawText(c.dc, "&mom", -1, &r, DT_SINGLELINE | flags);
    int best = 0;
    for (int y = 5 + tm.tmAscent; y < 5 + tm.tmHeight; ++y) {
      int run = 0;
      for (int x = 10; x < 10 + c.Width("m"); ++x)
        run += c.At(x, y) != kWhite;
      best = std::max(best, run);
    }
    return best;
  };
  EXPECT_GE(underlineRow(0), c.Width("m") - 1);
  // DT_HIDEPREFIX still consumes the &, but no ink appears below the baseline under the first m.
  EXPECT_EQ(underlineRow(DT_HIDEPREFIX), 0);
}

// With an opaque green background the ink box is exactly the text cell, so each case gives the
// top-left corner of the cell. The box is 200 by 40 at (20,10). If w were 30, DT_CENTER would put
// the left edge at 20 + 85 = 105 and DT_RIGHT at 190. DT_VCENTER without DT_SINGLELINE stays at
// the top.
TEST(TDrawTextTest, AlignmentPlacesTheTextInTheRectangle) {
  TTextCanvas c(300, 60, Font("Arial", -12));
  TEXTMETRIC tm{};
  GetTextMetrics(c.dc, &tm);
  const int w = c.Width("Mm");
  const TRect box{20, 10, 220, 50};
  struct TCase {
    UINT flags;
    int left, top;
  } cases[] = {
      {DT_LEFT | DT_TOP | DT_SINGLELINE, 20, 10},
      {DT_CENTER | DT_SINGLELINE, 20 + (200 - w) / 2, 10},
      {DT_RIGHT | DT_SINGLELINE, 220 - w, 10},
      {DT_VCENTER | DT_SINGLELINE, 20, 10 + (40 - tm.tmHeight) / 2},
      {DT_BOTTOM | DT_SINGLELINE, 20, 50 - tm.tmHeight},
      {DT_VCENTER, 20, 10},  // vertical centring needs a single line
      {DT_CENTER | DT_VCENTER | DT_SINGLELINE, 20 + (200 - w) / 2, 10 + (40 - tm.tmHeight) / 2}};
  for (const TCase& k : cases) {
    c.Fill(kWhite);
    SetBkMode(c.dc, OPAQUE);
    SetBkColor(c.dc, RGB(0, 255, 0));
    TRect r = box;
    DrawText(c.dc, "Mm", -1, &r, k.flags);
    EXPECT_EQ(c.BoxOf([](COLORREF v) { return v != kWhite; }),
              (TRect{k.left, k.top, k.left + w, k.top + tm.tmHeight}))
        << "flags " << k.flags;
  }
}

TEST(TDrawTextTest, ClippingEllipsisAndTabs) {
  TTextCanvas c(300, 40, Font("Arial", -12));
  const char* longText = "A caption far too long for its little box";
  // Clipped to the rectangle unless DT_NOCLIP.
  TRect r{10, 5, 60, 35};
  DrawText(c.dc, longText, -1, &r, DT_SINGLELINE);
  // Without DT_NOCLIP the drawing is clipped to r, so no ink passes its right edge at 60.
  EXPECT_LE(c.Ink().Right, 60);
  c.Fill(kWhite);
  DrawText(c.dc, longText, -1, &r, DT_SINGLELINE | DT_NOCLIP);
  // With DT_NOCLIP the same text runs well past x = 100.
  EXPECT_GT(c.Ink().Right, 100);
  // The ellipsis shortens the text so that it fits, and ends in dots.
  TRect calc = r;
  DrawText(c.dc, longText, -1, &calc, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
  // r is 50 wide, so the shortened text with its dots must fit in 50 pixels and still be wider
  // than the dots alone.
  EXPECT_LE(calc.Width(), 50);
  EXPECT_GT(calc.Width(), c.Width("..."));
  c.Fill(kWhite);
  DrawText(c.dc, longText, -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
  // The shortened text ends inside r even when clipping is off.
  EXPECT_LE(c.Ink().Right, 60);
  // Short text is left alone.
  TRect fits{0, 0, 200, 0};
  DrawText(c.dc, "Short", -1, &fits, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
  EXPECT_EQ(fits.Width(), c.Width("Short"));
  // Tabs expand to stops of eight average characters only with DT_EXPANDTABS.
  TEXTMETRIC tm{};
  GetTextMetrics(c.dc, &tm);
  TRect tab{0, 0, 0, 0};
  DrawText(c.dc, "a\tb", -1, &tab, DT_SINGLELINE | DT_EXPANDTABS | DT_CALCRECT);
  // The a sits before the first stop, so the b starts at 8 * tmAveCharWidth. Without DT_EXPANDTABS
  // the tab adds no width.
  EXPECT_EQ(tab.Width(), 8 * tm.tmAveCharWidth + c.Width("b"));
  TRect noTab{0, 0, 0, 0};
  DrawText(c.dc, "a\tb", -1, &noTab, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_EQ(noTab.Width(), c.Width("ab"));
}

// Two canvases share the same font and background. One gets the huge string, the other the prefix
// plus 40 W's, and identical bytes mean the extra characters changed nothing. This can only hold
// if the 40 W's already run past the 120-pixel canvas from (10,100), rightward and, at 900,
// upward.
TEST(TTextOutTest, VeryLongTextDrawsItsVisiblePartOnly) {
  // A quarter of a million characters: only what can reach the canvas is rendered, and that
  // part looks exactly like the short text.
  std::string longText = "Visible start";
  longText.append(250000, 'W');
  for (int escapement : {0, 900}) {
    TTextCanvas a(120, 120, Font("Arial", -12, FW_NORMAL, escapement));
    TTextCanvas b(120, 120, Font("Arial", -12, FW_NORMAL, escapement));
    SetBkMode(a.dc, OPAQUE);
    SetBkMode(b.dc, OPAQUE);
    SetBkColor(a.dc, RGB(200, 220, 255));
    SetBkColor(b.dc, RGB(200, 220, 255));
    ASSERT_TRUE(TextOut(a.dc, 10, 100, longText.c_str(), -1));
    TextOut(b.dc, 10, 100, (std::string("Visible start") + std::string(40, 'W')).c_str(), -1);
    EXPECT_EQ(std::memcmp(a.dib.Bits(), b.dib.Bits(), a.dib.SizeInBytes()), 0) << escapement;
  }
}

TEST(TDrawTextTest, RightToLeftScriptRunsAreDrawnRightToLeft) {
  // TextOut draws characters in the order given; DrawText orders them for reading. Hebrew
  // alef-bet-gimel reads right to left, so it looks like gimel-bet-alef drawn left to right.
  const char* logical = "abc \xd7\x90\xd7\x91\xd7\x92";
  struct TCase {
    UINT flags;
    const char* visual;
  } cases[] = {{0, "abc \xd7\x92\xd7\x91\xd7\x90"},
               {DT_RTLREADING, "\xd7\x92\xd7\x91\xd7\x90 abc"}};
  // For each flag set, DrawText of the logical string must be byte-identical to TextOut of the
  // listed visual order. With DT_RTLREADING the reversed right-to-left run also moves to the left
  // end.
  for (const TCase& k : cases) {
    TTextCanvas c(300, 40, Font("Arial", -14));
    TRect r{0, 0, 300, 40};
    DrawText(c.dc, logical, -1, &r, DT_SINGLELINE | k.flags);
    const TDib drawn = c.dib;
    c.Fill(kWhite);
    TextOut(c.dc, 0, 0, k.visual, -1);
    EXPECT_EQ(std::memcmp(drawn.Bits(), c.dib.Bits(), drawn.SizeInBytes()), 0)
        << "flags " << k.flags;
  }
}

}  // namespace
