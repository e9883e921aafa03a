/*
 * Tracks nesting depth, limit and running byte count separately for reading and writing. The
 * outermost BeginWork/EndWork pair of each mode becomes one begin event and one end event, with
 * counted progress in between.
 */
#include "http/NetComponent.h"

#include <algorithm>
#include <limits>

namespace {

// Clamps into int32 range, so a 3 GiB count is reported as 2147483647.
std::int32_t Saturate(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

void TNetComponent::BeginWork(TWorkMode mode, std::int64_t maximum) {
  TWorkInfo& work = fWork[mode];
  ++work.level;
  if (work.level == 1) {
    work.maximum = Saturate(maximum);
    work.count = 0;
    if (OnWorkBegin)
      OnWorkBegin(this, mode, work.maximum);
  }
}

void TNetComponent::DoWork(TWorkMode mode, std::int64_t n) {
  TWorkInfo& work = fWork[mode];
  if (work.level <= 0)
    return;
  work.count += n;
  if (OnWork)
    OnWork(this, mode, Saturate(work.count));
}

void TNetComponent::EndWork(TWorkMode mode) {
  TWorkInfo& work = fWork[mode];
  if (work.level == 1 && OnWorkEnd)
    OnWorkEnd(this, mode);
  if (work.level > 0)
    --work.level;
}
