/*
 * Reads local wall-clock time as calendar fields or as milliseconds since the epoch, plus a
 * monotonic millisecond tick since boot.
 */
#include "../Clock.h"

#include <windows.h>

#include <ctime>

namespace platform {

LocalTime localTimeNow() {
  SYSTEMTIME st{};
  GetLocalTime(&st);
  return {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds};
}

std::int64_t localEpochMillis() {
  SYSTEMTIME st{};
  GetLocalTime(&st);
  std::tm tm{};
  tm.tm_year = st.wYear - 1900;
  tm.tm_mon = st.wMonth - 1;
  tm.tm_mday = st.wDay;
  tm.tm_hour = st.wHour;
  tm.tm_min = st.wMinute;
  tm.tm_sec = st.wSecond;
  // -1 lets mktime decide whether daylight saving applies to this local time, so the result is not
  // an hour off in summer.
  tm.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&tm)) * 1000 + st.wMilliseconds;
}

std::uint64_t tickCountMs() { return GetTickCount64(); }

}  // namespace platform
