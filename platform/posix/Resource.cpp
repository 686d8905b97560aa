#include "../Resource.h"

// Defined by the skin_package object (cmake/SkinPackage.cmake) in executables that carry the
// package; weak, so that an executable without it links and simply has no package.
extern "C" {
extern const std::uint8_t installer_zipres_begin[] __attribute__((weak));
extern const std::uint8_t installer_zipres_end[] __attribute__((weak));
}

namespace platform {

std::span<const std::uint8_t> embeddedPackageBytes(ModuleHandle module) {
  // Only the running executable can be asked on Linux; other modules carry no package.
  if (module != nullptr || installer_zipres_begin == nullptr || installer_zipres_end == nullptr) {
    return {};
  }
  return {installer_zipres_begin, installer_zipres_end};
}

}  // namespace platform
