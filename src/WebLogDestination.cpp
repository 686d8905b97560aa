#include "WebLogDestination.h"

// The web log client is not part of the build yet: without it the event log has no client.
std::shared_ptr<IUserLogDestination> makeWebLogDestination() { return nullptr; }
