// The receiver's global state: one tuner, one current service and one zap-page position that
// every client shares, as on the box. Thread-safe.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "tools/simulator/ChannelList.h"

namespace sim {

// Zap-page modes and sub-modes as the web interface numbers them.
enum TZapMode {
  kZapTv = 0,
  kZapRadio = 1,
  kZapData = 2,
  kZapMovies = 3,
  kZapRoot = 4,
  kZapStream = 5
};
enum TZapSubMode {
  kSubName = 0,
  kSubCategory = 1,
  kSubSatellites = 2,
  kSubProviders = 3,
  kSubBouquets = 4,
  kSubAll = 5
};

struct TZapPosition {
  int Mode = kZapTv;
  int SubMode = kSubBouquets;
  int Bouquet = 0;
  int Channel = -1;
};

class TReceiverState {
 public:
  explicit TReceiverState(TChannelList channels);

  const TChannelList& Channels() const { return fChannels; }

  // Index of the current service, -1 when nothing runs.
  int CurrentIndex() const;
  std::optional<TService> Current() const;
  // PIDs of the current service as the decoder knows them: all -1 for `PidDelay` after a zap,
  // and video -1 for radio services.
  TServicePids CurrentPids() const;

  // Tunes to `index` (or to nothing with -1). Streams are killed first, as the box does.
  void Zap(int index);
  // Tunes to the playable service with this unescaped reference; false (nothing happens) when
  // the reference names no playable service.
  bool ZapToReference(const std::string& reference);

  TZapPosition Position() const;
  void SetPosition(const TZapPosition& position);

  // How long after a zap the PIDs stay unknown. Zero until set (the simulator sets its own
  // default).
  void SetPidDelay(std::chrono::milliseconds delay);

  // Called on every web zap and every playlist request to end the open streams.
  void SetStreamKiller(std::function<void()> killer);
  void KillStreams() const;

  int ScreenWidth() const;
  void SetScreenWidth(int width);

 private:
  TChannelList fChannels;
  mutable std::mutex fMutex;
  int fCurrent = -1;
  std::chrono::steady_clock::time_point fZapTime;
  std::chrono::milliseconds fPidDelay{0};
  TZapPosition fPosition;
  int fScreenWidth = 1024;
  std::function<void()> fStreamKiller;
};

}  // namespace sim
