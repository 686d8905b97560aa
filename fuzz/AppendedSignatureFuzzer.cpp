// Any bytes as a downloaded file: the appended-signature layout, then the whole check (CMS
// decoding, digest over the content, signer chain) against no trust store, on a real file.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/AppendedSignature.h"
#include "platform/EmbeddedSignature.h"

namespace {

const std::string& scratchFile() {
  static const std::string path = [] {
    char name[] = "/tmp/fuzz-appended-signature-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) std::abort();
    close(fd);
    return std::string(name);
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t tail = std::min(size, platform::AppendedSignature::kTrailerSize);
  const auto layout = platform::AppendedSignature::parse(bytes.substr(size - tail), size);
  if (layout.kind() == platform::AppendedSignature::Kind::Present &&
      layout.contentSize() + layout.signatureSize() + platform::AppendedSignature::kTrailerSize != size)
    std::abort();

  std::FILE* file = std::fopen(scratchFile().c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  // No trust store: whatever the bytes, nothing may verify.
  if (platform::verifyEmbeddedSignature(scratchFile(), "").status == 0) std::abort();
  return 0;
}
