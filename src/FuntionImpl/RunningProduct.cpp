#include "RunningProduct.h"

#include <easylogging++.h>

namespace FuntionImpl {

bool AppIsRunningIn(const std::optional<std::vector<platform::ProcessEntry>>& snapshot,
                    const std::string& processName, platform::ProcessEntry* match) {
  if (!snapshot || snapshot->empty()) return false;
  // The first entry (the system's idle process on Windows) is never the product.
  for (auto it = snapshot->begin() + 1; it != snapshot->end(); ++it) {
    if (it->exeName != processName) continue;
    LOG(INFO) << it->exeName << "," << processName << "ID:" << it->id;
    if (match) *match = *it;
    return false;
  }
  return true;
}

bool AppIsRunning(const std::string& processName, platform::ProcessEntry* match) {
  return AppIsRunningIn(platform::processSnapshot(), processName, match);
}

}  // namespace FuntionImpl
