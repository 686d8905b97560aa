#pragma once
// The demo product appends a line to "<its path>.runs.log" each time it starts.
#include <chrono>
#include <string>
#include <thread>

#include "platform/Files.h"

// True once the product at this path has recorded a start; false when none came within the
// limit (the limit only bounds a failing test, it is no measure).
inline bool startedWithin(const std::string& product, std::chrono::seconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until) {
    const auto log = platform::readFile(product + ".runs.log", 1 << 20);
    if (log && log->find("started") != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}
