// Any bytes as the IP-geolocation service's JSON reply.
#include <cstdint>
#include <string>

#include "src/Common/CRegionCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CRegionCheck::CountryFromReply(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
