#pragma once
// Fresh identifiers and the digest used to make stable ones.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

struct Guid {
  std::uint32_t data1 = 0;
  std::uint16_t data2 = 0, data3 = 0;
  std::array<std::uint8_t, 8> data4{};
};

// A new random identifier (the system's GUID generator on Windows, the kernel's random source
// on Linux).
Guid newGuid();
// Lower-case hexadecimal MD5 of the bytes (32 characters).
std::string md5Hex(std::string_view bytes);

}  // namespace platform
