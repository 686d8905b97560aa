#pragma once
// MD5 (RFC 1321), fed in pieces.
#include <cstddef>
#include <cstdint>
#include <string>

class CMd5 {
public:
  CMd5();
  void update(const void* data, std::size_t size);
  // 32 lowercase hexadecimal digits; the object is spent afterwards.
  std::string hexDigest();

private:
  void block(const std::uint8_t* p);
  std::uint32_t state_[4];
  std::uint64_t length_ = 0;
  std::uint8_t buffer_[64];
  std::size_t used_ = 0;
};
