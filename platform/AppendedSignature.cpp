/*
 * Sorts a file's last bytes into three kinds. Absent is when the magic is missing. Malformed is
 * when the magic is there but the 12-byte info is short, is not PKCS#7, has a nonzero field or
 * gives an impossible length. Present records the signature and content sizes.
 */
#include "AppendedSignature.h"

namespace platform {

AppendedSignature AppendedSignature::parse(std::string_view tail, std::uint64_t fileSize) {
  AppendedSignature out;
  if (tail.size() < kMagic.size() || tail.size() > fileSize ||
      tail.substr(tail.size() - kMagic.size()) != kMagic)
    return out;
  out.kind_ = Kind::Malformed;
  if (tail.size() < kTrailerSize) return out;
  const auto* info = reinterpret_cast<const unsigned char*>(tail.data() + tail.size() - kTrailerSize);
  constexpr unsigned char kPkcs7 = 2;
  if (info[2] != kPkcs7) return out;
  for (int i : {0, 1, 3, 4, 5, 6, 7})
    if (info[i] != 0) return out;
  const std::uint32_t size = (std::uint32_t{info[8]} << 24) | (std::uint32_t{info[9]} << 16) |
                             (std::uint32_t{info[10]} << 8) | info[11];
  // The bound against fileSize keeps the later subtraction from wrapping. For example, fileSize
  // 1000, a trailer of 40 and size 100 give contentSize 860.
  if (size == 0 || size > kMaxSignatureSize || size > fileSize - kTrailerSize) return out;
  out.kind_ = Kind::Present;
  out.signatureSize_ = size;
  out.contentSize_ = fileSize - kTrailerSize - size;
  return out;
}

}  // namespace platform
