#include "framework/TStringList.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/Exceptions.h"
#include "tests/platform/os/TempDir.h"

namespace {

std::vector<std::string> Lines(const TStringList& list) {
  return list.Items();
}

}  // namespace

TEST(TStringListTest, TextJoinsWithCrLfAndSplitsAnyLineEnd) {
  TStringList list;
  list.Add("#M3U Files");
  list.Add("http://root:pw@host/video.m3u");
  EXPECT_EQ(list.Text(), "#M3U Files\r\nhttp://root:pw@host/video.m3u\r\n");

  struct Case {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\rc\r\n\r\nd", {"a", "b", "c", "", "d"}},
      {"\n", {""}},
      {"a\r\r\n", {"a", ""}},
  };
  for (const Case& c : cases) {
    list.SetText(c.text);
    EXPECT_EQ(Lines(list), c.lines) << c.text;
  }
}

TEST(TStringListTest, SortAndLookupsIgnoreAsciiCaseUnlessAskedNotTo) {
  TStringList list;
  for (const char* s : {"edit", "Button", "button", "TMemo", "a"})
    list.Add(s);
  list.Sort();
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"a", "Button", "button", "edit", "TMemo"}))
      << "case-insensitive and stable";
  EXPECT_EQ(list.IndexOf("EDIT"), 3);
  EXPECT_EQ(list.IndexOf("none"), -1);
  list.CaseSensitive = true;
  list.Sort();
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"Button", "TMemo", "a", "button", "edit"}));
  EXPECT_EQ(list.IndexOf("EDIT"), -1);
}

TEST(TStringListTest, SortedListsKeepOrderAndHandleDuplicates) {
  TStringList list;
  list.SetSorted(true);
  for (const char* s : {"m", "B", "a", "b"})
    list.Add(s);
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"a", "B", "b", "m"}));
  int index = -1;
  EXPECT_TRUE(list.Find("M", index));
  EXPECT_EQ(index, 3);
  EXPECT_FALSE(list.Find("c", index));
  EXPECT_EQ(index, 3);
  EXPECT_THROW(list.Insert(0, "z"), EStringListError);
  list.Duplicates = dupIgnore;
  EXPECT_EQ(list.Add("A"), 0);
  EXPECT_EQ(list.Count(), 4);
  list.Duplicates = dupError;
  EXPECT_THROW(list.Add("a"), EStringListError);
  EXPECT_THROW(list.Get(4), EStringListError);
  EXPECT_THROW(list.Delete(-1), EStringListError);
}

TEST(TStringListTest, NameValuePairs) {
  TStringList list;
  list.SetText("Host=box\nempty=\nnoseparator\nPath=a=b\nhost=second");
  EXPECT_EQ(list.Values("HOST"), "box") << "the first line of the name, found without case";
  EXPECT_EQ(list.Values("Path"), "a=b") << "the value runs to the end of the line";
  EXPECT_EQ(list.Values("noseparator"), "");
  EXPECT_EQ(list.Names(2), "");
  EXPECT_EQ(list.Names(3), "Path");
  EXPECT_EQ(list.ValueFromIndex(3), "a=b");
  list.SetValue("host", "new");
  EXPECT_EQ(list[0], "host=new");
  list.SetValue("Added", "1");
  EXPECT_EQ(list[list.Count() - 1], "Added=1");
  list.SetValue("Path", "");
  EXPECT_EQ(list.IndexOfName("Path"), -1) << "an empty value removes the line";
  list.NameValueSeparator = ':';
  list.SetText("Content-Type: text/html");
  EXPECT_EQ(list.Values("content-type"), " text/html");
}

TEST(TStringListTest, FilesHoldCrLfBytesAndErrorsCarryTheFrameworkText) {
  TTempDir dir("p1-strings");
  TStringList list;
  list.Add("#M3U Files");
  list.Add("line \xC3\xA4");
  list.SaveToFile(dir / "lst.m3u");
  EXPECT_EQ(ReadTextFile(dir / "lst.m3u"), "#M3U Files\r\nline \xC3\xA4\r\n");

  WriteTextFile(dir / "unix.txt", "a\nb\n");
  TStringList back;
  back.LoadFromFile(dir.Path() + "\\unix.txt");
  EXPECT_EQ(Lines(back), (std::vector<std::string>{"a", "b"}));

  const std::string target = dir / "missing/lst.m3u";
  try {
    list.SaveToFile(target);
    FAIL() << "expected EFCreateError";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message(), "Cannot create file \"" + target + "\". No such file or directory.");
  }
  EXPECT_THROW(back.LoadFromFile(dir / "nothing"), EFOpenError);
}

TEST(TStringListTest, PrivateFilesAreWrittenSafely) {
  TTempDir dir("p1-strings");
  TStringList list;
  list.Add("#M3U Files");
  list.Add("http://root:secret@box/video.m3u");
  const std::string playlist = dir / "lst.m3u";
  WriteTextFile(playlist, "old", 0644);
  list.SaveToPrivateFile(playlist);
  EXPECT_EQ(ReadTextFile(playlist), list.Text());
  struct stat st {};
  ASSERT_EQ(stat(playlist.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  const std::string victim = dir / "victim";
  WriteTextFile(victim, "untouched");
  const std::string link = dir / "planted.m3u";
  ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
  try {
    list.SaveToPrivateFile(link);
    FAIL() << "wrote through a symbolic link";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message(),
              "Cannot create file \"" + link + "\". Too many levels of symbolic links.");
  }
  EXPECT_EQ(ReadTextFile(victim), "untouched");
}
