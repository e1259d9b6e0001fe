// The one clock of a program. Tests and script runs set a fixed time so that dates and times in
// transcripts, printed pages and records are deterministic.
#ifndef PLATFORM_CORE_CLOCK_H_
#define PLATFORM_CORE_CLOCK_H_

#include <chrono>
#include <functional>

namespace core {

using TimePoint = std::chrono::system_clock::time_point;

// The current time: the system clock, or the function set by SetClock.
TimePoint Now();

// Replaces the clock; an empty function restores the system clock. Not thread-safe: set it
// before the program's work starts.
void SetClock(std::function<TimePoint()> clock);

}  // namespace core

#endif  // PLATFORM_CORE_CLOCK_H_
