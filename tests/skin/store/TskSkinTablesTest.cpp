/*
 * Checks how TskSkinTables turns a skin's options text into its tables: general data for each
 * section, with defaults and PARENTCLASS inheritance, skin-wide data from GLOBALINFO, masks parsed
 * from several value notations, and patterns. Images come either from a packed container, which
 * TPackedSkin builds by passing a packer's output through a stream and a convertor, or from a
 * folder made by TSkinFolder. The BMP and JPEG bytes for both are made in memory. Results are read
 * back through FindSection, FindMask, FindMaskExact, FindTexture and FindPattern, which return
 * indexes into GeneralData, Masks and Patterns, or -1. Common sections are set before
 * LoadFromOptions, and each load replaces what an earlier one built.
 */
#include "skin/store/TskSkinTables.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/Exceptions.h"
#include "platform/JpegCodec.h"
#include "skin/store/TvkSkinPacker.h"
#include "tests/platform/BmpFixture.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

// A 24 bpp BMP file of the given size, every pixel the same colour (0x00RRGGBB).
TBytes Bmp(int width, int height, std::uint32_t colour = 0x102030) {
  bmp_fixture::TBmpLayout layout;
  layout.width = width;
  layout.height = height;
  // BMP rows are padded to a multiple of four bytes: width 5 gives 15 colour bytes, (15 + 3) & ~3
  // = 18, so three zero bytes follow each row.
  const int stride = (width * 3 + 3) & ~3;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < stride; ++x) {
      // Channel 0 takes the lowest byte of the colour, so each pixel is written blue, green, red,
      // the byte order BMP rows use. x % 3 stays aligned to pixels because padding only starts at
      // width * 3.
      const int channel = x % 3;
      layout.pixels.push_back(x >= width * 3 ? 0
                                           : static_cast<std::uint8_t>(colour >> (8 * channel)));
    }
  }
  return bmp_fixture::Encode(layout);
}

TBytes Jpeg(int width, int height) {
  // Only the dimensions of this picture matter to the tests that use it.
  return SaveJpegToMemory(TDib(width, height, 24), 80);
}

// A skin packed into a container, unpacked and ready to load.
class TPackedSkin {
 public:
  // Options.dat is added first, then the images. The packed bytes go into fStream and the
  // convertor only borrows that stream, so fStream is declared before fConvertor and outlives it.
  // Source points at fConvertor, so a TPackedSkin must outlive every load that uses its Source.
  TPackedSkin(const std::string& options,
              const std::vector<std::pair<std::string, TBytes>>& images) {
    TvkSkinPacker packer;
    packer.Add("Options.dat", options);
    for (const auto& [name, bytes] : images)
      packer.Add(name, bytes);
    const TBytes packed = packer.Pack();
    fStream.WriteBuffer(packed.data(), static_cast<std::int64_t>(packed.size()));
    fConvertor.SetBorrowedPackedData(&fStream);
    fConvertor.Unpack();
    Source.Convertor = &fConvertor;
    // Options is parsed from the same text that went into the container, so tests can load it
    // without reading Options.dat back.
    Options = TskIniText(options);
  }
  TskSkinSource Source;
  TskIniText Options;

 private:
  TMemoryStream fStream;
  TvkSkinConvertor fConvertor;
};

