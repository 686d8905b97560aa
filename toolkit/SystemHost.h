#pragma once
// The backend of this build for a program's own windows: real windows where the build has a
// display (Windows), otherwise the headless backend on the real clock.
#include <memory>

#include "toolkit/Host.h"

namespace ui {

std::unique_ptr<Host> makeSystemHost(void* instance);

}  // namespace ui
