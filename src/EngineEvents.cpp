#include "EngineEvents.h"

namespace EngineEvents {

void raise(const std::string&, const std::string&, const std::string&) {}

}  // namespace EngineEvents
