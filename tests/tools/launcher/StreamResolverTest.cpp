/*
 * Tests how the launcher turns a receiver's answer into a stream URL for a player, and how it
 * waits for the PIDs to become known. StreamUrlOfAnswer is checked on raw answers, and
 * ParsePidStreamUrl with AudioKnown, VideoKnown and KnownPidsUrl on single URLs. ResolveStream is
 * driven through TFakeReceiver, which supplies the clock, the sleep and the fetch as
 * TResolveOperations, so no real time passes and no network is used. The fetch moments and
 * timeouts the fake records are then compared with the expected schedule.
 */
#include "tools/launcher/StreamResolver.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The URL line is found among comment lines and blanks, trimmed of spaces and CRLF, and an
// upper-case HTTP scheme is accepted. Any answer without such a line yields an empty string.
TEST(StreamResolverTest, FindsTheStreamUrlInTheReceiversAnswer) {
  struct TCase {
    std::string answer;
    std::string expected;
  };
  const std::vector<TCase> cases = {
      {"http://192.168.0.18:31339/0,0064,00ff,0100,0101",
       "http://192.168.0.18:31339/0,0064,00ff,0100,0101"},
      {"\r\n  http://box:31339/0,64,ff,100  \r\n", "http://box:31339/0,64,ff,100"},
      {"#EXTM3U\n#EXTINF:-1,Das Erste\nHTTP://box:8001/1:0:1:6dca:44d:1:c00000:0:0:0:\n",
       "HTTP://box:8001/1:0:1:6dca:44d:1:c00000:0:0:0:"},
      // Only a plain URL is ever handed to a player: no options, no files, no blanks.
      {"--no-config", ""},
      {"file:///etc/passwd", ""},
      {"http://box/a b", ""},
      {"http://box/a\x01", ""},
      {"http://", ""},
      {"<html><body>Error 401</body></html>", ""},
      {"", ""},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(strob::StreamUrlOfAnswer(c.answer), c.expected) << c.answer;
  }
}

TEST(StreamResolverTest, ReadsWhichPidsTheReceiverKnows) {
  struct TCase {
    std::string url;
    bool pidList;
    bool audioKnown;
    bool videoKnown;
    std::string knownPidsUrl;
  };
  // ffffffff marks an unknown PID, and KnownPidsUrl drops each such entry while keeping the
  // leading 0 and the order of the rest. Counting the 0 as first, the third entry decides video.
  // Audio needs both the second and a fourth entry known, so 0,0064,00ff has no audio.
  const std::vector<TCase> cases = {
      {"http://h:31339/0,0064,00ff,0100,0101", true, true, true,
       "http://h:31339/0,0064,00ff,0100,0101"},
      // Right after a zap.
      {"http://h:31339/0,ffffffff,ffffffff", true, false, false, "http://h:31339/0"},
      {"http://h:31339/0,0064,00ff,ffffffff", true, false, true, "http://h:31339/0,0064,00ff"},
      {"http://h:31339/0,ffffffff,00ff,0100", true, false, true, "http://h:31339/0,00ff,0100"},
      {"http://h:31339/0,0064,00ff", true, false, true, "http://h:31339/0,0064,00ff"},
      // A radio service: the video PID stays unknown.
      {"http://h:31339/0,006e,ffffffff,00c1", true, true, false, "http://h:31339/0,006e,00c1"},
      {"http://h:8001/1:0:1:6dca:44d:1:c00000:0:0:0:", false, false, false, ""},
      {"http://h:31339/0,64,", false, false, false, ""},
      {"http://h:31339/0,123456789,ff", false, false, false, ""},
      {"http://h:31339/", false, false, false, ""},
      {"http://0,64,ff", false, false, false, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.url);
    strob::TPidStreamUrl parsed;
    // Rejected are a colon-separated service reference, an empty entry after a comma, a nine-digit
    // entry, an empty path and a URL without host; no further check follows for them.
    ASSERT_EQ(strob::ParsePidStreamUrl(c.url, parsed), c.pidList);
    if (!c.pidList)
      continue;
    EXPECT_EQ(strob::AudioKnown(parsed), c.audioKnown);
    EXPECT_EQ(strob::VideoKnown(parsed), c.videoKnown);
    EXPECT_EQ(strob::KnownPidsUrl(parsed), c.knownPidsUrl);
  }
}

// The receiver on a clock of its own: each fetch takes `fetchMs`, the answers come in order
// (the last one repeats), and the moments of the fetches are recorded.
struct TFakeReceiver {
  std::vector<std::string> answers;
  int fetchMs = 0;
  bool fails = false;
  std::chrono::steady_clock::time_point now{};
  std::vector<int> askedAtMs;
  std::vector<int> timeoutsMs;

