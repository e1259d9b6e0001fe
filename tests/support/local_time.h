// A local time for the program clock (core::SetClock), for the tests of what prints or stores the
// date and time.
#ifndef TESTS_SUPPORT_LOCAL_TIME_H_
#define TESTS_SUPPORT_LOCAL_TIME_H_

#include <chrono>
#include <ctime>

#include "platform/core/clock.h"

namespace testsupport {

inline core::TimePoint LocalTime(int year, int month, int day, int hour, int minute,
                                 int second = 0) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

}  // namespace testsupport

#endif  // TESTS_SUPPORT_LOCAL_TIME_H_
