// The launcher's decisions that need no process: configuration lines, the player's kind, the
// program search and the playlist check.
#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tools/launcher/PlayerChoice.h"
#include "tools/launcher/Playlist.h"

namespace {

using strob::TPlayerKind;

// Each case feeds one text to ConfigValue. Blanks around key and value and a trailing CR are
// dropped while inner blanks stay, commented lines are skipped, and the last assignment wins. A
// different key such as players does not match, and an empty value gives an empty string, not
// nullopt.
TEST(PlayerChoiceTest, ReadsThePlayerKeyOfTheConfigurationFile) {
  struct TCase {
    const char* text;
    std::optional<std::string> expected;
  };
  const std::vector<TCase> cases = {
      {"player=mpv\n", "mpv"},
      {"  player  =  /opt/my player/bin/play  \r\n", "/opt/my player/bin/play"},
      {"# player = vlc\nplayer = mpv\n", "mpv"},
      {"player = vlc\nplayer = mpv", "mpv"},
      {"players = vlc\nmpv\n", std::nullopt},
      {"player =\n", ""},
      {"", std::nullopt},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(strob::ConfigValue(c.text, "player"), c.expected) << c.text;
  }
}

// KindOf judges the file name alone: case is ignored (MPV), cvlc counts as Vlc, a longer name such
// as mpv-wrapper is Other, and a folder named vlc above the file does not count.
TEST(PlayerChoiceTest, KnowsThePlayersByTheirFileName) {
  struct TCase {
    const char* program;
    TPlayerKind expected;
  };
  const std::vector<TCase> cases = {
      {"/usr/bin/mpv", TPlayerKind::Mpv},           {"/opt/MPV", TPlayerKind::Mpv},
      {"/usr/bin/vlc", TPlayerKind::Vlc},           {"/usr/bin/cvlc", TPlayerKind::Vlc},
      {"/usr/bin/mpv-wrapper", TPlayerKind::Other}, {"/opt/vlc/bin/play", TPlayerKind::Other},
      {"/usr/bin/totem", TPlayerKind::Other},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(strob::KindOf(c.program), c.expected) << c.program;
  }
}

TEST(PlayerChoiceTest, SearchesOnlyExecutableFilesInNamedFolders) {
  char folder[] = "/tmp/strob-find-XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const std::string root = folder;
  ASSERT_EQ(::mkdir((root + "/a").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((root + "/b").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((root + "/a/mpv").c_str(), 0755), 0);  // a folder, not a program
  std::ofstream(root + "/a/vlc") << "#!/bin/sh\n";         // not executable
  std::ofstream(root + "/b/mpv") << "#!/bin/sh\n";
  std::ofstream(root + "/b/vlc") << "#!/bin/sh\n";
  ::chmod((root + "/b/mpv").c_str(), 0755);
  ::chmod((root + "/b/vlc").c_str(), 0755);
  // Two folders joined with a colon, as in PATH. Folder a holds only a folder named mpv and a vlc
  // file without execute permission, so both searches must go on to b.
  const std::string path = root + "/a:" + root + "/b";
  EXPECT_EQ(strob::FindProgram("mpv", path), root + "/b/mpv");
  EXPECT_EQ(strob::FindProgram("vlc", path), root + "/b/vlc");
  EXPECT_EQ(strob::FindProgram("cvlc", path), "");
  // A name containing a slash is taken as it stands, even with an empty search path; the next
  // check shows it must still be executable.
  EXPECT_EQ(strob::FindProgram(root + "/b/mpv", ""), root + "/b/mpv");
  EXPECT_EQ(strob::FindProgram(root + "/a/vlc", path), "");
  // An empty element would mean the current folder; it is not searched.
  ASSERT_EQ(::chdir((root + "/b").c_str()), 0);
  // b is the current folder here, so this lookup would succeed if the leading empty element were
  // tried.
  EXPECT_EQ(strob::FindProgram("mpv", ":" + root + "/a"), "");
  // Moves out of b so the process no longer sits inside the folder removed next.
  ASSERT_EQ(::chdir("/"), 0);
  std::filesystem::remove_all(root);
}

TEST(PlayerChoiceTest, ChecksThePlaylistBeforeAnyPlayerStarts) {
  char folder[] = "/tmp/strob-playlist-XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const std::string root = folder;
  struct TCase {
    const char* name;
    std::string text;
    bool ok;
    std::vector<std::string> entries;
  };
  // Entries are trimmed and kept in order, and comment and blank lines are dropped. A file without
  // any entry fails, and kMaxPlaylistBytes is inclusive: exactly that size passes, one byte more
  // fails.
  const std::vector<TCase> cases = {
      {"client's playlist",
       "#M3U Files\r\nhttp://root:pa ss@host/video.m3u\r\n",
       true,
       {"http://root:pa ss@host/video.m3u"}},
      {"no final line break", "http://a/1\n  http://a/2", true, {"http://a/1", "http://a/2"}},
      {"comments and blanks only", "#EXTM3U\n\n \t\r\n#x\n", false, {}},
      {"empty", "", false, {}},
      {"one byte too large", std::string(strob::kMaxPlaylistBytes + 1, 'a'), false, {}},
      {"exactly the limit",
       std::string(strob::kMaxPlaylistBytes, 'a'),
       true,
       {std::string(strob::kMaxPlaylistBytes, 'a')}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = root + "/list.m3u";
    // Each case overwrites the same file; binary mode keeps the CRs as written.
    std::ofstream(path, std::ios::binary) << c.text;
    const strob::TPlaylistCheck check = strob::CheckPlaylist(path);
    EXPECT_EQ(check.Ok, c.ok) << check.Error;
    // Ok and an empty Error always go together, so every failure carries a message.
    EXPECT_EQ(check.Ok, check.Error.empty());
    if (c.ok) {
      EXPECT_EQ(check.Entries, c.entries);
    }
  }
  std::filesystem::remove_all(root);
}

}  // namespace
