#pragma once
// Labels of the install worker's measurement events. Analysts group downloads by these texts,
// so their formats are fixed.
#include <cstdint>
#include <string>

class InstallMeasures {
public:
  // "0s" for no time at all, else the ten-second bucket that holds the duration: 1 to 10
  // seconds give "[1~10s]", 25 and 30 both give "[21~30s]".
  static std::string durationBucket(std::int64_t seconds);
  // Package size in MiB, "%.2fMB".
  static std::string packageSize(std::int64_t bytes);
  // Mean speed in MiB/s over the elapsed milliseconds, "%.2fMB/s"; 0 ms counts as 1 ms.
  static std::string downloadSpeed(std::int64_t bytes, std::int64_t elapsedMs);
  // Whole seconds as "%d".
  static std::string seconds(std::int64_t seconds);
};
