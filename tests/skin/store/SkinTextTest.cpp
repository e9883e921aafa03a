/*
 * Tests the text helpers that skin loading is built on. It covers integers in decimal and two hex
 * notations, floats with a point, gradient strings read in groups of five words, and the INI
 * reader with its common-section form. Each test runs a table of inputs through one function and
 * prints the input beside any mismatch, so a failing case names itself.
 */
#include "skin/store/SkinText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "framework/Exceptions.h"
#include "skin/store/GradientData.h"
#include "skin/store/TskIniText.h"

namespace {

TEST(SkinTextTest, IntegerNotations) {
  struct TCase {
    const char* text;
    std::optional<std::int32_t> value;
  };
  // Hex values of up to 32 bits wrap into the signed range ("$FFFFFFFF" gives -1), while decimal
  // "2147483648" overflows and is rejected. Blanks at either end, a bare "FF" without a prefix and
  // a sign after the prefix are all rejected.
  const TCase cases[] = {
      {"32768", 32768},
      {"-7", -7},
      {"+5", 5},
      {"$FF", 255},
      {"$ff00", 0xFF00},
      {"0x1F", 31},
      {"0XfF", 255},
      {"$FFFFFFFF", -1},
      {"0x80000000", INT32_MIN},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"$100000000", std::nullopt},
      {"", std::nullopt},
      {"$", std::nullopt},
      {"0x", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"12a", std::nullopt},
      {"1.5", std::nullopt},
      {"0x-1", std::nullopt},
      {"FF", std::nullopt},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(TryParseSkinInteger(c.text), c.value) << '"' << c.text << '"';
  }
  // ParseSkinInteger is the throwing form of TryParseSkinInteger, and its message quotes the input
  // text.
  try {
    ParseSkinInteger("abc");
    ADD_FAILURE() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'abc' is not a valid integer value");
  }
}

TEST(SkinTextTest, VersionNumbersUseAPoint) {
  EXPECT_EQ(TryParseSkinFloat("5.41"), 5.41);
  EXPECT_EQ(TryParseSkinFloat("5"), 5.0);
  EXPECT_EQ(TryParseSkinFloat("-0.5"), -0.5);
  // A comma is never taken as the decimal mark, and trailing blanks or a second point make the
  // whole text invalid.
  for (const char* bad : {"5,41", "5.4.1", "", ".", "v5", "5 "}) {
    EXPECT_EQ(TryParseSkinFloat(bad), std::nullopt) << bad;
  }
}

TEST(SkinTextTest, GradientStrings) {
  struct TCase {
    const char* text;
    TskGradArray expected;
  };
  // Empty words are dropped and the rest are read five at a time into one entry: first colour,
  // second colour, a percent capped at 100, and a fourth field. A group of fewer than five words
  // is discarded, so "1;2;3;4" gives no entry and "1;2;3;4;5;6" gives one.
  const TCase cases[] = {
      {"16753188;16777215;99;0;0;16777215;16777215;0;0;0",
       {{16753188, 16777215, 99, 0}, {16777215, 16777215, 0, 0}}},
      {"1;2;3;4", {}},
      {"1;2;3;4;5;6", {{1, 2, 3, 4}}},
      {"0;;255;100;0;0", {{0, 255, 100, 0}}},
      {";;;", {}},
      {"", {}},
      {"0;255;150;1;0", {{0, 255, 100, 1}}},
      // Only an upper limit: a negative percent keeps its low eight bits (-5 is 251), and the
      // fifth word is never read.
      {"0;255;-5;2;x", {{0, 255, 251, 2}}},
      {"0;255;-256;0;0", {{0, 255, 0, 0}}},
      {"$FF;0x100;50;0;0", {{255, 256, 50, 0}}},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(ParseGradient(c.text), c.expected) << c.text;
  // A word holding only a blank, or a word with a trailing blank, is not empty and is not trimmed,
  // so it fails as a number.
  for (const char* bad : {"0;1;2;x;4", "0; ;2;3;4", "0;1 ;2;3;4"}) {
    EXPECT_THROW(ParseGradient(bad), EConvertError) << bad;
  }
}

TEST(SkinTextTest, AGradientWithABadWordKeepsItsLengthAndTheEntriesFilledSoFar) {
  struct TCase {
    const char* text;
    TskGradArray kept;
  };
  // The array is first sized from the word count and zeroed. Then it is filled field by field
  // until the bad word, so the three preset entries of 9 never survive.
  const TCase cases[] = {
      // Ten words: two entries; the error is in the second, whose first colour was read.
      {"1;2;3;4;5;6;7;bad;9;10", {{1, 2, 3, 4}, {6, 7, 0, 0}}},
      {"bad;2;3;4;5;6;7;8;9;10;11", {{0, 0, 0, 0}, {0, 0, 0, 0}}},
      {"1;2;3;4;5;6;7;8;x;10", {{1, 2, 3, 4}, {6, 7, 8, 0}}},
  };
  for (const TCase& c : cases) {
    TskGradArray out = {{9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}};
    EXPECT_THROW(ParseGradient(c.text, out), EConvertError) << c.text;
    EXPECT_EQ(out, c.kept) << c.text;
  }
}

// The reader trims names and values and ignores lines starting with ';' and lines without '='. It
// also ignores keys that come before any section, and it splits each line at the first '=' only.
TEST(TskIniTextTest, SectionsKeysAndValues) {
  const TskIniText ini(
      "; a comment\r\n"
      "ORPHAN=1\n"
      "[Button]\n"
      "  Color = 255  \n"
      "; COLOR=1\n"
      "PATTERN=\n"
      "noequals\n"
      "Color=7\n"
      " [ EDIT ] \n"
      "A=x=y\n"
      "[button]\n"
      "LATE=1\n");
  // Section names keep the spelling of their first header, and the blanks inside "[ EDIT ]" are
  // trimmed away.
  EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"Button", "EDIT"}));
  // The reopened "[button]" adds LATE to the first BUTTON section, and lookups ignore case; the
  // repeated Color key is not listed twice.
  EXPECT_EQ(ini.Keys("BUTTON"), (std::vector<std::string>{"Color", "PATTERN", "LATE"}));
  EXPECT_EQ(ini.ReadInteger("BUTTON", "COLOR", 0), 255);  // the first of two
  EXPECT_EQ(ini.ReadString("button", "pattern", "-"), "");
  EXPECT_TRUE(ini.HasKey("BUTTON", "PATTERN"));
  EXPECT_EQ(ini.ReadString("Edit", "A", ""), "x=y");
  EXPECT_EQ(ini.ReadString("BUTTON", "MISSING", "?"), "?");
  EXPECT_EQ(ini.ReadString("NONE", "ORPHAN", "-"), "-");
  // "x=y" is not an integer, so ReadInteger returns the default rather than raising.
  EXPECT_EQ(ini.ReadInteger("EDIT", "A", -1), -1);
  EXPECT_TRUE(TskIniText("").Empty());
}

// FromCommonSections removes every blank, including blanks inside section names, keys and values,
// so "[MY SECTION]" is read as MYSECTION.
TEST(TskIniTextTest, CommonSectionsLoseTheirBlanks) {
  const TskIniText common = TskIniText::FromCommonSections(
      "[MY SECTION]\n"
      "GLYPH MASK = # (1, 2, 3, 4) (3, 1)\n"
      "; keep = this\n");
  EXPECT_EQ(common.Sections(), std::vector<std::string>{"MYSECTION"});
  EXPECT_EQ(common.ReadString("MYSECTION", "GLYPHMASK", ""), "#(1,2,3,4)(3,1)");
}

}  // namespace
