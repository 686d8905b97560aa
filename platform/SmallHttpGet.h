#pragma once
// The small GET of the maker's text services: WinINet on Windows (it follows the system's proxy
// configuration), libcurl on Linux. Connect and receive limits of 6 s and a limit on the whole
// request; the reply only on status 200. TLS is verified; caBundle names the authority file to
// trust instead of the system's (tests), "" the system's.
#include <cstddef>
#include <string>

namespace platform {

inline constexpr std::size_t kSmallGetMaxBytes = 1024 * 1024;
// The whole request, connection to last byte: a peer that sends a byte now and then never gets
// past the per-operation limits, only past this one.
inline constexpr long kSmallGetTotalMs = 12000;

// Appends the body to reply; 0 on status 200 with the whole body read, else -1. A body larger
// than kSmallGetMaxBytes counts as a failure.
int smallHttpGet(const std::string& url, std::string& reply, const std::string& caBundle);

}  // namespace platform
