/*
 * Maps two known product identifiers to their service names and stops that service; any other
 * identifier returns 0 without touching services.
 */
#include "ProductService.h"

#include "platform/Services.h"

namespace FuntionImpl {

std::string ProductServiceName(int softwareId) {
  switch (softwareId) {
    case 6: return "BrindlemoorWinAdService";
    case 105: return "BrindlemoorDataRecoveryService";
    default: return {};
  }
}

int StopProductService(int softwareId) {
  std::string name = ProductServiceName(softwareId);
  if (name.empty()) return 0;
  return platform::stopService(name);
}

}  // namespace FuntionImpl
