#pragma once
// Stopping a system service that would hold the product's files open.
#include <chrono>
#include <string>

namespace platform {

// 0 stopped or nothing to do, 1 the service manager cannot be opened, 2 the service cannot be
// opened, 3 its status cannot be read, 4 the stop request failed. Asks only for query and stop
// rights; sleeps the service's wait hint clamped to 1..10 s between status reads, and stops
// waiting (answering 0, as nothing more can be done) when a status read fails or after giveUp.
// Linux has no such services: 1.
int stopService(const std::string& name, std::chrono::seconds giveUp = std::chrono::seconds(60));

}  // namespace platform
