/*
 * Formats the measurement labels with snprintf into fixed buffers. Durations go into ten-second
 * buckets, and byte counts are divided by 1048576 to give MiB.
 */
#include "src/Common/InstallMeasures.h"

#include <cstdio>

namespace {

std::string format(const char* pattern, double value) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

}  // namespace

std::string InstallMeasures::durationBucket(std::int64_t s) {
  char text[64];
  if (s <= 0) {
    std::snprintf(text, sizeof text, "%ds", 0);
  } else if (s % 10 != 0) {
    const std::int64_t k = s / 10;
    std::snprintf(text, sizeof text, "[%lld~%llds]", static_cast<long long>(10 * k + 1),
                  static_cast<long long>(10 * k + 10));
  } else {
    // A multiple of ten closes its bucket: 30 gives [21~30s], not [31~40s].
    std::snprintf(text, sizeof text, "[%lld~%llds]", static_cast<long long>(s - 9),
                  static_cast<long long>(s));
  }
  return text;
}

std::string InstallMeasures::packageSize(std::int64_t bytes) {
  return format("%.2fMB", static_cast<double>(bytes) / 1048576.0);
}

std::string InstallMeasures::downloadSpeed(std::int64_t bytes, std::int64_t elapsedMs) {
  // A zero or negative elapsed time is replaced by 1 ms, so the division never uses zero.
  const double ms = elapsedMs > 0 ? static_cast<double>(elapsedMs) : 1.0;
  return format("%.2fMB/s", static_cast<double>(bytes) / ms * 1000.0 / 1048576.0);
}

std::string InstallMeasures::seconds(std::int64_t s) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld", static_cast<long long>(s));
  return text;
}
