#pragma once
// The events the download engine raises, handed to the event log.
#include <string>

namespace EngineEvents {

void raise(const std::string& category, const std::string& action, const std::string& label);

}  // namespace EngineEvents
