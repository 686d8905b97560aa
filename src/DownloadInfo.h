#pragma once
// The progress record of one download, copied as a whole.
#include <cstdint>
#include <string>

struct DownloadInfo {
  std::uint64_t tick = 0;
  std::int64_t downloadedBytes = 0;
  std::string speedText = "0.0B/S";
  double percent = 0;
  std::int64_t elapsedMs = 0;
  std::string averageSpeedText = "0.0B/S";
  int requestTimes = 0;

  // Bytes per second over the whole download time.
  std::int64_t averageSpeed() const {
    return elapsedMs == 0 ? 0 : (downloadedBytes / elapsedMs) * 1000;
  }
};
