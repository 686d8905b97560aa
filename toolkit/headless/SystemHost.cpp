/*
 * Builds the host for this build: a headless host on the real clock. The argument is ignored.
 */
#include "toolkit/SystemHost.h"

#include "toolkit/headless/HeadlessHost.h"

namespace ui {

std::unique_ptr<Host> makeSystemHost(void*) {
  return std::make_unique<HeadlessHost>(HeadlessHost::Clock::Real);
}

}  // namespace ui
