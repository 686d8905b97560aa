#pragma once
// The installer's own destination of the event log: the web log client.
#include <memory>

#include "src/IUserLogDestination.h"

std::shared_ptr<IUserLogDestination> makeWebLogDestination();
