// What the player is given to play: the stream that the receiver's playlist URL names, once the
// receiver knows the current channel's streams.
//
// The receiver answers its playlist URL with one line, the URL of its stream server followed by
// the hex PIDs to stream: "http://HOST:PORT/0,PMT,VIDEO,AUDIO...[,PCR]". Right after a zap the
// receiver has flushed its PIDs, and every PID it does not know yet reads "ffffffff"; a player
// that opened such a stream would get no programme. So the launcher asks again every
// kPollIntervalMs until the audio PIDs are known, for at most kResolveLimitMs. A video PID that
// is still unknown then belongs to a radio service: the stream is played as audio only.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace strob {

constexpr int kPollIntervalMs = 250;
constexpr int kResolveLimitMs = 5000;
// A question asked close to the end of the wait still gets this long for its answer.
constexpr int kMinFetchTimeoutMs = 1000;
// The playlist answer is one short line; a longer one is not read.
constexpr std::int64_t kMaxReceiverAnswerBytes = 64 * 1024;
constexpr char kUnknownPid[] = "ffffffff";

// A stream URL of the receiver's stream server, split into the part before the PID list and the
// PIDs as written.
struct TPidStreamUrl {
  std::string Base;               // up to and including the last "/"
  std::vector<std::string> Pids;  // PAT, PMT, video, audio..., PCR
};

// The URL an answer names: its first line that is neither blank nor a comment, when that is an
// "http://" URL without blanks or control characters. Empty otherwise.
std::string StreamUrlOfAnswer(const std::string& answer);

// Splits url when its last path segment is a list of hex PIDs (at least PAT, PMT and video).
bool ParsePidStreamUrl(const std::string& url, TPidStreamUrl& parsed);

// The PMT and every PID after the video PID are known, and there is at least one audio PID.
bool AudioKnown(const TPidStreamUrl& url);
bool VideoKnown(const TPidStreamUrl& url);

// The URL with the unknown PIDs left out.
std::string KnownPidsUrl(const TPidStreamUrl& url);

struct TResolution {
  bool Resolved = false;
  std::string StreamUrl;  // what to play, when Resolved
  bool AudioOnly = false;
  std::string Problem;  // why nothing was resolved, when not Resolved
};

struct TResolveOperations {
  using TClock = std::chrono::steady_clock;
  // Fetches url and returns the body; `timeoutMs` bounds each wait for the receiver (what is
  // left of kResolveLimitMs, at least kMinFetchTimeoutMs). Throws on failure (std::exception
  // with a message).
  std::function<std::string(const std::string& url, int timeoutMs)> Fetch;
  std::function<TClock::time_point()> Now;
  std::function<void(TClock::time_point)> SleepUntil;

  static TResolveOperations System();
};

// Resolves the receiver's playlist URL into the stream to play (see above). An answer that is
// a URL of another form is played as it stands, without waiting. Nothing is resolved when the
// fetch fails, the answer names no URL, or the audio PIDs stay unknown for kResolveLimitMs.
TResolution ResolveStream(const std::string& receiverUrl,
                          const TResolveOperations& operations = TResolveOperations::System());

// Whether an entry of the client's playlist is a receiver URL that the launcher resolves: the
// Enigma 1 receiver's playlist "http://.../video.m3u". An Enigma 2 receiver's stream URL (its
// port 8001 with the service reference) is played as it stands: that receiver starts the stream
// once it has tuned.
bool IsReceiverUrl(const std::string& entry);

}  // namespace strob
