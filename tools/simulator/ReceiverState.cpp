/*
 * Holds the receiver state that all clients share, behind one mutex: the current service index,
 * the time of the last zap, the PID delay, the zap-page position, the screen width and the
 * callback that ends open streams. After construction, only Zap changes the current service;
 * ZapToReference goes through it. Zap kills the streams before it tunes.
 */
#include "tools/simulator/ReceiverState.h"

namespace sim {

TReceiverState::TReceiverState(TChannelList channels) : fChannels(std::move(channels)) {
  // Power-on: the first TV service of the first TV bouquet runs.
  for (const auto& bouquet : fChannels.Bouquets) {
    if (!bouquet.Radio && !bouquet.Services.empty()) {
      // Bouquet entries are used as indexes into fChannels.Services.
      fCurrent = static_cast<int>(bouquet.Services.front());
      break;
    }
  }
  if (fCurrent < 0 && !fChannels.Services.empty()) {
    fCurrent = 0;
  }
  // Backdating the zap time lets CurrentPids report real PIDs straight after start, for any PID
  // delay under an hour.
  fZapTime = std::chrono::steady_clock::now() - std::chrono::hours(1);
}

int TReceiverState::CurrentIndex() const {
  std::lock_guard lock(fMutex);
  return fCurrent;
}

std::optional<TService> TReceiverState::Current() const {
  std::lock_guard lock(fMutex);
  if (fCurrent < 0) {
    return std::nullopt;
  }
  return fChannels.Services[static_cast<size_t>(fCurrent)];
}

TServicePids TReceiverState::CurrentPids() const {
  std::lock_guard lock(fMutex);
  // With a 2000 ms delay, a call 500 ms after Zap gets the all -1 TServicePids. From 2000 ms on,
  // it gets the service's own PIDs.
  if (fCurrent < 0 || std::chrono::steady_clock::now() - fZapTime < fPidDelay) {
    return TServicePids{};  // flushed decoder: every PID -1, no audio known
  }
  return fChannels.Services[static_cast<size_t>(fCurrent)].Pids;
}

void TReceiverState::Zap(int index) {
  // KillStreams takes fMutex itself, so it is called before this method locks.
  KillStreams();
  std::lock_guard lock(fMutex);
  // An out-of-range index tunes to nothing instead of failing. The zap time is renewed either way.
  fCurrent = index >= 0 && static_cast<size_t>(index) < fChannels.Services.size() ? index : -1;
  fZapTime = std::chrono::steady_clock::now();
}

bool TReceiverState::ZapToReference(const std::string& reference) {
  const int index = fChannels.FindService(reference);
  if (index < 0) {
    return false;
  }
  Zap(index);
  return true;
}

TZapPosition TReceiverState::Position() const {
  std::lock_guard lock(fMutex);
  return fPosition;
}

void TReceiverState::SetPosition(const TZapPosition& position) {
  std::lock_guard lock(fMutex);
  fPosition = position;
}

void TReceiverState::SetPidDelay(std::chrono::milliseconds delay) {
  std::lock_guard lock(fMutex);
  fPidDelay = delay;
}

void TReceiverState::SetStreamKiller(std::function<void()> killer) {
  std::lock_guard lock(fMutex);
  fStreamKiller = std::move(killer);
}

void TReceiverState::KillStreams() const {
  std::function<void()> killer;
  {
    std::lock_guard lock(fMutex);
    // The callback is copied out and run without the lock held, so it may call back into this
    // object.
    killer = fStreamKiller;
  }
  if (killer) {
    killer();
  }
}

int TReceiverState::ScreenWidth() const {
  std::lock_guard lock(fMutex);
  return fScreenWidth;
}

void TReceiverState::SetScreenWidth(int width) {
  std::lock_guard lock(fMutex);
  fScreenWidth = width;
}

}  // namespace sim
