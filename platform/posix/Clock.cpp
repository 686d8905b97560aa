/*
 * Local date and time and a millisecond tick count for POSIX. The date parts and the milliseconds
 * come from a single gettimeofday reading, so they belong to the same instant.
 */
#include "../Clock.h"

#include <sys/time.h>
#include <time.h>

namespace platform {

namespace {
void nowParts(struct tm* tm, int* ms) {
  struct timeval tv {};
  gettimeofday(&tv, nullptr);
  time_t secs = tv.tv_sec;
  localtime_r(&secs, tm);
  *ms = static_cast<int>(tv.tv_usec / 1000);
}
}  // namespace

LocalTime localTimeNow() {
  struct tm tm {};
  int ms = 0;
  nowParts(&tm, &ms);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms};
}

std::int64_t localEpochMillis() {
  struct tm tm {};
  int ms = 0;
  nowParts(&tm, &ms);
  return static_cast<std::int64_t>(mktime(&tm)) * 1000 + ms;
}

// CLOCK_MONOTONIC does not follow changes to the wall clock; 5 s and 250000000 ns give 5250.
std::uint64_t tickCountMs() {
  struct timespec ts {};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::uint64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace platform
