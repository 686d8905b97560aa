#pragma once
// Whether the product runs already, before its installation starts.
#include <optional>
#include <string>
#include <vector>

#include "platform/Process.h"

namespace FuntionImpl {

// True when the installation may go on: no process after the snapshot's first entry is called
// exactly (case-sensitive, whole name) processName. A match is logged and copied to `match`
// (the caller then tells the user); a snapshot that cannot be read, or is empty, gives false
// and leaves `match` alone (nothing to tell).
bool AppIsRunningIn(const std::optional<std::vector<platform::ProcessEntry>>& snapshot,
                    const std::string& processName, platform::ProcessEntry* match);
// The same over the running processes.
bool AppIsRunning(const std::string& processName, platform::ProcessEntry* match);

}  // namespace FuntionImpl
