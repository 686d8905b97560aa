#pragma once
// The local wall clock.
#include <cstdint>

namespace platform {

struct LocalTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
};

LocalTime localTimeNow();
// Milliseconds since the epoch, from the local calendar time through the standard local-time
// conversion (the analytics reports' timestamp).
std::int64_t localEpochMillis();
// A monotonic millisecond counter.
std::uint64_t tickCountMs();

}  // namespace platform
