#pragma once
// The small GET of the maker's text services: WinINet on Windows (it follows the system's proxy
// configuration), libcurl on Linux. Connect and receive limits of 6 s, the reply only on status
// 200. TLS is verified; caBundle names extra trusted authorities (tests), "" the system's.
#include <cstddef>
#include <string>

namespace platform {

inline constexpr std::size_t kSmallGetMaxBytes = 1024 * 1024;

// Appends the body to reply; 0 on status 200 with the whole body read, else -1. A body larger
// than kSmallGetMaxBytes counts as a failure.
int smallHttpGet(const std::string& url, std::string& reply, const std::string& caBundle);

}  // namespace platform
