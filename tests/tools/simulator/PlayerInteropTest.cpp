// Plays the simulator's stream with mpv and checks that pictures were decoded.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/tools/simulator/RawClient.h"
#include "tools/simulator/Simulator.h"

namespace {

// Counts names that end in suffix and are longer than it, so a bare ".png" is not counted; an
// unreadable folder gives 0.
int CountFiles(const std::string& folder, const std::string& suffix) {
  int count = 0;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name.size() > suffix.size() &&
          name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
        ++count;
      }
    }
    ::closedir(dir);
  }
  return count;
}

TEST(PlayerInteropTest, MpvDecodesPicturesFromThePlaylistUrl) {
  if (::access("/usr/bin/mpv", X_OK) != 0) {
    GTEST_SKIP() << "mpv is not installed";
  }
  sim::TSimulator simulator;
  simulator.Start();
  // The whole body of the playlist is used as the URL, so it must be a single line starting with
  // the local address.
  const std::string url =
      simtest::BodyOf(simtest::Get(simulator.WebPort(), "/video.m3u", "cm9vdDpkcmVhbWJveA=="));
  ASSERT_EQ(url.rfind("http://127.0.0.1:", 0), 0u);

  char folder[] = "/tmp/simulator-frames-XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  // --vo=image writes each decoded frame as a PNG into the folder, and --frames=5 stops after
  // five, so five files mean five pictures. timeout ends the run after 60 seconds.
  const std::string command =
      "timeout 60 mpv --no-config --really-quiet --ao=null --vo=image "
      "--vo-image-format=png --vo-image-outdir=" +
      std::string(folder) + " --frames=5 '" + url + "' </dev/null >/dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(CountFiles(folder, ".png"), 5);
  std::system(("rm -rf '" + std::string(folder) + "'").c_str());
}

}  // namespace
