/*
 * Tracks nested main-thread waits in shared state: the outermost wait stamps its start, Tick shows
 * the busy cursor once kBusyDelay has passed, and the last wait to end hides it.
 */
#include "http/NetWaitIndicator.h"

#include "http/NetAntiFreeze.h"
#include "platform/BusyCursor.h"

namespace {

using TClock = std::chrono::steady_clock;

// Main thread only, like the anti-freeze: requests there nest, others never count.
int gWaiting = 0;
TClock::time_point gOutermostStart;
bool gShown = false;

}  // namespace

TNetWaitIndicator::TNetWaitIndicator() : fCounted(TNetAntiFreezeBase::ShouldUse()) {
  if (!fCounted)
    return;
  // Nested requests keep the outermost start time, so they never push the delay back.
  if (gWaiting++ == 0)
    gOutermostStart = TClock::now();
}

TNetWaitIndicator::~TNetWaitIndicator() {
  if (!fCounted)
    return;
  if (--gWaiting == 0 && gShown) {
    gShown = false;
    SetBusyCursor(false);
  }
}

void TNetWaitIndicator::Tick() {
  if (gWaiting == 0 || gShown || TClock::now() - gOutermostStart < kBusyDelay)
    return;
  gShown = true;
  SetBusyCursor(true);
}
