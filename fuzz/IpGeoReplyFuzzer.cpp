// Any bytes as the IP-geolocation reply.
#include <cstdint>
#include <string>

#include "weblog/IpGeoCsv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  parseIpGeoCsv(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
