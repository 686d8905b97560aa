// Any bytes as the update service's cross-end check reply.
#include <cstdint>
#include <string>

#include "src/Common/CCrossEndReply.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CCrossEndReply::Parse(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
