#include "app/Playlist.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "app/ReceiverUrl.h"
#include "framework/Exceptions.h"
#include "framework/TStringList.h"
#include "tests/platform/os/TempDir.h"

TEST(ReceiverUrlTest, PlacesPasswordAndAddressUnchanged) {
  struct Case {
    const char* password;
    const char* address;
    const char* path;
    const char* url;
  } cases[] = {
      {"dreambox", "192.168.0.10", kVideoPlaylistPath,
       "http://root:dreambox@192.168.0.10/video.m3u"},
      {"p@ss/w:rd", "box", kZapPagePath,
       "http://root:p@ss/w:rd@box/body?mode=zap&zapmode=0&zapsubmode=4"},
      {"", "", kCurrentChannelPath, "http://root:@/channels/getcurrent"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReceiverUrl(c.password, c.address, c.path), c.url) << c.password;
  }
}

namespace {

class PlaylistTest : public ::testing::Test {
 protected:
  TTempDir dir{"p1-playlist"};
  std::string folder = dir.Path() + "/";
  std::string path = PlaylistPath(folder);
  TStringList memo;
};

}  // namespace

TEST_F(PlaylistTest, WritesTwoCrLfLinesPrivatelyAndRefillsTheMemo) {
  EXPECT_EQ(path, folder + "lst.m3u");
  memo.Add("left over from the last connect");
  // An older playlist that others could read is replaced, and the new one is private.
  WriteTextFile(path, "old\r\n", 0644);

  WritePlaylist(memo, path, "se:cr@t", "10.0.0.2");

  EXPECT_EQ(ReadTextFile(path), "#M3U Files\r\nhttp://root:se:cr@t@10.0.0.2/video.m3u\r\n");
  ASSERT_EQ(memo.Count(), 2);
  EXPECT_EQ(memo[0], "#M3U Files");
  EXPECT_EQ(memo[1], "http://root:se:cr@t@10.0.0.2/video.m3u");
  struct stat info {};
  ASSERT_EQ(lstat(path.c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(PlaylistTest, APlantedSymbolicLinkIsNeverWrittenThrough) {
  const std::string victim = dir / "victim.txt";
  WriteTextFile(victim, "keep me", 0644);
  ASSERT_EQ(symlink(victim.c_str(), path.c_str()), 0);

  try {
    WritePlaylist(memo, path, "secret", "box");
    FAIL() << "a write through a link must fail";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message().rfind("Cannot create file \"" + path + "\". ", 0), 0u) << e.Message();
  }
  EXPECT_EQ(ReadTextFile(victim), "keep me");
  EXPECT_TRUE(std::filesystem::is_symlink(path));
  // The memo holds the playlist that could not be saved, as the hidden memo would.
  EXPECT_EQ(memo.Count(), 2);
}

TEST_F(PlaylistTest, AMissingFolderRaisesTheFileCreationError) {
  const std::string missing = PlaylistPath(dir / "gone/");
  try {
    WritePlaylist(memo, missing, "secret", "box");
    FAIL() << "no folder, no file";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message().rfind("Cannot create file \"" + missing + "\". ", 0), 0u) << e.Message();
    EXPECT_GT(e.Message().size(), ("Cannot create file \"" + missing + "\". ").size())
        << "the system's reason follows";
  }
  EXPECT_FALSE(std::filesystem::exists(missing));
}
