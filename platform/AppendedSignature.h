#pragma once
// The layout of a signature appended to a file, as the Linux kernel appends one to a module:
//
//   content | signature (DER CMS, detached) | info (12 bytes) | "~Module signature appended~\n"
//
// info: u8 algo, u8 hash, u8 id_type (2: PKCS#7), u8 signer_len, u8 key_id_len, u8 pad[3],
// big-endian u32 sig_len. With a PKCS#7 signature every field but id_type and sig_len is 0.
#include <cstdint>
#include <string_view>

namespace platform {

class AppendedSignature {
public:
  static constexpr std::string_view kMagic = "~Module signature appended~\n";
  static constexpr std::size_t kInfoSize = 12;
  static constexpr std::size_t kTrailerSize = kInfoSize + kMagic.size();
  // A CMS signature with its certificates is a few KiB; more is refused before it is read.
  static constexpr std::uint32_t kMaxSignatureSize = 1u << 20;

  enum class Kind { Absent, Malformed, Present };

  // Reads the layout from the last bytes of a file of fileSize bytes: tail holds the final
  // min(fileSize, kTrailerSize) bytes.
  static AppendedSignature parse(std::string_view tail, std::uint64_t fileSize);

  Kind kind() const { return kind_; }
  // The signed bytes are [0, contentSize); the signature follows them.
  std::uint64_t contentSize() const { return contentSize_; }
  std::uint32_t signatureSize() const { return signatureSize_; }

private:
  Kind kind_ = Kind::Absent;
  std::uint64_t contentSize_ = 0;
  std::uint32_t signatureSize_ = 0;
};

}  // namespace platform
