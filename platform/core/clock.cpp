/*
 * Gives the time from one process-wide function that SetClock replaces.
 */
#include "platform/core/clock.h"

#include <utility>

namespace core {
namespace {
std::function<TimePoint()>& ClockFunction() {
  // Built at first use, so static initialisers elsewhere may call Now.
  static std::function<TimePoint()> clock;
  return clock;
}
}  // namespace

TimePoint Now() {
  const auto& clock = ClockFunction();
  return clock ? clock() : std::chrono::system_clock::now();
}

void SetClock(std::function<TimePoint()> clock) { ClockFunction() = std::move(clock); }

}  // namespace core