// A folder of skin files under the test's temporary folder, removed afterwards.
class TSkinFolder {
 public:
  // The process id and a counter keep the roots apart, both across concurrent test runs and across
  // several folders in one run. The tree is created up front so Write can open files directly.
  TSkinFolder()
      : fRoot(::testing::TempDir() + "skinfolder_" + std::to_string(getpid()) + "_" +
              std::to_string(++fCount)) {
    std::filesystem::create_directories(fRoot + "/Skins/Green");
  }
  ~TSkinFolder() { std::filesystem::remove_all(fRoot); }
  void Write(const std::string& name, const TBytes& bytes) const {
    std::ofstream(fRoot + "/Skins/Green/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  // The folder the way a skin names it: backslashes, a trailing separator.
  std::string SkinFolder() const { return fRoot + "\\Skins\\Green\\"; }

 private:
  // Shared by every folder in the process and only ever incremented, so no root name is used
  // twice.
  static inline int fCount = 0;
  std::string fRoot;
};

// A default source has no container and no folder, so image values in the text find no file.
TskSkinTables Loaded(const std::string& options, const TskSkinSource& source = {}) {
  TskSkinTables tables;
  tables.LoadFromOptions(TskIniText(options), source);
  return tables;
}

const TskGeneralData& Section(const TskSkinTables& t, const std::string& name) {
  const int i = t.FindSection(name);
  // A missing section is reported, then index 0 is used so at() does not throw and the remaining
  // checks fail one by one.
  EXPECT_GE(i, 0) << name;
  return t.GeneralData().at(static_cast<std::size_t>(i < 0 ? 0 : i));
}

// FONTCOLOR and TCLEFT to TCBOTTOM fill one five-entry array, text colour first and then the four
// contours: $FF reads as 255 and 1 to 4 follow. The HOT keys fill HotFontColor the same way.
TEST(TskSkinTablesTest, GeneralDataFieldsAndDefaults) {
  // Adjacent string literals join, so FADINGINTERVALOUT=8 is one line. The empty [EMPTY] section
  // shows the defaults.
  const TskSkinTables t = Loaded(
      "[BUTTON]\n"
      "COLOR=32768\nBEVEL=3\nFONTCOLOR=$FF\nTCLEFT=1\nTCTOP=2\nTCRIGHT=3\nTCBOTTOM=4\n"
      "HOTFONTCOLOR=5\nHOTTCLEFT=6\nHOTTCTOP=7\nHOTTCRIGHT=8\nHOTTCBOTTOM=9\n"
      "RESERVEDBOOLEAN=true\nSHADOWBLUR=2\nSHADOWCOLOR=11\nSHADOWENABLED=TRUE\nSHADOWOFFSET=4\n"
      "SHADOWTRANSPARENCY=30\nTRANSPARENCY=20\nGRADIENTPERCENT=40\nGRADIENTDATA=1;2;50;1;0\n"
      "IMAGEPERCENT=12\nSHOWFOCUS=yes\nFADINGENABLED=True\nFADINGINTERVALIN=7\nFADINGINTERVALOUT="
      "8\n"
      "FADINGITERATIONS=9\nHOTCOLOR=0x10\nHOTTRANSPARENCY=13\nHOTBEVEL=9\nHOTGRADIENTPERCENT=14\n"
      "HOTGRADIENTDATA=3;4;100;0;0\nHOTIMAGEPERCENT=15\nBORDERCOLOR1=16\nBORDERCOLOR2=17\n"
      "[EMPTY]\n");
  const TskGeneralData& b = Section(t, "BUTTON");
  EXPECT_EQ(b.Color, 32768);
  // BEVEL=3 maps to cbRaisedHard, while HOTBEVEL=9 falls outside the range and gives cbNone.
  EXPECT_EQ(b.Bevel, cbRaisedHard);
  EXPECT_EQ(b.FontColor, (std::array<TColor, 5>{255, 1, 2, 3, 4}));
  EXPECT_EQ(b.HotFontColor, (std::array<TColor, 5>{5, 6, 7, 8, 9}));
  EXPECT_TRUE(b.ReservedBoolean);
  EXPECT_EQ(b.ShadowBlur, 2);
  EXPECT_EQ(b.ShadowColor, 11);
  EXPECT_TRUE(b.ShadowEnabled);
  EXPECT_EQ(b.ShadowOffset, 4);
  EXPECT_EQ(b.ShadowTransparency, 30);
  EXPECT_EQ(b.Transparency, 20);
  EXPECT_EQ(b.GradientPercent, 40);
  EXPECT_EQ(b.GradientData, "1;2;50;1;0");
  // The five numbers of GRADIENTDATA make a single entry holding the first four.
  EXPECT_EQ(b.GradientArray, (TskGradArray{{1, 2, 50, 1}}));
  EXPECT_EQ(b.ImagePercent, 12);
  // true, TRUE and True all read as true above, so case does not matter but the word does: yes is
  // false.
  EXPECT_FALSE(b.ShowFocus) << "only TRUE is true";
  EXPECT_TRUE(b.FadingEnabled);
  EXPECT_EQ(b.FadingIntervalIn, 7);
  EXPECT_EQ(b.FadingIntervalOut, 8);
  EXPECT_EQ(b.FadingIterations, 9);
  // HOTCOLOR=0x10 reads as 16, so the 0x prefix is accepted as well as $.
  EXPECT_EQ(b.HotColor, 16);
  EXPECT_EQ(b.HotTransparency, 13);
  EXPECT_EQ(b.HotBevel, cbNone) << "a bevel number out of range";
  EXPECT_EQ(b.HotGradientPercent, 14);
  EXPECT_EQ(b.HotGradientArray, (TskGradArray{{3, 4, 100, 0}}));
  EXPECT_EQ(b.HotImagePercent, 15);
  EXPECT_EQ(b.BorderColor1, 16);
  EXPECT_EQ(b.BorderColor2, 17);

  const TskGeneralData& e = Section(t, "EMPTY");
  const TskGeneralData defaults;
  EXPECT_EQ(e.ParentClass, "");
  EXPECT_EQ(e.Color, 16777215);
  // Contours default to -1, which later counts as missing, while the text colour defaults to 0.
  EXPECT_EQ(e.FontColor, (std::array<TColor, 5>{0, -1, -1, -1, -1}));
  EXPECT_EQ(e.ShadowBlur, 6);
  EXPECT_EQ(e.ShadowOffset, 3);
  EXPECT_EQ(e.ShadowTransparency, 50);
  EXPECT_EQ(e.FadingIterations, 5);
  EXPECT_EQ(e.HotColor, 16777215);
  // An absent GRADIENTDATA defaults to a single blank, yet an absent HOTGRADIENTDATA stays empty;
  // neither gives a gradient entry.
  EXPECT_EQ(e.GradientData, " ");
  EXPECT_TRUE(e.GradientArray.empty());
  EXPECT_EQ(e.HotGradientData, "");
  // Only the sections written appear; no GLOBALINFO entry is made up.
  EXPECT_EQ(t.GeneralData().size(), 2u);
}

// Each section fills the values it lacks from the section named in PARENTCLASS. That parent is
// found without regard to case, and the search goes on up through further parents. BEVEL=2 in BASE
// gives cbLoweredSoft.
TEST(TskSkinTablesTest, InheritanceAlongParentClass) {
  const TskSkinTables t = Loaded(
      "[BASE]\nCOLOR=255\nTCLEFT=100\nSHADOWCOLOR=9\nSHOWFOCUS=TRUE\nGRADIENTDATA=1;2;3;0;0\nBEVEL="
      "2\n"
      "[CHILD]\nPARENTCLASS=BASE\nTCLEFT=-1\nSHADOWBLUR=abc\nSHOWFOCUS=?\n"
      "[GRANDCHILD]\nPARENTCLASS=child\n"
      "[NOGRADIENT]\nPARENTCLASS=BASE\nGRADIENTDATA= \n"
      "[SELF]\nPARENTCLASS=SELF\n"
      "[A]\nPARENTCLASS=B\n"
      "[B]\nPARENTCLASS=A\nTRANSPARENCY=70\n"
      "[ORPHAN]\nPARENTCLASS=NOWHERE\n");
  // contourLeft is FontColor[1], the TCLEFT entry; gradients counts GradientArray entries.
  struct TCase {
    const char* section;
    TColor color;
    TColor contourLeft;
    TColor shadowColor;
    bool showFocus;
    std::size_t gradients;
    TskControlBevel bevel;
    int shadowBlur;
    int transparency;
  };
  // A non-numeric SHADOWBLUR in a section does not throw, unlike the GLOBALINFO fields checked in
  // SkinIdentityAndColours.
  const TCase cases[] = {
      {"BASE", 255, 100, 9, true, 1, cbLoweredSoft, 6, 0},
      // -1, non-numeric text and "?" all count as missing; SHADOWCOLOR is never inherited.
      {"CHILD", 255, 100, 0, true, 1, cbLoweredSoft, 6, 0},
      {"GRANDCHILD", 255, 100, 0, true, 1, cbLoweredSoft, 6, 0},
      // A value written as a blank is present: it stops the parent's gradient.
      {"NOGRADIENT", 255, 100, 0, true, 0, cbLoweredSoft, 6, 0},
      {"SELF", 16777215, -1, 0, false, 0, cbNone, 6, 0},
      // A loop ends: A asks B (70), B asks A and stops.
      {"A", 16777215, -1, 0, false, 0, cbNone, 6, 70},
      {"B", 16777215, -1, 0, false, 0, cbNone, 6, 70},
      {"ORPHAN", 16777215, -1, 0, false, 0, cbNone, 6, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.section);
    const TskGeneralData& g = Section(t, c.section);
    EXPECT_EQ(g.Color, c.color);
    EXPECT_EQ(g.FontColor[1], c.contourLeft);
    EXPECT_EQ(g.ShadowColor, c.shadowColor);
    EXPECT_EQ(g.ShowFocus, c.showFocus);
    EXPECT_EQ(g.GradientArray.size(), c.gradients);
    EXPECT_EQ(g.Bevel, c.bevel);
    EXPECT_EQ(g.ShadowBlur, c.shadowBlur);
    EXPECT_EQ(g.Transparency, c.transparency);
  }
  EXPECT_EQ(Section(t, "GRANDCHILD").ParentClass, "child") << "stored as written";
  // The blank written in NOGRADIENT is stored as empty, while the default for an absent value is a
  // single blank.
  EXPECT_EQ(Section(t, "NOGRADIENT").GradientData, "");
}

// GLOBALINFO fills SkinData as well as a general-data entry. Colours read as negative numbers,
// such as $8000000F, go through the colour resolver.
TEST(TskSkinTablesTest, SkinIdentityAndColours) {
  TskSkinTables t = Loaded(
      "[GLOBALINFO]\nVERSION=5.41\nAUTHOR=Someone\nDESCRIPTION=Green\nSHADOW1COLOR=$FF\n"
      "SHADOW1OFFSET=2\nSHADOW1BLUR=5\nSHADOW1TRANSPARENCY=40\nBISPACE=3\nBORDERCOLOR=7\n"
      "COLOR=$8000000F\nHOTCOLOR=$80000005\nFONTCOLOR=$80000008\n");
  const TskSkinData& d = t.SkinData();
  EXPECT_DOUBLE_EQ(d.Version, 5.41);
  EXPECT_EQ(d.Author, "Someone");
  EXPECT_EQ(d.Description, "Green");
  EXPECT_EQ(d.Shadow1Color, 255);
  EXPECT_EQ(d.Shadow1Offset, 2);
  EXPECT_EQ(d.Shadow1Blur, 5);
  EXPECT_EQ(d.Shadow1Transparency, 40);
  EXPECT_EQ(d.BISpace, 3);
  EXPECT_EQ(d.BorderColor, 7);
  // COLOR is resolved when loaded; the others are stored as read and resolved when asked for.
  EXPECT_EQ(Section(t, "GLOBALINFO").Color, RGB(212, 208, 200));
  EXPECT_EQ(Section(t, "GLOBALINFO").HotColor, static_cast<TColor>(0x80000005));
  EXPECT_EQ(t.GlobalColor(), RGB(212, 208, 200));
  EXPECT_EQ(t.GlobalHotColor(), RGB(255, 255, 255));
  EXPECT_EQ(t.GlobalFontColor(), RGB(0, 0, 0));

  // This resolver maps every negative colour to RGB(1, 2, 3) and leaves the others alone, so the
  // reload below shows which values passed through it.
  t.SetColorResolver([](TColor c) { return c < 0 ? RGB(1, 2, 3) : c; });
  t.LoadGeneralData(TskIniText("[GLOBALINFO]\nCOLOR=$8000000F\n"));
  EXPECT_EQ(t.GlobalColor(), RGB(1, 2, 3));
  // LoadGeneralData resets SkinData: absent fields read -1 for Shadow1Blur and 0 for Version
  // rather than keeping the earlier 5 and 5.41.
  EXPECT_EQ(t.SkinData().Shadow1Blur, -1);
  EXPECT_EQ(t.SkinData().Version, 0);

  // Without GLOBALINFO, the global and hot colours fall back to a value that still goes through
  // the resolver. The font colour falls back to clFuchsia, which the resolver leaves as it is.
  t.LoadGeneralData(TskIniText("[BUTTON]\n"));
  EXPECT_EQ(t.GlobalColor(), RGB(1, 2, 3)) << "clBtnFace without GLOBALINFO";
  EXPECT_EQ(t.GlobalFontColor(), clFuchsia);
  EXPECT_EQ(t.GlobalHotColor(), RGB(1, 2, 3));

  // Unlike section fields, a non-numeric GLOBALINFO number or gradient field throws EConvertError
  // out of LoadGeneralData.
  EXPECT_THROW(t.LoadGeneralData(TskIniText("[GLOBALINFO]\nSHADOW1BLUR=soft\n")), EConvertError);
  EXPECT_THROW(t.LoadGeneralData(TskIniText("[X]\nGRADIENTDATA=1;2;3;four;5\n")), EConvertError);
}

// Widths are WL, WT, WR, WB in that order. ownBitmap says whether the piece holds its own Bmp
// rather than a rectangle on the master bitmap.
struct TMaskExpectation {
  std::string section, key;
  TRect r;
  int imageCount, maskType, drawMode, borderWidth;
  TvkImgType type;
  std::array<int, 4> widths;
  bool ownBitmap;
};

void ExpectMask(const TskSkinTables& t, const TMaskExpectation& e) {
  SCOPED_TRACE(e.section + "." + e.key);
  const int i = t.FindMaskExact(e.section, e.key);
  // ASSERT_GE returns from this helper only, so one missing mask does not stop the other
  // expectations.
  ASSERT_GE(i, 0);
  const TskMaskData& m = t.Masks()[static_cast<std::size_t>(i)];
  EXPECT_EQ(m.R, e.r);
  EXPECT_EQ(m.ImageCount, e.imageCount);
  EXPECT_EQ(m.MaskType, e.maskType);
  EXPECT_EQ(m.DrawMode, e.drawMode);
  EXPECT_EQ(m.BorderWidth, e.borderWidth);
  EXPECT_EQ(m.ImgType, e.type);
  EXPECT_EQ((std::array<int, 4>{m.WL, m.WT, m.WR, m.WB}), e.widths);
  EXPECT_EQ(m.Bmp != nullptr, e.ownBitmap);
}

// Each key shows one notation: @ glyph rectangles, ^ borders with four widths, ~ textures, ! a
// named file with counts and a type, a bare file name, and # rectangles in brackets. The last !
// field picks the type here: 0 border, 1 texture, 2 glyph. LOWER's btn.bmp finds nothing, although
// MASTER.BMP does find the container's Master.bmp.
TEST(TskSkinTablesTest, EveryImageNotation) {
  const TPackedSkin skin(
      "[GLOBALINFO]\nMASTERBITMAP=MASTER.BMP\nCOLOR=255\n"
      "BOXCHECKED=@0054@0048@0102@0065@3@0\n"
      "[Mixed]\n"
      "BORDERSMASK=^0054^0000^0081^0009^0000^0000^0000^0000^3^0^5^0\n"
      "Frame4=^0054^0000^0081^0009^0004^0004^0004^0004^3^0^5^1\n"
      "FRAMEBW=^0000^0000^0030^0030^0000^0000^0000^0000^3^1^0^2\n"
      "FRAMETOP=^0000^0000^0030^0030^0000^0005^0000^0000^3^1^0^2\n"
      "PATTERN=~0001~0052~0005~0057~00~0\n"
      "SHORT=~0001~0052~0005~0057~12\n"
      "OWN=!BTN.BMP!3!1!0\n"
      "ZERO=!BTN.BMP!0!-1!2\n"
      "WIDE=!BTN.BMP!3!1!1!1!2!3!4\n"
      "LOWER=!btn.bmp!3!1!0\n"
      "GONE=!MISSING.BMP!3!1!0\n"
      "BROKEN=!BAD.BMP!3!1!0\n"
      "plain=BTN.BMP\n"
      "HASH=#(10,20,30,40)(2,1,0,3)\n"
      "HOTPATTERN=# (0 0 60 30) (0)\n"
      "BARE=# 1,2,3,4\n"
      "ALONE=#\n"
      "GLYPHMASK=\n"
      "COLOR=16777215\n"
      "GRADIENTDATA=1;2;3;4;5\n",
      {{"Master.bmp", Bmp(120, 70)}, {"Btn.bmp", Bmp(90, 60)}, {"Bad.bmp", {'B', 'M', 1, 2}}});
  TskSkinTables t;
  t.LoadFromOptions(skin.Options, skin.Source);
  EXPECT_EQ(t.MasterBitmap().Width(), 120);
  EXPECT_EQ(t.MasterBitmap().PixelFormat(), pf24bit);
  // The @, ^, ~ and ! notations keep the section and key as written, such as Mixed and Frame4,
  // while bare names and # values are filed under upper-cased ones.
  const TMaskExpectation expected[] = {
      {"GLOBALINFO", "BOXCHECKED", {54, 48, 102, 65}, 3, 0, 0, 0, itisaGlyph, {0, 0, 0, 0}, false},
      // Widths written as 0000 derive from a third of one state image: 27 / 9 and 9 / 3.
      {"Mixed", "BORDERSMASK", {54, 0, 81, 9}, 3, 0, 5, 0, itisaBorder, {3, 3, 3, 3}, false},
      {"Mixed", "Frame4", {54, 0, 81, 9}, 3, 0, 5, 1, itisaBorder, {4, 4, 4, 4}, false},
      {"Mixed", "FRAMEBW", {0, 0, 30, 30}, 3, 1, 0, 2, itisaBorder, {2, 2, 2, 2}, false},
      // Widths that are not all zero stay as written.
      {"Mixed", "FRAMETOP", {0, 0, 30, 30}, 3, 1, 0, 2, itisaBorder, {0, 5, 0, 0}, false},
      {"Mixed", "PATTERN", {1, 52, 5, 57}, 1, 0, 0, 0, itisaTexture, {0, 0, 0, 0}, false},
      {"Mixed", "SHORT", {1, 52, 5, 57}, 1, 0, 12, 0, itisaTexture, {0, 0, 0, 0}, false},
      {"Mixed", "OWN", {0, 0, 90, 60}, 3, 1, 4, 0, itisaBorder, {10, 10, 10, 10}, true},
      // An image count of 0 and a mask type of -1 must not divide by zero.
      {"Mixed", "ZERO", {0, 0, 90, 60}, 0, -1, 4, 0, itisaGlyph, {30, 20, 30, 20}, true},
      {"Mixed", "WIDE", {0, 0, 90, 60}, 3, 1, 4, 0, itisaTexture, {1, 2, 3, 4}, true},
      {"MIXED", "PLAIN", {0, 0, 90, 60}, 3, 1, 0, 0, itisaBorder, {10, 10, 10, 10}, true},
      {"MIXED", "HASH", {10, 20, 30, 40}, 2, 1, 3, 0, itisaBorder, {3, 3, 3, 3}, false},
      {"MIXED", "HOTPATTERN", {0, 0, 60, 30}, 1, 0, 0, 0, itisaTexture, {20, 10, 20, 10}, false},
      {"MIXED", "BARE", {1, 2, 3, 4}, 1, 0, 1, 0, itisaBorder, {0, 0, 0, 0}, false},
  };
  // For own files R is the whole bitmap, 90 by 60, and zero widths derive from it: 90 / (3 × 3) =
  // 10 and 60 / ((1 + 1) × 3) = 10. # values derive from their rectangle the same way: HASH gives
  // 20 / (2 × 3) = 3, and BARE gives 2 / 3 = 0.
  for (const auto& e : expected)
    ExpectMask(t, e);
  EXPECT_EQ(t.Masks().size(), std::size(expected))
      << "no mask for LOWER, GONE, BROKEN, ALONE, empty or non-image values";
}

// Every malformed value, whether a field holding a non-digit or a value with too few fields,
// throws EConvertError out of LoadMasks instead of being skipped the way a missing file is.
TEST(TskSkinTablesTest, NonNumericFieldsEndTheLoad) {
  for (const char* value :
       {"@00x4@0048@0102@0065@3@0", "@0054", "^0054^0000^0081^0009^000a^0000^0000^0000^3^0^5^0",
        "~0001~0052~0005~0057~x0", "!BTN.BMP!x!1!0", "!BTN.BMP!3!1", "#(1,2,x,4)", "#(1,2,3)"}) {
    TskSkinTables t;
    EXPECT_THROW(t.LoadMasks(TskIniText(std::string("[S]\nK=") + value + "\n"), {}), EConvertError)
        << value;
  }
}

// A JPEG under PATTERN stays a pattern at 300 pixels wide. At 299 it becomes a one-image texture
// mask covering the whole picture. Names match whatever their case on either side, and OTHER's
// missing file adds nothing.
TEST(TskSkinTablesTest, SmallPicturesBecomeTexturesLargeOnesStayPatterns) {
  const TPackedSkin skin("[FORM]\nPATTERN=p300.jpg\nHOTPATTERN=P299.JPG\nOTHER=NONE.JPEG\n",
                         {{"P300.JPG", Jpeg(300, 300)}, {"p299.jpg", Jpeg(299, 300)}});
  TskSkinTables t;
  t.LoadFromOptions(skin.Options, skin.Source);
  ASSERT_EQ(t.Patterns().size(), 1u);
  EXPECT_EQ(t.Patterns()[0].SectionName, "FORM");
  EXPECT_EQ(t.Patterns()[0].PropertyName, "PATTERN");
  EXPECT_EQ(t.Patterns()[0].Image->Width(), 300);
  const int form = t.FindSection("FORM");
  // Patterns and masks are separate tables, so each key here is found by exactly one of
  // FindPattern and FindTexture.
  EXPECT_EQ(t.FindPattern(form, "FORM", "PATTERN"), 0);
  EXPECT_EQ(t.FindTexture(form, "FORM", "PATTERN"), -1);
  const int texture = t.FindTexture(form, "FORM", "HOTPATTERN");
  ASSERT_GE(texture, 0);
  const TskMaskData& m = t.Masks()[static_cast<std::size_t>(texture)];
  EXPECT_EQ(m.ImgType, itisaTexture);
  EXPECT_EQ(m.ImageCount, 1);
  EXPECT_EQ(m.R, Rect(0, 0, 299, 300));
  EXPECT_EQ(m.Bmp->Width(), 299);
  EXPECT_EQ(t.FindPattern(form, "FORM", "HOTPATTERN"), -1);
}

// Folder files are found without regard to case, even on a file system that keeps case, through
// the backslash path from SkinFolder.
TEST(TskSkinTablesTest, FolderSkinsFindFilesWithoutRegardToCase) {
  const TSkinFolder folder;
  folder.Write("Master.bmp", Bmp(40, 20));
  folder.Write("button.BMP", Bmp(30, 12));
  folder.Write("Back.jpg", Jpeg(400, 300));
  TskSkinSource source;
  source.SkinFolder = folder.SkinFolder();
  const TskSkinTables t = Loaded(
      "[GLOBALINFO]\nMASTERBITMAP=MASTER.BMP\n[BUTTON]\nBORDERSMASK=BUTTON.BMP\nPATTERN=BACK.JPG\n"
      "GLYPHMASK=NOTTHERE.BMP\n",
      source);
  EXPECT_EQ(t.MasterBitmap().Width(), 40);
  const int section = t.FindSection("BUTTON");
  const int border = t.FindMask(section, "BUTTON", "BORDERSMASK");
  ASSERT_GE(border, 0);
  EXPECT_EQ(t.Masks()[static_cast<std::size_t>(border)].Bmp->Width(), 30);
  EXPECT_EQ(t.FindPattern(section, "BUTTON", "PATTERN"), 0);
  EXPECT_EQ(t.FindMask(section, "BUTTON", "GLYPHMASK"), -1);

  // Without a master bitmap the table is still built; the master stays empty.
  const TskSkinTables noMaster =
      Loaded("[GLOBALINFO]\nMASTERBITMAP=GONE.BMP\n[B]\nK=@0001@0001@0002@0002@1@0\n", source);
  // The @ mask still gets its rectangle although the master it points into is empty.
  EXPECT_TRUE(noMaster.MasterBitmap().Empty());
  EXPECT_EQ(noMaster.Masks().size(), 1u);
}

// FindMask and FindTexture walk PARENTCLASS upward from the given section index, from BIGGER to
// BIG to BUTTON. Indexes follow the order the masks were read: 0 for BORDERSMASK and 1 for the ~
// PATTERN.
TEST(TskSkinTablesTest, LookupsWithParentFallback) {
  const TskSkinTables t = Loaded(
      "[BUTTON]\nBORDERSMASK=^0000^0000^0009^0009^0000^0000^0000^0000^1^0^0^0\n"
      "PATTERN=~0000~0000~0004~0004~00~0\n"
      "[BIG]\nPARENTCLASS=BUTTON\n"
      "[BIGGER]\nPARENTCLASS=BIG\n"
      "[A]\nPARENTCLASS=B\n[B]\nPARENTCLASS=A\n");
  const int button = t.FindSection("BUTTON");
  const int bigger = t.FindSection("BIGGER");
  EXPECT_EQ(button, 0);
  EXPECT_EQ(t.FindSection("button"), -1) << "tables are searched by exact name";
  EXPECT_EQ(t.FindMask(bigger, "BIGGER", "BORDERSMASK"), 0) << "found two parents up";
  EXPECT_EQ(t.FindTexture(bigger, "BIGGER", "PATTERN"), 1);
  EXPECT_EQ(t.FindTexture(bigger, "BIGGER", "BORDERSMASK"), -1) << "a border is no texture";
  // An invalid section index or an empty section name finds nothing, and FindMaskExact does not
  // walk parents.
  EXPECT_EQ(t.FindMask(-1, "BIGGER", "BORDERSMASK"), -1);
  EXPECT_EQ(t.FindMask(button, "", "BORDERSMASK"), -1);
  EXPECT_EQ(t.FindMaskExact("BIGGER", "BORDERSMASK"), -1);
  EXPECT_EQ(t.FindMaskExact("", "BORDERSMASK"), -1);
  EXPECT_EQ(t.FindMask(t.FindSection("A"), "A", "BORDERSMASK"), -1) << "a looping chain ends";
  // PATTERN written in ~ notation went into Masks, which is why Patterns stays empty.
  EXPECT_EQ(t.FindPattern(button, "BUTTON", "PATTERN"), -1) << "empty pattern table";
}

// Masks are pushed straight into the table so the accessors see exactly these fields. With all
// widths zero and no border width, borders are width / (count × 3) and height / ((type + 1) × 3).
// A border width replaces them, written widths win over both, and a count of 0 or a type of -1
// divides by one.
TEST(TskSkinTablesTest, MaskAccessors) {
  TskSkinTables t;
  const auto add = [&t](TRect r, int count, int type, int border, std::array<int, 4> w,
                        int bmpWidth = 0) {
    TskMaskData m;
    m.R = r;
    m.ImageCount = static_cast<std::int16_t>(count);
    m.MaskType = static_cast<std::int16_t>(type);
    m.BorderWidth = static_cast<std::int16_t>(border);
    m.WL = static_cast<std::int16_t>(w[0]);
    m.WT = static_cast<std::int16_t>(w[1]);
    m.WR = static_cast<std::int16_t>(w[2]);
    m.WB = static_cast<std::int16_t>(w[3]);
    if (bmpWidth > 0)
      m.Bmp = std::make_unique<TBitmap>(bmpWidth, 40);
    t.Masks().push_back(std::move(m));
  };
  add({0, 0, 90, 60}, 3, 1, 0, {0, 0, 0, 0});   // derived: 90 / 9, 60 / 6
  add({0, 0, 90, 60}, 3, 1, 7, {0, 0, 0, 0});   // border width
  add({0, 0, 90, 60}, 3, 1, 7, {1, 2, 3, 4});   // own widths
  add({0, 0, 90, 60}, 0, -1, 0, {0, 0, 0, 0});  // zero divisors count as one
  // With its own 33 by 40 bitmap, the state size comes from that bitmap, 33 / 3 = 11 and 40 / 2 =
  // 20, while the borders still derive from R.
  add({0, 0, 90, 60}, 3, 1, 0, {0, 0, 0, 0}, 33);
  struct TCase {
    int mask;
    std::array<int, 4> borders;  // left, top, right, bottom
    TSize state;
  };
  // State size divides the width by the count and the height by type + 1: 90 / 3 = 30 and 60 / 2 =
  // 30. Mask 5 does not exist, and every accessor returns zero for it.
  const TCase cases[] = {
      {0, {10, 10, 10, 10}, {30, 30}}, {1, {7, 7, 7, 7}, {30, 30}},     {2, {1, 2, 3, 4}, {30, 30}},
      {3, {30, 20, 30, 20}, {90, 60}}, {4, {10, 10, 10, 10}, {11, 20}}, {5, {0, 0, 0, 0}, {0, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.mask);
    EXPECT_EQ((std::array<int, 4>{t.MaskBorderLeft(c.mask), t.MaskBorderTop(c.mask),
                                  t.MaskBorderRight(c.mask), t.MaskBorderBottom(c.mask)}),
              c.borders);
    EXPECT_EQ(t.MaskStateSize(c.mask), c.state);
  }
  EXPECT_TRUE(t.IsValidMask(4));
  EXPECT_FALSE(t.IsValidMask(5));
  EXPECT_FALSE(t.IsValidMask(-1));
}

// Common sections are set before the load and merged after the skin's own. A section the skin also
// has keeps the skin's values, the other sections are appended in order, and their masks and
// patterns follow the skin's.
TEST(TskSkinTablesTest, CommonSectionsComeAfterTheSkin) {
  const TSkinFolder folder;
  folder.Write("Common.bmp", Bmp(12, 6));
  folder.Write("Tiny.jpg", Jpeg(10, 10));
  const TPackedSkin skin(
      "[GLOBALINFO]\nMASTERBITMAP=MASTER.BMP\n"
      "[BUTTON]\nTCLEFT=44\nSHOWFOCUS=TRUE\nGLYPHMASK=@0001@0001@0002@0002@1@0\nGRADIENTDATA=1;2;3;"
      "0;0\n",
      {{"MASTER.BMP", Bmp(20, 20)}, {"COMMON.BMP", Bmp(99, 99)}});
  // The copy keeps the container and adds the folder, so the test can show which of the two a
  // common file comes from.
  TskSkinSource source = skin.Source;
  source.SkinFolder = folder.SkinFolder();
  TskSkinTables t;
  // FromCommonSections accepts spaces around = and inside the # notation.
  t.SetCommonSections(TskIniText::FromCommonSections(
      "[GLOBALINFO]\nIMG = common.bmp\n"
      "[BUTTON]\nCOLOR=1\nGLYPHMASK = # (1, 2, 3, 4) (1)\n"
      "[EXTRA]\nPARENTCLASS = button\nCOLOR = $8000000F\nIMG = common.bmp\nPIC = tiny.jpg\n"
      "[LONE]\n"));
  t.LoadFromOptions(skin.Options, source);

  // General data: the skin's BUTTON wins; EXTRA copies what it lacks from BUTTON.
  EXPECT_EQ(Section(t, "BUTTON").Color, 16777215);
  std::vector<std::string> sections;
  for (const TskGeneralData& g : t.GeneralData())
    sections.push_back(g.SectionName);
  EXPECT_EQ(sections, (std::vector<std::string>{"GLOBALINFO", "BUTTON", "EXTRA", "LONE"}));
  const TskGeneralData& extra = Section(t, "EXTRA");
  // PARENTCLASS written as button is stored upper-cased on this path, unlike the plain load, where
  // it stays as written.
  EXPECT_EQ(extra.ParentClass, "BUTTON");
  EXPECT_EQ(extra.Color, static_cast<TColor>(0x8000000F)) << "not resolved on this path";
  // EXTRA keeps its own values and takes TCLEFT, SHOWFOCUS and the gradient from the skin's
  // BUTTON.
  EXPECT_EQ(extra.FontColor[1], 44);
  EXPECT_TRUE(extra.ShowFocus);
  EXPECT_EQ(extra.GradientArray.size(), 1u);
  const TskGeneralData& lone = Section(t, "LONE");
  // A common section without a parent stores "-1" as its parent, and ShadowBlur and GradientData
  // take the usual defaults.
  EXPECT_EQ(lone.ParentClass, "-1");
  EXPECT_EQ(lone.ShadowBlur, 6);
  EXPECT_EQ(lone.GradientData, " ");

  // Masks: the skin's own piece comes first, so exact lookups find it; common ones follow.
  const int glyph = t.FindMaskExact("BUTTON", "GLYPHMASK");
  // The skin's @ piece (1, 1, 2, 2) is the one FindMaskExact returns; the common # piece (1, 2, 3,
  // 4) is kept once after it.
  EXPECT_EQ(t.Masks()[static_cast<std::size_t>(glyph)].R, Rect(1, 1, 2, 2));
  int commonGlyphs = 0;
  for (const TskMaskData& m : t.Masks())
    commonGlyphs += m.SectionName == "BUTTON" && m.R == Rect(1, 2, 3, 4);
  EXPECT_EQ(commonGlyphs, 1);
  // A common bitmap comes from the folder, never from the container, and GLOBALINFO is skipped.
  const int img = t.FindMaskExact("EXTRA", "IMG");
  ASSERT_GE(img, 0);
  // A width of 12 is the folder's Common.bmp; the container's COMMON.BMP is 99 wide.
  EXPECT_EQ(t.Masks()[static_cast<std::size_t>(img)].Bmp->Width(), 12);
  EXPECT_EQ(t.FindMaskExact("GLOBALINFO", "IMG"), -1);
  // Common pictures stay patterns whatever their size.
  ASSERT_EQ(t.Patterns().size(), 1u);
  // The 10 by 10 JPEG would become a texture if it came from the skin's own text.
  EXPECT_EQ(t.Patterns()[0].SectionName, "EXTRA");
  EXPECT_EQ(t.Patterns()[0].PropertyName, "PIC");
}

// A second load of the same text gives the same counts. A load of other text drops the masks, the
// master bitmap and the old sections, and Clear then empties the general data as well.
TEST(TskSkinTablesTest, EveryLoadStartsAfresh) {
  const TPackedSkin skin("[GLOBALINFO]\nMASTERBITMAP=M.BMP\n[A]\nK=@0001@0001@0002@0002@1@0\n",
                         {{"M.BMP", Bmp(8, 8)}});
  TskSkinTables t;
  t.LoadFromOptions(skin.Options, skin.Source);
  t.LoadFromOptions(skin.Options, skin.Source);
  EXPECT_EQ(t.Masks().size(), 1u);
  EXPECT_EQ(t.GeneralData().size(), 2u);
  t.LoadFromOptions(TskIniText("[B]\n"), {});
  EXPECT_TRUE(t.Masks().empty());
  EXPECT_TRUE(t.MasterBitmap().Empty());
  EXPECT_EQ(t.FindSection("A"), -1);
  t.Clear();
  EXPECT_TRUE(t.GeneralData().empty());
}

}  // namespace
