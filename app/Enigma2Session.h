// The connection to an Enigma 2 receiver once connected: its own web page in the receiver
// browser zaps with script requests, not page loads, so the browser's notices of those requests
// drive the player and the label; a poll of the current service every kPollIntervalMs notices
// zaps made with the remote control.
//
// Every zap runs the steps a completed document runs on an Enigma 1 receiver: the playlist for
// the new service ("#EXTM3U" and the stream URL the receiver names for it, with the password as
// the Enigma 1 playlist carries it), the player ended and started, the current service fetched,
// the label "  " + its name and its hint the now/next programme.
//
// Re-entrancy: requests block while the anti-freeze pumps the loop, so a notice or a poll may
// run inside another one's wait. A zap notice always runs: a poll or an older zap that it
// interrupts ends silently (its request is superseded) and drops what it would have shown. A
// poll that falls due while any of these requests waits is skipped.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/Enigma2Answers.h"
#include "app/MainWindowLogic.h"

class TMainWindowView;

inline constexpr int kPollIntervalMs = 5000;
inline constexpr char kCurrentServicePath[] = "/web/getcurrent";
inline constexpr char kStreamPlaylistPath[] = "/web/stream.m3u?ref=";
inline constexpr char kEnigma2PlaylistHeader[] = "#EXTM3U";
inline constexpr char kEnigma2PagePath[] = "/";

class TEnigma2Session {
 public:
  using THttpGet = TMainWindowLogic::THttpGet;

  TEnigma2Session(TMainWindowView& view, TPlayerOperations& player);

  // Connected to an Enigma 2 receiver from now on: no service is known, no player started.
  void Start();
  // Not connected (any more): notices and polls do nothing; a request that waits now drops
  // its answer.
  void Stop();
  bool Active() const { return fActive; }

  // A completed document of the receiver browser: the page shows the current service; the
  // player starts when none was started since the connect or the service changed.
  void DocumentComplete(std::uintptr_t owner, bool isPage, const THttpGet& get);
  // A request of the receiver's page ended: a zap request runs the zap's steps.
  void ResourceLoaded(std::uintptr_t owner, const std::string& url, const THttpGet& get);
  // The poll: restarts the player when the receiver plays another service than the one the
  // player was started on. Failures are silent (the next poll asks again).
  void Poll(std::uintptr_t owner, const THttpGet& get);

  // The hint for the status label: the service's now/next while the label shows what this
  // session set, else the caption itself.
  std::string HintFor(const std::string& caption) const;
  // The service reference the player was last started on; empty before.
  const std::string& PlayingReference() const { return fPlaying; }

 private:
  // Playlist and player restart for a service.
  void PlayService(std::uintptr_t owner, const std::string& reference, const THttpGet& get);
  void ShowService(const TCurrentService& service, const std::string& reply);
  std::string Url(const std::string& path) const;

  TMainWindowView& fView;
  TPlayerOperations& fPlayer;
  bool fActive = false;
  // Counts the zaps and connects: a request that waited across one drops its answer.
  unsigned fEpoch = 0;
  int fWaiting = 0;  // requests of this session waiting now
  std::string fPlaying;
  std::string fCaption, fHint;
};
