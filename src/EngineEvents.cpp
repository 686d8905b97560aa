#include "EngineEvents.h"

#include "SingleUserLog.h"

namespace EngineEvents {

void raise(const std::string& category, const std::string& action, const std::string& label) {
  // Queued, never waited for: a download never blocks on the analytics services.
  CSingleUserLog::instance().AddUserLog(category.c_str(), action.c_str(), label.c_str(), false);
}

}  // namespace EngineEvents
