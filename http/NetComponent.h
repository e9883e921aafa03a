// The base of the client's components: work bookkeeping and the work events that report the
// progress of counted transfers.
#pragma once

#include <cstdint>
#include <functional>

#include "framework/Classes.h"

enum TWorkMode { wmRead, wmWrite };

class TNetComponent;

using TWorkBeginEvent =
    std::function<void(TNetComponent* sender, TWorkMode workMode, std::int32_t workCountMax)>;
// `workCount` is the running total since the outermost begin, not the increment.
using TWorkEvent =
    std::function<void(TNetComponent* sender, TWorkMode workMode, std::int32_t workCount)>;
using TWorkEndEvent = std::function<void(TNetComponent* sender, TWorkMode workMode)>;

// A component of the form data: made without an owner, or given one with InsertComponent.
class TNetComponent : public TComponent {
 public:
  TNetComponent() : TComponent(nullptr) {}
  TNetComponent(const TNetComponent&) = delete;
  TNetComponent& operator=(const TNetComponent&) = delete;

  TWorkBeginEvent OnWorkBegin;
  TWorkEvent OnWork;
  TWorkEndEvent OnWorkEnd;

  // Nested work of one mode is reported once: the events fire for the outermost level only.
  void BeginWork(TWorkMode mode, std::int64_t maximum = 0);
  // Counts n bytes; does nothing outside begun work.
  void DoWork(TWorkMode mode, std::int64_t n);
  void EndWork(TWorkMode mode);

  std::int32_t WorkLevel(TWorkMode mode) const { return fWork[mode].level; }

 private:
  struct TWorkInfo {
    std::int32_t level = 0;
    std::int32_t maximum = 0;
    // Kept wide so that a body past 2 GiB saturates the reported count instead of wrapping.
    std::int64_t count = 0;
  };
  TWorkInfo fWork[2];
};
