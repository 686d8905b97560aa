#include "../Services.h"

namespace platform {

// No service manager to open on Linux.
int stopService(const std::string&, std::chrono::seconds) { return 1; }

}  // namespace platform
