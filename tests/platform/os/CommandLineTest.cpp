/*
 * Checks the two splitters that turn one command-line string into arguments. os::SplitCommandLine
 * splits a whole line, and os::SplitProgramCommandLine treats the first word as a program name.
 * Each test runs a table of lines against the expected argument vectors and prints the line when a
 * row fails.
 */
#include "platform/os/CommandLine.h"

#include <gtest/gtest.h>

using Args = std::vector<std::string>;

// The backslash rows follow one rule. 2n backslashes before a quote become n, and the quote opens
// or closes quoting; 2n+1 become n plus a literal quote. For example, three backslashes then a
// quote give one backslash and a quote. Backslashes before anything else stay as written. An
// unterminated quote simply runs to the end.
TEST(CommandLineTest, SplitsArgumentsLikeTheClassicStartUpCode) {
  struct Case {
    const char* line;
    Args args;
  } cases[] = {
      {"", {}},
      {"   \t ", {}},
      {"a b\tc", {"a", "b", "c"}},
      {"  lead  and   trail  ", {"lead", "and", "trail"}},
      {"/tmp/my folder/lst.m3u", {"/tmp/my", "folder/lst.m3u"}},
      {"\"/tmp/my folder/lst.m3u\"", {"/tmp/my folder/lst.m3u"}},
      {"a\"b c\"d", {"ab cd"}},
      {"\"\"", {""}},
      {"a \"\" b", {"a", "", "b"}},
      {"\"unterminated quote", {"unterminated quote"}},
      {"c:\\dir\\file", {"c:\\dir\\file"}},  // backslashes before no quote: literal
      {"a\\\\b", {"a\\\\b"}},
      {"\\\"x\\\"", {"\"x\""}},                // odd count: literal quote
      {"\"a\\\\\" b", {"a\\", "b"}},           // even count: backslashes halved, quote ends
      {"a\\\\\\\"b", {"a\\\"b"}},              // 3 backslashes + quote
      {"\"say \"\"hi\"\"\"", {"say \"hi\""}},  // doubled quote inside quotes
      {"$(rm -rf ~) `id` ;|&", {"$(rm", "-rf", "~)", "`id`", ";|&"}},  // no shell meaning
  };
  for (const Case& c : cases) {
    EXPECT_EQ(os::SplitCommandLine(c.line), c.args) << "line: " << c.line;
  }
}

// The program name is split differently: its backslashes stay literal even before a quote, so
// c:\dir\"q" gives c:\dir\q, and quotes there only group blanks.
TEST(CommandLineTest, ProgramNameKeepsBackslashesAndDropsQuotes) {
  struct Case {
    const char* line;
    Args args;
  } cases[] = {
      {"Project1.exe", {"Project1.exe"}},
      {"  Project1.exe  -x", {"Project1.exe", "-x"}},
      {"\"c:\\Program Files\\app.exe\" \"a b\" c", {"c:\\Program Files\\app.exe", "a b", "c"}},
      {"c:\\dir\\\"q\" x", {"c:\\dir\\q", "x"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(os::SplitProgramCommandLine(c.line), c.args) << "line: " << c.line;
  }
}
