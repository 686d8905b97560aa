#pragma once
// Flags shared by the driver and the segment threads of one download.
#include <atomic>

#include "CAutoResetEvent.h"

struct DownloadSignals {
  // The engine is being stopped: transfers in progress end now.
  std::atomic<bool> stopping{false};
  // Some ranged request of this download was answered with a proper 206.
  std::atomic<bool> sawPartial{false};
  // A ranged request was answered with the whole file before any 206: ranges are not served.
  std::atomic<bool> rangesRefused{false};
  // Wakes the driver when a worker has finished a task.
  CAutoResetEvent workerDone;
};
