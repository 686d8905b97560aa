// Any bytes as the content service's privacy-links and banner replies.
#include <cstdint>
#include <string>

#include "src/Common/CCbsReply.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string body(reinterpret_cast<const char*>(data), size);
  CCbsReply::ParsePrivacy(body);
  CCbsReply::ParseBanners(body);
  return 0;
}
