#include "framework/SysUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <ctime>
#include <filesystem>

#include "framework/Exceptions.h"
#include "tests/platform/os/TempDir.h"

TEST(SysUtilsTest, StrToIntReadsDecimalAndHexForms) {
  struct Case {
    const char* text;
    int value;
  } cases[] = {
      {"0", 0},
      {"42", 42},
      {"-42", -42},
      {"+7", 7},
      {"  12", 12},
      {"$1F", 31},
      {"0x1f", 31},
      {"0X1F", 31},
      {"-$10", -16},
      {"$FFFFFFFF", -1},
      {"0x80000000", INT_MIN},
      {"2147483647", INT_MAX},
      {"-2147483648", INT_MIN},
      {"007", 7},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
    EXPECT_EQ(StrToIntDef(c.text, 99), c.value) << c.text;
  }
  EXPECT_EQ(StrToInt64("9223372036854775807"), INT64_MAX);
  EXPECT_EQ(StrToInt64("$FFFFFFFFFFFFFFFF"), -1);
  EXPECT_EQ(StrToInt64("$FFFFFFFF"), 0xFFFFFFFFll) << "64-bit hex does not wrap at 32 bits";
}

TEST(SysUtilsTest, StrToIntRefusesEverythingElseWithTheFrameworkText) {
  for (const char* text : {"", " ", "-", "$", "0x", "12 ", "1.5", "1e3", "abc", "$G", "0x1g",
                           "2147483648", "-2147483649", "$100000000", "--1", "+-1", "x10"}) {
    try {
      StrToInt(text);
      ADD_FAILURE() << "accepted '" << text << "'";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), std::string("'") + text + "' is not a valid integer value");
    }
    EXPECT_EQ(StrToIntDef(text, -5), -5) << text;
  }
}

TEST(SysUtilsTest, RoundTakesHalvesToTheEvenNeighbour) {
  struct Case {
    double value;
    std::int64_t rounded;
  } cases[] = {
      {0.5, 0},
      {1.5, 2},
      {2.5, 2},
      {3.5, 4},
      {-0.5, 0},
      {-1.5, -2},
      {-2.5, -2},
      {2.4999, 2},
      {2.5001, 3},
      {-2.5001, -3},
      {0, 0},
      {2500 / 1000.0, 2},
      {3500 / 1000.0, 4},
      {4503599627370495.5, 4503599627370496},
      {1e15, 1000000000000000},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Round(c.value), c.rounded) << c.value;
  EXPECT_EQ(Trunc(-2.9), -2);
  EXPECT_EQ(Trunc(2.9), 2);
  EXPECT_THROW(Round(1e19), EInvalidOp);
  EXPECT_THROW(Round(std::nan("")), EInvalidOp);
  EXPECT_THROW(Trunc(-1e19), EInvalidOp);
}

TEST(SysUtilsTest, FormatFloatUsesPointAndRoundsHalfAwayFromZero) {
  // A locale with a decimal comma must not leak into the result.
  const char* saved = std::setlocale(LC_NUMERIC, nullptr);
  const std::string savedLocale = saved ? saved : "C";
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  struct Case {
    const char* format;
    double value;
    const char* text;
  } cases[] = {
      {"0.00", 3.14159, "3.14"},
      {"0.00", 0.125, "0.13"},
      {"0.00", -0.125, "-0.13"},
      {"0.00", 2.675, "2.67"},
      {"0", 2.5, "3"},
      {"0", -0.4, "0"},
      {"#.##", 0.5, ".5"},
      {"0.##", 1.0, "1"},
      {"0.0#", 1.25, "1.25"},
      {"000", 7, "007"},
      {"#,##0", 1234567, "1,234,567"},
      {"#,##0.00", -1234.5, "-1,234.50"},
      {"0.0 'ko/s'", 12.34, "12.3 ko/s"},
      {"\"<\"0\">\"", 5, "<5>"},
      {"0.00;(0.00)", -1.5, "(1.50)"},
      {"0.0;-0.0;zero", 0.01, "zero"},
      {"0.0;-0.0;zero", 0.06, "0.1"},
      {"0", 999.5, "1000"},
      {"0.000", 1e-7, "0.000"},
      {"", 0.1, "0.1"},
      {"", 1e20, "1E20"},
      {"", 1.0 / 3, "0.333333333333333"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatFloat(c.format, c.value), c.text) << c.format << " with " << c.value;
  }
  EXPECT_THROW(FormatFloat("0.00E+00", 1), EConvertError);
  EXPECT_EQ(FormatFloat("0.00", INFINITY), "INF");
  EXPECT_EQ(FormatFloat("#,##0", -INFINITY), "-INF");
  EXPECT_EQ(FormatFloat("0", NAN), "NAN");
  EXPECT_DOUBLE_EQ(StrToFloat("1.5"), 1.5);
  EXPECT_DOUBLE_EQ(StrToFloat(" -2.5e2 "), -250);
  EXPECT_DOUBLE_EQ(StrToFloat(".5"), 0.5);
  EXPECT_THROW(StrToFloat("1,5"), EConvertError);
  EXPECT_THROW(StrToFloat("1e"), EConvertError);
  EXPECT_DOUBLE_EQ(StrToFloatDef("x", 7), 7);
  std::setlocale(LC_NUMERIC, savedLocale.c_str());
}