  strob::TResolveOperations Operations() {
    strob::TResolveOperations operations;
    operations.Now = [this] { return now; };
    // Only moves the clock forward, so sleeping until a deadline already passed costs nothing.
    operations.SleepUntil = [this](std::chrono::steady_clock::time_point until) {
      now = std::max(now, until);
    };
    operations.Fetch = [this](const std::string& url, int timeoutMs) {
      EXPECT_EQ(url, "http://root:pw@box/video.m3u");
      askedAtMs.push_back(static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count()));
      timeoutsMs.push_back(timeoutMs);
      // The clock advances before the answer returns, so a slow fetch delays the next question.
      // With 400 ms per fetch, the questions come at 0, 400 and 800 instead of every 250.
      now += std::chrono::milliseconds(fetchMs);
      if (fails)
        throw std::runtime_error("Socket Error # 10061\r\nConnection refused.");
      // With answers {u, k}, the first fetch takes min(1,2)-1 = 0 and the third takes min(3,2)-1 =
      // 1, the last answer again. An empty answers list occurs only with fails, which throws
      // first.
      const std::size_t index = std::min(askedAtMs.size(), answers.size()) - 1;
      return answers[index];
    };
    return operations;
  }
};

TEST(StreamResolverTest, AsksEveryQuarterSecondUntilTheAudioIsKnown) {
  const std::string unknown = "http://box:31339/0,ffffffff,ffffffff";
  std::vector<int> everyQuarterSecond;
  // The moments 0, 250, ... 5000 make 21 fetches when the PIDs never become known, the last at
  // exactly five seconds.
  for (int ms = 0; ms <= 5000; ms += 250)
    everyQuarterSecond.push_back(ms);
  struct TCase {
    const char* name;
    std::vector<std::string> answers;
    int fetchMs;
    bool fails;
    bool resolved;
    std::string streamUrl;
    bool audioOnly;
    std::vector<int> askedAtMs;
  };
  // The radio case expects AudioOnly and a URL without the unknown video PID. The other receiver's
  // URL has no PID list and resolves on the first answer.
  const std::vector<TCase> cases = {
      {"known at once", {"http://box:31339/0,0064,00ff,0100"}, 0, false, true,
       "http://box:31339/0,0064,00ff,0100", false, {0}},
      {"known after three answers", {unknown, unknown, unknown, "http://box:31339/0,0065,006e,0078"},
       0, false, true, "http://box:31339/0,0065,006e,0078", false, {0, 250, 500, 750}},
      {"radio", {unknown, "http://box:31339/0,006e,ffffffff,00c1"}, 0, false, true,
       "http://box:31339/0,006e,00c1", true, {0, 250}},
      // Slow answers: the next question follows the last one as soon as it came.
      {"slow receiver", {unknown, unknown, "http://box:31339/0,64,ff,100"}, 400, false, true,
       "http://box:31339/0,64,ff,100", false, {0, 400, 800}},
      {"never known", {unknown}, 0, false, false, "", false, everyQuarterSecond},
      {"another receiver's playlist", {"#EXTM3U\nhttp://box:8001/1:0:1:6dca:44d:1:c00000:0:0:0:"},
       0, false, true, "http://box:8001/1:0:1:6dca:44d:1:c00000:0:0:0:", false, {0}},
      {"no URL in the answer", {"<html>Error 401</html>"}, 0, false, false, "", false, {0}},
      {"refused", {}, 0, true, false, "", false, {0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TFakeReceiver receiver;
    receiver.answers = c.answers;
    receiver.fetchMs = c.fetchMs;
    receiver.fails = c.fails;
    const strob::TResolution resolution =
        strob::ResolveStream("http://root:pw@box/video.m3u", receiver.Operations());
    EXPECT_EQ(resolution.Resolved, c.resolved) << resolution.Problem;
    EXPECT_EQ(resolution.StreamUrl, c.streamUrl);
    EXPECT_EQ(resolution.AudioOnly, c.audioOnly);
    EXPECT_EQ(receiver.askedAtMs, c.askedAtMs);
    EXPECT_EQ(resolution.Problem.empty(), c.resolved);
    // Every fetch may take what is left of the five seconds, but at least one second.
    ASSERT_FALSE(receiver.timeoutsMs.empty());
    EXPECT_EQ(receiver.timeoutsMs.front(), 5000);
    for (std::size_t i = 0; i < receiver.timeoutsMs.size(); ++i)
      EXPECT_EQ(receiver.timeoutsMs[i], std::max(5000 - receiver.askedAtMs[i], 1000));
  }
}

}  // namespace
