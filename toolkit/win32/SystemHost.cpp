/*
 * Supplies the Win32 Host, passing the opaque instance as HINSTANCE.
 */
#include "toolkit/SystemHost.h"

#include "toolkit/win32/Win32Host.h"

namespace ui {

std::unique_ptr<Host> makeSystemHost(void* instance) {
  return std::make_unique<Win32Host>(static_cast<HINSTANCE>(instance));
}

}  // namespace ui