TEST(SysUtilsTest, FormatFillsDirectivesAndRefusesMismatches) {
  EXPECT_EQ(Format("Unable to write to %s", {std::string("/x/config.ini")}),
            "Unable to write to /x/config.ini");
  EXPECT_EQ(Format("%d|%5d|%-5d|%.3d|%x|%%", {std::int64_t{-3}, std::int64_t{42}, std::int64_t{42},
                                              std::int64_t{7}, std::int64_t{255}}),
            "-3|   42|42   |007|FF|%");
  EXPECT_EQ(Format("%.1f %f %.2s", {2.25, std::int64_t{1}, std::string("abc")}), "2.3 1.00 ab");
  EXPECT_THROW(Format("%d", {std::string("x")}), EConvertError);
  EXPECT_THROW(Format("%s %s", {std::string("x")}), EConvertError);
  EXPECT_THROW(Format("%q", {std::int64_t{1}}), EConvertError);
}

TEST(SysUtilsTest, TextHelpersTouchOnlyAscii) {
  EXPECT_EQ(UpperCase("abc\xC3\xA4z"), "ABC\xC3\xA4Z");
  EXPECT_EQ(LowerCase("ABC\xC3\x84Z"), "abc\xC3\x84z");
  EXPECT_EQ(Trim(" \t\r\n x y \x01"), "x y");
  EXPECT_EQ(TrimLeft("  a "), "a ");
  EXPECT_EQ(TrimRight("  a "), "  a");
  EXPECT_EQ(CompareText("Strob.exe", "STROB.EXE"), 0);
  EXPECT_LT(CompareText("a", "B"), 0);
  EXPECT_GT(CompareText("ab", "A"), 0);
  EXPECT_EQ(ExtractFileName("c:\\dir/sub\\file.m3u"), "file.m3u");
  EXPECT_EQ(ExtractFilePath("c:\\dir/sub\\file.m3u"), "c:\\dir/sub\\");
  EXPECT_EQ(ExtractFileExt("a.b/c.vkz"), ".vkz");
  EXPECT_EQ(ExtractFileExt("a.b/c"), "");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/x"), "/x/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("c:\\x\\"), "c:\\x\\");
}

TEST(SysUtilsTest, DatesCountDaysFromTheEpochOfTheFramework) {
  EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 30, 0, 0, 0, 0), 0);
  EXPECT_DOUBLE_EQ(EncodeDateTime(2000, 1, 1, 0, 0, 0, 0), 36526);
  EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 29, 18, 0, 0, 0), -0.25);
  EXPECT_DOUBLE_EQ(EncodeDateTime(2024, 2, 29, 12, 0, 0, 0), 45351.5);
  int y, mo, d, h, mi, s, ms;
  DecodeDateTime(EncodeDateTime(2026, 12, 31, 23, 59, 59, 999), y, mo, d, h, mi, s, ms);
  EXPECT_EQ((std::vector<int>{y, mo, d, h, mi, s, ms}),
            (std::vector<int>{2026, 12, 31, 23, 59, 59, 999}));

  // Now is local time with milliseconds: it lies between two local readings around it.
  auto localNow = [] {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return EncodeDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                          tm.tm_sec, 0);
  };
  const TDateTime before = localNow();
  const TDateTime now = Now();
  const TDateTime after = localNow() + 1.0 / 86400;
  EXPECT_GE(now, before);
  EXPECT_LT(now, after);
}

TEST(SysUtilsTest, FolderQueriesFollowThePathRuleAndSkipDotNames) {
  TTempDir dir("p1-sysutils");
  std::filesystem::create_directory(dir / "Skin One");
  std::filesystem::create_directory(dir / ".hidden");
  WriteTextFile(dir / "b.vkz", "12345");
  WriteTextFile(dir / "a.VKZ", "1");
  WriteTextFile(dir / ".secret.vkz", "1");
  WriteTextFile(dir / "notes.txt", "1");

  std::vector<std::string> names;
  for (const TSearchRec& r : ListFolder(dir.Path()))
    names.push_back(r.Name + (r.IsDirectory ? "/" : ""));
  EXPECT_EQ(names, (std::vector<std::string>{"Skin One/", "a.VKZ", "b.vkz", "notes.txt"}));
  const auto vkz = ListFolder(dir.Path() + "\\", "*.vkz");
  ASSERT_EQ(vkz.size(), 2u) << "masks ignore ASCII case";
  EXPECT_EQ(vkz[1].Size, 5);
  EXPECT_TRUE(ListFolder(dir / "missing").empty());

  const std::string windowsStyle = dir.Path() + "\\Skin One";
  EXPECT_TRUE(DirectoryExists(windowsStyle));
  EXPECT_FALSE(FileExists(windowsStyle)) << "a folder is not a file";
  EXPECT_TRUE(FileExists(dir.Path() + "\\b.vkz"));
  EXPECT_FALSE(DirectoryExists(dir.Path() + "\\b.vkz"));
  EXPECT_FALSE(FileExists(""));
  EXPECT_TRUE(ForceDirectories(dir.Path() + "\\x\\y\\z"));
  EXPECT_TRUE(DirectoryExists(dir / "x/y/z"));

  struct Mask {
    const char* name;
    const char* mask;
    bool match;
  } masks[] = {{"a.vkz", "*.vkz", true}, {"a.vkz.bak", "*.vkz", false},
               {"abc", "a?c", true},     {"ac", "a?c", false},
               {"", "*", true},          {"x", "", false},
               {"aXbXc", "a*b*c", true}, {"abcb", "*b", true},
               {"ab", "a*b*c", false}};
  for (const Mask& m : masks)
    EXPECT_EQ(MatchesMask(m.name, m.mask), m.match) << m.name << " ~ " << m.mask;
}
