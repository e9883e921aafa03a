/*
 * Keeps one atomic busy flag, shared by every caller in the process.
 */
#include "platform/BusyCursor.h"

#include <atomic>

namespace {

std::atomic<bool> gBusy{false};

}  // namespace

void SetBusyCursor(bool busy) {
  gBusy = busy;
}

bool BusyCursorShown() {
  return gBusy;
}
